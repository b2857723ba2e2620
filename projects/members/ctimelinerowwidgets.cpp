/*
 * Gives the activity rows of a list their widgets through a LazyRowWidgets, which calls back here
 * to make a widget for an item or to refill one it kept. Both callbacks read the row through the
 * item's data roles, and a CTimelineItem answers the text roles from its own fields. A valid time
 * marks an item as an activity row; other items are declined. Signals of the list's model release
 * widgets before their rows go, while callers ask for refreshes, at once or queued.
 */
#include <projects/members/ctimelinerowwidgets.h>

#include <projects/members/cmessagewidgetitem.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QListWidget>

namespace {

const char kObjectName[] = "timelineRowWidgets";

// An empty time still counts as a row, since a QVariant holding an empty QString is valid; a
// heading answers an invalid QVariant.
bool isTimelineRow(const QListWidgetItem *item)
{
    return item->data(CTimelineRowWidgets::TimeRole).isValid();
}

// Serves new and refilled widgets alike, so a field left out here would keep what the widget
// showed for its previous row.
void fillRow(CMessageWidgetItem *row, const QListWidgetItem *item)
{
    row->setTime(item->data(CTimelineRowWidgets::TimeRole).toString());
    row->setTexts(item->data(CTimelineRowWidgets::NameRole).toString(),
        item->data(CTimelineRowWidgets::MessageRole).toString(),
        item->data(CTimelineRowWidgets::ActionRole).toString());
    row->setUserId(item->data(CTimelineRowWidgets::UserRole).toLongLong());
    row->setSortKey(item->text().trimmed());
    row->setLinePosition(item->data(CTimelineRowWidgets::PositionRole).toInt());
}

} // namespace

CTimelineRowWidgets *CTimelineRowWidgets::of(QListWidget *list)
{
    // The constructor parents the object to the list under this name, so a second call finds it
    // instead of making another.
    if (auto *rows
        = list->findChild<CTimelineRowWidgets *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return rows;
    return new CTimelineRowWidgets(list);
}

CTimelineRowWidgets::CTimelineRowWidgets(QListWidget *list)
    : QObject(list)
    , m_list(list)
{
    setObjectName(QLatin1String(kObjectName));
    // Rows of differing heights: the day headings are lower.
    m_rows = new LazyRowWidgets(m_list, [this](QListWidgetItem *item) -> QWidget * {
        if (!isTimelineRow(item))
            return nullptr;
        // Made inside the view: a row moved there later is styled twice.
        auto *row = new CMessageWidgetItem(QString(), m_list->viewport());
        fillRow(row, item);
        return row;
    });
    m_rows->setParent(this);
    m_rows->setRefill([](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CMessageWidgetItem *>(widget);
        if (!row || !isTimelineRow(item))
            return false;
        fillRow(row, item);
        return true;
    });
    // A jump refills the widgets it leaves rather than making new ones.
    m_rows->setKeep(LazyRowWidgets::kAround);
    // Rows the page removes or clears take their widgets back to the kept
    // ones before they are deleted.
    QAbstractItemModel *model = m_list->model();
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) { forgetRows(first, last); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rows->forgetAll(); });
}

// Must run while the rows are still in the model: after the removal the same numbers would name
// other items. The row `last` is included.
void CTimelineRowWidgets::forgetRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_rows->forget(m_list->item(row));
}

void CTimelineRowWidgets::refreshSoon()
{
    QMetaObject::invokeMethod(m_rows, &LazyRowWidgets::refresh, Qt::QueuedConnection);
}

void CTimelineRowWidgets::refresh()
{
    m_rows->refresh();
}

CMessageWidgetItem *CTimelineRowWidgets::widget(QListWidgetItem *item) const
{
    return qobject_cast<CMessageWidgetItem *>(m_rows->widget(item));
}

int CTimelineRowWidgets::madeCount() const
{
    return m_rows->madeCount();
}

CTimelineItem::CTimelineItem(const QString &sortText)
    : QListWidgetItem(sortText, nullptr, kType)
    , m_sortText(sortText)
{
}

CTimelineItem::CTimelineItem(const QString &sortText, const Row &row)
    : QListWidgetItem(sortText, nullptr, kType)
    , m_sortText(sortText)
    , m_row(row)
    , m_isRow(true)
{
}

// PositionRole has no case here, so it is read from the item's own data, where setData puts it.
QVariant CTimelineItem::data(int role) const
{
    switch (role) {
    case CTimelineRowWidgets::TimeRole:
        return m_isRow ? QVariant(m_row.time) : QVariant();
    case CTimelineRowWidgets::NameRole:
        return m_isRow ? QVariant(m_row.name) : QVariant();
    case CTimelineRowWidgets::MessageRole:
        return m_isRow ? QVariant(m_row.message) : QVariant();
    case CTimelineRowWidgets::ActionRole:
        return m_isRow ? QVariant(m_row.action) : QVariant();
    case CTimelineRowWidgets::UserRole:
        return m_isRow ? QVariant(m_row.userId) : QVariant();
    default:
        return QListWidgetItem::data(role);
    }
}

// The type is checked before the static_cast, which relies on it. Texts compare by character code:
// after the same day, "3" sorts behind "23:59:59" because '3' is greater than '2'.
bool CTimelineItem::operator<(const QListWidgetItem &other) const
{
    if (other.type() != kType)
        return QListWidgetItem::operator<(other);
    return m_sortText < static_cast<const CTimelineItem &>(other).m_sortText;
}
