/*
 * Presents one group or task record as a row: a label, a hidden line edit and a remove button
 * inside a hover area whose mouse events pass through eventFilter. A double click swaps the label
 * for the editor; the end of editing swaps them back and writes a non-blank name into both the
 * label and the record copy. The row removes nothing itself: clicks leave as signals carrying the
 * row id, for the owner to act on. Selection and editability both end in updateStatus, which
 * restyles the area.
 */
#include <apps/templates/crwzrwlistitem.h>

#include <widgets/controls/celidedlabel.h>
#include <widgets/inputs/clineedit.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

CRwzRwListItem::CRwzRwListItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CRwzRwListItem"));
    setMaximumWidth(280);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("widget"));
    m_area->setAttribute(Qt::WA_StyledBackground);
    // Makes the area repaint when the pointer enters or leaves, so the :hover rule takes effect.
    m_area->setAttribute(Qt::WA_Hover);
    m_area->setStyleSheet(
        QStringLiteral("QWidget#widget[status=\"normal\"]{background-color: #ffffff;}"
                       "QWidget#widget[status=\"normal\"]:hover{background-color: #f8f8f8;}"
                       "QWidget#widget[status=\"select\"]{background-color: rgba(248,248,248,1);}"));
    column->addWidget(m_area);
    auto *row = new QHBoxLayout(m_area);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(6);
    m_name = new CElidedLabel(m_area);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: rgb(102, 102, 102);"));
    m_editor = new CLineEdit(m_area);
    m_editor->setObjectName(QStringLiteral("lineEdit"));
    m_editor->setMinimumHeight(32);
    m_editor->setStyleSheet(QStringLiteral("QLineEdit{border: 1px solid #dbdbdb; font: 12px \"微软雅黑\"; "
                                           "padding-left: 4px;}QLineEdit:hover{border-color: #409cf2;}"));
    m_remove = new QPushButton(m_area);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_remove->setFixedSize(32, 32);
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setStyleSheet(
        QStringLiteral("QPushButton{border:0px; image: url(:/style/blue/yunpan/yunpan_btn_delete_n.png);}"
                       "QPushButton:hover{image: url(:/style/blue/yunpan/yunpan_btn_delete_h.png);}"));
    // Label and editor have the same stretch, and a hidden widget takes no room in a layout, so
    // whichever of the two is shown fills the same space.
    row->addWidget(m_name, 1);
    row->addWidget(m_editor, 1);
    row->addWidget(m_remove);
    m_remove->hide();
    m_editor->hide();

    m_area->installEventFilter(this);
    // Sets the status property for the first time; before that, none of the area's style rules
    // match.
    updateStatus();
    connect(m_editor, &QLineEdit::editingFinished, this, &CRwzRwListItem::onEditingFinished);
    connect(m_remove, &QPushButton::clicked, this, &CRwzRwListItem::onBtnRemoveClicked);
}

void CRwzRwListItem::setName(const QString &name)
{
    m_name->setElidedText(name);
}

QString CRwzRwListItem::name() const
{
    return m_name->toolTip();
}

void CRwzRwListItem::setEditable(bool editable)
{
    m_editable = editable;
    updateStatus();
}

void CRwzRwListItem::setGroup(const TemplateGroup &group)
{
    m_group = true;
    m_groupRecord = group;
}

void CRwzRwListItem::setTask(const TemplateItem &task)
{
    m_group = false;
    m_taskRecord = task;
}

void CRwzRwListItem::collectTasks(QListWidget *taskList)
{
    QList<TemplateItem> tasks;
    for (int row = 0; row < taskList->count(); ++row) {
        if (auto *taskRow = qobject_cast<CRwzRwListItem *>(taskList->itemWidget(taskList->item(row))))
            tasks.append(taskRow->task());
    }
    m_groupRecord.itemList = tasks;
}

void CRwzRwListItem::startEditing()
{
    if (!m_editable)
        return;
    m_name->hide();
    m_editor->setText(name());
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
}

void CRwzRwListItem::onEditingFinished()
{
    // editingFinished comes on Enter and again on loss of focus, which hiding the editor can
    // itself cause. The visibility test lets only the first of these through.
    if (!m_editor->isVisible())
        return;
    m_editor->hide();
    m_name->show();
    const QString text = m_editor->text().trimmed();
    // A blank name keeps the old one.
    if (text.isEmpty())
        return;
    setName(text);
    // The record must follow the label, because group(), task() and collectTasks hand out the
    // record and would otherwise return the old name.
    if (m_group)
        m_groupRecord.name = text;
    else
        m_taskRecord.name = text;
}

void CRwzRwListItem::onBtnRemoveClicked()
{
    // The owner may destroy this row in answer, so it has to defer the deletion until this click
    // has been handled.
    emit signal_removeclicked(m_rowId);
}

void CRwzRwListItem::setSelected(bool selected, bool notify)
{
    Q_UNUSED(notify)
    m_selected = selected;
    updateStatus();
}

void CRwzRwListItem::updateStatus()
{
    m_area->setProperty("status", QVariant(m_selected ? QStringLiteral("select") : QStringLiteral("normal")));
    if (m_editable)
        m_remove->setVisible(m_selected);
    // Qt does not match style sheet selectors again when a dynamic property changes; unpolish
    // followed by polish forces it, so the new status becomes visible.
    m_area->style()->unpolish(m_area);
    m_area->style()->polish(m_area);
}

bool CRwzRwListItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit signal_itemclicked(m_rowId);
            break;
        case QEvent::MouseButtonDblClick:
            startEditing();
            break;
        case QEvent::Enter:
            if (m_editable)
                m_remove->show();
            break;
        // Moving the pointer onto the remove button sends no Leave to the area, since the button
        // is its child, so the button stays there to be clicked.
        case QEvent::Leave:
            if (m_editable)
                m_remove->hide();
            break;
        default:
            break;
        }
    }
    // Nothing is swallowed here: a press also travels on to the list, which can then make this row
    // current.
    return QWidget::eventFilter(watched, event);
}
