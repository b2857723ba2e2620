// The chat window's composing tools: the picture dialog, the file-and-folder
// picker with the host's check, the host's cloud files, screen capture with
// the per-account choice to minimise the main window, the emoji and sticker
// picker, and the voice panel's finished recordings.
#include <im/gui/session/session_form.h>

#include <app/imhost/callback/login/login_db.h>
#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/modal_wnd/file_dialog_ex.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <im/capture/capture_launcher.h>
#include <im/gui/emoji/emoji_form.h>
#include <im/gui/session/audio_capture_view.h>
#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/rich_content.h>
#include <im/gui/session/session_util.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <selvane/cselvane.h>

#include <QCursor>
#include <QFileInfo>
#include <QJsonObject>
#include <QWidget>

namespace dvz_comp {

namespace {

    const char16_t kPicturePattern[] = u"*.jpg;*.jpeg;*.png;*.bmp;*.gif";
    const char16_t kPictureLabel[] = u"图片文件";

    void RestoreHostWindow(bool restore)
    {
        if (const auto &callback = dvz_ui::HostCallbacks::Get().restoreMainWindow)
            callback(restore ? 1 : 0);
    }

} // namespace

ui::Control *SessionForm::CreateControl(const std::u16string &className)
{
    if (className == u"AudioCaptureView")
        return new AudioCaptureView;
    return nullptr;
}

bool SessionForm::OnSelChanged(ui::EventArgs *args)
{
    if (!args || !args->pSender || args->Type != ui::kEventSelect)
        return true;
    const QString name = args->pSender->GetQName();
    if (name == QLatin1String("btn_face"))
        ShowEmoji();
    else if (name == QLatin1String("btn_capture_audio") && m_audioCapture)
        m_audioCapture->ShowControl();
    return true;
}

void SessionForm::OnBtnImage(bool ephemeral)
{
    auto *dialog = new CFileDialogEx;
    dialog->SetFilter({{kPictureLabel, kPicturePattern}});
    dialog->SetOwnerWindow(GetHWND());
    dialog->AsyncShowOpenFileDlg(ToWeakCallback([this, ephemeral](ui::BOOL ok, const std::u16string &path) {
        OnImageSelected(ephemeral, ok, path);
    }));
}

void SessionForm::OnImageSelected(bool, ui::BOOL ok, const std::u16string &path)
{
    // The picture meets the one policy of every way into the chat; a refused
    // one is left out without a word, as the dialog offered only pictures.
    if (!ok || !m_input || path.empty())
        return;
    const QString file = QString::fromStdU16String(path);
    if (!IsPathAllowed(file) || QFileInfo(file).isDir())
        return;
    InsertImageObject(m_input, path, false, -1, kitbase::Closure());
}

void SessionForm::OnBtnFile()
{
    m_refusalShown = false;
    std::list<std::wstring> picked;
    CSelvane selvane;
    // The list form: long paths come whole, never cut at a buffer's width.
    selvane.GetSelectFilesW(picked);
    for (const std::wstring &path : picked)
        InsertPickedFile(QString::fromStdWString(path).toStdU16String());
}

void SessionForm::InsertPickedFile(const std::u16string &path)
{
    const QString file = QString::fromStdU16String(path);
    if (m_input && IsPathAllowed(file)) {
        InsertFileObject(m_input, path, kitbase::Closure());
        return;
    }
    if (m_refusalShown)
        return;
    m_refusalShown = true;
    ShowRefusedFilesNotice({file});
}

void SessionForm::OnBtnOnlineFile()
{
    if (const auto &callback = dvz_ui::HostCallbacks::Get().selectCloudFile)
        callback(m_sessionId);
}

void SessionForm::SetHideWindowOnClip(bool hide)
{
    const std::string account = LoginManager::GetInstance()->GetAccount();
    LoginDB *db = LoginDB::GetInstance();
    // The first read makes the account's row (with this value); the update then holds.
    bool stored = hide;
    db->GetSessionFormSetting(account, stored);
    db->SetSessionFormSetting(account, hide);
}

bool SessionForm::IsHideWindowOnClip() const
{
    bool hide = false;
    return LoginDB::GetInstance()->GetSessionFormSetting(LoginManager::GetInstance()->GetAccount(), hide)
        && hide;
}

bool SessionForm::OnClipClicked()
{
    if (CaptureLauncher::GetInstance()->IsCapturing())
        return false;
    // The capture starts once the click has been handled.
    kitbase::ThreadManager::PostTask(kitbase::kThreadUI, ToWeakCallback([this] { DoClip(); }));
    return true;
}

void SessionForm::DoClip()
{
    if (IsHideWindowOnClip())
        RestoreHostWindow(false);
    const bool started = CaptureLauncher::GetInstance()->StartCapture(UserDataFolder(), std::u16string(),
        ToWeakCallback([this](bool ok, const std::u16string &path) { OnClipCallback(ok, path); }));
    if (!started)
        RestoreHostWindow(true);
}

void SessionForm::OnClipCallback(bool ok, const std::u16string &path)
{
    RestoreHostWindow(true);
    if (!m_input)
        return;
    if (ok && !path.empty())
        InsertImageObject(m_input, path, false, -1, kitbase::Closure());
    // The capture window held the keyboard, and the main window comes back
    // active: the chat and its input take it back, so that Enter sends the
    // picture and typing goes on beside it.
    if (QWidget *own = GetHWND()) {
        own->raise();
        own->activateWindow();
    }
    m_input->SetFocus();
}

ui::CMenuWnd *SessionForm::PopupClipMenu()
{
    auto *menu = new ui::CMenuWnd(GetHWND());
    if (!menu->Init(u"session/clip_menu.xml", u"xml", QCursor::pos()))
        return nullptr;
    const bool hide = IsHideWindowOnClip();
    for (const char16_t *name : {u"hide_window", u"display_window"}) {
        ui::Control *item = menu->FindControl(std::u16string(name));
        if (!item)
            continue;
        // Only the change from the present choice is offered.
        item->SetVisible((std::u16string(name) == u"display_window") == hide);
        item->AttachClick(ToWeakCallback([this](ui::EventArgs *args) { return OnMenuItemSelected(args); }));
    }
    return menu;
}

void SessionForm::ShowEmoji()
{
    ui::Control *face = FindControl(u"btn_face");
    if (!face)
        return;
    const QPoint position = face->mapToGlobal(QPoint(-150, -350));
    auto *picker = new EmojiForm;
    const bool shown = picker->ShowPicker(false, position,
        ToWeakCallback([this](const std::u16string &tag) { OnEmojiSelected(tag); }),
        ToWeakCallback([this](const std::u16string &collection, const std::u16string &name) {
            OnStickerSelected(collection, name);
        }),
        ToWeakCallback([this] { OnEmojiClosed(); }));
    if (!shown)
        OnEmojiClosed();
}

void SessionForm::OnEmojiSelected(const std::u16string &tag)
{
    std::u16string file;
    if (m_input && FindEmojiFile(tag, file))
        InsertFaceByFile(m_input, file, tag);
}

void SessionForm::OnStickerSelected(const std::u16string &collection, const std::u16string &name)
{
    SendSticker(kitbase::UTF16ToUTF8(collection), kitbase::UTF16ToUTF8(name));
}

void SessionForm::OnEmojiClosed()
{
    if (auto *face = dynamic_cast<ui::CheckBox *>(FindControl(u"btn_face")))
        face->Selected(false, false);
    if (m_input)
        m_input->SetFocus();
}

void SessionForm::SendSticker(const std::string &collection, const std::string &name)
{
    dvz::IMMessage msg = PackMsg(dvz::kDVZMsgTypeCustom);
    const QJsonObject attach {{QStringLiteral("type"), 3},
        {QStringLiteral("data"),
            QJsonObject {{QStringLiteral("catalog"), QString::fromStdString(collection)},
                {QStringLiteral("chartlet"), QString::fromStdString(name)}}}};
    msg.attach = dvz::ToJsonText(attach);
    msg.content = "贴图";
    AddSendingMsg(msg);
    SendPrepared(msg);
}

void SessionForm::OnAudioCaptured(
    int code, const std::string &sid, const std::string &path, const std::string &ext, int size, int duration)
{
    if (sid == m_sessionId) {
        if (auto *toggle = dynamic_cast<ui::CheckBox *>(FindControl(u"btn_capture_audio")))
            toggle->Selected(false, false);
    }
    if (code == 200)
        SendAudio(path, ext, size, duration);
}

} // namespace dvz_comp
