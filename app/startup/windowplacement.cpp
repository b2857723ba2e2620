/*
 * Centres a window in the free area of the screen under the cursor, or of the primary screen when
 * the cursor is on none. Without a window or a screen nothing moves.
 */
#include "windowplacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace windowplacement {

void centreOnScreen(QWidget *window)
{
    if (!window)
        return;
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // QRect's right() is left + width - 1, hence the + 1 below. A 2000 wide window on 0 to 1919
    // gets -41, then -80, and finally 0.
    QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // A window larger than the area keeps its top-left corner in it.
    topLeft.setX(qMax(area.left(), qMin(topLeft.x(), area.right() - size.width() + 1)));
    topLeft.setY(qMax(area.top(), qMin(topLeft.y(), area.bottom() - size.height() + 1)));
    window->move(topLeft);
}

} // namespace windowplacement
