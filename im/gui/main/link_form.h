// dvz_comp::LinkForm: the small window that tells the user the IM link is
// down, offers to reconnect and confirms when the link is back. It has
// three pages: 0 the link is down (with "btn_relink"), 1 reconnecting,
// 2 connected. It follows the link state of the notify centre: up shows
// page 2 and closes the window two seconds later, down shows page 0 and
// drops a close still pending. At most one exists; ShowLinkForm opens or
// raises it at the bottom-right corner of its screen's work area.
//
// Opened by the login routines when an automatic re-login fails with a
// time-out or network error, and by the chat window when the user sends
// while the link is down.
//
// Threads: GUI thread only; the delayed close is bound to the window's
// close flag, so it is dropped once the window is gone or the link went
// down again.
#pragma once

#include <app/imhost/imframe/util/window_ex.h>
#include <im/module/service/callback_registry.h>

#include <json/json.h>

#include <list>

namespace ui {
class Control;
}

namespace dvz_comp {

class LinkForm : public WindowEx
{
public:
    static constexpr char16_t kClassName[] = u"LinkForm";
    enum Page { kTipPage = 0, kConnectingPage = 1, kSuccessPage = 2 };

    LinkForm() = default;
    ~LinkForm() override;

    std::u16string WindowClassName() const override { return kClassName; }
    std::u16string WindowId() const override { return kClassName; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    std::u16string GetZIPFileName() const override { return u"link.zip"; }
    std::u16string SkinFolder() override { return u"login"; }
    std::u16string SkinFile() override { return u"link.xml"; }
    void InitWindow() override;

    bool OnClicked(ui::EventArgs *args);
    void OnLinkStateChange(const Json::Value &data);
    void ShowPage(int page);
    int GetShownPage() const;

    // How long the window stays on page 2 before it closes (2 s; tests shorten it).
    static void SetCloseDelayForTesting(int64_t micros);

private:
    ui::Control *m_pages[3] = {nullptr, nullptr, nullptr};
    // Cancelled whenever page 0 shows: a close still pending is dropped.
    kitbase::WeakCallbackFlag m_closeFlag;
    std::list<UnregisterCallback> m_unregister;
};

// Opens the window, or raises the open one; both end at the bottom-right
// corner of the work area. Null when the window cannot be made (the IM
// windows are closing).
LinkForm *ShowLinkForm();

} // namespace dvz_comp
