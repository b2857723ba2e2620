#include "stacking.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Writes the transient parent when its window is shown: after Qt made the
// native window, before it maps it (Qt reads the transient parent then).
class TransientOnShow : public QObject
{
public:
    explicit TransientOnShow(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
    }

    void setOver(QWidget *over) { m_over = over; }

    void apply()
    {
        QWidget *over = m_over ? m_over->window() : nullptr;
        QWindow *own = m_window->windowHandle();
        // Only windows already made: asking for one here would make it.
        if (!over || over == m_window || !own || !m_window->testAttribute(Qt::WA_WState_Created)
            || !over->testAttribute(Qt::WA_WState_Created))
            return;
        QWindow *overHandle = over->windowHandle();
        if (overHandle && own->transientParent() != overHandle)
            own->setTransientParent(overHandle);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_window)
            apply();
        return false;
    }

private:
    QWidget *m_window;
    QPointer<QWidget> m_over;
};

} // namespace

namespace stacking {

void keepAbove(QWidget *window, QWidget *over)
{
    if (!window || !over || over->window() == window)
        return;
    // Not findChild: without a meta-object of its own, it would take any child.
    TransientOnShow *filter = nullptr;
    for (QObject *child : window->children()) {
        if ((filter = dynamic_cast<TransientOnShow *>(child)))
            break;
    }
    if (!filter) {
        filter = new TransientOnShow(window);
        window->installEventFilter(filter);
    }
    filter->setOver(over);
    filter->apply();
}

} // namespace stacking
