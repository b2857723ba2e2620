// CTeamTDGZPage: the company team page of the workbench ("公司任务"): the
// work the company owns itself, under a tab bar; its one tab so far is the
// progress page (CTeamJDPage, the company's task groups as a Gantt chart).
// It hands the company to every page of its stack and refreshes the page of
// the tab the user picks (and the shown one when the workbench shows it).
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QMap>
#include <QWidget>

class CTeamJDPage;
class QLabel;
class QPushButton;
class QStackedWidget;

class CTeamTDGZPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int kProgressTab = 0;

    explicit CTeamTDGZPage(QWidget *parent = nullptr);

    void activate() override;
    void selectTab(int index) override;
    void setTeamId(qint64 id) override;

    QStackedWidget *stack() const { return m_stack; }
    CTeamJDPage *progressPage() const { return m_progress; }
    QLabel *nameLabel() const { return m_name; }

public slots:
    void onTabClicked(int index);
    void onResponseUpdateTeam(qlonglong teamId);

private:
    QLabel *m_name = nullptr;
    QStackedWidget *m_stack = nullptr;
    CTeamJDPage *m_progress = nullptr;
    QMap<int, QPushButton *> m_tabs;
};
