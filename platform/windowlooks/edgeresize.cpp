#include <platform/windowlooks/edgeresize.h>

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

// Watches the window's QWindow once it has one (it is made when the window
// is first shown) and owns the override cursor while the pointer is in the
// band.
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
        window->installEventFilter(this);
        watchHandle();
    }

    ~EdgeWatcher() override { showEdges({}); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
                watchHandle();
            return false;
        }
        if (watched != m_handle)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto *move = static_cast<QMouseEvent *>(event);
            // A drag that began inside the window (a selection, the title
            // bar) keeps its own cursor.
            if (move->buttons() == Qt::NoButton)
                showEdges(edgesUnder(move->localPos().toPoint()));
            return false;
        }
        case QEvent::MouseButtonPress: {
            const auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() != Qt::LeftButton)
                return false;
            const Qt::Edges edges = edgesUnder(press->localPos().toPoint());
            if (!edges || !m_handle->startSystemResize(edges))
                return false;
            showEdges({});
            return true;
        }
        case QEvent::Leave:
        case QEvent::Hide:
            showEdges({});
            return false;
        default:
            return false;
        }
    }

private:
    void watchHandle()
    {
        QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
        if (!handle || handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        m_handle->installEventFilter(this);
    }

    Qt::Edges edgesUnder(const QPoint &local) const
    {
        if (!m_window || !m_window->isWindow() || m_window->isMaximized() || m_window->isFullScreen()
            || (m_allowed && !m_allowed()))
            return {};
        return edgeresize::edgesAt(m_window->size(), local, m_band);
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
    QPointer<QWindow> m_handle;
    std::function<bool()> m_allowed;
    int m_band;
    bool m_overriding = false;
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
