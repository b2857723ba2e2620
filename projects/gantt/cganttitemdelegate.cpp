/*
 * Paints the bars of a KGantt chart, measures the room a bar needs with its label, decides what a
 * mouse grip on a bar does and builds the tooltip text. Everything about a row is read by role
 * from its index on each call, so the delegate holds no state of its own beyond the default
 * brushes and pens set at construction. For measuring and gripping, only the added gantt types are
 * handled here and the library's types go on to the base class, while painting covers both. The
 * label side must agree between measuring and painting, or text falls outside the reserved room.
 */
#include "cganttitemdelegate.h"

#include "ganttmodel.h"

#include <KGantt/KGanttStyleOptionGanttItem>

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Reads the application font, so a QApplication must exist before a delegate is constructed.
QBrush flatBrush(const QColor &colour)
{
    // A vertical gradient of one colour: flat, but anchored to the bar's top
    // like the library's own brushes.
    QLinearGradient gradient(0, 0, 0, QFontMetricsF(QApplication::font()).height());
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, colour);
    return QBrush(gradient);
}

// The brush should be a solid one: paintGanttItem reads the colour back through pen.color() for
// the completion strip.
QPen barPen(const QBrush &brush, qreal width)
{
    return QPen(brush, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// An invalid date gives an empty string, which toolTip replaces with its placeholder.
QString dateText(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QObject::tr("yyyy-MM-dd")) : QString();
}

bool isDrawnType(int type)
{
    return type == KGantt::TypeEvent || type == KGantt::TypeTask || type == KGantt::TypeSummary
        || type == gantt::TypeUserSummary || type == gantt::TypeUserTask;
}

} // namespace

CGanttItemDelegate::CGanttItemDelegate(QObject *parent)
    : KGantt::ItemDelegate(parent)
{
    const QPen pen = barPen(QBrush(Qt::black), 1.0);
    // The added types lie outside the library's enum, hence the casts.
    setDefaultBrush(KGantt::ItemType(gantt::TypeUserTask), flatBrush(QColor(249, 171, 82)));
    setDefaultPen(KGantt::ItemType(gantt::TypeUserTask), pen);
    setDefaultBrush(KGantt::ItemType(gantt::TypeUserSummary), flatBrush(gantt::groupColour()));
    setDefaultPen(KGantt::ItemType(gantt::TypeUserSummary), pen);
}

// Capping at half the width keeps the shoulders of the arrow from passing the middle of a short
// bar. A height of 16 gives 16 on a bar 100 wide, but 5 on one 10 wide.
qreal CGanttItemDelegate::arrowDepth(qreal barHeight, qreal width)
{
    return qMin(barHeight, width / 2.0);
}

KGantt::Span CGanttItemDelegate::itemBoundingSpan(
    const KGantt::StyleOptionGanttItem &opt, const QModelIndex &idx) const
{
    // The library knows its own types only; the added ones are laid out like
    // a task bar.
    const int type = idx.model() ? idx.model()->data(idx, KGantt::ItemTypeRole).toInt() : 0;
    if (type == gantt::TypeUserTask || type == gantt::TypeUserSummary) {
        const QRectF rect = opt.itemRect;
        const qreal textWidth = opt.fontMetrics.horizontalAdvance(opt.text);
        // The span grows toward the label. A bar at 100, 50 wide, with a text of 30 gives start 70
        // and length 80 for Left, start 100 and length 80 for Right; centred or hidden text adds
        // nothing.
        switch (opt.displayPosition) {
        case KGantt::StyleOptionGanttItem::Left:
            return KGantt::Span(rect.left() - textWidth, rect.width() + textWidth);
        case KGantt::StyleOptionGanttItem::Right:
            return KGantt::Span(rect.left(), rect.width() + textWidth);
        default:
            return KGantt::Span(rect.left(), rect.width());
        }
    }
    return KGantt::ItemDelegate::itemBoundingSpan(opt, idx);
}

KGantt::ItemDelegate::InteractionState CGanttItemDelegate::interactionStateFor(
    const QPointF &pos, const KGantt::StyleOptionGanttItem &opt, const QModelIndex &idx) const
{
    // This comes before the type check, so a row without the role set to true can be neither moved
    // nor stretched, whatever its type.
    if (!idx.isValid() || !idx.data(gantt::GoIntoRole).toBool())
        return State_None;
    const int type = idx.data(KGantt::ItemTypeRole).toInt();
    if (type == gantt::TypeUserTask || type == gantt::TypeUserSummary) {
        // Handled like a task bar: ends stretch, the middle moves.
        const QRectF rect = opt.itemRect;
        // Grips are 5 wide, but at most a quarter of the bar, so a short bar can still be moved: 8
        // wide gives grips of 2 and leaves 4 in the middle.
        const qreal delta = qMin(5.0, rect.width() / 4.0);
        if (pos.x() >= rect.left() && pos.x() < rect.left() + delta)
            return State_ExtendLeft;
        if (pos.x() <= rect.right() && pos.x() > rect.right() - delta)
            return State_ExtendRight;
        return State_Move;
    }
    return KGantt::ItemDelegate::interactionStateFor(pos, opt, idx);
}

void CGanttItemDelegate::paintGanttItem(
    QPainter *painter, const KGantt::StyleOptionGanttItem &opt, const QModelIndex &idx)
{
    if (!idx.isValid() || !idx.model())
        return;
    const int type = idx.data(KGantt::ItemTypeRole).toInt();
    if (!isDrawnType(type))
        return;
    const QRectF itemRect = opt.itemRect;
    QRectF textRect = opt.boundingRect;
    // The label keeps the horizontal room of the bounding rectangle but the bar's own height, so
    // it centres on the bar. The top goes first because setTop also changes the height.
    textRect.setTop(itemRect.top());
    textRect.setHeight(itemRect.height());

    painter->save();
    // A missing colour role reads as 0, so a row with none of them is drawn black.
    const QColor colour(idx.data(gantt::BarRedRole).toInt(), idx.data(gantt::BarGreenRole).toInt(),
        idx.data(gantt::BarBlueRole).toInt(), 255);
    QPen pen = barPen(QBrush(colour), 1.0);
    if (opt.state & QStyle::State_Selected)
        pen.setWidthF(pen.widthF() * 2);
    painter->setPen(pen);
    painter->setBrush(flatBrush(colour));
    // Gives -0.5 for the normal pen and 0 for the doubled one of a selected bar; shapes adjusted
    // by it are thus drawn half a pixel smaller on each side unless selected.
    const qreal pw = pen.widthF() / 2.0 - 1.0;
    const bool hasArea = itemRect.width() > 0 && itemRect.height() > 0;

    switch (type) {
    case KGantt::TypeEvent:
        // Tests the bounding rectangle, not hasArea, because an event that is a single moment can
        // have a bar of no width.
        if (opt.boundingRect.width() > 0 && opt.boundingRect.height() > 0) {
            QRectF r = itemRect.adjusted(-pw, -pw, pw, pw);
            // Shifts left by half the height so that the diamond centres on the moment instead of
            // starting there.
            r.translate(-itemRect.height() / 2.0, 0);
            const int d = int(r.height() / 2.0);
            QPainterPath path;
            path.moveTo(d, 0);
            path.lineTo(2 * d, d);
            path.lineTo(d, 2 * d);
            path.lineTo(0, d);
            path.closeSubpath();
            painter->save();
            painter->translate(r.topLeft());
            painter->translate(0, 0.5);
            painter->drawPath(path);
            painter->restore();
        }
        break;
    case KGantt::TypeTask:
        if (hasArea) {
            // Keeps the middle two thirds of the height: 24 becomes 16, starting 4 below the top.
            const QRectF r
                = itemRect.translated(0, itemRect.height() / 6.0).adjusted(0, 0, 0, -itemRect.height() / 3.0);
            painter->setBrushOrigin(itemRect.topLeft());
            painter->save();
            painter->translate(0.5, 0.5);
            painter->drawRect(r);
            bool ok = false;
            const qreal completion = idx.data(KGantt::TaskCompletionRole).toReal(&ok);
            // A row without a numeric completion gets no strip. The value is a percentage: 40 on a
            // bar 200 wide fills 80.
            if (ok) {
                QColor fill = pen.color();
                fill.setAlpha(150);
                painter->fillRect(QRectF(r.left(), r.top() + r.height() / 4.0, r.width() * completion / 100.0,
                                      r.height() / 2.0 + 1),
                    fill);
            }
            painter->restore();
        }
        break;
    case KGantt::TypeSummary:
    case gantt::TypeUserSummary:
        if (hasArea) {
            const QRectF r = itemRect.adjusted(-pw, -pw, pw, pw);
            const qreal dY = r.height() / 2.0;
            const qreal b = qMin(r.width(), r.height()) / 4.0;
            // Length of each end foot, at most half the width so that the two never cross. A shape
            // 100 by 20 has feet of 20 joined by a beam 10 high; at 10 wide the feet are 5 and
            // meet in the middle.
            const qreal dX = qMin(r.width() / 2.0, r.height());
            QPainterPath path;
            path.moveTo(r.topLeft());
            path.lineTo(r.right(), r.top());
            path.lineTo(r.right(), r.top() + 2 * dY);
            path.quadTo(QPointF(r.right() - b, r.top() + dY), QPointF(r.right() - dX, r.top() + dY));
            path.lineTo(r.left() + dX, r.top() + dY);
            path.quadTo(QPointF(r.left() + b, r.top() + dY), QPointF(r.left(), r.top() + 2 * dY));
            path.closeSubpath();
            painter->setBrushOrigin(itemRect.topLeft());
            painter->save();
            painter->translate(0.5, 0.5);
            painter->drawPath(path);
            painter->restore();
        }
        break;
    case gantt::TypeUserTask:
        if (hasArea) {
            const qreal x = itemRect.x();
            const qreal w = itemRect.width();
            const qreal t = itemRect.y() + itemRect.height() / 6.0;
            const qreal h = itemRect.height() * 2.0 / 3.0;
            // The tip lies exactly on the bar's right edge, and the shoulders lie d before it: at
            // x + 84 for a bar 100 wide and 16 high.
            const qreal d = arrowDepth(h, w);
            QPainterPath path;
            path.moveTo(x, t);
            path.lineTo(x + w - d, t);
            path.lineTo(x + w, t + h / 2.0);
            path.lineTo(x + w - d, t + h);
            path.lineTo(x, t + h);
            path.closeSubpath();
            painter->setBrushOrigin(itemRect.topLeft());
            painter->save();
            painter->translate(0.5, 0.5);
            painter->drawPath(path);
            painter->restore();
        }
        break;
    default:
        break;
    }

    // Left and Right align to the outer ends of the widened rectangle, which puts the text beside
    // the bar rather than on it.
    Qt::Alignment align = Qt::AlignVCenter;
    switch (opt.displayPosition) {
    case KGantt::StyleOptionGanttItem::Left:
        align |= Qt::AlignLeft;
        break;
    case KGantt::StyleOptionGanttItem::Right:
        align |= Qt::AlignRight;
        break;
    case KGantt::StyleOptionGanttItem::Center:
        align = Qt::AlignCenter;
        break;
    case KGantt::StyleOptionGanttItem::Hidden:
        break;
    }
    if (opt.displayPosition != KGantt::StyleOptionGanttItem::Hidden)
        painter->drawText(textRect, int(align), opt.text);
    painter->restore();
}

QString CGanttItemDelegate::toolTip(const QModelIndex &idx) const
{
    if (!idx.isValid() || !idx.model())
        return QString();
    const QVariant ready = idx.data(Qt::ToolTipRole);
    // Tests for null, not empty: a row that supplies an empty but non-null string gets that
    // instead of a built text.
    if (!ready.toString().isNull())
        return ready.toString();
    const QString title = idx.data(gantt::TipTitleRole).toString();
    const int count = idx.data(gantt::TaskCountRole).toInt();
    const int finished = idx.data(gantt::DoneCountRole).toInt();
    const QDateTime start = idx.data(KGantt::StartTimeRole).toDateTime();
    const int type = idx.data(KGantt::ItemTypeRole).toInt();
    // Types not matched below, such as events, end when they start.
    QDateTime end = start;
    if (type == KGantt::TypeTask || type == gantt::TypeUserTask || type == gantt::TypeUserSummary)
        end = idx.data(gantt::OwnEndDateRole).toDateTime();
    else if (type == KGantt::TypeSummary)
        end = idx.data(KGantt::EndTimeRole).toDateTime();
    // A count of -1 marks a row that shows its dates instead of task totals; an absent role reads
    // as 0 and gives the totals.
    if (count == -1) {
        const QString none = tr("--:--");
        const QString startText = dateText(start);
        const QString endText = dateText(end);
        // Passing the three strings in one call keeps a title containing a mark like %2 from being
        // filled in by a later argument.
        return tr(" %1 \n 开始时间 %2\n 结束时间 %3")
            .arg(title, startText.isEmpty() ? none : startText, endText.isEmpty() ? none : endText);
    }
    return tr(" %1 \n 任务总数 %2\n 未完成   %3\n 已完成   %4")
        .arg(title)
        .arg(count, 0, 10)
        .arg(count - finished, 0, 10)
        .arg(finished, 0, 10);
}
