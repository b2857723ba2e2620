/*
 * Shows one task with its attachments, description, people and comments, and starts the actions on
 * it. openTask records the ids and asks the manager for the data, showTask fills the page once a
 * task is at hand, and the manager's signals keep the comments and attachments current. Those
 * answers reach this page for other tasks too, so most handlers compare the id with m_task.id
 * first. Changes follow one pattern: register a wait with taskreply::await, send the request under
 * the same tag, and touch the page only when the service accepted it.
 */
#include "ctaskdetailswidget.h"
#include "ui_ctaskdetailswidget.h"

#include <projects/csummarymanager.h>
#include <projects/projectnavigate.h>
#include <projects/task/ccopytaskwidget.h>
#include <projects/task/cevaluatewidget.h>
#include <projects/taskreply.h>

#include <core/cnavigatemanager.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/organisation/cusermanager.h>
#include <platform/windowlooks/windowtitles.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/showwidgetbyname.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

const QString kFinishedIcon
    = QStringLiteral("image: url(:/style/blue/team/team_task_xinjian_unfinished_a.png);background-color: "
                     "rgba(255, 255, 255, 0);");
const QString kOpenIcon
    = QStringLiteral("image: url(:/style/blue/team/team_task_xinjian_unfinished_n.png);background-color: "
                     "rgba(255, 255, 255, 0);");
const QString kFinishedTitle
    = QStringLiteral("font: 14px \"微软雅黑\";color: #999999; text-decoration: "
                     "line-through;background-color: rgba(255, 255, 255, 0);border:none;");
const QString kOpenTitle = QStringLiteral(
    "font: 14px \"微软雅黑\";color: #666666; background-color: rgba(255, 255, 255, 0);border:none;");

} // namespace

CTaskDetailsWidget::CTaskDetailsWidget(QWidget *parent)
    : CTaskBase(parent)
    , ui(std::make_unique<Ui::CTaskDetailsWidget>())
{
    ui->setupUi(this);
    keepWholeCharacters(ui->label_taskName);
    // The three buttons stay hidden until showTask knows whether the user may change the task.
    ui->Btn_edit->hide();
    ui->Btn_copy->hide();
    ui->Btn_delete->hide();
    ui->label_zwfj->hide();
    ui->widget_13->hide();
    ui->widget_10->hide();
    ui->fjListWidget->setSelectionMode(QAbstractItemView::NoSelection);
    ui->fjListWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->label_manager->setEditable(false);
    // The description editor loads its page on its own time. showTask may run before it is ready,
    // which is why onLoadFinished and m_pendingDescription exist.
    ui->textEdit_miaoshu->loadEditorPage(true);
    // These two widgets get their clicks through eventFilter below.
    ui->label->installEventFilter(this);
    ui->widget_16->installEventFilter(this);

    connect(ui->scrollArea_2->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &CTaskDetailsWidget::onSliderChanged);
    connect(
        ui->textEdit_miaoshu, &CTextEditor::signal_initFinished, this, &CTaskDetailsWidget::onLoadFinished);
    connect(ui->textEdit_miaoshu, &CTextEditor::signal_editHight, this, &CTaskDetailsWidget::onMiaoshuHight);
    // A press on the page outside a row also commits the comment being edited.
    connect(this, &CTaskDetailsWidget::signal_clicked, ui->evaluateWidget, &CEvaluateWidget::onClicked);
    CSummaryManager *tasks = CSummaryManager::instance();
    connect(tasks, &CSummaryManager::signal_response_estimateTask, this,
        &CTaskDetailsWidget::onResponseEstimateTask);
    connect(tasks, &CSummaryManager::signal_response_updateEstimateTask, this,
        &CTaskDetailsWidget::onResponseUpdateEstimateTask);
    connect(tasks, &CSummaryManager::signal_response_findEstimate, this,
        &CTaskDetailsWidget::onResponseFindEstimate);
    connect(tasks, &CSummaryManager::signal_response_deleteEstimateTask, this,
        &CTaskDetailsWidget::onResponseDeleteEstimateTask);
    connect(tasks, &CSummaryManager::signal_response_isgointorw, this,
        &CTaskDetailsWidget::onResponseGetTeamDetial);
    connect(tasks, &CSummaryManager::signal_response_addrwfjs, this, [this](qlonglong id) {
        // Before a task is opened m_task.id is 0, and without the second test an answer carrying 0
        // would match it.
        if (id == m_task.id && id != 0)
            reloadAttachments();
    });
}

CTaskDetailsWidget::~CTaskDetailsWidget() = default;

CEvaluateWidget *CTaskDetailsWidget::evaluations() const
{
    return ui->evaluateWidget;
}

// Switches the page to another task. The old task is replaced by a blank one that has only the new
// id, so late answers about the old task no longer match while the new one is on its way. The
// fields on the page keep their content until showTask runs.
void CTaskDetailsWidget::openTask(int ownerKind, qint64 ownerId, qint64 groupId, qint64 taskId)
{
    m_ownerKind = ownerKind;
    m_groupId = groupId;
    m_ownerId = ownerId;
    m_task = ScheduleItemBean();
    m_task.id = taskId;
    // A path click made on the previous task must not navigate from this one.
    m_navigationPending = false;
    CSummaryManager::instance()->findItemBo(taskId);
    CSummaryManager::instance()->findArcSummarys(taskId);
    loadMemberCandidates(ownerId);
    ui->evaluateWidget->clearItems();
}

void CTaskDetailsWidget::prepareNewTask(qint64 groupId, int ownerKind, bool existing)
{
    // Sets only the group and owner kind; the owner id and the people to pick from come through
    // setProjectId.
    Q_UNUSED(existing)
    m_groupId = groupId;
    m_ownerKind = ownerKind;
    ui->evaluateWidget->clearItems();
}

void CTaskDetailsWidget::setProjectId(qint64 ownerId)
{
    m_ownerId = ownerId;
    loadMemberCandidates(ownerId);
}

void CTaskDetailsWidget::loadMemberCandidates(qint64 ownerId)
{
    // If the owner is neither a cached project nor a cached group, the fields keep the candidates
    // they had. Group members are not asked for, so a group without a department list gives an
    // empty selection.
    bool found = false;
    const QList<PersonBean> people = memberCandidates(ownerId, false, found);
    if (!found)
        return;
    ui->label_manager->loadCandidates(people);
    ui->participant_2->loadCandidates(people);
}

// With full set to false, only the stored task, the attachments, the people who can be mentioned
// and the request for the actions are renewed, and the participant area is hidden; the title,
// dates, buttons and description stay as they are.
void CTaskDetailsWidget::showTask(const ScheduleItemBean &task, bool full)
{
    m_task = task;
    ui->widget_10->hide();
    reloadAttachments();
    // A copy, because the manager is taken out of it below while m_task keeps the full list.
    QList<qint64> participants = task.participant;
    if (full) {
        ui->widget_14->show();
        const QString project = task.taskBean.title;
        const QString group = task.scheduleSummaryBean.title;
        // The path needs both names. Without either one the header falls back to a general title
        // and widget_16 is disabled, which eventFilter checks before it opens the path.
        if (!project.isEmpty() && !group.isEmpty()) {
            // The title is cut at 200 pixels; the tooltip keeps it whole.
            ui->label_3->setText(ui->label_3->fontMetrics().elidedText(project, Qt::ElideRight, 200));
            ui->label_3->setToolTip(project);
            ui->label_13->setText(group);
            ui->widget_16->setEnabled(true);
        } else {
            ui->label_3->setText(QStringLiteral("任务详情"));
            ui->label_3->setToolTip(QString());
            ui->widget_14->hide();
            ui->widget_16->setEnabled(false);
        }
        // The window is listed under its header, which read its placeholder
        // "新建任务" when the window was shown: named again by what it shows.
        windowtitles::apply(window());
        // One answer governs all three buttons. toggleStatus asks again, since the status icon
        // stays clickable for everybody.
        const bool editable = canEditTask();
        ui->Btn_edit->setVisible(editable);
        ui->Btn_delete->setVisible(editable);
        ui->Btn_copy->setVisible(editable);
        setUrgencyLabel(task.emergencyGrade);
        ui->label_taskName->setText(task.title);
        ui->label_startDate->setText(serviceDay(task.startDate).toString(QStringLiteral("yyyy-MM-dd")));
        const QString end = serviceDay(task.endDate).toString(QStringLiteral("yyyy-MM-dd"));
        // A missing end date formats to an empty text and is shown as dashes.
        ui->label_endDate->setText(end.isEmpty() ? QStringLiteral("-- -- --") : end);
        showStatusLook(task.status != 0);
        if (!task.description.isEmpty()) {
            // Text that arrives before the editor page has loaded is kept aside, and
            // onLoadFinished shows it.
            if (m_viewLoaded) {
                ui->textEdit_miaoshu->show();
                ui->textEdit_miaoshu->setHtml(task.description);
            } else {
                m_pendingDescription = task.description;
            }
        } else {
            ui->textEdit_miaoshu->hide();
        }
        // The field has to be emptied first, or the manager of the task shown before would stay
        // beside the new one. An unknown manager leaves it empty.
        ui->label_manager->reset();
        PersonBean manager;
        if (CUserManager::instance()->personById(task.manager, manager, true))
            ui->label_manager->addParticipant(manager);
        ui->label_manager->setEditable(false);
        ui->label_manager->setPlaceholder(QString());
        // The manager has a field of his own and is not repeated among the participants: manager 5
        // with participants 5 and 8 leaves 8. If nobody remains, widget_10 stays hidden.
        participants.removeAll(task.manager);
        if (!participants.isEmpty())
            ui->widget_10->show();
        ui->participant_2->setMembers(participants);
        ui->participant_2->updateTags();
        ui->participant_2->setFilterText(QString());
    }
    QList<PersonBean> mentionable;
    // The manager is added back here, so a comment can mention him as well. People the user
    // manager does not know are left out.
    QList<qint64> people = participants;
    people << task.manager;
    for (qint64 id : qAsConst(people)) {
        PersonBean person;
        if (CUserManager::instance()->personById(id, person, true))
            mentionable << person;
    }
    ui->textEdit->setMentionCandidates(mentionable);
    CSummaryManager::instance()->findActionList(task.id);
}

void CTaskDetailsWidget::setUrgencyLabel(int grade)
{
    // The grade is the index into both lists, so they must keep the same length and order: grade 2
    // gives "优先处理" with the look "exigence". A grade outside 0 to 2 leaves the label unchanged.
    static const QStringList texts {
        QStringLiteral("闲置处理"), QStringLiteral("正常处理"), QStringLiteral("优先处理")};
    static const QStringList looks {
        QStringLiteral("normal"), QStringLiteral("general"), QStringLiteral("exigence")};
    if (grade < 0 || grade >= texts.size())
        return;
    ui->label_status->setText(texts.at(grade));
    ui->label_status->setProperty("status", looks.at(grade));
    // A style sheet rule that depends on a property is not evaluated again when the property
    // changes; unpolish and polish force it.
    ui->label_status->style()->unpolish(ui->label_status);
    ui->label_status->style()->polish(ui->label_status);
}

void CTaskDetailsWidget::showStatusLook(bool finished)
{
    ui->label->setStyleSheet(finished ? kFinishedIcon : kOpenIcon);
    ui->label_taskName->setStyleSheet(finished ? kFinishedTitle : kOpenTitle);
}

// Gives the status icon and the path the behaviour of buttons. A press with any mouse button
// counts, and returning true keeps it from the widget itself. On a disabled path the press is
// still consumed, without effect.
bool CTaskDetailsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == ui->label || watched == ui->widget_16)) {
        if (watched == ui->label)
            toggleStatus();
        else if (ui->widget_16->isEnabled())
            openPath();
        return true;
    }
    return CTaskBase::eventFilter(watched, event);
}

void CTaskDetailsWidget::mousePressEvent(QMouseEvent *event)
{
    // Connected to the comment list, which commits the rows being edited.
    emit signal_clicked();
    CTaskBase::mousePressEvent(event);
}

void CTaskDetailsWidget::toggleStatus()
{
    if (!canEditTask()) {
        CTools::showTip(QStringLiteral("你没有编辑此任务的权限！"));
        return;
    }
    // The change is made on a copy, so m_task keeps the old status if the service refuses.
    ScheduleItemBean changed = m_task;
    // Status 1 becomes 0, and 0 becomes 1.
    changed.status = m_task.status == 1 ? 0 : 1;
    const QString shown = changed.status != 0 ? QStringLiteral("已完成") : QStringLiteral("未完成");
    // The look and the tip follow the service's answer: a refused change
    // leaves the task as it was.
    const QVariantMap tag {{QStringLiteral("id"), changed.id}, {QStringLiteral("status"), changed.status}};
    // The tag holds the id and the wanted status, so the answer to finishing a task is not taken
    // for the answer to reopening it. The same tag goes to updateItem below.
    taskreply::await(
        this, MethodType_UpdateSummaryItem, tag, [this, changed, shown](const TaskAnswer &answer) {
            if (!answer.ok) {
                CTools::showTip(taskreply::refusalText(answer));
                return;
            }
            // The page may show another task by the time the answer comes; then only the tip
            // appears, and the status on show is left alone.
            if (m_task.id == changed.id) {
                m_task.status = changed.status;
                showStatusLook(changed.status != 0);
            }
            CTools::showTip(QStringLiteral("任务状态更新为：%1").arg(shown));
        });
    CSummaryManager::instance()->updateItem(changed, tag);
}

// Only asks whether the user may enter; onResponseGetTeamDetial does the navigating when the
// answer comes. The flag marks the question as this page's own, as the manager's signal reaches
// other listeners too.
void CTaskDetailsWidget::openPath()
{
    m_navigationPending = true;
    CSummaryManager::instance()->isGetIntoItem(m_task.id, false);
}

void CTaskDetailsWidget::onResponseGetTeamDetial(qlonglong id, int type)
{
    // Another page may ask about another task meanwhile: only the answer
    // about the task on show may navigate and close the dialog.
    if (!m_navigationPending || id != m_task.id)
        return;
    // Cleared before the type is looked at, so one click leads to one navigation at most, and a
    // refusal also ends the wait.
    m_navigationPending = false;
    if (type != 0)
        return;
    NavigateParam param;
    // A tCategory of 0 leads to the projects page, after clearing the navigation manager; any
    // other value leads to the company page.
    if (m_task.tCategory == 0) {
        CNavigateManager::instance()->clear();
        param.navId = NavigateParam::kProjects;
    } else {
        param.navId = NavigateParam::kCompany;
    }
    param.subId = -1;
    // The destination is m_task.taskId; m_task.id, used in the question above, names the task
    // itself.
    param.objectId = m_task.taskId;
    param.payload[0] = 1;
    param.payload[1] = 0;
    projectnavigate::post(param);
    emit signal_close();
}

void CTaskDetailsWidget::on_btnClose_2_clicked()
{
    emit signal_close();
}

void CTaskDetailsWidget::on_Btn_edit_clicked()
{
    emit signal_edit();
}

void CTaskDetailsWidget::on_Btn_delete_clicked()
{
    auto *question = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除提醒"), this));
    // Without a dialog there is no confirmation, and so nothing is deleted.
    if (!question)
        return;
    question->setMessage(QStringLiteral("确定要删除任务%1？").arg(m_task.title));
    // The deletion runs from the dialog's confirmation; dismissing it sends nothing.
    connect(question, &CWarnWidget::signal_okclicked, this, &CTaskDetailsWidget::onDeleteSummaryItem);
}

void CTaskDetailsWidget::onDeleteSummaryItem()
{
    // The id serves as the tag of the wait and as the argument of the request, so the two have to
    // agree. After a refusal the page stays open.
    const qint64 id = m_task.id;
    taskreply::await(this, MethodType_DeleteSummaryItem, id, [this](const TaskAnswer &answer) {
        if (!answer.ok) {
            CTools::showTip(taskreply::refusalText(answer));
            return;
        }
        CTools::showTip(QStringLiteral("删除任务成功"));
        emit signal_close();
    });
    CSummaryManager::instance()->deleteItem(id);
}

void CTaskDetailsWidget::on_Btn_copy_clicked()
{
    auto *copy = qobject_cast<CCopyTaskWidget *>(
        ShowWidgetByName<CCopyTaskWidget>(QStringLiteral("CCopyTaskWidget"), QStringLiteral("选择文件")));
    if (!copy)
        return;
    // The group given when the task was opened is preferred; if it is 0, the task's resourceId
    // stands in, which is where a task keeps its group's id.
    copy->setSource(m_task.id, m_groupId != 0 ? m_groupId : m_task.resourceId);
    // A finished copy closes this window too, by passing the signal on.
    connect(copy, &CCopyTaskWidget::signal_close, this, &CTaskDetailsWidget::signal_close);
}

void CTaskDetailsWidget::on_apply_2_clicked()
{
    const QString text = ui->textEdit->messageText();
    // Blanks alone do not count as a comment, but the text is sent as typed, without trimming.
    if (text.trimmed().isEmpty()) {
        CTools::showTip(QStringLiteral("评论内容不能为空"));
        return;
    }
    const qint64 id = m_task.id;
    // The input stays until the service took the comment.
    taskreply::await(this, MethodType_EstimateTask, id, [this](const TaskAnswer &answer) {
        if (!answer.ok) {
            CTools::showTip(taskreply::refusalText(answer));
            return;
        }
        // Clearing the input only here means a refused comment can be sent again without retyping.
        ui->textEdit->clearAll();
        CTools::showTip(QStringLiteral("评论成功"));
    });
    CSummaryManager::instance()->estimateItem(id, text, ui->textEdit->mentionedIds());
}

void CTaskDetailsWidget::on_tabWidget_currentChanged(int index)
{
    // Opening this tab queues the actions again from the manager's cache. Rows already on show are
    // updated, not doubled.
    if (index == 1)
        reloadEvaluations();
}

void CTaskDetailsWidget::reloadEvaluations()
{
    QList<ActionBean> actions = CSummaryManager::instance()->actionsOfItem(m_task.id);
    // The section appears with the first action; a task without any does not hide it again here.
    if (!actions.isEmpty())
        ui->widget_13->show();
    // The list takes batches from the front, so the newest actions must come first. A stable sort
    // keeps actions with equal times in their given order.
    std::stable_sort(actions.begin(), actions.end(),
        [](const ActionBean &a, const ActionBean &b) { return a.createDate > b.createDate; });
    ui->evaluateWidget->setRecords(actions);
}

void CTaskDetailsWidget::onResponseFindEstimate(qlonglong id)
{
    // Answers about other tasks are ignored.
    if (id == m_task.id)
        reloadEvaluations();
}

void CTaskDetailsWidget::onResponseEstimateTask(qlonglong id, qlonglong iId)
{
    ActionBean action;
    // The signal brings only ids. The comment itself is read from the manager's cache, and if it
    // is not there the list stays as it is.
    if (id != m_task.id || !CSummaryManager::instance()->findAction(iId, action))
        return;
    ui->widget_13->show();
    ui->evaluateWidget->addRecord(action);
    // A new row goes to the top, so the former first row has to give up that look. The update
    // handler below needs no such call, because the order does not change.
    ui->evaluateWidget->updateItemPositions();
}

void CTaskDetailsWidget::onResponseUpdateEstimateTask(qlonglong id, qlonglong iId)
{
    ActionBean action;
    if (id != m_task.id || !CSummaryManager::instance()->findAction(iId, action))
        return;
    ui->widget_13->show();
    ui->evaluateWidget->updateRecord(action);
}

void CTaskDetailsWidget::onResponseDeleteEstimateTask(qlonglong id)
{
    // The id here is that of the action, and no task id comes with it. One that belongs to another
    // task is not in the list, and removeRecord ignores it.
    ui->evaluateWidget->removeRecord(id);
    ui->evaluateWidget->updateItemPositions();
}

void CTaskDetailsWidget::onSliderChanged(int value)
{
    // When the page fits without scrolling, value and maximum are both 0; the first test keeps
    // that from loading a batch. Each arrival at the end adds up to five rows, which moves the end
    // further down.
    if (value > 0 && value == ui->scrollArea_2->verticalScrollBar()->maximum())
        ui->evaluateWidget->rebuild(false);
}

// From now on showTask writes to the editor directly. A description that came too early is shown
// once and then dropped, so it cannot overwrite a later one.
void CTaskDetailsWidget::onLoadFinished()
{
    m_viewLoaded = true;
    if (m_pendingDescription.isEmpty())
        return;
    ui->textEdit_miaoshu->show();
    ui->textEdit_miaoshu->setHtml(m_pendingDescription);
    m_pendingDescription.clear();
}

void CTaskDetailsWidget::onMiaoshuHight(int hight)
{
    // The editor reports the height of its content; 20 is added and the sum is capped, so a
    // content height of 100 asks for 120 and a very long description stops at
    // kMaxDescriptionHeight.
    const int height = qMin(hight + 20, kMaxDescriptionHeight);
    ui->textEdit_miaoshu->setFixedHeight(height);
}

// Rebuilds the rows from the manager's cache for the current task, so it can run again whenever
// the attachments change. The rows are view-only on this page.
void CTaskDetailsWidget::reloadAttachments()
{
    clearAttachmentList(ui->fjListWidget);
    for (const DocumentNode &node : CSummaryManager::instance()->itemArcs(m_task.id))
        addAttachmentRow(node, ui->fjListWidget, true);
    ui->label_zwfj->hide();
    // Decided by the rows actually added: with none, the label replaces the list. addAttachmentRow
    // shows the list again when a later reload finds something.
    if (ui->fjListWidget->count() == 0) {
        ui->label_zwfj->show();
        ui->fjListWidget->hide();
    }
}
