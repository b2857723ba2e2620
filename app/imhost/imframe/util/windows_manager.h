// dvz_comp::WindowsManager: the registry of the open IM windows, keyed by
// (class name, window id), both case-sensitive; iteration in ascending order.
//
// A window enters when its native window is about to be created and leaves
// when its native window is destroyed (dvz_comp::WindowEx does both). Only
// live windows (native window up and not going down) are returned. Removing
// an entry names the window that leaves, so an older window of the same keys
// never erases the newer one that replaced it. At logout and quit
// DestroyWindows destroys every IM window and the registry refuses new ones
// from then on.
//
// The registry owns no window; the lists it returns hold plain pointers for
// use on the spot.
//
// Threads: GUI thread only (no lock).
#pragma once

#include <app/imhost/imframe/util/window_ex.h>

#include <map>
#include <string>
#include <vector>

namespace dvz_comp {

using WindowList = std::vector<WindowEx *>;

class WindowsManager
{
public:
    static WindowsManager *GetInstance();
    virtual ~WindowsManager();

    // False while closing; a window already under the keys is replaced (and logged).
    bool AddWindow(WindowEx *window, const std::u16string &className, const std::u16string &windowId);
    // Erases the entry under the keys when it holds window.
    void RemoveWindow(
        const std::u16string &className, const std::u16string &windowId, const WindowEx *window);
    WindowEx *GetWindow(const std::u16string &className, const std::u16string &windowId) const;
    WindowList ListWindows() const;
    WindowList GetWindowsByClassName(const char16_t *className) const;
    // Refuses new windows from now on and destroys every live IM window.
    void DestroyWindows();
    void SetClosing() { m_closing = true; }
    bool IsClosing() const { return m_closing; }
    // Tests start every case from an empty, accepting registry.
    void ResetForTesting();

    // The open window of class W and id, restored or raised; else a new W,
    // created, centred and shown. W names its class in W::kClassName. Null
    // when the window cannot be created (registry closing, skin missing).
    template <typename W>
    static W *ShowOrActivate(const std::u16string &windowId);

private:
    WindowsManager() = default;
    static bool IsLive(const WindowEx *window);

    std::map<std::u16string, std::map<std::u16string, WindowEx *>> m_windows;
    bool m_closing = false;
};

template <typename W>
W *WindowsManager::ShowOrActivate(const std::u16string &windowId)
{
    const std::u16string className = W::kClassName;
    WindowEx *found = GetInstance()->GetWindow(className, windowId);
    if (found) {
        found->ActivateWindow();
        return dynamic_cast<W *>(found);
    }
    W *window = new W;
    if (!window->Create(nullptr, className, ui::UI_WNDSTYLE_FRAME, 0, true, QRect())) {
        // Never shown: not registered (WindowEx's destructor clears a stale entry).
        delete window;
        return nullptr;
    }
    window->CenterWindow();
    window->ShowWindow(true, true);
    return window;
}

} // namespace dvz_comp
