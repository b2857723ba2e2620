#include "translucency.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QWidget>

#ifdef ORV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

// Its own category: the updater links this file without the other widgets.
Q_LOGGING_CATEGORY(lcTranslucency, "orv.widgets.translucency")

std::optional<bool> g_pinned;
std::optional<bool> g_detected;

#ifdef ORV_HAVE_XCB
// Asks the X server whether a compositing manager owns the selection of the
// default screen. A connection of its own: Qt's is not reachable through
// public interfaces.
bool x11CompositorRunning()
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_intern_atom_cookie_t atomCookie
        = xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData());
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    bool running = false;
    if (atom && atom->atom != XCB_NONE) {
        const xcb_get_selection_owner_cookie_t ownerCookie = xcb_get_selection_owner(connection, atom->atom);
        xcb_get_selection_owner_reply_t *owner
            = xcb_get_selection_owner_reply(connection, ownerCookie, nullptr);
        running = owner && owner->owner != XCB_NONE;
        std::free(owner);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return running;
}
#endif

// Fills an opaque window with its colour before the window paints itself. A
// palette would not do: a style sheet set on the window (or later on the
// application) replaces the palette it finds.
class OpaqueFill : public QObject
{
public:
    OpaqueFill(QWidget *window, const QColor &colour)
        : QObject(window)
        , m_colour(colour)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            auto *window = static_cast<QWidget *>(watched);
            QPainter(window).fillRect(window->rect(), m_colour);
        }
        return false;
    }

private:
    QColor m_colour;
};

bool detect()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
#ifdef ORV_HAVE_XCB
    const bool running = x11CompositorRunning();
    if (!running)
        qCInfo(lcTranslucency)
            << "No compositing manager runs: windows are drawn opaque, without soft shadows";
    return running;
#else
    return true;
#endif
}

} // namespace

namespace translucency {

bool available()
{
    if (g_pinned)
        return *g_pinned;
    if (!g_detected)
        g_detected = detect();
    return *g_detected;
}

void overrideForTesting(std::optional<bool> value)
{
    g_pinned = value;
    g_detected.reset();
}

bool makeTranslucent(QWidget *window, const QColor &fallback)
{
    const bool translucent = available();
    window->setAttribute(Qt::WA_TranslucentBackground, translucent);
    if (!translucent)
        window->installEventFilter(new OpaqueFill(window, fallback));
    return translucent;
}

} // namespace translucency
