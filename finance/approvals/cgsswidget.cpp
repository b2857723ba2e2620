/*
 * Keeps one row widget per record id and matches the rows to each new list of records instead of
 * building them afresh. setRecords() drops, updates and adds rows; addRecordRow() makes a row,
 * enters it in m_rows and then emits signal_addHeight, so that the owner can ask rowsHeight() and
 * resize the group. The list items and m_rows must change together, since the rows are found
 * through the map and counted through the list.
 */
#include <finance/approvals/cgsswidget.h>

#include <finance/approvals/cgssitem.h>
#include <finance/approvals/ctbgswidget.h>
#include <widgets/showwidgetbyname.h>

#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 60;
// The id is stored on the item too, because m_rows is sorted by id and can't tell the order on
// screen, which rowIds() returns.
constexpr int kRecordIdRole = Qt::UserRole + 1;

} // namespace

CGSSWidget::CGSSWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CGSSWidget"));
    resize(400, 132);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#widget{background:#ffffff;}"));
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 30, 0, 1);
    column->setSpacing(20);
    m_title = new QLabel(QStringLiteral("2018-01-02 周二"), frame);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#333333;"));
    column->addWidget(m_title);
    m_list = new QListWidget(frame);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget{border:none;border-bottom:1px solid rgb(219,219,219);}"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    column->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this, &CGSSWidget::on_listWidget_itemClicked);
}

void CGSSWidget::setTitle(const QString &text)
{
    m_title->setText(text);
}

QString CGSSWidget::title() const
{
    return m_title->text();
}

// Computed from the count rather than from the layout, so it is right before the group was ever
// shown: three rows give 180.
int CGSSWidget::rowsHeight() const
{
    return m_list->count() * kRowHeight;
}

// With rows 5 and 7 shown and records 7 and 9 given, row 5 is dropped, row 7 is refilled where it
// stands and row 9 is appended. An id that occurs twice gets one row, filled by its later record,
// since addRecordRow() enters the id in m_rows at once.
void CGSSWidget::setRecords(const QList<WorkHourRecord> &records)
{
    QSet<qint64> ids;
    for (const WorkHourRecord &record : records)
        ids.insert(record.recordId);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // The row widget is reached through the item, so it has to go before the item is deleted.
        m_list->removeItemWidget(it.value());
        delete it.value();
        it = m_rows.erase(it);
    }
    for (const WorkHourRecord &record : records) {
        if (QListWidgetItem *item = m_rows.value(record.recordId))
            qobject_cast<CGSSItem *>(m_list->itemWidget(item))->setRecord(record);
        else
            addRecordRow(record);
    }
}

void CGSSWidget::addRecordRow(const WorkHourRecord &record)
{
    auto *row = new CGSSItem(m_list->viewport());
    row->setRecord(record);
    // Creating the item with the list as parent appends it, which setItemWidget() below needs.
    auto *item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(0, kRowHeight));
    item->setData(kRecordIdRole, record.recordId);
    m_list->setItemWidget(item, row);
    // Comes after the append, so the new row is counted: the second row raises the minimum from 60
    // to 120.
    m_list->setMinimumHeight(rowsHeight());
    m_rows.insert(record.recordId, item);
    // Sent last, because the receiver reads rowsHeight() straight away and must find the new row
    // in it.
    emit signal_addHeight();
}

QList<qint64> CGSSWidget::rowIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_list->count(); ++i)
        ids << m_list->item(i)->data(kRecordIdRole).toLongLong();
    return ids;
}

CGSSItem *CGSSWidget::row(qint64 recordId) const
{
    // value() gives null for an unknown id, and the caller then gets null as well.
    QListWidgetItem *item = m_rows.value(recordId);
    return item ? qobject_cast<CGSSItem *>(m_list->itemWidget(item)) : nullptr;
}

// The item is not used: all rows of a group belong to the same day, and the dialog is opened for a
// day, not for a record.
void CGSSWidget::on_listWidget_itemClicked(QListWidgetItem *)
{
    auto *dialog = qobject_cast<CTBGSWidget *>(
        ShowWidgetByName<CTBGSWidget>(QStringLiteral("CTBGSWidget"), QStringLiteral("填报工时"), this));
    // A group that was never given a day holds an invalid date; the dialog then stays as it
    // opened.
    if (dialog && m_day.isValid())
        dialog->setDateAndMode(m_teamId, true, m_day);
}
