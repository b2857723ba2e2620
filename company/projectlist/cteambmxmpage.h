// The projects of one department of a company (or of the whole company) as
// a timeline by creation month, with the department and the number of
// projects in the title. The list page lays the department panel over the
// left edge and the filter panel over the right edge; every request reads
// the filter panel's choices. A click on a project asks whether the user may
// enter it; only the answer for the last clicked project navigates.
//
// Row widgets exist only for the rows in view and a few around them, so a
// department of thousands of projects shows at once; those that scroll away
// are kept and refilled for the rows that come into view.
//
// Asking again empties the department manager's project page until the
// answer comes: the page keeps its rows, scroll place and open cards
// meanwhile, and an answer not yet shown when it asks again is superseded,
// never rebuilt from the emptied page.
//
// GUI thread only.
#pragma once

#include <company/projectlist/projectfilter.h>
#include <company/teampages/iteampage.h>
#include <core/records/taskbo.h>
#include <core/timewindow.h>

#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>

class CElidedLabel;
class CLoadingBaseWidget;
class CTeamProjectItem;
class CTeamXmFilterWidget;
class LazyRowWidgets;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CTeamBmXmPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 500;
    static constexpr int kPanelMargin = 200;

    explicit CTeamBmXmPage(QWidget *parent = nullptr);

    void setFilterWidget(CTeamXmFilterWidget *filter) { m_filter = filter; }
    void activate() override;
    void setTeamId(qint64 id) override;
    void selectDepartment(qint64 departmentId);

    // The clock of the activation debounce, in ms; tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    qint64 departmentId() const { return m_departmentId; }
    int projectCount() const { return m_count; }
    QListWidget *list() const { return m_list; }
    CLoadingBaseWidget *frame() const { return m_frame; }
    QLabel *titleLabel() const;
    QWidget *managerGroup() const { return m_managerGroup; }
    QLabel *managerLabel() const;
    QPushButton *filterButton() const { return m_filterButton; }
    // The widget of the row of a project, when it is made (in view).
    CTeamProjectItem *rowOf(qint64 projectId) const;
    QListWidgetItem *itemOf(qint64 projectId) const { return m_rows.value(projectId); }
    bool rebuildPending() const { return m_rebuildPending; }
    int madeRowCount() const;

signals:
    void signal_sxlicked();

public slots:
    void onBtnSxClicked();
    void onResponseSxChanged();
    void onResponseGetTdxmList(qint64 teamId);
    void onResponseGetGsxmBmList(qint64 teamId);
    void onItemExpand(qint64 projectId, int expanded);
    void onProjectClicked(qint64 projectId);
    void onResponseAddgsxm(qint64 teamId);
    void onResponseIsGoIntoXm(qint64 projectId, int code);
    void onRequestFailed(int type, qint64 companyId, bool ok, const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void requestProjects(bool useFilter);
    void refreshView();
    // A row's height: its card, the toggle of its sub-projects when it has
    // any, its strips and, opened, its sub-project rows.
    static int rowHeight(int subProjects, bool year, bool month, bool expanded);
    void updateTitle();
    // The project a row shows, read in place (a copy per refill and per
    // kept card weighed would cost each scroll step).
    const TaskBo &projectOf(const QListWidgetItem *item) const;
    QWidget *makeRow(QListWidgetItem *item);
    void fillRow(CTeamProjectItem *row, QListWidgetItem *item) const;

    qint64 m_departmentId = 0;
    int m_count = 0;
    CTeamXmFilterWidget *m_filter = nullptr;
    QHash<qint64, QListWidgetItem *> m_rows;
    QHash<qint64, TaskBo> m_projects;
    // The projects whose rows are open.
    QSet<qint64> m_open;
    bool m_rebuildPending = false;
    qint64 m_pendingProject = 0;
    TimeWindow m_debounce;
    std::function<qint64()> m_clock;
    CElidedLabel *m_title;
    QWidget *m_managerGroup;
    CElidedLabel *m_manager;
    QPushButton *m_filterButton;
    CLoadingBaseWidget *m_frame;
    QListWidget *m_list;
    LazyRowWidgets *m_lazy;
};
