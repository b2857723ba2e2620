/*
 * Paints a row's progress from one stored fraction: setProgress keeps it and schedules a repaint,
 * and paintEvent draws the bar from it.
 */
#include "cuploaditemwidget.h"

#include <QPainter>
#include <QStyleOption>

#include <cmath>

namespace {

// A float sum that rounding left just short of 1, such as 0.9999999, still counts as finished.
constexpr double kComplete = 0.999999;

} // namespace

CUpLoadItemWidget::CUpLoadItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
}

void CUpLoadItemWidget::setProgress(float progress)
{
    m_progress = progress;
    update();
}

void CUpLoadItemWidget::paintEvent(QPaintEvent *event)
{
    const int w = width();
    const int h = height();
    const double p = m_progress;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    if (p > 0 && p < kComplete) {
        const int done = int(std::floor(w * p));
        const int rest = int(std::floor((1 - p) * w));
        painter.fillRect(QRect(0, 0, done, h), QColor(238, 246, 255));
        painter.fillRect(QRect(done, 0, rest, h), Qt::white);
    } else if (p > kComplete) {
        painter.fillRect(rect(), Qt::white);
        // Painting changes state here: progress() returns 0 from now on, and later repaints draw
        // no bar until setProgress is called again.
        m_progress = 0;
    }
    // The style sheet's own background and borders on top, as any widget.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
