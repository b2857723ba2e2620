#include <platform/kitbase/logger.h>
#include <platform/ui/box.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/window.h>
#include <platform/windowlooks/stacking.h>
#include <platform/windowlooks/translucency.h>
#include <platform/windowlooks/windowtitles.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

    int s_dispatchDepth = 0;
    const int kShadowWidth = 12;
    // Without a compositing manager there is no soft shadow: a thin frame
    // instead outlines the window and keeps its edges for resizing.
    const int kPlainFrameWidth = 3;

    LPARAM MakePointParam(const QPoint &p)
    {
        return static_cast<LPARAM>(
            (static_cast<uint32_t>(p.y() & 0xffff) << 16) | static_cast<uint32_t>(p.x() & 0xffff));
    }

    int ToVirtualKey(int key)
    {
        switch (key) {
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
            return VK_TAB;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            break;
        }
        if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
            return key;
        return key & 0xffff;
    }

    // Hands key events of any widget of a toolkit window to the window's
    // HandleMessage before the widget sees them. Keys are never swallowed.
    class KeyForwarder : public QObject
    {
    public:
        using QObject::QObject;

        static void Install()
        {
            static KeyForwarder *forwarder = nullptr;
            if (!forwarder && qApp) {
                forwarder = new KeyForwarder(qApp);
                qApp->installEventFilter(forwarder);
            }
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
                return false;
            auto *widget = qobject_cast<QWidget *>(watched);
            // A key travels up the parents as one event object: hand it over
            // once (a later event may reuse the address, so the type, time
            // and receiver decide).
            auto *key = static_cast<QKeyEvent *>(event);
            if (event == m_last && event->type() == m_lastType && key->timestamp() == m_lastTime && widget
                && m_lastReceiver && widget->isAncestorOf(m_lastReceiver))
                return false;
            m_last = event;
            m_lastType = event->type();
            m_lastTime = key->timestamp();
            m_lastReceiver = widget;
            Window *window = widget ? Window::FromWidget(widget) : nullptr;
            if (!window || !window->IsWindow())
                return false;
            Window::DispatchGuard guard;
            window->SendMessage(event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP,
                static_cast<WPARAM>(ToVirtualKey(key->key())), static_cast<LPARAM>(key->modifiers()));
            return false;
        }

    private:
        const QEvent *m_last = nullptr;
        QEvent::Type m_lastType = QEvent::None;
        ulong m_lastTime = 0;
        QPointer<QWidget> m_lastReceiver;
    };

} // namespace

// The native window of a ui::Window.
class WindowHost : public QWidget
{
public:
    WindowHost(Window *window, QWidget *parent, Qt::WindowFlags flags)
        : QWidget(parent, flags)
        , m_window(window)
    {
    }
    ~WindowHost() override
    {
        if (m_window) {
            Window *window = m_window;
            m_window = nullptr;
            window->OnHostDestroyed();
        }
    }

    Window *m_window;
    QMargins m_shadow;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (m_shadow.isNull())
            return;
        QPainter painter(this);
        const QRect client = rect().marginsRemoved(m_shadow);
        if (!translucency::isTranslucent(this)) {
            painter.fillRect(rect(), Qt::white);
            painter.setPen(QColor(0xc0, 0xc4, 0xcc));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
            return;
        }
        // Every frame of a list scrolled inside the window repaints a part
        // of it: the soft shadow is drawn once per size, and a frame copies
        // only the parts of it asked for.
        const qreal ratio = devicePixelRatioF();
        if (m_shadowSize != size() || m_shadowMargins != m_shadow || m_shadowRatio != ratio)
            MakeShadowStrips(ratio);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect &part : event->region()) {
            const QRect inside = part & client;
            if (!inside.isEmpty())
                painter.fillRect(inside, Qt::white);
            for (const ShadowStrip &strip : m_shadowStrips) {
                const QRect piece = part & strip.place;
                if (piece.isEmpty())
                    continue;
                const QRectF source(
                    QPointF(piece.topLeft() - strip.place.topLeft()) * ratio, QSizeF(piece.size()) * ratio);
                painter.drawImage(QRectF(piece), strip.image, source);
            }
        }
    }

    // The shadow around the client area as four strips (above, below, left
    // and right of it) cut from one drawing of the whole window: the client
    // area, white, is not kept.
    void MakeShadowStrips(qreal ratio)
    {
        m_shadowSize = size();
        m_shadowMargins = m_shadow;
        m_shadowRatio = ratio;
        m_shadowStrips.clear();
        const QRect client = rect().marginsRemoved(m_shadow);
        QImage whole(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::transparent);
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        const int steps = m_shadow.left();
        for (int i = steps; i > 0; --i) {
            const double t = 1.0 - double(i) / steps;
            QPainterPath path;
            path.addRoundedRect(QRectF(client).adjusted(-i, -i + 2, i, i + 2), 4 + i, 4 + i);
            painter.setBrush(QColor(0, 0, 0, static_cast<int>(4 + 28 * t * t)));
            painter.drawPath(path);
        }
        painter.end();
        const QRect all = rect();
        const QRect places[] = {
            QRect(all.left(), all.top(), all.width(), m_shadow.top()),
            QRect(all.left(), client.bottom() + 1, all.width(), m_shadow.bottom()),
            QRect(all.left(), client.top(), m_shadow.left(), client.height()),
            QRect(client.right() + 1, client.top(), m_shadow.right(), client.height()),
        };
        for (const QRect &place : places) {
            if (place.isEmpty())
                continue;
            const QRect pixels(
                (QPointF(place.topLeft()) * ratio).toPoint(), (QSizeF(place.size()) * ratio).toSize());
            m_shadowStrips.push_back({place, whole.copy(pixels)});
        }
    }

    struct ShadowStrip
    {
        QRect place;
        QImage image;
    };
    std::vector<ShadowStrip> m_shadowStrips;
    QSize m_shadowSize;
    QMargins m_shadowMargins;
    qreal m_shadowRatio = 0;

    void resizeEvent(QResizeEvent *) override
    {
        if (m_window)
            m_window->OnHostResized();
    }

    void closeEvent(QCloseEvent *event) override
    {
        // The window decides: WM_CLOSE destroys it unless a handler keeps it.
        event->ignore();
        if (!m_window || !m_window->IsWindow())
            return;
        Window::DispatchGuard guard;
        m_window->SendMessage(WM_CLOSE, 0, 0);
    }

    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (!m_window || !m_window->IsWindow())
            return;
        // Maximised and restored windows of the same size still hear of it (WM_SIZE).
        if (event->type() == QEvent::WindowStateChange) {
            m_window->OnHostResized();
            return;
        }
        if (event->type() != QEvent::ActivationChange)
            return;
        Window::DispatchGuard guard;
        // Activation first, then focus, as windows receive them; the
        // window may be gone after either.
        QPointer<WindowHost> self(this);
        const bool active = isActiveWindow();
        m_window->SendMessage(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
        if (!self || !m_window || !m_window->IsWindow())
            return;
        m_window->SendMessage(active ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_window)
            return;
        if (event->button() == Qt::LeftButton && m_window->IsResizable()) {
            m_resizeEdges = EdgesAt(event->pos());
            if (m_resizeEdges) {
                m_resizeStart = geometry();
                m_resizeOrigin = event->globalPos();
                return;
            }
        }
        Window::DispatchGuard guard;
        QPointer<WindowHost> self(this);
        const QPoint client = event->pos() - QPoint(m_shadow.left(), m_shadow.top());
        const UINT msg = event->button() == Qt::LeftButton ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        m_window->SendMessage(msg, 0, MakePointParam(client));
        if (!self || !m_window || event->button() != Qt::LeftButton)
            return;
        const QMargins caption = m_window->GetCaptionRect();
        const QRect band(caption.left(), caption.top(),
            width() - m_shadow.left() - m_shadow.right() - caption.left() - caption.right(),
            caption.bottom());
        if (isWindow() && band.contains(client)) {
            m_dragging = true;
            m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging) {
            move(event->globalPos() - m_dragOffset);
            return;
        }
        if (m_resizeEdges) {
            ResizeTo(event->globalPos());
            return;
        }
        if (m_window && m_window->IsResizable() && !event->buttons())
            UpdateResizeCursor(EdgesAt(event->pos()));
        if (m_window && m_window->IsWindow()) {
            Window::DispatchGuard guard;
            m_window->SendMessage(
                WM_MOUSEMOVE, 0, MakePointParam(event->pos() - QPoint(m_shadow.left(), m_shadow.top())));
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_dragging = false;
        m_resizeEdges = 0;
        if (!m_window || !m_window->IsWindow())
            return;
        Window::DispatchGuard guard;
        const UINT msg = event->button() == Qt::LeftButton ? WM_LBUTTONUP : WM_RBUTTONUP;
        m_window->SendMessage(msg, 0, MakePointParam(event->pos() - QPoint(m_shadow.left(), m_shadow.top())));
    }

    void wheelEvent(QWheelEvent *event) override
    {
        if (!m_window || !m_window->IsWindow())
            return;
        Window::DispatchGuard guard;
        m_window->SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(event->angleDelta().y()), 0);
    }

private:
    enum Edge { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

    // The shadow band around the client area resizes the window.
    int EdgesAt(const QPoint &pos) const
    {
        if (m_shadow.isNull() || !isWindow())
            return 0;
        const QRect client = rect().marginsRemoved(m_shadow);
        int edges = 0;
        if (pos.x() < client.left())
            edges |= kLeft;
        else if (pos.x() > client.right())
            edges |= kRight;
        if (pos.y() < client.top())
            edges |= kTop;
        else if (pos.y() > client.bottom())
            edges |= kBottom;
        return edges;
    }

    void UpdateResizeCursor(int edges)
    {
        if ((edges & (kLeft | kTop)) == (kLeft | kTop) || (edges & (kRight | kBottom)) == (kRight | kBottom))
            setCursor(Qt::SizeFDiagCursor);
        else if ((edges & (kRight | kTop)) == (kRight | kTop)
            || (edges & (kLeft | kBottom)) == (kLeft | kBottom))
            setCursor(Qt::SizeBDiagCursor);
        else if (edges & (kLeft | kRight))
            setCursor(Qt::SizeHorCursor);
        else if (edges & (kTop | kBottom))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    }

    void ResizeTo(const QPoint &globalPos)
    {
        const QPoint delta = globalPos - m_resizeOrigin;
        QRect r = m_resizeStart;
        const QSize minimum = minimumSize();
        if (m_resizeEdges & kLeft)
            r.setLeft(std::min(r.left() + delta.x(), r.right() - minimum.width() + 1));
        if (m_resizeEdges & kRight)
            r.setRight(std::max(r.right() + delta.x(), r.left() + minimum.width() - 1));
        if (m_resizeEdges & kTop)
            r.setTop(std::min(r.top() + delta.y(), r.bottom() - minimum.height() + 1));
        if (m_resizeEdges & kBottom)
            r.setBottom(std::max(r.bottom() + delta.y(), r.top() + minimum.height() - 1));
        setGeometry(r);
    }

    bool m_dragging = false;
    QPoint m_dragOffset;
    int m_resizeEdges = 0;
    QRect m_resizeStart;
    QPoint m_resizeOrigin;
};

namespace {

    // Keeps the toolkit's topmost windows (WS_EX_TOPMOST: the team notice,
    // the face picker, the link notice) above the program's other windows.
    // A window manager keeps a window that asks to stay on top above the
    // others only in its own band: the transients of a main window that
    // fills the screen, and so every chat over it, are stacked in the band
    // of full-screen windows above it, and a raise asked by the program is
    // not always granted. What it does keep is a window above the window it
    // is transient for: each window of the program that comes to the front
    // becomes the one the topmost windows stand above.
    class TopmostKeeper : public QObject
    {
    public:
        using QObject::QObject;

        static void Install()
        {
            static TopmostKeeper *keeper = nullptr;
            if (!keeper && qApp) {
                keeper = new TopmostKeeper(qApp);
                qApp->installEventFilter(keeper);
            }
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::Show && event->type() != QEvent::WindowActivate)
                return false;
            auto *widget = qobject_cast<QWidget *>(watched);
            if (!widget || !widget->isWindow())
                return false;
            if (IsTopmost(widget)) {
                // A window turns topmost only as it is shown (made so, or
                // shown again after the flag changed): the ones to keep
                // above are known without a walk over every widget of the
                // program (a long list may hold a hundred thousand).
                if (!m_topmost.contains(widget))
                    m_topmost.append(widget);
                return false;
            }
            if (widget->windowType() == Qt::Popup)
                return false;
            m_front = widget;
            if (!m_pending) {
                m_pending = true;
                // Once the window is made and mapped: its native window exists then.
                QMetaObject::invokeMethod(
                    this, [this] { KeepAbove(); }, Qt::QueuedConnection);
            }
            return false;
        }

    private:
        static bool IsTopmost(const QWidget *widget)
        {
            return widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
                && dynamic_cast<const WindowHost *>(widget) && widget->windowType() != Qt::Popup;
        }

        void KeepAbove()
        {
            m_pending = false;
            QWidget *front = m_front;
            QWindow *frontWindow = front ? front->windowHandle() : nullptr;
            if (!frontWindow || !front->isVisible() || front->isMinimized())
                return;
            m_topmost.removeAll(QPointer<QWidget>());
            const QList<QPointer<QWidget>> topmost = m_topmost;
            for (QWidget *window : topmost) {
                if (!window)
                    continue;
                QWindow *own = window->windowHandle();
                if (!own || !IsTopmost(window) || !window->isVisible() || window->isMinimized())
                    continue;
                // Not under a window that stands above it already (one it opened).
                bool opensFromIt = false;
                for (QWindow *up = frontWindow; up && !opensFromIt; up = up->transientParent())
                    opensFromIt = up == own;
                if (opensFromIt)
                    continue;
                if (own->transientParent() == frontWindow)
                    continue;
                stacking::keepAbove(window, front);
                // The window manager reads whom a window stands above as it
                // maps it: mapped again at once, without taking the keyboard.
                // The headless platform has no stacking order to change.
                if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
                    const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
                    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
                    window->hide();
                    window->show();
                    window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
                }
            }
        }

        QPointer<QWidget> m_front;
        // The topmost windows shown so far (gone ones dropped as met).
        QList<QPointer<QWidget>> m_topmost;
        bool m_pending = false;
    };

} // namespace

Window::DispatchGuard::DispatchGuard()
{
    ++s_dispatchDepth;
}

Window::DispatchGuard::~DispatchGuard()
{
    --s_dispatchDepth;
}

bool Window::DispatchGuard::Active()
{
    return s_dispatchDepth > 0;
}

void Window::DeleteWidgetSafely(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    if (DispatchGuard::Active()) {
        // Not found by name any more while it waits for its deletion.
        widget->setObjectName(QString());
        for (QObject *child : widget->findChildren<QObject *>())
            child->setObjectName(QString());
        widget->deleteLater();
    } else {
        delete widget;
    }
}

Window *Window::FromWidget(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *host = dynamic_cast<WindowHost *>(w))
            return host->m_window;
    }
    return nullptr;
}

Window::Window()
{
    GlobalManager::AssertUIThread();
}

Window::~Window()
{
    if (m_host) {
        // Deleted directly (a failed creation, a test): take the native window along.
        WindowHost *host = m_host;
        m_host = nullptr;
        host->m_window = nullptr;
        delete host;
    }
}

QWidget *Window::OpenerWindow()
{
    // While a modal dialog shows, a window opened meanwhile (an incoming
    // call) stacks over it: the dialog blocks every window but its own, and
    // the window manager keeps it above every window not transient for it.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !modal->isMinimized())
        return modal->window();
    QWidget *active = QApplication::activeWindow();
    if (!active || !active->isVisible() || active->isMinimized() || active->windowType() == Qt::Popup)
        return nullptr;
    return active;
}

HWND Window::Create(HWND parent, const std::u16string &windowName, DWORD style, DWORD exStyle, bool layered,
    const QRect &rect)
{
    GlobalManager::AssertUIThread();
    if (m_host)
        return m_host;
    KeyForwarder::Install();
    TopmostKeeper::Install();
    const bool child = (style & WS_CHILD) && parent;
    // The window this one stacks over: its owner, else the window of the
    // application it was opened from (the active one). X11 window managers
    // keep a window above another only when it is transient for it, and a
    // main window that fills the screen is stacked above every other
    // window while it has the focus: a window that is not transient for it
    // would open, or slide, behind it.
    QWidget *stacksOver = nullptr;
    if (!child && !m_popup)
        stacksOver = parent ? parent->window() : OpenerWindow();
    Qt::WindowFlags flags;
    if (child) {
        flags = Qt::Widget;
    } else if (m_popup) {
        flags = Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    } else {
        flags = Qt::Window | Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOOLWINDOW)
            flags |= Qt::Tool;
        else if (stacksOver)
            // Qt marks a window transient only when it is a dialog or a tool.
            flags |= Qt::Dialog;
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    m_wantsShadow = layered && !child;
    m_owner = parent;
    m_host = new WindowHost(this, child ? parent : nullptr, flags);
    // The keyboard rests on the window itself until a control asks for it
    // (an edit in InitWindow) or the user clicks or tabs to one. Left to Qt,
    // a window that comes to the front would hand it to its first button,
    // and the space or Return of someone typing elsewhere a moment before
    // (an incoming call over a form) would press it.
    if (!child)
        m_host->setFocus(Qt::OtherFocusReason);
    m_host->setWindowTitle(QString::fromStdU16String(windowName));
    m_host->setMouseTracking(false);
    // The soft shadow needs a compositing manager; without one the window is
    // drawn opaque and without it (a translucent window would come out black).
    m_layered = m_wantsShadow && translucency::makeTranslucent(m_host);
    // Its native window is made when it is first shown, where the opener
    // has placed it by then.
    stacking::keepAbove(m_host, stacksOver);
    // Owned: goes with its owner.
    if (!child && parent)
        QObject::connect(parent, &QObject::destroyed, m_host, [this] { DestroyWindow(); });
    {
        DispatchGuard guard;
        QPointer<WindowHost> host(m_host);
        const LRESULT created = HandleMessage(WM_CREATE, 0, 0);
        if (created == -1 || !host) {
            // Creation failed: no native window, no destruction messages; the
            // opener still owns the object.
            if (host) {
                host->m_window = nullptr;
                delete host.data();
            }
            m_host = nullptr;
            return nullptr;
        }
    }
    // A window named after its class shows its skin's title (or the
    // client's name) from the start, even before it is first shown.
    windowtitles::apply(m_host);
    if (!rect.isEmpty())
        SetPos(rect);
    else if (m_root && !m_sized)
        ResizeClient(m_root->EstimateSize(QSize(400, 300)));
    if (m_autoHeight)
        ArrangeRoot();
    return m_host;
}

HWND Window::GetHWND() const
{
    return m_host;
}

bool Window::IsWindow() const
{
    return m_host && !m_destroying;
}

void Window::Close(UINT result)
{
    if (!IsWindow())
        return;
    auto task = ToWeakCallback([this, result] {
        if (IsWindow())
            SendMessage(WM_CLOSE, result, 0);
    });
    QMetaObject::invokeMethod(
        m_host,
        [task] {
            DispatchGuard guard;
            task();
        },
        Qt::QueuedConnection);
}

void Window::DestroyWindow()
{
    if (!m_host || m_destroying)
        return;
    m_destroying = true;
    {
        DispatchGuard guard;
        HandleMessage(WM_DESTROY, 0, 0);
    }
    if (m_host)
        DeleteWidgetSafely(m_host);
}

void Window::OnHostDestroyed()
{
    HWND hwnd = m_host;
    if (!m_destroying) {
        m_destroying = true;
        DispatchGuard guard;
        HandleMessage(WM_DESTROY, 0, 0);
    }
    m_host = nullptr;
    m_root = nullptr;
    OnFinalMessage(hwnd);
}

void Window::OnFinalMessage(HWND)
{
    delete this;
}

void Window::ShowWindow(bool show, bool takeFocus)
{
    if (!IsWindow())
        return;
    if (!show) {
        m_host->hide();
        return;
    }
    if (!takeFocus)
        m_host->setAttribute(Qt::WA_ShowWithoutActivating, true);
    m_host->show();
    if (takeFocus)
        SetForeground();
    m_host->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void Window::ShowNormal()
{
    if (IsWindow())
        m_host->showNormal();
}

void Window::Restore()
{
    if (IsWindow())
        m_host->showNormal();
}

void Window::Minimize()
{
    if (IsWindow())
        m_host->showMinimized();
}

void Window::Maximize()
{
    if (IsWindow())
        m_host->showMaximized();
}

bool Window::IsMinimized() const
{
    return IsWindow() && m_host->isMinimized();
}

void Window::SetForeground()
{
    if (!IsWindow())
        return;
    // The headless platform has no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_host->raise();
    m_host->activateWindow();
}

bool Window::IsWindowEnabled() const
{
    return IsWindow() && m_host->isEnabled();
}

void Window::EnableWindow(bool enable)
{
    if (IsWindow())
        m_host->setEnabled(enable);
}

QMargins Window::GetShadowCorner() const
{
    return m_host ? m_host->m_shadow : QMargins();
}

void Window::SetShadowAttached(bool attached)
{
    m_shadowAttached = attached;
    if (!m_host)
        return;
    const QSize client = GetPos().size();
    const int band = m_layered ? kShadowWidth : kPlainFrameWidth;
    m_host->m_shadow
        = attached && m_wantsShadow && m_host->isWindow() ? QMargins(band, band, band, band) : QMargins();
    // The client keeps its size; a window nobody sized still takes its
    // content's size when it is created.
    ApplyClientSize(client);
    if (!m_minInfo.isEmpty())
        SetMinInfo(m_minInfo.width(), m_minInfo.height());
}

QRect Window::GetPos(bool withShadow) const
{
    if (!m_host)
        return QRect();
    const QRect frame(m_host->isWindow() ? m_host->pos() : m_host->mapToGlobal(QPoint(0, 0)), m_host->size());
    return withShadow ? frame : frame.marginsRemoved(m_host->m_shadow);
}

void Window::SetPos(const QRect &clientRect)
{
    if (!m_host)
        return;
    const QRect frame = clientRect.marginsAdded(m_host->m_shadow);
    if (m_host->isWindow())
        m_host->setGeometry(frame);
    else
        m_host->setGeometry(QRect(m_host->parentWidget()->mapFromGlobal(frame.topLeft()), frame.size()));
}

void Window::Resize(int width, int height)
{
    ResizeClient(QSize(width, height));
}

void Window::ResizeClient(const QSize &size)
{
    if (!m_host)
        return;
    m_sized = true;
    ApplyClientSize(size);
}

void Window::ApplyClientSize(const QSize &size)
{
    if (!m_host)
        return;
    const QMargins s = m_host->m_shadow;
    QSize client = size;
    if (!m_minInfo.isEmpty())
        client = client.expandedTo(m_minInfo);
    m_host->resize(client.width() + s.left() + s.right(), client.height() + s.top() + s.bottom());
}

void Window::SetTopMost(bool topMost)
{
    if (!IsWindow() || !m_host->isWindow())
        return;
    const bool visible = m_host->isVisible();
    m_host->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (visible)
        m_host->show();
}

void Window::SetWindowText(const std::u16string &text)
{
    if (m_host)
        m_host->setWindowTitle(QString::fromStdU16String(text));
}

void Window::SetIcon(const QIcon &icon)
{
    if (m_host)
        m_host->setWindowIcon(icon);
}

void Window::SetResizable(bool resizable)
{
    m_resizable = resizable;
    if (m_host)
        m_host->setMouseTracking(resizable);
}

void Window::SetMinInfo(int width, int height)
{
    m_minInfo = QSize(width, height);
    if (m_host) {
        const QMargins s = m_host->m_shadow;
        m_host->setMinimumSize(width + s.left() + s.right(), height + s.top() + s.bottom());
    }
}

void Window::CenterWindow()
{
    if (!m_host || !m_host->isWindow())
        return;
    QWidget *owner = m_owner ? m_owner->window() : nullptr;
    QScreen *screen = nullptr;
    if (owner)
        screen = QGuiApplication::screenAt(owner->frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::screenAt(m_host->frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const bool overOwner = owner && owner->isVisible() && !owner->isMinimized();
    const QRect around = overOwner ? owner->frameGeometry() : area;
    const QRect client = GetPos();
    QRect placed(QPoint(0, 0), client.size());
    placed.moveCenter(around.center());
    // Stay inside the work area.
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    const QMargins s = m_host->m_shadow;
    m_host->move(placed.topLeft() - QPoint(s.left(), s.top()));
}

LRESULT Window::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    GlobalManager::AssertUIThread();
    DispatchGuard guard;
    return HandleMessage(uMsg, wParam, lParam);
}

void Window::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow())
        return;
    auto task = ToWeakCallback([this, uMsg, wParam, lParam] {
        if (IsWindow())
            SendMessage(uMsg, wParam, lParam);
    });
    QMetaObject::invokeMethod(
        m_host, [task] { task(); }, Qt::QueuedConnection);
}

void Window::AddMessageFilter(IUIMessageFilter *filter)
{
    if (filter && std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end())
        m_filters.push_back(filter);
}

void Window::RemoveMessageFilter(IUIMessageFilter *filter)
{
    m_filters.erase(std::remove(m_filters.begin(), m_filters.end(), filter), m_filters.end());
}

LRESULT Window::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const std::vector<IUIMessageFilter *> filters = m_filters;
    for (IUIMessageFilter *filter : filters) {
        bool handled = false;
        const LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled)
            return result;
    }
    switch (uMsg) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_KILLFOCUS:
        EndHover();
        return 0;
    default:
        return 0;
    }
}

void Window::AttachDialog(Box *root)
{
    if (!m_host || !root)
        return;
    m_root = root;
    static_cast<QWidget *>(root)->setParent(m_host);
    static_cast<QWidget *>(static_cast<Control *>(root))->show();
    SetShadowAttached(m_shadowAttached);
    LayoutRoot();
}

Control *Window::FindControl(const std::u16string &name) const
{
    return FindControl(QString::fromStdU16String(name));
}

Control *Window::FindControl(const QString &name) const
{
    if (!m_root || name.isEmpty())
        return nullptr;
    return m_root->FindSubControl(name);
}

Control *Window::FindControl(const QPoint &clientPoint) const
{
    if (!m_root)
        return nullptr;
    QWidget *w = m_root->childAt(clientPoint);
    for (; w; w = w->parentWidget()) {
        if (auto *control = dynamic_cast<Control *>(w))
            return control;
    }
    return m_root;
}

void Window::EndHover()
{
    if (m_hover)
        m_hover->EndHover();
    if (m_root)
        m_root->EndHover();
    m_hover = nullptr;
}

void Window::SetHoverControl(Control *control)
{
    m_hover = control;
}

bool Window::Notify(EventArgs &)
{
    return false;
}

void Window::OnHostResized()
{
    LayoutRoot();
    if (IsWindow()) {
        const QSize client = GetPos().size();
        DispatchGuard guard;
        const QWidget *top = m_host->window();
        const WPARAM kind = top->isMinimized() ? SIZE_MINIMIZED
            : top->isMaximized()               ? SIZE_MAXIMIZED
                                               : SIZE_RESTORED;
        HandleMessage(WM_SIZE, kind, MakePointParam(QPoint(client.width(), client.height())));
    }
}

void Window::LayoutRoot()
{
    if (!m_host || !m_root)
        return;
    const QRect client = m_host->rect().marginsRemoved(m_host->m_shadow);
    m_root->SetPos(client);
}

void Window::ArrangeRoot()
{
    if (!m_host || !m_root)
        return;
    if (m_autoHeight) {
        const int width = GetPos().width();
        const QSize natural = m_root->EstimateSize(QSize(width, 100000));
        if (natural.height() != GetPos().height()) {
            ApplyClientSize(QSize(width, natural.height()));
            LayoutRoot();
            return;
        }
    }
    LayoutRoot();
}

void PushOwnerDisabled(QWidget *owner)
{
    if (!owner)
        return;
    const int count = owner->property("ui_disable_count").toInt();
    owner->setProperty("ui_disable_count", count + 1);
    owner->setEnabled(false);
}

void PopOwnerDisabled(QWidget *owner)
{
    if (!owner)
        return;
    const int count = owner->property("ui_disable_count").toInt() - 1;
    owner->setProperty("ui_disable_count", std::max(0, count));
    if (count <= 0)
        owner->setEnabled(true);
}

} // namespace ui
