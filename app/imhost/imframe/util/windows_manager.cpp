/*
 * Keeps a two-level map from class name and window id to open windows, and destroys them all on
 * request. Lookups filter out entries whose native window is not up, so an entry may exist and
 * still not be returned. Once DestroyWindows has set m_closing, AddWindow refuses windows until
 * ResetForTesting clears the flag.
 */
#include <app/imhost/imframe/util/windows_manager.h>
#include <core/processobjects.h>
#include <platform/kitbase/logger.h>

#include <QPointer>

namespace dvz_comp {

WindowsManager *WindowsManager::GetInstance()
{
    // A new session starts from an empty registry that takes windows again.
    static processobjects::Owned<WindowsManager> instance(
        "WindowsManager", [] { return new WindowsManager; }, &WindowsManager::ResetForTesting);
    return instance.get();
}

WindowsManager::~WindowsManager() = default;

bool WindowsManager::IsLive(const WindowEx *window)
{
    return window && window->IsWindow();
}

bool WindowsManager::AddWindow(
    WindowEx *window, const std::u16string &className, const std::u16string &windowId)
{
    // Tested before the map is touched, so a refused window leaves no empty class entry behind.
    if (m_closing)
        return false;
    auto &byId = m_windows[className];
    if (byId.count(windowId))
        KITLOG_PRO(u"The window <class name: {0}, id: {1}> has already registered !")
            << className << windowId;
    byId[windowId] = window;
    return true;
}

void WindowsManager::RemoveWindow(
    const std::u16string &className, const std::u16string &windowId, const WindowEx *window)
{
    auto cls = m_windows.find(className);
    if (cls == m_windows.end())
        return;
    auto entry = cls->second.find(windowId);
    // The pointer is compared as well as the keys: if B has replaced A under the same keys,
    // removing A finds B there and leaves it.
    if (entry != cls->second.end() && entry->second == window)
        cls->second.erase(entry);
}

WindowEx *WindowsManager::GetWindow(const std::u16string &className, const std::u16string &windowId) const
{
    auto cls = m_windows.find(className);
    if (cls == m_windows.end())
        return nullptr;
    auto entry = cls->second.find(windowId);
    if (entry == cls->second.end() || !IsLive(entry->second))
        return nullptr;
    return entry->second;
}

WindowList WindowsManager::ListWindows() const
{
    WindowList list;
    for (const auto &cls : m_windows) {
        for (const auto &entry : cls.second) {
            if (IsLive(entry.second))
                list.push_back(entry.second);
        }
    }
    return list;
}

WindowList WindowsManager::GetWindowsByClassName(const char16_t *className) const
{
    WindowList list;
    // Building a std::u16string from a null pointer is undefined, so null gets an empty list.
    if (!className)
        return list;
    auto cls = m_windows.find(std::u16string(className));
    if (cls == m_windows.end())
        return list;
    for (const auto &entry : cls->second) {
        if (IsLive(entry.second))
            list.push_back(entry.second);
    }
    return list;
}

void WindowsManager::DestroyWindows()
{
    // Set first, so that a window opened while the others are going down is refused.
    m_closing = true;
    // Note the native windows first: an owned window goes down with its
    // owner, and no window object is read after its native window may be gone.
    std::vector<QPointer<QWidget>> handles;
    // Working from a separate list also matters because each destroyed window erases its own entry
    // from m_windows, which would upset a loop over the map.
    for (WindowEx *window : ListWindows())
        handles.emplace_back(window->GetHWND());
    for (const QPointer<QWidget> &handle : handles) {
        if (!handle)
            continue;
        // The window object is looked up afresh from a widget known to exist, instead of keeping a
        // WindowEx pointer that an earlier destruction may have left dangling.
        ui::Window *window = ui::Window::FromWidget(handle.data());
        if (window && window->IsWindow())
            window->DestroyWindow();
    }
}

void WindowsManager::ResetForTesting()
{
    // Only the entries are forgotten; the windows themselves are not destroyed.
    m_windows.clear();
    m_closing = false;
}

} // namespace dvz_comp
