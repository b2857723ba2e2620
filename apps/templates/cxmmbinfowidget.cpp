/*
 * Edits or shows a template as two linked lists, where the right list holds only the tasks of the
 * current group on the left. Changing the group writes the shown tasks back into the old group's
 * row before the new group's tasks replace them, and saving does the same for the current group. A
 * loaded template takes a longer way: the manager's answer is stored and marked dirty, the next
 * paint starts a short timer, and the timer builds the rows. Saves and deletes set a pending state
 * that disables both bottom buttons until an answer, refusal or failure clears it. The opener
 * calls setTemplate first, because the other setters adjust what it set up.
 */
#include <apps/templates/crwzrwlistitem.h>
#include <apps/templates/cxmmbinfowidget.h>
#include <apps/templates/templateforms.h>

#include <core/methodtype.h>
#include <data/projects/cxmmbmanager.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

namespace {

const QString kInputStyle = QStringLiteral("QLineEdit{border: 1px solid #dbdbdb; font: 14px \"微软雅黑\"; "
                                           "padding-left: 8px; min-height: 30px;}"
                                           "QLineEdit:hover{border-color: #409cf2;}");
const QString kCreateStyle = QStringLiteral("QPushButton{background: #409cf2; border: 0px; color: white; "
                                            "font: 14px \"微软雅黑\"; border-radius: 2px;}"
                                            "QPushButton:hover{background: #73bbff;}");
const QString kCaptionStyle = QStringLiteral("font: 14px \"微软雅黑\"; color: #333333;");
const QString kHintStyle = QStringLiteral("font: 12px \"微软雅黑\"; color: #999999;");
const QString kListStyle = QStringLiteral("QListWidget{border: 0px; background: #ffffff;}"
                                          "QListWidget::item{border: 0px;}");

// The input row above a list: a line edit and its "创建" button.
QWidget *makeInputRow(QWidget *parent, QLineEdit **input, QPushButton **create, const char *name)
{
    // The row owns both widgets; the out parameters only lend the caller pointers for naming and
    // connecting them.
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    row->setFixedHeight(40);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(10, 4, 10, 4);
    line->setSpacing(8);
    *input = new QLineEdit(row);
    (*input)->setPlaceholderText(QStringLiteral("输入名称，按Enter键创建"));
    (*input)->setStyleSheet(kInputStyle);
    *create = new QPushButton(QStringLiteral("创建"), row);
    (*create)->setFixedSize(60, 32);
    (*create)->setCursor(Qt::PointingHandCursor);
    (*create)->setStyleSheet(kCreateStyle);
    line->addWidget(*input, 1);
    line->addWidget(*create);
    return row;
}

CListWidget *makeList(QWidget *parent, const char *name)
{
    auto *list = new CListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(kListStyle);
    return list;
}

// The caption over a column: its name and the hint on renaming.
QWidget *makeCaption(QWidget *parent, const QString &text, const QString &hint, QLabel **hintLabel)
{
    // The hint label is handed back because read-only mode hides it while the caption stays.
    auto *caption = new QWidget(parent);
    auto *line = new QHBoxLayout(caption);
    line->setContentsMargins(10, 0, 10, 0);
    line->setSpacing(8);
    auto *label = new QLabel(text, caption);
    label->setStyleSheet(kCaptionStyle);
    *hintLabel = new QLabel(hint, caption);
    (*hintLabel)->setStyleSheet(kHintStyle);
    line->addWidget(label);
    line->addWidget(*hintLabel);
    line->addStretch();
    return caption;
}

} // namespace

CXmmbInfoWidget::CXmmbInfoWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CXmmbInfoWidget"));
    setFixedSize(600, 700);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = templateforms::addTitleBar(this, column, QStringLiteral("新建项目模板"));

    auto *nameRow = new QWidget(this);
    nameRow->setFixedHeight(80);
    auto *nameLine = new QHBoxLayout(nameRow);
    nameLine->setContentsMargins(20, 0, 20, 0);
    nameLine->setSpacing(12);
    auto *nameLabel = new QLabel(QStringLiteral("模板名称"), nameRow);
    nameLabel->setStyleSheet(kCaptionStyle);
    m_name = new CLimitLineEdit(nameRow);
    m_name->setObjectName(QStringLiteral("nameLineEdit"));
    m_name->setMaxLength(60);
    m_name->setFixedHeight(40);
    m_name->setPlaceholderText(QStringLiteral("请输入模板名称"));
    nameLine->addWidget(nameLabel);
    nameLine->addWidget(m_name, 1);
    column->addWidget(nameRow);

    auto *captions = new QWidget(this);
    captions->setFixedHeight(25);
    auto *captionLine = new QHBoxLayout(captions);
    captionLine->setContentsMargins(10, 0, 10, 0);
    captionLine->setSpacing(0);
    captionLine->addWidget(
        makeCaption(captions, QStringLiteral("任务组"), QStringLiteral("双击编辑组名"), &m_groupHint), 1);
    captionLine->addWidget(
        makeCaption(captions, QStringLiteral("任务"), QStringLiteral("双击编辑任务名"), &m_taskHint), 1);
    column->addWidget(captions);

    auto *columns = new QWidget(this);
    auto *columnsLine = new QHBoxLayout(columns);
    columnsLine->setContentsMargins(20, 6, 20, 0);
    columnsLine->setSpacing(0);
    auto *left = new QWidget(columns);
    left->setObjectName(QStringLiteral("widget_rwz"));
    left->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border on this frame alone; a bare QWidget rule would also draw it
    // around the child widgets.
    left->setStyleSheet(QStringLiteral("QWidget#widget_rwz{border: 1px solid #dbdbdb;}"));
    auto *leftColumn = new QVBoxLayout(left);
    // One pixel on each side keeps the children from covering the border. The right frame has no
    // left border, as the two frames share the line between them, so its left margin is 0.
    leftColumn->setContentsMargins(1, 1, 1, 1);
    leftColumn->setSpacing(0);
    QPushButton *createGroup = nullptr;
    m_groupInputRow = makeInputRow(left, &m_groupInput, &createGroup, "widget_cjrwz");
    m_groupInput->setObjectName(QStringLiteral("rwzLineEdit"));
    createGroup->setObjectName(QStringLiteral("btnCjrwz"));
    m_groups = makeList(left, "rwzListWidget");
    leftColumn->addWidget(m_groupInputRow);
    leftColumn->addWidget(m_groups, 1);

    auto *right = new QWidget(columns);
    right->setObjectName(QStringLiteral("widget_rw"));
    right->setAttribute(Qt::WA_StyledBackground);
    right->setStyleSheet(QStringLiteral("QWidget#widget_rw{border: 1px solid #dbdbdb; border-left: 0px;}"));
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 1, 1, 1);
    m_taskPages = new QStackedWidget(right);
    m_taskPages->setObjectName(QStringLiteral("stackedWidget"));
    auto *empty = new QLabel(QStringLiteral("尚未选择任务组"), m_taskPages);
    empty->setObjectName(QStringLiteral("label_wxz"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #999999; background: #ffffff;"));
    auto *taskPage = new QWidget(m_taskPages);
    auto *taskColumn = new QVBoxLayout(taskPage);
    taskColumn->setContentsMargins(0, 0, 0, 0);
    taskColumn->setSpacing(0);
    QPushButton *createTask = nullptr;
    m_taskInputRow = makeInputRow(taskPage, &m_taskInput, &createTask, "widget_cjrw");
    m_taskInput->setObjectName(QStringLiteral("rwLineEdit"));
    createTask->setObjectName(QStringLiteral("btnCjrw"));
    m_tasks = makeList(taskPage, "rwListWidget");
    taskColumn->addWidget(m_taskInputRow);
    taskColumn->addWidget(m_tasks, 1);
    // The order fixes the page indexes used later: 0 is the placeholder for no chosen group, 1 is
    // the task list.
    m_taskPages->addWidget(empty);
    m_taskPages->addWidget(taskPage);
    m_taskPages->setCurrentIndex(0);
    rightColumn->addWidget(m_taskPages);
    columnsLine->addWidget(left, 1);
    columnsLine->addWidget(right, 1);
    column->addWidget(columns, 1);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(70);
    auto *bottomLine = new QHBoxLayout(bottom);
    bottomLine->setContentsMargins(20, 0, 20, 0);
    bottomLine->setSpacing(10);
    m_left = new QPushButton(QStringLiteral("删除"), bottom);
    m_left->setObjectName(QStringLiteral("btnDelete"));
    m_left->setMinimumSize(90, 34);
    m_left->setStyleSheet(QStringLiteral("QPushButton{background: white; border: 1px solid #409cf2; "
                                         "color: #409cf2; font: 14px \"微软雅黑\"; border-radius: 2px;}"
                                         "QPushButton:disabled{color: #a0cef8; border-color: #a0cef8;}"));
    m_right = new QPushButton(QStringLiteral("确认"), bottom);
    m_right->setObjectName(QStringLiteral("btnOk"));
    m_right->setMinimumSize(90, 34);
    m_right->setStyleSheet(QStringLiteral("QPushButton{background: #409cf2; border: 0px; color: white; "
                                          "font: 14px \"微软雅黑\"; border-radius: 2px;}"
                                          "QPushButton:disabled{background: #a0cef8;}"));
    bottomLine->addStretch();
    bottomLine->addWidget(m_left);
    bottomLine->addWidget(m_right);
    column->addWidget(bottom);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CXmmbInfoWidget::onTimer);
    connect(createGroup, &QPushButton::clicked, this, &CXmmbInfoWidget::onBtnCjrwzClicked);
    // Enter and the create button share one slot, so both ways of adding a group follow the same
    // checks.
    connect(m_groupInput, &QLineEdit::returnPressed, this, &CXmmbInfoWidget::onBtnCjrwzClicked);
    connect(createTask, &QPushButton::clicked, this, &CXmmbInfoWidget::onBtnCjrwClicked);
    connect(m_taskInput, &QLineEdit::returnPressed, this, &CXmmbInfoWidget::onBtnCjrwClicked);
    connect(m_left, &QPushButton::clicked, this, &CXmmbInfoWidget::onBtnDeleteClicked);
    connect(m_right, &QPushButton::clicked, this, &CXmmbInfoWidget::onBtnOkClicked);
    connect(m_groups, &QListWidget::currentItemChanged, this, &CXmmbInfoWidget::onRwzCurrentItemChanged);
    // The manager is shared, so its signals also report on requests made elsewhere. Each connected
    // slot therefore tests the template id, the pending state or both before it acts.
    CXmmbManager *manager = CXmmbManager::instance();
    connect(manager, &CXmmbManager::signal_getxmmbinfo, this, &CXmmbInfoWidget::onResponseGetXmmbInfo);
    connect(manager, &CXmmbManager::signal_editxmmb, this, &CXmmbInfoWidget::onResponseEditXmmb);
    connect(manager, &CXmmbManager::signal_xmmbrefused, this, &CXmmbInfoWidget::onRefused);
    connect(manager, &CXmmbManager::signal_request_failed, this, &CXmmbInfoWidget::onRequestFailed);
}

QString CXmmbInfoWidget::title() const
{
    return m_title->text();
}

// Id 0 means a new template: nothing is requested and the left button becomes a cancel button. For
// any other id the lists stay empty until the detail arrives.
void CXmmbInfoWidget::setTemplate(qint64 templateId, qint64 categoryId, bool editable)
{
    m_templateId = templateId;
    m_categoryId = categoryId;
    if (templateId != 0)
        m_title->setText(QStringLiteral("模板详情"));
    else
        m_left->setText(QStringLiteral("取消"));
    // The flag has to be in place before the answer, because the rows built from it take their
    // editability from m_editable.
    setEditable(editable);
    if (templateId != 0) {
        // Set before the request goes out, so that even an answer delivered during the call is
        // accepted.
        m_detailAsked = true;
        CXmmbManager::instance()->requestGetXmmbInfo(templateId);
    }
}

// Passing true only stores the flag. Passing false also strips the editing parts: the name field
// turns read-only and loses its visible border, and the hints, input rows and left button
// disappear.
void CXmmbInfoWidget::setEditable(bool editable)
{
    m_editable = editable;
    if (editable)
        return;
    m_name->setReadOnly(true);
    m_name->lineEdit()->setStyleSheet(
        QStringLiteral("QLineEdit{font: 14px \"微软雅黑\";border:1px solid #ffffff;color: rgb(102, 102, 102);"
                       "padding: 0 0px; font-weight:500;}"));
    m_groupHint->hide();
    m_taskHint->hide();
    m_groupInputRow->hide();
    m_taskInputRow->hide();
    m_left->hide();
}

void CXmmbInfoWidget::setTemplateName(const QString &name)
{
    m_name->setText(name);
}

// Has to come after setTemplate: a read-only template hides the left button, and this call shows
// it again with its new meaning.
void CXmmbInfoWidget::setUseMode(bool useMode)
{
    m_useMode = useMode;
    m_left->setText(QStringLiteral("使用该模板"));
    m_left->show();
    m_right->setText(QStringLiteral("关闭"));
}

// Gives null when the row number is out of range or the item carries no row widget.
CRwzRwListItem *CXmmbInfoWidget::groupRow(int row) const
{
    return qobject_cast<CRwzRwListItem *>(m_groups->itemWidget(m_groups->item(row)));
}

CRwzRwListItem *CXmmbInfoWidget::taskRow(int row) const
{
    return qobject_cast<CRwzRwListItem *>(m_tasks->itemWidget(m_tasks->item(row)));
}

// ---------------------------------------------------------------- rows

void CXmmbInfoWidget::addGroupRow(QListWidget *list, const TemplateGroup &group, bool editable)
{
    // Row ids come from a counter and are not reused, while list positions shift. After adding ids
    // 0, 1 and 2 and removing 1, the last group sits at position 1, yet id 2 still finds its item
    // through m_groupRows.
    auto *row = new CRwzRwListItem(list);
    row->setName(group.name);
    row->setEditable(editable);
    row->setRowId(m_nextGroupRow);
    row->setIsGroup(true);
    row->setGroup(group);
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(0, 40));
    // The item must be in the list before setItemWidget, which finds its place through the list's
    // model.
    list->addItem(item);
    list->setItemWidget(item, row);
    connect(row, &CRwzRwListItem::signal_removeclicked, this, &CXmmbInfoWidget::onDeleteRwzItem);
    m_groupRows.insert(m_nextGroupRow, item);
    ++m_nextGroupRow;
}

void CXmmbInfoWidget::addTaskRow(QListWidget *list, const TemplateItem &task, bool editable)
{
    // Works like addGroupRow, with a counter and map of its own, so a group and a task may carry
    // the same id without clashing.
    auto *row = new CRwzRwListItem(list);
    row->setName(task.name);
    row->setEditable(editable);
    row->setRowId(m_nextTaskRow);
    row->setIsGroup(false);
    // Also marks the row as a task, which makes an inline rename change the task record rather
    // than the group record.
    row->setTask(task);
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(0, 40));
    list->addItem(item);
    list->setItemWidget(item, row);
    connect(row, &CRwzRwListItem::signal_removeclicked, this, &CXmmbInfoWidget::onDeleteRwItem);
    m_taskRows.insert(m_nextTaskRow, item);
    ++m_nextTaskRow;
}

// Deletes rows at once instead of deferring it, so it must not run from a signal sent by a row of
// the list being emptied. The id counters keep running, so ids of dropped rows do not match later
// ones.
void CXmmbInfoWidget::clearRows(bool groups)
{
    QListWidget *list = groups ? m_groups : m_tasks;
    while (list->count() > 0) {
        QListWidgetItem *item = list->item(0);
        QWidget *row = list->itemWidget(item);
        list->removeItemWidget(item);
        delete row;
        // Deleting an item takes it out of its list, which is what lets the loop end.
        delete item;
    }
    (groups ? m_groupRows : m_taskRows).clear();
    list->clear();
}

// Throws away the shown task rows, edits included, so the caller must first have written back
// whatever is to be kept.
void CXmmbInfoWidget::showGroupTasks(const QList<TemplateItem> &tasks)
{
    clearRows(false);
    for (const TemplateItem &task : tasks)
        addTaskRow(m_tasks, task, m_editable);
}

void CXmmbInfoWidget::removeRow(QListWidget *list, QHash<qint64, QListWidgetItem *> &rows, qint64 rowId)
{
    // take also drops the map entry, so no pointer to the deleted item remains. An unknown or
    // already removed id yields null and the call does nothing.
    QListWidgetItem *item = rows.take(rowId);
    if (!item)
        return;
    // The widget goes first, so a change of the current group that the
    // removal causes finds no row to write the shown tasks back into.
    QWidget *row = list->itemWidget(item);
    list->removeItemWidget(item);
    if (row)
        row->deleteLater();
    delete item;
}

QList<TemplateGroup> CXmmbInfoWidget::collectGroups()
{
    QList<TemplateGroup> groups;
    for (int i = 0; i < m_groups->count(); ++i) {
        QListWidgetItem *item = m_groups->item(i);
        auto *row = qobject_cast<CRwzRwListItem *>(m_groups->itemWidget(item));
        if (!row)
            continue;
        // Only the current group can have tasks its record lacks; the others were written back
        // when they stopped being current. If the current group's record holds two tasks and a
        // third was just added, the record reaches three here. With no current group, no item
        // matches and the records are taken as they stand.
        if (item == m_groups->currentItem())
            row->collectTasks(m_tasks);
        groups.append(row->group());
    }
    return groups;
}

// ---------------------------------------------------------------- slots

void CXmmbInfoWidget::onRwzCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    // The write-back must come first, because showing the next group clears the task list. Say
    // group A has two tasks and a third is added: choosing B stores three in A's record, then
    // lists B's tasks, and returning to A rebuilds all three rows.
    if (previous) {
        if (auto *before = qobject_cast<CRwzRwListItem *>(m_groups->itemWidget(previous)))
            before->collectTasks(m_tasks);
    }
    auto *now = current ? qobject_cast<CRwzRwListItem *>(m_groups->itemWidget(current)) : nullptr;
    // No current group, for instance after the last one was removed: the placeholder returns and
    // leftover task rows go, so they cannot end up in another group.
    if (!now) {
        m_taskPages->setCurrentIndex(0);
        clearRows(false);
        return;
    }
    m_taskPages->setCurrentIndex(1);
    showGroupTasks(now->group().itemList);
}

void CXmmbInfoWidget::onBtnCjrwzClicked()
{
    const QString name = m_groupInput->text().trimmed();
    if (name.isEmpty())
        return;
    m_groupInput->clear();
    TemplateGroup group;
    group.name = name;
    // The new group goes to the end without being selected, and its name is not compared with the
    // others, so equal names can stand side by side.
    addGroupRow(m_groups, group, true);
}

void CXmmbInfoWidget::onBtnCjrwClicked()
{
    // Tasks are stored through the current group's row, so without one a new task would have
    // nowhere to go.
    if (!m_groups->currentItem()) {
        CTools::showTip(QStringLiteral("请先选择任务组"));
        return;
    }
    const QString name = m_taskInput->text().trimmed();
    if (name.isEmpty())
        return;
    m_taskInput->clear();
    TemplateItem task;
    task.name = name;
    // The task exists only as a row for now; the group's record receives it at the next change of
    // group or at saving.
    addTaskRow(m_tasks, task, true);
}

void CXmmbInfoWidget::onDeleteRwzItem(qint64 rowId)
{
    removeRow(m_groups, m_groupRows, rowId);
}

void CXmmbInfoWidget::onDeleteRwItem(qint64 rowId)
{
    removeRow(m_tasks, m_taskRows, rowId);
}

// The left button has three meanings, tested in this order: cancel for a new template, choose in
// use mode, and otherwise delete after a question. While a request is pending it does nothing.
void CXmmbInfoWidget::onBtnDeleteClicked()
{
    if (isWaiting())
        return;
    if (m_templateId == 0) {
        close();
        return;
    }
    if (m_useMode) {
        // The choice is announced before closing, while the dialog still holds the template id for
        // the receiver to read.
        emit signal_xmmbselected();
        close();
        return;
    }
    // A template goes with all its groups and tasks: ask first.
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除模板"), this));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("您即将删除该模板，删除后无法恢复。是否继续？"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CXmmbInfoWidget::onDeleteConfirmed);
}

void CXmmbInfoWidget::onDeleteConfirmed()
{
    // Tested again because the state may have changed while the question was open; a second
    // confirmation then sends no second delete.
    if (isWaiting() || m_templateId == 0)
        return;
    setPending(Pending::Delete);
    CXmmbManager::instance()->requestDeleteXmmb(m_templateId);
}

void CXmmbInfoWidget::onBtnOkClicked()
{
    if (isWaiting())
        return;
    // An existing read-only template has nothing to save, so the right button just closes. A new
    // one, with id 0, goes on to the checks.
    if (m_templateId != 0 && !m_editable) {
        close();
        return;
    }
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        CTools::showTip(QStringLiteral("请输入模板名称"));
        return;
    }
    // Collecting also writes the current group's tasks back into its row, so a refused save leaves
    // the rows complete for another try. A group without tasks passes; only a template without
    // groups is turned down.
    const QList<TemplateGroup> groups = collectGroups();
    if (groups.isEmpty()) {
        CTools::showTip(QStringLiteral("不能上传空模板"));
        return;
    }
    // The wait starts before the request, so an answer delivered during the call still finds the
    // dialog waiting.
    setPending(Pending::Save);
    CXmmbManager::instance()->requestEditXmmb(m_templateId, groups, name, m_categoryId, true);
}

// The one place where the pending state changes, which keeps both buttons in step with it: enabled
// for None, disabled for Save and Delete.
void CXmmbInfoWidget::setPending(Pending pending)
{
    m_pending = pending;
    m_left->setEnabled(pending == Pending::None);
    m_right->setEnabled(pending == Pending::None);
}

void CXmmbInfoWidget::onResponseEditXmmb(qint64 templateId, qint64 categoryId)
{
    // Either pending kind is accepted, and only the template id must match. For a new template
    // that id is 0, so the answer that ends the wait has to carry 0 as well.
    Q_UNUSED(categoryId)
    if (!isWaiting() || templateId != m_templateId)
        return;
    setPending(Pending::None);
    close();
}

void CXmmbInfoWidget::onRefused(int type, qint64 templateId, const QString &message)
{
    // Every type other than a delete counts as a save. An idle dialog is at None, which equals
    // neither kind, so it ignores refusals meant for others.
    const Pending kind = type == MethodType_DeleteXmmb ? Pending::Delete : Pending::Save;
    if (m_pending != kind || templateId != m_templateId)
        return;
    // The dialog stays open with its rows untouched and its buttons enabled, so the user can
    // correct and send again. An empty message is replaced by a text matching the kind.
    setPending(Pending::None);
    CTools::showTip(message.isEmpty()
            ? (kind == Pending::Delete ? QStringLiteral("删除模板失败") : QStringLiteral("保存模板失败"))
            : message);
}

void CXmmbInfoWidget::onRequestFailed(int type, const QVariant &tag, int code)
{
    // Matching goes by request type and pending kind. A failed detail request fits neither pair
    // and passes without a tip; m_detailAsked stays set, so a later answer for this template can
    // still fill the lists.
    Q_UNUSED(tag)
    Q_UNUSED(code)
    if ((type == MethodType_EditXmmb && m_pending == Pending::Save)
        || (type == MethodType_DeleteXmmb && m_pending == Pending::Delete)) {
        setPending(Pending::None);
        CTools::showTip(QStringLiteral("网络异常，请稍后重试"));
    }
}

void CXmmbInfoWidget::onResponseGetXmmbInfo(qint64 templateId)
{
    // Only the answer to this dialog's own request fills the lists, and only
    // once: a later answer (another window asked) would drop unsaved changes.
    if (templateId != m_templateId || templateId == 0 || !m_detailAsked)
        return;
    TemplateDetail detail;
    // The flag is cleared only after the detail was really obtained; if the manager has none, the
    // next answer gets another chance.
    if (!CXmmbManager::instance()->templateDetail(detail, templateId))
        return;
    m_detailAsked = false;
    // Kept as a member because the rows are built later, from the timer.
    m_detail = detail;
    m_dirty = true;
    update();
}

// Starts the filling only once the dialog is really on screen; an answer that comes earlier stays
// marked dirty until the first paint. The rows themselves are not built here, since creating
// widgets during painting would disturb it.
void CXmmbInfoWidget::paintEvent(QPaintEvent *event)
{
    if (m_dirty && isVisible()) {
        // Cleared before the start, because further paints within the 100 ms would otherwise
        // restart the timer and put the filling off again.
        m_dirty = false;
        m_timer->start(100);
    }
    CUserDialog::paintEvent(event);
}

void CXmmbInfoWidget::onTimer()
{
    {
        // Emptying the groups moves the current row from one to the next;
        // none of them is to be shown.
        const QSignalBlocker quiet(m_groups);
        clearRows(true);
    }
    // With that slot silenced, the placeholder page and the emptied task list have to be set here.
    // The new groups are then added with none chosen.
    m_taskPages->setCurrentIndex(0);
    clearRows(false);
    for (const TemplateGroup &group : m_detail.summaryList)
        addGroupRow(m_groups, group, m_editable);
}
