// CXmsWidget: the projects list frame of the project home page. It owns the
// project tree and its controller, rebuilds the tree when the projects
// manager announces new lists (deferred: a flag, then 100 ms after the next
// visible paint, so a burst of announcements costs one rebuild and a hidden
// frame rebuilds nothing; while the loading page shows, the user waits for
// the list, and it is built right after that paint), shows a loading page,
// the "no projects" page or the tree, and checks with the service whether
// the user may enter a project before it tells its host that the project was
// chosen. A list that does not come while the loading page shows ends the
// wait: the failure page offers to ask again (signal_retry).
//
// GUI thread only.
#pragma once

#include <QTimer>
#include <QWidget>

class CGsXmsController;
class CLoadingBaseWidget;
class CXmTreeWidget;
class QStackedWidget;

class CXmsWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRebuildDelayMs = 100;

    explicit CXmsWidget(QWidget *parent = nullptr);
    ~CXmsWidget() override;

    void setCompanyId(qint64 companyId);
    void setProjectState(int state);

    CXmTreeWidget *tree() const { return m_tree; }
    CGsXmsController *controller() const { return m_controller; }
    CLoadingBaseWidget *loadingFrame() const { return m_frame; }
    bool failureShown() const;
    qint64 pendingProjectId() const { return m_pendingId; }
    int rebuildCount() const { return m_rebuilds; }
    // An announcement waits for a paint, or a rebuild for its timer.
    bool rebuildPending() const;

signals:
    void signal_projectClicked(qlonglong projectId);
    void signal_jzgdclicked(qlonglong companyId, int loaded);
    // After every rebuild of the tree.
    void signal_rebuilt();
    // The user asks for the lists again after a failure.
    void signal_retry();

public slots:
    void onXmztClicked(int state);

private slots:
    void onResponseGetXms();
    void onResponseGetGsXms(qlonglong companyId);
    void onResponseRemoveProject(qlonglong projectId, const QString &title);
    void onResponseIsGoIntoXm(qlonglong projectId, int code);
    void onResponsePageFailed(qlonglong ownerId);
    void onNextPage(int page);
    void onXmClicked(qlonglong projectId);
    void onGrTimer();
    void onGsTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void showLoading();

    QStackedWidget *m_pages;
    QWidget *m_failure;
    CLoadingBaseWidget *m_frame;
    CXmTreeWidget *m_tree;
    CGsXmsController *m_controller;
    QTimer m_projectsTimer;
    QTimer m_companyTimer;
    bool m_projectsChanged = false;
    bool m_companyChanged = false;
    qint64 m_companyId = 0;
    qint64 m_pendingId = 0;
    int m_rebuilds = 0;
    // The loading page shows: no list has come since the frame asked.
    bool m_waiting = false;
};
