// Basic types of the IM window toolkit `ui`: the message numbers and handle
// type its windows use, the size sentinels of controls, the event numbers and
// the event record handed to handlers.
//
// The toolkit is built on Qt widgets. A window's "native handle" is its top
// level QWidget; messages are the Qt events a window receives, given to
// Window::HandleMessage under the numbers below so that window classes can
// filter and answer them in one place.
//
// Threads: everything in `ui` lives on the GUI thread (IM thread 0).
#pragma once

#include <QPoint>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace ui {

using UINT = unsigned int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using BOOL = int;
using DWORD = uint32_t;
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif
#ifndef TRUE
constexpr BOOL TRUE = 1;
#endif
// The native window: the window's top-level widget (a child widget when embedded).
using HWND = QWidget *;

// Messages a window's HandleMessage receives.
enum : UINT {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_CLOSE = 0x0010,
    WM_SHOWWINDOW = 0x0018,
    WM_NCHITTEST = 0x0084,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MOUSEWHEEL = 0x020A,
    WM_USER = 0x0400,
};

// wParam of WM_ACTIVATE (the window lost or gained activation) and of
// WM_SIZE (how the window now stands).
enum : WPARAM { WA_INACTIVE = 0, WA_ACTIVE = 1 };
enum : WPARAM { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// Key codes carried in wParam of WM_KEYDOWN / WM_KEYUP.
enum : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
};

// Window class styles (kept for the windows that name them) and window styles.
enum : UINT { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008 };
enum : DWORD {
    WS_CHILD = 0x40000000,
    WS_CAPTION = 0x00C00000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    // The style IM windows are created with: overlapped without the maximise box.
    UI_WNDSTYLE_FRAME = 0x00CE0000,
    WS_EX_TOOLWINDOW = 0x00000080,
    WS_EX_TOPMOST = 0x00000008,
};

// Fixed width / height sentinels: stretch to the room the box gives, or take
// the control's natural size.
constexpr int DUI_LENGTH_STRETCH = -1;
constexpr int DUI_LENGTH_AUTO = -2;

// Event numbers. 6, 22, 29, 30, 31, 34 and 36 are the numbers window code
// attaches handlers under; the others are the toolkit's own.
enum EventType {
    kEventNone = 0,
    kEventKeyDown = 1,
    kEventKeyUp = 2,
    kEventChar = 3,
    kEventSetFocus = 4,
    kEventKillFocus = 5,
    kEventAll = 6,
    kEventMouseEnter = 7,
    kEventMouseLeave = 8,
    kEventMouseMove = 9,
    kEventMouseButtonDown = 10,
    kEventMouseButtonUp = 11,
    kEventMouseDoubleClick = 12,
    kEventMouseRightButtonDown = 13,
    kEventMouseRightButtonUp = 14,
    kEventMouseScrollWheel = 15,
    kEventResize = 16,
    kEventTextChange = 17,
    kEventValueChange = 18,
    kEventNotify = 19,
    kEventWindowClose = 20,
    kEventTab = 21,
    kEventMouseMenu = 22,
    kEventImageLoad = 23,
    kEventLimitReached = 24,
    kEventVisibleChange = 25,
    kEventCustomLinkClick = 26,
    kEventClick = 29,
    kEventSelect = 30,
    kEventUnSelect = 31,
    kEventScrollChange = 34,
    kEventReturn = 36,
    kEventLast = 64,
};

class Control;

// One event: who raised it, what with. For kEventCustomLinkClick wParam
// points to the link's text (a std::u16string) for the time of the call; for
// kEventScrollChange wParam is the new position; for kEventSelect raised by
// a list box wParam / lParam are the new / previous index.
struct EventArgs
{
    EventType Type = kEventNone;
    Control *pSender = nullptr;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    QPoint ptMouse;
    int64_t dwTimestamp = 0;
    // Key events: the Qt key and modifiers.
    int chKey = 0;
    int wKeyState = 0;
};

// A handler returns true when it handled the event: the event then goes no
// further up the boxes (handlers of the same control all run).
using EventCallback = std::function<bool(EventArgs *)>;

} // namespace ui
