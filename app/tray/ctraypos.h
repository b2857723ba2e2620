// CTrayPos turns the pointer resting on the tray icon into one hover and,
// once the pointer is more than 40 px from where it entered on either axis,
// one leave. CMsgTrayPos delivers both to the main window as queued tray
// messages (1147 with 673 for the hover and 675 for the leave).
//
// Tray icons report no mouse moves here, so a timer on the GUI thread
// samples the cursor every 100 ms against the icon's geometry; entering the
// geometry counts as the tray's mouse move. Everything runs on the GUI
// thread, so there is no lock and nothing to join when the tracker goes.
// Tests inject the cursor, the geometry and the receiver, and call sample()
// instead of waiting for the timer.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

class CTrayPos
{
public:
    static constexpr int kIntervalMs = 100;
    static constexpr int kLeaveDistance = 40;

    CTrayPos();
    virtual ~CTrayPos();
    CTrayPos(const CTrayPos &) = delete;
    CTrayPos &operator=(const CTrayPos &) = delete;

    // Where the pointer is; QCursor::pos() unless a test sets another.
    void setCursorSource(std::function<QPoint()> cursor);
    // Where the tray icon is; empty (no hover ever) until set.
    void setIconGeometry(std::function<QRect()> geometry);

    // Starts and stops the 100 ms sampling.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // The tray icon saw the pointer: the first call starts a hover.
    void onTrayMouseMove();
    // One sample: a hover when the pointer is on the icon, a leave when it
    // is more than 40 px from the entry point.
    void sample();

    bool isInside() const { return m_inside; }
    QPoint entryPoint() const { return m_entry; }

protected:
    virtual void onMouseHover() = 0;
    virtual void onMouseLeave() = 0;

private:
    QPoint cursor() const;

    std::function<QPoint()> m_cursor;
    std::function<QRect()> m_geometry;
    QTimer m_timer;
    QPoint m_entry;
    bool m_inside = false;
};

class CMsgTrayPos : public CTrayPos
{
public:
    static constexpr int kTrayMessage = 1147; // the tray icon's callback message
    static constexpr int kMouseHover = 673;
    static constexpr int kMouseLeave = 675;

    // What receives the messages: called later, on the target's thread,
    // while the target lives.
    using Receiver = std::function<void(int wParam, int message, int lParam)>;

    CMsgTrayPos(QObject *target = nullptr, Receiver receiver = {}, int wParam = 0, int message = 0);

    void setTarget(QObject *target, Receiver receiver, int wParam, int message);

protected:
    void onMouseHover() override;
    void onMouseLeave() override;

private:
    void post(int lParam);

    QPointer<QObject> m_target;
    Receiver m_receiver;
    int m_wParam = 0;
    int m_message = 0;
};
