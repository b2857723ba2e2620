#include <platform/windowlooks/edgeresize.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace {

const char kWatcherName[] = "orv_edgeresize";

Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool left = edges & Qt::LeftEdge;
    const bool right = edges & Qt::RightEdge;
    const bool top = edges & Qt::TopEdge;
    const bool bottom = edges & Qt::BottomEdge;
    if ((left && top) || (right && bottom))
        return Qt::SizeFDiagCursor;
    if ((right && top) || (left && bottom))
        return Qt::SizeBDiagCursor;
    if (left || right)
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

// Watches the events the window system sends the window's QWindow and the
// windows of its native children. It listens at the application, ahead of
// every window, and picks the window's own as the events come: a web page
// shown inside makes native windows of the widgets above it, which then get
// the pointer in their place, up to the border. It owns the override cursor
// while the pointer is in the band.
//
// The window manager takes the resize over only from a press the window's
// own QWindow got: the message names the press's place, which Qt takes from
// the last pointer event of that QWindow, stale when a native child got the
// press. Then, and where the window manager takes no resize, the window
// follows the pointer itself until the button is let go.
class EdgeWatcher : public QObject
{
public:
    EdgeWatcher(QWidget *window, std::function<bool()> allowed, int band)
        : QObject(window)
        , m_window(window)
        , m_allowed(std::move(allowed))
        , m_band(band)
    {
        setObjectName(QLatin1String(kWatcherName));
        QCoreApplication::instance()->installEventFilter(this);
    }

    ~EdgeWatcher() override { showEdges({}); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress
            && type != QEvent::MouseButtonRelease && type != QEvent::Leave && type != QEvent::Hide)
            return false;
        QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
        auto *target = qobject_cast<QWindow *>(watched);
        while (target && target->parent())
            target = target->parent();
        if (!handle || target != handle)
            return false;
        switch (type) {
        case QEvent::MouseMove: {
            const auto *move = static_cast<QMouseEvent *>(event);
            if (m_dragEdges) {
                followPointer(move->globalPos());
                return true;
            }
            // A drag that began inside the window (a selection, the title
            // bar) keeps its own cursor.
            if (move->buttons() == Qt::NoButton)
                showEdges(edgesUnder(m_window->mapFromGlobal(move->globalPos())));
            return false;
        }
        case QEvent::MouseButtonPress: {
            const auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() != Qt::LeftButton)
                return false;
            const Qt::Edges edges = edgesUnder(m_window->mapFromGlobal(press->globalPos()));
            if (!edges)
                return false;
            if (watched == handle && handle->startSystemResize(edges)) {
                showEdges({});
                return true;
            }
            m_dragEdges = edges;
            m_pressedAt = press->globalPos();
            m_startGeometry = m_window->geometry();
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!m_dragEdges)
                return false;
            m_dragEdges = {};
            showEdges({});
            return true;
        default:
            if (!m_dragEdges)
                showEdges({});
            return false;
        }
    }

private:
    Qt::Edges edgesUnder(const QPoint &local) const
    {
        if (!m_window || !m_window->isWindow() || m_window->isMaximized() || m_window->isFullScreen()
            || (m_allowed && !m_allowed()))
            return {};
        return edgeresize::edgesAt(m_window->size(), local, m_band);
    }

    // The dragged edges follow the pointer; the window keeps its least and
    // largest size, its other edges stay where they are.
    void followPointer(const QPoint &global)
    {
        const QPoint by = global - m_pressedAt;
        const QSize least = m_window->minimumSize();
        const QSize most = m_window->maximumSize();
        int left = m_startGeometry.left();
        int right = m_startGeometry.right();
        int top = m_startGeometry.top();
        int bottom = m_startGeometry.bottom();
        dragAxis(left, right, by.x(), m_dragEdges & Qt::LeftEdge, m_dragEdges & Qt::RightEdge, least.width(),
            most.width());
        dragAxis(top, bottom, by.y(), m_dragEdges & Qt::TopEdge, m_dragEdges & Qt::BottomEdge, least.height(),
            most.height());
        const QRect next(QPoint(left, top), QPoint(right, bottom));
        if (next != m_window->geometry())
            m_window->setGeometry(next);
    }

    // One axis of the drag: its dragged end moves by `by`, as far as the
    // span [low, high] stays within [least, most].
    static void dragAxis(int &low, int &high, int by, bool lowDragged, bool highDragged, int least, int most)
    {
        if (lowDragged)
            low = qBound(high + 1 - most, low + by, high + 1 - least);
        if (highDragged)
            high = qBound(low - 1 + least, high + by, low - 1 + most);
    }

    void showEdges(Qt::Edges edges)
    {
        if (!edges) {
            if (m_overriding)
                QGuiApplication::restoreOverrideCursor();
            m_overriding = false;
            return;
        }
        if (m_overriding) {
            QGuiApplication::changeOverrideCursor(cursorFor(edges));
        } else {
            QGuiApplication::setOverrideCursor(cursorFor(edges));
            m_overriding = true;
        }
    }

    QPointer<QWidget> m_window;
    std::function<bool()> m_allowed;
    int m_band;
    bool m_overriding = false;
    // The resize the window makes itself, while the button is held.
    Qt::Edges m_dragEdges;
    QPoint m_pressedAt;
    QRect m_startGeometry;
};

} // namespace

namespace edgeresize {

void install(QWidget *window, std::function<bool()> allowed, int band)
{
    if (!window)
        return;
    delete window->findChild<QObject *>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly);
    new EdgeWatcher(window, std::move(allowed), band);
}

Qt::Edges edgesAt(const QSize &size, const QPoint &local, int band)
{
    if (band <= 0 || !QRect(QPoint(0, 0), size).contains(local))
        return {};
    const int corner = 2 * band;
    const bool nearLeft = local.x() < band;
    const bool nearRight = local.x() >= size.width() - band;
    const bool nearTop = local.y() < band;
    const bool nearBottom = local.y() >= size.height() - band;
    Qt::Edges edges;
    if (nearLeft || nearRight) {
        edges |= nearLeft ? Qt::LeftEdge : Qt::RightEdge;
        if (local.y() < corner)
            edges |= Qt::TopEdge;
        else if (local.y() >= size.height() - corner)
            edges |= Qt::BottomEdge;
    }
    if (nearTop || nearBottom) {
        edges |= nearTop ? Qt::TopEdge : Qt::BottomEdge;
        if (local.x() < corner)
            edges |= Qt::LeftEdge;
        else if (local.x() >= size.width() - corner)
            edges |= Qt::RightEdge;
    }
    return edges;
}

} // namespace edgeresize
