/*
 * Every trigger (activation, week, state box, an edited record) goes through requestRecords() to
 * the guard, which calls sendRequest() when a request may go. Answers take the other path:
 * onResponseFindMyInitiateApproval() schedules m_rebuild, which runs rebuildList() on the
 * manager's cache. The rebuild compares the cached days with m_groups, keyed by day text, so a day
 * that stays keeps its CGSSWidget. Heights travel back up: a group that gains a row emits
 * signal_addHeight and onAddHeight() sizes the list items again. The stack shows the list at index
 * 0 and the empty page at index 1.
 */
#include <finance/approvals/cgsspage.h>

#include <core/formathelpers.h>
#include <data/business/capprovalmanager.h>
#include <finance/approvals/cgsswidget.h>
#include <finance/claims/claimdays.h>
#include <finance/claims/requestguard.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/deferredwork.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Pixels a group takes beyond its rows; groupHeight() adds it once per group, however many rows
// there are.
constexpr int kGroupExtra = 73;
// Must equal the row height in cgsswidget.cpp: a new group is sized with this constant, an
// existing one with the group's own rowsHeight().
constexpr int kRowHeight = 60;

} // namespace

CGSSPage::CGSSPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CGSSPage"));
    resize(683, 344);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral("QWidget#widget{background:rgb(237,239,244);}"));
    layout->addWidget(background);
    auto *backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(28, 18, 28, 0);
    auto *panel = new QWidget(background);
    panel->setObjectName(QStringLiteral("widget_2"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#widget_2{background:#ffffff;}"));
    backgroundLayout->addWidget(panel);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(28, 20, 28, 0);
    auto *bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("widget_3"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_date = new CDateSelectWidget(bar);
    m_date->setObjectName(QStringLiteral("widget_4"));
    row->addWidget(m_date);
    row->addStretch();
    m_state = new QComboBox(bar);
    m_state->setObjectName(QStringLiteral("comboBox"));
    m_state->setFixedSize(180, 36);
    m_state->setStyleSheet(QStringLiteral(
        "QComboBox{border:1px solid #dbdbdb;border-radius:2px;background:rgb(248,248,252);"
        "font:14px "
        "\"微软雅黑\";color:#666666;padding-left:10px;}QComboBox::drop-down{border:none;width:24px;}"
        "QComboBox::down-arrow{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"));
    // The position of an entry is what sendRequest() sends as recordType: 0 for all, then 1, 2 and
    // 3 for the single states. Reordering or inserting entries changes what is asked for.
    m_state->addItems({QStringLiteral("所有审批"), QStringLiteral("审批中"), QStringLiteral("已通过"),
        QStringLiteral("已驳回")});
    row->addWidget(m_state);
    panelLayout->addWidget(bar);

    m_stack = new QStackedWidget(panel);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_list = new QListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Each item holds a sort key as its text, behind the group widget; the fully transparent
    // colour keeps that key from showing.
    m_list->setStyleSheet(QStringLiteral("QListWidget::item{color:rgba(255,255,255,0);}"));
    m_stack->addWidget(m_list);
    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("page_2"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(20);
    emptyColumn->addStretch();
    auto *picture = new QLabel(empty);
    picture->setObjectName(QStringLiteral("label"));
    picture->setMinimumSize(120, 120);
    picture->setStyleSheet(QStringLiteral("image: url(:/style/blue/wushuju/Submit_icon.png);"));
    emptyColumn->addWidget(picture, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("暂无相关工时提交记录"), empty);
    text->setObjectName(QStringLiteral("label_2"));
    text->setStyleSheet(QStringLiteral("font:12pt \"微软雅黑\";color:#999999;"));
    emptyColumn->addWidget(text, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    m_stack->addWidget(empty);
    m_stack->setCurrentIndex(1);
    panelLayout->addWidget(m_stack, 1);

    // Both helpers must exist before the connections below, because the slots use them without a
    // null check.
    m_guard = new RequestGuard([this] { sendRequest(); }, this);
    m_rebuild = new DeferredWork(this, [this] { rebuildList(); });
    // Set before the connections are made, so putting in today's date does not reach
    // onDateChanged() and ask for records while the page is still being built.
    m_date->resetToToday();
    m_date->setCalendarSelectedDate(serviceToday());

    connect(m_date, &CDateSelectWidget::signal_dateChanged, this, &CGSSPage::onDateChanged);
    connect(m_state, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CGSSPage::on_comboBox_currentIndexChanged);
    connect(CApprovalManager::instance(), &CApprovalManager::signal_findMyInitiateApproval, this,
        &CGSSPage::onResponseFindMyInitiateApproval);
    connect(CApprovalManager::instance(), &CApprovalManager::signal_taskRecordEdited, this,
        &CGSSPage::onResponseEditTdxmRgsList);
}

void CGSSPage::activate()
{
    requestRecords();
}

void CGSSPage::requestRecords()
{
    // Without a company nothing is asked and the guard is left alone, so it never waits for an
    // answer to a request that was not sent.
    if (teamId != 0)
        m_guard->trigger();
}

void CGSSPage::sendRequest()
{
    // The filters are read here, when the request really goes, and not when it was triggered; a
    // request that had to wait therefore carries the week and state selected by then.
    ApprovalQuery query;
    query.companyId = teamId;
    query.from = m_date->weekStart();
    query.to = m_date->weekEnd();
    query.recordType = m_state->currentIndex();
    CApprovalManager::instance()->requestFindPageMyInitiateApproval(query, 0, 9999);
}

void CGSSPage::onResponseFindMyInitiateApproval(qint64 companyId)
{
    // The guard is told first and for any company; only the rebuild depends on the company. Moving
    // this below the test would leave the guard waiting after an answer for another company.
    m_guard->answered();
    if (companyId == teamId)
        m_rebuild->schedule();
}

void CGSSPage::on_comboBox_currentIndexChanged(int)
{
    requestRecords();
}

void CGSSPage::onResponseEditTdxmRgsList()
{
    requestRecords();
}

void CGSSPage::onDateChanged()
{
    requestRecords();
}

// With a stack 344 high the cap is 334: two rows need 120 + 73 = 193 and get it, five rows would
// need 300 + 73 = 373 and get 334.
int CGSSPage::groupHeight(int rowsHeight) const
{
    // The stack's height: the list is as high once shown, but a list
    // behind the empty page has not been laid out yet.
    return qMin(m_stack->height() - 10, rowsHeight + kGroupExtra);
}

void CGSSPage::rebuildList()
{
    ++m_rebuilds;
    // Both maps share the day text as key: one collects the day's records in cache order, the
    // other keeps the date, which the text alone would not give back for the sort key and
    // setDay().
    QMap<QString, QList<WorkHourRecord>> byDay;
    QMap<QString, QDate> days;
    for (const WorkHourRecord &record : CApprovalManager::instance()->initiatedApprovals(teamId)) {
        const QDate day = serviceDay(record.recordDate);
        const QString text = claimdays::dayText(day);
        byDay[text].append(record);
        days.insert(text, day);
    }
    // Days without records go first. erase() returns the next position, so the loop steps forward
    // by hand only when it keeps a group.
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if (byDay.contains(it.key())) {
            ++it;
            continue;
        }
        // The widget is taken off while the item still belongs to the list, as it is looked up
        // through the item; deleting the item then removes its row from the list.
        m_list->removeItemWidget(it.value());
        delete it.value();
        it = m_groups.erase(it);
    }
    for (auto it = byDay.constBegin(); it != byDay.constEnd(); ++it) {
        if (QListWidgetItem *item = m_groups.value(it.key())) {
            // If this adds rows, the group emits signal_addHeight and onAddHeight() runs at once,
            // in the middle of this loop. That works because every item in the list already has
            // its widget by then.
            qobject_cast<CGSSWidget *>(m_list->itemWidget(item))->setRecords(it.value());
            continue;
        }
        auto *group = new CGSSWidget(m_list->viewport());
        // Filled before the signal is connected: the signals sent while the first rows are added
        // reach nobody, and the item gets its height once, from the number of records.
        group->setRecords(it.value());
        group->setTitle(it.key());
        group->setTeamId(teamId);
        group->setDay(days.value(it.key()));
        connect(group, &CGSSWidget::signal_addHeight, this, &CGSSPage::onAddHeight);
        // Days in date order, whatever order they arrived in.
        auto *item = new QListWidgetItem(claimdays::headerKey(days.value(it.key())));
        item->setSizeHint(QSize(0, groupHeight(kRowHeight * it.value().size())));
        m_list->addItem(item);
        m_list->setItemWidget(item, group);
        m_groups.insert(it.key(), item);
    }
    // New days were appended at the end; sorting by the key in the item text moves them to their
    // place, and groups() relies on that order.
    m_list->sortItems(Qt::AscendingOrder);
    m_stack->setCurrentIndex(m_list->count() > 0 ? 0 : 1);
}

void CGSSPage::onAddHeight()
{
    // The signal does not say which group grew, so all items are measured again; each result
    // depends only on the group's row count and the stack's height.
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        if (auto *group = qobject_cast<CGSSWidget *>(m_list->itemWidget(item)))
            item->setSizeHint(QSize(0, groupHeight(group->rowsHeight())));
    }
}

QList<CGSSWidget *> CGSSPage::groups() const
{
    QList<CGSSWidget *> out;
    for (int i = 0; i < m_list->count(); ++i)
        out << qobject_cast<CGSSWidget *>(m_list->itemWidget(m_list->item(i)));
    return out;
}

bool CGSSPage::emptyPageShown() const
{
    return m_stack->currentIndex() == 1;
}
