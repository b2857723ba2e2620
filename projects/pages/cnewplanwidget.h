// CNewPlanWidget: the modal dialog that creates a task group ("新建任务组")
// in a project or company, or changes the name and dates of one
// ("编辑任务组"). It saves through the task manager and stays open
// until the service answers: on acceptance it shows its success tip and
// closes (the task manager caches the group and tells the boards); on a
// refusal or a failed request it shows the reason and keeps the input.
//
// Opened by class name (ShowWidgetByName("CNewPlanWidget")), then prepared
// with prepareNew or prepareEdit. The window registry deletes it after it
// closed. GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>
#include <projects/taskanswer.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QVariantMap>

namespace Ui {
class CNewPlanWidget;
}

class CNewPlanWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kNameLimit = 30;

    explicit CNewPlanWidget(QWidget *parent = nullptr);
    ~CNewPlanWidget() override;

    void prepareNew(qint64 ownerId, int ownerKind);
    // The cached group and the project (or company) that owns it.
    void prepareEdit(const ScheduleSummaryBo &group, qint64 ownerId);

    bool isEditing() const { return m_editing; }
    // True from sending until the service's answer.
    bool isWaiting() const { return m_waiting; }

private slots:
    void on_apply_clicked();
    void on_cancel_clicked();
    void on_btnClose_clicked();
    void on_lineEditStartDate_dateChanged(const QDate &date);

private:
    // Every change the task manager answers: only this dialog's save is
    // taken (a lost one ends the wait silently, the web service told why).
    void onResponseSaved(const TaskAnswer &answer);
    void finishWaiting();
    int requestType() const;

    Ui::CNewPlanWidget *ui;
    qint64 m_ownerId = 0;
    int m_ownerKind = 0;
    bool m_editing = false;
    bool m_waiting = false;
    ScheduleSummaryBo m_group;
};
