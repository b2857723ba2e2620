// Gives the memory a closed window held back to the system. The allocator
// keeps what a dialog's widgets, pictures and answers freed for its own
// next allocations, so after a day of dialogs opened and closed the
// process stays as large as its busiest moment. A moment after the last
// window closed or was let go (kQuietMs without another), the allocator is
// asked to give back what it holds freed, in every arena.
//
// GUI thread only; one per session.
#pragma once

#include <QObject>
#include <QTimer>

class CHeapReturn : public QObject
{
    Q_OBJECT
public:
    static constexpr int kQuietMs = 1500;

    // Watches the application's windows from now on.
    explicit CHeapReturn(QObject *parent = nullptr);
    ~CHeapReturn() override;

    // How often the heap was given back, and whether a give-back is due.
    int returnCount() const { return m_returns; }
    bool isPending() const { return m_quiet.isActive(); }

signals:
    void givenBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void giveBack();

    QTimer m_quiet;
    int m_returns = 0;
};
