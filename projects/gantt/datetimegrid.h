// The time grid of the Gantt charts: the library's grid with a 2-pixel red
// line at the present moment (at the service's time of its day), header labels kept in view, and the mapping
// of two date-times to a span of the chart that the charts scroll to. The present moment comes from a
// clock function so that tests fix it.
//
// Once the grid knows the chart's view (setSurface), it draws from pictures
// of tiles (kTileWidth x kTileHeight pixels of the scene), made once per
// zoom and kept for the columns of the chart near the view: the grid is
// the same in every row (day lines, free days, the present moment), so a
// tile made for one row serves every row, and a scroll step, which paints
// the whole view again, copies pictures instead of drawing every day line.
// The tiles go when the grid changes (zoom, scales, start), when the scene
// changes its size, and as the present moment moves on by a minute. Within
// a tile a dashed line starts at the tile's top edge, so the dashes stay on
// the chart as it scrolls.
#pragma once

#include <KGantt/KGanttDateTimeGrid>

#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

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

    static constexpr int kTileWidth = 288;
    static constexpr int kTileHeight = 72;
    // Tiles kept (about 83 KB each at the screen's scale 1).
    static constexpr int kKeptTiles = 48;
    // The chart's view: the tiles are filled with its background first, as it
    // fills itself before a paint. Without one the grid draws directly.
    void setSurface(QWidget *surface);
    // Tests compare the tiles with the grid drawn directly.
    void setTilesEnabled(bool enabled);
    int keptTileCount() const { return m_tiles.size(); }

    void paintGrid(QPainter *painter, const QRectF &sceneRect, const QRectF &exposedRect,
        KGantt::AbstractRowController *rowController = nullptr, QWidget *widget = nullptr) override;

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    // The header cells of the user-defined scales. A cell's label stays
    // inside the part of the cell in view: a month is wider than the view,
    // and its label, centred on the whole month, would be drawn out of
    // sight.
    void paintUserDefinedHeader(QPainter *painter, const QRectF &headerRect, const QRectF &exposedRect,
        qreal offset, const KGantt::DateTimeScaleFormatter *formatter, QWidget *widget = nullptr) override;

private:
    // What the scene calls paintGrid and then drawBackground for, drawn
    // directly: the library's grid, then its background and the red line.
    void drawDirectly(QPainter *painter, const QRectF &sceneRect, const QRectF &rect,
        KGantt::AbstractRowController *rowController, QWidget *widget);
    void drawPresentLine(QPainter *painter, const QRectF &rect) const;
    // The part of `rect` that tiles cover: inside the scene, in its rows.
    QRectF tiledPart(const QRectF &sceneRect, const QRectF &rect) const;
    const QPixmap &tile(qint64 column, qreal scale, const QRectF &sceneRect,
        KGantt::AbstractRowController *rowController, QWidget *widget);
    void dropTiles();

    std::function<QDateTime()> m_clock;
    QPointer<QWidget> m_surface;
    bool m_tilesEnabled = true;
    QHash<qint64, QPixmap> m_tiles;
    // Columns by their last use, the oldest first.
    QList<qint64> m_tileUse;
    // What the kept tiles were made for.
    QRectF m_tilesScene;
    qreal m_tilesScale = 0;
    qint64 m_tilesMinute = 0;
    // The tiled part of the last paintGrid, which drawBackground then skips.
    QRectF m_lastTiled;
};

// The upper header of the month/day scales: "2016年3月".
class YmDateTimeScaleFormatter : public KGantt::DateTimeScaleFormatter
{
public:
    YmDateTimeScaleFormatter();
    QString text(const QDateTime &dt) const override;
};
