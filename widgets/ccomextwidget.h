// Base of the client's frameless top-level windows: the user moves such a
// window by dragging it with the left mouse button on any area whose child
// does not take the mouse itself.
//
// The login window's hooks and the reaction to the web service's network
// errors are the application shell's; they are added there. GUI thread only.
#pragma once

#include <QPoint>
#include <QWidget>

class CComExtWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CComExtWidget(bool loginWindow, QWidget *parent = nullptr);

    bool isLoginWindow() const { return m_loginWindow; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_loginWindow = false;
    bool m_dragging = false;
    QPoint m_pressOffset; // press position minus window position, global
};
