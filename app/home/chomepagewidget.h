// The page "我的" (navigation id 10), the first page after login: the user's
// tasks with their two counters ("待我处理" and "所有任务"), the attendance
// card of the current company and the recently visited projects.
//
// The page owns no data: it asks the managers (CSummaryManager for tasks and
// counters, CProjectManager for recent projects, CTeamManager and
// CDepartmentManager for companies and attendance) and rebuilds from their
// caches when they announce a reply. A reply only marks the list dirty; the
// rebuild runs at the next paint (tasks 100 ms later), so a burst of replies
// costs one rebuild, and a hidden page waits until it is shown.
//
// The task list is reconciled by task id: rows of tasks still listed are
// updated in place, vanished ones deleted, new ones added, and one sort by
// the item's text orders them (none when no key changed). Items are cheap;
// the row widgets (CWdRwItemWidget) exist only for the rows in view and the
// rows next to them and are filled again with the tasks that scroll into
// view (LazyRowWidgets), so a list of thousands of tasks fills at once and a
// jump through it makes no row.
//
// GUI thread only. The default-company answer comes from the web service's
// thread and reaches the page queued.
#pragma once

#include <app/mainpages/imainpage.h>
#include <core/records/schedulerecords.h>

#include <QDate>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class CBubGuidWidget;
class CFilterWidget;
class CListWidget;
class CLoadingBaseWidget;
class CTDQHWidget;
class CWdRwItemWidget;
class LazyRowWidgets;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMovie;
class QPushButton;
class QStackedWidget;
class QTimer;
struct BehSummaryBean;

// The sort key of a task row: mode 0 orders tasks with an end date first,
// overdue ones before the others, each by end time, then those without an
// end date; mode 1 orders by status, unfinished ones by creation, others by
// their last update.
QString homeTaskSortKey(int mode, const ScheduleItemBean &task, const QDate &today);

class CHomePageWidget : public QWidget, public IMainPage
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kTaskRowHeight = 72;
    static constexpr int kRefreshDelayMs = 100;

    explicit CHomePageWidget(QWidget *parent = nullptr);
    ~CHomePageWidget() override;

    int mode() const { return m_mode; }
    void setMode(int mode);
    // The day the overdue order is taken against (tests pin it).
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }
    // Reconciles the task list with these records, as the rebuild does with
    // the manager's list of the current mode (benchmarks call it directly).
    void showTasks(const QList<ScheduleItemBean> &tasks);
    int taskRowCount() const { return m_taskItems.size(); }
    // The row widgets now showing a task, and the one of a row (null when
    // the row is far from the view).
    int rowWidgetCount() const;
    CWdRwItemWidget *rowWidget(QListWidgetItem *item) const;
    CListWidget *taskList() const { return m_taskList; }
    QListWidget *recentList() const { return m_recentList; }
    QListWidgetItem *recentItem(qint64 projectId) const { return m_recentItems.value(projectId); }
    CTDQHWidget *companyPopup() const { return m_companyPopup; }
    // The first-visit guide while it runs.
    CBubGuidWidget *guide() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_pushButton_5_clicked();
    void on_btnSbdk_clicked();
    void on_btnXbdk_clicked();
    void onReachedBottom();
    void onRefreshRwsTimer();
    void onResponseProject();
    void onResponseGetZjxms();
    void onRecentProjectsFailed();
    void onTaskListFailed(const QString &request, qlonglong kind);
    void onResponseTeam();
    void onResponseMySummary(int kind);
    void onResponseGetWdrwsTjxx();
    void onResponseDefaultTask(bool ok, qlonglong companyId, const QString &message);
    void onResponseSyncTask(const BehSummaryBean &bean);
    void onItemExpand(qlonglong projectId, int expanded);
    void onResponseCurrentChanged(int type, qint64 id);

private:
    void buildForm();
    QWidget *buildTaskCard();
    QWidget *buildAttendanceCard();
    QWidget *buildRecentCard();
    void setCardHover(int card, bool hovered);
    void showTaskLoading(bool show);
    void requestTasks(int start);
    void applyTaskList(int kind);
    void rebuildRecentProjects();
    void resetAttendanceCard();
    void clockAttendance(int kind);
    void showHomeGuide();
    void showToday();

    QStackedWidget *m_taskStack = nullptr;
    CListWidget *m_taskList = nullptr;
    QLabel *m_loadingLabel = nullptr;
    QLabel *m_noDataIcon = nullptr;
    QLabel *m_noDataText = nullptr;
    QPushButton *m_taskRetry = nullptr;
    QWidget *m_cardManaged = nullptr; // widget_dwcl
    QWidget *m_cardAll = nullptr; // widget_syrw
    QLabel *m_managedNum = nullptr;
    QLabel *m_allNum = nullptr;
    QPushButton *m_managedButton = nullptr;
    QPushButton *m_allButton = nullptr;
    CFilterWidget *m_projectFilter = nullptr;
    QWidget *m_attendanceCard = nullptr; // widget_7
    QLabel *m_companyName = nullptr;
    QLabel *m_day = nullptr;
    QLabel *m_yearMonth = nullptr;
    QLabel *m_clockInCaption = nullptr;
    QLabel *m_clockInTime = nullptr;
    QLabel *m_clockOutCaption = nullptr;
    QLabel *m_clockOutTime = nullptr;
    QPushButton *m_clockIn = nullptr;
    QPushButton *m_clockOut = nullptr;
    QPushButton *m_switchCompany = nullptr;
    QWidget *m_rightColumn = nullptr;
    QWidget *m_columns = nullptr;
    CLoadingBaseWidget *m_recentHolder = nullptr;
    QListWidget *m_recentList = nullptr;

    QMap<qint64, QListWidgetItem *> m_recentItems;
    QMap<qint64, QListWidgetItem *> m_taskItems;
    QHash<qint64, ScheduleItemBean> m_taskRecords;
    LazyRowWidgets *m_rows = nullptr;
    CTDQHWidget *m_companyPopup = nullptr;
    QMovie *m_loadingMovie = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QPointer<CBubGuidWidget> m_guide;
    std::function<QDate()> m_today;
    bool m_firstProjectsReply = true;
    bool m_recentDirty = false;
    bool m_tasksDirty = false;
    int m_mode = -1;
    qint64 m_shownCompany = 0;
    int m_totalNum = 0;
    int m_manageNum = 0;
    int m_participantNum = 0;
};
