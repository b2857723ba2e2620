// Acts on the client only through the X server, as a person at the desktop
// does: pointer and key events made with XTest at the global position of the
// widget a person would aim at, never a slot called or an event sent to a
// widget. The waits turn the event loop until what a person waits for has
// appeared, within a bound; nothing sleeps.
//
// Actions that aim at a widget act unless it is hidden or off the screen, and
// answer whether the point aimed at belonged to it: the top-most window there
// (per the X server) is its window and the widget Qt finds there is it or one
// of its children. Otherwise why() says what was in the way; the click still
// went there, as a person's would. GUI thread only.
#pragma once

#include "xconnection.h"

#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace desk {

class Driver
{
public:
    Driver() = default;

    XConnection &x() { return m_x; }

    // Pointer, at the widget's centre or at a point of the widget.
    bool click(QWidget *widget);
    bool click(QWidget *widget, const QPoint &local);
    bool doubleClick(QWidget *widget);
    bool doubleClick(QWidget *widget, const QPoint &local);
    bool rightClick(QWidget *widget);
    bool rightClick(QWidget *widget, const QPoint &local);
    // Presses at `from`, moves in steps and lets go at `to` (both local to
    // the widget).
    bool drag(QWidget *widget, const QPoint &from, const QPoint &to);
    // Turns the wheel over the widget's centre: notches down (> 0) or up.
    bool scroll(QWidget *widget, int notches);
    void moveTo(const QPoint &global);
    void clickAt(const QPoint &global, int button = 1, int count = 1);
    // A button held down and let go, for a drag that waits on what the
    // screen shows between its moves (a window manager's resize).
    void pressAt(const QPoint &global, int button = 1);
    void release(int button = 1);

    // Keys to the focused window. typeText takes printable ASCII (and '\n'
    // for Return); other text goes through the clipboard and Ctrl+V.
    void typeText(const QString &ascii);
    void pasteText(const QString &text);
    void pressKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Asks the window manager to bring `window` to the front, as a taskbar
    // or pager does (_NET_ACTIVE_WINDOW, source 2).
    void activate(QWidget *window);

    // Turns the event loop until `done` holds or `timeoutMs` has passed.
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000);
    // A visible top-level window matching `match` that the X server shows
    // (mapped and viewable); nullptr when none came within the bound.
    QWidget *waitForWindow(const std::function<bool(QWidget *)> &match, int timeoutMs = 10000);
    QWidget *waitForWindow(const QString &title, int timeoutMs = 10000);
    // Until the X server shows `window` (mapped and viewable).
    bool waitForShown(QWidget *window, int timeoutMs = 10000);

    // What the last action that aimed at a widget found in its way.
    const char *why() const { return m_why.constData(); }

    // A point of Qt's global coordinates on the X server's screen (they
    // differ where the client runs scaled).
    static QPoint onScreen(const QWidget *window, const QPoint &global);

private:
    // Where to act for `widget`; false when there is nowhere to (hidden, off
    // the screen). Sets why() when something covers the point.
    bool aim(QWidget *widget, const QPoint &local, QPoint *global);
    void button(int button, bool down);
    void key(unsigned long keysym, bool down);

    XConnection m_x;
    QByteArray m_why;
};

} // namespace desk
