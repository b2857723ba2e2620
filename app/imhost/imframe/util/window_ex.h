// dvz_comp::WindowEx: the base of every IM window (chat, team, profile, call
// and whiteboard windows and their pickers).
//
// Adds to the toolkit's window base: membership in the IM window registry
// (dvz_comp::WindowsManager) under the window's class name and id from just
// before its native window is created until it is destroyed; refusal to be
// created while the registry is closing; Esc closes the window (result 1)
// unless OnEsc keeps it; a close request to a disabled window only brings it
// to the front; losing the focus ends the hover state; ActivateWindow.
//
// A subclass supplies WindowClassName (as a rule its class name, also given
// as a static kClassName for WindowsManager::ShowOrActivate), WindowId (a
// fixed text, or the id of what it shows), SkinFolder and SkinFile; the two
// keys must not change while the window lives.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/windowimplbase.h>

#include <QPoint>

#include <string>

namespace dvz_comp {

class WindowEx : public ui::WindowImplBase
{
public:
    WindowEx();
    // Clears a registry entry that still holds this window (an opener that
    // releases a window whose creation failed).
    ~WindowEx() override;

    // Registers, then creates; null (nothing registered) while the registry is
    // closing or when the window cannot be built.
    ui::HWND Create(ui::HWND parent, const std::u16string &windowName, ui::DWORD style, ui::DWORD exStyle,
        bool layered = true, const QRect &rect = QRect()) override;
    ui::LRESULT HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam) override;
    ui::LRESULT OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    // Esc: leave handled FALSE to close the window, set it TRUE to keep it.
    virtual void OnEsc(ui::BOOL &handled);
    virtual std::u16string WindowId() const = 0;

    // Restores a minimised window, else brings it to the front; nothing for a window that is gone.
    void ActivateWindow();
    // The top-left point (with the shadow) at which the window's right and
    // bottom edges lie on those of the work area of the screen it is on
    // (the primary screen when it is on none); the window is not moved.
    QPoint GetPopupWindowPos() const;
    void RemoveFromRegistry();

private:
    bool AddToRegistry();
    // The keys as registered: the destructor can no longer ask the subclass.
    bool m_registered = false;
    std::u16string m_registeredClass;
    std::u16string m_registeredId;
};

} // namespace dvz_comp
