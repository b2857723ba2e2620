#include "stacking.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#ifdef ORV_HAVE_XCB
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdlib>
#endif

namespace {

#ifdef ORV_HAVE_XCB
// Writes WM_TRANSIENT_FOR of a window that is mapped already: Qt writes it
// only as it maps a window, and the window manager reads a change of it at
// once. A connection of its own (Qt's is not reachable through public
// interfaces), kept for the next change; the change is done at the server
// before this returns, so a raise Qt asks next meets the new owner.
void writeTransientFor(QWindow *window, QWindow *over)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    static xcb_connection_t *connection = nullptr;
    if (!connection) {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return;
        }
    }
    const auto own = xcb_window_t(window->winId());
    const auto owner = xcb_window_t(over->winId());
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
#endif

// Writes the transient parent when its window is shown: after Qt made the
// native window, before it maps it (Qt reads the transient parent then).
class TransientOnShow : public QObject
{
public:
    explicit TransientOnShow(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
    }

    void setOver(QWidget *over) { m_over = over; }

    // `now`: a window shown already is made transient at the window
    // manager at once, rather than when it is next mapped.
    void apply(bool now = false)
    {
        QWidget *over = m_over ? m_over->window() : nullptr;
        QWindow *own = m_window->windowHandle();
        // Only windows already made: asking for one here would make it.
        if (!over || over == m_window || !own || !m_window->testAttribute(Qt::WA_WState_Created)
            || !over->testAttribute(Qt::WA_WState_Created))
            return;
        QWindow *overHandle = over->windowHandle();
        if (!overHandle)
            return;
        if (own->transientParent() != overHandle)
            own->setTransientParent(overHandle);
#ifdef ORV_HAVE_XCB
        // Shown already: the window manager learns of the new owner now,
        // also when Qt's transient parent was that window all along (the
        // owner it was mapped with may have gone meanwhile).
        if (now && m_window->isVisible() && over->isVisible())
            writeTransientFor(own, overHandle);
#else
        Q_UNUSED(now)
#endif
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_window)
            apply();
        return false;
    }

private:
    QWidget *m_window;
    QPointer<QWidget> m_over;
};

} // namespace

namespace stacking {

namespace {
    void stand(QWidget *window, QWidget *over, bool now)
    {
        if (!window || !over || over->window() == window)
            return;
        // Not findChild: without a meta-object of its own, it would take any child.
        TransientOnShow *filter = nullptr;
        for (QObject *child : window->children()) {
            if ((filter = dynamic_cast<TransientOnShow *>(child)))
                break;
        }
        if (!filter) {
            filter = new TransientOnShow(window);
            window->installEventFilter(filter);
        }
        filter->setOver(over);
        filter->apply(now);
    }
} // namespace

void keepAbove(QWidget *window, QWidget *over)
{
    stand(window, over, false);
}

void moveAbove(QWidget *window, QWidget *over)
{
    stand(window, over, true);
}

} // namespace stacking
