// CProjectDynamicPage: the activity tab of the project page. A feed of the
// project's activity records from the projects manager's cache, grouped by
// day (newest day on top, each day's header above its rows, newest first),
// narrowed by a member filter. The project page asks for the first page when
// the tab is chosen; the tab asks only for the next page when the list
// reaches its bottom.
//
// Rendering is deferred to the next paint while the tab shows: an answer
// only raises a flag; that paint queues the pass. One pass adds at most 26
// rows in one go, going on from the record where the last pass stopped, and
// sorts the list only when its new rows are out of the feed's newest-first
// order (and only the days it added to), so a pass costs the same however
// many rows show. A failed or unanswered request ends the loading state with
// an error and a retry.
//
// GUI thread only.
#pragma once

#include <widgets/containers/itabwidget.h>

#include <QMap>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class CListWidget;
class QComboBox;
class QLabel;
class QListWidgetItem;
class QMovie;
class QPushButton;
class QStackedWidget;

class CProjectDynamicPage : public QWidget, public ITabWidget
{
    Q_OBJECT
public:
    static constexpr int kRowsPerPass = 26;

    explicit CProjectDynamicPage(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId) override;

    qint64 projectId() const { return m_projectId; }
    CListWidget *list() const { return m_list; }
    QComboBox *filter() const { return m_combo; }
    QStackedWidget *stack() const { return m_stack; }
    // Rows of records on screen (day headers not counted).
    int recordRowCount() const;
    bool showsError() const;
    bool showsLoading() const;
    bool showsNoData() const;

public slots:
    void onResponseGetProjectProcess(qlonglong projectId);
    void onResponseGetProjectDetial(qlonglong projectId);
    void onReachedBottom();
    void currentIndexChanged(int index);
    // Asks again for what failed.
    void onRetry();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onProcessFailed(qlonglong projectId);

private:
    void buildForm();
    void rebuildFilter();
    void addActivityRows();
    // The list's rows from `row` on are in descending order of their texts.
    bool sortedFrom(int row) const;
    void showEmptyState(bool loading);
    void showFailure();
    qint64 filterValue() const;

    qint64 m_projectId = 0;
    bool m_fillActivities = true;
    bool m_fillMembers = false;
    bool m_reset = false;
    int m_generation = 0;
    // Rows the feed should show: a pass fills up to it, reaching the bottom
    // raises it by a pass, so a second answer for the same records shows no
    // more than the first.
    int m_wantedRows = kRowsPerPass;
    // Where the next pass goes on in the cached records, and the id of the
    // record before that place (the records may have changed since).
    int m_resumeAt = 0;
    qint64 m_resumeAfterId = 0;
    QMap<QString, QListWidgetItem *> m_days;
    QMovie *m_movie;
    QComboBox *m_combo;
    QStackedWidget *m_stack;
    CListWidget *m_list;
    QLabel *m_noDataPicture;
    QLabel *m_loading;
    QLabel *m_noDataText;
    QPushButton *m_retry;
};
