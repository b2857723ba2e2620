// CTaskDetailsWidget: page 0 of the task dialog. It shows one task
// read-only: the path project › task group, the status (which a permitted
// user toggles with one click), title, description, executor, urgency,
// dates, participants, attachments, the task's activity and evaluations, and
// a comment box. From here the user switches to the edit page, copies or
// deletes the task, or jumps to the task's project or company page.
//
// Status changes, deletions and comments report "done" once the service
// accepted them, and the service's message when it refused. The answer of
// the path's open check is taken only for the task on show.
//
// GUI thread only.
#pragma once

#include <projects/task/ctaskbase.h>

#include <memory>

class CEvaluateWidget;

namespace Ui {
class CTaskDetailsWidget;
}

class CTaskDetailsWidget : public CTaskBase
{
    Q_OBJECT
public:
    static constexpr int kMaxDescriptionHeight = 250;

    explicit CTaskDetailsWidget(QWidget *parent = nullptr);
    ~CTaskDetailsWidget() override;

    void openTask(int ownerKind, qint64 ownerId, qint64 groupId, qint64 taskId);
    // The owner and task group of the task opened last.
    int ownerKind() const { return m_ownerKind; }
    qint64 ownerId() const { return m_ownerId; }
    qint64 groupId() const { return m_groupId; }
    void prepareNewTask(qint64 groupId, int ownerKind, bool existing);
    void setProjectId(qint64 ownerId);
    void showTask(const ScheduleItemBean &task, bool full);
    void reloadAttachments();
    void reloadEvaluations();
    bool canEditTask() const { return CTaskBase::canEditTask(true); }
    void setUrgencyLabel(int grade);

    CEvaluateWidget *evaluations() const;

signals:
    void signal_close();
    void signal_edit();
    void signal_clicked();

public slots:
    void on_btnClose_2_clicked();
    void on_Btn_edit_clicked();
    void on_Btn_copy_clicked();
    void on_Btn_delete_clicked();
    void on_apply_2_clicked();
    void on_tabWidget_currentChanged(int index);
    void onSliderChanged(int value);
    void onLoadFinished();
    void onMiaoshuHight(int hight);
    void onDeleteSummaryItem();
    void onResponseEstimateTask(qlonglong id, qlonglong iId);
    void onResponseUpdateEstimateTask(qlonglong id, qlonglong iId);
    void onResponseFindEstimate(qlonglong id);
    void onResponseDeleteEstimateTask(qlonglong id);
    void onResponseGetTeamDetial(qlonglong id, int type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void toggleStatus();
    void openPath();
    void showStatusLook(bool finished);
    void loadMemberCandidates(qint64 ownerId);

    std::unique_ptr<Ui::CTaskDetailsWidget> ui;
    qint64 m_groupId = 0;
    qint64 m_ownerId = 0;
    QString m_pendingDescription;
    bool m_viewLoaded = false;
    bool m_navigationPending = false;
};
