/*
 * Fetches head pictures into a disk cache and answers lookups from it. A download request is
 * answered at once from the cache, or goes through StartDownload and OnDownloaded to a worker that
 * shrinks and stores the picture, then back to the GUI thread in EndDownload, which runs the
 * listeners. m_downloading ties these steps together: its entry is made before the SDK call and
 * must be removed on every way out, or later requests for that URL would join a fetch that never
 * ends. The Get...Photo lookups only read the cache and start no download.
 */
#include <im/module/service/photo_service.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <core/processobjects.h>
#include <data/boundedpicture.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/fileutil.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/kitbase/workerpool.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztalk.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QUrl>

namespace dvz_comp {

namespace {
    // The default paths are appended directly to a folder that ends in "/".
    const char kDefaultUser[] = "res/faces/default/default.png";
    const char kDefaultPhone[] = "res/faces/default/device.png";
    const char kDefaultComputer[] = "res/faces/default/computer.png";
    const char kDefaultTeam[] = "themes/default/public/header/head_team.png";
    const char kDefaultProjectTeam[] = "themes/default/public/header/head_xm.png";
    const char kDefaultCompanyTeam[] = "themes/default/public/header/head_gs.png";
    // Handed out as it stands, without a check that the file exists, because it is relative to a
    // skin folder.
    const char16_t kSkinRelativeTeam[] = u"../public/header/head_team.png";
    const char kUserPhotoSize[] = "/66/66";
    constexpr int kCategoryProject = 0;
    constexpr int kCategoryCompany = 5;

    // Dropped at every reset of the process-wide objects (a new session).
    processobjects::Renewed<PhotoService> &Instance()
    {
        static processobjects::Renewed<PhotoService> instance("PhotoService");
        return instance;
    }

    QString Q(const std::u16string &text)
    {
        return kitbase::UTF16ToQString(text);
    }

    // The digest is taken from the icon URL itself, not from the address it is fetched from, so a
    // change of the prefix keeps the cached pictures. The name has no extension.
    std::u16string FileNameOf(const std::string &url)
    {
        return kitbase::UTF8ToUTF16(dvz::Tool::GetMd5(url));
    }

    bool IsWebAddress(const std::string &url)
    {
        const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
        const QString scheme = address.scheme().toLower();
        return address.isValid() && !address.host().isEmpty()
            && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    }
} // namespace

// Works byte by byte and looks at each path step once it is complete. "a b/../c?x" becomes
// "a%20b/%2E%2E/c%3Fx". As "%" is encoded too, an input "%2e%2e" becomes "%252e%252e" and does not
// decode to a ".." step.
std::string EncodeIconUrlForPath(const std::string &url)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    size_t segmentStart = 0;
    // Looks at the step written since the last "/". Dots are copied unchanged, so comparing the
    // output is the same as comparing the input.
    auto closeSegment = [&out, &segmentStart] {
        const std::string segment = out.substr(segmentStart);
        if (segment == "." || segment == "..") {
            out.resize(segmentStart);
            for (size_t i = 0; i < segment.size(); ++i)
                out += "%2E";
        }
    };
    for (const char ch : url) {
        // Where char is signed, a byte such as 0xC3 would be negative and index hex out of range;
        // unsigned it gives "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/') {
            closeSegment();
            out += '/';
            segmentStart = out.size();
            continue;
        }
        if (c <= 0x20 || c >= 0x7f || c == '%' || c == '?' || c == '#' || c == '\\') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        } else {
            out += ch;
        }
    }
    // The last step has no "/" after it and is closed here, as the ".." in "a/..".
    closeSegment();
    return out;
}

PhotoService *PhotoService::GetInstance()
{
    return Instance().get([] { return new PhotoService; });
}

void PhotoService::DestroyInstance()
{
    Instance().drop();
}

PhotoService::~PhotoService() = default;

void PhotoService::SetPhotoUrlPrefix(const std::string &prefix)
{
    m_prefix = prefix;
    // An empty prefix leaves the waiting cards in the list for a later call.
    if (m_prefix.empty())
        return;
    std::list<dvz::UserNameCard> waiting;
    // The list is emptied before the loop because DownloadUserPhoto can run listeners, and these
    // may call back into the service; the loop walks a list nobody else changes.
    waiting.swap(m_waitingForPrefix);
    for (const dvz::UserNameCard &card : waiting)
        DownloadUserPhoto(card);
}

UnregisterCallback PhotoService::RegPhotoReady(const OnPhotoReadyCallback &callback)
{
    return MakeUnregister(*this, m_ready, m_ready.Add(callback));
}

std::string PhotoService::UserPhotoAddress(const std::string &url) const
{
    return m_prefix + EncodeIconUrlForPath(url) + kUserPhotoSize;
}

void PhotoService::DownloadUserPhoto(const dvz::UserNameCard &info)
{
    const std::string url = info.icon;
    if (url.empty())
        return;
    // On a cache hit the listeners run before this call returns, so a caller must be ready to be
    // told at once.
    if (CheckPhotoOK(kUser, url)) {
        m_ready.Run(kUser, info.accid, GetPhotoDir(kUser) + FileNameOf(url));
        return;
    }
    // An account waits with one card at most: a newer card removes the older, so only the latest
    // icon is fetched.
    if (m_prefix.empty()) {
        // Without the person-icon service the address would be the bare URL: wait for it.
        m_waitingForPrefix.remove_if(
            [&info](const dvz::UserNameCard &card) { return card.accid == info.accid; });
        m_waitingForPrefix.push_back(info);
        return;
    }
    // The URL names the cache file and the fetch; the address is only where the SDK gets it.
    StartDownload(kUser, info.accid, url, UserPhotoAddress(url));
}

void PhotoService::DownloadTeamIcon(const dvz::TeamInfo &info)
{
    const std::string url = info.GetIcon();
    if (url.empty())
        return;
    // Tested before the cache, so for such an icon no listener runs.
    if (!IsWebAddress(url)) {
        KITLOG_WAR("team icon of {0} is not an http(s) address, not fetched") << info.GetTeamID();
        return;
    }
    if (CheckPhotoOK(kTeam, url)) {
        m_ready.Run(kTeam, info.GetTeamID(), GetPhotoDir(kTeam) + FileNameOf(url));
        return;
    }
    StartDownload(kTeam, info.GetTeamID(), url, url);
}

void PhotoService::StartDownload(
    PhotoType type, const std::string &id, const std::string &url, const std::string &address)
{
    const std::u16string folder = GetPhotoDir(type);
    if (folder.empty())
        return; // no account folder: nowhere to keep the picture
    // The type is part of the key: the same URL asked for an account and for a team makes two
    // fetches, stored in two folders.
    const auto key = std::make_pair(int(type), url);
    const auto under = m_downloading.find(key);
    if (under != m_downloading.end()) {
        // The ids form a set, so one that asks twice is told once.
        under->second.insert(id);
        return;
    }
    // Entered before the SDK is called, so that an answer finds its entry however early it comes.
    // If the download does not start, the entry is taken out again and a later request can try
    // anew.
    m_downloading[key].insert(id);
    const std::u16string photoPath = folder + FileNameOf(url);
    const bool started = dvz::NOS::DownloadResource(
        address, ToWeakCallback([this, type, url, photoPath](int code, const std::string &downloaded) {
            OnDownloaded(type, url, photoPath, code, downloaded);
        }));
    if (!started)
        m_downloading.erase(key);
}

void PhotoService::OnDownloaded(PhotoType type, const std::string &url, const std::u16string &photoPath,
    int code, const std::string &downloaded)
{
    // Each failure also goes through EndDownload, which frees the URL for another attempt without
    // running the listeners.
    if (code != dvz::kDVZResSuccess) {
        KITLOG_WAR("photo download of {0} failed: code {1}") << url << code;
        EndDownload(type, url, photoPath, false);
        return;
    }
    const QString source = QString::fromStdString(downloaded);
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        KITLOG_WAR("photo download of {0} left no file") << url;
        EndDownload(type, url, photoPath, false);
        return;
    }
    const QString target = Q(photoPath);
    // The picture comes from anyone: it is decoded no larger than a head is
    // shown, on a worker thread, and cached as that small PNG; a picture
    // beyond the limits is never decoded and never cached. The fetch stays
    // under way until then, so no second fetch replaces the source file.
    auto stored
        = ToWeakCallback([this, type, url, photoPath](bool ok) { EndDownload(type, url, photoPath, ok); });
    // The worker gets copies and the weak closure, not the service itself. If the service is
    // dropped meanwhile, the picture is still cached but nobody is told.
    kitbase::RunInWorkerPool([source, target, url, stored] {
        const bool ok = StoreHeadPicture(source, target);
        // Removed whether or not the picture was stored, and before the fetch is ended: done
        // later, it could delete the file of a new fetch of the same URL.
        QFile::remove(source);
        if (!ok)
            KITLOG_ERR("photo of {0} could not be read or written") << url;
        // m_downloading and the listeners belong to the GUI thread, so the result is posted there.
        PostTaskToUi([stored, ok] { stored(ok); });
    });
}

void PhotoService::EndDownload(
    PhotoType type, const std::string &url, const std::u16string &photoPath, bool stored)
{
    const auto under = m_downloading.find(std::make_pair(int(type), url));
    if (under == m_downloading.end())
        return;
    // The ids are moved out and the entry erased before any listener runs. A listener that asks
    // for the same URL again then starts afresh instead of joining a finished fetch, and cannot
    // disturb this loop.
    const std::set<std::string> ids = std::move(under->second);
    m_downloading.erase(under);
    if (!stored)
        return;
    for (const std::string &id : ids)
        m_ready.Run(type, id, photoPath);
}

bool PhotoService::StoreHeadPicture(const QString &source, const QString &target)
{
    const QImage head = boundedpicture::read(source, QSize(kMaxHeadSide, kMaxHeadSide));
    if (head.isNull())
        return false;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a lookup never
    // meets a half-written picture. If the save fails, commit() is skipped and an existing target
    // stays. The format is given by name because the target has no extension.
    QSaveFile file(target);
    return file.open(QIODevice::WriteOnly) && head.save(&file, "PNG") && file.commit();
}

// The account is asked for at each call, so the folder follows a change of login. The result is
// empty or ends in "/", and callers append the file name directly.
std::u16string PhotoService::GetPhotoDir(PhotoType type)
{
    const std::string account = LoginManager::GetInstance()->GetAccount();
    if (account.empty())
        return {};
    std::string folder = dvz::Tool::GetUserAppdataDir(account);
    if (folder.empty())
        return {};
    if (type == kUser)
        folder += "photo/";
    else if (type == kTeam)
        folder += "team_photo/";
    if (!kitbase::FolderExists(folder))
        kitbase::CreateDirectoryRecursively(folder);
    return kitbase::UTF8ToUTF16(folder);
}

bool PhotoService::CheckPhotoOK(PhotoType type, const std::string &url)
{
    // Without the folder test the bare file name would be looked up in the working directory.
    const std::u16string folder = GetPhotoDir(type);
    return !folder.empty() && IsImageValid(folder + FileNameOf(url));
}

bool PhotoService::IsImageValid(const std::u16string &path)
{
    const QString file = Q(path);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    // The header only; the cache holds heads of at most kMaxHeadSide.
    const boundedpicture::Probe probe = boundedpicture::probe(file);
    // Both sides must fit: 200 by 200 passes, 201 by 50 does not and is treated as missing, so a
    // download request fetches it again.
    return probe.verdict == boundedpicture::Verdict::Readable && probe.size.width() <= kMaxHeadSide
        && probe.size.height() <= kMaxHeadSide;
}

void PhotoService::SetDefaultsFolder(const std::string &folder)
{
    m_defaultsFolder = folder;
}

std::u16string PhotoService::DefaultPicture(const char *relative) const
{
    const std::string folder = m_defaultsFolder.empty() ? kitbase::GetProgramFolder() : m_defaultsFolder;
    const std::string path = folder + relative;
    return kitbase::FileExists(path) ? kitbase::UTF8ToUTF16(path) : std::u16string();
}

// A picture not yet fetched gives the fallback; callers that want it must request the download and
// listen for it.
std::u16string PhotoService::CachedOrDefault(
    PhotoType type, const std::string &url, const std::u16string &fallback)
{
    if (url.empty())
        return fallback;
    const std::u16string folder = GetPhotoDir(type);
    if (folder.empty())
        return fallback;
    const std::u16string path = folder + FileNameOf(url);
    return IsImageValid(path) ? path : fallback;
}

std::u16string PhotoService::GetUserPhoto(const std::string &accid)
{
    const std::u16string fallback = DefaultPicture(kDefaultUser);
    dvz::UserNameCard card;
    UserService::GetInstance()->GetUserInfo(accid, card);
    // The result of GetUserInfo is not needed: a card without an icon value leads to the default.
    if (!card.ExistValue(dvz::UserNameCard::kIcon))
        return fallback;
    return CachedOrDefault(kUser, card.icon, fallback);
}

std::u16string PhotoService::GetDevicePhotoPath(int kind)
{
    return DefaultPicture(kind == 1 ? kDefaultComputer : kDefaultPhone);
}

std::u16string PhotoService::GetTeamPhoto(const std::string &tid, bool fullPath)
{
    // fullPath affects only the default; a cached picture comes with its full path either way.
    const std::u16string fallback
        = fullPath ? DefaultPicture(kDefaultTeam) : std::u16string(kSkinRelativeTeam);
    std::string icon;
    if (!TeamService::GetInstance()->GetTeamIcon(tid, icon))
        return fallback;
    return CachedOrDefault(kTeam, icon, fallback);
}

std::u16string PhotoService::GetTeamPhotoByCategory(const std::string &tid, int category)
{
    // The category decides only the fallback: 5 gives head_gs.png, 3 the common head_team.png. A
    // valid cached icon of the team comes before any of them.
    const char *relative = category == kCategoryProject ? kDefaultProjectTeam
        : category == kCategoryCompany                  ? kDefaultCompanyTeam
                                                        : kDefaultTeam;
    const std::u16string fallback = DefaultPicture(relative);
    std::string icon;
    if (!TeamService::GetInstance()->GetTeamIcon(tid, icon))
        return fallback;
    return CachedOrDefault(kTeam, icon, fallback);
}

} // namespace dvz_comp
