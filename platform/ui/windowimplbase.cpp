/*
 * Connects a native window's messages to overridable handlers and loads its skin when the window
 * is created. HandleMessage sends the messages it knows to their handlers; one that clears handled
 * passes the message on to Window. WM_CREATE leads to OnCreate, which has WindowBuilder build the
 * layout, attaches it and then calls InitWindow. Clicks take another path, from Notify to OnClick.
 */
#include <platform/kitbase/logger.h>
#include <platform/ui/box.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/windowbuilder.h>
#include <platform/ui/windowimplbase.h>

namespace ui {

WindowImplBase::WindowImplBase()
{
    AddMessageFilter(this);
}

WindowImplBase::~WindowImplBase()
{
    // Pairs with the constructor's call, so the filter list keeps no pointer to a destroyed
    // object.
    RemoveMessageFilter(this);
}

HWND WindowImplBase::Create(HWND parent, const std::u16string &windowName, DWORD style, DWORD exStyle,
    bool layered, const QRect &rect)
{
    return Window::Create(parent, windowName, style, exStyle, layered, rect);
}

QString WindowImplBase::GetSkinFolderFullPath()
{
    // The two parts are joined as they stand, so the separator has to come from one of them.
    // OnCreate adds the one before the file name.
    return GlobalManager::ResourceRoot() + QString::fromStdU16String(SkinFolder());
}

// Leaves handled TRUE, so WM_CREATE does not go on to Window::HandleMessage and the value returned
// here is final. The skin names come from virtual functions, which is why the layout is loaded
// here and not in the constructor.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = TRUE;
    const QString folder = GetSkinFolderFullPath();
    SetSkinFolderPath(folder);
    const QString path = folder + QLatin1Char('/') + QString::fromStdU16String(SkinFile());
    // The lambda holds this and calls the virtual CreateControl, so a subclass can supply its own
    // controls while the skin is read.
    Control *root = WindowBuilder::Create(
        path, [this](const std::u16string &className) { return CreateControl(className); }, this);
    Box *box = dynamic_cast<Box *>(root);
    // The root must be a Box. No parent was passed to the builder, so a root of another type still
    // belongs to this method and is deleted here; deleting null does nothing. By the Win32
    // convention, -1 from WM_CREATE makes the window's creation fail.
    if (!box) {
        KITLOG_ERR("WindowImplBase: the skin {0} of {1} has no root box") << path << WindowClassName();
        delete root;
        return -1;
    }
    // The layout is attached before InitWindow, so the subclass's setup runs with its controls in
    // place.
    AttachDialog(box);
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Starts as TRUE, so an override that never touches handled ends the message with its own
    // result. When handled is FALSE the handler's result is dropped and Window's is returned.
    BOOL handled = TRUE;
    LRESULT result = 0;
    switch (uMsg) {
    case WM_CREATE:
        result = OnCreate(uMsg, wParam, lParam, handled);
        break;
    case WM_CLOSE:
        result = OnClose(uMsg, wParam, lParam, handled);
        break;
    case WM_DESTROY:
        result = OnDestroy(uMsg, wParam, lParam, handled);
        break;
    case WM_SIZE:
        result = OnSize(uMsg, wParam, lParam, handled);
        break;
    case WM_LBUTTONDOWN:
        result = OnLButtonDown(uMsg, wParam, lParam, handled);
        break;
    case WM_LBUTTONUP:
        result = OnLButtonUp(uMsg, wParam, lParam, handled);
        break;
    case WM_MOUSEMOVE:
        result = OnMouseMove(uMsg, wParam, lParam, handled);
        break;
    case WM_MOUSEWHEEL:
        result = OnMouseWheel(uMsg, wParam, lParam, handled);
        break;
    case WM_NCHITTEST:
        result = OnNcHitTest(uMsg, wParam, lParam, handled);
        break;
    case WM_KILLFOCUS:
        result = OnKillFocus(uMsg, wParam, lParam, handled);
        break;
    case WM_SETFOCUS:
        result = OnSetFocus(uMsg, wParam, lParam, handled);
        break;
    case WM_KEYDOWN:
        result = OnKeyDown(uMsg, wParam, lParam, handled);
        break;
    default:
        handled = FALSE;
        break;
    }
    if (handled)
        return result;
    return Window::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

void WindowImplBase::OnFinalMessage(HWND hWnd)
{
    Window::OnFinalMessage(hWnd);
}

// Null lets WindowBuilder go on to the global factory.
Control *WindowImplBase::CreateControl(const std::u16string &)
{
    return nullptr;
}

// An override that leaves handled TRUE keeps WM_CLOSE from Window, so the window is not closed by
// it.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL &handled)
{
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::MessageHandler(UINT, WPARAM, LPARAM, bool &handled)
{
    handled = false;
    return 0;
}

// True means the event was consumed. Events other than clicks are left alone.
bool WindowImplBase::Notify(EventArgs &args)
{
    if (args.Type == kEventClick)
        return OnClick(&args);
    return false;
}

// An override should pass names it does not know to this method, or the standard title bar buttons
// stop working.
bool WindowImplBase::OnClick(EventArgs *args)
{
    if (!args || !args->pSender)
        return false;
    const QString name = args->pSender->GetQName();
    if (name == QLatin1String("closebtn")) {
        Close();
        return true;
    }
    if (name == QLatin1String("minbtn")) {
        Minimize();
        return true;
    }
    if (name == QLatin1String("maxbtn")) {
        Maximize();
        return true;
    }
    if (name == QLatin1String("restorebtn")) {
        Restore();
        return true;
    }
    return false;
}

} // namespace ui
