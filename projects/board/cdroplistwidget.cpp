#include "cdroplistwidget.h"

#include "cmimedata.h"
#include "ctaskitem.h"
#include "dropmaths.h"

#include <projects/csummarymanager.h>

#include <core/timewindow.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>
#include <QMutex>
#include <QScrollBar>

namespace {

QMutex &dropLock()
{
    static QMutex lock;
    return lock;
}

TimeWindow &pressWindow()
{
    static TimeWindow window;
    return window;
}

CDropListWidget::Clock &pressClock()
{
    static CDropListWidget::Clock now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return now;
}

// Holds the drop lock when it could be taken and gives it back on every way
// out of the scope, also when the list died inside the drag's event loop.
class DropLockTry
{
public:
    DropLockTry()
        : m_held(dropLock().tryLock())
    {
    }
    ~DropLockTry()
    {
        if (m_held)
            dropLock().unlock();
    }
    DropLockTry(const DropLockTry &) = delete;
    DropLockTry &operator=(const DropLockTry &) = delete;
    bool held() const { return m_held; }

private:
    bool m_held;
};

} // namespace

CDropListWidget::CDropListWidget(QWidget *parent)
    : QListWidget(parent)
{
    pressWindow().length = 500;
    // The list starts its own drags (startCardDrag) and takes only its own
    // drag data, so the view's built-in item drags stay off.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDefaultDropAction(Qt::MoveAction);
    // Every row is one card high: the view lays a thousand rows out without
    // asking each for its size.
    setUniformItemSizes(true);
    // The rows' texts are sort keys under their cards: not shaped and painted.
    setItemDelegate(new CoveredRowDelegate(this));
    m_rows = new LazyRowWidgets(this, kRowHeight, [this](QListWidgetItem *row) { return makeRowCard(row); });
    m_rows->setRefill([this](QWidget *card, QListWidgetItem *row) { return refillRowCard(card, row); });
    // Ten columns side by side each keep a few cards beyond the view: a
    // card costs much, and those few refill a jump anywhere.
    m_rows->setAround(kSpareRows);
    m_rows->setKeep(kKeptRows);
    // The dragged card stays with its row while the drag runs.
    m_rows->setPinned([this](QWidget *card) { return m_dragRow && m_rows->widget(m_dragRow) == card; });
}

QWidget *CDropListWidget::makeRowCard(QListWidgetItem *row)
{
    if (CTaskItem *card = m_makeCard ? m_makeCard(row) : nullptr)
        return card;
    const auto dropped = m_dropped.constFind(row->data(kTaskIdRole).toLongLong());
    if (dropped == m_dropped.constEnd())
        return nullptr;
    auto *card = new CTaskItem(viewport());
    card->setGroup(dropped->groupId, dropped->resourceType);
    card->setTask(dropped->task);
    return card;
}

bool CDropListWidget::refillRowCard(QWidget *widget, QListWidgetItem *row)
{
    auto *card = qobject_cast<CTaskItem *>(widget);
    if (!card)
        return false;
    if (m_refillCard && m_refillCard(card, row))
        return true;
    const auto dropped = m_dropped.constFind(row->data(kTaskIdRole).toLongLong());
    if (dropped == m_dropped.constEnd())
        return false;
    card->setGroup(dropped->groupId, dropped->resourceType);
    card->setTask(dropped->task);
    return true;
}

void CDropListWidget::bindRowsInView()
{
    m_rows->refresh();
}

void CDropListWidget::showEvent(QShowEvent *event)
{
    QListWidget::showEvent(event);
    bindRowsInView();
}

void CDropListWidget::setClock(Clock now)
{
    pressClock() = now ? std::move(now) : [] { return QDateTime::currentMSecsSinceEpoch(); };
}

bool CDropListWidget::dropLockFree()
{
    DropLockTry probe;
    return probe.held();
}

void CDropListWidget::sortByOrder(Qt::SortOrder order)
{
    m_dragRow = nullptr;
    sortItems(order);
}

CTaskItem *CDropListWidget::cardAt(int row) const
{
    return cardOf(item(row));
}

CTaskItem *CDropListWidget::cardOf(QListWidgetItem *row) const
{
    return row ? qobject_cast<CTaskItem *>(m_rows->widget(row)) : nullptr;
}

void CDropListWidget::forgetRow(QListWidgetItem *row)
{
    if (row == m_dragRow)
        m_dragRow = nullptr;
    m_rows->forget(row);
}

void CDropListWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !pressWindow().isActive(pressClock()())) {
        pressWindow().start(pressClock()());
        DropLockTry lock;
        if (lock.held()) {
            m_dragRow = nullptr;
            QListWidgetItem *row = itemAt(event->pos());
            CTaskItem *card = cardOf(row);
            if (card && card->mayDrag()) {
                m_dragRow = row;
                m_pressPos = event->pos();
            }
        }
    }
    QListWidget::mousePressEvent(event);
}

void CDropListWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragRow)
        return;
    if ((event->buttons() & Qt::LeftButton) && dropLockFree()
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        startCardDrag();
    QListWidget::mouseMoveEvent(event);
}

void CDropListWidget::startCardDrag()
{
    DropLockTry lock;
    if (!lock.held())
        return;
    QListWidgetItem *dragged = m_dragRow;
    CTaskItem *card = cardOf(dragged);
    if (!card) {
        m_dragRow = nullptr;
        return;
    }
    auto *data = new CMimeData;
    data->setGroupId(card->groupId());
    data->setResourceType(card->resourceType());
    data->setTask(card->task());
    auto *drag = new QDrag(this);
    m_drag = drag;
    drag->setMimeData(data);
    const QPixmap picture = card->grab();
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));

    QPointer<CDropListWidget> self(this);
    const Qt::DropAction action = drag->exec(Qt::MoveAction);
    // The drag ran its own event loop: the list, or its rows, may be gone.
    pressWindow().start(pressClock()());
    if (!self)
        return;
    if (action == Qt::MoveAction && m_dragRow == dragged && row(dragged) >= 0) {
        forgetRow(dragged);
        delete takeItem(row(dragged));
    }
    m_dragRow = nullptr;
}

void CDropListWidget::dragEnterEvent(QDragEnterEvent *event)
{
    auto *source = qobject_cast<CDropListWidget *>(event->source());
    if (!source || !qobject_cast<const CMimeData *>(event->mimeData())) {
        event->ignore();
        return;
    }
    if (source != this)
        event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CDropListWidget::dragMoveEvent(QDragMoveEvent *event)
{
    auto *source = qobject_cast<CDropListWidget *>(event->source());
    if (!source || !qobject_cast<const CMimeData *>(event->mimeData())) {
        event->ignore();
        return;
    }
    if (source != this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    QListWidgetItem *under = itemAt(event->pos());
    const bool overItself = under && under == m_dragRow;
    m_overItself = overItself;
    // Over the dragged card itself the drop is refused: link is an action
    // the drag does not allow.
    if (overItself) {
        event->setDropAction(Qt::LinkAction);
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CDropListWidget::dropEvent(QDropEvent *event)
{
    auto *source = qobject_cast<CDropListWidget *>(event->source());
    const auto *data = qobject_cast<const CMimeData *>(event->mimeData());
    if (!source || !data || !dropCard(source, *data, event->pos())) {
        event->ignore();
        return;
    }
    // The source list removes its row once the drag returns the move.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

bool CDropListWidget::dropCard(CDropListWidget *source, const CMimeData &data, const QPoint &pos)
{
    m_dropPos = pos;
    QListWidgetItem *under = itemAt(pos);
    if (source == this && under && under == m_dragRow)
        return false;
    const int underRow = under ? row(under) : -1;
    bool lowerHalf = false;
    if (QWidget *card = cardOf(under))
        lowerHalf = card->mapFrom(viewport(), pos).y() > card->height() / 2;
    const int insertAt = dropmaths::insertRow(underRow, lowerHalf, count());
    const qint64 targetId = under ? under->data(kTaskIdRole).toLongLong() : 0;

    auto *newRow = new QListWidgetItem;
    newRow->setSizeHint(QSize(0, kRowHeight));
    newRow->setData(kTaskIdRole, data.task().id);
    m_dropped.insert(data.task().id, Dropped {data.task(), data.groupId(), data.resourceType()});
    insertItem(insertAt, newRow);
    // Shown at once where it was dropped, with the task it carries.
    if (auto *card = qobject_cast<CTaskItem *>(m_rows->ensure(newRow))) {
        card->setGroup(data.groupId(), data.resourceType());
        card->setTask(data.task());
    }

    CSummaryManager::instance()->changeItemOrder(
        data.task().id, targetId, dropmaths::targetGroup(source == this, m_groupId));
    emit signal_updateItems();
    return true;
}
