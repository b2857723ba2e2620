/*
 * Turns messages, paths and ids into what the chat shows, stores or sends. Time texts, the side of
 * a bubble and the time labels of a page are worked out from message fields, partly by asking
 * LoginManager which account is logged in. Local files are found through the account's data
 * folder, and everything built on that folder must cope with its being empty. Names and links
 * taken from messages are checked here before they become a path or reach the desktop. An outgoing
 * cloud file passes through the push payload and the attachment text before it becomes a message.
 */
#include <im/gui/session/session_util.h>

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <core/formathelpers.h>
#include <im/capture/zoom_image.h>
#include <im/gui/session/rich_content.h>
#include <im/module/msglog/msg_attach.h>
#include <platform/kitbase/fileutil.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <widgets/desktopopen.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace dvz_comp {

namespace {

    // Starts with Sunday because Qt numbers the days 1 (Monday) to 7 (Sunday), and the remainder
    // by 7 turns Sunday into 0 and leaves Monday at 1.
    const char16_t *const kWeekdays[]
        = {u"星期日", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六"};

    // Works in one pass over the source characters, so the ampersand of an entity just written is
    // not escaped again. Both kinds of quotes are covered too, which lets a value stand inside a
    // quoted attribute.
    QString Escaped(const std::string &text)
    {
        QString out;
        for (const QChar c : QString::fromStdString(text)) {
            switch (c.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            case '\'':
                out += QStringLiteral("&#39;");
                break;
            default:
                out += c;
            }
        }
        return out;
    }

    // Replaces each placeholder of the template once, left to right, so that
    // a value that looks like a placeholder stays text.
    QString FillTemplate(const QString &page, const QList<QPair<QString, QString>> &values)
    {
        QString out;
        int from = 0;
        // Each round looks for the placeholder that comes first at or after from, whatever its
        // place in the list. Placeholders must not be empty: from would then stop moving and the
        // loop would not end.
        while (true) {
            int best = -1;
            int which = -1;
            for (int i = 0; i < values.size(); ++i) {
                const int at = page.indexOf(values.at(i).first, from);
                if (at >= 0 && (best < 0 || at < best)) {
                    best = at;
                    which = i;
                }
            }
            if (best < 0)
                break;
            out += page.midRef(from, best - from);
            out += values.at(which).second;
            // Moves on in the template, not in the output, so inserted values are not searched.
            // With "{{title}}" (9 characters) found at 20, the next search starts at 29.
            from = best + values.at(which).first.size();
        }
        out += page.midRef(from);
        return out;
    }

    QString Q(const std::u16string &text)
    {
        return QString::fromStdU16String(text);
    }

} // namespace

std::u16string GetMessageTimeText(int64_t timeMs)
{
    return GetMessageTimeText(timeMs, std::time(nullptr));
}

std::u16string GetMessageTimeText(int64_t timeMs, std::time_t now)
{
    if (timeMs <= 0)
        return std::u16string();
    // On the service's clock, as every other time of the client: the day
    // and the time a chat shows are those the pages show for the moment.
    const QDateTime sent = serviceTimeOfMs(timeMs);
    const QDate day = sent.date();
    // now is in seconds and is widened to 64 bits before it is multiplied into milliseconds.
    const QDate today = serviceTimeOfMs(qint64(now) * 1000).date();
    // Counts calendar days, not spans of 24 hours: a message of 23:59 seen at 00:01 is 1 day
    // apart. A message dated after today gives a negative number.
    const qint64 apart = day.daysTo(today);

    QString dayText;
    // The weekday test compares day numbers. Seen on a Thursday (4), Monday (1) is 3 days back and
    // gets its name, while last Friday (5) is 6 days back but fails 4 > 5 and gets a date.
    // Messages from a future day also fall through to a date.
    if (apart == 0) {
        dayText = QStringLiteral("今天");
    } else if (apart == 1) {
        dayText = QStringLiteral("昨天");
    } else if (apart == 2) {
        dayText = QStringLiteral("前天");
    } else if (today.dayOfWeek() > day.dayOfWeek() && apart >= 0 && apart <= 7) {
        // Earlier in this Monday-to-Sunday week.
        dayText = QString::fromUtf16(kWeekdays[day.dayOfWeek() % 7]);
    } else if (day.year() == today.year()) {
        dayText = day.toString(QStringLiteral("MM-dd"));
    } else {
        dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return (dayText + QLatin1Char(' ') + sent.toString(QStringLiteral("hh:mm"))).toStdU16String();
}

bool IsShownOnRight(const dvz::IMMessage &msg)
{
    if (!LoginManager::GetInstance()->IsSelf(msg.sender_accid))
        return false;
    if (msg.receiver_accid != msg.sender_accid)
        return true;
    // Reached only when sender and receiver are both the logged-in account. The side then depends
    // on the sending client: the Windows client and type 0 go right, all others left, which keeps
    // the user's devices apart in that chat.
    return msg.readonly_sender_client_type == dvz::kDVZClientTypePCWindows
        || msg.readonly_sender_client_type == 0;
}

std::string SessionIdOfMessage(const dvz::IMMessage &msg)
{
    if (msg.session_type != dvz::kDVZSessionTypeP2P)
        return msg.receiver_accid;
    // Whichever way a message went, the peer names the chat. For account A, both A to B and B to A
    // give B, and a note from A to A gives A.
    return LoginManager::GetInstance()->IsSelf(msg.sender_accid) ? msg.receiver_accid : msg.sender_accid;
}

std::u16string ReadRichEditText(ui::RichEdit *edit)
{
    std::u16string text;
    GetTextWithFaceTags(edit, text);
    return text;
}

std::string ComputeFileMd5(const std::u16string &path)
{
    return dvz::Tool::GetFileMd5(kitbase::UTF16ToUTF8(path));
}

// Reports no result, so a caller has to look at the target itself. When the source is no picture,
// a file already at the target stays there.
void PrepareImageForSend(const std::u16string &source, const std::u16string &target)
{
    const QString from = Q(source);
    const QString to = Q(target);
    const QString mime = GetImageMimeType(from);
    if (mime.isEmpty())
        return;
    // QFile::copy refuses to overwrite, so an older target has to go first.
    auto copy = [&] {
        QFile::remove(to);
        QFile::copy(from, to);
    };
    if (mime == kImageGif) {
        // A GIF never goes on to the scaler below. If either path is longer than 259 characters,
        // nothing is written.
        if (from.size() <= 259 && to.size() <= 259)
            copy();
        return;
    }
    const QString out = mime == kImagePng ? kImagePng : kImageJpeg;
    ImageZoomer zoomer;
    zoomer.mode = ImageZoomer::kFitBox;
    zoomer.dest_path = to;
    // The conversion runs only when scaling fails, and the first success ends the method.
    if (zoomer.ZoomImage(from, out) || zoomer.ConvertImage(from, out))
        return;
    // The last resort copies the source bytes as they are, so the target may then hold a format
    // other than the one chosen in out.
    if (from.size() < 260 && to.size() < 260)
        copy();
}

std::string OwnLocalResPath(const dvz::IMMessage &msg)
{
    return LoginManager::GetInstance()->IsSelf(msg.sender_accid) ? msg.local_res_path : std::string();
}

dvz::IMMessage WithOwnLocalPathOnly(const dvz::IMMessage &msg)
{
    dvz::IMMessage copy = msg;
    copy.local_res_path = OwnLocalResPath(msg);
    return copy;
}

bool HasLocalImageFile(const dvz::IMMessage &msg)
{
    // The file the user sent from comes first. If it has been moved or deleted, or the message was
    // received, the search goes on in the account's image folder under the md5 name.
    const std::string own = OwnLocalResPath(msg);
    if (!own.empty() && kitbase::FileExists(own))
        return true;
    const std::string md5 = dvz::FileAttach::FromJson(ParseAttach(msg.attach).object).md5;
    const QString folder = Q(UserImageFolder());
    if (folder.isEmpty() || (!md5.empty() && !IsPlainFileName(md5)))
        return false;
    const QString path = folder + QString::fromStdString(md5);
    return QFileInfo::exists(path);
}

bool OpenMapMarkerPage(
    const std::string &title, const std::string &description, const std::string &coordinates)
{
    std::string head = title;
    std::string rest = description;
    if (rest.empty()) {
        const size_t blank = head.find(' ');
        // A blank at position 0 does not split, as it would leave an empty title. "Park Road 5"
        // becomes the title "Park" and the description "Road 5"; rest is taken before head is
        // shortened, since both come from head.
        if (blank != std::string::npos && blank > 0) {
            rest = head.substr(blank + 1);
            head = head.substr(0, blank);
        }
    }
    QFile templ(Q(AppResFolder()) + QStringLiteral("web/map_marker.html"));
    if (!templ.open(QIODevice::ReadOnly))
        return false;
    // The values are escaped before they go in, so text of a location message shows as text and
    // cannot become part of the page's markup.
    const QString page = FillTemplate(QString::fromUtf8(templ.readAll()),
        {{QStringLiteral("{{title}}"), Escaped(head)}, {QStringLiteral("{{description}}"), Escaped(rest)},
            {QStringLiteral("{{coordinates}}"), Escaped(coordinates)}});
    const QString folder = Q(UserDataFolder());
    if (folder.isEmpty())
        return false;
    const QString path = folder + QStringLiteral("map_marker.html");
    // QSaveFile writes to a temporary file and replaces the old page only on commit, so a failed
    // write does not leave half a page behind.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(page.toUtf8()) < 0 || !out.commit())
        return false;
    // The task may run after this function has returned, so it holds its own copy of the path.
    // True therefore means the page was written, not that it is already open.
    PostTaskToUi([path] { desktopopen::open(QUrl::fromLocalFile(path)); });
    return true;
}

std::u16string UserDataFolder()
{
    return kitbase::UTF8ToUTF16(LoginCallback::UserDataFolder());
}

std::u16string UserImageFolder()
{
    const std::u16string folder = UserDataFolder();
    // An empty data folder stays empty here. Appending to it would give the relative path
    // "image/", which points into whatever the working directory is.
    return folder.empty() ? folder : folder + u"image/";
}

std::u16string UserAudioFolder()
{
    const std::u16string folder = UserDataFolder();
    return folder.empty() ? folder : folder + u"audio/";
}

std::u16string AppResFolder()
{
    return kitbase::UTF8ToUTF16(kitbase::GetProgramFolder() + "res/");
}

bool IsPlainFileName(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The bytes must be read as unsigned: where char is signed, the bytes of a non-ASCII UTF-8
    // name would be negative, fall below 0x20 and be refused.
    for (const unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool IsFileSizeAllowed(const std::u16string &path)
{
    const QFileInfo info(Q(path));
    return info.isFile() && info.size() > 0 && info.size() <= kMaxSendFileSize;
}

bool IsFileTypeAllowed(const std::u16string &path)
{
    // Only the part after the last dot counts: "a.txt.sh" is judged as sh and "Setup.EXE" as exe.
    // "README" and "name." have no suffix and are refused as well.
    const QString suffix = QFileInfo(Q(path)).suffix().toLower();
    static const QStringList refused
        = {QStringLiteral("exe"), QStringLiteral("bat"), QStringLiteral("msi"), QStringLiteral("sh")};
    return !suffix.isEmpty() && !refused.contains(suffix);
}

std::u16string FileIconOfExtension(const std::u16string &ext)
{
    static const std::vector<std::pair<std::vector<std::u16string>, std::u16string>> table = {
        {{u"doc", u"docx"}, u"file_doc.png"},
        {{u"ppt", u"pptx"}, u"file_ppt.png"},
        {{u"xls", u"xlsx"}, u"file_excel.png"},
        {{u"png", u"bmp", u"ico", u"jpg", u"gif"}, u"jpg.png"},
        {{u"mp3"}, u"file_mp3.png"},
        {{u"mp4"}, u"down_list_shipin.png"},
        {{u"htm", u"html"}, u"file_html.png"},
        {{u"txt", u"text"}, u"file_txt.png"},
        {{u"pdf"}, u"file_pdf.png"},
        {{u"zip", u"rar"}, u"file_zip.png"},
        {{u"folder"}, u"file_folder.png"},
    };
    // Compares exactly, so "JPG" or ".jpg" finds nothing. The "folder" row fits the ".folder" that
    // BuildCloudFileMessage writes, once its dot is dropped.
    for (const auto &row : table) {
        if (std::find(row.first.begin(), row.first.end(), ext) != row.first.end())
            return row.second;
    }
    return std::u16string();
}

std::string FileAttachmentToJson(const dvz::FileAttach &attach)
{
    QJsonObject json {{QStringLiteral("name"), QString::fromStdString(attach.name)}};
    if (!attach.ext.empty())
        json.insert(QStringLiteral("ext"), QString::fromStdString(attach.ext));
    if (!attach.md5.empty())
        json.insert(QStringLiteral("md5"), QString::fromStdString(attach.md5));
    if (attach.size > 0)
        json.insert(QStringLiteral("size"), static_cast<qint64>(attach.size));
    if (!attach.url.empty())
        json.insert(QStringLiteral("url"), QString::fromStdString(attach.url));
    if (!attach.ids.empty())
        json.insert(QStringLiteral("ids"), QString::fromStdString(attach.ids));
    return dvz::ToJsonText(json);
}

QJsonObject PushPayloadOf(int sessionType, const std::string &sessionId)
{
    const bool team = sessionType == dvz::kDVZSessionTypeTeam;
    const std::string id = team ? sessionId : LoginManager::GetInstance()->GetAccount();
    bool numeric = false;
    // The conversion fails on letters, on an empty id and on a number beyond 64 bits; such an id
    // stays a string. "1024" is sent as a number, "u1024" as text.
    const qint64 number = QString::fromStdString(id).toLongLong(&numeric);
    const QJsonValue accId = numeric ? QJsonValue(number) : QJsonValue(QString::fromStdString(id));
    return QJsonObject {{QStringLiteral("msg"),
        QJsonObject {{QStringLiteral("accId"), accId},
            {QStringLiteral("type"), team ? QStringLiteral("102") : QStringLiteral("101")}}}};
}

dvz::IMMessage BuildCloudFileMessage(int sessionType, const std::string &sessionId,
    const std::string &clientId, const std::string &ids, const std::string &path, bool isFolder, int64_t size)
{
    dvz::FileAttach attach;
    attach.md5 = clientId;
    attach.size = size;
    attach.ids = ids;
    // With ids "12,13," the url becomes "12,13". The empty case is handled apart, so 1 is not
    // subtracted from a size of 0.
    attach.url = ids.empty() ? ids : ids.substr(0, ids.size() - 1);
    const QString text = QString::fromStdString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without any slash lastIndexOf gives -1, and the name starts at 0 and is the whole text.
    // Backslashes were turned into slashes above, so both styles of path are cut alike.
    const QString name = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    attach.name = name.toStdString();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension keeps its dot and starts at the last one: "a.tar.gz" gives ".gz". The folder
    // flag wins, so a folder called "v1.2" still gets ".folder".
    attach.ext = isFolder || dot < 0 ? std::string(".folder") : name.mid(dot).toStdString();
    dvz::MessageSetting setting;
    setting.push_payload = PushPayloadOf(sessionType, sessionId);
    // A picker may hand a display name ("Tmp:\\...") instead of a path: only
    // an existing absolute file is the local copy.
    const QFileInfo local(text);
    const std::string localPath = local.isAbsolute() && local.isFile() ? path : std::string();
    dvz::IMMessage msg = dvz::CreateFileMessage(sessionId, sessionType, clientId, attach, localPath, setting,
        QDateTime::currentSecsSinceEpoch() * 1000);
    // Replaces the attachment text of the created message with the chat's own form, and content
    // must repeat the same text.
    msg.attach = FileAttachmentToJson(attach);
    msg.content = msg.attach;
    // With the own account as sender and the Windows client type, IsShownOnRight puts the message
    // on the right even in the chat with oneself.
    msg.sender_accid = LoginManager::GetInstance()->GetAccount();
    msg.readonly_sender_client_type = dvz::kDVZClientTypePCWindows;
    msg.status = dvz::kDVZMsgLogStatusSending;
    return msg;
}

bool OpenLinkInBrowser(const std::u16string &url)
{
    QString text = QString::fromStdU16String(url).trimmed();
    if (text.isEmpty())
        return false;
    // Without this the link would have no scheme and be refused by the check below.
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QStringLiteral("http://"));
    // Strict mode makes a malformed link invalid instead of having Qt repair it into something the
    // message did not say.
    const QUrl link(text, QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    if (!link.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")
            && scheme != QLatin1String("mailto")))
        return false;
    desktopopen::open(link);
    return true;
}

void ToggleMaximized(QWidget *window)
{
    if (!window)
        return;
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

bool IsNoticeMsg(const dvz::IMMessage &msg)
{
    if (msg.type == dvz::kDVZMsgTypeNotification || msg.type == dvz::kDVZMsgTypeTips)
        return true;
    if (msg.type != dvz::kDVZMsgTypeCustom)
        return false;
    // toInt gives 0 for a missing "type" and for one written as a string, so only the JSON number
    // 4 makes a custom message a notice.
    return ParseAttach(msg.attach).object.value(QStringLiteral("type")).toInt() == 4;
}

std::vector<bool> PageTimeLabels(const std::vector<dvz::IMMessage> &msgs)
{
    constexpr int64_t kGapMs = 300000;
    const size_t n = msgs.size();
    std::vector<bool> shown(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (n == 1 || i == n - 1) {
            shown[i] = true;
            continue;
        }
        // Stays 0 when only notices follow, and the message then gets its label as if nothing came
        // before it.
        int64_t older = 0;
        // The page runs from newest to oldest, so older messages have higher indexes. Notices are
        // skipped as a point of comparison, though a notice can still carry a label itself.
        for (size_t j = i + 1; j < n; ++j) {
            if (!IsNoticeMsg(msgs[j])) {
                older = msgs[j].timetag;
                break;
            }
        }
        // The gap is measured to the next older ordinary message, whether or not that one shows a
        // time. After a message of 10:00:00, one of 10:05:00 gets a label and one of 10:04:59 does
        // not; a steady exchange every four minutes shows only the label of the oldest.
        shown[i] = msgs[i].timetag >= older + kGapMs;
    }
    return shown;
}

} // namespace dvz_comp
