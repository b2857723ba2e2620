/*
 * Draws the chart's time grid from cached column pictures where it can and directly elsewhere.
 * paintGrid decides which part of the exposed area is tiled, draws the rest through the library,
 * copies the tiles and leaves the tiled part in m_lastTiled; the drawBackground call that follows
 * uses that up and fills in only what the tiles did not cover. The two calls therefore have to
 * come in that order for the same paint. The header cells and the span mapping work from the
 * grid's scale alone and use no tiles.
 */
#include "datetimegrid.h"

#include <core/formathelpers.h>
#include <projects/gantt/ganttlog.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include <cmath>

DateTimeGrid::DateTimeGrid()
{
    // A changed grid maps times to other positions, which makes every kept picture wrong.
    connect(this, &KGantt::AbstractGrid::gridChanged, this, &DateTimeGrid::dropTiles);
}

KGantt::Span DateTimeGrid::dateTimeToChart(const QDateTime &start, const QDateTime &end) const
{
    if (!start.isValid() || !end.isValid())
        return KGantt::Span();
    const qreal x = mapFromDateTime(start);
    // A span takes a length, not an end: from 100 to 340 it is (100, 240).
    const KGantt::Span span(x, mapFromDateTime(end) - x);
    qCDebug(lcGantt) << "DateTimeGrid::mapToChart(" << start << end << ") => " << span;
    return span;
}

void DateTimeGrid::setSurface(QWidget *surface)
{
    m_surface = surface;
    dropTiles();
}

void DateTimeGrid::setTilesEnabled(bool enabled)
{
    m_tilesEnabled = enabled;
    dropTiles();
}

void DateTimeGrid::dropTiles()
{
    // The two go together: each kept tile has its column in the use list once, which the eviction
    // in tile() counts on.
    m_tiles.clear();
    m_tileUse.clear();
}

QRectF DateTimeGrid::tiledPart(const QRectF &sceneRect, const QRectF &rect) const
{
    // A scene of a few tiles' height is drawn directly: its first row of
    // tiles would not lie inside it.
    if (!m_surface || !m_tilesEnabled || sceneRect.height() < 3 * kTileHeight)
        return QRectF();
    return rect.intersected(sceneRect);
}

void DateTimeGrid::paintGrid(QPainter *painter, const QRectF &sceneRect, const QRectF &exposedRect,
    KGantt::AbstractRowController *rowController, QWidget *widget)
{
    // Kept for drawBackground; an empty part means that everything is drawn directly, there as
    // well as here.
    m_lastTiled = tiledPart(sceneRect, exposedRect);
    if (m_lastTiled.isEmpty()) {
        KGantt::DateTimeGrid::paintGrid(painter, sceneRect, exposedRect, rowController, widget);
        return;
    }
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Whole minutes, so all paints within one minute share their tiles and the red line in them
    // lags by less than a minute.
    const qint64 minute = now().toSecsSinceEpoch() / 60;
    if (sceneRect != m_tilesScene || scale != m_tilesScale || minute != m_tilesMinute) {
        dropTiles();
        m_tilesScene = sceneRect;
        m_tilesScale = scale;
        m_tilesMinute = minute;
    }
    // Outside the scene the grid is drawn as it always was (a short chart's
    // empty space below its rows).
    const QRegion outside = QRegion(exposedRect.toAlignedRect()) - QRegion(m_lastTiled.toAlignedRect());
    for (const QRect &part : outside)
        KGantt::DateTimeGrid::paintGrid(painter, sceneRect, part, rowController, widget);

    painter->save();
    // Whole tiles reach past the tiled part, so they are clipped to it; intersecting keeps the
    // clip the painter came with.
    painter->setClipRect(m_lastTiled, Qt::IntersectClip);
    // floor, not a plain cast, so that positions left of zero get their own column: -10 / 288
    // gives -1, where truncation would give 0.
    const qint64 firstColumn = qint64(std::floor(m_lastTiled.left() / kTileWidth));
    // The right edge is exclusive: a part ending at 576 needs columns up to 1 (575 / 288), and
    // without the -1 a third tile would be made for nothing.
    const qint64 lastColumn = qint64(std::floor((m_lastTiled.right() - 1) / kTileWidth));
    const qreal firstRow = std::floor(m_lastTiled.top() / kTileHeight) * kTileHeight;
    for (qint64 column = firstColumn; column <= lastColumn; ++column) {
        // The reference points into the hash and holds only until the next call of tile(), which
        // may remove or insert entries.
        const QPixmap &picture = tile(column, scale, sceneRect, rowController, widget);
        for (qreal y = firstRow; y < m_lastTiled.bottom(); y += kTileHeight)
            painter->drawPixmap(QPointF(qreal(column) * kTileWidth, y), picture);
    }
    painter->restore();
}

const QPixmap &DateTimeGrid::tile(qint64 column, qreal scale, const QRectF &sceneRect,
    KGantt::AbstractRowController *rowController, QWidget *widget)
{
    auto held = m_tiles.find(column);
    if (held != m_tiles.end()) {
        // Moved to the end as the latest used, so that columns in view are the last to be evicted.
        m_tileUse.removeOne(column);
        m_tileUse.append(column);
        return *held;
    }
    // Makes room before the insert, so the picture returned below is never the one evicted: with
    // 48 held, the column unused for longest goes first.
    while (m_tiles.size() >= kKeptTiles && !m_tileUse.isEmpty())
        m_tiles.remove(m_tileUse.takeFirst());
    // The first row of tiles inside the scene stands for every row.
    const QRectF area(qreal(column) * kTileWidth, std::ceil(sceneRect.top() / kTileHeight) * kTileHeight,
        kTileWidth, kTileHeight);
    // Sized in device pixels: at scale 1.5 it is 432 by 108, and with the ratio set the painter
    // still works in 288 by 72.
    QPixmap picture(QSize(kTileWidth, kTileHeight) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(m_surface->palette().color(m_surface->backgroundRole()));
    {
        // The block ends the painter before the picture is copied into the hash.
        QPainter painter(&picture);
        // Puts the area's top left corner at the picture's origin, so the grid can be drawn in
        // scene coordinates.
        painter.translate(-area.topLeft());
        drawDirectly(&painter, sceneRect, area, rowController, widget);
    }
    m_tileUse.append(column);
    return *m_tiles.insert(column, picture);
}

void DateTimeGrid::drawDirectly(QPainter *painter, const QRectF &sceneRect, const QRectF &rect,
    KGantt::AbstractRowController *rowController, QWidget *widget)
{
    // The library's versions are named explicitly: this class's own paintGrid would go back to the
    // tiles, and its drawBackground would use up m_lastTiled.
    KGantt::DateTimeGrid::paintGrid(painter, sceneRect, rect, rowController, widget);
    KGantt::DateTimeGrid::drawBackground(painter, rect);
    drawPresentLine(painter, rect);
}

void DateTimeGrid::drawBackground(QPainter *painter, const QRectF &rect)
{
    // The scene asks for the grid, then for its background: the tiles of the
    // grid just drawn hold the background of what they covered.
    const QRectF tiled = m_lastTiled;
    // Used once, so a background drawn without a grid before it is drawn in full.
    m_lastTiled = QRectF();
    if (tiled.isEmpty()) {
        KGantt::DateTimeGrid::drawBackground(painter, rect);
        drawPresentLine(painter, rect);
        return;
    }
    for (const QRect &part : QRegion(rect.toAlignedRect()) - QRegion(tiled.toAlignedRect())) {
        KGantt::DateTimeGrid::drawBackground(painter, part);
        drawPresentLine(painter, part);
    }
}

void DateTimeGrid::drawPresentLine(QPainter *painter, const QRectF &rect) const
{
    // The chart's days are the service's days laid out as calendar days of
    // this machine, so the present moment goes where the service's clock
    // stands in its day; the machine's own clock would put the line on
    // another day than the rows' today wherever the machine is not at UTC+8.
    const QDateTime atService = now().toOffsetFromUtc(kServiceUtcOffsetSeconds);
    // Built from date and time alone, so it counts as local time like the chart's days: 20:00 UTC
    // on 1 March becomes 04:00 on 2 March.
    const QDateTime current(atService.date(), atService.time());
    // Only the left edge counts; the width of a day is cut to 2 pixels.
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
    // Starts with the cell that contains the left exposed edge, which may begin out of view.
    // Adding the offset turns a header position into a chart position.
    QDateTime cellStart = formatter->currentRangeBegin(mapToDateTime(offset + exposedRect.left()));
    qreal x = mapFromDateTime(cellStart);
    while (cellStart.isValid() && x < exposedRect.right() + offset) {
        const QDateTime next = formatter->nextRangeBegin(cellStart);
        const qreal nextX = mapFromDateTime(next);
        // A cell that does not advance would keep the loop running forever.
        if (!next.isValid() || nextX <= x)
            break;
        QStyleOptionHeader cell;
        if (widget)
            cell.initFrom(widget);
        // Leaves one pixel between neighbours: with x 200, next 240 and offset 100 the cell starts
        // at 101 and is 39 wide. The minimum of 1 keeps very narrow cells from vanishing.
        cell.rect
            = QRectF(x - offset + 1, headerRect.top(), qMax<qreal>(1.0, nextX - x - 1), headerRect.height())
                  .toAlignedRect();
        style->drawControl(QStyle::CE_HeaderSection, &cell, painter, widget);
        QStyleOptionHeader label = cell;
        // A cell from -300 to 500 in a header starting at 0 gets its label centred on 250, not on
        // 100.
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

// Month sets the cell bounds; the "MM" pattern does not reach the label, which text() builds
// itself.
YmDateTimeScaleFormatter::YmDateTimeScaleFormatter()
    : KGantt::DateTimeScaleFormatter(Month, QStringLiteral("MM"), Qt::AlignCenter)
{
}

QString YmDateTimeScaleFormatter::text(const QDateTime &dt) const
{
    // Year and month go in as plain numbers, so the month has no leading zero.
    return QCoreApplication::translate("YmDateTimeScaleFormatter", "%1年%2月")
        .arg(dt.date().year())
        .arg(dt.date().month());
}
