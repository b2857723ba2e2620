/*
 * Draws a task row straight onto a painter in one of three shapes and finds the tool tip under a
 * point. places turns a shape and a size into rectangles counted from the row's top left corner;
 * paint, titleText and toolTipAt all start from it, so what is drawn and what is hit stay in step.
 * The fonts and the kept text cuts are shared by all rows. followAvatar asks for a repaint when
 * the picture manager reports the shown person's picture.
 */
#include "taskrowdrawing.h"

#include <core/processobjects.h>
#include <widgets/lists/rowpictures.h>

#include <data/cbitmapmanager.h>

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWidget>

namespace taskrow {

namespace {

    constexpr int kStripeWidth = 4;
    constexpr int kBadgeWidth = 88;
    constexpr int kBadgeHeight = 24;
    constexpr int kAvatar = 24;

    QFont textFont(int pixels)
    {
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(pixels);
        return font;
    }

    // Made on the first call instead of at program start, since fonts need the running
    // application.
    const QFont &titleFont()
    {
        static const QFont font = textFont(14);
        return font;
    }

    const QFont &smallFont()
    {
        static const QFont font = textFont(12);
        return font;
    }

    // paint both measures and draws the name with this choice; two different fonts would cut the
    // text at the wrong place.
    const QFont &nameFont(Shape shape)
    {
        return shape == Shape::HomeRow ? titleFont() : smallFont();
    }

    const QPixmap &statusPicture(bool struck)
    {
        return rowpictures::original(struck
                ? QStringLiteral(":/style/blue/team/team_task_xinjian_unfinished_a.png")
                : QStringLiteral(":/style/blue/team/team_task_xinjian_unfinished_n.png"));
    }

    const QPixmap &defaultAvatar()
    {
        return rowpictures::original(
            QStringLiteral(":/style/blue/zhanghaoshezhi/noticeCentre_friend_img_client.png"));
    }

    // A 16 by 16 picture in a card's icon area, 20 by 50 at (14, 0), lands at (16, 17).
    QRect centredIn(const QRect &area, const QSize &size)
    {
        return QRect(area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
    }

    // A cut of the same text for the same width and font is kept: a refilled
    // row is given its text again at every step and measuring is the dear part.
    // The kept cuts are bounded: a screenful or two of rows.
    QString elided(const QString &text, const QFont &font, int width)
    {
        static processobjects::Kept<QHash<QString, QString>> kept("task row cuts");
        QHash<QString, QString> &cuts = kept.get();
        // The separators keep text that ends in digits from running into the width: "Task 1" at 20
        // and "Task " at 120 would otherwise share a key. Family and weight are not in the key, so
        // fonts passed here must differ in pixel size alone.
        QString key = text;
        key += QChar(0x1f);
        key += QString::number(width);
        key += QChar(0x1f);
        key += QString::number(font.pixelSize());
        const auto found = cuts.constFind(key);
        if (found != cuts.constEnd())
            return *found;
        // A full store is emptied as a whole; a text seen again is then measured again.
        if (cuts.size() >= 2048)
            cuts.clear();
        const QString cut = QFontMetrics(font).elidedText(text, Qt::ElideRight, qMax(0, width), 0);
        cuts.insert(key, cut);
        return cut;
    }

    void paintAvatar(QPainter &painter, const QRect &place, qint64 personId)
    {
        // An id of 0 stands for no person and takes the default picture. A null picture leaves the
        // place as painted so far.
        const QPixmap picture
            = personId != 0 ? CBitMapManager::instance()->pixmap(personId, false) : defaultAvatar();
        if (picture.isNull())
            return;
        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(place));
        painter.setClipPath(circle);
        // Drawn 28 by 28 around a circle of 24, so the picture's rim falls outside the clip.
        // restore() then lifts the clip, which would otherwise hide the name painted next.
        painter.drawPixmap(place.adjusted(-2, -2, 2, 2), picture);
        painter.restore();
    }

} // namespace

Places places(Shape shape, const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    Places p;
    switch (shape) {
    case Shape::Card: {
        // Body margins 10 and 12, the icon at the top, the text column
        // 10 from top and bottom: title, 4 apart, then badge and person.
        p.stripe = QRect(0, 0, kStripeWidth, h);
        p.body = QRect(kStripeWidth, 0, w - kStripeWidth, h);
        p.statusIcon = QRect(kStripeWidth + 10, 0, 20, 50);
        // right() is the last pixel inside a QRect, hence the + 1: the icon starts at 14 and is 20
        // wide, right() is 33 and left becomes 42.
        const int left = p.statusIcon.right() + 1 + 8;
        const int right = w - 12;
        const int lower = h - 10 - kBadgeHeight;
        // In a card of 300 by 80, lower is 46: the title is 246 by 32 at (42, 10), the badge
        // starts at (42, 46), the avatar at x 201 and the name at 231. A card too small gives the
        // title a zero size, not a negative one.
        p.title = QRect(left, 10, qMax(0, right - left), qMax(0, lower - 4 - 10));
        p.badge = QRect(left, lower, kBadgeWidth, kBadgeHeight);
        const int person = right - 87;
        p.avatar = QRect(person, lower, kAvatar, kAvatar);
        p.name = QRect(person + kAvatar + 6, lower, 55, kBadgeHeight);
        break;
    }
    case Shape::TableRow: {
        // Status, title, badge and person, 16 apart, 20 from the right.
        p.stripe = QRect(0, 0, kStripeWidth, h);
        p.body = QRect(kStripeWidth, 0, w - kStripeWidth, h);
        p.statusIcon = QRect(kStripeWidth, (h - 50) / 2, 20, 50);
        // 87 is the avatar's 24, a gap of 8 and the name's 55. Places are set from the right and
        // the title gets the rest: at width 800 the person starts at 693, the badge at 589, and
        // the title runs 533 px from 40.
        const int person = w - 20 - 87;
        p.avatar = QRect(person, (h - kAvatar) / 2, kAvatar, kAvatar);
        p.name = QRect(person + kAvatar + 8, (h - kBadgeHeight) / 2, 55, kBadgeHeight);
        p.badge = QRect(person - 16 - kBadgeWidth, (h - kBadgeHeight) / 2, kBadgeWidth, kBadgeHeight);
        const int left = p.statusIcon.right() + 1 + 16;
        p.title = QRect(left, 1, qMax(0, p.badge.left() - 16 - left), h - 2);
        break;
    }
    case Shape::HomeRow: {
        // A line of 1 below; body margins 20 and 24, parts 12 apart, the
        // person (145 at least) 24 right of the badge.
        const int inner = h - 1;
        p.stripe = QRect(0, 0, kStripeWidth, inner);
        p.body = QRect(kStripeWidth, 0, w - kStripeWidth, inner);
        p.statusIcon = QRect(kStripeWidth + 20, (inner - 20) / 2, 20, 20);
        // At width 800 the person starts at 631, the badge at 519, and the title runs 451 px from
        // 56.
        const int person = w - 24 - 145;
        p.avatar = QRect(person, (inner - kAvatar) / 2, kAvatar, kAvatar);
        p.name = QRect(person + kAvatar + 8, 0, 145 - kAvatar - 8, inner);
        p.badge = QRect(person - 24 - kBadgeWidth, (inner - kBadgeHeight) / 2, kBadgeWidth, kBadgeHeight);
        const int left = p.statusIcon.right() + 1 + 12;
        p.title = QRect(left, 0, qMax(0, p.badge.left() - 12 - left), inner);
        break;
    }
    }
    return p;
}

// Any other status, the empty one included, gets a stripe that does not show on the row's white
// ground.
QColor stripeColour(Shape shape, const QString &status)
{
    if (status == QLatin1String("general"))
        return QColor(255, 175, 56);
    if (status == QLatin1String("exigence"))
        return QColor(255, 79, 62);
    return shape == Shape::HomeRow ? QColor(Qt::transparent) : QColor(Qt::white);
}

QColor badgeColour(const QString &status)
{
    if (status == QLatin1String("finished"))
        return QColor(204, 204, 204);
    if (status == QLatin1String("outTime"))
        return QColor(255, 116, 116);
    return QColor(68, 158, 242);
}

// Struck wins over hover. A home row's title reacts only to Hover::Title, the other shapes' titles
// to any hover.
QColor titleColour(Shape shape, bool struck, Hover hover)
{
    if (struck)
        return QColor(0x99, 0x99, 0x99);
    if (shape == Shape::HomeRow)
        return hover == Hover::Title ? QColor(0x40, 0x9c, 0xf2) : QColor(0x66, 0x66, 0x66);
    return hover != Hover::None ? QColor(0x73, 0xbb, 0xff) : QColor(0x66, 0x66, 0x66);
}

QString titleText(Shape shape, const QSize &size, const QString &title)
{
    // paint draws this very text, so a caller can compare it with the full title to see whether it
    // was cut.
    return elided(title, titleFont(), places(shape, size).title.width() + 3);
}

QString toolTipAt(Shape shape, const QSize &size, const Shown &shown, const QPoint &point)
{
    // point counts from the row's top left corner. A badge that is not shown gives no tip, and an
    // empty result means there is none.
    const Places p = places(shape, size);
    if (p.title.contains(point))
        return shown.title;
    if (shown.badgeShown && p.badge.contains(point))
        return shown.badgeToolTip;
    if (p.name.contains(point))
        return shown.nameToolTip;
    return QString();
}

void paint(QPainter &painter, Shape shape, const QRect &rect, const Shown &shown, Hover hover)
{
    const Places p = places(shape, rect.size());
    painter.save();
    // Places count from (0, 0), so the painter moves to the row; from here on only the size of
    // rect is used.
    painter.translate(rect.topLeft());
    painter.fillRect(QRect(QPoint(0, 0), rect.size()), Qt::white);
    if (shape == Shape::HomeRow) {
        painter.fillRect(QRect(0, rect.height() - 1, rect.width(), 1), QColor(0xee, 0xee, 0xee));
        if (hover != Hover::None)
            painter.fillRect(p.body, QColor(0xf8, 0xf8, 0xf8));
    }
    painter.fillRect(p.stripe, stripeColour(shape, shown.stripe));

    const QPixmap &icon = statusPicture(shown.struck);
    if (!icon.isNull()) {
        // On cards and table rows, boundedTo caps width and height and never enlarges the icon; a
        // home row's icon is always scaled to 20 by 20.
        const QSize fitted
            = shape == Shape::HomeRow ? p.statusIcon.size() : icon.size().boundedTo(p.statusIcon.size());
        painter.drawPixmap(centredIn(p.statusIcon, fitted), icon);
    }

    // The title's own background takes the hover on cards and table lines.
    if (shape != Shape::HomeRow && hover != Hover::None && !shown.struck)
        painter.fillRect(p.title, QColor(0xf8, 0xf8, 0xf8));
    // A copy, so that striking out this title leaves the shared font as it is for other rows.
    QFont title = titleFont();
    title.setStrikeOut(shown.struck);
    painter.setFont(title);
    painter.setPen(titleColour(shape, shown.struck, hover));
    painter.drawText(p.title, Qt::AlignLeft | Qt::AlignVCenter, titleText(shape, rect.size(), shown.title));

    if (shown.badgeShown) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(shape == Shape::HomeRow ? QPen(Qt::NoPen) : QPen(Qt::white));
        painter.setBrush(badgeColour(shown.badgeStatus));
        // The half-pixel inset puts the 1 px outline on whole pixels and inside the badge: 88 by
        // 24 becomes 87 by 23.
        painter.drawRoundedRect(QRectF(p.badge).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(smallFont());
        painter.setPen(Qt::white);
        painter.drawText(p.badge, Qt::AlignCenter, shown.badgeText);
    }

    paintAvatar(painter, p.avatar, shown.personId);
    painter.setFont(nameFont(shape));
    painter.setPen(shape == Shape::HomeRow ? QColor(0x66, 0x66, 0x66) : QColor(0x99, 0x99, 0x99));
    painter.drawText(
        p.name, Qt::AlignLeft | Qt::AlignVCenter, elided(shown.name, nameFont(shape), p.name.width() + 3));
    painter.restore();
}

void showToolTip(QWidget *row, Shape shape, const Shown &shown, QHelpEvent *help)
{
    // The whole widget's size is used, so tips match only if the row is painted over its full
    // area.
    const QString tip = toolTipAt(shape, row->size(), shown, help->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
        // An ignored help event goes on to the parent widget.
        help->ignore();
        return;
    }
    QToolTip::showText(help->globalPos(), tip, row);
}

void followAvatar(QWidget *row, const Shown &shown)
{
    // shown is captured by reference, so it must stay at its address as long as the row lives; the
    // row as context ends the connection with it. The queued call reads personId when it runs, so
    // a refilled row is matched by its present person. Every call adds a connection, so call this
    // once per row.
    QObject::connect(
        CBitMapManager::instance(), &CBitMapManager::signal_updatebitmap, row,
        [row, &shown](qint64 id) {
            if (id != 0 && id == shown.personId)
                row->update();
        },
        Qt::QueuedConnection);
}

} // namespace taskrow
