// The program's icon in the desktop's notification area, behind a small
// interface: the navigator owns one and changes its picture, the main window
// attaches its menu and clicks to the Qt icon underneath, the hover tracker
// and the balloon read where it sits. Tests put a recording icon in its
// place, since the offscreen platform has no notification area.
//
// On a desktop without a notification area the icon is never shown; the
// navigator and the balloon still work (the main window opens the navigator
// from the title bar's message button then), and geometry() is empty.
// GUI thread only.
#pragma once

#include <QIcon>
#include <QRect>
#include <QString>

#include <memory>

class QScreen;
class QSystemTrayIcon;

class ITrayIcon
{
public:
    virtual ~ITrayIcon() = default;

    // `name` says which picture it is (a resource path, or "" for the blank
    // phase of the blinking); the picture itself is `icon`.
    virtual void setIcon(const QIcon &icon, const QString &name) = 0;
    virtual void setToolTip(const QString &text) = 0;
    virtual void setVisible(bool visible) = 0;
    // Where the icon sits on the screen; empty when unknown or not shown.
    virtual QRect geometry() const = 0;
    // The Qt icon for the menu and the clicks; null for a recording icon.
    virtual QSystemTrayIcon *systemTrayIcon() const { return nullptr; }
};

// The QSystemTrayIcon behind the interface; shown only where the desktop
// has a notification area.
std::unique_ptr<ITrayIcon> makeSystemTrayIcon();

// The screen the tray icon sits on: the screen under the registered icon's
// geometry, else the primary screen.
QScreen *trayScreen();
// The icon trayScreen() asks; the navigator registers its own (null: none).
void registerTrayIcon(const ITrayIcon *icon);
