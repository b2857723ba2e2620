/*
 * Shows who approves a company's work hours and claims, one tab each, and sends changes to
 * CExpenseManager. The visible tab steers the flow: kindOfPage turns it into the kind to read or
 * edit, and an answer fills the tab that is visible when it arrives. Opening, switching tabs and
 * retrying each start a read, whose answer becomes name chips. A change runs from the picker to
 * onResponseEditMembers, which sends it and draws provisional chips; success and failure both lead
 * to a new read that replaces them. Answers are matched against m_companyId.
 */
#include <finance/approvals/csetapprover.h>

#include <data/business/cexpensemanager.h>
#include <data/organisation/cusermanager.h>
#include <finance/approvals/csetapproverwidget.h>
#include <finance/bookkeeping/financeframe.h>
#include <widgets/controls/creadfailurerow.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>
#include <widgets/dialogs/dialogframe.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLabel *tipLine(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#999999;"));
    label->setWordWrap(true);
    return label;
}

} // namespace

CSetApprover::CSetApprover(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CSetApprover"));
    setFixedSize(605, 440);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    financeframe::addTitleBar(this, this, QStringLiteral("设置审批人"));
    auto *tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("widget_tabs"));
    tabs->setAttribute(Qt::WA_StyledBackground);
    // The shared tab style is reused with one colour exchanged. The replacement works on the
    // literal text, so if that piece of the shared style is ever written differently, it silently
    // changes nothing.
    tabs->setStyleSheet(QStringLiteral("QWidget#widget_tabs{border-bottom:1px solid #dbdbdb;}")
        + financeframe::tabButtonStyle().replace(QStringLiteral("#4caff0;}"), QStringLiteral("#409cf2;}")));
    auto *tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(30, 0, 30, 0);
    tabRow->setSpacing(10);
    // The order is binding: a button's position in m_tabs is also its page number and the index of
    // its page in m_stack.
    const QStringList names {QStringLiteral("GSSPBtn"), QStringLiteral("RWSPBtn"), QStringLiteral("BXSPBtn")};
    const QStringList texts {
        QStringLiteral("工时审批"), QStringLiteral("任务审批"), QStringLiteral("报销审批")};
    for (int i = 0; i < names.size(); ++i) {
        auto *button = new QPushButton(texts.at(i), tabs);
        button->setObjectName(names.at(i));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        tabRow->addWidget(button);
        m_tabs << button;
    }
    tabRow->addStretch();
    layout->addWidget(tabs);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->addWidget(
        makePage(kWorkHoursPage, QStringLiteral("1.只有设置的审批人才能审批工时，你可以设置两个工时审批人"),
            QStringLiteral("2.只有全部的审批人都审批通过后，成员提交的工时数据才有效")));
    // An empty page for the tasks tab, which keeps the claims page at the index of its own tab.
    m_stack->addWidget(new QWidget(m_stack));
    m_stack->addWidget(
        makePage(kClaimsPage, QStringLiteral("1.只有设置的审批人才能审批账目报销，你可以设置两个报销审批人"),
            QStringLiteral("2.只有全部的审批人都审批通过后，提交的账目报销数据才有效")));
    layout->addWidget(m_stack);
    // Under the tab's tips, not at the foot of the dialog.
    m_readFailure = new CReadFailureRow(this, QMargins(40, 0, 40, 0), true);
    layout->addWidget(m_readFailure);
    layout->addStretch(1);
    connect(m_readFailure, &CReadFailureRow::retryClicked, this, &CSetApprover::readApprovers);

    dialogframe::makeModalFrameless(this);
    // Hidden because its page is empty. The button stays in m_tabs, as removing it would shift the
    // claims tab to another index.
    m_tabs.at(kTasksPage)->hide();
    m_tabs.at(kWorkHoursPage)->setChecked(true);
    m_stack->setCurrentIndex(kWorkHoursPage);
    connect(m_tabs.at(0), &QPushButton::clicked, this, &CSetApprover::on_GSSPBtn_clicked);
    connect(m_tabs.at(1), &QPushButton::clicked, this, &CSetApprover::on_RWSPBtn_clicked);
    connect(m_tabs.at(2), &QPushButton::clicked, this, &CSetApprover::on_BXSPBtn_clicked);
    // The two change buttons are set by makePage, so both pages have to be built before these
    // connections.
    connect(m_hourChange, &QPushButton::clicked, this, &CSetApprover::on_GSBtn_clicked);
    connect(m_claimChange, &QPushButton::clicked, this, &CSetApprover::on_BXBtn_clicked);
    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_getTaskTrialMember, this,
        &CSetApprover::onResponseGetTaskTrialMember);
    connect(manager, &CExpenseManager::signal_getTaskTrialMemberFailed, this,
        &CSetApprover::onResponseGetTaskTrialMemberFailed);
    connect(manager, &CExpenseManager::signal_editTask, this, &CSetApprover::onResponseEditTrialMember);
    connect(manager, &CExpenseManager::signal_editTaskFailed, this,
        &CSetApprover::onResponseEditTrialMemberFailed);
}

// Builds the page for one kind of approver and stores its chip layout and change button in the
// members for that kind, where membersArea and changeButton look them up. The page has no parent
// until the stack takes it over.
QWidget *CSetApprover::makePage(int page, const QString &first, const QString &second)
{
    auto *widget = new QWidget;
    widget->setObjectName(page == kWorkHoursPage ? QStringLiteral("gsPage") : QStringLiteral("bxPage"));
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(40, 30, 40, 30);
    column->setSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    auto *caption = new QLabel(QStringLiteral("审批人"), widget);
    caption->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#333333;"));
    row->addWidget(caption);
    auto *members = new QWidget(widget);
    members->setObjectName(
        page == kWorkHoursPage ? QStringLiteral("GSMembers") : QStringLiteral("BXMembers"));
    members->setMinimumHeight(40);
    auto *membersLayout = new QHBoxLayout(members);
    membersLayout->setContentsMargins(0, 0, 0, 0);
    membersLayout->setSpacing(10);
    row->addWidget(members, 1);
    auto *change = new QPushButton(QStringLiteral("修改"), widget);
    change->setObjectName(page == kWorkHoursPage ? QStringLiteral("GSBtn") : QStringLiteral("BXBtn"));
    change->setCursor(Qt::PointingHandCursor);
    change->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background:transparent;font:14px \"微软雅黑\";color:#409cf2;}"));
    row->addWidget(change);
    column->addLayout(row);
    auto *tips = new QWidget(widget);
    tips->setObjectName(QStringLiteral("widget_tips"));
    tips->setAttribute(Qt::WA_StyledBackground);
    tips->setStyleSheet(QStringLiteral("QWidget#widget_tips{background:#f8f8f8;border-radius:3px;}"));
    auto *tipsColumn = new QVBoxLayout(tips);
    tipsColumn->setContentsMargins(20, 14, 20, 14);
    tipsColumn->setSpacing(8);
    auto *heading = tipLine(tips, QStringLiteral("小提示："));
    heading->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#666666;"));
    tipsColumn->addWidget(heading);
    tipsColumn->addWidget(tipLine(tips, first));
    tipsColumn->addWidget(tipLine(tips, second));
    column->addWidget(tips);
    column->addStretch();
    if (page == kWorkHoursPage) {
        m_hourMembers = membersLayout;
        m_hourChange = change;
    } else {
        m_claimMembers = membersLayout;
        m_claimChange = change;
    }
    // This stretch stays the last item of the layout for good. It keeps the chips to the left, and
    // both clearMembers and addChip count on it being there.
    membersLayout->addStretch();
    return widget;
}

// Has to be called before anything is read, since requests and answers go by m_companyId. It asks
// for kind 0, the work hours, which is the tab the constructor opens.
void CSetApprover::setCompanyId(qint64 companyId)
{
    m_companyId = companyId;
    m_readFailure->hide();
    CExpenseManager::instance()->requestListTaskTrialMember(companyId, 0);
}

// Reads the approvers of the visible tab, on a tab switch and on a retry. An old failure message
// is hidden first; without a company, or on the tasks tab, nothing is asked.
void CSetApprover::readApprovers()
{
    m_readFailure->hide();
    if (m_companyId != 0 && currentPage() != kTasksPage)
        CExpenseManager::instance()->requestListTaskTrialMember(m_companyId, kindOfPage());
}

QString CSetApprover::readFailure() const
{
    return m_readFailure->shownReason();
}

QPushButton *CSetApprover::retryButton() const
{
    return m_readFailure->findChild<QPushButton *>(QStringLiteral("btnRetry"));
}

int CSetApprover::currentPage() const
{
    return m_stack->currentIndex();
}

// 1 stands for claims and 0 for work hours. The tasks page also gives 0, so callers rule that page
// out before they use the result.
int CSetApprover::kindOfPage() const
{
    return currentPage() == kClaimsPage ? 1 : 0;
}

QPushButton *CSetApprover::tabButton(int page) const
{
    // A page number out of range gives null instead of failing.
    return m_tabs.value(page);
}

QPushButton *CSetApprover::changeButton(int page) const
{
    return page == kClaimsPage ? m_claimChange : m_hourChange;
}

// Checks exactly the button of the given page. setChecked does not emit clicked, so the click
// slots are not entered again. The stack switches before readApprovers, which takes the kind from
// the current page.
void CSetApprover::showTab(int page)
{
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setChecked(i == page);
    m_stack->setCurrentIndex(page);
    readApprovers();
}

void CSetApprover::on_GSSPBtn_clicked(bool checked)
{
    // A click on the tab that is already open unchecks its button. It is checked again and nothing
    // is read; the other two tab slots do the same.
    if (!checked) {
        m_tabs.at(kWorkHoursPage)->setChecked(true);
        return;
    }
    showTab(kWorkHoursPage);
}

void CSetApprover::on_RWSPBtn_clicked(bool checked)
{
    if (!checked) {
        m_tabs.at(kTasksPage)->setChecked(true);
        return;
    }
    showTab(kTasksPage);
}

void CSetApprover::on_BXSPBtn_clicked(bool checked)
{
    if (!checked) {
        m_tabs.at(kClaimsPage)->setChecked(true);
        return;
    }
    showTab(kClaimsPage);
}

QHBoxLayout *CSetApprover::membersArea(int page) const
{
    return page == kClaimsPage ? m_claimMembers : m_hourMembers;
}

void CSetApprover::clearMembers(int page)
{
    QHBoxLayout *area = membersArea(page);
    // Stops at one item, the trailing stretch. takeAt hands the layout item to the caller, and
    // deleting the item does not delete its widget, hence the two deletes.
    while (area->count() > 1) {
        QLayoutItem *item = area->takeAt(0);
        delete item->widget();
        delete item;
    }
}

void CSetApprover::addChip(int page, const QString &name, qint64 personId)
{
    auto *chip = new CParticipantItem(name);
    // The name is kept as a property so that chipTexts can read it back from the chip.
    chip->setProperty("chipName", name);
    chip->setUserId(personId);
    chip->hideDeleteButton();
    chip->setGrayStyle();
    QHBoxLayout *area = membersArea(page);
    // Inserts just before the stretch: with two chips the count is 3, so the new one goes to index
    // 2, behind both.
    area->insertWidget(area->count() - 1, chip);
    chip->show();
}

QStringList CSetApprover::chipTexts(int page) const
{
    QStringList texts;
    QHBoxLayout *area = membersArea(page);
    for (int i = 0; i < area->count(); ++i) {
        // The stretch has no widget, so the cast gives null and it is skipped.
        if (auto *chip = qobject_cast<CParticipantItem *>(area->itemAt(i)->widget()))
            texts << chip->property("chipName").toString();
    }
    return texts;
}

// The signal names just the company; the approvers themselves are fetched from the manager. The
// type of the first entry tells which kind was read.
void CSetApprover::onResponseGetTaskTrialMember(qlonglong companyId)
{
    if (companyId != m_companyId || currentPage() == kTasksPage)
        return;
    TrialMembersBean members;
    if (!CExpenseManager::instance()->trialMembers(members, companyId))
        return;
    const int page = currentPage();
    // A read of the other kind (the user switched tabs while it travelled):
    // the read of this tab's kind follows.
    if (!members.trialMemberList.isEmpty() && members.trialMemberList.first().trialType != kindOfPage())
        return;
    m_readFailure->hide();
    // An empty list passes the check above, having no entry to take a type from, and leaves the
    // tab without chips and ids.
    clearMembers(page);
    QList<qint64> ids;
    for (const TrialMemberBean &approver : members.trialMemberList) {
        ids << approver.personId;
        PersonBean person;
        // The name comes from the user manager if it knows the person, else from the answer, and
        // as a last resort the id is shown: person 42 without a name appears as "42".
        if (CUserManager::instance()->personById(approver.personId, person, true))
            addChip(page, person.displayName(), approver.personId);
        else
            addChip(page,
                approver.personName.isEmpty() ? QString::number(approver.personId) : approver.personName,
                approver.personId);
    }
    // These ids change with a read answer, not with an edit, so after a change they follow once
    // the new read has arrived.
    if (page == kClaimsPage)
        m_claimIds = ids;
    else
        m_hourIds = ids;
}

void CSetApprover::onResponseGetTaskTrialMemberFailed(qlonglong companyId, const QString &message)
{
    // On failure the chips and ids of the last successful read stay; the reason appears below
    // them.
    if (companyId != m_companyId || currentPage() == kTasksPage)
        return;
    m_readFailure->showReason(message, QStringLiteral("审批人读取失败"));
}

void CSetApprover::on_GSBtn_clicked()
{
    openPicker();
}

void CSetApprover::on_BXBtn_clicked()
{
    openPicker();
}

// Opens the picker for the visible tab with that tab's approvers already selected.
void CSetApprover::openPicker()
{
    auto *picker = qobject_cast<CSetApproverWidget *>(
        ShowWidgetByName<CSetApproverWidget>(QStringLiteral("CSetApproverWidget")));
    if (!picker)
        return;
    picker->setSelectedIds(approverIds(currentPage()));
    picker->setCompanyId(m_companyId);
    // The picker may be the same object as last time. Without the unique connection a second
    // opening would connect the slot twice, and one choice would send the edit twice.
    connect(picker, &CSetApproverWidget::signal_selects, this, &CSetApprover::onResponseEditMembers,
        Qt::UniqueConnection);
}

// Sends the picked approvers for the visible tab and redraws the chips at once from the members
// the manager already holds. These chips are provisional: if the manager holds no list the row
// stays empty until the read after the edit fills it.
void CSetApprover::onResponseEditMembers(const QList<qint64> &approverIds)
{
    if (currentPage() == kTasksPage)
        return;
    const int page = currentPage();
    CExpenseManager::instance()->requestEditTaskTrial(m_companyId, kindOfPage(), approverIds);
    clearMembers(page);
    TrialMembersBean members;
    if (!CExpenseManager::instance()->trialMembers(members, m_companyId))
        return;
    for (const PersonBean &person : members.personBeanList) {
        bool ok = false;
        // Picked ids are compared with the number in spareVal, not with person.id, which goes to
        // the chip for its avatar. A spareVal of "17" matches a picked 17; text that is no decimal
        // number is skipped. The chips follow the order of the manager's list, not that of the
        // picking.
        const qint64 approverId = person.spareVal.toLongLong(&ok, 10);
        if (ok && approverIds.contains(approverId))
            addChip(page, person.displayName(), person.id);
    }
}

void CSetApprover::onResponseEditTrialMember(qlonglong companyId)
{
    // Reads the list again instead of trusting the provisional chips. The kind is that of the tab
    // visible now, which may differ from the one edited; the edited tab is read when the user
    // returns to it.
    if (companyId == m_companyId && currentPage() != kTasksPage)
        CExpenseManager::instance()->requestListTaskTrialMember(m_companyId, kindOfPage());
}

void CSetApprover::onResponseEditTrialMemberFailed(qlonglong companyId, const QString &message)
{
    // Unlike the other answers, a failed edit is reported on any tab; just the new read below
    // needs a tab with approvers. That read also replaces the chips drawn for the refused choice.
    if (companyId != m_companyId)
        return;
    CTools::showTip(message.isEmpty() ? QStringLiteral("编辑审批人失败!") : message);
    // The stored approvers come back from the service.
    if (currentPage() != kTasksPage)
        CExpenseManager::instance()->requestListTaskTrialMember(m_companyId, kindOfPage());
}

void CSetApprover::on_btnClose_clicked()
{
    close();
}
