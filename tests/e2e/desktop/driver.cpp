/*
 * Turns requests such as "click this widget" into XTest input and reports whether the point aimed
 * at was the widget's own. The widget actions first pass through aim(), which waits for the window
 * to settle, finds the screen point and records any obstacle in m_why; they then send motion and
 * button events and answer by whether m_why stayed empty. Text and keys skip aim() and go wherever
 * the keyboard focus is, so a caller clicks or activates the target first. The input returns
 * through the X server, so its effects show up once the event loop has turned.
 */
#include "driver.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace desk {

namespace {

    Display *dpy(XConnection &x)
    {
        return static_cast<Display *>(x.display());
    }

    QByteArray name(const QWidget *widget)
    {
        // The meta-object knows a class by its Q_OBJECT macro; one without it goes by its nearest
        // base that has it. The tests' PressCounter named "cover" therefore reads as QWidget
        // "cover".
        QByteArray text = widget->metaObject()->className();
        if (!widget->objectName().isEmpty())
            text += " \"" + widget->objectName().toUtf8() + '"';
        return text;
    }

    // The widget and the named ones it sits in, up to its window.
    QByteArray describe(const QWidget *widget)
    {
        if (!widget)
            return "nothing";
        QByteArray text = name(widget);
        for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
            // Unnamed parents on the way are skipped, but the window is named in either case, so
            // an unnamed button in a plain window reads "QPushButton in QWidget".
            if (!up->objectName().isEmpty() || up->isWindow())
                text += " in " + name(up);
            if (up->isWindow())
                break;
        }
        return text;
    }

    unsigned long keysymOf(int qtKey)
    {
        switch (qtKey) {
        case Qt::Key_Return:
            return XK_Return;
        case Qt::Key_Enter:
            return XK_KP_Enter;
        case Qt::Key_Escape:
            return XK_Escape;
        case Qt::Key_Tab:
            return XK_Tab;
        case Qt::Key_Backspace:
            return XK_BackSpace;
        case Qt::Key_Delete:
            return XK_Delete;
        case Qt::Key_Space:
            return XK_space;
        case Qt::Key_Up:
            return XK_Up;
        case Qt::Key_Down:
            return XK_Down;
        case Qt::Key_Left:
            return XK_Left;
        case Qt::Key_Right:
            return XK_Right;
        case Qt::Key_Home:
            return XK_Home;
        case Qt::Key_End:
            return XK_End;
        case Qt::Key_PageUp:
            return XK_Page_Up;
        case Qt::Key_PageDown:
            return XK_Page_Down;
        default:
            break;
        }
        // Both key sets number these keys in one run, so the offset carries over: Key_F5 is 4 past
        // Key_F1 and gives XK_F5.
        if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
            return XK_F1 + unsigned(qtKey - Qt::Key_F1);
        // Letters become the lower-case keysym; Shift has to come from the modifiers given to
        // pressKey().
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            return XK_a + unsigned(qtKey - Qt::Key_A);
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return XK_0 + unsigned(qtKey - Qt::Key_0);
        return NoSymbol;
    }

} // namespace

// At ratio 2 the point (400, 300) becomes (800, 600); at 1.5 an x of 101 gives 151.5 and rounds to
// 152. Without a window the point is returned unchanged.
QPoint Driver::onScreen(const QWidget *window, const QPoint &global)
{
    // Qt's coordinates are the screen's divided by the scale (QT_SCALE_FACTOR,
    // the screen's own ratio); the screen lies at the root's origin.
    const qreal ratio = window ? window->devicePixelRatioF() : 1.0;
    return ratio == 1.0 ? global : QPoint(qRound(global.x() * ratio), qRound(global.y() * ratio));
}

bool Driver::aim(QWidget *widget, const QPoint &local, QPoint *global)
{
    // The actions judge success by an empty m_why, so a reason left from an earlier action would
    // fail this one.
    m_why.clear();
    if (!widget) {
        m_why = "there is no widget to aim at";
        return false;
    }
    if (!widget->isVisible()) {
        m_why = describe(widget) + " is not shown";
        return false;
    }
    // The window manager places and moves a window a moment after the
    // client asks: the X server must show the window where the client
    // thinks it is before a click can land where the client expects it.
    QWidget *window = widget->window();
    const unsigned long id = XConnection::windowOf(window);
    // Where the client thinks the window is, asked again at each look: the
    // window manager may still move it.
    const auto placedAt = [&] { return onScreen(window, window->geometry().topLeft()); };
    // The wait turns the event loop, which also lets Qt learn of a move made by the window
    // manager. The widget must outlive these up to three seconds, as it is used again afterwards.
    const bool placed
        = waitFor([&] { return m_x.isViewable(id) && m_x.geometry(id).topLeft() == placedAt(); }, 3000);
    // Mapped after the wait, since the window may have moved during it. The unscaled point is kept
    // because widgetAt() below expects Qt's coordinates, while the X server is asked with the
    // scaled one.
    const QPoint logical = widget->mapToGlobal(local);
    *global = onScreen(window, logical);
    if (!m_x.screen().contains(*global)) {
        m_why = describe(widget) + " lies outside the screen at " + QByteArray::number(global->x()) + ','
            + QByteArray::number(global->y());
        return false;
    }
    // Covered or not, a person clicks there; what covers it is reported.
    const QByteArray where = " at " + QByteArray::number(global->x()) + ',' + QByteArray::number(global->y());
    const unsigned long own = m_x.frameOf(XConnection::windowOf(widget));
    const unsigned long there = m_x.topLevelAt(*global);
    // Looked at before the covering checks, which mean little while client and server disagree on
    // the position. Returning true with m_why set makes the caller act and still answer false.
    if (!placed) {
        const QPoint shownAt = m_x.geometry(id).topLeft();
        m_why = describe(widget) + ": its window is not shown where the client placed it (X server "
            + QByteArray::number(shownAt.x()) + ',' + QByteArray::number(shownAt.y()) + ", client "
            + QByteArray::number(placedAt().x()) + ',' + QByteArray::number(placedAt().y())
            + (m_x.isViewable(id) ? ")" : ", not viewable)");
        return true;
    }
    // The X server also knows the windows of other programs, which Qt's own lookup further down
    // cannot name.
    if (there != own) {
        m_why = describe(widget) + " is covered" + where + " by the window \""
            + m_x.titleOfTopLevel(there).toUtf8() + '"';
        return true;
    }
    // Qt hands a press to the widget under the point that takes mouse
    // events: for a control inside a part that lets them through (the
    // messaging toolkit's windows hit-test their controls themselves), the
    // first part above it that takes them.
    QWidget *receiver = widget;
    // The walk goes on up to the window, so the outermost part that lets events through decides:
    // for a button in such a panel directly in the window, the receiver is the window, even if the
    // button itself takes events.
    for (QWidget *up = widget; up && !up->isWindow(); up = up->parentWidget()) {
        if (up->testAttribute(Qt::WA_TransparentForMouseEvents))
            receiver = up->parentWidget();
    }
    QWidget *found = QApplication::widgetAt(logical);
    // A child of the receiver counts as the receiver, such as a label lying inside a button. If Qt
    // finds no widget, describe() writes "nothing".
    if (found != receiver && !receiver->isAncestorOf(found))
        m_why = describe(widget) + " is covered" + where + " by " + describe(found);
    return true;
}

bool Driver::click(QWidget *widget)
{
    // The check keeps rect() from being called on null; aim() then reports the missing widget.
    return click(widget, widget ? widget->rect().center() : QPoint());
}

bool Driver::click(QWidget *widget, const QPoint &local)
{
    QPoint global;
    if (!aim(widget, local, &global))
        return false;
    clickAt(global);
    return m_why.isEmpty();
}

bool Driver::doubleClick(QWidget *widget)
{
    return doubleClick(widget, widget ? widget->rect().center() : QPoint());
}

bool Driver::doubleClick(QWidget *widget, const QPoint &local)
{
    QPoint global;
    if (!aim(widget, local, &global))
        return false;
    // Both clicks leave without a delay at the same point, which lets Qt join them into a double
    // click.
    clickAt(global, 1, 2);
    return m_why.isEmpty();
}

bool Driver::rightClick(QWidget *widget)
{
    return rightClick(widget, widget ? widget->rect().center() : QPoint());
}

bool Driver::rightClick(QWidget *widget, const QPoint &local)
{
    QPoint global;
    if (!aim(widget, local, &global))
        return false;
    clickAt(global, 3);
    return m_why.isEmpty();
}

bool Driver::drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QPoint start;
    if (!aim(widget, from, &start))
        return false;
    // Worked out after aim(), which has rejected null and waited for the window to settle. The
    // answer given at the end speaks of the starting point alone.
    const QPoint end = onScreen(widget->window(), widget->mapToGlobal(to));
    moveTo(start);
    button(1, true);
    // In steps, so that the widget sees a movement past the drag distance;
    // all sent at once (a drag's own loop may start at the first step).
    constexpr int kSteps = 12;
    // Multiplying before dividing makes the last step land exactly on the end: over 10 pixels,
    // step 1 moves 10 * 1 / 12 = 0 and step 12 moves 10.
    for (int i = 1; i <= kSteps; ++i)
        XTestFakeMotionEvent(dpy(m_x), -1, start.x() + (end.x() - start.x()) * i / kSteps,
            start.y() + (end.y() - start.y()) * i / kSteps, CurrentTime);
    button(1, false);
    m_x.sync();
    return m_why.isEmpty();
}

bool Driver::scroll(QWidget *widget, int notches)
{
    QPoint global;
    if (!aim(widget, widget ? widget->rect().center() : QPoint(), &global))
        return false;
    // The wheel turns whatever lies under the pointer, so the pointer has to be there first.
    moveTo(global);
    // X reports the wheel as buttons 4 (up) and 5 (down).
    for (int i = 0; i < qAbs(notches); ++i) {
        // One press and release make one notch: -3 sends three pairs of button 4, and 0 only moves
        // the pointer.
        button(notches > 0 ? 5 : 4, true);
        button(notches > 0 ? 5 : 4, false);
    }
    m_x.sync();
    return m_why.isEmpty();
}

void Driver::moveTo(const QPoint &global)
{
    // The -1 means the screen the pointer is on, and CurrentTime asks for no delay. The
    // coordinates are X pixels, already scaled by onScreen().
    XTestFakeMotionEvent(dpy(m_x), -1, global.x(), global.y(), CurrentTime);
    m_x.sync();
}

// Works on a bare point without aim(), so why() keeps what an earlier action left there.
void Driver::clickAt(const QPoint &global, int buttonNumber, int count)
{
    moveTo(global);
    for (int i = 0; i < count; ++i) {
        button(buttonNumber, true);
        button(buttonNumber, false);
    }
    m_x.sync();
}

// The button stays down on the server until release() is called with the same number; later input
// would otherwise arrive as part of a drag.
void Driver::pressAt(const QPoint &global, int buttonNumber)
{
    moveTo(global);
    button(buttonNumber, true);
    m_x.sync();
}

void Driver::release(int buttonNumber)
{
    button(buttonNumber, false);
    m_x.sync();
}

// Does not sync, so callers can send a whole sequence and sync once at its end.
void Driver::button(int number, bool down)
{
    XTestFakeButtonEvent(dpy(m_x), unsigned(number), down ? True : False, CurrentTime);
}

// Sends the physical key that bears the keysym, with no regard to Shift; a keysym on no key sends
// nothing.
void Driver::key(unsigned long keysym, bool down)
{
    const KeyCode code = XKeysymToKeycode(dpy(m_x), keysym);
    if (code)
        XTestFakeKeyEvent(dpy(m_x), code, down ? True : False, CurrentTime);
}

void Driver::typeText(const QString &ascii)
{
    for (const QChar c : ascii) {
        // Printable ASCII characters have the same numbers as their keysyms, but a newline does
        // not and is mapped by hand.
        const unsigned long keysym = c == QLatin1Char('\n') ? XK_Return : c.unicode();
        const KeyCode code = XKeysymToKeycode(dpy(m_x), keysym);
        // A character no key bears is dropped without a report, so callers should compare the
        // resulting text.
        if (!code)
            continue;
        // A symbol that is not the key's first one (capitals, most
        // punctuation) needs Shift on the walk's US layout.
        const bool shifted = XkbKeycodeToKeysym(dpy(m_x), code, 0, 0) != keysym;
        // In "Ab1!@ z" the A, ! and @ differ from their key's first symbol and get Shift. It is
        // let go after each character, or the b would come out as a capital.
        if (shifted)
            key(XK_Shift_L, true);
        XTestFakeKeyEvent(dpy(m_x), code, True, CurrentTime);
        XTestFakeKeyEvent(dpy(m_x), code, False, CurrentTime);
        if (shifted)
            key(XK_Shift_L, false);
    }
    m_x.sync();
}

void Driver::pasteText(const QString &text)
{
    // The paste happens later, when the client handles Ctrl+V, so the clipboard must keep this
    // text until then. Its former content is not put back.
    QApplication::clipboard()->setText(text);
    pressKey(Qt::Key_V, Qt::ControlModifier);
}

// Control, Shift and Alt are held around the key and let go in reverse order; other modifiers are
// ignored. One left down would change all later input.
void Driver::pressKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const unsigned long keysym = keysymOf(qtKey);
    if (modifiers & Qt::ControlModifier)
        key(XK_Control_L, true);
    if (modifiers & Qt::ShiftModifier)
        key(XK_Shift_L, true);
    if (modifiers & Qt::AltModifier)
        key(XK_Alt_L, true);
    key(keysym, true);
    key(keysym, false);
    if (modifiers & Qt::AltModifier)
        key(XK_Alt_L, false);
    if (modifiers & Qt::ShiftModifier)
        key(XK_Shift_L, false);
    if (modifiers & Qt::ControlModifier)
        key(XK_Control_L, false);
    m_x.sync();
}

void Driver::activate(QWidget *window)
{
    // This only asks: the stacking changes some time later, so a caller waits for it with
    // waitFor().
    if (const unsigned long id = XConnection::windowOf(window))
        m_x.activate(id);
}

bool Driver::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

QWidget *Driver::waitForWindow(const std::function<bool(QWidget *)> &match, int timeoutMs)
{
    QWidget *found = nullptr;
    waitFor(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                // The list is fetched anew at each try, so windows opened during the wait are
                // seen. `match` is called on visible windows only, and the first one to pass every
                // test is taken.
                if (window->isVisible() && match(window) && m_x.isViewable(XConnection::windowOf(window))) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QWidget *Driver::waitForWindow(const QString &title, int timeoutMs)
{
    // Compares the title obtained through the X connection, not the widget's own windowTitle().
    return waitForWindow(
        [this, title](QWidget *window) { return m_x.title(XConnection::windowOf(window)) == title; },
        timeoutMs);
}

bool Driver::waitForShown(QWidget *window, int timeoutMs)
{
    // A null window answers false at once instead of using up the timeout.
    return window && waitFor([&] { return m_x.isViewable(XConnection::windowOf(window)); }, timeoutMs);
}

} // namespace desk
