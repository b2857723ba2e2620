/*
 * Shows a corner notice about the link, with one of three pages visible at a time. ShowLinkForm
 * reuses or creates the window, InitWindow finds the pages and subscribes to link notices, and
 * OnLinkStateChange then switches the page; the reconnect button moves to the connecting page
 * itself. ShowPage also decides whether a waiting close survives.
 */
#include <im/gui/main/link_form.h>

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <im/module/session/notify_center.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/ui/box.h>
#include <platform/ui/control.h>

#include <QWidget>

namespace dvz_comp {

namespace {
    int64_t &CloseDelayMicros()
    {
        static int64_t micros = 2000000;
        return micros;
    }
} // namespace

LinkForm *ShowLinkForm()
{
    WindowsManager *windows = WindowsManager::GetInstance();
    auto *form = dynamic_cast<LinkForm *>(windows->GetWindow(LinkForm::kClassName, LinkForm::kClassName));
    if (form) {
        form->ActivateWindow();
    } else {
        form = new LinkForm;
        // A notice in the corner, above the other windows, like the team reminders.
        if (!form->Create(nullptr, LinkForm::kClassName, ui::UI_WNDSTYLE_FRAME,
                ui::WS_EX_TOOLWINDOW | ui::WS_EX_TOPMOST, true)) {
            delete form;
            return nullptr;
        }
        form->GetHWND()->move(form->GetPopupWindowPos());
        form->ShowWindow(true, false);
    }
    form->GetHWND()->move(form->GetPopupWindowPos());
    return form;
}

LinkForm::~LinkForm()
{
    // A registration is taken back here only if InitWindow put it into m_unregister, so a further
    // one must be added there too.
    for (const UnregisterCallback &unregister : m_unregister)
        unregister();
}

void LinkForm::SetCloseDelayForTesting(int64_t micros)
{
    CloseDelayMicros() = micros;
}

void LinkForm::InitWindow()
{
    SetWindowText(u"网络连接");
    GetRoot()->AttachBubbledEvent(
        ui::kEventClick, ToWeakCallback([this](ui::EventArgs *args) { return OnClicked(args); }));
    const char16_t *pages[] = {u"link_tip_page", u"link_ing_page", u"link_success_page"};
    for (int i = 0; i < 3; ++i)
        m_pages[i] = FindControl(pages[i]);
    // Debug builds stop here when a page is missing; where assertions are compiled out, ShowPage
    // and GetShownPage skip the null page.
    Q_ASSERT_X(m_pages[0] && m_pages[1] && m_pages[2], "LinkForm", "the link skin lacks a page");
    ShowPage(kTipPage);
    m_unregister.push_back(NotifyCenter::GetInstance()->RegNotify(
        kNotifyLink, ToWeakCallback([this](const Json::Value &data) { OnLinkStateChange(data); })));
}

bool LinkForm::OnClicked(ui::EventArgs *args)
{
    if (!args || !args->pSender || args->pSender->GetName() != u"btn_relink")
        // The close button is the window base's: a consumed click never reaches it.
        return false;
    // No timer leads back from this page; the next link notice replaces it.
    ShowPage(kConnectingPage);
    LoginCallback::StartReLogin();
    return true;
}

void LinkForm::OnLinkStateChange(const Json::Value &data)
{
    // Anything but an object, a missing "link" or a value that cannot become a bool counts as link
    // down; testing first keeps asBool from throwing.
    const Json::Value link = data.isObject() ? data["link"] : Json::Value();
    if (link.isConvertibleTo(Json::booleanValue) && link.asBool()) {
        ShowPage(kSuccessPage);
        kitbase::ThreadManager::PostDelayedTask(
            kitbase::kThreadUI, m_closeFlag.ToWeakCallback([this] { Close(); }), CloseDelayMicros());
    } else {
        ShowPage(kTipPage);
    }
}

void LinkForm::ShowPage(int page)
{
    // Only the tip page cancels: when the link comes up and drops again within the delay, the old
    // close must not take away the new warning.
    if (page == kTipPage)
        m_closeFlag.Cancel();
    for (int i = 0; i < 3; ++i) {
        if (m_pages[i])
            m_pages[i]->SetVisible(i == page);
    }
}

int LinkForm::GetShownPage() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_pages[i] && m_pages[i]->IsVisible())
            return i;
    }
    return -1;
}

} // namespace dvz_comp
