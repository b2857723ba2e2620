// Tab 0 of the HR analysis page: the member dynamics page for administrators
// of the company, the members' work dynamics page (from the workspace's page
// table, key "CTeamGZDTPage") for everyone else. The choice is made again on
// every company change and every details reply for the company; a page that
// comes into view by it while the frame is shown is activated.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QWidget>

class CTeamCYDTPage;
class QStackedWidget;

class CTeamDTBasePage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamDTBasePage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    QStackedWidget *stack() const { return m_stack; }
    CTeamCYDTPage *memberPage() const { return m_members; }
    QWidget *workPage() const { return m_work; }

public slots:
    void onResponseGetProjectDetial(qint64 id);

private:
    // True when the page in view changed.
    bool choosePage();

    QStackedWidget *m_stack;
    CTeamCYDTPage *m_members;
    QWidget *m_work;
};
