/*
 * Runs the form on which a new task is written or an existing one changed. For a new task,
 * prepareNewTask can have an empty task created ahead, whose id the attachments and the save then
 * use; loadTask fills the form from an existing task instead. A save reads the form into a
 * TaskDraft, waits for the editor's HTML and goes through postSave, which sends a create or an
 * update and handles its answer. The flags m_exists, m_editingExisting, m_preCreatePending and
 * m_saveSent tell discardUnsavedTask whether an abandoned empty task must be deleted, so it has to
 * run before they are reset. The page can be destroyed while the editor is being read, hence the
 * copies taken beforehand.
 */
#include "ctaskeditwidget.h"
#include "ui_ctaskeditwidget.h"

#include <projects/csummarymanager.h>
#include <projects/taskreply.h>

#include <app/mainpages/windowopeners.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/organisationrecords.h>
#include <data/business/businessrequest.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/showwidgetbyname.h>

#include <QListWidget>
#include <QPointer>

namespace {

const QString kAllMembers = QStringLiteral("所有成员可见");
const QString kParticipantsOnly = QStringLiteral("仅参与人可见");
// The position is the urgency grade: setUrgency(2) selects 优先解决. Reordering the list would change
// what stored grades show.
const QStringList kUrgencies {
    QStringLiteral("闲置任务"), QStringLiteral("正常处理"), QStringLiteral("优先解决")};

} // namespace

CTaskEditWidget::CTaskEditWidget(QWidget *parent)
    : CTaskBase(parent)
    , ui(std::make_unique<Ui::CTaskEditWidget>())
{
    // Also connects the on_<widget>_<signal> slots by their names, which is why no connect for
    // them follows. Renaming such a slot or its widget breaks the link without a compile error.
    ui->setupUi(this);
    keepWholeCharacters(ui->lineEdit);
    ui->btnClose->clearFocus();
    ui->apply->setFocus();
    ui->comboBox->setCurrentIndex(1);
    ui->listWidget->hide();
    ui->listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    ui->listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->zxrWidget->setMaxCount(1);
    ui->zxrWidget->setPlaceholder(QStringLiteral("执行人姓名"));
    // A new task starts with the current user as its executor; loadTask resets the field before it
    // enters the task's own.
    ui->zxrWidget->addParticipantById(CUserManager::instance()->currentUserId(), QString());
    ui->zxrWidget->setPlaceholder(QString());
    ui->textEdit_3->loadEditorPage(false);
    // The calendars are the only way to the days: their texts take no keys,
    // and a click anywhere on either opens its calendar. The end day may be
    // empty, so its calendar has 清空 as the start day's has: a day picked
    // by mistake can be taken back.
    for (CDateEdit *edit : {ui->lineEditStartDate, ui->lineEditEndDate}) {
        edit->setCalendarPopup(true);
        edit->setupCalendarPopup();
    }
    ui->lineEditStartDate->setNullable(true);
    ui->lineEditEndDate->setNullable(true);
    ui->lineEditStartDate->setDate(serviceToday());
    ui->lineEditEndDate->setDate(QDate());

    CSummaryManager *tasks = CSummaryManager::instance();
    // Choosing an executor takes that person out of the participant candidates.
    connect(ui->zxrWidget, &CTaskParticipant::signal_addMember, this, &CTaskEditWidget::onRemoveMember);
    connect(
        tasks, &CSummaryManager::signal_response_addrwfjs, this, &CTaskEditWidget::onResponseSendOnLineFile);
    connect(tasks, &CSummaryManager::signal_response_deleteArcItem, this,
        &CTaskEditWidget::onResponseDeleteArcItem);
    connect(
        tasks, &CSummaryManager::signal_response_updaterwjh, this, &CTaskEditWidget::onResponseUpdateSummary);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CTaskEditWidget::onResponseGetProjectDetail);
    // A first create that gets no answer at all is a failed one: a save
    // queued behind it goes on as a create of its own.
    connect(tasks, &CSummaryManager::signal_taskAnswer, this, [this](const TaskAnswer &answer) {
        // The signal carries answers of other kinds too; the tag is checked in
        // onResponseAddRwItem.
        if (answer.kind == MethodType_CreateSummaryItem)
            onResponseAddRwItem(answer);
    });
}

// The dialog goes by the window registry, which deletes it without a close
// event of its own: the page's end is where an unsaved new task ends.
CTaskEditWidget::~CTaskEditWidget()
{
    discardUnsavedTask();
}

// The owner is stored before the request, because the answer slots load candidates only for an id
// equal to m_ownerId.
void CTaskEditWidget::setProjectId(qint64 ownerId)
{
    m_ownerId = ownerId;
    requestMemberCandidates(ownerId);
}

void CTaskEditWidget::prepareNewTask(qint64 groupId, int ownerKind, bool existing)
{
    // Goes first: it judges the previous task by the flags that the next lines overwrite.
    discardUnsavedTask();
    m_saveSent = false;
    // The page can be reused while an earlier save is unanswered; the button then stays off until
    // that answer turns it on.
    ui->apply->setEnabled(!m_saving);
    m_groupId = groupId;
    m_ownerKind = ownerKind;
    m_exists = false;
    m_editingExisting = false;
    if (ownerKind == CSummaryManager::kCompanyOwner)
        setVisibility(true);
    // With existing set, no empty task is made ahead, m_exists stays false and the first save goes
    // out as a create.
    if (!existing) {
        m_preCreatePending = true;
        // The tag is kept so that this create's answer can be told from those of other creates.
        m_preCreateTag = CSummaryManager::instance()->addEmptyItem(groupId);
    }
    offerDraft();
}

// Takes the answer of the create made ahead. On success the page adopts the new task, so a later
// save updates it; on refusal m_exists stays false and the save becomes a create. A save that was
// waiting for this answer is sent in either case.
void CTaskEditWidget::onResponseAddRwItem(const TaskAnswer &answer)
{
    if (!m_preCreatePending || answer.tag != m_preCreateTag)
        return;
    m_preCreatePending = false;
    if (answer.ok) {
        m_task = answer.task;
        m_exists = true;
    }
    if (!m_queuedSave)
        return;
    // Copied out before the reset, which destroys the queued draft.
    const TaskDraft task = *m_queuedSave;
    m_queuedSave.reset();
    sendSave(task);
}

void CTaskEditWidget::loadTask(const ScheduleItemBean &task)
{
    // Must precede the assignment of m_task, whose old id is the one to delete.
    discardUnsavedTask();
    m_saveSent = false;
    ui->apply->setEnabled(!m_saving);
    m_exists = true;
    m_editingExisting = true;
    m_task = task;
    m_groupId = task.resourceId;
    ui->label_2->setText(QStringLiteral("编辑任务"));
    ui->apply->setText(QStringLiteral("保存"));
    ui->zxrWidget->reset();
    ui->zxrWidget->show();
    ui->zxrWidget->addParticipantById(task.manager, task.managerName);
    ui->zxrWidget->setPlaceholder(QString());
    ui->lineEdit->setText(task.title);
    ui->listWidget->hide();
    setUrgency(task.emergencyGrade);
    // The start day goes before the end day because its change sets the end day's minimum. Going
    // from a task of 10 to 20 March to one of 1 to 5 March in the other order, 5 March would meet
    // the old minimum of 10 March.
    ui->lineEditStartDate->setDate(serviceDay(task.startDate));
    ui->lineEditEndDate->setDate(serviceDay(task.endDate));
    ui->textEdit_3->setHtml(task.description);
    setVisibility(task.visibilityType != 0);
    QList<qint64> participants = task.participant;
    // The executor has a field of his own and is not listed twice. If he was the sole participant,
    // the list shows empty and formTask puts him back on saving.
    participants.removeAll(task.manager);
    ui->cyrWidget->setMembers(participants);
    fillAttachments(CSummaryManager::instance()->itemArcs(task.id));
    // The bean's taskId is the project the task belongs to, and is used as such for the
    // candidates; the task's own id is task.id.
    m_ownerId = task.taskId;
    requestMemberCandidates(m_ownerId);
}

// A grade outside 0 to 2 leaves the selection as it was.
void CTaskEditWidget::setUrgency(int grade)
{
    if (grade >= 0 && grade < kUrgencies.size())
        ui->comboBox->setCurrentText(kUrgencies.at(grade));
}

void CTaskEditWidget::setVisibility(bool participantsOnly)
{
    ui->readOnly->setChecked(participantsOnly);
    ui->label_7->setText(participantsOnly ? kParticipantsOnly : kAllMembers);
}

// Uses the project at hand if its member list is filled. Otherwise the detail is requested, and
// onResponseGetProjectDetail loads the candidates when it arrives.
void CTaskEditWidget::requestMemberCandidates(qint64 id)
{
    TaskBo project;
    if (CProjectManager::instance()->projectById(project, id, false) && !project.memberBeans.isEmpty())
        loadMemberCandidates(id);
    else
        CProjectManager::instance()->GetProjectDetail(id);
}

void CTaskEditWidget::onResponseGetProjectDetail(qlonglong id)
{
    if (id == m_ownerId)
        loadMemberCandidates(m_ownerId);
}

void CTaskEditWidget::onResponseUpdateSummary(qlonglong id)
{
    if (id == m_ownerId)
        loadMemberCandidates(m_ownerId);
}

void CTaskEditWidget::loadMemberCandidates(qint64 id)
{
    bool found = false;
    const QList<PersonBean> people = memberCandidates(id, true, found);
    // An unknown project keeps the candidates already loaded instead of emptying both fields.
    if (!found)
        return;
    ui->cyrWidget->loadCandidates(people);
    ui->zxrWidget->loadCandidates(people);
}

void CTaskEditWidget::onRemoveMember(qint64 id)
{
    // The executor is no participant candidate.
    ui->cyrWidget->fillCompleter(id);
}

void CTaskEditWidget::on_lineEditStartDate_dateChanged(const QDate &date)
{
    ui->lineEditEndDate->setMinimumDate(date);
}

void CTaskEditWidget::on_readOnly_clicked(bool checked)
{
    ui->label_7->setText(checked ? QStringLiteral("仅参与者可见") : kAllMembers);
}

bool CTaskEditWidget::attachmentRoomLeft()
{
    if (ui->listWidget->count() < kMaxAttachments)
        return true;
    CTools::showTip(QStringLiteral("您最多能上传10个文件"));
    return false;
}

void CTaskEditWidget::on_Btn_UploadFile_clicked()
{
    if (!attachmentRoomLeft())
        return;
    // The window is told how many more files fit: with 7 rows in the list, that is kMaxAttachments
    // - 7.
    const windowopeners::AttachmentTarget target {1, m_task.id, kMaxAttachments - ui->listWidget->count()};
    if (!windowopeners::attachmentUpload(target, this, [this] { onTopDialogClose(); }))
        return;
    // The page is locked only once the window has opened, since it is that window's callback,
    // onTopDialogClose, that unlocks it. Locking after a failed opening would leave the page dead.
    setEnabled(false);
}

void CTaskEditWidget::on_Btn_online_clicked()
{
    if (!attachmentRoomLeft())
        return;
    const windowopeners::AttachmentTarget target {1, m_task.id, kMaxAttachments - ui->listWidget->count()};
    if (!windowopeners::cloudAttachments(target, this, [this] { onTopDialogClose(); }))
        return;
    setEnabled(false);
}

void CTaskEditWidget::onTopDialogClose()
{
    setEnabled(true);
}

void CTaskEditWidget::onResponseSendOnLineFile(qlonglong id)
{
    // Zero means no task; without the second test an answer for id 0 would match a page that has
    // no task yet.
    if (id == m_task.id && id != 0)
        fillAttachments(CSummaryManager::instance()->itemOnlineArcs(id));
}

void CTaskEditWidget::fillAttachments(const QList<DocumentNode> &nodes)
{
    clearAttachmentList(ui->listWidget);
    for (const DocumentNode &node : nodes)
        addAttachmentRow(node, ui->listWidget, false);
}

void CTaskEditWidget::onResponseDeleteArcItem(qlonglong arcId)
{
    for (int row = 0; row < ui->listWidget->count(); ++row) {
        QListWidgetItem *item = ui->listWidget->item(row);
        if (item->data(kArcIdRole).toLongLong() != arcId)
            continue;
        // Fetched before the item goes, as the item is the key to its row widget.
        QWidget *widget = ui->listWidget->itemWidget(item);
        ui->listWidget->removeItemWidget(item);
        // takeItem hands the item over to the caller, so it is deleted here. Later rows move up by
        // one, and the loop ends at the match.
        delete ui->listWidget->takeItem(row);
        if (widget)
            widget->deleteLater();
        break;
    }
    if (ui->listWidget->count() == 0)
        ui->listWidget->hide();
}

// Reads the editor's HTML, during which other events may run and even destroy this page. The
// QPointer notices that; when alive comes back false the caller must touch no member, not even the
// capture counter.
QString CTaskEditWidget::captureHtml(bool &alive)
{
    QPointer<CTaskEditWidget> self(this);
    ++m_captures;
    const QString html = ui->textEdit_3->html();
    alive = !self.isNull();
    if (alive)
        --m_captures;
    return html;
}

TaskDraft CTaskEditWidget::formTask() const
{
    const QList<qint64> executor = ui->zxrWidget->memberIds();
    TaskDraft task;
    task.groupId = m_groupId;
    task.title = ui->lineEdit->text();
    task.emergencyGrade = ui->comboBox->currentIndex();
    // An emptied start date goes as an empty text, as the end date does,
    // rather than as a date of year 0.
    task.startDate = ui->lineEditStartDate->date();
    task.endDate = ui->lineEditEndDate->date();
    task.executor = executor.isEmpty() ? 0 : executor.first();
    task.participants = ui->cyrWidget->memberIds();
    // A task never goes out without participants while it has an executor: executor 5 and an empty
    // list give the participants {5}.
    if (task.participants.isEmpty() && !executor.isEmpty())
        task.participants << executor.first();
    task.readOnly = ui->readOnly->isChecked();
    return task;
}

void CTaskEditWidget::on_apply_clicked()
{
    // Turns away a second save while one is unanswered, and one triggered while the editor is
    // still being read.
    if (m_saving || isCapturing())
        return;
    if (ui->lineEdit->text().trimmed().isEmpty()) {
        CTools::showTip(QStringLiteral("任务名称不能为空"));
        return;
    }
    if (ui->zxrWidget->memberIds().isEmpty()) {
        CTools::showTip(QStringLiteral("未设置执行人"));
        return;
    }
    // Everything but the description is read before the editor is asked for
    // its text: the dialog may go away meanwhile, and the save still goes.
    TaskDraft task = formTask();
    const bool preCreatePending = m_preCreatePending;
    const SaveTarget target = saveTarget();
    // Set before the editor is read: if the page is destroyed meanwhile, its destructor must not
    // delete the task that is being saved.
    m_saveSent = true;
    // The button waits with the save: the editor's text may take a while,
    // then the service's answer.
    ui->apply->setEnabled(false);
    bool alive = false;
    const QString description = captureHtml(alive);
    task.description = description;
    if (!alive) {
        if (!preCreatePending)
            postSave(nullptr, target, task);
        return;
    }
    storeDraft(description);
    m_saving = true;
    // The member is asked again, not the copy from above, since the create may have been answered
    // while the editor was read. Sending now with the create still open would make a second task,
    // as m_exists is still false.
    if (m_preCreatePending)
        m_queuedSave = task; // sent when the first create is answered
    else
        sendSave(task);
    emit signal_captureFinished();
}

// Snapshots what postSave needs, so that the answer can be handled without the page. The fields
// exists and created differ: a new task whose empty one was made ahead is sent as an update, yet
// reported as 新建任务成功, because loadTask has not changed the button's text.
CTaskEditWidget::SaveTarget CTaskEditWidget::saveTarget() const
{
    return SaveTarget {
        m_exists, m_groupId, m_task.id, m_draftEnabled, ui->apply->text() == QStringLiteral("新建")};
}

void CTaskEditWidget::sendSave(const TaskDraft &task)
{
    postSave(this, saveTarget(), task);
}

// Sends the save and handles its answer. The page may be null or go away before the answer; the
// messages and the fetch of a new task still happen, while the flags, the button and the signals
// are left alone.
void CTaskEditWidget::postSave(CTaskEditWidget *page, const SaveTarget &target, const TaskDraft &task)
{
    QPointer<CTaskEditWidget> guard(page);
    auto answered = [guard, target](const TaskAnswer &answer) {
        if (guard) {
            guard->m_saving = false;
            guard->ui->apply->setEnabled(true);
            // A refused save leaves the task as it was: unsaved.
            if (!answer.ok)
                guard->m_saveSent = false;
        }
        if (!answer.ok) {
            CTools::showTip(taskreply::refusalText(answer));
            return;
        }
        CTools::showTip(target.created ? QStringLiteral("新建任务成功") : QStringLiteral("保存成功"));
        // An update's answer reaches the task manager's cache by itself; a
        // create's does not: fetch the new task, so the lists that show its
        // group take it in.
        if (!target.exists && answer.task.id != 0)
            CSummaryManager::instance()->findItemBo(answer.task.id);
        if (!guard)
            return;
        if (target.created)
            emit guard->signal_close();
        else
            emit guard->signal_show();
    };
    // Without a page the manager serves as context, so the answer is still received.
    QObject *context = page ? static_cast<QObject *>(page) : CSummaryManager::instance();
    if (!target.exists) {
        // The wait is set up before the request goes out, so that the answer cannot come first.
        taskreply::await(context, MethodType_CreateSummaryItem, target.groupId, answered);
        CSummaryManager::instance()->createItem(task);
        return;
    }
    // Always a map: a fetch of the task answers with the same kind and the
    // plain task id, and must not pass for this save's answer.
    const QVariantMap tag {
        {QStringLiteral("id"), target.taskId}, {QStringLiteral("cached"), target.draft ? 1 : 0}};
    taskreply::await(context, MethodType_UpdateSummaryItem, tag, answered);
    CSummaryManager::instance()->saveItem(target.taskId, task, tag);
}

void CTaskEditWidget::on_btnClose_clicked()
{
    if (m_editingExisting)
        emit signal_show();
    else
        emit signal_close();
}

// Deletes the empty task made ahead when the user leaves without saving. Existing tasks and those
// whose save is under way or accepted are left alone. If the create is still unanswered, the
// deletion is put off until its answer brings the id.
void CTaskEditWidget::discardUnsavedTask()
{
    if (m_editingExisting || m_saveSent)
        return;
    if (m_exists) {
        m_exists = false;
        if (m_task.id != 0)
            CSummaryManager::instance()->deleteItem(m_task.id);
        m_task = ScheduleItemBean();
        return;
    }
    if (!m_preCreatePending)
        return;
    // Makes onResponseAddRwItem ignore the answer, which now belongs to the wait below.
    m_preCreatePending = false;
    // The page may be gone by the time the create is answered.
    taskreply::await(CSummaryManager::instance(), MethodType_CreateSummaryItem, m_preCreateTag,
        [](const TaskAnswer &answer) {
            if (answer.ok && answer.task.id != 0)
                CSummaryManager::instance()->deleteItem(answer.task.id);
        });
}

void CTaskEditWidget::saveDraft()
{
    // The draft is a new task's: an existing task's edit left unsaved must
    // not come back as the next new task.
    if (!m_draftEnabled || m_draftSaved || m_editingExisting || isCapturing())
        return;
    bool alive = false;
    const QString description = captureHtml(alive);
    if (!alive)
        return;
    storeDraft(description);
    emit signal_captureFinished();
}

void CTaskEditWidget::storeDraft(const QString &description)
{
    if (!m_draftEnabled || m_draftSaved)
        return;
    // Set even if the form turns out empty, so a later call does not store again. An empty form
    // leaves the earlier draft in place.
    m_draftSaved = true;
    ScheduleItemBean draft;
    draft.title = ui->lineEdit->text().trimmed();
    draft.description = description;
    draft.emergencyGrade = ui->comboBox->currentIndex();
    draft.startDate = serviceDayStart(ui->lineEditStartDate->date());
    draft.endDate = serviceDayStart(ui->lineEditEndDate->date());
    draft.visibilityType = ui->readOnly->isChecked() ? 1 : 0;
    if (draft.title.isEmpty() && draft.description.isEmpty())
        return;
    CSummaryManager::instance()->setDraftItem(draft);
}

// Asks whether to take up the stored draft and returns without waiting; the two slots connected
// here act on the user's choice. Urgency or dates alone do not count as a draft.
void CTaskEditWidget::offerDraft()
{
    const ScheduleItemBean *draft = CSummaryManager::instance()->draftItem();
    if (!m_draftEnabled || (draft->title.isEmpty() && draft->description.isEmpty()))
        return;
    auto *question = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("温馨提示")));
    if (!question)
        return;
    question->setMessage(QStringLiteral("检测到本地有编辑中的任务内容，是否进入？"));
    connect(question, &CWarnWidget::signal_okclicked, this, &CTaskEditWidget::onSelectRestoreCacheInfo);
    connect(question, &CWarnWidget::signal_cancel, this, &CTaskEditWidget::onSelectClearCacheInfo);
}

void CTaskEditWidget::onSelectRestoreCacheInfo()
{
    // The form is filled before the draft is cleared, as both work on the same stored item.
    applyDraft(*CSummaryManager::instance()->draftItem());
    onSelectClearCacheInfo();
}

void CTaskEditWidget::onSelectClearCacheInfo()
{
    // Works on a copy and stores it back, with title and description emptied so that offerDraft
    // finds nothing to offer next time.
    ScheduleItemBean empty = *CSummaryManager::instance()->draftItem();
    empty.clearEditable();
    empty.title.clear();
    empty.description.clear();
    CSummaryManager::instance()->setDraftItem(empty);
}

void CTaskEditWidget::applyDraft(const ScheduleItemBean &draft)
{
    ui->lineEdit->setText(draft.title);
    setUrgency(draft.emergencyGrade);
    // Start before end, as in loadTask, for the sake of the end day's minimum.
    ui->lineEditStartDate->setDate(serviceDay(draft.startDate));
    ui->lineEditEndDate->setDate(serviceDay(draft.endDate));
    ui->textEdit_3->setHtml(draft.description);
    setVisibility(draft.visibilityType != 0);
}
