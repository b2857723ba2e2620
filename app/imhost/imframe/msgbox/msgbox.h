// MsgBox: the IM side's message box, opened with ShowMsgBox.
//
// ShowMsgBox returns at once; the asking window (parent, may be null) is
// disabled while the box is shown and the answer comes later, posted to the
// GUI thread: kMsgBoxYes from "btn_yes", kMsgBoxNo from "btn_no", "closebtn"
// or Esc. A box closed any other way (the system's close, its owner going
// down) gives no answer. The owner is enabled again when the last box over
// it has gone. All four texts are shown as given (look language ids up first).
// An empty yes_text / no_text hides that button.
//
// The box is a toolkit window (skin "msgbox/msgbox.xml"), not an IM window:
// the IM window registry does not know it. It deletes itself.
//
// Threads: GUI thread only; the answer runs on the GUI thread.
#pragma once

#include <platform/ui/windowimplbase.h>

#include <functional>
#include <string>

namespace ui {
class Button;
class Label;
class RichEdit;
} // namespace ui

enum MsgBoxRet { kMsgBoxYes = 0, kMsgBoxNo = 1 };

using MsgBoxResultCallback = std::function<void(MsgBoxRet)>;

void ShowMsgBox(ui::HWND parent, const std::u16string &content, const MsgBoxResultCallback &callback,
    const std::u16string &title, const std::u16string &yes_text, const std::u16string &no_text);

class MsgBox : public ui::WindowImplBase
{
public:
    static constexpr char16_t kClassName[] = u"MsgBox";

    MsgBox();
    ~MsgBox() override;

    void Close(ui::UINT result = 0) override;
    ui::LRESULT HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam) override;
    std::u16string WindowClassName() const override { return kClassName; }
    ui::UINT GetClassStyle() const override { return ui::CS_DBLCLKS | ui::CS_HREDRAW | ui::CS_VREDRAW; }
    void InitWindow() override;
    std::u16string GetZIPFileName() const override { return u"msgbox.zip"; }
    std::u16string SkinFolder() override { return u"msgbox"; }
    std::u16string SkinFile() override { return u"msgbox.xml"; }
    ui::LRESULT OnDestroy(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;
    ui::LRESULT OnKeyDown(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam, ui::BOOL &handled) override;

    virtual void OnEsc(ui::BOOL &handled);
    virtual std::u16string GetWindowId() const { return kClassName; }

    void SetTitle(const std::u16string &title);
    void SetContent(const std::u16string &content);
    void SetButtons(const std::u16string &yes, const std::u16string &no);
    void Show(ui::HWND parent, const MsgBoxResultCallback &callback);

private:
    bool OnButtonClicked(ui::EventArgs *args);
    void Finish(MsgBoxRet result);
    // Lets the owner go once: enables it when no other box holds it.
    void ReleaseOwner(bool focus);

    ui::Label *m_title = nullptr;
    ui::RichEdit *m_content = nullptr;
    ui::Button *m_yes = nullptr;
    ui::Button *m_no = nullptr;
    MsgBoxResultCallback m_callback;
    QPointer<QWidget> m_disabledOwner;
    bool m_finished = false;
};
