// The company projects page of the company workbench: a header with the
// company, its manager and "新建公司项目", and the department projects page
// with two panels over it: the company's departments (each with its number
// of projects) on the left and the filter on the right. The page keeps the
// department list in step with the service and tells the department page
// and the filter which department the user picked.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QMap>
#include <QWidget>

class CListWidget;
class CTeamBmXmPage;
class CTeamXmFilterWidget;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QTimer;

class CTeamProjectWidget : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int kRefreshDelayMs = 100;
    static constexpr int kHeaderHeight = 68;

    explicit CTeamProjectWidget(QWidget *parent = nullptr);

    void activate() override;
    void setTeamId(qint64 id) override;

    CTeamBmXmPage *departmentPage() const { return m_page; }
    CTeamXmFilterWidget *filterWidget() const { return m_filter; }
    CListWidget *departmentList() const { return m_departments; }
    QWidget *departmentPanel() const { return m_panel; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *managerLabel() const { return m_manager; }
    QPushButton *newProjectButton() const { return m_newProject; }
    QTimer *refreshTimer() const { return m_timer; }
    QListWidgetItem *departmentItem(qint64 departmentId) const { return m_rows.value(departmentId); }

public slots:
    void onBtnXjgsxmClicked();
    void onBtnSxClicked();
    void onResponseBmClicked(qint64 departmentId);
    void onResponseUpdateTeam(qint64 teamId);
    void onResponseGetGsxmBmList(qint64 teamId);
    void onResponseAddgsxm(qint64 teamId);
    void onRefreshTimer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutOverlays();

    QMap<qint64, QListWidgetItem *> m_rows;
    int m_lastWidth = 0;
    bool m_relayout = false;
    QLabel *m_name;
    QLabel *m_manager;
    QPushButton *m_newProject;
    CTeamBmXmPage *m_page;
    QWidget *m_panel;
    CListWidget *m_departments;
    CTeamXmFilterWidget *m_filter;
    QTimer *m_timer;
};
