// The frames that host the chat window. The chat window is a window of its
// own that stays over a frame of the main window: the frame places it over
// itself whenever it opens a conversation or is resized, and the main window
// asks the current frame to place it again whenever the main window moves.
//
// g_currentMoveWidget names the frame that hosts the chat window now. It is
// guarded: a frame leaves it when it is destroyed (only when it is the one
// named), so the main window never calls a destroyed frame.
//
// GUI thread only.
#pragma once

#include <QPointer>

class IMoveWidget
{
public:
    virtual ~IMoveWidget();

    // Places the current chat window over the frame.
    virtual void moveSessionWindow() = 0;
};

class CurrentMoveWidget
{
public:
    // The frame that hosts the chat window from now on. A frame that is also
    // a QObject is watched, so it reads as null once destroyed.
    void set(IMoveWidget *frame);
    // Forgets the frame, but only when it is the one named.
    void clearIf(const IMoveWidget *frame);
    void clear() { set(nullptr); }
    IMoveWidget *get() const;

private:
    IMoveWidget *m_frame = nullptr;
    QPointer<QObject> m_object;
    bool m_watched = false;
};

extern CurrentMoveWidget g_currentMoveWidget;
