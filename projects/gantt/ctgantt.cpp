#include "ctgantt.h"

#include "cproitemdelegate.h"
#include "cprostatisticsnav.h"
#include "ganttmodel.h"
#include "ganttrowcontroller.h"
#include "ganttstyle.h"

#include <data/organisation/cdepartmentmanager.h>
#include <widgets/lists/cnodatawidget.h>

#include <KGantt/KGanttGraphicsView>

#include <QTreeView>

#include <algorithm>

CTGantt::CTGantt(QWidget *parent)
    : CGanttBase(parent)
{
    KGantt::View *chart
        = ganttstyle::buildForm(this, QStringLiteral("CTGantt"), QStringLiteral("rgb(237, 239, 245)"));
    resize(400, 300);
    model()->setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("测试Item")));
    attachView(chart, ganttstyle::projectTreeStyle());
    watchRows(&m_filtered);
    treeView()->setItemDelegate(new CProItemDelegate(this));
    // Every project row is as tall as the next: the tree measures one row
    // instead of asking the delegate for each row whenever it lays itself
    // out (for each model it takes, and with every column still shown).
    treeView()->setUniformRowHeights(true);
    m_stateBar = new CProStatisticsNav(this);
    connect(m_stateBar, &CProStatisticsNav::signal_allProject, this, &CTGantt::onAllProject);
    m_stateBar->move(20, 20);
    m_noDataWidget = new CNoDataWidget(this);
    m_noDataWidget->hide();
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_gettdxmlist, this,
        &CTGantt::onResponseGetTdxmList);
    reloadData();
}

CTGantt::~CTGantt()
{
    // The view may be showing the filtered model, a member: it goes first.
    delete view();
}

QAbstractItemModel *CTGantt::shownModel() const
{
    return view() ? view()->model() : nullptr;
}

void CTGantt::setScope(qint64 companyId)
{
    setRebuilding(true);
    model()->clear();
    setRebuilding(false);
    m_scopeId = companyId;
}

void CTGantt::reloadData()
{
    ++m_reloadCount;
    setRebuilding(true);
    model()->clear();
    m_noDataWidget->move(20, 60);
    m_noDataWidget->show();
    QSet<qint64> ids;
    CDepartmentManager *departments = CDepartmentManager::instance();
    if (!departments->cachedIdSet(m_scopeId, ids)) {
        setRebuilding(false);
        return;
    }
    // Read in place: the rows take what they show from the cached records,
    // and nothing changes the cache while they are made.
    QVector<const TaskBo *> projects;
    projects.reserve(ids.size());
    for (qint64 id : qAsConst(ids)) {
        // An id without its project is left out and the others still show:
        // stopping at it would blank the whole chart, without even its
        // empty-state text, for one record the cache no longer holds.
        if (const TaskBo *project = departments->companyProject(id))
            projects.append(project);
    }
    if (!projects.isEmpty())
        m_noDataWidget->hide();
    // Newest first.
    std::stable_sort(projects.begin(), projects.end(), [](const TaskBo *a, const TaskBo *b) {
        return a->summaryBean.createDate > b->summaryBean.createDate;
    });
    // The view lays its whole scene out again for every inserted row: it
    // looks at the (emptied) filtered model while the rows go in.
    m_filtered.clear();
    {
        const GanttRowController::ChartWalk walk(rowController());
        view()->setModel(&m_filtered);
    }
    for (const TaskBo *project : qAsConst(projects))
        model()->appendRow(gantt::makeProjectRow(*project));
    model()->setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("测试Item")));
    setRebuilding(false);
    // The chart keeps showing the state the user chose.
    showState(m_state);
    // It opens at today where a project runs through today, so that the
    // bars of the work going on are in view (the earliest start of a long
    // history lies in a year where the rows on top have no bar); only when
    // none runs today, at the earliest start.
    gantt::RowSpans spans;
    gantt::addRowSpans(model()->invisibleRootItem(), spans);
    scrollToDateTime(spans.oneRunsToday ? gantt::todayStart() : spans.firstStart);
}

void CTGantt::onAllProject(int type)
{
    if (type < 0 || type > 3)
        return;
    m_state = type;
    showState(type);
}

void CTGantt::showState(int type)
{
    QStandardItemModel *shown = model();
    if (type != 0) {
        m_filtered.clear();
        for (int row = 0; row < model()->rowCount(); ++row) {
            const QStandardItem *source = model()->item(row, 0);
            if (source->data(gantt::OwnerKindRole).toInt() != type + 1)
                continue;
            m_filtered.appendRow(gantt::makeStateRow({source, model()->item(row, 1), model()->item(row, 2),
                model()->item(row, 3), model()->item(row, 4)}));
        }
        shown = &m_filtered;
    }
    {
        const GanttRowController::ChartWalk walk(rowController());
        if (view()->model() != shown)
            view()->setModel(shown);
        setupTreeView(treeView(), shown, 1);
    }
    rowsChanged();
}

void CTGantt::onResponseGetTdxmList(qlonglong)
{
    m_dirty = true;
    update();
}

void CTGantt::paintEvent(QPaintEvent *event)
{
    if (m_dirty) {
        m_dirty = false;
        reloadData();
    }
    CGanttBase::paintEvent(event);
}
