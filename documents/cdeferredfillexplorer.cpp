#include "cdeferredfillexplorer.h"

#include <QTimer>

CDeferredFillExplorer::CDeferredFillExplorer(QWidget *parent)
    : CExplorerWidget(parent)
    , m_fillTimer(new QTimer(this))
{
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(100);
    connect(m_fillTimer, &QTimer::timeout, this, &CDeferredFillExplorer::onTimer);
}

void CDeferredFillExplorer::setFillDelay(int ms)
{
    m_fillTimer->setInterval(ms);
}

void CDeferredFillExplorer::requestFill()
{
    m_fillPending = true;
    update();
}

void CDeferredFillExplorer::paintEvent(QPaintEvent *event)
{
    if (m_fillPending && isVisible()) {
        m_fillPending = false;
        m_fillTimer->start();
    }
    CExplorerWidget::paintEvent(event);
}

void CDeferredFillExplorer::onTimer()
{
    fillNow();
}
