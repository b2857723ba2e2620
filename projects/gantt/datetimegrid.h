// The time grid of the Gantt charts: the library's grid with a 2-pixel red
// line at the present moment (at the service's time of its day), header labels kept in view, and the mapping
// of two date-times to a span of the chart that the charts scroll to. The present moment comes from a
// clock function so that tests fix it.
#pragma once

#include <KGantt/KGanttDateTimeGrid>

#include <QDateTime>
#include <functional>

class DateTimeGrid : public KGantt::DateTimeGrid
{
    Q_OBJECT
public:
    DateTimeGrid();

    // The chart span from start to end; (-1, 0) when either is invalid.
    KGantt::Span dateTimeToChart(const QDateTime &start, const QDateTime &end) const;

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    // The header cells of the user-defined scales. A cell's label stays
    // inside the part of the cell in view: a month is wider than the view,
    // and its label, centred on the whole month, would be drawn out of
    // sight.
    void paintUserDefinedHeader(QPainter *painter, const QRectF &headerRect, const QRectF &exposedRect,
        qreal offset, const KGantt::DateTimeScaleFormatter *formatter, QWidget *widget = nullptr) override;

private:
    std::function<QDateTime()> m_clock;
};

// The upper header of the month/day scales: "2016年3月".
class YmDateTimeScaleFormatter : public KGantt::DateTimeScaleFormatter
{
public:
    YmDateTimeScaleFormatter();
    QString text(const QDateTime &dt) const override;
};
