/*
 * Moves the window with the mouse by keeping the pressed point under the pointer; press, move and
 * release share m_dragging and m_pressOffset.
 */
#include "ccomextwidget.h"

#include <QMouseEvent>

CComExtWidget::CComExtWidget(bool loginWindow, QWidget *parent)
    : QWidget(parent)
    , m_loginWindow(loginWindow)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void CComExtWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Pressed at global (500, 300) with the window at (400, 250), the offset is (100, 50);
        // moving to (520, 310) puts the window at (420, 260).
        m_pressOffset = event->globalPos() - pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CComExtWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPos() - m_pressOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CComExtWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
