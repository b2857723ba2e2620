// The page of the workbench's work type "人力资源" (HR analysis): a header
// with the company and its person in charge, the Excel export for
// administrators, and four tabs: dynamics (member dynamics for
// administrators, work dynamics for others), the user's own work hours (not
// for administrators), the company's work-hour statistics or ranking, and
// attendance. Every activation returns to tab 0.
//
// A company that the company cache does not know yet is kept and taken over
// when its details arrive, instead of staying on the previous company.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QMap>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;
class QStackedWidget;

class CTeamRLFXPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamRLFXPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    QAbstractButton *tabButton(int index) const { return m_tabs.value(index); }
    QPushButton *exportButton() const { return m_export; }
    QStackedWidget *stack() const { return m_stack; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *managerLabel() const { return m_manager; }

public slots:
    void onBtttonClicked(int index);
    void onBtnExportClicked();
    void onResponseGetProjectDetial(qint64 id);
    void onResponseUpdateTeam(qint64 id);

private:
    void takeCompany(qint64 id);

    QMap<int, QAbstractButton *> m_tabs;
    QStackedWidget *m_stack;
    QLabel *m_name;
    QLabel *m_manager;
    QPushButton *m_export;
    qint64 m_waitingFor = 0;
};
