/*
 * Draws a round progress display as a ring, a sector or an outline, with an optional text in the
 * middle. The setters keep m_min at or below m_max and the value between them, and ask for a
 * repaint. paintEvent paints a square image in layers, from the base over the value and the inner
 * disc to the text, so their order decides what stays visible, and then copies it to the widget.
 * fraction gives the share used for both the arc and the percent text.
 */
#include <projects/members/croundprogressbar.h>

#include <QConicalGradient>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Bits kept in m_formatFlags: onTextFormatChanged sets them and labelForValue tests them, so a new
// placeholder needs code in both.
enum FormatFlag { HasValue = 1, HasPercent = 2, HasSteps = 4 };

const QColor kBaseGrey(219, 219, 219);
const QColor kValueBlue(115, 187, 255);
const QColor kTextGrey(102, 102, 102);

QPen solidPen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

} // namespace

CRoundProgressBar::CRoundProgressBar(QWidget *parent)
    : QWidget(parent)
{
}

QSize CRoundProgressBar::minimumSizeHint() const
{
    return QSize(32, 32);
}

// Takes the bounds in either order; afterRangeChange passes them to std::clamp, whose result is
// undefined when the lower bound is the greater one.
void CRoundProgressBar::setRange(double min, double max)
{
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    afterRangeChange();
}

// A minimum above the maximum turns the range round: 150 on a range of 0 to 100 gives 100 to 150.
void CRoundProgressBar::setMinimum(double min)
{
    if (min > m_max) {
        m_min = m_max;
        m_max = min;
    } else {
        m_min = min;
    }
    afterRangeChange();
}

void CRoundProgressBar::setMaximum(double max)
{
    if (max < m_min) {
        m_max = m_min;
        m_min = max;
    } else {
        m_max = max;
    }
    afterRangeChange();
}

void CRoundProgressBar::afterRangeChange()
{
    m_value = std::clamp(m_value, m_min, m_max);
    if (!m_stops.isEmpty())
        m_gradientDirty = true;
    update();
}

void CRoundProgressBar::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = std::clamp(value, m_min, m_max);
    update();
}

void CRoundProgressBar::setValue(int value)
{
    setValue(double(value));
}

void CRoundProgressBar::setPaintStyle(PaintStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    update();
}

// Degrees as Qt counts them: 0 is at three o'clock and they grow counter-clockwise, so 90 starts
// at the top.
void CRoundProgressBar::setStartAngle(double degrees)
{
    if (degrees == m_startAngle)
        return;
    m_startAngle = degrees;
    if (!m_stops.isEmpty())
        m_gradientDirty = true;
    update();
}

void CRoundProgressBar::setBasePenWidth(double width)
{
    if (width == m_basePenWidth)
        return;
    m_basePenWidth = width;
    update();
}

void CRoundProgressBar::setArcPenWidth(double width)
{
    if (width == m_arcPenWidth)
        return;
    m_arcPenWidth = width;
    update();
}

void CRoundProgressBar::setGradientStops(const QGradientStops &stops)
{
    if (stops == m_stops)
        return;
    m_stops = stops;
    m_gradientDirty = true;
    update();
}

void CRoundProgressBar::setTextFormat(const QString &format)
{
    if (format == m_format)
        return;
    m_format = format;
    onTextFormatChanged();
}

void CRoundProgressBar::clearTextFormat()
{
    m_format = QString();
    onTextFormatChanged();
}

void CRoundProgressBar::setTextDecimals(int count)
{
    if (count < 0 || count == m_decimals)
        return;
    m_decimals = count;
    onTextFormatChanged();
}

void CRoundProgressBar::onTextFormatChanged()
{
    m_formatFlags = 0;
    if (m_format.contains(QLatin1String("%v")))
        m_formatFlags |= HasValue;
    if (m_format.contains(QLatin1String("%p")))
        m_formatFlags |= HasPercent;
    if (m_format.contains(QLatin1String("%m")))
        m_formatFlags |= HasSteps;
    update();
}

// An empty range gives 0 instead of a division by zero. On 20 to 70, the value 30 gives 10 / 50 =
// 0.2.
double CRoundProgressBar::fraction(double value) const
{
    const double span = m_max - m_min;
    return span > 0 ? (value - m_min) / span : 0.0;
}

void CRoundProgressBar::rebuildGradient()
{
    m_gradientDirty = false;
    QConicalGradient gradient(0.5, 0.5, m_startAngle);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    // A conical gradient runs counter-clockwise and the value clockwise, so the stops are
    // mirrored: 0.25 goes to 0.75.
    for (const QGradientStop &stop : qAsConst(m_stops))
        gradient.setColorAt(1.0 - stop.first, stop.second);
    QPalette copy = palette();
    copy.setBrush(QPalette::Highlight, QBrush(gradient));
    setPalette(copy);
}

void CRoundProgressBar::paintEvent(QPaintEvent *)
{
    const int side = std::min(width(), height());
    if (side <= 0)
        return;
    const QRectF baseRect(1, 1, side - 2, side - 2);
    // The image starts with undefined pixels, so paintBackdrop has to fill it before anything else
    // is drawn. Its side is the shorter one of the widget, and it ends up at the top left.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_gradientDirty)
        rebuildGradient();
    paintBackdrop(p, image.rect());
    paintBase(p, baseRect);
    paintValue(p, baseRect, m_value, 360.0 * fraction(m_value));
    QRectF innerRect;
    double innerSize = 0;
    innerGeometry(baseRect, side, innerRect, innerSize);
    paintInnerDisc(p, innerRect);
    paintLabel(p, innerRect, innerSize, m_value);
    p.end();
    QPainter widgetPainter(this);
    widgetPainter.drawImage(0, 0, image);
}

void CRoundProgressBar::paintBackdrop(QPainter &painter, const QRectF &rect)
{
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
}

void CRoundProgressBar::paintBase(QPainter &painter, const QRectF &baseRect)
{
    switch (m_style) {
    case Ring:
        painter.setPen(solidPen(kBaseGrey, m_basePenWidth));
        painter.setBrush(kBaseGrey);
        painter.drawEllipse(baseRect);
        break;
    case Sector:
        painter.setPen(solidPen(palette().base().color(), m_basePenWidth));
        painter.setBrush(palette().base());
        painter.drawEllipse(baseRect);
        break;
    case Outline: {
        // A pen reaches half its width to each side of the line, so the rectangle shrinks by that
        // half: a pen of 10 moves it in by 5.
        const double half = m_basePenWidth / 2;
        painter.setPen(solidPen(palette().base().color(), m_basePenWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(baseRect.adjusted(half, half, -half, -half));
        break;
    }
    }
}

void CRoundProgressBar::paintValue(QPainter &painter, const QRectF &baseRect, double value, double arcLength)
{
    if (value == m_min)
        return;
    if (m_style == Outline) {
        const double half = m_basePenWidth / 2;
        painter.setPen(solidPen(palette().highlight().color(), m_arcPenWidth));
        painter.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree and a negative span goes clockwise: a quarter
        // is 90 degrees, passed as -1440.
        painter.drawArc(
            baseRect.adjusted(half, half, -half, -half), int(m_startAngle * 16), -int(arcLength * 16));
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(baseRect.center());
    path.arcTo(baseRect, m_startAngle, -arcLength);
    path.lineTo(baseRect.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(kValueBlue);
    painter.drawPath(path);
}

void CRoundProgressBar::innerGeometry(
    const QRectF &, double outerSize, QRectF &innerRect, double &innerSize) const
{
    // For a side of 100, ring and sector get an inner size of 85 and an offset of 7.5, which is
    // the width of the ring's band.
    innerSize = m_style == Outline ? outerSize - m_basePenWidth : outerSize * 0.85;
    const double offset = (outerSize - innerSize) / 2;
    innerRect = QRectF(offset, offset, innerSize, innerSize);
}

void CRoundProgressBar::paintInnerDisc(QPainter &painter, const QRectF &innerRect)
{
    // Covering the middle of the full discs painted before is what leaves a ring; the other styles
    // keep what they have drawn.
    if (m_style != Ring)
        return;
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    painter.drawEllipse(innerRect);
}

int CRoundProgressBar::labelPixelSize(double innerSize) const
{
    // The share shrinks as decimals make the text longer: 0.3, 0.22, 0.14 and 0.06 for 0 to 3
    // decimals, then 0.05. An inner size of 85 with 1 decimal gives 18 pixels.
    const double f = std::max(0.3 - 0.08 * m_decimals, 0.05);
    return int(innerSize * f);
}

void CRoundProgressBar::paintLabel(QPainter &painter, const QRectF &innerRect, double innerSize, double value)
{
    if (m_format.isEmpty())
        return;
    QFont f = font();
    f.setPixelSize(std::max(1, labelPixelSize(innerSize)));
    painter.setFont(f);
    painter.setPen(kTextGrey);
    painter.drawText(innerRect, Qt::AlignCenter, labelForValue(value));
}

// With "%v/%m (%p%)", a range of 0 to 50, the value 20 and no decimals, the text is "20/51 (40%)":
// %m counts the steps with both ends.
QString CRoundProgressBar::labelForValue(double value) const
{
    QString text = m_format;
    if (m_formatFlags & HasValue)
        text.replace(QLatin1String("%v"), QString::number(value, 'f', m_decimals));
    if (m_formatFlags & HasPercent)
        text.replace(QLatin1String("%p"), QString::number(fraction(value) * 100, 'f', m_decimals));
    if (m_formatFlags & HasSteps)
        text.replace(QLatin1String("%m"), QString::number(m_max - m_min + 1, 'f', m_decimals));
    return text;
}
