// The drawing of one task as the task lists show it: the urgency stripe at
// the left edge, the status icon, the title (grey and struck through once
// finished), the due badge and the avatar and name of the person in charge.
// The board's cards, the task table's lines and the home page's task list
// paint their task with it and keep their own data and clicks: a row is one
// widget with no children, so a list that refills its kept rows as it
// scrolls polishes and lays out nothing.
//
// GUI thread only.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class QHelpEvent;
class QPainter;
class QWidget;

namespace taskrow {

// A board column's card (title above, badge and person below), a task
// table's line and the home page's line (status, title, badge and person
// side by side).
enum class Shape { Card, TableRow, HomeRow };

// What one row shows, read from its task by the row that owns it.
struct Shown
{
    QString title;
    bool struck = false; // finished: the done icon, the title grey and struck through
    QString stripe = QStringLiteral("normal"); // "normal", "general" or "exigence"
    bool badgeShown = true;
    QString badgeText = QStringLiteral("5月6日截止");
    QString badgeToolTip;
    QString badgeStatus = QStringLiteral("normal"); // "normal", "finished" or "outTime"
    QString name;
    QString nameToolTip;
    qint64 personId = 0; // whose avatar shows; 0: the default picture
};

// Where the pointer is: nowhere on the row, on its body or on its title.
enum class Hover { None, Body, Title };

// The places of a row's parts in a row of that size.
struct Places
{
    QRect stripe;
    QRect body; // the part that opens the task
    QRect statusIcon;
    QRect title;
    QRect badge;
    QRect avatar;
    QRect name;
};
Places places(Shape shape, const QSize &size);

QColor stripeColour(Shape shape, const QString &status);
QColor badgeColour(const QString &status);
QColor titleColour(Shape shape, bool struck, Hover hover);

// The title as it fits its place (cut on the right).
QString titleText(Shape shape, const QSize &size, const QString &title);

// The tool tip of the part at a point: the whole title, the badge's or the
// name's; empty elsewhere.
QString toolTipAt(Shape shape, const QSize &size, const Shown &shown, const QPoint &point);

// Paints the row into rect (its top left the row's origin).
void paint(QPainter &painter, Shape shape, const QRect &rect, const Shown &shown, Hover hover);

// A row widget's tool tip event: shows the tip of the part under the
// pointer, or hides any tip where the part has none.
void showToolTip(QWidget *row, Shape shape, const Shown &shown, QHelpEvent *help);

// Repaints a row widget when the picture of the person it shows (shown,
// which the row keeps) arrives from the picture manager.
void followAvatar(QWidget *row, const Shown &shown);

} // namespace taskrow
