/*
 * Ties a window's life to its entry in the window registry and adds shared handling of Esc, close
 * requests and lost focus. Create registers first and builds the native window second; OnDestroy
 * takes the entry out again, and the destructor does so if that has not happened.
 */
#include <app/imhost/imframe/util/window_ex.h>
#include <app/imhost/imframe/util/windows_manager.h>

#include <QGuiApplication>
#include <QScreen>

namespace dvz_comp {

WindowEx::WindowEx() = default;

WindowEx::~WindowEx()
{
    if (m_registered)
        WindowsManager::GetInstance()->RemoveWindow(m_registeredClass, m_registeredId, this);
}

bool WindowEx::AddToRegistry()
{
    const std::u16string className = WindowClassName();
    const std::u16string windowId = WindowId();
    if (!WindowsManager::GetInstance()->AddWindow(this, className, windowId))
        return false;
    // The keys are kept only after AddWindow accepted them, so a refused window has nothing for
    // the destructor to remove.
    m_registered = true;
    m_registeredClass = className;
    m_registeredId = windowId;
    return true;
}

void WindowEx::RemoveFromRegistry()
{
    WindowsManager::GetInstance()->RemoveWindow(WindowClassName(), WindowId(), this);
    m_registered = false;
}

ui::HWND WindowEx::Create(ui::HWND parent, const std::u16string &windowName, ui::DWORD style,
    ui::DWORD exStyle, bool layered, const QRect &rect)
{
    // Registering first means that a closing registry stops the window before anything native is
    // built.
    if (!AddToRegistry())
        return nullptr;
    ui::HWND hwnd = ui::WindowImplBase::Create(parent, windowName, style, exStyle, layered, rect);
    // A window that could not be built leaves no entry behind.
    if (!hwnd)
        RemoveFromRegistry();
    return hwnd;
}

ui::LRESULT WindowEx::HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam)
{
    if (uMsg == ui::WM_CLOSE && !IsWindowEnabled()) {
        // A disabled window (a box over it) stays; the user sees why.
        SetForeground();
        return 0;
    }
    if (uMsg == ui::WM_KILLFOCUS)
        EndHover();
    if (uMsg == ui::WM_KEYDOWN && wParam == ui::VK_ESCAPE) {
        // The flag starts FALSE, so a subclass that does not override OnEsc is closed by Esc.
        ui::BOOL handled = ui::FALSE;
        OnEsc(handled);
        if (!handled)
            Close(1);
    }
    return ui::WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

ui::LRESULT WindowEx::OnDestroy(ui::UINT, ui::WPARAM, ui::LPARAM, ui::BOOL &handled)
{
    // This also clears m_registered, so the destructor does not remove the entry again.
    RemoveFromRegistry();
    handled = ui::FALSE;
    return 0;
}

void WindowEx::OnEsc(ui::BOOL &handled)
{
    handled = ui::FALSE;
}

void WindowEx::ActivateWindow()
{
    if (!IsWindow())
        return;
    if (IsMinimized())
        Restore();
    else
        SetForeground();
}

QPoint WindowEx::GetPopupWindowPos() const
{
    const QRect frame = GetPos(true);
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return frame.topLeft();
    const QRect area = screen->availableGeometry();
    // QRect's right() and bottom() are the last pixels inside, hence the + 1. With a work area of
    // 1920 x 1040 at (0, 0) and a frame of 400 x 300, the result is (1519 + 1, 739 + 1) = (1520,
    // 740).
    return QPoint(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
}

} // namespace dvz_comp
