/*
 * Paints a ring of fading spokes and advances it with a timer. Starting, stopping, showing and
 * hiding all end in one function that decides whether the timer runs, so the started flag survives
 * a hide and the ring resumes when shown. A tick moves the step and asks for a repaint, and
 * painting derives the spokes' opacity from that step alone.
 */
#include "cspinner.h"

#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTimerEvent>

CSpinner::CSpinner(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(qMax(8, diameter))
{
    // A child that paints only its arcs: what lies under it shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    // Fixed in both directions, so a layout keeps the size hint, which is the diameter.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int CSpinner::diameterFor(const QString &animationName, int fallback)
{
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = trailingNumber.match(QFileInfo(animationName).completeBaseName());
    // A number too large for an int converts to 0 and so falls back, as does one outside 8 to 512:
    // "loading_600.gif" gives the fallback.
    const int pixels = match.hasMatch() ? match.captured(1).toInt() : 0;
    return pixels >= 8 && pixels <= 512 ? pixels : fallback;
}

void CSpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void CSpinner::start()
{
    m_started = true;
    updateTimer();
}

void CSpinner::stop()
{
    m_started = false;
    updateTimer();
}

QSize CSpinner::sizeHint() const
{
    return QSize(m_diameter, m_diameter);
}

QSize CSpinner::minimumSizeHint() const
{
    return sizeHint();
}

void CSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0 - 1;
    const qreal inner = outer * 0.5;
    QPen pen(m_color);
    pen.setWidthF(qMax(1.5, side / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke of the current step is opaque; those behind it fade.
        const int behind = (m_step - i + kSpokes) % kSpokes;
        QColor spoke = m_color;
        // At step 0, spoke 11 is 1 behind and gets alpha 0.92, while spoke 1 is 11 behind and gets
        // the lowest, 0.15.
        spoke.setAlphaF(1.0 - 0.85 * behind / (kSpokes - 1));
        pen.setColor(spoke);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / kSpokes);
        // Negative y points up, so spoke 0 stands at the top and the others follow clockwise, 30
        // degrees apart. The round cap reaches half a pen width past the line's end, hence the
        // shorter outer end.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + pen.widthF() / 2));
        painter.restore();
    }
}

void CSpinner::timerEvent(QTimerEvent *event)
{
    // Timers other than the spinner's own belong to the base class.
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_step = (m_step + 1) % kSpokes;
    update();
    emit stepped(m_step);
}

void CSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void CSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void CSpinner::updateTimer()
{
    if (m_started && isVisible())
        m_timer.start(kStepMs, this);
    else
        m_timer.stop();
}
