// CGanttBase: the base of the Gantt charts (the project plan CGantt and the
// company's projects CTGantt). It owns the chart's model and time grid, binds
// a KGantt::View to them with the bar delegate, switches the header scales
// between year/month and month/day as the user zooms, and turns a bar the
// user moved or stretched into a stored change: once the edits have been
// quiet for 200 ms it snaps the dates to whole days and sends them through
// the task manager.
//
// The left tree shows one editor widget per row, made by the tree's delegate
// but placed here from the chart's kept row places (LazyTreeRowWidgets), not
// opened by the tree: editors exist only for the rows in view and a few
// around them, so a plan of thousands of rows opens and scrolls as fast as
// a short one.
//
// GUI thread only.
#pragma once

#include <projects/gantt/datetimegrid.h>

#include <KGantt/KGanttView>

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>
#include <QWidget>

#include <memory>

class CTaskGlobal;
class GanttRowController;
class LazyTreeRowWidgets;
class QTreeView;

class CGanttBase : public QWidget
{
    Q_OBJECT
public:
    explicit CGanttBase(QWidget *parent = nullptr);
    ~CGanttBase() override;

    enum SnapResult { Unchanged, Changed, Restore };
    // Snaps a moved bar's start s and end e to whole days against the stored
    // s0 and e0: a start from noon on goes to the next day, an end before
    // noon to the previous one, an end at 23:59:59 to 00:00 of its day.
    // Restore: the bar was turned inside out and must be put back.
    static SnapResult snapDates(QDateTime &s, QDateTime &e, const QDateTime &s0, const QDateTime &e0);

    QStandardItemModel *model() { return &m_model; }
    DateTimeGrid *grid() { return m_grid; }
    KGantt::View *view() const { return m_view; }
    QTreeView *treeView() const;
    qint64 scopeId() const { return m_scopeId; }
    // The empty-chart notice.
    QWidget *noDataWidget() const { return m_noDataWidget; }
    qreal narrowDayWidth() const { return m_narrowDayWidth; }
    // How long edits must be quiet before they are sent (tests shorten it).
    void setCommitDelay(int ms) { m_commitDelay = ms; }

    void updateScale();
    void setYearMonthScales();
    void setMonthDayScales();
    // Editors for the rows in view, header labels by headerMode (0: the plan's
    // five labels, 1: the single "测试Item" item, else untouched), columns 1
    // to 4 hidden and every row expanded. True when that opened a row, and the
    // chart's scene was laid out again for it.
    bool setupTreeView(QTreeView *tree, QStandardItemModel *model, int headerMode);
    void restoreExpansion(bool collapse, qint64 groupId, QTreeView *tree);
    void scheduleIndex(const QModelIndex &index);
    // Sends an edit still waiting for its quiet time now.
    void commitPending();
    // Scrolls the chart so that the moment starts 10 px from its left edge.
    void scrollToDateTime(const QDateTime &start);
    // Makes editors for the rows in view and lets those far away go.
    void refreshEditors();
    int openEditorCount() const;
    // Makes the chart's bar items for the rows in view and a margin around
    // them, and lets those of rows far away go (a bar being dragged stays).
    // Called as the tree scrolls and once its rows changed (or resized);
    // nothing while a change of the rows is not over yet.
    void syncChartItems();
    // The rows that have bar items now.
    int chartRowCount() const;
    // The row places of the chart (null before a view is attached).
    GanttRowController *rowController() const { return m_rows.get(); }

signals:
    // A bar of a row the user may change was clicked.
    void barClicked(const QModelIndex &index);
    // The chart sent changed dates (id of the group or task).
    void datesCommitted(qint64 id);

public slots:
    virtual void onExpand(bool collapse, qint64 groupId);
    void onTimeOut();
    void slotGridChanged();

protected:
    void attachView(KGantt::View *view, const QString &treeStyleSheet);
    // A change of the rows is over: the bars follow now.
    void rowsChanged();
    void showEvent(QShowEvent *event) override;
    // Another model the chart's view will show: its changes drop the kept
    // row places (call before the view takes it).
    void watchRows(QAbstractItemModel *model);
    // Model writes of a rebuild are not edits of the user.
    void setRebuilding(bool on) { m_rebuilding = on; }
    bool isRebuilding() const { return m_rebuilding; }

    qint64 m_scopeId = 0;
    CTaskGlobal *m_taskGlobal = nullptr;
    QWidget *m_noDataWidget = nullptr;

private:
    void onModelDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void commitGroup(qint64 id, int row);
    void commitTask(qint64 id, QStandardItem *group, int row);
    // Reads and snaps the row's dates; writes the stored dates back on Restore.
    // s0 and e0 are the stored days on the chart (gantt::chartDay).
    SnapResult rowDates(
        QStandardItem *parent, int row, const QDateTime &s0, const QDateTime &e0, QDateTime &s, QDateTime &e);

    QStandardItemModel m_model;
    QPersistentModelIndex m_pendingIndex;
    QTimer m_commitTimer;
    int m_commitDelay = 200;
    qreal m_narrowDayWidth = 20.0;
    // Made here, owned by the view's scene once attached (the scene deletes
    // its grid).
    QPointer<DateTimeGrid> m_grid;
    QPointer<KGantt::View> m_view;
    bool m_rebuilding = false;
    // The rows changed and the bars have not followed yet.
    bool m_rowsChanging = false;
    // The shown rows whose bars start first and end last (they keep their
    // bars, so that the chart spans the time of every bar).
    void findTimeEnds();
    QPersistentModelIndex m_earliestRow;
    QPersistentModelIndex m_latestRow;
    // Where the rows lie, kept for the chart (see GanttRowController).
    std::unique_ptr<GanttRowController> m_rows;
    // The tree whose rows have editors, and those editors (owned by it).
    QPointer<QTreeView> m_editorTree;
    QPointer<LazyTreeRowWidgets> m_editors;
};
