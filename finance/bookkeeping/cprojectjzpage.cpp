/*
 * Shows a project's bookkeeping totals and entries and turns filter changes into entry requests.
 * Setting the project resets filters and dates; activating the tab then loads the project from the
 * cache and, for an administrator, requests totals, entries and approvers. Replies come back as
 * CExpenseManager signals, and the handlers drop those for another project or company. Every entry
 * request goes through reloadEntries, which remembers the filters it sent; that memory suppresses
 * repeated requests and also tells applyEntryDateRange whether the start date is still open.
 */
#include <finance/bookkeeping/cprojectjzpage.h>

#include <core/formathelpers.h>
#include <core/responsecheck.h>
#include <data/business/cexpensemanager.h>
#include <data/projects/cprojectmanager.h>
#include <finance/bookkeeping/cglflwidget.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/bookkeeping/czmtablewidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/bookkeeping/financeframe.h>
#include <finance/claims/cbxjlwidget.h>
#include <finance/claims/csqbxwidget.h>
#include <finance/logcategories.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/filters/cfliterfylxselectwidget.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/filters/cfliterjzlxselectwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The id of contract entries in the kind filter, where expenditure is 1 and income 2. It is the
// only kind for which the category filter is hidden.
constexpr int kContractKind = 3;

const QString kClaimWithApprovers = QStringLiteral(
    "QPushButton{background:#ffffff;color:#409cf2;border:1px solid #409cf2;border-radius:3px;"
    "font:14px \"微软雅黑\";}QPushButton:hover{color:#73bbff;border:1px solid #73bbff;}");
// Looks disabled, and the hover rule repeats the normal colours so nothing reacts to the mouse.
// The button stays clickable all the same, so that onBtnSqbxClicked can tell the user what is
// missing.
const QString kClaimWithoutApprovers = QStringLiteral(
    "QPushButton{background:#c7c7c7;color:#ffffff;border:1px solid #dbdbdb;border-radius:3px;"
    "font:14px \"微软雅黑\";}QPushButton:hover{background:#c7c7c7;color:#ffffff;border:1px solid #dbdbdb;}");

// The object name is more than a label: button() finds the widget by it. Only the minimum size is
// set here, so a layout may still widen the button.
QPushButton *makeButton(
    const char *name, const QString &text, int minWidth, const QString &style, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(minWidth, 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

// A white box with a soft frame around one part of the tab.
QWidget *shadowBox(const char *name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box itself, so the border and background do not spread to the widgets
    // inside it.
    box->setStyleSheet(
        QStringLiteral("QWidget#%1{background:#ffffff;border:1px solid #e1e4ea;border-radius:5px;}")
            .arg(QLatin1String(name)));
    return box;
}

} // namespace

// Builds the widgets first, since the set-up below works on buttons, filters and date editors that
// buildHeader and buildFilterBox create. Signals are connected after that.
CProjectJzPage::CProjectJzPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProjectJzPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentwidget"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(
        QStringLiteral("QWidget#contentwidget{background:rgb(236,239,244);border-top:1px solid #dbdbdb;}"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(30, 20, 30, 0);
    contentLayout->setSpacing(20);
    contentLayout->addWidget(buildFilterBox(content));
    QWidget *tableBox = shadowBox("tableBox", content);
    auto *tableLayout = new QVBoxLayout(tableBox);
    tableLayout->setContentsMargins(5, 5, 5, 5);
    m_table = new CZmTableWidget(tableBox);
    m_table->setObjectName(QStringLiteral("tablewidget"));
    tableLayout->addWidget(m_table);
    contentLayout->addWidget(tableBox, 1);
    layout->addWidget(content, 1);

    m_table->setPage(this);
    // No project is set yet, so this looks up approvers for a default TaskBo; setProjectId repeats
    // it for the real one.
    refreshApproverState();
    connect(m_newButton, &QPushButton::clicked, this, &CProjectJzPage::onBtnXjzmClicked);
    connect(m_claimButton, &QPushButton::clicked, this, &CProjectJzPage::onBtnSqbxClicked);
    connect(m_recordsButton, &QPushButton::clicked, this, &CProjectJzPage::onBtnBxjlClicked);
    connect(m_viewButton, &QPushButton::clicked, this, &CProjectJzPage::onBtnCkClicked);
    for (CDateEdit *edit : {m_startEdit, m_endEdit}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setupCalendarPopup();
    }
    // Runs before the date handlers are connected, so resetDateRange has to set the limits of both
    // editors itself and cannot leave them to the handlers.
    resetDateRange();

    // Filter and drop-down are linked in both directions: the drop-down learns which filter it
    // serves, and the filter which widget it opens.
    m_kindDropDown = new CFliterJzlxSelectWidget;
    m_kindDropDown->setOwnerFilter(m_kindFilter);
    m_kindFilter->setSelectWidget(m_kindDropDown);
    m_categoryDropDown = new CFliterFylxSelectWidget;
    m_categoryDropDown->setOwnerFilter(m_categoryFilter);
    m_categoryFilter->setSelectWidget(m_categoryDropDown);
    connect(m_kindFilter, &CFilterWidget::signal_currentselectedchanged, this,
        &CProjectJzPage::onResponseJzlxFilterChanged);
    connect(m_categoryFilter, &CFilterWidget::signal_currentselectedchanged, this,
        &CProjectJzPage::onResponseFylxFilterChanged);
    connect(m_categoryDropDown, &CFliterFylxSelectWidget::signal_glflclicked, this,
        &CProjectJzPage::onGlflClicked);
    connect(CExpenseManager::instance(), &CExpenseManager::signal_projectTotals, this,
        &CProjectJzPage::onResponseGetXmZmzjetj);
    connect(m_startEdit, &CDateEdit::dateChanged, this, &CProjectJzPage::onStartDateChanged);
    connect(m_endEdit, &CDateEdit::dateChanged, this, &CProjectJzPage::onEndDateChanged);
    CExpenseManager *manager = CExpenseManager::instance();
    connect(
        manager, &CExpenseManager::signal_getTaskTrialMember, this, &CProjectJzPage::onResponseGetTdZmspr);
    connect(manager, &CExpenseManager::signal_sqbxxmzm, this, &CProjectJzPage::onResponseSqbxXmzm);
    connect(manager, &CExpenseManager::signal_deletetdfylx, this, &CProjectJzPage::onResponseDeleteTdFylx);
}

QWidget *CProjectJzPage::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("headerwidget"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#headerwidget{background:#ffffff;}"));
    header->setFixedHeight(80);
    auto *row = new QHBoxLayout(header);
    // Narrower than the usual 30 px margins and 43 px between the totals, so
    // that large totals stay whole beside the buttons in a small window.
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(24);
    // The three arrays run in the order expenditure, income, contract. totalLabel and
    // onResponseGetXmZmzjetj index m_totals in the same order, so a change here must be made there
    // too.
    const char *const captions[] = {"记账支出总计", "记账收入总计", "合同金额"};
    const char *const names[] = {"zclabel", "srlabel", "htlabel"};
    const char *const colours[] = {"#fc4b45", "#36c060", "#409cf2"};
    for (int i = 0; i < 3; ++i) {
        auto *block = new QWidget(header);
        block->setMinimumWidth(96);
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), block);
        caption->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
        m_totals[i] = new QLabel(QStringLiteral("¥ 0.00"), block);
        m_totals[i]->setObjectName(QLatin1String(names[i]));
        m_totals[i]->setStyleSheet(
            QStringLiteral("font:16px \"微软雅黑\";color:%1;").arg(QLatin1String(colours[i])));
        column->addWidget(caption);
        column->addWidget(m_totals[i]);
        row->addWidget(block);
    }
    row->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_newButton = makeButton("xjzmButton", QStringLiteral("新建账目"), 120,
        QStringLiteral(
            "QPushButton{background:#409cf2;color:#ffffff;border:1px solid #409cf2;border-radius:3px;"
            "font:14px \"微软雅黑\";}QPushButton:hover{background:#73bbff;border:1px solid #73bbff;}"),
        header);
    // Starts in the grey style; refreshApproverState picks the final one once the approvers are
    // known.
    m_claimButton = makeButton("sqbxButton", QStringLiteral("申请报销"), 120, kClaimWithoutApprovers, header);
    m_recordsButton = makeButton("bxjlButton", QStringLiteral("报销记录"), 80,
        QStringLiteral(
            "QPushButton{background:#ffffff;color:#666666;border:1px solid #dbdbdb;border-radius:3px;"
            "font:14px \"微软雅黑\";}QPushButton:hover{color:#73bbff;border:1px solid #73bbff;}"),
        header);
    buttons->addWidget(m_newButton);
    buttons->addWidget(m_claimButton);
    buttons->addWidget(m_recordsButton);
    row->addLayout(buttons);
    return header;
}

// Creates the filters and date editors only; their drop-downs, calendars and connections are added
// by the constructor. The stretch between the two groups keeps the dates at the right edge even
// when the category filter is hidden.
QWidget *CProjectJzPage::buildFilterBox(QWidget *parent)
{
    QWidget *box = shadowBox("filterBox", parent);
    box->setFixedHeight(78);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(30, 5, 30, 5);
    row->setSpacing(20);
    m_kindFilter = new CFilterWidget(box);
    m_kindFilter->setObjectName(QStringLiteral("jzlxFilterWidget"));
    m_categoryFilter = new CFilterWidget(box);
    m_categoryFilter->setObjectName(QStringLiteral("fylxFilterWidget"));
    for (CFilterWidget *filter : {m_kindFilter, m_categoryFilter}) {
        filter->setMinimumSize(100, 36);
        filter->setMaximumSize(180, 36);
        row->addWidget(filter);
    }
    row->addStretch();
    auto *dates = new QHBoxLayout;
    dates->setSpacing(12);
    const QString editStyle
        = QStringLiteral(
              "QDateEdit{border:1px solid #dbdbdb;border-radius:3px;color:#666666;font:14px \"微软雅黑\";"
              "padding-left:8px;background:#ffffff;}")
        + financeframe::calendarDropDownStyle(26);
    m_startEdit = new CDateEdit(box);
    m_startEdit->setObjectName(QStringLiteral("startDateEdit"));
    m_endEdit = new CDateEdit(box);
    m_endEdit->setObjectName(QStringLiteral("endDateEdit"));
    auto *dash = new QLabel(QStringLiteral("-"), box);
    dash->setFixedWidth(20);
    dash->setAlignment(Qt::AlignCenter);
    dash->setStyleSheet(QStringLiteral("color:#dbdbdb;"));
    for (CDateEdit *edit : {m_startEdit, m_endEdit}) {
        edit->setFixedSize(140, 36);
        edit->setStyleSheet(editStyle);
    }
    dates->addWidget(m_startEdit);
    dates->addWidget(dash);
    dates->addWidget(m_endEdit);
    row->addLayout(dates);
    m_viewButton = makeButton("ckButton", QStringLiteral("查看"), 58,
        QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;border-radius:3px;"
                       "font:14px \"微软雅黑\";}QPushButton:disabled{background:rgb(199,199,199);}"),
        box);
    // makeButton sets a minimum only; this pins the width as well.
    m_viewButton->setFixedSize(58, 36);
    row->addWidget(m_viewButton);
    return box;
}

// Kinds count from 1 and the array from 0: kind 3 gives m_totals[2], the contract label. Anything
// outside 1 to 3, including 0, gives nullptr.
QLabel *CProjectJzPage::totalLabel(int kind) const
{
    return kind >= 1 && kind <= 3 ? m_totals[kind - 1] : nullptr;
}

// Searches the whole tree below the page, and gives nullptr when no button has that name.
QPushButton *CProjectJzPage::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

// Returns to an open start and an end of today. The limits are widened before the dates are set,
// because a minimum left from the previous range could otherwise hold back the new end date.
void CProjectJzPage::resetDateRange()
{
    const QDate today = financeclock::today();
    // Must come before the start editor is given an invalid date, which here means "no start".
    m_startEdit->setNullable(true);
    m_startEdit->setMaximumDate(today);
    m_endEdit->setMaximumDate(today);
    m_endEdit->clearMinimumDate();
    m_startEdit->setDate(QDate());
    m_endEdit->setDate(today);
    // Kept equal to the editors, so that the reset by itself does not count as a changed range in
    // reloadEntries. The invalid start also lets the next list fill in its earliest date.
    m_lastStart = QDate();
    m_lastEnd = today;
}

// Does nothing for the project already shown, so its filters and dates survive. It makes no entry
// request of its own; the forced one follows in setTabActive.
void CProjectJzPage::setProjectId(qint64 projectId)
{
    if (projectId == m_projectId)
        return;
    // Changed before the filters are refreshed, so that a handler run by a refresh already works
    // with the new project.
    m_projectId = projectId;
    m_lastKind = 0;
    m_lastCategory = 0;
    resetDateRange();
    // The approvers are those of the new project's company: a project
    // that is not cached yet has none until its activation reads it.
    m_project = TaskBo();
    CProjectManager::instance()->projectById(m_project, projectId, false);
    refreshApproverState();
    m_kindFilter->refreshSelectWidget();
    m_categoryFilter->refreshSelectWidget();
    // The previous project may have been left on contract entries, which hide this filter.
    m_categoryFilter->show();
    m_categoryDropDown->setCategoryKind(0);
    m_table->setProjectId(projectId);
}

// Leaving the tab needs no work. On entry the project is read into a local copy, so m_project
// keeps its old value when the cache has no such project or the user is not its administrator; in
// both cases nothing is requested.
void CProjectJzPage::setTabActive(bool active)
{
    if (!active)
        return;
    TaskBo project;
    if (!CProjectManager::instance()->projectById(project, m_projectId, false)
        || !project.isCurrentUserAdmin())
        return;
    // Needed before the approver request below, which takes the owner company from it, and before
    // the reply, which onResponseGetTdZmspr compares with the same owner.
    m_project = project;
    m_categoryDropDown->setTeamId(m_projectId);
    CExpenseManager *manager = CExpenseManager::instance();
    manager->requestGetAccountRecordOutline(m_projectId);
    // Forced, because entries may have changed while the tab was hidden even though the filters
    // have not.
    reloadEntries(true);
    manager->requestListTaskTrialMember(m_project.summaryBean.ownerId, 1);
}

// Compares the current filters with those of the last request. Pressing "查看" twice on kind 1 with
// the same category and dates sends one request; moving to kind 2 in between sends another.
// Callers that know the data itself has changed pass force.
void CProjectJzPage::reloadEntries(bool force)
{
    const int kind = static_cast<int>(m_kindFilter->currentId());
    const qint64 category = m_categoryFilter->currentId();
    const QDate start = m_startEdit->date();
    const QDate end = m_endEdit->date();
    if (!force && kind == m_lastKind && category == m_lastCategory && start == m_lastStart
        && end == m_lastEnd)
        return;
    // Recorded before sending, so that when the reply reaches applyEntryDateRange, m_lastStart
    // tells whether that request had a start date.
    m_lastKind = kind;
    m_lastCategory = category;
    m_lastStart = start;
    m_lastEnd = end;
    CExpenseManager::instance()->requestListAccountRecord(m_projectId, kind, category, start, end);
}

// Reads the manager's cache only and sends nothing. A company that is not cached counts as having
// no approvers, just like one with an empty list.
void CProjectJzPage::refreshApproverState()
{
    TrialMembersBean approvers;
    const bool cached = CExpenseManager::instance()->trialMembers(approvers, m_project.summaryBean.ownerId);
    m_approversExist = cached && !approvers.trialMemberList.isEmpty();
    m_claimButton->setStyleSheet(m_approversExist ? kClaimWithApprovers : kClaimWithoutApprovers);
}

// Fills the open start date with the earliest entry the table found. It acts only if the last
// request had no start, so a start the user chose is left alone.
void CProjectJzPage::applyEntryDateRange(const QDate &earliest, const QDate &)
{
    if (m_lastStart.isValid())
        return;
    // Taken over as the last requested start as well. If the earliest entry is from the 3rd, the
    // editor now shows the 3rd, and pressing "查看" without other changes still matches the last
    // request and sends nothing.
    m_lastStart = earliest;
    m_startEdit->setDate(earliest);
    m_startEdit->setMaximumDate(m_lastEnd);
    m_endEdit->setMinimumDate(earliest);
}

void CProjectJzPage::onBtnXjzmClicked()
{
    // The cast gives nullptr if no dialog of this class comes back, and then no project is set.
    if (auto *dialog
        = qobject_cast<CXjzmWidget *>(ShowWidgetByName<CXjzmWidget>(QStringLiteral("CXjzmWidget"))))
        dialog->setProjectId(m_projectId);
}

void CProjectJzPage::onBtnSqbxClicked()
{
    // Uses the state of the last refreshApproverState, the same one that chose the button's style,
    // so look and behaviour agree.
    if (!m_approversExist) {
        CTools::showTip(QStringLiteral("请先联系公司负责人或管理员设置报销审批人"));
        return;
    }
    if (auto *dialog
        = qobject_cast<CSqbxWidget *>(ShowWidgetByName<CSqbxWidget>(QStringLiteral("CSqbxWidget"))))
        dialog->setTaskId(m_projectId);
}

void CProjectJzPage::onBtnBxjlClicked()
{
    if (auto *records
        = qobject_cast<CBxjlWidget *>(ShowWidgetByName<CBxjlWidget>(QStringLiteral("CBxjlWidget"))))
        records->setProjectId(m_projectId);
}

void CProjectJzPage::onBtnCkClicked()
{
    reloadEntries(false);
}

// Adapts the category filter to the new kind before reloading, since reloadEntries reads the
// category from it. Should the refresh report a change of its own, onResponseFylxFilterChanged
// reloads first, and the call at the end sends nothing if the filters are still the same.
void CProjectJzPage::onResponseJzlxFilterChanged(int, qint64 id)
{
    const int kind = static_cast<int>(id);
    m_categoryFilter->refreshSelectWidget();
    m_categoryFilter->setVisible(kind != kContractKind);
    m_categoryDropDown->setCategoryKind(kind);
    reloadEntries(false);
}

void CProjectJzPage::onResponseFylxFilterChanged(int, qint64)
{
    reloadEntries(false);
}

void CProjectJzPage::onGlflClicked()
{
    if (auto *dialog
        = qobject_cast<CGlflWidget *>(ShowWidgetByName<CGlflWidget>(QStringLiteral("CGlflWidget"))))
        dialog->setTaskId(m_projectId);
}

// Keeps the end from falling before the start. The date is read from the editor, which may hold no
// date; an open start lifts the limit.
void CProjectJzPage::onStartDateChanged(const QDate &)
{
    const QDate start = m_startEdit->date();
    if (start.isValid())
        m_endEdit->setMinimumDate(start);
    else
        m_endEdit->clearMinimumDate();
}

// The counterpart for the start: it may not pass the end, or today if the end is not valid.
void CProjectJzPage::onEndDateChanged(const QDate &)
{
    const QDate end = m_endEdit->date();
    m_startEdit->setMaximumDate(end.isValid() ? end : financeclock::today());
}

void CProjectJzPage::onResponseGetXmZmzjetj(
    qint64 projectId, bool ok, const AccountOutlineBean &outline, const QString &message)
{
    // Checked before the project, so a refusal is logged whichever project it concerns, and the
    // labels keep their text.
    if (!ok) {
        qCDebug(lcFinance) << "CProjectJzPage: totals refused" << message;
        return;
    }
    if (projectId != m_projectId)
        return;
    // Same order as the labels built in buildHeader.
    const double values[] = {outline.expenditureCount, outline.incomeCount, outline.moneyCount};
    for (int i = 0; i < 3; ++i)
        m_totals[i]->setText(QStringLiteral("¥ %1").arg(formatDouble(values[i], 2)));
}

void CProjectJzPage::onResponseGetTdZmspr(qlonglong companyId)
{
    // Approvers belong to a company, not a project, so the reply is matched against the project's
    // owner.
    if (companyId == m_project.summaryBean.ownerId)
        refreshApproverState();
}

void CProjectJzPage::onResponseSqbxXmzm(qlonglong projectId)
{
    // Forced, because the entries have changed while the filters still equal the last request; an
    // unforced call would send nothing.
    if (projectId == m_projectId)
        reloadEntries(true);
}

void CProjectJzPage::onResponseDeleteTdFylx(qlonglong projectId)
{
    // Forced for the same reason: removing a category leaves the filter values as they were.
    if (projectId == m_projectId)
        reloadEntries(true);
}
