#include "translucency.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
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

// How long an answer of the X server is taken as still true.
constexpr qint64 kAnswerLifeMs = 1000;

std::optional<bool> g_pinned;
std::optional<bool> g_answer;
QElapsedTimer g_answeredAt;

#ifdef ORV_HAVE_XCB
// Asks the X server whether a compositing manager owns the selection of the
// default screen. A connection of its own, kept for the next question: Qt's
// is not reachable through public interfaces.
class CompositorProbe
{
public:
    ~CompositorProbe() { disconnect(); }

    bool running()
    {
        if (!m_connection && !connect())
            return false;
        const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(m_connection, m_selection);
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(m_connection, cookie, nullptr);
        const bool owned = owner && owner->owner != XCB_NONE;
        std::free(owner);
        if (xcb_connection_has_error(m_connection))
            disconnect(); // asked again on a new connection next time
        return owned;
    }

private:
    bool connect()
    {
        int screen = 0;
        m_connection = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(m_connection)) {
            disconnect();
            return false;
        }
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        const xcb_intern_atom_cookie_t cookie
            = xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData());
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        m_selection = atom ? atom->atom : XCB_NONE;
        std::free(atom);
        if (m_selection == XCB_NONE) {
            disconnect();
            return false;
        }
        return true;
    }

    void disconnect()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_selection = XCB_NONE;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_selection = XCB_NONE;
};

CompositorProbe &probe()
{
    static CompositorProbe instance;
    return instance;
}
#endif

// Fills an opaque window with its colour before the window paints itself,
// and takes the soft shadow's margin off its layout when it is first shown
// (the layout is often made after the window asked to be translucent). A
// palette would not do for the fill: a style sheet set on the window (or
// later on the application) replaces the palette it finds.
class OpaqueFill : public QObject
{
public:
    OpaqueFill(QWidget *window, const QColor &colour, int shadowMargin)
        : QObject(window)
        , m_colour(colour)
        , m_shadowMargin(shadowMargin)
    {
    }

    // Installed on its parent, the window, only.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && window->isWindow()) {
            QPainter(window).fillRect(window->rect(), m_colour);
        } else if (event->type() == QEvent::Show && m_shadowMargin > 0) {
            if (QLayout *layout = window->layout()) {
                const QMargins m = layout->contentsMargins();
                const int s = m_shadowMargin;
                layout->setContentsMargins(qMax(0, m.left() - s), qMax(0, m.top() - s),
                    qMax(0, m.right() - s), qMax(0, m.bottom() - s));
                m_shadowMargin = 0;
            }
        }
        return false;
    }

private:
    QColor m_colour;
    int m_shadowMargin = 0;
};

bool ask()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
#ifdef ORV_HAVE_XCB
    return probe().running();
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
    if (g_answer && g_answeredAt.isValid() && g_answeredAt.elapsed() < kAnswerLifeMs)
        return *g_answer;
    const bool running = ask();
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (x11 && (!g_answer || *g_answer != running)) {
        if (running)
            qCInfo(lcTranslucency) << "A compositing manager runs: windows get their soft shadows";
        else
            qCInfo(lcTranslucency)
                << "No compositing manager runs: windows are drawn opaque, without soft shadows";
    }
    g_answer = running;
    g_answeredAt.start();
    return running;
}

void overrideForTesting(std::optional<bool> value)
{
    g_pinned = value;
    g_answer.reset();
    g_answeredAt.invalidate();
}

bool makeTranslucent(QWidget *window, const QColor &fallback, int shadowMargin)
{
    const bool translucent = available();
    window->setAttribute(Qt::WA_TranslucentBackground, translucent);
    if (!translucent)
        window->installEventFilter(new OpaqueFill(window, fallback, shadowMargin));
    return translucent;
}

bool isTranslucent(const QWidget *widget)
{
    return widget && widget->window()->testAttribute(Qt::WA_TranslucentBackground);
}

} // namespace translucency
