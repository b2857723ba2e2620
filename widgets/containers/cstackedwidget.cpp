/*
 * Changes pages with a horizontal slide painted by the stack itself. next and forward start a
 * slide to the following or the preceding page; the animation then drives m_offset, and each step
 * repaints pictures of both pages side by side. The current index stays on the old page until
 * animationFinished switches it and reports the page reached. Calls made during a slide are
 * ignored.
 */
#include "cstackedwidget.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

CStackedWidget::CStackedWidget(QWidget *parent)
    : QStackedWidget(parent)
    , m_animation(std::make_unique<QVariantAnimation>())
{
    m_animation->setDuration(m_duration);
    connect(m_animation.get(), &QVariantAnimation::valueChanged, this, &CStackedWidget::valueChanged_slot);
    connect(m_animation.get(), &QVariantAnimation::finished, this, &CStackedWidget::animationFinished);
}

CStackedWidget::~CStackedWidget()
{
    // A running slide ends here, without reaching this half-destroyed stack.
    m_animation->disconnect(this);
    m_animation->stop();
}

void CStackedWidget::next()
{
    slide(0);
}

void CStackedWidget::forward()
{
    slide(1);
}

void CStackedWidget::slide(int direction)
{
    if (m_animating || count() == 0)
        return;
    m_animating = true;
    m_pageCount = count();
    const int current = currentIndex();
    m_direction = direction;
    // Wraps at both ends: with three pages, direction 0 from page 2 gives 3 % 3 = 0, and direction
    // 1 from page 0 gives 2 % 3 = 2.
    m_targetIndex = direction == 0 ? (current + 1) % m_pageCount : (current + m_pageCount - 1) % m_pageCount;
    // A visible page is a child widget and would cover what the stack paints; its picture is drawn
    // instead.
    if (QWidget *page = widget(current))
        page->hide();
    m_animation->setDuration(m_duration);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    // The value is the x position of the seam between the two pages: it runs from the right edge
    // to 0 for direction 0, and from 0 to the right edge for direction 1.
    if (direction == 0) {
        m_animation->setStartValue(double(width()));
        m_animation->setEndValue(0.0);
    } else {
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(double(width()));
    }
    // A paint that comes before the first animation step would otherwise use the end offset of the
    // previous slide.
    m_offset = m_animation->startValue();
    m_animation->start();
}

void CStackedWidget::valueChanged_slot(const QVariant &value)
{
    m_offset = value;
    update();
}

void CStackedWidget::animationFinished()
{
    m_animating = false;
    // With a single page the target is the current page, and setCurrentIndex then changes nothing,
    // so the page hidden by slide must be shown here.
    if (QWidget *page = currentWidget())
        page->show();
    // Pages may have been removed during the slide, so the target index is checked again.
    if (m_targetIndex < count())
        setCurrentIndex(m_targetIndex);
    update();
    // Sent after m_animating is cleared, so a receiver can start the next slide right away.
    emit signal_slideFinished(currentIndex());
}

void CStackedWidget::paintEvent(QPaintEvent *event)
{
    if (m_animating) {
        QWidget *current = currentWidget();
        QWidget *target = widget(m_targetIndex);
        if (current && target && (m_direction == 0 || m_direction == 1)) {
            const int w = width();
            const int h = height();
            const int d = qBound(0, int(m_offset.toDouble()), w);
            // A page that is not current may still have an old size; resizing it makes its picture
            // fit the stack.
            target->resize(w, h);
            QPixmap currentPicture(current->size());
            current->render(&currentPicture);
            QPixmap targetPicture(target->size());
            target->render(&targetPicture);
            // Direction 0: the old page leaves to the left while the new one
            // enters from the right; direction 1 the other way round.
            const QPixmap &leftPicture = m_direction == 0 ? currentPicture : targetPicture;
            const QPixmap &rightPicture = m_direction == 0 ? targetPicture : currentPicture;
            QPainter painter(this);
            // At width 400 with the seam at 300, the last 300 pixels of the left picture fill 0 to
            // 300, and the first 100 of the right picture fill the rest.
            painter.drawPixmap(QRect(0, 0, d, h), leftPicture, QRect(leftPicture.width() - d, 0, d, h));
            painter.drawPixmap(QRect(d, 0, w - d, h), rightPicture, QRect(0, 0, w - d, h));
        }
    }
    QStackedWidget::paintEvent(event);
}
