// The dialog "项目概况" of one project of the current company, in three
// tabs: the members' work hours (CXmgsPage), task completion (CRwwclPage)
// and the bookkeeping totals (the page registered as "CZMTJWidget" in the
// workspace's page table; its empty state while nobody registered one).
// Setting the project loads all tabs at once; switching tabs asks nothing.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QMap>

class CRwwclPage;
class CXmgsPage;
class QAbstractButton;
class QStackedWidget;

class CXmgkWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CXmgkWidget(QWidget *parent = nullptr);

    // The project's overview; companyId is the company the project belongs
    // to, 0 for the company page's current one.
    void setProjectId(qint64 projectId, qint64 companyId = 0);

    QStackedWidget *stack() const { return m_stack; }
    QAbstractButton *tabButton(int index) const { return m_tabs.value(index); }
    CXmgsPage *hoursPage() const { return m_hours; }
    CRwwclPage *completionPage() const { return m_completion; }
    QWidget *accountsPage() const { return m_accounts; }

public slots:
    void onBtttonClicked(int index);

private:
    QMap<int, QAbstractButton *> m_tabs;
    QStackedWidget *m_stack;
    CXmgsPage *m_hours;
    CRwwclPage *m_completion;
    QWidget *m_accounts;
};
