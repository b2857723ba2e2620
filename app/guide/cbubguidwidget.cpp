#include <app/guide/cbubguidwidget.h>

#include <app/guide/cbubguiditem.h>
#include <app/guide/cbubwidget.h>

#include <widgets/cwidgetmanager.h>

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QWindow>

CBubGuidWidget::CBubGuidWidget(QObject *parent)
    : QObject(parent)
    , m_mainWindow(CWidgetManager::instance()->mainWindow())
{
    if (parent && parent->isWidgetType())
        setPage(static_cast<QWidget *>(parent));
}

void CBubGuidWidget::setPage(QWidget *page)
{
    if (m_page)
        m_page->removeEventFilter(this);
    m_page = page;
    if (m_page)
        m_page->installEventFilter(this);
}

bool CBubGuidWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A minimised window hides its pages spontaneously and keeps them: the
    // guide stays. Only a page hidden by the client ends it.
    if (watched == m_page && event->type() == QEvent::Hide && !event->spontaneous())
        end();
    if (watched == m_overlay && event->type() == QEvent::WinIdChange)
        letInputThrough();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (watched->isWidgetType())
            return handleMouse(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool CBubGuidWidget::handleMouse(QWidget *receiver, QMouseEvent *event)
{
    if (m_ended || !m_overlay || !m_overlay->isVisible())
        return false;
    // The release of a click whose press the bubble took. (A quick second
    // press comes as a double click and counts as a press.)
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool swallowed = m_swallowingClick;
        m_swallowingClick = false;
        return swallowed;
    }
    if (receiver->window() != m_overlay->window())
        return false;
    if (m_bubble && m_bubble->isVisible()
        && QRect(m_bubble->mapToGlobal(QPoint(0, 0)), m_bubble->size()).contains(event->globalPos())) {
        m_swallowingClick = true;
        next();
        return true;
    }
    // A click beside the bubble ends the guide and still does what it does.
    end();
    return false;
}

void CBubGuidWidget::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_steps.clear();
    qApp->removeEventFilter(this);
    if (m_overlay)
        m_overlay->hide();
    // Queued: the page may delete the guide from its slot, and this may run
    // inside the page's own hide.
    QMetaObject::invokeMethod(this, &CBubGuidWidget::signal_close, Qt::QueuedConnection);
}

CBubGuidWidget::~CBubGuidWidget()
{
    qApp->removeEventFilter(this);
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->close();
        m_overlay->deleteLater();
    }
}

void CBubGuidWidget::setGuideSteps(const QList<BubGuidStep> &steps)
{
    m_steps = steps;
    showNextStep();
}

void CBubGuidWidget::showNextStep()
{
    if (m_ended)
        return;
    if (m_page && !m_page->isVisible()) {
        end();
        return;
    }
    createOverlay();
    if (!m_overlay || m_steps.isEmpty()) {
        QMetaObject::invokeMethod(this, &CBubGuidWidget::signal_close, Qt::QueuedConnection);
        return;
    }
    showStep();
}

void CBubGuidWidget::createOverlay()
{
    if (m_overlay)
        return;
    // Over the shade while a dialog is open, else over the main window.
    QWidget *shade = CWidgetManager::instance()->shadeWidget();
    QWidget *host = shade && shade->isVisible() ? shade : m_mainWindow.data();
    if (!host)
        return;
    m_overlay = new CBubWidget(host);
    // Clicks pass through the overlay to the window: the controller sees
    // them first (below) and keeps only those on the bubble.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    qApp->installEventFilter(this);
    m_overlay->resize(host->width(), host->height());
    m_overlay->move(0, 0);
    m_overlay->show();
    m_overlay->raise();
    letInputThrough();
    connect(m_overlay, &CBubWidget::signal_next, this, &CBubGuidWidget::next);
}

// An overlay with a native window of its own (Qt gives it one beside native
// siblings) would take the window system's clicks whatever its attributes
// say: its window lets input through to the window beneath, where the
// controller sees it.
void CBubGuidWidget::letInputThrough()
{
    if (QWindow *handle = m_overlay ? m_overlay->windowHandle() : nullptr)
        handle->setFlag(Qt::WindowTransparentForInput);
}

void CBubGuidWidget::next()
{
    if (m_ended)
        return;
    if (m_steps.isEmpty()) {
        emit signal_close();
        return;
    }
    showStep();
}

QPoint CBubGuidWidget::bubbleTopLeft(const QPoint &point, const QSize &size, int side)
{
    const int w = size.width();
    const int h = size.height();
    switch (side) {
    case 0:
        return QPoint(point.x(), point.y() - h / 2);
    case 1:
        return QPoint(point.x() - w / 2, point.y());
    case 2:
        return QPoint(point.x() - w, point.y() - h / 2);
    default:
        // The arrow at the middle of the bottom edge: the bubble stands above.
        return QPoint(point.x() - w / 2, point.y() - h);
    }
}

void CBubGuidWidget::showStep()
{
    // Later: the click that moves on may be on its way to this very bubble.
    if (m_bubble) {
        m_bubble->hide();
        m_bubble->deleteLater();
    }
    const BubGuidStep step = m_steps.first();
    m_bubble = new CBubGuidItem(m_overlay);
    m_bubble->setStep(step.side, step.text);
    const QPoint topLeft = bubbleTopLeft(QPoint(step.x, step.y), m_bubble->size(), step.side);
    // A button near the window's edge would push its bubble partly out of
    // the window, cutting the sentence: the bubble stays inside.
    QPoint inOverlay = m_overlay->mapFromGlobal(topLeft);
    inOverlay.setX(qBound(0, inOverlay.x(), qMax(0, m_overlay->width() - m_bubble->width())));
    inOverlay.setY(qBound(0, inOverlay.y(), qMax(0, m_overlay->height() - m_bubble->height())));
    m_bubble->move(inOverlay);
    m_bubble->show();
    m_steps.removeFirst();
}
