// The chat window's sending of pictures and files, the host's bridge
// (ISessionBox), forwarding, paste and drop.
#include <im/gui/session/session_form.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <im/gui/session/msg_bubble_file.h>
#include <im/gui/session/rich_content.h>
#include <im/gui/session/richedit_ole_callback.h>
#include <im/gui/session/session_util.h>
#include <im/module/msglog/msg_extend_db.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/digest.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/ui/label.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QMimeData>
#include <QUrl>

namespace dvz_comp {

namespace {

    QString Q(const std::u16string &text)
    {
        return QString::fromStdU16String(text);
    }

    // Decides by the file's content, not its suffix: a PNG renamed to notes.txt is still a
    // picture, and a text file named a.png is not. A path that can't be opened, or a folder, gives
    // an empty format and so counts as no picture.
    bool IsPicture(const QString &path)
    {
        return !QImageReader::imageFormat(path).isEmpty();
    }

    // Wording only. The tests behind it run in IsPathAllowed, so a changed size or type rule must
    // be changed in both places.
    const char16_t kRefusedFiles[] = u"不允许上传exe、bat、msi、sh等类型的文件，单个文件最大为500MB。\r\n"
                                     u"不支持空文件夹的发送。";

} // namespace

// Null is an ordinary result here: the id may have no row, the list may not exist, or the row's
// item may be missing or of another bubble kind. Callers then go on without a progress display.
MsgBubbleFile *SessionForm::FileBubbleOf(const std::string &clientId) const
{
    const int index = RowIndexOf(clientId);
    if (index < 0 || !m_msgList)
        return nullptr;
    return dynamic_cast<MsgBubbleFile *>(m_msgList->GetItemIfMade(index));
}

// Undoes what SendFile set up, and acts just on the user's own file message that is still in the
// sending state; for other messages it does nothing.
void SessionForm::StopOwnFileSend(const dvz::IMMessage &msg)
{
    if (msg.type != dvz::kDVZMsgTypeFile || msg.status != dvz::kDVZMsgLogStatusSending || !IsOwnOutgoing(msg))
        return;
    SessionManager *manager = SessionManager::GetInstance();
    manager->RemoveUploadProgressHandler(msg.client_msg_id);
    // The pending entry goes before the host is told, so an upload result that still arrives finds
    // nothing in SendUploadedFile and can't send the stopped message.
    m_pendingUploads.erase(msg.client_msg_id);
    manager->UploadFilesViaHost(m_sessionId, msg.client_msg_id, OwnLocalResPath(msg), false);
    dvz::Talk::StopSendMsg(msg.client_msg_id, msg.type);
}

// Takes the message by value: the push payload is set on this copy and not on the one already
// handed to the row.
void SessionForm::SendPrepared(dvz::IMMessage msg)
{
    msg.msg_setting.push_payload = PushPayload();
    SendMessageJson(msg);
}

void SessionForm::SendImage(const std::u16string &path)
{
    const QString source = Q(path);
    const QString folder = Q(UserImageFolder());
    if (!IsPicture(source) || folder.isEmpty())
        return;
    dvz::IMMessage msg = PackMsg(dvz::kDVZMsgTypeImage);
    // The picture travels as the copy the SDK keeps under its digest.
    const std::string md5 = ComputeFileMd5(path);
    // The folder must exist before the copy is written. The target's name is the bare digest
    // without a suffix, so the same picture sent twice maps to the same file.
    QDir().mkpath(folder);
    const QString target = folder + QString::fromStdString(md5);
    PrepareImageForSend(path, target.toStdU16String());
    // Checked before a row is added, so a picture that could not be prepared leaves no bubble
    // behind.
    if (!QFileInfo::exists(target))
        return;
    const QSize size = QImageReader(target).size();
    // Byte size and dimensions describe the prepared copy, which is what travels. Name and
    // extension must come from the picked file, because the copy's name is just the digest. For
    // "Cat.JPG" the extension becomes "jpg", lower case and without a dot.
    dvz::FileAttach attach;
    attach.md5 = md5;
    attach.size = QFileInfo(target).size();
    attach.ext = QFileInfo(source).suffix().toLower().toStdString();
    attach.name = QFileInfo(source).fileName().toStdString();
    attach.width = size.width();
    attach.height = size.height();
    msg.attach = dvz::ToJsonText(attach.ToJson());
    msg.local_res_path = target.toStdString();
    AddSendingMsg(msg);
    SendPrepared(msg);
}

// First half of a file send. It adds the row, parks the message in m_pendingUploads and asks the
// host to upload; SendUploadedFile does the real sending once the host hands back the ids.
void SessionForm::SendFile(const std::u16string &path)
{
    const QFileInfo info(Q(path));
    // A path that ends in a slash, such as "C:/docs/", has an empty file name and is dropped here
    // without a bubble.
    if (info.fileName().isEmpty())
        return;
    dvz::IMMessage msg = PackMsg(dvz::kDVZMsgTypeFile);
    dvz::FileAttach attach;
    attach.name = info.fileName().toStdString();
    // Unlike in SendImage the dot and the letter case stay: "report.PDF" gives ".PDF" and
    // "a.tar.gz" gives ".gz". Folders are marked ".folder", and so is a file without a suffix,
    // such as "README".
    attach.ext = info.isDir() || info.suffix().isEmpty() ? std::string(".folder")
                                                         : ("." + info.suffix()).toStdString();
    attach.size = info.isDir() ? 0 : info.size();
    msg.attach = FileAttachmentToJson(attach);
    msg.content = msg.attach;
    msg.local_res_path = info.absoluteFilePath().toStdString();
    AddSendingMsg(msg);
    // A file deleted or moved since it was picked: its bubble fails now (the
    // path is wrong) instead of the press passing without a trace.
    if (!info.exists()) {
        OnSendMsgCallback(msg.client_msg_id, 10404, msg.timetag);
        return;
    }
    SessionManager *manager = SessionManager::GetInstance();
    // Must come after AddSendingMsg, since the bubble is looked up through the row. Without a
    // bubble the upload still runs, just without progress.
    if (MsgBubbleFile *bubble = FileBubbleOf(msg.client_msg_id))
        manager->AddUploadProgressHandler(msg.client_msg_id, bubble->MakeUploadProgressHandler());
    MsgExDB::GetInstance()->InsertLocalFile(msg.client_msg_id, msg.local_res_path, std::string());
    // The host uploads the file into the cloud drive; the message leaves with
    // its archive ids (SendUploadedFile).
    m_pendingUploads[msg.client_msg_id] = msg;
    if (!dvz_ui::HostCallbacks::Get().uploadFiles) {
        KITLOG_WAR("no host upload for {0}") << msg.client_msg_id;
        m_pendingUploads.erase(msg.client_msg_id);
        OnSendMsgCallback(msg.client_msg_id, 10404, msg.timetag);
        return;
    }
    // The last argument starts the upload; StopOwnFileSend makes the same call with false to end
    // it. The pending entry is stored before this call, so that it can be found however soon the
    // host answers.
    manager->UploadFilesViaHost(m_sessionId, msg.client_msg_id, msg.local_res_path, true);
}

// Size and duration are taken from the caller as given, while the digest is computed from the
// file. A recording that is missing on disk ends the call before any row is added.
void SessionForm::SendAudio(const std::string &path, const std::string &ext, int size, int duration)
{
    const std::u16string local = kitbase::UTF8ToUTF16(path);
    if (!QFileInfo::exists(Q(local)))
        return;
    dvz::IMMessage msg = PackMsg(dvz::kDVZMsgTypeAudio);
    msg.local_res_path = path;
    dvz::FileAttach attach;
    // The digest of the recording itself, so that a receiver can check what it fetched.
    attach.md5 = ComputeFileMd5(local);
    attach.size = size;
    attach.ext = ext;
    attach.duration = duration;
    msg.attach = dvz::ToJsonText(attach.ToJson());
    AddSendingMsg(msg);
    SendPrepared(msg);
}

// For a file that already has its archive ids: nothing is uploaded or parked in m_pendingUploads,
// and the message leaves in the same call.
void SessionForm::SendCloudFile(
    const std::string &ids, const std::string &path, int64_t isFolder, int64_t size, int64_t extra)
{
    Q_UNUSED(extra);
    const dvz::IMMessage msg = BuildCloudFileMessage(
        m_sessionType, m_sessionId, kitbase::CreateUuid(), ids, path, isFolder != 0, size);
    AddSendingMsg(msg);
    // Only a real local file reports progress; a picker's display name never counts as one.
    const QFileInfo local(QString::fromStdString(path));
    if (local.isAbsolute() && local.isFile()) {
        if (MsgBubbleFile *bubble = FileBubbleOf(msg.client_msg_id))
            SessionManager::GetInstance()->AddUploadProgressHandler(
                msg.client_msg_id, bubble->MakeUploadProgressHandler());
    }
    SendMessageJson(msg);
}

// Second half of SendFile, run when the host reports the upload's outcome. Ids that are not
// pending, because the send was stopped or already answered, are ignored.
void SessionForm::SendUploadedFile(const std::string &ids, const std::string &clientId)
{
    auto pending = m_pendingUploads.find(clientId);
    if (pending == m_pendingUploads.end())
        return;
    // Copied out before the erase, which destroys the stored message. With the entry gone, a
    // second answer for the same id sends nothing.
    dvz::IMMessage msg = pending->second;
    m_pendingUploads.erase(pending);
    // No stored document: the upload failed, and a message without one
    // could never be fetched by anybody.
    if (ids.empty()) {
        OnSendMsgCallback(clientId, 10404, msg.timetag);
        return;
    }
    // Drops the last character of the ids, whatever it is: "a7," becomes "a7". The attachment of a
    // file keeps the full text under "ids" and the shortened one under "url".
    const std::string trimmed = ids.substr(0, ids.size() - 1);
    QJsonObject attach = dvz::ParseJsonObject(msg.attach);
    if (msg.type == dvz::kDVZMsgTypeFile) {
        attach.insert(QStringLiteral("ids"), QString::fromStdString(ids));
        attach.insert(QStringLiteral("url"), QString::fromStdString(trimmed));
        if (attach.value(QStringLiteral("ext")).toString().isEmpty())
            attach.insert(QStringLiteral("ext"), QStringLiteral(".folder"));
    } else if (msg.type == dvz::kDVZMsgTypeImage) {
        // A picture gets a complete link instead of bare ids: the file server's address followed
        // by "?arcIds=a7" for the ids "a7,".
        attach.insert(QStringLiteral("url"),
            QString::fromStdString(SessionManager::GetInstance()->GetFileServerUrl() + "?arcIds=" + trimmed));
    } else {
        return;
    }
    msg.attach = dvz::ToJsonText(attach);
    msg.content = msg.attach;
    // The row shows the message as it leaves (its bubble fills itself again).
    auto entry = m_idMap.find(clientId);
    if (entry != m_idMap.end())
        entry->second.data->msg = msg;
    RefreshRow(clientId);
    SendPrepared(msg);
}

// Sends the box's content piece by piece in its order, each piece as its own message: "hi", a
// picture and "bye" become three messages. While the link is down it returns early, so the typed
// content stays in the box.
void SessionForm::DoBtnSend()
{
    if (!m_input || IsLinkDownAtSend())
        return;
    std::vector<InputContentItem> items;
    GetInputContentItems(m_input, items);
    for (const InputContentItem &item : items) {
        switch (item.kind) {
        case kInputElementText:
            // Trimming serves the test alone. Blank text, such as the line break between two
            // pictures, is skipped, but text that is sent keeps its surrounding spaces.
            if (!QString::fromStdU16String(item.text).trimmed().isEmpty())
                SendText(kitbase::UTF16ToUTF8(item.text));
            break;
        case kInputElementImage:
            SendImage(item.text);
            break;
        case kInputElementFile:
            SendFile(item.text);
            break;
        default:
            break;
        }
    }
    // The items were copied out above, so the box can be emptied now.
    m_input->SetText(std::u16string());
    if (!items.empty())
        m_input->SetFocus();
}

bool SessionForm::IsPathAllowed(const QString &path) const
{
    const auto &check = dvz_ui::HostCallbacks::Get().checkUploadFile;
    // The host has the first word: zero means accepted, and without its check no path is accepted
    // at all.
    if (!check || check(path.toStdString()) != 0)
        return false;
    // Folders pass after the host's check, before the size and type rules, which apply to single
    // files.
    if (QFileInfo(path).isDir())
        return true;
    return IsFileSizeAllowed(path.toStdU16String()) && IsFileTypeAllowed(path.toStdU16String());
}

// One box for the whole batch, however many paths were refused; which ones they were goes to the
// log.
void SessionForm::ShowRefusedFilesNotice(const QStringList &refused)
{
    if (refused.isEmpty())
        return;
    for (const QString &path : refused)
        KITLOG_WAR("file refused: {0}") << path.toStdString();
    ShowMsgBox(GetHWND(), kRefusedFiles, MsgBoxResultCallback(), u"提示", u"确定", std::u16string());
}

bool SessionForm::PasteClipboard(const QMimeData *data)
{
    if (!m_input || !data)
        return false;
    int files = 0;
    QStringList refused;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // Counted before the check, so refused files count too. With two refused files nothing is
        // inserted, yet the result is true and their paths don't land in the box as text.
        ++files;
        const QString path = url.toLocalFile();
        if (!IsPathAllowed(path)) {
            refused << path;
            continue;
        }
        static const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("png"),
            QStringLiteral("bmp"), QStringLiteral("jpeg"), QStringLiteral("gif")};
        // Chosen by suffix here, unlike in OnDropFiles, which looks at the content. "photo.JPG"
        // matches after lower-casing, "a.webp" goes in as a file. A wrongly named picture object
        // is caught later by the content test in SendImage.
        if (pictures.contains(QFileInfo(path).suffix().toLower()))
            InsertImageObject(m_input, path.toStdU16String(), false, -1, kitbase::Closure());
        else
            InsertFileObject(m_input, path.toStdU16String(), kitbase::Closure());
    }
    ShowRefusedFilesNotice(refused);
    // Files are taken as objects, never as their path text; anything else
    // (the private format, plain text) is the box's own paste.
    if (files > 0)
        return true;
    return m_inputCallback && m_inputCallback->QueryAcceptData(data);
}

// Dropped paths are sent at once and don't pass through the input box. Refused ones are collected,
// so the rest still go out and the notice follows at the end.
void SessionForm::OnDropFiles(const QStringList &paths)
{
    QStringList refused;
    for (const QString &path : paths) {
        if (!IsPathAllowed(path))
            refused << path;
        else if (IsPicture(path))
            SendImage(path.toStdU16String());
        else
            SendFile(path.toStdU16String());
    }
    ShowRefusedFilesNotice(refused);
}

void SessionForm::ShowBox(bool show)
{
    ShowWindow(show, show);
    if (show)
        ActivateWindow();
}

void SessionForm::SetInputText(const std::string &text)
{
    if (!m_input)
        return;
    m_input->SetText(kitbase::UTF8ToUTF16(text));
    m_input->SetFocus();
}

void SessionForm::SetPeerName(const std::string &name)
{
    // A team's title is its name, a chat with the user's own account is the other device.
    if (IsTeam() || IsFileTransPhone() || !m_title || name.empty())
        return;
    m_title->SetText(kitbase::UTF8ToUTF16(name));
    SetWindowText(kitbase::UTF8ToUTF16(name));
}

void SessionForm::SetTidText(const std::string &account)
{
    auto *label = dynamic_cast<ui::Label *>(FindControl(u"label_tid"));
    if (IsTeam() || !label)
        return;
    label->SetText(kitbase::UTF8ToUTF16(account));
    label->SetVisible(true);
}

// Visibility marks whether SetTidText has run: a hidden label's text is not reported, whatever the
// layout put there.
std::u16string SessionForm::GetTidText() const
{
    auto *label = dynamic_cast<ui::Label *>(FindControl(u"label_tid"));
    return label && label->IsVisible() ? label->GetText() : std::u16string();
}

// The callback receives just the session id, so the message must be kept before it is called.
// ForwardMsgTo reads it later, and another StartForward replaces it.
void SessionForm::StartForward(const dvz::IMMessage &msg)
{
    m_forwardMsg = msg;
    if (const auto &callback = dvz_ui::HostCallbacks::Get().forwardMessage)
        callback(m_sessionId);
}

void SessionForm::ForwardMsgTo(const std::list<std::string> &persons,
    const std::list<std::string> &projectTeams, const std::list<std::string> &groups)
{
    if ((persons.empty() && projectTeams.empty() && groups.empty()) || m_forwardMsg.client_msg_id.empty())
        return;
    // A forwarded file keeps its own attachment: the archive ids and link
    // that let the receiver download it.
    const std::string source = WithOwnLocalPathOnly(m_forwardMsg).ToJsonString();
    auto forward = [&](const std::list<std::string> &ids, int type) {
        for (const std::string &id : ids) {
            // Milliseconds cut to whole seconds: second 12 gives 12000.
            const int64_t now = QDateTime::currentSecsSinceEpoch() * 1000;
            // A fresh id for each target keeps the copies apart; reusing one would mix up their
            // rows and send results. A copy that could not be built is skipped and the other
            // targets still get theirs.
            const std::string json = dvz::Talk::CreateRetweetMessage(
                source, kitbase::CreateUuid(), type, id, m_forwardMsg.msg_setting, now);
            if (!json.empty())
                SendForwardedMsg(json, id);
        }
    };
    forward(persons, dvz::kDVZSessionTypeP2P);
    // Project teams and groups differ just for the caller; both are sent as team sessions.
    forward(projectTeams, dvz::kDVZSessionTypeTeam);
    forward(groups, dvz::kDVZSessionTypeTeam);
}

// The message goes out whether or not the target's window is open. The parsed copy, with the
// sender filled in, serves the display; what is sent is the JSON text as it was given.
void SendForwardedMsg(const std::string &json, const std::string &targetId)
{
    dvz::IMMessage msg = dvz::IMMessage::FromJson(dvz::ParseJsonObject(json));
    msg.sender_accid = LoginManager::GetInstance()->GetAccount();
    if (SessionForm *target = SessionManager::GetInstance()->FindSessionBox(targetId))
        target->ShowForwardedMsg(msg);
    dvz::Talk::SendMsg(json);
}

void SessionForm::ShowForwardedMsg(const dvz::IMMessage &msg)
{
    // Whatever its kind, a copy whose media this machine lacks fetches them.
    if (!HasLocalImageFile(msg))
        dvz::NOS::FetchMedia(msg,
            ToWeakCallback([this](int code, const std::string &, const std::string &, const std::string &id) {
                OnMsgResourceFetched(id, code == dvz::kDVZResSuccess);
            }));
    // The row does not wait for the download; OnMsgResourceFetched gets the message id when the
    // media has come or failed.
    AddSendingMsg(msg);
}

} // namespace dvz_comp
