// Base of the workbench's small pop-ups (the company switcher and the
// company information menu): a frameless top-level window with a
// translucent background that hides itself when it loses activation, on
// Escape, or when the mouse is pressed anywhere outside it (through
// CCapturerManager, since activation of such windows depends on the window
// manager).
#pragma once

#include <widgets/ccapturermanager.h>

#include <QWidget>

class CTeamPopup : public QWidget, public ICaptureHandler
{
    Q_OBJECT
public:
    explicit CTeamPopup(QWidget *parent = nullptr);
    ~CTeamPopup() override;

    void handleCapturedWindow(QWidget *target) override;

protected:
    bool event(QEvent *event) override;
};
