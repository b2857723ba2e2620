#include "datetimegrid.h"

#include <core/formathelpers.h>
#include <projects/gantt/ganttlog.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

DateTimeGrid::DateTimeGrid() = default;

KGantt::Span DateTimeGrid::dateTimeToChart(const QDateTime &start, const QDateTime &end) const
{
    if (!start.isValid() || !end.isValid())
        return KGantt::Span();
    const qreal x = mapFromDateTime(start);
    const KGantt::Span span(x, mapFromDateTime(end) - x);
    qCDebug(lcGantt) << "DateTimeGrid::mapToChart(" << start << end << ") => " << span;
    return span;
}

void DateTimeGrid::drawBackground(QPainter *painter, const QRectF &rect)
{
    KGantt::DateTimeGrid::drawBackground(painter, rect);
    // The chart's days are the service's days laid out as calendar days of
    // this machine, so the present moment goes where the service's clock
    // stands in its day; the machine's own clock would put the line on
    // another day than the rows' today wherever the machine is not at UTC+8.
    const QDateTime atService = now().toOffsetFromUtc(kServiceUtcOffsetSeconds);
    const QDateTime current(atService.date(), atService.time());
    QRectF line = computeRect(current, current.addDays(1), rect);
    line.setWidth(2.0);
    painter->fillRect(line, QBrush(Qt::red));
}

void DateTimeGrid::paintUserDefinedHeader(QPainter *painter, const QRectF &headerRect,
    const QRectF &exposedRect, qreal offset, const KGantt::DateTimeScaleFormatter *formatter, QWidget *widget)
{
    if (!formatter)
        return;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    QDateTime cellStart = formatter->currentRangeBegin(mapToDateTime(offset + exposedRect.left()));
    qreal x = mapFromDateTime(cellStart);
    while (cellStart.isValid() && x < exposedRect.right() + offset) {
        const QDateTime next = formatter->nextRangeBegin(cellStart);
        const qreal nextX = mapFromDateTime(next);
        if (!next.isValid() || nextX <= x)
            break;
        QStyleOptionHeader cell;
        if (widget)
            cell.initFrom(widget);
        cell.rect
            = QRectF(x - offset + 1, headerRect.top(), qMax<qreal>(1.0, nextX - x - 1), headerRect.height())
                  .toAlignedRect();
        style->drawControl(QStyle::CE_HeaderSection, &cell, painter, widget);
        QStyleOptionHeader label = cell;
        const QRect inView = cell.rect.intersected(headerRect.toAlignedRect());
        if (!inView.isEmpty()) {
            label.rect = inView;
            label.text = formatter->text(cellStart);
            label.textAlignment = formatter->alignment();
            style->drawControl(QStyle::CE_HeaderLabel, &label, painter, widget);
        }
        cellStart = next;
        x = nextX;
    }
}

YmDateTimeScaleFormatter::YmDateTimeScaleFormatter()
    : KGantt::DateTimeScaleFormatter(Month, QStringLiteral("MM"), Qt::AlignCenter)
{
}

QString YmDateTimeScaleFormatter::text(const QDateTime &dt) const
{
    return QCoreApplication::translate("YmDateTimeScaleFormatter", "%1年%2月")
        .arg(dt.date().year())
        .arg(dt.date().month());
}
