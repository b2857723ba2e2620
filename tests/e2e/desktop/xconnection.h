// A connection of the desktop walk's own to the X server the client shows
// on, to see the desktop as a person sees it: which windows are mapped, in
// which order they stack, what titles and frames the window manager shows,
// and the screen's pixels. Qt's own connection is not reachable through
// public interfaces, and what the X server says is the point of the walk.
// GUI thread only.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace desk {

class XConnection
{
public:
    // Opens DISPLAY; isOpen() says whether that worked.
    XConnection();
    ~XConnection();
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // The Xlib Display* (an opaque pointer here, so that the walk's files
    // never see Xlib's macros).
    void *display() const { return m_display; }
    unsigned long root() const { return m_root; }
    QRect screen() const;

    // Waits until the server has handled every request of this connection.
    void sync() const;

    // The X window of a Qt top-level window (0 when it has none yet).
    static unsigned long windowOf(const QWidget *window);
    bool isViewable(unsigned long window) const;
    bool isOverrideRedirect(unsigned long window) const;
    // The window manager's frame around a client window: its ancestor that
    // is a child of the root (the window itself when it is not reparented).
    unsigned long frameOf(unsigned long window) const;
    // Root coordinates of a window (without the frame's decorations).
    QRect geometry(unsigned long window) const;
    // The managed windows bottom to top (_NET_CLIENT_LIST_STACKING).
    QVector<unsigned long> clientStacking() const;
    // The root's children bottom to top: frames and override-redirect windows.
    QVector<unsigned long> rootStacking() const;
    // _NET_WM_NAME (UTF-8), else WM_NAME; empty when neither is set.
    QString title(unsigned long window) const;
    // The names of the atoms a window's property lists (_NET_WM_WINDOW_TYPE,
    // _NET_WM_STATE).
    QStringList atomList(unsigned long window, const char *property) const;
    // The top-level window (frame or override-redirect window) whose
    // visible area holds a point of the root, 0 for the bare root.
    unsigned long topLevelAt(const QPoint &global) const;
    // The title of the client a top-level window (a frame) holds, or its own.
    QString titleOfTopLevel(unsigned long topLevel) const;
    // The owner of a selection (WM_S0, _NET_WM_CM_S0), 0 for none.
    unsigned long selectionOwner(const char *selection) const;

    // Asks the window manager to activate a window, as a taskbar does
    // (_NET_ACTIVE_WINDOW).
    void activate(unsigned long window) const;
    // Asks the window manager to lower a window to the bottom of its layer,
    // as it lowers a window for another program's window.
    void lower(unsigned long window) const;
    // A plain window of another program (this connection's), mapped with
    // `title` at `area`; destroyWindow ends it.
    unsigned long createWindow(const QRect &area, const QString &title) const;
    void destroyWindow(unsigned long window) const;

    // The screen's pixels as the server shows them (stacking, frames and
    // all), of the whole root or a part of it in root coordinates.
    QImage grab(const QRect &area = QRect()) const;

private:
    unsigned long atom(const char *name) const;

    void *m_display = nullptr;
    unsigned long m_root = 0;
};

} // namespace desk
