// Gives the memory a closed window held back to the system. The allocator
// keeps what a dialog's widgets, pictures and answers freed for its own
// next allocations, so after a day of dialogs opened and closed the
// process stays as large as its busiest moment. A moment after the last
// window closed or was let go (kQuietMs without another), the allocator is
// asked to give back what it holds freed, in every arena.
//
// A window hidden to be shown again (a chat window while another chat is
// shown, a pop-up) keeps its pixels: its backing store, an image shared
// with the X server the size of the window (4 MiB for a chat window).
// A moment after a window was hidden, the images of the windows hidden
// then are let go; a window shown again paints itself whole, as any window
// does when it is shown, into an image made anew.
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
    // Whether the images of hidden windows are to be let go.
    bool isImageReleasePending() const { return m_hidden.isActive(); }

signals:
    void givenBack();
    // The images of the hidden windows were let go: how many there were.
    void imagesReleased(int windows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void giveBack();
    void releaseHiddenImages();

    QTimer m_quiet;
    QTimer m_hidden;
    int m_returns = 0;
};
