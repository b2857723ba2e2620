/*
 * Lets a combo box and a list widget share one model, so that rows can carry a cut text, the full
 * text and a value. Rows enter through addItemText or insertItemText, which build the item, put it
 * in the list and then cover it with a label. The cut text is only for display: the tool tip and
 * each new cut come from the full text. The list and the box each have a current row, and
 * setCurrentRow moves both.
 */
#include "ccombobox.h"

#include <widgets/lists/nofocusdelegate.h>

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const QString toolTipStyle = QStringLiteral(
    "QToolTip{border:1px solid #dbdbdb;border-radius:2px;background-color:#f9f8fd;color:#666666;"
    "font:12px \"微软雅黑\";margin:0px 0px 0px 0px;height:26px;}");

} // namespace

CComboBox::CComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_list(new QListWidget(this))
{
    // A view does not own its delegate, so the list is made its parent.
    m_list->setItemDelegate(new NoFocusDelegate(m_list));
    // The box must have the list's model before it takes the list as its view.
    setModel(m_list->model());
    setView(m_list);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &CComboBox::onCurrentIndexChanged);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget{color:#ffffff;font: 12px \"微软雅黑\";}QListView::item{color:#666666;background-color: "
        "#ffffff;}QListView::item:hover{color:#666666;background-color: "
        "#f8f8f8;}QListView::item:selected{color:"
        "#666666;background-color: #f8f8f8;}"));
    m_list->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar{background:transparent; width: 10px;}QScrollBar::handle{ background:lightgray; "
        "border:2px solid "
        "transparent; border-radius:5px; }QScrollBar::handle:hover{ background:gray; }QScrollBar::sub-line{ "
        "background:transparent; }QScrollBar::add-line{ background:transparent; }"));
}

int CComboBox::elisionWidth() const
{
    // A box 200 pixels wide leaves 155 for the text; one of 80 would leave 35 and gets 50.
    return qMax(width() - 45, 50);
}

QListWidgetItem *CComboBox::makeRow(const QString &text, const QVariant &value) const
{
    auto *item = new QListWidgetItem;
    item->setText(fontMetrics().elidedText(text, Qt::ElideRight, elisionWidth()));
    item->setData(FullTextRole, text);
    item->setData(ValueRole, value);
    item->setForeground(QColor(102, 102, 102));
    item->setSizeHint(QSize(0, 30));
    return item;
}

// The item must already be in the list, as a widget can be set only on a row the list knows. The
// label is empty and transparent, so the row's own text shows through.
void CComboBox::dressRow(QListWidgetItem *item)
{
    auto *cover = new QLabel;
    cover->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
    m_list->setItemWidget(item, cover);
}

void CComboBox::addItemText(const QString &text, const QVariant &value)
{
    // The first row of an empty box is the one it shows, so its full text becomes the tool tip.
    if (m_list->count() == 0)
        setToolTip(text);
    QListWidgetItem *item = makeRow(text, value);
    m_list->addItem(item);
    dressRow(item);
}

void CComboBox::insertItemText(int index, const QString &text, const QVariant &value)
{
    if (m_list->count() == 0)
        setToolTip(text);
    QListWidgetItem *item = makeRow(text, value);
    m_list->insertItem(index, item);
    dressRow(item);
}

// Takes row 0 until none is left, as the rest move up each time. takeItem hands the item over to
// the caller, which therefore deletes it.
void CComboBox::clearItems()
{
    while (m_list->count() > 0) {
        QListWidgetItem *item = m_list->item(0);
        if (QWidget *cover = m_list->itemWidget(item)) {
            m_list->removeItemWidget(item);
            delete cover;
        }
        delete m_list->takeItem(0);
    }
    clear();
    setToolTip(QString());
}

// Reads the list's current row, not the box's index, so choose rows in code with setCurrentRow.
// Without a current row the first one stands in; an empty list gives an invalid value.
QVariant CComboBox::currentItemData(int role) const
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item && m_list->count() > 0)
        item = m_list->item(0);
    return item ? item->data(role) : QVariant();
}

QVariant CComboBox::itemDataAt(int index, int role) const
{
    if (index < 0 || index >= m_list->count())
        return QVariant();
    QListWidgetItem *item = m_list->item(index);
    return item ? item->data(role) : QVariant();
}

void CComboBox::setCurrentRow(int index)
{
    // The list moves before the box, so that a slot on currentIndexChanged that calls
    // currentItemData gets the new row. An index of -1 clears both.
    if (index < m_list->count())
        m_list->setCurrentRow(index);
    setCurrentIndex(index);
}

// Disconnecting first keeps it to one connection however often this is called; otherwise the slot
// would run several times for each change.
void CComboBox::connectIndexChanged()
{
    disconnect(
        this, qOverload<int>(&QComboBox::currentIndexChanged), this, &CComboBox::onCurrentIndexChanged);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &CComboBox::onCurrentIndexChanged);
}

// A given style sheet replaces the default look entirely and gets only the tool tip's style added;
// an empty one selects the grey default.
void CComboBox::setStyleSheetWithToolTip(const QString &styleSheet)
{
    if (!styleSheet.isEmpty()) {
        setStyleSheet(styleSheet + toolTipStyle);
        return;
    }
    setStyleSheet(toolTipStyle
        + QStringLiteral(
            "QComboBox{background-color:#f8f8fc;color: #666666;border:1px solid #dbdbdb;"
            "border-radius:2px;padding-left:16px;}QComboBox::drop-down{width:30px; border:none;"
            "color: rgb(102, 102, 102);}QComboBox::down-arrow{image:url(:/style/blue/signin/"
            "drop_down_icon_hover.png);}QComboBox::down-arrow::hover{image:url(:/style/blue/signin/"
            "drop_down_icon.png);}QComboBox QAbstractItemView::item{height:50px;}"));
}

// An index of -1, as after clearing, empties the tool tip.
void CComboBox::onCurrentIndexChanged(int index)
{
    QListWidgetItem *item = index >= 0 ? m_list->item(index) : nullptr;
    setToolTip(item ? item->data(FullTextRole).toString() : QString());
}

void CComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
}

void CComboBox::resizeEvent(QResizeEvent *event)
{
    const int available = elisionWidth();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        // Cut from the full text and not from the shown one, so a box that grows gets back the
        // letters it had lost.
        item->setText(
            fontMetrics().elidedText(item->data(FullTextRole).toString(), Qt::ElideRight, available));
    }
    QComboBox::resizeEvent(event);
}

void CComboBox::wheelEvent(QWheelEvent *event)
{
    // The base class, which would change the current row, is not called; the ignored event goes on
    // to the parent widget.
    event->ignore();
}

CComboBoxEx::CComboBoxEx(QWidget *parent)
    : QComboBox(parent)
{
}

void CComboBoxEx::wheelEvent(QWheelEvent *event)
{
    // Without this a turn of the wheel over the box would change its choice.
    event->ignore();
}
