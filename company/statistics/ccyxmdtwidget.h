// The dialog "工作动态" of one project as the logged-in member sees it: the
// project's schedule with its sub-projects in one project card, and the
// member's own evaluation in it, which the card's "项目评价" then opens.
//
// It asks for the schedule and the evaluation when it is given the project
// and takes only the answers to its own two questions: every dialog and page
// hears every reply of these kinds. The two may come in either order.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>
#include <core/records/taskbo.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QVariantMap>

class CCyxmItemWidget;
class DeferredWork;
class QListWidget;
class QListWidgetItem;

class CCyXmdtWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 107;
    static constexpr int kFooterHeight = 30;
    static constexpr int kChildHeight = 72;

    explicit CCyXmdtWidget(QWidget *parent = nullptr);

    void setProject(qint64 projectId);

    QListWidget *list() const { return m_list; }
    // The project card once the schedule is shown, else null.
    CCyxmItemWidget *projectRow() const;

public slots:
    void onResponseGetTdxmRwwcl(const QVariantMap &asked, bool ok, const TaskBo &project);
    void onResponseCxCypj(const QVariantMap &asked, bool ok, const MemberAssessBean &assessment);
    void onItemExpand(qint64 projectId, int expanded);

private:
    void applyReplies();
    void handOverAssessment();

    qint64 m_projectId = 0;
    qint64 m_userId = 0;
    QVariantMap m_scheduleAsked;
    QVariantMap m_assessAsked;
    bool m_scheduleReceived = false;
    bool m_assessReceived = false;
    TaskBo m_project;
    MemberAssessBean m_assessment;
    QListWidget *m_list;
    QListWidgetItem *m_item = nullptr;
    DeferredWork *m_apply;
};
