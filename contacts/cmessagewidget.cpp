/*
 * Builds the heading of one day and adds that day's activities to the page's list. Both add
 * methods cut the clock time out of the full time text, fill a row widget and hand it to placeRow,
 * which makes the list item and remembers the row. placeRow sets no line positions, so sortItems
 * has to run after rows were added.
 */
#include <contacts/cmessagewidget.h>

#include <contacts/cmessagewidgetitem.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSortPrefix(8, QLatin1Char(' '));

QString recordTimeText(const BehSummaryBean &record)
{
    if (!record.createTimeText.isEmpty())
        return record.createTimeText;
    // This layout puts the hour at position 11, where the add methods start cutting.
    return record.createTime.isValid() ? record.createTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                       : QString();
}

} // namespace

CMessageWidget::CMessageWidget(const QString &dayText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MessageWidget"));
    resize(540, 60);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setStyleSheet(QStringLiteral("background:transparent;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(30);
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("widget"));
    auto *lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(30, 0, 0, 0);
    m_date = new QLabel(dayText, line);
    m_date->setObjectName(QStringLiteral("labelDate"));
    m_date->setFixedHeight(30);
    m_date->setStyleSheet(QStringLiteral("font-family:\"微软雅黑\";font-size:14px;color:rgb(51,51,51);"));
    lineLayout->addWidget(m_date);
    layout->addWidget(line);
}

QString CMessageWidget::dayText() const
{
    return m_date->text();
}

QList<CMessageWidgetItem *> CMessageWidget::rows() const
{
    QList<CMessageWidgetItem *> alive;
    for (const QPointer<CMessageWidgetItem> &row : m_rows) {
        if (row)
            alive.append(row);
    }
    return alive;
}

bool CMessageWidget::addMessageItem(const BehSummaryBean &record)
{
    // The list is tested before the id is recorded, so a record turned away for want of a list can
    // still be added later.
    if (!m_list || m_ids.contains(record.id))
        return false;
    m_ids.insert(record.id);
    const QString createTime = recordTimeText(record);
    // Takes hours and minutes: "2024-03-05 14:07:09" gives "14:07". A record without a time gives
    // an empty text.
    auto *row = new CMessageWidgetItem(createTime.mid(11, 5), this);
    row->setTexts(record.personName, record.descript, QString());
    row->setUserId(record.belongToResId);
    placeRow(row, createTime);
    return true;
}

void CMessageWidget::addCreateItem(const QString &createTime, qint64 creatorId, const QString &creatorName,
    const QString &containerName, const QString &createdName)
{
    if (!m_list)
        return;
    auto *row = new CMessageWidgetItem(createTime.mid(11, 8), this);
    row->setTexts(creatorName, QStringLiteral("在 [%1] 创建了 %2").arg(containerName, createdName),
        QStringLiteral("查看项目"));
    row->setUserId(creatorId);
    placeRow(row, createTime);
}

void CMessageWidget::placeRow(CMessageWidgetItem *row, const QString &createTime)
{
    // The constructor puts the item into the list at once; its place within the day comes from the
    // page's ordering by this text.
    auto *item = new QListWidgetItem(kSortPrefix + createTime, m_list);
    item->setForeground(Qt::transparent);
    // Without the hint the item would be as high as its hidden text, not as the row widget.
    item->setSizeHint(row->size());
    m_list->setItemWidget(item, row);
    row->setSortKey(createTime);
    m_rows.append(row);
}

void CMessageWidget::sortItems()
{
    // Rows deleted with their items have left null pointers, which must go before the comparison
    // below dereferences them.
    m_rows.removeAll(nullptr);
    if (m_rows.isEmpty())
        return;
    // The keys compare as text, which is time order for year-first, zero-padded times. Rows of
    // equal time keep the order in which they were added.
    std::stable_sort(m_rows.begin(), m_rows.end(),
        [](const QPointer<CMessageWidgetItem> &a, const QPointer<CMessageWidgetItem> &b) {
            return a->sortKey() > b->sortKey();
        });
    if (m_rows.size() == 1) {
        m_rows.first()->setLinePosition(CMessageWidgetItem::Only);
        return;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const int position = i == 0  ? CMessageWidgetItem::First
            : i == m_rows.size() - 1 ? CMessageWidgetItem::Last
                                     : CMessageWidgetItem::Middle;
        m_rows.at(i)->setLinePosition(position);
    }
}

int CMessageWidget::refreshIcons()
{
    const QList<CMessageWidgetItem *> alive = rows();
    for (CMessageWidgetItem *row : alive)
        row->refreshIcon();
    return alive.size();
}
