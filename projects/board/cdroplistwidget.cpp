#include "cdroplistwidget.h"

#include "cmimedata.h"
#include "ctaskitem.h"
#include "dropmaths.h"

#include <projects/csummarymanager.h>

#include <core/timewindow.h>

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
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CDropListWidget::bindRowsInView);
}

void CDropListWidget::bindRowsInView()
{
    if (!m_makeCard || count() == 0)
        return;
    const QModelIndex top = indexAt(QPoint(1, 1));
    const int first = top.isValid() ? top.row() : 0;
    const int shown = viewport()->height() / kRowHeight + 1;
    const int from = qMax(0, first - kSpareRows);
    const int to = qMin(count() - 1, first + shown + kSpareRows);
    // Cards of rows far outside go back (the rows of cards dropped or
    // removed meanwhile are forgotten); only the rows with cards are looked
    // at, not the whole list.
    for (int i = m_carded.size() - 1; i >= 0; --i) {
        const QPersistentModelIndex index = m_carded.at(i);
        QListWidgetItem *row = index.isValid() ? itemFromIndex(index) : nullptr;
        auto *card = row ? qobject_cast<CTaskItem *>(itemWidget(row)) : nullptr;
        if (!card) {
            m_carded.removeAt(i);
            continue;
        }
        const int r = index.row();
        if (row == m_dragRow || (r >= from - kKeptRows && r <= to + kKeptRows))
            continue;
        m_carded.removeAt(i);
        removeItemWidget(row);
        if (!m_refillCard)
            continue; // the view deletes it later
        // The view let go of it with a deferred delete: it is kept instead.
        QCoreApplication::removePostedEvents(card, QEvent::DeferredDelete);
        card->hide();
        m_spare.append(card);
    }
    for (int r = from; r <= to; ++r) {
        QListWidgetItem *row = item(r);
        if (itemWidget(row))
            continue;
        CTaskItem *card = nullptr;
        while (!card && !m_spare.isEmpty()) {
            CTaskItem *kept = m_spare.takeLast();
            if (kept && m_refillCard(kept, row))
                card = kept;
            else if (kept)
                kept->deleteLater();
        }
        if (!card)
            card = m_makeCard(row);
        if (!card)
            continue;
        setItemWidget(row, card);
        m_carded.append(QPersistentModelIndex(indexFromItem(row)));
    }
}

void CDropListWidget::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    bindRowsInView();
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
    return qobject_cast<CTaskItem *>(itemWidget(item(row)));
}

void CDropListWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !pressWindow().isActive(pressClock()())) {
        pressWindow().start(pressClock()());
        DropLockTry lock;
        if (lock.held()) {
            m_dragRow = nullptr;
            QListWidgetItem *row = itemAt(event->pos());
            auto *card = row ? qobject_cast<CTaskItem *>(itemWidget(row)) : nullptr;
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
    CTaskItem *card = dragged ? qobject_cast<CTaskItem *>(itemWidget(dragged)) : nullptr;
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
        if (QWidget *moved = itemWidget(dragged))
            moved->deleteLater();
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
    if (QWidget *card = under ? itemWidget(under) : nullptr)
        lowerHalf = card->mapFrom(viewport(), pos).y() > card->height() / 2;
    const int insertAt = dropmaths::insertRow(underRow, lowerHalf, count());
    const qint64 targetId = under ? under->data(kTaskIdRole).toLongLong() : 0;

    auto *newRow = new QListWidgetItem;
    newRow->setSizeHint(QSize(0, kRowHeight));
    newRow->setData(kTaskIdRole, data.task().id);
    auto *card = new CTaskItem;
    if (!viewport()->styleSheet().isEmpty())
        card->setSharedLook();
    card->setGroup(data.groupId(), data.resourceType());
    card->setTask(data.task());
    insertItem(insertAt, newRow);
    setItemWidget(newRow, card);
    m_carded.append(QPersistentModelIndex(indexFromItem(newRow)));

    CSummaryManager::instance()->changeItemOrder(
        data.task().id, targetId, dropmaths::targetGroup(source == this, m_groupId));
    emit signal_updateItems();
    return true;
}
