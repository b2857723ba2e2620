#include "datetimegrid.h"

#include <projects/gantt/ganttlog.h>

#include <QCoreApplication>
#include <QPainter>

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
    const QDateTime current = now();
    QRectF line = computeRect(current, current.addDays(1), rect);
    line.setWidth(2.0);
    painter->fillRect(line, QBrush(Qt::red));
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
