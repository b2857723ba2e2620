// Page 13 of the main window ("公司"): the company list and, once a company
// is opened, the company workbench. It decides which of the two shows and
// which company the workbench shows, turns navigation requests into a
// company and a work type, and reacts to company changes the service pushes.
// It keeps the company the user works in (currentTeamId, also written to the
// widget-free currentCompanyId()).
//
// GUI thread only.
#pragma once

#include <app/mainpages/imainpage.h>
#include <core/records/activityrecords.h>

#include <QWidget>

#include <memory>

class CTeamHomePage;
class CTeamWorkTableProxyPage;
class QStackedWidget;
class QTimer;

namespace Ui {
class CTeamPageWidget;
}

class CTeamPageWidget : public QWidget, public IMainPage
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 100;

    // The company shown in the workbench; 0 until one is opened.
    static qint64 currentTeamId;
    // Sets currentTeamId and the widget-free currentCompanyId() together.
    static void setCurrentTeam(qint64 id);

    explicit CTeamPageWidget(QWidget *parent = nullptr);
    ~CTeamPageWidget() override;

    void navigate(NavigateParam &param) override;
    void handleNavigate(const NavigateParam &request, bool allowDefer);
    bool acceptNavigate(const NavigateParam &request, bool allowDefer);
    void showPage(int index);
    void showTeam(qint64 teamId);

    int currentIndex() const;
    CTeamHomePage *homePage() const;
    CTeamWorkTableProxyPage *workPage() const;
    QTimer *delayTimer() const { return m_delayTimer; }

private slots:
    void onGoTeamClicked(qint64 teamId);
    void onResponseCreateProject(qlonglong teamId);
    void onResponseRemoveProject(qlonglong teamId, const QString &title);
    void onResponseGetProjects();
    void onResponseSyncProject(const BehSummaryBean &bean);
    void onResponseSyncTask(const BehSummaryBean &bean);
    void onDelayTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::CTeamPageWidget> ui;
    NavigateParam m_pending; // a sub-id-12 request waiting for the company list
    NavigateParam m_delayed; // a deferred request waiting for the timer
    bool m_resolved = false;
    QTimer *m_delayTimer;
};
