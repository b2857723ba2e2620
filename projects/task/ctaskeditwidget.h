// CTaskEditWidget: page 1 of the task dialog. It creates a task in a task
// group and edits an existing one: title, rich-text description, executor,
// participants, urgency, dates, visibility and attachments.
//
// A new task is created on the service as soon as the page is prepared for
// it (attachments added before the first save go to that task); the save
// then updates it. The page says "done" only when the service accepted the
// save, and shows the service's message, keeping the input, when it refused.
// While the first create is still unanswered a save waits for it, so that
// one page never creates the task twice. A new task the user leaves
// without saving (the dialog closed, or the page prepared for another task)
// is deleted again, so that no untitled task stays in the group.
//
// For new tasks started from the board or the task tree the page keeps one
// draft in the task manager: unsaved input stays there when the dialog
// closes, and the next new-task page offers it once.
//
// The description comes from the editor page through a nested event loop;
// isCapturing() tells the dialog, which then puts off its close until the
// text is in. GUI thread only.
#pragma once

#include <projects/task/ctaskbase.h>
#include <projects/taskanswer.h>
#include <projects/taskdrafts.h>

#include <QVariantMap>

#include <memory>
#include <optional>

namespace Ui {
class CTaskEditWidget;
}

class CTaskEditWidget : public CTaskBase
{
    Q_OBJECT
public:
    static constexpr int kMaxAttachments = 10;

    explicit CTaskEditWidget(QWidget *parent = nullptr);
    ~CTaskEditWidget() override;

    void setDraftEnabled(bool enabled) { m_draftEnabled = enabled; }
    void setProjectId(qint64 ownerId);
    void prepareNewTask(qint64 groupId, int ownerKind, bool existing);
    void loadTask(const ScheduleItemBean &task);
    void setUrgency(int grade);
    // Stores the draft once per page (drafts enabled, title or description
    // typed); the dialog calls it when it closes.
    void saveDraft();
    // Deletes the task created for a new task that was never saved: at
    // once when the create was answered, else once it is. Runs when the page
    // is prepared for another task and when it goes.
    void discardUnsavedTask();

    bool exists() const { return m_exists; }
    bool isCapturing() const { return m_captures > 0; }
    qint64 groupId() const { return m_groupId; }
    // The task as the form shows it, without the editor's text.
    TaskDraft formTask() const;

signals:
    void signal_close();
    void signal_show();
    // A capture of the editor's text has ended (the dialog may close now).
    void signal_captureFinished();

public slots:
    void on_apply_clicked();
    void on_btnClose_clicked();
    void on_Btn_UploadFile_clicked();
    void on_Btn_online_clicked();
    void on_readOnly_clicked(bool checked);
    void on_lineEditStartDate_dateChanged(const QDate &date);
    void onTopDialogClose();
    void onRemoveMember(qint64 id);
    void onResponseSendOnLineFile(qlonglong id);
    void onResponseDeleteArcItem(qlonglong arcId);
    void onResponseUpdateSummary(qlonglong id);
    void onResponseGetProjectDetail(qlonglong id);
    void onSelectRestoreCacheInfo();
    void onSelectClearCacheInfo();

private:
    // The answer to a create of the page's group (the empty task made as the
    // dialog opened, or a save queued behind it).
    void onResponseAddRwItem(const TaskAnswer &answer);
    void requestMemberCandidates(qint64 id);
    void loadMemberCandidates(qint64 id);
    void fillAttachments(const QList<DocumentNode> &nodes);
    void offerDraft();
    void applyDraft(const ScheduleItemBean &draft);
    void setVisibility(bool participantsOnly);
    void storeDraft(const QString &description);
    // Where a save goes, read from the page before the editor is asked.
    struct SaveTarget
    {
        bool exists = false;
        qint64 groupId = 0;
        qint64 taskId = 0;
        bool draft = false;
        bool created = false;
    };
    SaveTarget saveTarget() const;
    void sendSave(const TaskDraft &task);
    // page may be null: the page went away while its text was fetched.
    static void postSave(CTaskEditWidget *page, const SaveTarget &target, const TaskDraft &task);
    bool attachmentRoomLeft();
    // The editor's HTML; `alive` is false when the page went away meanwhile.
    QString captureHtml(bool &alive);

    std::unique_ptr<Ui::CTaskEditWidget> ui;
    bool m_exists = false;
    bool m_editingExisting = false;
    bool m_draftEnabled = false;
    bool m_draftSaved = false;
    bool m_preCreatePending = false;
    // The tag of the empty task asked for as the page opened.
    QVariant m_preCreateTag;
    bool m_saving = false;
    // A save of this page's task was sent or queued.
    bool m_saveSent = false;
    int m_captures = 0;
    qint64 m_groupId = 0;
    qint64 m_ownerId = 0;
    std::optional<TaskDraft> m_queuedSave;
};
