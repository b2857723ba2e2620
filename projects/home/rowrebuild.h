// The incremental rebuild of the project tree's rows: rows are added one by
// one and pending events (except user input) run in between, so that the
// window keeps painting while a long list fills in. Running events lets
// other slots in, among them a newer rebuild of the same rows or the
// destruction of their owner; so a rebuild checks, after each time it let
// events run, that its owner still exists (a guard that outlives it) and
// that no newer rebuild has started (a generation number).
//
// Events run after the first added row of a rebuild and then at most once per
// frame: running them after every row would repaint a tree of thousands of
// rows thousands of times.
//
// GUI thread only.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>

class RowRebuild
{
public:
    static constexpr qint64 kFrameMs = 15;

    // `owner` is the object whose rows are rebuilt; `generation` its counter,
    // already raised for this rebuild.
    RowRebuild(QObject *owner, const int *generation)
        : m_owner(owner)
        , m_generation(generation)
        , m_mine(*generation)
    {
    }

    // After a row was added: lets events run when due. False when the rebuild
    // must stop (the owner is gone or a newer rebuild started); then the caller
    // touches nothing of its owner.
    bool rowAdded()
    {
        if (!m_clock.isValid() || m_clock.elapsed() >= kFrameMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            m_clock.start();
        }
        return stillCurrent();
    }

    // The owner exists and no newer rebuild started.
    bool stillCurrent() const { return !m_owner.isNull() && *m_generation == m_mine; }
    bool ownerAlive() const { return !m_owner.isNull(); }

private:
    QPointer<QObject> m_owner;
    // Read only while the owner exists.
    const int *m_generation;
    int m_mine;
    QElapsedTimer m_clock;
};
