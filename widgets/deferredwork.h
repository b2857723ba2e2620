// Work that a reply asks for and that is done once, later, while its widget
// is shown: schedule() marks it pending and queues one run when the widget is
// visible; a hidden widget keeps it pending until it is shown again. A burst
// of replies costs one run. (A paint handler would do, but a page that its
// children cover entirely is never painted itself.)
//
// GUI thread only.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

class DeferredWork : public QObject
{
    Q_OBJECT
public:
    DeferredWork(QWidget *owner, std::function<void()> work);

    void schedule();
    bool isPending() const { return m_pending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void queueRun();
    void run();

    QWidget *m_owner;
    std::function<void()> m_work;
    bool m_pending = false;
    bool m_queued = false;
};
