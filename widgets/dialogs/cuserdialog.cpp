/*
 * Supplies the base behaviour of the dialogs: a white body, centring, growing in height, Tab
 * movement and a shared shadow painter. Centring uses the parent remembered at construction,
 * whereas growing looks at the current parent and at whether the dialog is a window. The shadow
 * painter is static and works on whichever widget it is given.
 */
#include "cuserdialog.h"

#include <platform/windowlooks/translucency.h>
#include <platform/windowlooks/windowtitles.h>
#include <widgets/keyboard/tabchain.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <cmath>

CUserDialog::CUserDialog(QWidget *parent)
    : QDialog(parent)
    , m_centerParent(parent)
{
    // Shown as a window, a dialog carries its product title (its title
    // label's text), never its form's name.
    windowtitles::install();
}

void CUserDialog::moveToParentCenter()
{
    if (!m_centerParent)
        return;
    // The parent's own position is not added, so this suits a dialog drawn as a child: 400 px in a
    // 1000 px parent lands at x = 300.
    move((m_centerParent->width() - width()) / 2, (m_centerParent->height() - height()) / 2);
}

void CUserDialog::growHeightTo(int wanted)
{
    QRect room;
    if (!isWindow() && parentWidget()) {
        room = parentWidget()->rect();
    } else {
        // There is no window handle before the native window exists, hence the fallbacks to the
        // screen under the dialog's centre and then the primary one.
        QScreen *screen = windowHandle() ? windowHandle()->screen() : nullptr;
        if (!screen)
            screen = QGuiApplication::screenAt(geometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            room = screen->availableGeometry();
    }
    // The smallest of the wish, the maximum height and the room wins: 600 wanted in a room of 500
    // gives 500. Without a valid room only the maximum limits it.
    const int height = qMin(qMin(wanted, maximumHeight()), room.isValid() ? room.height() : wanted);
    if (height <= this->height())
        return;
    QRect area = geometry();
    // Taken before the height changes. From top 100 and height 200 the middle is 199, so growing
    // to 300 puts the top at 49.
    const int middle = area.center().y();
    area.setHeight(height);
    area.moveTop(middle - height / 2);
    if (room.isValid()) {
        if (area.bottom() > room.bottom())
            area.moveBottom(room.bottom());
        if (area.top() < room.top())
            area.moveTop(room.top());
    }
    setGeometry(area);
}

void CUserDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(0, 0, width(), height());
    painter.fillPath(path, QBrush(Qt::white));
}

bool CUserDialog::focusNextPrevChild(bool next)
{
    // QDialog's own Tab handling runs only when tabchain::move returns false.
    return tabchain::move(this, next) || QDialog::focusNextPrevChild(next);
}

void CUserDialog::paintShadowFrame(QWidget *widget, const QColor &ringColor)
{
    QPainter painter(widget);
    if (!translucency::isTranslucent(widget)) {
        // An opaque window: the body fills it, with a plain outline.
        painter.fillRect(widget->rect(), Qt::white);
        QColor outline = ringColor;
        outline.setAlpha(90);
        painter.setPen(outline);
        // One pixel less each way, because a 1 px pen draws the right and bottom edges just
        // outside the rectangle's size.
        painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(5, 5, widget->width() - 10, widget->height() - 10);
    painter.fillPath(path, QBrush(Qt::white));
    QColor color = ringColor;
    for (int i = 0; i < 5; ++i) {
        QPainterPath ring;
        ring.setFillRule(Qt::WindingFill);
        ring.addRect(5 - i, 5 - i, widget->width() - 10 + 2 * i, widget->height() - 10 + 2 * i);
        // Alpha falls quickly and then slowly as the outlines go outwards: 90, 50, 33, 20, 10.
        color.setAlpha(static_cast<int>(90 - 40 * std::sqrt(static_cast<double>(i))));
        painter.setPen(color);
        painter.drawPath(ring);
    }
}
