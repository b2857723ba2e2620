#include <app/startup/heapreturn.h>

#include <QApplication>
#include <QBackingStore>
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
    m_hidden.setSingleShot(true);
    m_hidden.setInterval(kQuietMs);
    connect(&m_hidden, &QTimer::timeout, this, &CHeapReturn::releaseHiddenImages);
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
    // Hidden by the program; a window the user minimised is still shown.
    if (type == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow())
        m_hidden.start();
    return false;
}

void CHeapReturn::releaseHiddenImages()
{
    int released = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QBackingStore *store = window->isVisible() ? nullptr : window->backingStore();
        if (!store || store->size().width() * store->size().height() <= 1)
            continue;
        // The smallest image: the store is sized to its window again at
        // the window's next paint.
        store->resize(QSize(1, 1));
        ++released;
    }
    emit imagesReleased(released);
}

void CHeapReturn::giveBack()
{
    ++m_returns;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    emit givenBack();
}
