#include <app/startup/heapreturn.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

CHeapReturn::CHeapReturn(QObject *parent)
    : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &CHeapReturn::giveBack);
    QCoreApplication::instance()->installEventFilter(this);
}

CHeapReturn::~CHeapReturn()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool CHeapReturn::eventFilter(QObject *watched, QEvent *event)
{
    // A window closed or let go (a pop-up hidden to be shown again is
    // neither); the quiet time lets its deletion and its neighbours' closes
    // come first.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Close || type == QEvent::DeferredDelete) && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow())
        m_quiet.start();
    return false;
}

void CHeapReturn::giveBack()
{
    ++m_returns;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    emit givenBack();
}
