// The dialog "工作动态" of one member: the projects the member takes part in
// ("参与项目") and the evaluations received for them ("工作评价"), filtered by
// project state with the counts of each state on the filter buttons. Three
// requests through the department manager feed it; each reply is applied
// once, later, and only when it is this dialog's company and member.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QMap>

class CCyxmPageWidget;
class CGzpjPageWidget;
class DeferredWork;
class QAbstractButton;
class QStackedWidget;

class CGzdtWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CGzdtWidget(QWidget *parent = nullptr);

    void showMember(qint64 companyId, qint64 memberId);

    QAbstractButton *tabButton(int index) const { return m_tabs.value(index); }
    QAbstractButton *stateButton(int state) const { return m_states.value(state); }
    QStackedWidget *stack() const { return m_stack; }
    CCyxmPageWidget *projectsPage() const { return m_projects; }
    CGzpjPageWidget *evaluationsPage() const { return m_evaluations; }

public slots:
    void onBtttonClicked(int tab);
    void onBtttonFilterClicked(int state);
    void onResponseGetGzdtXmtj(qint64 company, qint64 member);
    void onResponseGetGzdtCyxmList(qint64 company, qint64 member);
    void onResponseGetGzdtGzpjList(qint64 company, qint64 member);

private:
    void applyReplies();
    void showOutlineCounts();
    void showAssessedCounts();
    void writeCounts(int all, int doing, int finished, int suspended);

    qint64 m_companyId = 0;
    qint64 m_memberId = 0;
    bool m_countsPending = false;
    bool m_projectsPending = false;
    bool m_evaluationsPending = false;
    DeferredWork *m_apply;
    QMap<int, QAbstractButton *> m_tabs;
    QMap<int, QAbstractButton *> m_states;
    QStackedWidget *m_stack;
    CCyxmPageWidget *m_projects;
    CGzpjPageWidget *m_evaluations;
};
