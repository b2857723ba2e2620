// Base of the client's frameless top-level windows (the login window, the
// video player): the user moves such a window by dragging it with the left
// mouse button; service errors reported by the web service become tips; and
// the window that performs a login runs its last steps here: store the token,
// fetch the user information and, when it arrives, hand over to the main
// window (openMainWindow, which the login window provides) and close.
//
// The base sets no window flags and paints nothing; subclasses do. GUI thread
// only; the web service's error signal arrives queued from its thread.
#pragma once

#include <QPoint>
#include <QVariant>
#include <QWidget>

class CComExtWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CComExtWidget(bool loginWindow, QWidget *parent = nullptr);

    bool isLoginWindow() const { return m_loginWindow; }

    // A login or registration was accepted: keeps the token in the current
    // user record and asks for the user information.
    void onLoginSucceeded(const QString &token);

    QPoint dragOffset() const { return m_dragOffset; }

public slots:
    void onResponseGetUserInfo();
    void onResponseNetworkErrorMsg(int type, const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    // Called after every drag step.
    virtual void onWindowMove() { }
    // Opens the main window after the user information of a login arrived;
    // null keeps this window open.
    virtual QWidget *openMainWindow() { return nullptr; }
    // Subclasses that start a drag on a child of their own record it here.
    void setDragOffset(const QPoint &offset) { m_dragOffset = offset; }

private:
    QPoint m_dragOffset; // cursor on the screen minus window position at the last press
    bool m_loginWindow = false;
};
