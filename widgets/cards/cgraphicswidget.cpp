/*
 * Passes the calls of the scroll area on to its flow layout, adding a proxy around each card and a
 * resize after each new content size.
 */
#include "cgraphicswidget.h"

#include <widgets/cards/cflowlayout.h>

#include <QGraphicsProxyWidget>

CGraphicsWidget::CGraphicsWidget()
    : QGraphicsWidget(nullptr, Qt::Window)
    , m_layout(new CFlowLayout)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setLayout(m_layout);
}

void CGraphicsWidget::addWidget(QWidget *widget, int index)
{
    // As a child item the proxy joins this widget's scene and is deleted with it.
    auto *proxy = new QGraphicsProxyWidget(this);
    proxy->setWidget(widget);
    m_layout->insertItem(index, proxy);
}

void CGraphicsWidget::insertItem(int index, QGraphicsLayoutItem *item)
{
    m_layout->insertItem(index, item);
}

void CGraphicsWidget::removeWidget(QWidget *widget)
{
    m_layout->removeWidget(widget);
}

void CGraphicsWidget::clearItems()
{
    m_layout->clearItems();
}

int CGraphicsWidget::count() const
{
    return m_layout->count();
}

void CGraphicsWidget::setScene(QGraphicsScene *scene)
{
    m_layout->setScene(scene);
}

void CGraphicsWidget::setSpacing(Qt::Orientations which, qreal value)
{
    m_layout->setSpacing(which, value);
}

void CGraphicsWidget::setContentSize(const QSizeF &size)
{
    m_layout->setContentSize(size);
    // The layout's size hint is the size just stored, so the widget takes it on here; the order of
    // the two calls matters.
    adjustSize();
}
