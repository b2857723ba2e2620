#include <projects/members/ctimelinerowwidgets.h>

#include <projects/members/cmessagewidgetitem.h>

#include <QEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

namespace {

const char kObjectName[] = "timelineRowWidgets";

CMessageWidgetItem *makeRow(QListWidgetItem *item)
{
    auto *row = new CMessageWidgetItem(item->data(CTimelineRowWidgets::TimeRole).toString());
    row->setTexts(item->data(CTimelineRowWidgets::NameRole).toString(),
        item->data(CTimelineRowWidgets::MessageRole).toString(),
        item->data(CTimelineRowWidgets::ActionRole).toString());
    row->setUserId(item->data(CTimelineRowWidgets::UserRole).toLongLong());
    row->setSortKey(item->text().trimmed());
    row->setLinePosition(item->data(CTimelineRowWidgets::PositionRole).toInt());
    return row;
}

} // namespace

CTimelineRowWidgets *CTimelineRowWidgets::of(QListWidget *list)
{
    if (auto *rows
        = list->findChild<CTimelineRowWidgets *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return rows;
    return new CTimelineRowWidgets(list);
}

CTimelineRowWidgets::CTimelineRowWidgets(QListWidget *list)
    : QObject(list)
    , m_list(list)
    , m_timer(new QTimer(this))
{
    setObjectName(QLatin1String(kObjectName));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &CTimelineRowWidgets::refresh);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &CTimelineRowWidgets::refresh);
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CTimelineRowWidgets::refreshSoon);
    QAbstractItemModel *model = m_list->model();
    connect(model, &QAbstractItemModel::layoutChanged, this, &CTimelineRowWidgets::refreshSoon);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CTimelineRowWidgets::refreshSoon);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) { forgetRows(first, last); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_made.clear(); });
}

void CTimelineRowWidgets::forgetRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_made.remove(m_list->item(row));
}

void CTimelineRowWidgets::refreshSoon()
{
    m_timer->start();
}

void CTimelineRowWidgets::refresh()
{
    const int height = m_list->viewport()->height();
    for (auto it = m_made.begin(); it != m_made.end();) {
        const QRect rect = m_list->visualItemRect(*it);
        if (rect.bottom() >= -kKeepPixels && rect.top() <= height + kKeepPixels) {
            ++it;
            continue;
        }
        m_list->removeItemWidget(*it);
        it = m_made.erase(it);
    }
    const int count = m_list->count();
    if (count == 0)
        return;
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    const int first = qMax(0, (top.isValid() ? top.row() : 0) - kAroundRows);
    int below = 0;
    for (int row = first; row < count && below <= kAroundRows; ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (m_list->visualItemRect(item).top() >= height)
            ++below;
        if (!item->data(TimeRole).isValid() || m_made.contains(item))
            continue;
        m_list->setItemWidget(item, makeRow(item));
        m_made.insert(item);
    }
}

CMessageWidgetItem *CTimelineRowWidgets::widget(QListWidgetItem *item) const
{
    return m_made.contains(item) ? qobject_cast<CMessageWidgetItem *>(m_list->itemWidget(item)) : nullptr;
}
