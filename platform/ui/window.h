// ui::Window: a window of the IM window toolkit, and ui::IUIMessageFilter.
//
// A Window object drives one native window: a frameless top-level QWidget
// (its "handle", HWND) with an optional soft shadow around the client area
// (a thin opaque frame instead where no compositing manager runs, see
// platform/windowlooks/translucency.h), or a child widget of a Qt page when created with WS_CHILD. The object
// owns itself: it is deleted by OnFinalMessage after its native window is gone, never from inside one of its
// own handlers.
//
// Messages: the window's Qt events reach HandleMessage as WM_* numbers
// (WM_CREATE while Create builds it, WM_CLOSE for a close request, WM_DESTROY
// when the native window goes, WM_KEYDOWN / WM_KEYUP for keys of any control
// of the window, WM_ACTIVATE then WM_KILLFOCUS / WM_SETFOCUS on
// deactivation / activation, WM_SIZE with SIZE_RESTORED, SIZE_MINIMIZED or
// SIZE_MAXIMIZED (also on a state change alone), mouse messages over parts no control takes). Message filters
// see every message first. Close(result) is asynchronous: it posts WM_CLOSE, which destroys the window unless
// a handler keeps it. DestroyWindow destroys it without WM_CLOSE; windows owned by it go with it.
//
// Threads: GUI thread only.
#pragma once

#include <platform/kitbase/weakcallback.h>
#include <platform/ui/uidefs.h>

#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QIcon;

namespace ui {

class Box;
class Control;
class WindowHost;

class IUIMessageFilter
{
public:
    virtual ~IUIMessageFilter() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &handled) = 0;
};

class Window : public virtual kitbase::SupportWeakCallback
{
public:
    Window();
    ~Window() override;

    // Creates the native window (hidden) owned by parent; style WS_CHILD
    // makes it a child widget of parent instead. rect, when not empty, gives
    // the client area's position and size. Returns null when it failed.
    // A top-level window stays above its owner, or, without one, above the
    // window it was opened from (OpenerWindow).
    virtual HWND Create(HWND parent, const std::u16string &windowName, DWORD style, DWORD exStyle,
        bool layered = true, const QRect &rect = QRect());
    HWND GetHWND() const;
    // The native window exists and is not being destroyed.
    bool IsWindow() const;
    HWND GetOwner() const { return m_owner; }

    virtual void Close(UINT result = 0);
    void DestroyWindow();
    void ShowWindow(bool show = true, bool takeFocus = true);
    void ShowNormal();
    void Restore();
    void Minimize();
    void Maximize();
    bool IsMinimized() const;
    // Raises and activates the window.
    void SetForeground();
    bool IsWindowEnabled() const;
    void EnableWindow(bool enable);
    void CenterWindow();
    // The client area in screen coordinates (the shadow excluded unless asked).
    QRect GetPos(bool withShadow = false) const;
    void SetPos(const QRect &clientRect);
    void Resize(int width, int height);
    void SetTopMost(bool topMost);
    void SetWindowText(const std::u16string &text);
    void SetIcon(const QIcon &icon);

    // The smallest client size the user can give the window.
    void SetMinInfo(int width, int height);
    QSize GetMinInfo() const { return m_minInfo; }
    bool IsShadowAttached() const { return m_shadowAttached; }
    void SetShadowAttached(bool attached);
    // The shadow's width on each side (the thin frame's without a compositing
    // manager; zero without a shadow).
    QMargins GetShadowCorner() const;
    // The caption: left, top, right inset and height of the dragging band.
    void SetCaptionRect(const QMargins &caption) { m_caption = caption; }
    QMargins GetCaptionRect() const { return m_caption; }
    // The user resizes the window by its shadow band ("sizebox" in the skin).
    void SetResizable(bool resizable);
    bool IsResizable() const { return m_resizable; }
    // Height 0 or "auto" in the skin: the window takes its content's height.
    void SetAutoHeight(bool autoHeight) { m_autoHeight = autoHeight; }

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Delivers the message later on the GUI thread; dropped when the window is gone.
    void PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void AddMessageFilter(IUIMessageFilter *filter);
    void RemoveMessageFilter(IUIMessageFilter *filter);

    Box *GetRoot() const { return m_root; }
    // Places root as the window's content (the window's widget owns it).
    void AttachDialog(Box *root);
    Control *FindControl(const std::u16string &name) const;
    Control *FindControl(const QString &name) const;
    // The deepest control at a point of the client area.
    Control *FindControl(const QPoint &clientPoint) const;
    // Ends the hot state of the control under the mouse.
    void EndHover();
    void SetHoverControl(Control *control);

    // Events no control handler took; true when handled.
    virtual bool Notify(EventArgs &args);

    void AddClass(const QString &name, const QString &attributes) { m_classes.insert(name, attributes); }
    QString GetClassAttributes(const QString &name) const { return m_classes.value(name); }
    // The folder images of this window's skin are looked up in first.
    QString GetSkinFolderPath() const { return m_skinFolderPath; }
    void SetSkinFolderPath(const QString &path) { m_skinFolderPath = path; }

    // Lays the root out again (after a control's size changed).
    void ArrangeRoot();

    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Counts running handlers: deletions requested meanwhile are deferred
    // so that no widget is deleted under its own event handler.
    class DispatchGuard
    {
    public:
        DispatchGuard();
        ~DispatchGuard();
        DispatchGuard(const DispatchGuard &) = delete;
        DispatchGuard &operator=(const DispatchGuard &) = delete;
        static bool Active();
    };
    static void DeleteWidgetSafely(QWidget *widget);
    // The window a widget belongs to, null when none.
    static Window *FromWidget(QWidget *widget);
    // The shown window of the application that has the focus: the one a new
    // window without an owner is opened from. Null when none.
    static QWidget *OpenerWindow();

protected:
    // Called once the native window is gone; the default deletes the object.
    virtual void OnFinalMessage(HWND hWnd);
    // The menus open as pop-ups that close when the user clicks elsewhere.
    void SetPopup(bool popup) { m_popup = popup; }
    void ResizeClient(const QSize &size);
    // Gives the client area a size without counting as sized by its owner.
    void ApplyClientSize(const QSize &size);

private:
    friend class WindowHost;
    void OnHostDestroyed();
    void OnHostResized();
    void LayoutRoot();

    WindowHost *m_host = nullptr;
    QPointer<QWidget> m_owner;
    Box *m_root = nullptr;
    QPointer<Control> m_hover;
    std::vector<IUIMessageFilter *> m_filters;
    QHash<QString, QString> m_classes;
    QString m_skinFolderPath;
    QMargins m_caption;
    QSize m_minInfo;
    bool m_shadowAttached = true;
    // Asked for a soft shadow, and whether it shows (a compositing manager runs).
    bool m_wantsShadow = true;
    bool m_layered = true;
    bool m_autoHeight = false;
    bool m_sized = false;
    bool m_resizable = false;
    bool m_destroying = false;
    bool m_popup = false;
};

// The owner-disable counter: several boxes may disable one owner; it is
// enabled again when the last of them lets go.
void PushOwnerDisabled(QWidget *owner);
void PopOwnerDisabled(QWidget *owner);

} // namespace ui
