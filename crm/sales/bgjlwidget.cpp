/*
 * Shows a customer's sales records as rows joined by a vertical line with dots. An answer for the
 * current customer only sets a flag and asks for a repaint; the next paint compares the manager's
 * records with the rows, which are found by record id. Rows are removed, refilled or added, then
 * sorted, given their place in the timeline, and the list is made as high as their sum. Each row
 * works out its own height from its remark, and the list item's size hint has to be set from it
 * after every fill.
 */
#include <crm/sales/bgjlwidget.h>

#include <core/formathelpers.h>
#include <data/business/cxsglmanager.h>
#include <widgets/lists/nofocusdelegate.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kPlainRowHeight = 90;
// What a row needs on top of its remark text: a document 40 pixels high makes a row of 156.
constexpr int kRemarkExtra = 116;
// The same colour as the row's background. The line is painted over rather than hidden, so it
// keeps its room in the layout and the dot does not move.
const char kInvisibleLine[] = "background-color: rgb(248, 248, 248);border:none;";
const char kVisibleLine[] = "background-color: rgb(229, 229, 229);border:none;";
const char kDot[] = "QLabel{border:none;image:url(:style/blue/team/team_task_xinjian_dynamic_pot_n.png);}";
const char kLastDot[]
    = "QLabel{border:none;image:url(:style/blue/team/team_task_xinjian_dynamic_overpot_n.png);}";

QFrame *line(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFixedWidth(2);
    return frame;
}

} // namespace

// Builds the timeline column on the left and the texts on the right. The remark box starts hidden
// and setData() shows it when there is something to show.
bgjlItem::bgjlItem(QWidget *parent)
    : QWidget(parent)
{
    resize(600, 186);
    // A QWidget subclass paints the background of its style sheet only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("bgjlItem{background: rgb(248, 248, 248);}"
                       "QLabel{font: 14px \"微软雅黑\"; color: rgb(102, 102, 102);}"
                       "QWidget#remarkBox{background: white;}"
                       "QTextEdit{font: 14px \"微软雅黑\"; color: #666666; border: none; background: white;}"
                       "QTextEdit:disabled{color: #999999;}"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(20);
    auto *timeline = new QVBoxLayout;
    timeline->setContentsMargins(0, 0, 0, 0);
    timeline->setSpacing(0);
    m_above = line(this);
    // The upper line has a fixed height and the lower one takes the rest, so the dot sits at the
    // same distance from the top in rows of any height and the line runs on into the next row.
    m_above->setFixedHeight(10);
    m_dot = new QLabel(this);
    m_dot->setFixedSize(12, 12);
    m_below = line(this);
    timeline->addWidget(m_above, 0, Qt::AlignHCenter);
    timeline->addWidget(m_dot);
    timeline->addWidget(m_below, 1, Qt::AlignHCenter);
    auto *column = new QWidget(this);
    column->setFixedWidth(12);
    column->setLayout(timeline);
    layout->addWidget(column);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 6, 0, 10);
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("timeLabel"));
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("descriptionLabel"));
    // Descriptions are shown literally; without this QLabel might take text that looks like markup
    // for rich text.
    m_description->setTextFormat(Qt::PlainText);
    m_remarkBox = new QWidget(this);
    m_remarkBox->setObjectName(QStringLiteral("remarkBox"));
    m_remarkBox->setAttribute(Qt::WA_StyledBackground);
    auto *boxLayout = new QVBoxLayout(m_remarkBox);
    boxLayout->setContentsMargins(10, 10, 10, 10);
    m_remark = new QTextEdit(m_remarkBox);
    m_remark->setObjectName(QStringLiteral("remarkEdit"));
    m_remark->setTabChangesFocus(true);
    // Disabled makes the remark read-only and brings the QTextEdit:disabled colour above into
    // effect.
    m_remark->setEnabled(false);
    m_remark->setMinimumWidth(458);
    m_remark->setFrameShape(QFrame::NoFrame);
    // No scroll bars are needed because onTextAreaChanged() makes the field as high as its
    // document.
    m_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_remark->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    boxLayout->addWidget(m_remark);
    right->addWidget(m_time);
    right->addWidget(m_description);
    right->addWidget(m_remarkBox);
    right->addStretch();
    layout->addLayout(right, 1);
    m_remarkBox->hide();
    connect(m_remark, &QTextEdit::textChanged, this, &bgjlItem::onTextAreaChanged);
    // Gives lines and dot a defined look until updateTimeline() knows the row's real place.
    setTimelineState(1);
}

// Fills the row and may be called again for a changed record. The height goes back to the plain
// value first, so a row whose remark has gone shrinks again. Callers read height() afterwards for
// the size hint.
void bgjlItem::setData(const BehSummaryBean &record)
{
    m_record = record;
    m_time->setText(serviceTimeText(record.createTime, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // Only the label gets the shortened text, cut to 500 pixels; m_record keeps the full
    // description.
    m_description->setText(m_description->fontMetrics().elidedText(record.descript, Qt::ElideRight, 500));
    setFixedHeight(kPlainRowHeight);
    QString remark = record.ext1;
    // Further parts go on lines of their own and empty ones are left out: "a", "" and "c" give two
    // lines, "a" and "c".
    for (const QString &more : {record.ext2, record.ext3}) {
        if (!more.isEmpty())
            remark += QLatin1Char('\n') + more;
    }
    if (remark.isEmpty()) {
        m_remarkBox->hide();
        return;
    }
    m_remarkBox->show();
    m_remark->setPlainText(remark);
    // Called directly as well, so that the height, just reset to the plain value, does not depend
    // on the textChanged signal.
    onTextAreaChanged();
}

void bgjlItem::onTextAreaChanged()
{
    const int documentHeight = static_cast<int>(m_remark->document()->size().height());
    m_remark->setFixedHeight(documentHeight);
    // Even an empty document is about one line high, so without this check an empty remark would
    // stretch the row beyond its plain height.
    if (!m_remark->toPlainText().isEmpty())
        setFixedHeight(documentHeight + kRemarkExtra);
}

// Colours the two line pieces and picks the dot for the row's place. The lines of neighbouring
// rows must agree, which is why updateTimeline() sets all rows together.
void bgjlItem::setTimelineState(int state)
{
    m_state = state;
    switch (state) {
    case 0:
        m_above->setStyleSheet(QString::fromLatin1(kInvisibleLine));
        m_below->setStyleSheet(QString::fromLatin1(kVisibleLine));
        m_dot->setStyleSheet(QString::fromLatin1(kDot));
        break;
    case 1:
        m_above->setStyleSheet(QString::fromLatin1(kVisibleLine));
        m_below->setStyleSheet(QString::fromLatin1(kVisibleLine));
        m_dot->setStyleSheet(QString::fromLatin1(kDot));
        break;
    case 2:
        m_above->setStyleSheet(QString::fromLatin1(kVisibleLine));
        m_below->setStyleSheet(QString::fromLatin1(kInvisibleLine));
        m_dot->setStyleSheet(QString::fromLatin1(kLastDot));
        break;
    case 3:
        m_above->setStyleSheet(QString::fromLatin1(kInvisibleLine));
        m_below->setStyleSheet(QString::fromLatin1(kInvisibleLine));
        m_dot->setStyleSheet(QString::fromLatin1(kLastDot));
        break;
    // An unknown state is stored, but the looks stay as they were.
    default:
        break;
    }
}

bgjlWidget::bgjlWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("recordList"));
    // setItemDelegate() does not take ownership, so the list is passed as parent to have the
    // delegate deleted with it.
    m_list->setItemDelegate(new NoFocusDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget{background: rgb(248, 248, 248);}"
                       "QListWidget::item:hover,QListWidget::item:selected{background: transparent;}"));
    layout->addWidget(m_list);
    layout->addStretch();
    fitHeight();
    connect(CXsglManager::instance(), &CXsglManager::signal_listSaleProcess, this,
        &bgjlWidget::onResponseListSaleProcess);
}

// Only changes which answers are accepted; the rows follow with the next refresh.
void bgjlWidget::setCustomerId(qint64 customerId)
{
    m_customerId = customerId;
}

// Follows the order of the items, so after sorting the first entry is the newest record. Each item
// gets its widget in addRecord().
QList<bgjlItem *> bgjlWidget::rows() const
{
    QList<bgjlItem *> out;
    for (int i = 0; i < m_list->count(); ++i)
        out.append(qobject_cast<bgjlItem *>(m_list->itemWidget(m_list->item(i))));
    return out;
}

void bgjlWidget::onResponseListSaleProcess(qlonglong customerId)
{
    if (customerId != m_customerId)
        return;
    // Several answers before one paint lead to a single refresh. While the widget is hidden
    // update() does nothing, but the flag stays and the first paint after showing picks it up.
    m_pending = true;
    update();
}

void bgjlWidget::paintEvent(QPaintEvent *event)
{
    if (m_pending) {
        // Cleared before the refresh, because the refresh changes child widgets and can cause
        // further paints, which must not start it again; an answer arriving meanwhile can still
        // set the flag anew.
        m_pending = false;
        refreshRecords();
    }
    QWidget::paintEvent(event);
}

// Matches rows to records by id. With rows 1, 2, 3 and records 2, 3, 4, row 1 is removed, 2 and 3
// are refilled and 4 is added. An id occurring twice in the records refills its one row.
void bgjlWidget::refreshRecords()
{
    ++m_refreshes;
    const QList<BehSummaryBean> records = CXsglManager::instance()->saleProcesses(m_customerId);
    QSet<qint64> ids;
    for (const BehSummaryBean &record : records)
        ids.insert(record.id);
    // A copy of the keys, since removeRecord() changes m_rows during the loop.
    const QList<qint64> shown = m_rows.keys();
    for (qint64 id : shown) {
        if (!ids.contains(id))
            removeRecord(id);
    }
    for (const BehSummaryBean &record : records) {
        if (m_rows.contains(record.id))
            updateRecord(record);
        else
            addRecord(record);
    }
    // Sorting comes first because the timeline state depends on a row's final position.
    m_list->sortItems(Qt::DescendingOrder);
    updateTimeline();
    fitHeight();
}

// Creates row and item together. The sort text is compared as text, so the time is padded with
// zeros to 15 digits; unpadded, "999" would count as later than "1000".
void bgjlWidget::addRecord(const BehSummaryBean &record)
{
    auto *row = new bgjlItem;
    // The hidden text orders the rows by creation time, newest first.
    auto *item = new QListWidgetItem(
        QStringLiteral("       %1").arg(record.createTime.toMSecsSinceEpoch(), 15, 10, QLatin1Char('0')));
    item->setData(kIdRole, record.id);
    m_list->addItem(item);
    // The item must already be in the list to carry a widget; from here on the list owns the row.
    m_list->setItemWidget(item, row);
    row->setData(record);
    // Read after setData(), which sets the row's height. The width can be 0 because a vertical
    // list gives its rows the full width.
    item->setSizeHint(QSize(0, row->height()));
    m_rows.insert(record.id, item);
}

void bgjlWidget::updateRecord(const BehSummaryBean &record)
{
    QListWidgetItem *item = m_rows.value(record.id);
    auto *row = qobject_cast<bgjlItem *>(m_list->itemWidget(item));
    if (!row)
        return;
    row->setData(record);
    // The remark may have grown or gone, and both the list's layout and fitHeight() go by the
    // hint, not by the widget.
    item->setSizeHint(QSize(0, row->height()));
}

void bgjlWidget::removeRecord(qint64 id)
{
    // Taking the entry out of the map first leaves no pointer to the deleted item behind; an
    // unknown id gives null and nothing happens.
    QListWidgetItem *item = m_rows.take(id);
    if (!item)
        return;
    // The view deletes the row widget it held.
    m_list->removeItemWidget(item);
    // Deleting a QListWidgetItem also takes it out of its list.
    delete item;
}

void bgjlWidget::updateTimeline()
{
    const QList<bgjlItem *> items = rows();
    const int n = items.size();
    // A single row is first and last at once; the loop below would give it state 0 with a line
    // leading down to nothing.
    if (n == 1) {
        items.first()->setTimelineState(3);
        return;
    }
    // Three rows get 0, 1 and 2, two rows get 0 and 2, and an empty list skips the loop.
    for (int i = 0; i < n; ++i)
        items.at(i)->setTimelineState(i == 0 ? 0 : (i == n - 1 ? 2 : 1));
}

// Adds up the size hints, so it has to run after all of them are set: rows of 90 and 156 give 246,
// and no rows give 0.
void bgjlWidget::fitHeight()
{
    // The list never scrolls by itself: its owner scrolls the whole form.
    int height = 0;
    for (int i = 0; i < m_list->count(); ++i)
        height += m_list->item(i)->sizeHint().height();
    m_list->setFixedHeight(height);
}
