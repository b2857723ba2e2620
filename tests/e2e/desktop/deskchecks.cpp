#include "deskchecks.h"

#include "driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

namespace desk {

namespace {

    QByteArray describe(QWidget *window)
    {
        QByteArray text = window ? QByteArray(window->metaObject()->className()) : QByteArray("no window");
        if (window && !window->windowTitle().isEmpty())
            text += " \"" + window->windowTitle().toUtf8() + '"';
        return text;
    }

    Verdict fail(QWidget *window, const QByteArray &why)
    {
        return {false, describe(window) + ": " + why};
    }

    // Lets the client and the window manager finish what the last action
    // set off (restacking, painting) before the screen is judged.
    void settle(Driver &driver)
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            driver.x().sync();
        }
    }

    // The share of pure black pixels on the ring `depth` pixels inside the
    // image's border, of those not covered (`covered`, in the image's
    // coordinates); -1 when too little of the ring shows.
    double blackShare(const QImage &image, int depth, const QVector<QRect> &covered)
    {
        const QRect ring = image.rect().adjusted(depth, depth, -depth, -depth);
        if (ring.width() < 2 || ring.height() < 2)
            return 0;
        int black = 0;
        int seen = 0;
        int all = 0;
        auto look = [&](int x, int y) {
            ++all;
            for (const QRect &rect : covered) {
                if (rect.contains(x, y))
                    return;
            }
            ++seen;
            black += (image.pixel(x, y) & 0xffffff) == 0 ? 1 : 0;
        };
        for (int x = ring.left(); x <= ring.right(); ++x) {
            look(x, ring.top());
            look(x, ring.bottom());
        }
        for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
            look(ring.left(), y);
            look(ring.right(), y);
        }
        return seen * 4 < all ? -1 : double(black) / seen;
    }

    QRect globalRect(QWidget *widget)
    {
        return QRect(widget->mapToGlobal(QPoint()), widget->size());
    }

    // The screen's pixels of `area` once `window` has painted: the same on
    // two grabs with a turn of the event loop between them (or the last
    // grab when something there keeps moving).
    QImage stableGrab(Driver &driver, QWidget *window, const QRect &area)
    {
        QImage last;
        QImage current;
        Driver::waitFor(
            [&] {
                settle(driver);
                last = current;
                current = driver.x().grab(area);
                QWindow *handle = window->window()->windowHandle();
                return handle && handle->isExposed() && !current.isNull() && current == last;
            },
            3000);
        return current;
    }

} // namespace

Verdict isShown(Driver &driver, QWidget *window)
{
    if (!window)
        return fail(window, "nothing opened");
    if (!driver.waitFor([window] { return window->isVisible(); }))
        return fail(window, "not shown");
    if (!driver.waitForShown(window->window()))
        return fail(window, "not mapped and viewable on the X server");
    return {};
}

Verdict isAbove(Driver &driver, QWidget *window, QWidget *opener)
{
    if (!window || !opener)
        return fail(window, "no window or no opener to compare");
    XConnection &x = driver.x();
    settle(driver);
    const unsigned long own = XConnection::windowOf(window);
    const unsigned long below = XConnection::windowOf(opener->window());
    if (!window->isWindow() || !x.isViewable(below)) {
        // Drawn inside another window (over the shade where windows cannot
        // be translucent), or opened from a window that stepped aside for
        // it: no other window may cover it.
        const QRect area = globalRect(window).adjusted(2, 2, -2, -2);
        const unsigned long frame = x.frameOf(own);
        auto inSight = [&] {
            for (const QPoint &point :
                {area.center(), area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
                if (x.screen().contains(point) && x.topLevelAt(point) != frame)
                    return false;
            }
            return true;
        };
        if (Driver::waitFor(inSight, 3000))
            return {};
        return fail(window, "covered by another window, " + describe(opener->window()) + " or one above it");
    }
    auto above = [&] {
        const QVector<unsigned long> clients = x.clientStacking();
        if (clients.contains(own) && clients.contains(below))
            return clients.indexOf(own) > clients.indexOf(below);
        const QVector<unsigned long> tops = x.rootStacking();
        return tops.indexOf(x.frameOf(own)) > tops.indexOf(x.frameOf(below));
    };
    // The window manager restacks a moment after the window is mapped.
    if (Driver::waitFor(above, 3000))
        return {};
    return fail(window, "stacked below the window it was opened from, " + describe(opener->window()));
}

Verdict isInsideScreen(Driver &driver, QWidget *window)
{
    if (!window)
        return fail(window, "nothing opened");
    XConnection &x = driver.x();
    const QRect frame
        = window->isWindow() ? x.geometry(x.frameOf(XConnection::windowOf(window))) : globalRect(window);
    if (frame.isValid() && x.screen().contains(frame))
        return {};
    return fail(window,
        QStringLiteral("its frame %1,%2 %3x%4 leaves the screen %5x%6")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(x.screen().width())
            .arg(x.screen().height())
            .toUtf8());
}

Verdict isSizedToContent(QWidget *window)
{
    if (!window)
        return fail(window, "nothing opened");
    // The content: what the window shows of its controls, the widgets that
    // hold no shown widget of their own (texts, fields, buttons, pictures).
    QRect content;
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(window) || child->isWindow())
            continue;
        bool leaf = true;
        for (QWidget *inner : child->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            leaf = leaf && !inner->isVisibleTo(window);
        if (leaf)
            content |= QRect(child->mapTo(window, QPoint()), child->size());
    }
    // Nothing to judge by (a window that paints itself).
    if (content.isEmpty())
        return {};
    // Room for margins, a shadow and a dialog designed roomier than its
    // fields: a window twice its content is still a dialog, a box many
    // times its content is not.
    const QSize allowed = content.size() * 2 + QSize(64, 64);
    if (window->width() <= allowed.width() && window->height() <= allowed.height())
        return {};
    return fail(window,
        QStringLiteral("%1x%2 for content of %3x%4")
            .arg(window->width())
            .arg(window->height())
            .arg(content.width())
            .arg(content.height())
            .toUtf8());
}

Verdict hasOwnTitle(Driver &driver, QWidget *window)
{
    if (!window)
        return fail(window, "nothing opened");
    // A widget drawn inside another window has no title of its own.
    if (!window->isWindow())
        return {};
    XConnection &x = driver.x();
    const unsigned long own = XConnection::windowOf(window);
    const QString title = x.title(own);
    // Qt titles a window without a title of its own with the program's name.
    if (title.isEmpty() || title == QCoreApplication::applicationName()) {
        // Only a window the taskbar lists shows its title: a menu, a tool
        // window or a popup needs none.
        const QStringList types = x.atomList(own, "_NET_WM_WINDOW_TYPE");
        const bool listed = !x.isOverrideRedirect(own)
            && !x.atomList(own, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))
            && (types.isEmpty() || types.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"))
                || types.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")))
            && !types.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"));
        if (!listed)
            return {};
        return fail(window,
            title.isEmpty()
                ? QByteArray("a window of the taskbar without a title")
                : "titled with the program's name \"" + title.toUtf8() + "\" for want of its own");
    }
    static const QRegularExpression classLike(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$"));
    if (classLike.match(title).hasMatch())
        return fail(window, "titled with the class-like name \"" + title.toUtf8() + '"');
    return {};
}

Verdict hasNoBlackFrame(Driver &driver, QWidget *window)
{
    if (!window)
        return fail(window, "nothing opened");
    XConnection &x = driver.x();
    const QRect area = window->isWindow() ? x.geometry(XConnection::windowOf(window)) : globalRect(window);
    if (area.isEmpty())
        return fail(window, "no area on the screen");
    // Judged on what the screen shows: the parts of the border that other
    // windows cover are left out. A window that covers it a moment (a
    // notice, a first-use veil that closes itself) is waited out.
    QVector<QRect> covered;
    QByteArray coverers;
    QImage blank(area.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    const auto findCovered = [&] {
        covered.clear();
        coverers.clear();
        const QVector<unsigned long> tops = x.rootStacking();
        for (int i = tops.indexOf(x.frameOf(XConnection::windowOf(window))) + 1; i > 0 && i < tops.size();
             ++i) {
            if (x.isViewable(tops.at(i))) {
                covered << x.geometry(tops.at(i)).translated(-area.topLeft());
                coverers += " \"" + x.titleOfTopLevel(tops.at(i)).toUtf8() + '"';
            }
        }
        return blackShare(blank, 0, covered) >= 0;
    };
    Driver::waitFor(findCovered, 3000);
    const QImage shot = stableGrab(driver, window, area);
    if (shot.isNull())
        return fail(window, "no picture of its area");
    // A frame is black at the border but not inside (a picture viewer's
    // black backdrop is content, not a frame).
    double worst = 0;
    for (int depth = 0; depth < 4; ++depth) {
        const double share = blackShare(shot, depth, covered);
        if (share < 0)
            return fail(window, "its border cannot be seen: other windows cover it:" + coverers);
        worst = std::max(worst, share);
    }
    if (worst <= 0.5 || blackShare(shot, 24, covered) > 0.5)
        return {};
    return fail(window,
        "a band of pure black around its content (" + QByteArray::number(int(worst * 100))
            + "% of its border)");
}

bool shoot(Driver &driver, const QString &name)
{
    static int count = 0;
    settle(driver);
    QDir folder(QCoreApplication::applicationDirPath());
    folder.cdUp();
    folder.mkpath(QStringLiteral("screenshots/desktop"));
    folder.cd(QStringLiteral("screenshots/desktop"));
    const QImage screen = driver.x().grab();
    return !screen.isNull()
        && screen.save(
            folder.filePath(QStringLiteral("%1_%2.png").arg(++count, 2, 10, QLatin1Char('0')).arg(name)));
}

} // namespace desk
