/*
 * Shows a message box over a window and reports which answer the user chose. ShowMsgBox builds the
 * box, fills in its texts and hands it to Show, which stores the callback and disables the parent.
 * A button click or Esc ends in Finish, which closes the box and then posts the answer; a close
 * that does not pass through Finish posts nothing. The disabled parent is the state these paths
 * share, and ReleaseOwner gives it back on whichever path comes first.
 */
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <platform/ui/label.h>
#include <platform/ui/richedit.h>

void ShowMsgBox(ui::HWND parent, const std::u16string &content, const MsgBoxResultCallback &callback,
    const std::u16string &title, const std::u16string &yes_text, const std::u16string &no_text)
{
    auto *box = new MsgBox;
    if (!box->Create(parent, u"", ui::UI_WNDSTYLE_FRAME, 0, true)) {
        // Nothing shown: no answer will come, the parent stays as it is.
        delete box;
        return;
    }
    // The texts go in before Show, because Show picks the focus by which buttons SetButtons left
    // visible.
    box->SetTitle(title);
    box->SetContent(content);
    box->SetButtons(yes_text, no_text);
    box->Show(parent, callback);
}

MsgBox::MsgBox() = default;

MsgBox::~MsgBox() = default;

void MsgBox::InitWindow()
{
    GetRoot()->AttachBubbledEvent(
        ui::kEventClick, ToWeakCallback([this](ui::EventArgs *args) { return OnButtonClicked(args); }));
    // A control that is absent or of another type leaves its pointer null. The assertion below is
    // normally compiled out of release builds, so the setters test the pointers themselves.
    m_title = dynamic_cast<ui::Label *>(FindControl(u"title"));
    m_content = dynamic_cast<ui::RichEdit *>(FindControl(u"content"));
    m_yes = dynamic_cast<ui::Button *>(FindControl(u"btn_yes"));
    m_no = dynamic_cast<ui::Button *>(FindControl(u"btn_no"));
    Q_ASSERT_X(m_title && m_content && m_yes && m_no, "MsgBox", "the msgbox skin lacks a named control");
}

ui::LRESULT MsgBox::HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam)
{
    return ui::WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void MsgBox::SetTitle(const std::u16string &title)
{
    if (m_title)
        m_title->SetText(title);
}

void MsgBox::SetContent(const std::u16string &content)
{
    if (!m_content)
        return;
    m_content->SetText(content);
    // The text is measured at the fixed width when one is set, else at the current width: a fixed
    // width of 300 measures at 300, one of -1 at width(). A negative result other than the two
    // special lengths leaves the height as it was.
    const int height = m_content->GetNaturalHeight(
        m_content->GetFixedWidth() >= 0 ? m_content->GetFixedWidth() : m_content->width());
    if ((height >= 0 || height == ui::DUI_LENGTH_AUTO || height == ui::DUI_LENGTH_STRETCH)
        && height != m_content->GetFixedHeight())
        m_content->SetFixedHeight(height);
}

void MsgBox::SetButtons(const std::u16string &yes, const std::u16string &no)
{
    if (m_yes) {
        if (!yes.empty()) {
            m_yes->SetText(yes);
            m_yes->SetVisible(true);
            m_yes->SetFocus();
        } else {
            m_yes->SetVisible(false);
        }
    }
    if (m_no) {
        if (!no.empty()) {
            m_no->SetText(no);
            m_no->SetVisible(true);
            if (yes.empty())
                m_no->SetFocus();
        } else {
            m_no->SetVisible(false);
        }
    }
}

void MsgBox::Show(ui::HWND parent, const MsgBoxResultCallback &callback)
{
    m_callback = callback;
    if (parent) {
        // This push is paired with one pop in ReleaseOwner; m_disabledOwner records that the pop
        // is still due.
        ui::PushOwnerDisabled(parent);
        m_disabledOwner = parent;
    }
    CenterWindow();
    if (IsWindow())
        ShowWindow(true, true);
    // The focus goes to the answer the buttons chose once the window is up.
    if (m_yes && m_yes->IsVisible())
        m_yes->SetFocus();
    else if (m_no && m_no->IsVisible())
        m_no->SetFocus();
}

bool MsgBox::OnButtonClicked(ui::EventArgs *args)
{
    if (!args || !args->pSender)
        return false;
    const std::u16string name = args->pSender->GetName();
    if (name == u"btn_yes") {
        Finish(kMsgBoxYes);
        return true;
    }
    if (name == u"btn_no" || name == u"closebtn") {
        Finish(kMsgBoxNo);
        return true;
    }
    return false;
}

void MsgBox::Finish(MsgBoxRet result)
{
    // One answer per box, even when two clicks arrive before it closes.
    if (m_finished)
        return;
    m_finished = true;
    // Closing comes before posting, so this box has let go of its owner by the time the callback
    // runs.
    Close(0);
    if (m_callback) {
        // The task carries its own copy of the callback, since the box may have deleted itself
        // before the task runs.
        MsgBoxResultCallback callback = m_callback;
        dvz_comp::PostTaskToUi([callback, result] { callback(result); });
    }
}

void MsgBox::ReleaseOwner(bool focus)
{
    QWidget *owner = m_disabledOwner;
    // Cleared before the pop, so that an OnDestroy following Close finds null and does not pop a
    // second time. The QPointer is also null when the owner has already been destroyed.
    m_disabledOwner = nullptr;
    if (!owner)
        return;
    ui::PopOwnerDisabled(owner);
    // Another box may still hold the owner disabled; it is then neither activated nor focused.
    if (focus && owner->isEnabled()) {
        owner->activateWindow();
        owner->setFocus(Qt::OtherFocusReason);
    }
}

void MsgBox::Close(ui::UINT result)
{
    ReleaseOwner(true);
    ui::WindowImplBase::Close(result);
}

ui::LRESULT MsgBox::OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled)
{
    // However the box goes (the system's close, its owner going down), the owner is let go.
    ReleaseOwner(false);
    return ui::WindowImplBase::OnDestroy(uMsg, wParam, lParam, handled);
}

ui::LRESULT MsgBox::OnKeyDown(ui::UINT, ui::WPARAM wParam, ui::LPARAM, ui::BOOL &handled)
{
    handled = ui::FALSE;
    if (wParam == ui::VK_ESCAPE) {
        ui::BOOL escHandled = ui::FALSE;
        OnEsc(escHandled);
    }
    return 0;
}

void MsgBox::OnEsc(ui::BOOL &handled)
{
    handled = ui::TRUE;
    Finish(kMsgBoxNo);
}
