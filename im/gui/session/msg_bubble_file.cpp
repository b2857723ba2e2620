/*
 * Shows a file message and carries out its buttons: open, save, download, cancel and upload again.
 * LoadMessage gathers name, size, link and local path from the attachment, the message and the
 * message-extension database. ShowSendState then hides the buttons and hands over to the sent or
 * the received side, which shows those that fit the state. A download goes from the save dialog
 * through StartDownload to OnDownloadFinished, and three flags (downloading, failed, cancelled)
 * tell the received side what to draw. BuildControls has to run first, since it finds the parts
 * the other methods fill.
 */
#include <im/gui/session/msg_bubble_file.h>

#include <app/imhost/imframe/modal_wnd/file_dialog_ex.h>
#include <im/gui/session/session_util.h>
#include <im/module/msglog/msg_extend_db.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/fileutil.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/ui/label.h>
#include <platform/ui/mutilansupport.h>
#include <platform/ui/window.h>
#include <widgets/desktopopen.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace dvz_comp {

namespace {

    QString Text(const char *id)
    {
        return ui::MutiLanSupport::GetInstance()->GetString(QString::fromLatin1(id));
    }

    // A directory counts as missing here, unlike in OpenLocal, which accepts whatever exists at
    // the path.
    bool IsExistingFile(const std::string &path)
    {
        return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
    }

    // The buttons ShowSendState hides before a state shows its own. A new button that depends on
    // the state belongs in this list too, else it stays visible when the state changes.
    const char *const kButtons[] = {"file_saveas", "file_saveas_online", "file_more", "file_open",
        "file_opendocu", "file_cancel", "file_redl", "file_reup"};

    // Widest the file name may be drawn, in pixels, before FitName starts to shorten it.
    constexpr int kNameWidth = 235;

    // The sender's extension as a dialog's default suffix: letters and
    // digits only, at most 16 of them, else none (a suffix is added to the
    // chosen path as it stands).
    QString PlainExtension(const QString &ext)
    {
        // One leading dot is dropped: ".pdf" gives "pdf". ".tar.gz" becomes "tar.gz", whose inner
        // dot is neither letter nor digit, so it gives no suffix.
        const QString bare = ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
        if (bare.isEmpty() || bare.size() > 16)
            return QString();
        for (const QChar c : bare) {
            // The bound of 0x80 is needed because isLetterOrNumber accepts letters and digits of
            // other scripts as well.
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
                return QString();
        }
        return bare;
    }

} // namespace

// Both comparisons are strict, so a size exactly on a boundary keeps the smaller unit: 1024 bytes
// give "(1024B)", 1536 give "(1.50KB)", 1048576 give "(1024.00KB)", and one byte more gives
// "(1.00MB)".
std::u16string FormatFileSize(int64_t size)
{
    const float kb = static_cast<float>(size) / 1024;
    QString text;
    if (kb / 1024 > 1)
        text = QString::asprintf("(%.2fMB)", kb / 1024);
    else if (kb > 1)
        text = QString::asprintf("(%.2fKB)", kb);
    else
        text = QStringLiteral("(%1B)").arg(size);
    return text.toStdU16String();
}

// True means the target holds the whole file, whichever way it got there. The file operations
// report through error codes instead of exceptions, so a failed rename can go on to the copy.
bool MoveDownloadedFile(const std::string &source, const std::string &target)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The strings hold UTF-8; u8path reads them as such whatever the platform's narrow encoding
    // is.
    const fs::path from = fs::u8path(source);
    const fs::path to = fs::u8path(target);
    fs::rename(from, to, error);
    if (!error)
        return true;
    KITLOG_ERR("MoveFileExW failed src={0} dest={1} err={2}") << source << target << error.value();
    // Across file systems a rename cannot work: copy over, then drop the source.
    std::error_code copyError;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, copyError)) {
        KITLOG_ERR("CopyFile failed");
        return false;
    }
    // The outcome is ignored on purpose of the return value: the target is complete by now, and a
    // source that could not be removed does not make the move a failure.
    fs::remove(from, copyError);
    return true;
}

// When the cell cannot be loaded the method stops before any part is looked up, which is why the
// other methods test each part for null before using it.
void MsgBubbleFile::BuildControls(bool onRight)
{
    MsgBubbleItem::BuildControls(onRight);
    m_downloading = false;
    m_downloadFailed = false;
    m_fileBox = LoadCell("session/file_left.xml", "session/file_right.xml");
    if (!m_fileBox)
        return;
    m_image = FindPart("file_image");
    m_name = dynamic_cast<ui::Label *>(FindPart("file_info_name"));
    m_size = dynamic_cast<ui::Label *>(FindPart("file_info_size"));
    m_progressBox = FindPart("progress_vertlayout");
    m_progress = dynamic_cast<ui::Progress *>(FindPart("http_progress"));
    m_status = dynamic_cast<ui::Label *>(FindPart("http_status"));
    // Part name and label of each button; the names are the same eight as in kButtons. The loop
    // below also attaches the click, so a button left out here has neither text nor action.
    const std::pair<const char *, QString> texts[] = {
        {"file_saveas", Text("STRID_SESSION_FILEBUBBLE_SAVEAS")},
        {"file_saveas_online", QStringLiteral("转存")},
        {"file_more", QStringLiteral(". . .")},
        {"file_open", Text("STRID_SESSION_FILEBUBBLE_OPEN")},
        {"file_opendocu", Text("STRID_SESSION_FILEBUBBLE_OPENDOCU")},
        {"file_cancel", Text("STRID_SESSION_FILEBUBBLE_CANCEL")},
        {"file_redl", Text("STRID_SESSION_FILEBUBBLE_REDL")},
        {"file_reup", Text("STRID_SESSION_FILEBUBBLE_REUP")},
    };
    for (const auto &text : texts) {
        ui::Control *button = FindPart(text.first);
        if (!button)
            continue;
        button->SetText(text.second.toStdU16String());
        // The closure keeps its own copy of the name, and OnFileButtonClick chooses the action by
        // it, so one handler serves all the buttons.
        const QString name = QString::fromLatin1(text.first);
        button->AttachClick(ToWeakCallback([this, name](ui::EventArgs *) {
            OnFileButtonClick(name);
            return true;
        }));
    }
    if (m_image)
        m_image->SetBkImage(
            QString::fromStdU16String(AppResFolder()) + QStringLiteral("icons/file_default.png"));
    BindMenu(m_fileBox, false, true, true);
}

// Takes the fields from the attachment, settles the local path and the download link, and then
// draws. The comparison of client ids has to come before the base class's LoadMessage, while m_msg
// still holds the earlier message. Filling the same message again keeps the flags of a download
// that is still running.
void MsgBubbleFile::LoadMessage(const dvz::IMMessage &msg)
{
    dvz::FileAttach attach;
    if (msg.type == dvz::kDVZMsgTypeFile)
        attach = dvz::FileAttach::FromJson(dvz::ParseJsonObject(msg.attach));
    m_fileName = attach.name;
    m_fileSize = attach.size;
    m_fileExt = attach.ext;
    if (msg.client_msg_id != m_msg.client_msg_id) {
        // A reused bubble starts over for its new message.
        m_localPath.clear();
        m_downloading = false;
        m_downloadFailed = false;
        // This lets go of the bubble's share only. The result handler of the earlier message's
        // download holds its own, so that download runs on and is still put in place.
        m_downloadCancel.reset();
    }
    std::string stored;
    std::string extend;
    MsgExDB::GetInstance()->QueryDataWithMsgId(msg.client_msg_id, stored, extend);
    // The later source wins: a path recorded in the database by a finished download replaces the
    // message's own. When both are empty, a bubble filled again with the same message keeps the
    // path it had.
    const std::string own = OwnLocalResPath(msg);
    if (!own.empty())
        m_localPath = own;
    if (!stored.empty())
        m_localPath = stored;
    m_downloadCancelled = false;
    MsgBubbleItem::LoadMessage(msg);

    // A url without "arcIds=" is taken as the bare archive ids: "12,13" becomes
    // "<address>?arcIds=12,13". Otherwise the url is already the full link and the ids come from
    // their own field. An empty url leaves m_archiveIds empty, which the upload-again button reads
    // as a file that was never stored.
    const std::string url = attach.url;
    if (url.find("arcIds=") == std::string::npos) {
        m_archiveIds = url;
        m_downloadUrl = SessionManager::GetInstance()->GetFileServerUrl() + "?arcIds=" + m_archiveIds;
        // The bubble's copy of the message carries the complete link.
        QJsonObject json = dvz::ParseJsonObject(msg.attach);
        json.insert(QStringLiteral("url"), QString::fromStdString(m_downloadUrl));
        const std::string text = QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
        // Sending again and downloading both pass m_msg on, so they see the complete link in both
        // fields.
        m_msg.attach = text;
        m_msg.content = text;
    } else {
        m_archiveIds = attach.ids;
        m_downloadUrl = url;
    }
    if (m_fileName.empty())
        return;
    SetFileIcon(m_fileExt);
    FitName();
    // The extension ".folder" marks a folder that was sent; no size is written for it.
    if (m_size && m_fileExt != ".folder")
        m_size->SetText(FormatFileSize(m_fileSize));
    if (msg.status == dvz::kDVZMsgLogStatusSending) {
        SetProgress(0);
        if (m_progressBox)
            m_progressBox->SetVisible(true);
    }
    if (msg.status == dvz::kDVZMsgLogStatusSent || msg.status == dvz::kDVZMsgLogStatusReceipt)
        ShowSendState(msg.status);
}

// Cuts the name before its last dot and puts "..." and the extension behind it. "report.pdf" is
// tried whole, then as "report...pdf", "repor...pdf" and so on until it fits. The loop ends with
// one character kept, even if that is still too wide. Without a dot the end of the name is cut,
// and a name whose only dot comes first is shown whole. The tooltip holds the full name in each
// case.
void MsgBubbleFile::FitName()
{
    if (!m_name)
        return;
    const QString name = QString::fromStdString(m_fileName);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
    const QString suffix = QStringLiteral("...") + ext;
    // The width depends on the font, so it is measured with the label's own.
    const QFontMetrics metrics(m_name->font());
    QString shown = name;
    int keep = dot < 0 ? name.size() : dot;
    while (metrics.horizontalAdvance(shown) > kNameWidth && keep > 0) {
        shown = name.left(keep) + suffix;
        --keep;
    }
    m_name->SetText(shown.toStdU16String());
    m_name->SetToolTipText(name.toStdU16String());
}

void MsgBubbleFile::SetFileIcon(const std::string &ext)
{
    if (!m_image)
        return;
    std::u16string icon;
    if (ext.empty()) {
        icon = u"file_folder.png";
    } else {
        // The first character is dropped as the dot: ".PDF" gives "pdf". An extension passed
        // without its dot would lose a letter, "pdf" becoming "df".
        const QString key = QString::fromStdString(ext).mid(1).toLower();
        icon = FileIconOfExtension(key.toStdU16String());
    }
    // With no icon for the extension the present picture stays, which in a newly built bubble is
    // file_default.png.
    if (!icon.empty())
        m_image->SetBkImage(QString::fromStdU16String(AppResFolder() + u"icons/" + icon));
}

// The percentage goes into the same label as the state text, so it replaces words such as "正在下载"
// until ShowSendState writes the next state. The value is not clamped here; callers pass a
// percentage.
void MsgBubbleFile::SetProgress(int percent)
{
    if (m_progress)
        m_progress->SetValue(percent);
    if (m_status)
        m_status->SetText(QStringLiteral("%1%").arg(percent).toStdU16String());
}

// Redraws the whole state. The download code calls it with 0 just to refresh, because the received
// side draws from its flags and does not look at the status.
void MsgBubbleFile::ShowSendState(int status)
{
    MsgBubbleItem::ShowSendState(status);
    m_msg.status = status;
    // Everything is hidden first, so the two state methods only ever have to show buttons and need
    // not know which state came before.
    for (const char *name : kButtons) {
        if (ui::Control *button = FindPart(name))
            button->SetVisible(false);
    }
    // The loop above has hidden this button with the rest; it returns in every state unless
    // HideMoreButton was called.
    if (ui::Control *more = FindPart("file_more"))
        more->SetVisible(m_showMore);
    if (m_onRight)
        ShowSentState(status);
    else
        ShowReceivedState();
}

// The order of the tests matters. Cancelled and sent come before the check for the local file,
// because a file already uploaded stays sent even when its local copy is gone and merely loses its
// open buttons. Sending and failed come after it, since both still need the file.
void MsgBubbleFile::ShowSentState(int status)
{
    auto show = [this](const char *name) {
        if (ui::Control *control = FindPart(name))
            control->SetVisible(true);
    };
    auto status_text = [this](const QString &text) {
        if (m_status)
            m_status->SetText(text.toStdU16String());
    };
    const bool sent = status == dvz::kDVZMsgLogStatusSent || status == dvz::kDVZMsgLogStatusReceipt;
    if (status == dvz::kDVZMsgLogStatusSendCancel) {
        status_text(QStringLiteral("已取消"));
        if (m_resend)
            m_resend->SetVisible(false);
    } else if (sent) {
        // Only an acknowledged send counts as uploaded; a failed one keeps its upload-again button.
        if (m_progressBox)
            m_progressBox->SetVisible(false);
        status_text(Text("STRID_SESSION_FILESTATUS_UPLOADED"));
        if (IsExistingFile(m_localPath)) {
            show("file_open");
            show("file_opendocu");
            show("file_saveas_online");
        }
    } else if (!IsExistingFile(OwnLocalResPath(m_msg)) && !IsExistingFile(m_localPath)) {
        // Neither the message's own path nor m_localPath leads to a file, so there is nothing left
        // to upload and no upload-again button is offered.
        status_text(QStringLiteral("路径错误"));
        if (m_resend)
            m_resend->SetVisible(false);
    } else if (status == dvz::kDVZMsgLogStatusSending) {
        if (m_progressBox)
            m_progressBox->SetVisible(true);
        show("file_cancel");
    } else {
        // Whatever status is left over ends here and is shown as a failed upload.
        if (m_progressBox)
            m_progressBox->SetVisible(false);
        status_text(Text("STRID_SESSION_FILESTATUS_UPLOADERROR"));
        show("file_reup");
    }
}

// The flags are tested before the file, because m_localPath already names the chosen target while
// the download runs. If the user picked an existing file to overwrite, testing the file first
// would show "downloaded" during the transfer or after a failure.
void MsgBubbleFile::ShowReceivedState()
{
    auto show = [this](std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (ui::Control *control = FindPart(name))
                control->SetVisible(true);
        }
    };
    auto status_text = [this](const QString &text) {
        if (m_status)
            m_status->SetText(text.toStdU16String());
    };
    if (m_progressBox)
        m_progressBox->SetVisible(m_downloading);
    if (m_downloading) {
        status_text(QStringLiteral("正在下载"));
        show({"file_cancel"});
    } else if (m_downloadFailed) {
        show({"file_redl", "file_saveas", "file_saveas_online"});
        status_text(m_downloadCancelled ? QStringLiteral("取消下载")
                                        : Text("STRID_SESSION_FILESTATUS_DOWNLOADEDERROR"));
    } else if (IsExistingFile(m_localPath)) {
        show({"file_open", "file_opendocu", "file_saveas", "file_saveas_online"});
        status_text(Text("STRID_SESSION_FILESTATUS_DOWNLOADED"));
    } else {
        show({"file_saveas", "file_saveas_online"});
        status_text(Text("STRID_SESSION_FILESTATUS_UNDOWNLOADED"));
    }
}

void MsgBubbleFile::OnFileButtonClick(const QString &name)
{
    if (name == QLatin1String("file_saveas")) {
        // The sender names the file: offered as one plain name, no folder part.
        QString fileName = QString::fromStdString(kitbase::SafeFileName(m_fileName));
        QString ext = QString::fromStdString(m_fileExt);
        if (m_fileExt == ".folder") {
            // A received folder is saved as a zip archive.
            fileName += QStringLiteral(".zip");
            // Otherwise PlainExtension would turn ".folder" into "folder" and hand that to the
            // dialog as the default suffix.
            ext.clear();
        }
        auto *dialog = new CFileDialogEx;
        dialog->SetFilter({{u"文件格式(*.*)", u"*.*"}});
        dialog->SetFileName(fileName.toStdU16String());
        dialog->SetDefaultExtension(PlainExtension(ext).toStdU16String());
        dialog->SetOwnerWindow(window());
        dialog->AsyncShowSaveFileDlg(ToWeakCallback(
            [this](ui::BOOL ok, const std::u16string &path) { OnSaveDialogResult(ok != 0, path); }));
    } else if (name == QLatin1String("file_saveas_online")) {
        SessionManager::GetInstance()->CopyToCloudViaHost(
            m_fileName, m_archiveIds, m_downloadUrl, m_fileSize);
    } else if (name == QLatin1String("file_more")) {
        ShowContextMenu(false, true, true);
    } else if (name == QLatin1String("file_open")) {
        OpenLocal(false);
    } else if (name == QLatin1String("file_opendocu")) {
        OpenLocal(true);
    } else if (name == QLatin1String("file_cancel")) {
        if (m_onRight) {
            SessionManager *manager = SessionManager::GetInstance();
            // The handler goes first, so that a late progress report does not write a percentage
            // over the cancelled text.
            manager->RemoveUploadProgressHandler(m_msg.client_msg_id);
            manager->UploadFilesViaHost(
                m_msg.receiver_accid, m_msg.client_msg_id, OwnLocalResPath(m_msg), false);
            ShowSendState(dvz::kDVZMsgLogStatusSendCancel);
            dvz::Talk::StopSendMsg(m_msg.client_msg_id, m_msg.type);
        } else {
            // Two marks for two readers: m_downloadCancelled chooses the wording in this bubble,
            // while the shared flag reaches the result handler, which can outlive the bubble. The
            // display changes only when the download's result arrives in OnDownloadFinished.
            m_downloadCancelled = true;
            if (m_downloadCancel)
                *m_downloadCancel = true;
            dvz::NOS::StopFetchMedia(m_msg);
        }
    } else if (name == QLatin1String("file_reup")) {
        // The failed state is drawn again, and ShowSentState turns it into the path error when
        // m_localPath is gone as well.
        if (!IsExistingFile(OwnLocalResPath(m_msg))) {
            ShowSendState(dvz::kDVZMsgLogStatusSendFailed);
            return;
        }
        // Never stored by the service: the chat sends the file anew, upload first.
        if (m_archiveIds.empty()) {
            RaiseAction(kBubbleResend);
            return;
        }
        // Registered before the message is sent, so the first progress reports already find their
        // handler.
        SessionManager::GetInstance()->AddUploadProgressHandler(
            m_msg.client_msg_id, MakeUploadProgressHandler());
        // The resend flag is set on a copy, which keeps it out of the bubble's own message.
        dvz::IMMessage again = m_msg;
        again.msg_setting.resend_flag = true;
        dvz::Talk::SendMsg(again.ToJsonString());
        ShowSendState(dvz::kDVZMsgLogStatusSending);
    } else if (name == QLatin1String("file_redl")) {
        // After a failed download m_localPath still names the place the user chose, so the retry
        // goes there without asking. With no path the save dialog comes first.
        if (!m_localPath.empty())
            StartDownload();
        else
            OnFileButtonClick(QStringLiteral("file_saveas"));
    }
}

void MsgBubbleFile::OpenLocal(bool folder)
{
    const QFileInfo info(QString::fromStdString(m_localPath));
    if (!info.exists())
        return;
    // Files from other people are opened by the desktop, never run: a type
    // the chat refuses to send, or an executable, shows its folder instead.
    const bool runnable
        = !IsFileTypeAllowed(info.filePath().toStdU16String()) || (info.isFile() && info.isExecutable());
    // absolutePath is the containing directory: "/home/u/a.pdf" gives "/home/u". The executable
    // test applies to files alone because directories normally carry the execute bit too.
    const QString target = folder || runnable ? info.absolutePath() : info.absoluteFilePath();
    desktopopen::open(QUrl::fromLocalFile(target));
}

// A dismissed dialog changes nothing. An accepted path is stored before the download starts,
// because StartDownload takes its target from m_localPath.
void MsgBubbleFile::OnSaveDialogResult(bool ok, const std::u16string &path)
{
    if (!ok || path.empty())
        return;
    m_localPath = kitbase::UTF16ToUTF8(path);
    StartDownload();
}

// Fetches the file to m_localPath, which must be set beforehand. The result handler works in two
// parts: placing and recording the file uses only captured copies, while everything that touches
// the bubble goes through the bound callback.
void MsgBubbleFile::StartDownload()
{
    if (m_downloadUrl.empty())
        return;
    m_msg.content = m_msg.attach;
    m_downloading = true;
    const std::string clientId = m_msg.client_msg_id;
    const std::string target = m_localPath;
    // The user's cancel belongs to this download: the SDK may still report it
    // done (the stop came too late), and then nothing is put in place.
    auto cancelled = std::make_shared<bool>(false);
    // Each download gets a flag of its own, so cancelling a later one does not reach the handler
    // of an earlier one.
    m_downloadCancel = cancelled;
    auto shown = ToLoadCallback(
        [this](bool success, const std::string &fetched) { OnDownloadFinished(success, fetched); });
    // The file is put in place and remembered even when the bubble is gone
    // by then (scrolled away, chat closed); only the display is dropped.
    dvz::NOS::FetchMedia(
        m_msg,
        [clientId, target, shown, cancelled](
            int code, const std::string &path, const std::string &, const std::string &) {
            // The flag is read when the result arrives, so a cancel given at any time during the
            // transfer counts.
            bool success = code == dvz::kDVZResSuccess && !*cancelled;
            // A file fetched straight to the target needs no move. A failed move turns the result
            // into a failure, so nothing is recorded and the bubble offers the download again.
            if (success && !target.empty() && path != target)
                success = MoveDownloadedFile(path, target);
            // Recorded only once the file is in place, because LoadMessage prefers this path to
            // the message's own.
            if (success && !target.empty())
                MsgExDB::GetInstance()->InsertLocalFile(clientId, target, std::string());
            // Called on failure as well, since this is what ends the downloading state in the
            // bubble.
            shown(success, path);
        },
        ToLoadCallback([this](int64_t done, int64_t total) { OnDownloadProgress(done, total); }));
    ShowSendState(0);
}

// A total of zero or less would make the division meaningless, and more received than expected
// would pass 100 percent; both reports are dropped. The fraction is cut off, so 1 of 3 gives 33.
void MsgBubbleFile::OnDownloadProgress(int64_t received, int64_t total)
{
    if (total <= 0 || received > total)
        return;
    SetProgress(static_cast<int>(static_cast<double>(received) * 100 / static_cast<double>(total)));
}

void MsgBubbleFile::OnUploadProgress(int64_t done, int64_t total)
{
    if (total <= 0)
        return;
    // Whole-number division rounds down: 2 of 3 gives 66, and 100 appears only once done reaches
    // total.
    SetProgress(static_cast<int>(done * 100 / total));
}

std::function<void(int64_t, int64_t)> MsgBubbleFile::MakeUploadProgressHandler()
{
    return ToLoadCallback([this](int64_t done, int64_t total) { OnUploadProgress(done, total); });
}

// A download that succeeded after the user cancelled it still counts as failed, which brings up
// the download-again button. The flags are settled before the redraw that reads them.
void MsgBubbleFile::OnDownloadFinished(bool success, const std::string &fetchedPath)
{
    Q_UNUSED(fetchedPath);
    m_downloadCancel.reset();
    m_downloadFailed = !(success && !m_downloadCancelled);
    m_downloading = false;
    ShowSendState(0);
    // Cleared after the redraw, because ShowReceivedState needs it to tell "取消下载" from a download
    // error.
    m_downloadCancelled = false;
}

QString MsgBubbleFile::GetStatusText() const
{
    return m_status ? m_status->GetQText() : QString();
}

QString MsgBubbleFile::GetShownName() const
{
    return m_name ? m_name->GetQText() : QString();
}

QString MsgBubbleFile::GetSizeText() const
{
    return m_size ? m_size->GetQText() : QString();
}

QString MsgBubbleFile::GetIconImage() const
{
    return m_image ? m_image->GetBkImage() : QString();
}

// -1 means the layout has no progress bar, as distinct from 0 percent.
int MsgBubbleFile::GetProgress() const
{
    return m_progress ? static_cast<int>(m_progress->GetValue()) : -1;
}

bool MsgBubbleFile::IsPartShown(const char *name) const
{
    ui::Control *control = FindPart(name);
    return control && control->IsVisible();
}

} // namespace dvz_comp
