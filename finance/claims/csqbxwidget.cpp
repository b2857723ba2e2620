/*
 * Lets the user tick a project's unclaimed entries and submit them for approval. setTaskId()
 * starts the work by asking CExpenseManager for the entries and the approvers; the answers arrive
 * as signals of that shared manager, so each slot first drops those for another project or
 * company. m_entries is what the rows are built from, while the ticks live in the row widgets and
 * the ids and amounts in the list items. Submitting sends the ticked ids: success closes the
 * dialog, a conflict loads the entries afresh, and another refusal leaves the dialog as it is.
 */
#include <finance/claims/csqbxwidget.h>

#include <core/formathelpers.h>
#include <core/responsecheck.h>
#include <data/business/cexpensemanager.h>
#include <data/projects/cprojectmanager.h>
#include <finance/bookkeeping/categoryadder.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/financeframe.h>
#include <finance/claims/claimentrylist.h>
#include <finance/logcategories.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/dialogs/dialogframe.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The refusal code that onResponseSqbxXmzmFailed() answers with a notice and a reload instead of a
// tip.
constexpr int kConflict = 417;

// Applied to the header and to each entry row alike, so that their columns stay in line.
void prepareRow(CZmInfoItem *row)
{
    row->setCheckBoxVisible(true);
    row->setColumnVisible(1, false);
}

} // namespace

CSqbxWidget::CSqbxWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CSqbxWidget"));
    setFixedSize(720, 740);
    dialogframe::makeModalFrameless(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    financeframe::addTitleBar(this, this, QStringLiteral("申请报销"));

    auto *approvers = new QWidget(this);
    approvers->setObjectName(QStringLiteral("widget_3"));
    approvers->setFixedHeight(80);
    approvers->setAttribute(Qt::WA_StyledBackground);
    approvers->setStyleSheet(
        QStringLiteral("QWidget#widget_3{background:#ffffff;border-bottom:1px solid #ebecf0;}"
                       "QLabel{font:14px \"微软雅黑\";color:#666666;}"));
    m_approverRow = new QHBoxLayout(approvers);
    m_approverRow->setContentsMargins(30, 0, 30, 0);
    m_approverRow->setSpacing(32);
    // The caption is item 0 and the stretch comes last. onResponseGetTdZmspr() inserts approvers
    // at index 1 and counts on this order.
    m_approverRow->addWidget(new QLabel(QStringLiteral("审批人："), approvers));
    m_approverRow->addStretch();
    layout->addWidget(approvers);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget_8"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#widget_8{background:#f8f8f8;}"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(30, 20, 30, 20);
    m_entryList = new ClaimEntryList(QStringLiteral(":/style/blue/wushuju/Accounting_icon.png"),
        QStringLiteral("暂无可报销的账目"), panel);
    // Has to be set before the first setEntries(), since a row gets its check signal connected
    // here. Rows kept by a later refresh do not pass through again, so they are not connected
    // twice.
    m_entryList->setRowSetup([this](CZmInfoItem *row) {
        prepareRow(row);
        row->setClickableCursor(false);
        connect(row, &CZmInfoItem::signal_checkstatechanged, this, &CSqbxWidget::onItemCheckStateChanged);
    });
    m_header = m_entryList->header();
    // The header is prepared by hand and not through the row setup: its check signal must drive
    // all rows in onCheckAllStateChanged(), not count as one more entry.
    prepareRow(m_header);
    m_list = m_entryList->list();
    panelLayout->addWidget(m_entryList);
    layout->addWidget(panel, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget_7"));
    bar->setFixedHeight(60);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#widget_7{background:#ffffff;border-top:1px solid #dbdbdb;}"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(30, 0, 30, 0);
    auto *sumCaption = new QLabel(QStringLiteral("已经选金额："), bar);
    sumCaption->setObjectName(QStringLiteral("label_6"));
    sumCaption->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    m_sum = new QLabel(QStringLiteral("0.00"), bar);
    m_sum->setObjectName(QStringLiteral("xzjelabel"));
    m_sum->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#409cf2;"));
    auto *submit = new QPushButton(QStringLiteral("提交"), bar);
    submit->setObjectName(QStringLiteral("tjButton"));
    submit->setMinimumSize(90, 34);
    submit->setCursor(Qt::PointingHandCursor);
    submit->setStyleSheet(
        QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;border-radius:3px;"
                       "font:14px \"微软雅黑\";}QPushButton:hover{background:#73bbff;}"));
    barRow->addWidget(sumCaption);
    barRow->addWidget(m_sum);
    barRow->addStretch();
    barRow->addWidget(submit);
    layout->addWidget(bar);

    connect(submit, &QPushButton::clicked, this, &CSqbxWidget::onBtnTjClicked);
    connect(m_header, &CZmInfoItem::signal_checkstatechanged, this, &CSqbxWidget::onCheckAllStateChanged);
    // Connected before setTaskId() can send a request, so an answer cannot come too early to be
    // heard.
    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_unclaimedEntries, this, &CSqbxWidget::onResponseGetXmWbxzmList);
    connect(manager, &CExpenseManager::signal_getTaskTrialMember, this, &CSqbxWidget::onResponseGetTdZmspr);
    connect(manager, &CExpenseManager::signal_updatezminfo, this, &CSqbxWidget::onResponseUpdateZminfo);
    connect(manager, &CExpenseManager::signal_deletezmjl, this, &CSqbxWidget::onResponseDeleteZmjl);
    connect(manager, &CExpenseManager::signal_sqbxxmzm, this, &CSqbxWidget::onResponseSqbxXmzm);
    connect(manager, &CExpenseManager::signal_sqbxxmzm_failed, this, &CSqbxWidget::onResponseSqbxXmzmFailed);
}

void CSqbxWidget::setTaskId(qint64 projectId)
{
    // Stored before the request goes out, because the slots compare each answer with it. From here
    // on, answers for a previously set project are ignored.
    m_taskId = projectId;
    CExpenseManager::instance()->requestListRecordByExpenditure(projectId);
    TaskBo project;
    // For a project the manager does not find, the entries are still requested but no approvers
    // are, and m_ownerId keeps its former value.
    if (!CProjectManager::instance()->projectById(project, projectId, false))
        return;
    // The owner's id is also the company id that onResponseGetTdZmspr() checks, so it is set
    // before the approvers are requested.
    m_ownerId = project.summaryBean.ownerId;
    CExpenseManager::instance()->requestListTaskTrialMember(m_ownerId, 1);
    m_header->relayoutColumns();
}

void CSqbxWidget::onResponseGetXmWbxzmList(
    qint64 projectId, bool ok, const QList<AccountRecordBean> &entries, const QString &message)
{
    if (projectId != m_taskId)
        return;
    // A refusal leaves the rows, ticks and sum of the last good answer in place.
    if (!ok) {
        qCDebug(lcFinance) << "CSqbxWidget: unclaimed entries refused" << message;
        return;
    }
    m_entries = entries;
    refreshEntryRows();
    // Each successful answer starts with everything ticked and the sum of all entries shown; ticks
    // the user had changed before are not carried over. An empty answer leaves the header ticked
    // and a sum of zero.
    m_header->setSelected(true, false);
    onCheckAllStateChanged(true);
}

// The slots change m_entries first and then call this; rows are not edited on their own.
void CSqbxWidget::refreshEntryRows()
{
    m_entryList->setEntries(m_entries);
}

CZmInfoItem *CSqbxWidget::row(qint64 entryId) const
{
    return m_entryList->row(entryId);
}

QList<qint64> CSqbxWidget::rowIds() const
{
    return m_entryList->rowIds();
}

QString CSqbxWidget::sumText() const
{
    return m_sum->text();
}

bool CSqbxWidget::emptyPageShown() const
{
    return m_entryList->emptyPageShown();
}

// Reads the names back from the labels, so every widget in m_approverWidgets must hold a QLabel
// named pnamelabel: the result of findChild() is used without a null check. The names come in the
// order shown, left to right.
QStringList CSqbxWidget::approverNames() const
{
    QStringList names;
    for (QWidget *widget : m_approverWidgets)
        names.append(widget->findChild<QLabel *>(QStringLiteral("pnamelabel"))->text());
    return names;
}

// Gives every row the header's state and adds up the sum in the same pass. Entries of 12.50 and
// 7.25 give 19.75 when ticked and zero when unticked. The amounts come from the list items, not
// from the text in the rows.
void CSqbxWidget::onCheckAllStateChanged(bool checked)
{
    double sum = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        if (auto *row = qobject_cast<CZmInfoItem *>(m_list->itemWidget(item)))
            row->setSelected(checked, false);
        if (checked)
            sum += item->data(kMoneyRole).toDouble();
    }
    m_sum->setText(formatDouble(sum, 2));
}

// The new state is not needed: the whole list is counted again, so the sum cannot drift through
// repeated adding and subtracting.
void CSqbxWidget::onItemCheckStateChanged(bool)
{
    updateSelectionSum();
}

void CSqbxWidget::updateSelectionSum()
{
    // With no rows, zero ticked would equal a count of zero and the header would become ticked.
    if (m_list->count() == 0)
        return;
    int ticked = 0;
    double sum = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        auto *row = qobject_cast<CZmInfoItem *>(m_list->itemWidget(item));
        if (row && row->isSelected()) {
            ++ticked;
            sum += item->data(kMoneyRole).toDouble();
        }
    }
    // Ticked just when every row is: two of three rows leave it unticked, the third ticks it. Were
    // this change to reach onCheckAllStateChanged(), unticking one row would untick all the
    // others.
    m_header->setSelected(ticked == m_list->count(), false);
    m_sum->setText(formatDouble(sum, 2));
}

// The signal tells only which company's approvers have arrived; the members themselves are then
// read from the manager.
void CSqbxWidget::onResponseGetTdZmspr(qlonglong companyId)
{
    if (companyId != m_ownerId)
        return;
    TrialMembersBean approvers;
    CExpenseManager::instance()->trialMembers(approvers, companyId);
    // A later answer replaces the approvers shown, never adds them twice.
    qDeleteAll(m_approverWidgets);
    // qDeleteAll() frees the widgets but leaves their pointers in the list, where approverNames()
    // would still follow them.
    m_approverWidgets.clear();
    QWidget *bar = m_approverRow->parentWidget();
    for (const TrialMemberBean &member : qAsConst(approvers.trialMemberList)) {
        auto *person = new QWidget(bar);
        person->setObjectName(QStringLiteral("pWidget"));
        person->setMinimumWidth(100);
        auto *row = new QHBoxLayout(person);
        row->setObjectName(QStringLiteral("pHorizontalLayout"));
        row->setContentsMargins(11, 11, 11, 11);
        row->setSpacing(6);
        auto *icon = new CLabel(person);
        icon->setObjectName(QStringLiteral("piconlabel"));
        icon->setFixedSize(30, 30);
        icon->setStyleSheet(QStringLiteral("image: url(:/style/blue/team/team_task_xinjian_head_n.png);"));
        icon->setUserId(member.personId);
        auto *name = new QLabel(member.personName, person);
        name->setObjectName(QStringLiteral("pnamelabel"));
        row->addWidget(icon);
        row->addWidget(name);
        // Each approver goes in right after the caption, ahead of those before, so members A and B
        // are shown as B, A. Prepending to m_approverWidgets keeps that list in the same order as
        // the screen.
        m_approverRow->insertWidget(1, person);
        // A widget created under a parent that is already visible starts hidden, and the answer
        // can arrive while the dialog is open.
        person->show();
        m_approverWidgets.prepend(person);
    }
}

// Collects the ids of the ticked rows in list order. With nothing ticked, the button simply closes
// the dialog and sends no request.
void CSqbxWidget::onBtnTjClicked()
{
    QList<qint64> ids;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        auto *row = qobject_cast<CZmInfoItem *>(m_list->itemWidget(item));
        if (row && row->isSelected())
            ids.append(item->data(kIdRole).toLongLong());
    }
    if (ids.isEmpty()) {
        close();
        return;
    }
    // The dialog stays open until the answer: onResponseSqbxXmzm() closes it,
    // onResponseSqbxXmzmFailed() keeps it for another try.
    CExpenseManager::instance()->requestSaveTrialRecord(m_taskId, ids);
}

void CSqbxWidget::onResponseSqbxXmzm(qlonglong projectId)
{
    if (projectId != m_taskId)
        return;
    auto *notice = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示")));
    if (notice) {
        notice->setOkButtonWidth120();
        notice->setSuccessIcon();
        notice->setMessage(
            QStringLiteral("你报销的申请已提交成功\r\n可在【账目-记账】或【公司-我发起的】查看报销记录"));
        notice->setButtonText(QStringLiteral("知道了"), QStringLiteral("知道了"));
        notice->hideCancelButton();
    }
    // Outside the check on the notice, so the dialog closes after a successful submission even if
    // no notice could be shown.
    close();
}

void CSqbxWidget::onResponseSqbxXmzmFailed(qlonglong projectId, int code, const QString &message)
{
    if (projectId != m_taskId)
        return;
    // The conflict has a notice of its own; other refusals say why.
    if (code != kConflict) {
        // Neither the rows nor the ticks change here, so the same selection can be submitted
        // again.
        CTools::showTip(refusalText(message, QStringLiteral("提交失败")));
        return;
    }
    if (auto *notice = qobject_cast<CGoIntoWidget *>(
            ShowWidgetByName<CGoIntoWidget>(QStringLiteral("CGoIntoWidget"), QStringLiteral("提示"))))
        notice->setMessage(QStringLiteral("部分账目已被其他管理员提交审批，请重新选择账目！"), QString());
    // Runs whether or not the notice opened. The answer goes through onResponseGetXmWbxzmList(),
    // which replaces the entries and ticks them all, so the user chooses again from a fresh list.
    CExpenseManager::instance()->requestListRecordByExpenditure(m_taskId);
}

void CSqbxWidget::onResponseUpdateZminfo(qlonglong projectId, qlonglong entryId)
{
    AccountRecordBean cached;
    // The project is compared first, so the manager is not asked about entries of other projects.
    // An entry it cannot supply leaves the rows untouched.
    if (projectId != m_taskId || !CExpenseManager::instance()->accountRecord(entryId, cached))
        return;
    // Replaces the entry where it stands, keeping the order. An id that is not in m_entries
    // matches nothing and is not added.
    for (AccountRecordBean &entry : m_entries) {
        if (entry.id == entryId)
            entry = cached;
    }
    refreshEntryRows();
}

void CSqbxWidget::onResponseDeleteZmjl(qlonglong projectId, qlonglong entryId)
{
    if (projectId != m_taskId)
        return;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id == entryId) {
            m_entries.removeAt(i);
            // Removing shifts the later entries down by one, so going on with the same index would
            // skip one; the search ends at the first match.
            break;
        }
    }
    refreshEntryRows();
}
