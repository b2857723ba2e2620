// The page of the workbench's work type "数据统计" (project statistics): a
// header with the company and its person in charge and, for the company's
// administrators, three tabs: "项目统计" (the counts and chart of a week or
// a month), "项目概况" (the projects by work hours, CTeamXMJDPage) and
// "甘特图" (the company Gantt chart, CTeamXMLBPage). Other members see the
// statistics tab alone. Every activation returns to "项目统计".
//
// GUI thread only.
#pragma once

#include <company/statistics/cprojecthourspage.h>
#include <company/teampages/iteampage.h>

#include <QMap>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QStackedWidget;

class CTeamXMTJPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamXMTJPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    QAbstractButton *tabButton(int index) const { return m_tabs.value(index); }
    QWidget *navBar() const { return m_nav; }
    QStackedWidget *stack() const { return m_stack; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *managerLabel() const { return m_manager; }

public slots:
    void onBtttonClicked(int index);
    void onResponseUpdateTeam(qint64 id);

private:
    QMap<int, QAbstractButton *> m_tabs;
    QWidget *m_nav;
    QStackedWidget *m_stack;
    QLabel *m_name;
    QLabel *m_manager;
};

// The "项目概况" tab: the company's projects by work hours; a row's
// "查看详情" opens the project overview.
class CTeamXMJDPage : public CProjectHoursPage
{
    Q_OBJECT
public:
    explicit CTeamXMJDPage(QWidget *parent = nullptr);
};
