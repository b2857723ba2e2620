// ui::WindowImplBase: the base of every skinned window of the toolkit.
//
// A subclass names its skin (SkinFolder / SkinFile under the resource root)
// and its class name; Create builds the native window, reads the layout
// while handling WM_CREATE and then calls InitWindow. Messages go to the
// handlers below (each sets handled to FALSE to let the base go on), then to
// the message filters, of which the window itself is the first
// (MessageHandler), then to the base: WM_CLOSE destroys the window.
// Clicks no control handler took reach OnClick, which closes, minimises,
// maximises or restores for buttons named "closebtn", "minbtn", "maxbtn" and
// "restorebtn".
//
// The first six virtual operations keep the order window classes rely on.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/window.h>

#include <string>

namespace ui {

class WindowImplBase : public Window, public IUIMessageFilter
{
public:
    WindowImplBase();
    ~WindowImplBase() override;

    HWND Create(HWND parent, const std::u16string &windowName, DWORD style, DWORD exStyle,
        bool layered = true, const QRect &rect = QRect()) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // The window's class name (also the native window class's).
    virtual std::u16string WindowClassName() const = 0;
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual std::u16string SkinFolder() = 0;
    virtual std::u16string SkinFile() = 0;
    virtual UINT GetClassStyle() const { return CS_DBLCLKS; }
    // Runs once the layout is built.
    virtual void InitWindow() { }
    void OnFinalMessage(HWND hWnd) override;
    virtual std::u16string GetZIPFileName() const { return std::u16string(); }
    // 1: the skin is read from files (the only kind here).
    virtual int GetResourceType() const { return 1; }
    // Controls of the window's own classes named in its skin.
    virtual Control *CreateControl(const std::u16string &className);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual bool OnClick(EventArgs *args);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &handled) override;
    bool Notify(EventArgs &args) override;

    // The skin folder's full path ("<root>/<folder>").
    QString GetSkinFolderFullPath();

protected:
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL &handled);
};

} // namespace ui
