/*
 * Helpers that the desktop steps use to close and raise windows, click through guides and reach
 * tree rows. They act through the driver's clicks, wheel turns and keys, then poll the widgets or
 * the window system until the effect shows, and report failure by their result rather than by
 * ending the test. Windows and bubbles that may be deleted while events are handled are held in
 * QPointers. The guide functions share one search for a visible overlay, in the window or in the
 * shade.
 */
#include "deskwalk.h"

#include <app/guide/cbubguiditem.h>
#include <app/guide/cbubwidget.h>
#include <widgets/cwidgetmanager.h>

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

namespace e2etest {

namespace {
    // Notes the mouse events a button receives without holding them back: the base class's filter
    // lets them pass. A complete click reads " enter press release"; a missing word shows how far
    // it came.
    class MouseLog : public QObject
    {
    public:
        QByteArray events;

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            switch (event->type()) {
            case QEvent::Enter:
                events += " enter";
                break;
            case QEvent::MouseButtonPress:
                events += " press";
                break;
            case QEvent::MouseButtonRelease:
                events += " release";
                break;
            default:
                break;
            }
            return QObject::eventFilter(watched, event);
        }
    };
} // namespace

bool closeWindow(desk::Driver &driver, QWidget *window)
{
    // A dialog drawn inside the main window must never be taken for it.
    if (!window || window == CWidgetManager::instance()->mainWindow())
        return false;
    QPointer<QWidget> guard(window);
    QAbstractButton *close = nullptr;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Of several visible matches the topmost wins, with positions mapped to the window because
        // the buttons may have different parents. With one at y 8 and one at y 300, the one at 8
        // is clicked.
        if (button->isVisible() && button->objectName().contains(QLatin1String("close"), Qt::CaseInsensitive)
            && (!close || button->mapTo(window, QPoint()).y() < close->mapTo(window, QPoint()).y()))
            close = button;
    }
    // What reached the button, for the message when the click does not act.
    MouseLog log;
    if (close) {
        close->installEventFilter(&log);
        if (!driver.click(close))
            qWarning("closing %s: %s", window->metaObject()->className(), driver.why());
    } else {
        // Escape goes to the window that has the keyboard, so the activation is awaited before the
        // key is pressed.
        driver.activate(window);
        desk::Driver::waitFor([&] { return guard && guard->isActiveWindow(); });
        driver.pressKey(Qt::Key_Escape);
    }
    const bool closed = desk::Driver::waitFor([&] { return !guard || !guard->isVisible(); });
    if (!closed)
        qWarning("%s stayed open; its close button received: %s", window->metaObject()->className(),
            log.events.isEmpty() ? "nothing" : log.events.constData());
    // The button is a descendant of the window, so it is touched only while the guard shows that
    // the window still exists.
    if (close && guard)
        close->removeEventFilter(&log);
    return closed;
}

// The client list runs from bottom to top, so the window is in front once it is the last entry. An
// empty list is polled again, as it has no last entry to read.
bool bringToFront(desk::Driver &driver, QWidget *window)
{
    if (!window)
        return false;
    driver.activate(window);
    return driver.waitFor([&] {
        const QVector<unsigned long> clients = driver.x().clientStacking();
        return !clients.isEmpty() && clients.last() == desk::XConnection::windowOf(window);
    });
}

namespace {
    // An overlay can hang under the window or under the shade, so both are searched; null means no
    // guide is visible.
    CBubWidget *shownGuide(QWidget *window)
    {
        QList<CBubWidget *> overlays = window->findChildren<CBubWidget *>();
        if (QWidget *shade = CWidgetManager::instance()->shadeWidget())
            overlays += shade->findChildren<CBubWidget *>();
        for (CBubWidget *overlay : overlays) {
            if (overlay->isVisible())
                return overlay;
        }
        return nullptr;
    }
} // namespace

// Each turn clicks the current bubble and waits until the overlay is gone or holds another one.
// True means no bubble is left to click; the overlay itself may linger, which is what guideGone
// waits for.
bool clickThroughGuide(desk::Driver &driver, QWidget *window)
{
    // A guide has a few bubbles; more than this is a guide that never ends.
    for (int step = 0; step < 12; ++step) {
        CBubWidget *overlay = shownGuide(window);
        QPointer<CBubGuidItem> bubble = overlay ? overlay->findChild<CBubGuidItem *>() : nullptr;
        // The last bubble gone, a person takes the guide for ended.
        if (!bubble || !bubble->isVisible())
            return true;
        driver.click(bubble);
        QPointer<CBubWidget> guard(overlay);
        desk::Driver::waitFor([&] {
            return !guard || !guard->isVisible() || guard->findChild<CBubGuidItem *>() != bubble.data();
        });
    }
    return false;
}

// Looks once without waiting, so it tells only about this moment.
bool guideShown(QWidget *window)
{
    return shownGuide(window) != nullptr;
}

desk::Verdict guideGone(QWidget *window)
{
    // The guide ends a moment after its last bubble (a queued close).
    if (desk::Driver::waitFor([window] { return !shownGuide(window); }, 3000))
        return {};
    return {
        false, "the ended guide's overlay still lies over " + QByteArray(window->metaObject()->className())};
}

// Visits parents before their children, including rows under collapsed parents, and gives null
// when nothing matches. A row found this way may still need its parents expanded before
// scrollIntoView accepts it.
QTreeWidgetItem *findItem(QTreeWidget *tree, const std::function<bool(QTreeWidgetItem *)> &match)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (match(*it))
            return *it;
    }
    return nullptr;
}

bool scrollIntoView(desk::Driver &driver, QTreeWidget *tree, QTreeWidgetItem *item)
{
    const auto inView = [&] {
        const QRect rect = tree->visualItemRect(item);
        return rect.isValid() && tree->viewport()->rect().contains(rect);
    };
    // A row under a collapsed parent has no place in the view, so no amount of scrolling would
    // show it.
    for (QTreeWidgetItem *up = item->parent(); up; up = up->parent()) {
        if (!up->isExpanded())
            return false;
    }
    // A tree of a few hundred rows at most in the walk's seed.
    for (int turn = 0; turn < 60 && !inView(); ++turn) {
        const QRect rect = tree->visualItemRect(item);
        const int before = tree->verticalScrollBar()->value();
        // A row at y -40 lies above the view and turns the wheel up; one below, or without a valid
        // rectangle, turns it down.
        driver.scroll(tree->viewport(), rect.isValid() && rect.top() < 0 ? -1 : 1);
        // A bar that does not move has reached its end, so further turns are pointless; the last
        // look at the row decides the result.
        if (!desk::Driver::waitFor([&] { return tree->verticalScrollBar()->value() != before; }, 2000))
            break;
    }
    return inView();
}

} // namespace e2etest
