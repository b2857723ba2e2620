#include <company/statistics/cprojecthourspage.h>

#include <company/hr/hrforms.h>
#include <company/hr/hrtabs.h>
#include <company/statistics/cxmjditemwidget.h>
#include <company/teampages/cteampagefactory.h>
#include <company/workspace/cteamemptypage.h>
#include <core/formathelpers.h>
#include <core/records/readerutil.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/releaseelsewhere.h>
#include <widgets/deferredwork.h>
#include <widgets/filters/cperiodfilter.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/sortkeyitem.h>

#include <QCollator>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

ORV_TEAM_PAGE(QStringLiteral("CTeamGZDTPage"), CTeamGZDTPage);

CProjectHoursPage::CProjectHoursPage(bool dynamicsMode, QWidget *parent)
    : QWidget(parent)
    , m_dynamicsMode(dynamicsMode)
    , m_rebuild(new DeferredWork(this, [this] { rebuildRows(); }))
    , m_counts(new DeferredWork(this, [this] { showCounts(); }))
{
    setObjectName(QStringLiteral("CProjectHoursPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("bkwidget"));
    back->setAttribute(Qt::WA_StyledBackground);
    back->setMinimumWidth(600);
    back->setStyleSheet(QStringLiteral("#bkwidget{background:rgb(237,239,245);}"));
    outer->addWidget(back);
    auto *column = new QVBoxLayout(back);
    column->setContentsMargins(30, 20, 30, 20);
    column->setSpacing(0);

    auto *bar = new QWidget(back);
    bar->setObjectName(QStringLiteral("xmtypeWidget"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(66);
    bar->setStyleSheet(QStringLiteral("#xmtypeWidget{background:#ffffff;border:1px solid #dbdbdb;"
                                      "border-bottom:1px solid #ebecf0;}"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(20, 16, 20, 16);
    barRow->setSpacing(10);
    m_states.insert(0, hrforms::pillButton(bar, "allButton", QStringLiteral("所有项目(0)"), 98));
    m_states.insert(1, hrforms::pillButton(bar, "runButton", QStringLiteral("进行中(0)"), 82));
    m_states.insert(2, hrforms::pillButton(bar, "completeButton", QStringLiteral("已完成(0)"), 82));
    m_states.insert(3, hrforms::pillButton(bar, "suspendButton", QStringLiteral("已中止(0)"), 82));
    for (QAbstractButton *button : qAsConst(m_states))
        barRow->addWidget(button);
    m_states.value(0)->setChecked(true);
    barRow->addStretch(1);
    m_period = new CPeriodFilter(
        {QStringLiteral("全部数据"), QStringLiteral("年度数据"), QStringLiteral("月度数据")},
        CPeriodFilter::Together, bar, serviceToday());
    m_period->kindBox()->setObjectName(QStringLiteral("fwComboBox"));
    m_period->kindBox()->setMinimumWidth(150);
    m_period->kindBox()->setMaximumWidth(180);
    m_period->yearBox()->setMinimumWidth(110);
    m_period->yearBox()->setMaximumWidth(120);
    m_period->monthBox()->setMinimumWidth(100);
    m_period->monthBox()->setMaximumWidth(120);
    barRow->addWidget(m_period);
    column->addWidget(bar);

    auto *listFrame = new QWidget(back);
    listFrame->setObjectName(QStringLiteral("cyxmWidget"));
    listFrame->setAttribute(Qt::WA_StyledBackground);
    listFrame->setStyleSheet(
        QStringLiteral("#cyxmWidget{background:rgb(237,239,245);border:1px solid #dbdbdb;}"));
    auto *listColumn = new QVBoxLayout(listFrame);
    listColumn->setContentsMargins(1, 0, 1, 1);
    m_stack = new QStackedWidget(listFrame);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_list = new CListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setStyleSheet(
        QStringLiteral("QListWidget{background:#f8f8fc;border:none;}") + CXmjdItemWidget::listStyle());
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row widgets cover their rows, whose texts are only sort keys.
    m_list->setItemDelegate(new CoveredRowDelegate(m_list));
    m_stack->addWidget(m_list);
    m_stack->addWidget(new CTeamEmptyPage(m_stack));
    listColumn->addWidget(m_stack);
    column->addWidget(listFrame, 1);
    m_lazy = new LazyRowWidgets(m_list, kRowHeight, [this](QListWidgetItem *item) { return makeRow(item); });
    // The row widgets that scroll away are kept and show the rows that come
    // into view: a jump through the list refills a screen of them.
    m_lazy->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CXmjdItemWidget *>(widget);
        if (!row)
            return false;
        fillRow(row, item);
        return true;
    });
    // A jump refills the widgets it leaves rather than making new ones.
    m_lazy->setKeep(LazyRowWidgets::kAround);

    // Connected once filled, so that filling asks nothing.
    hrtabs::connectTabs(m_states, this, &CProjectHoursPage::onBtttonClicked);
    connect(m_period, &CPeriodFilter::signal_periodChanged, this, &CProjectHoursPage::requestList);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_projectHours, this,
        &CProjectHoursPage::onResponseGeTtdxmgkList);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_projectHoursOutline, this,
        &CProjectHoursPage::onResponseGetTdxmgkXmstj);
    m_stack->setCurrentIndex(1);
}

void CProjectHoursPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    m_maximum = 0;
    // Answers still under way for the previous company are not ours any more.
    m_listAsked.clear();
    m_outlineAsked.clear();
}

void CProjectHoursPage::activate()
{
    m_outlineAsked = CDepartmentManager::instance()->GetTaskGeneralizeOutline(teamId);
    requestList();
}

void CProjectHoursPage::requestList()
{
    const CPeriodFilter::Period period = m_period->period();
    m_listAsked = CDepartmentManager::instance()->FindTeamTaskGeneralize(teamId, period.year, period.month);
}

void CProjectHoursPage::onBtttonClicked(int index)
{
    if (!m_states.contains(index))
        return;
    if (m_dynamicsMode) {
        // The work dynamics page leaves the clicked button as the click
        // left it: a second click on the checked one turns it off.
        for (auto it = m_states.cbegin(); it != m_states.cend(); ++it) {
            if (it.key() != index)
                it.value()->setChecked(false);
        }
    } else {
        hrtabs::checkOnly(m_states, index);
    }
    m_stateFilter = index;
    rebuildRows();
}

void CProjectHoursPage::onResponseGeTtdxmgkList(
    const QVariantMap &asked, bool ok, const QList<WorkHourRecord> &records)
{
    // Taken once: the same question asked by another page is answered to it.
    if (m_listAsked.isEmpty() || asked != m_listAsked || !ok)
        return;
    m_listAsked.clear();
    // Kept apart until the rows are rebuilt: the rows shown read theirs.
    m_answer = records;
    m_answerPending = true;
    m_rebuild->schedule();
}

void CProjectHoursPage::onResponseGetTdxmgkXmstj(
    const QVariantMap &asked, bool ok, const TaskOutlineBO &outline)
{
    if (m_outlineAsked.isEmpty() || asked != m_outlineAsked || !ok)
        return;
    m_outlineAsked.clear();
    m_outline = outline;
    m_counts->schedule();
}

void CProjectHoursPage::orderRecords()
{
    const int count = m_records.size();
    QVector<double> ranks(count);
    for (int i = 0; i < count; ++i)
        ranks[i] = hrforms::hoursRank(m_records.at(i).manHaur);
    // Titles are compared only where whole hours tie, each keyed once.
    const QCollator collator;
    std::vector<std::optional<QCollatorSortKey>> titles(static_cast<size_t>(count));
    const auto title = [&](int i) -> const QCollatorSortKey & {
        std::optional<QCollatorSortKey> &key = titles[size_t(i)];
        if (!key)
            key = collator.sortKey(m_records.at(i).taskTitle);
        return *key;
    };
    QVector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (ranks.at(a) != ranks.at(b))
            return ranks.at(a) < ranks.at(b);
        return title(a).compare(title(b)) < 0;
    });

    // A project answered twice shows the later record: by project, state
    // and place in the reply, the last of a project and the last of each
    // of its states.
    QVector<int> byProject(order);
    std::sort(byProject.begin(), byProject.end(), [this](int a, int b) {
        const WorkHourRecord &left = m_records.at(a);
        const WorkHourRecord &right = m_records.at(b);
        return std::tie(left.taskId, left.tstate, a) < std::tie(right.taskId, right.tstate, b);
    });
    QVector<bool> replaced(count, false);
    QVector<bool> replacedInState(count, false);
    for (int from = 0; from < count;) {
        const qint64 project = m_records.at(byProject.at(from)).taskId;
        int to = from;
        int last = byProject.at(from);
        while (to < count && m_records.at(byProject.at(to)).taskId == project) {
            const int record = byProject.at(to);
            last = qMax(last, record);
            if (to + 1 < count && m_records.at(byProject.at(to + 1)).taskId == project
                && m_records.at(byProject.at(to + 1)).tstate == m_records.at(record).tstate)
                replacedInState[record] = true;
            ++to;
        }
        for (int i = from; i < to; ++i)
            replaced[byProject.at(i)] = byProject.at(i) != last;
        from = to;
    }

    m_order.clear();
    m_order.reserve(count);
    for (const int record : qAsConst(order))
        m_order.append({record, m_records.at(record).tstate, m_records.at(record).manHaur,
            replaced.at(record), replacedInState.at(record)});
}

void CProjectHoursPage::rebuildRows()
{
    if (m_answerPending) {
        // The records let go of are freed on a worker: a hundred thousand
        // of them cost the GUI thread more than in proportion as the heap
        // grows.
        releaseElsewhere(std::move(m_records));
        m_records = std::move(m_answer);
        m_answer = {};
        m_answerPending = false;
        orderRecords();
    }
    m_shown.clear();
    m_maximum = 0;
    for (const Ordered &entry : qAsConst(m_order)) {
        if (!hrforms::passesStateFilter(m_stateFilter, entry.tstate)
            || (m_stateFilter == 0 ? entry.replaced : entry.replacedInState))
            continue;
        m_shown.append(entry.record);
        m_maximum = qMax(m_maximum, entry.hours);
    }
    // The rows are made anew with their data, then put on the list at once
    // in their order: kept row widgets are refilled for them. The title is
    // also the row's text, which its widget covers.
    QVector<QListWidgetItem *> rows;
    rows.reserve(m_shown.size());
    for (const int record : qAsConst(m_shown)) {
        const WorkHourRecord &project = m_records.at(record);
        auto *item = new QListWidgetItem(project.taskTitle);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setData(kIdRole, project.taskId);
        item->setData(kTitleRole, project.taskTitle);
        rows.append(item);
    }
    m_lazy->forgetAll();
    SortKeyItem::replaceRowsInOrder(m_list, rows);
    m_stack->setCurrentIndex(m_list->count() > 0 ? 0 : 1);
    m_lazy->refresh();
}

QWidget *CProjectHoursPage::makeRow(QListWidgetItem *item)
{
    // Made inside the view: a row moved there later is styled twice.
    auto *row = new CXmjdItemWidget(m_list->viewport());
    if (m_dynamicsMode)
        row->setDynamicsMode();
    fillRow(row, item);
    return row;
}

void CProjectHoursPage::fillRow(CXmjdItemWidget *row, QListWidgetItem *item) const
{
    const int position = m_list->row(item);
    row->setData(m_records.at(m_shown.at(position)));
    row->setMaxHours(m_maximum);
    row->setIndex(position + 1);
}

void CProjectHoursPage::showCounts()
{
    m_states.value(0)->setText(QStringLiteral("所有项目（%1）").arg(m_outline.count));
    m_states.value(1)->setText(QStringLiteral("进行中（%1）").arg(m_outline.doingNum));
    m_states.value(2)->setText(QStringLiteral("已完成（%1）").arg(m_outline.finishedNum));
    m_states.value(3)->setText(QStringLiteral("已中止（%1）").arg(m_outline.suspendedNum));
}

QWidget *CProjectHoursPage::rowWidget(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    return item ? m_lazy->widget(item) : nullptr;
}

CTeamGZDTPage::CTeamGZDTPage(QWidget *parent)
    : CProjectHoursPage(true, parent)
{
    setObjectName(QStringLiteral("CTeamGZDTPage"));
}
