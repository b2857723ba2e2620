// A rebuild that waits for its widget to be on screen and runs once per
// burst of notices: schedule() marks it and, while the widget is visible,
// queues one run on the event loop; a hidden widget runs it when it is shown
// again. The run happens from the event loop, never inside a paint.
//
// GUI thread only.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

class DeferredRefresh : public QObject
{
    Q_OBJECT
public:
    DeferredRefresh(QWidget *owner, std::function<void()> run);

    void schedule();
    bool isPending() const { return m_pending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runPending();

    QWidget *m_owner;
    std::function<void()> m_run;
    bool m_pending = false;
    bool m_queued = false;
};
