// dvz_comp::PhotoService: head pictures of accounts and teams. It keeps a
// disk cache in the logged-in account's data folder ("photo/" for accounts,
// "team_photo/" for teams, one file per icon URL named by the URL's MD5
// digest), downloads missing pictures through the SDK, tells its listeners
// when a picture is ready, and answers the path a window should show: the
// cached picture when it decodes, else a default picture shipped beside the
// program.
//
// Account icons are fetched from the person-icon service of the back end:
// the prefix set by the host bridge, the icon URL (percent-encoded, so that
// it cannot add a query, a fragment or a ".." step to the address), then
// "/66/66". Until the prefix is set, account downloads wait. Team icons are
// fetched from their own URL, and only from http and https addresses.
//
// Head pictures come from anyone: a downloaded one is decoded on a worker
// thread no larger than kMaxHeadSide (never at all beyond the limits of
// boundedpicture) and cached as that small PNG; a cached file counts only
// when its header says it is such a picture, so no lookup decodes anything.
//
// A listener hears of a picture only once it is in the cache folder; a
// failed download, decode or write is logged and told to nobody. One icon
// URL is fetched once at a time, until its picture is stored: the SDK keeps
// one download file per address, so a second fetch of it while the first
// is still being stored would take that file from under the first. Every
// id asking for the URL meanwhile is told when the picture is stored.
//
// Threads: GUI thread only (kit thread 0); the SDK's answers are posted there
// and bound to the service's weak flag.
#pragma once

#include <im/module/service/callback_registry.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <QString>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace dvz_comp {

enum PhotoType { kUser = 0, kTeam = 1 };

// (type, account or team id, full path of the cached picture)
using OnPhotoReadyCallback
    = std::function<void(PhotoType type, const std::string &id, const std::u16string &photoPath)>;

class PhotoService : public kitbase::SupportWeakCallback
{
public:
    static PhotoService *GetInstance();
    // Tests: drops the instance (its pending answers are then ignored).
    static void DestroyInstance();
    ~PhotoService() override;

    // The person-icon service address followed by "/"; starts the account
    // downloads that waited for it.
    void SetPhotoUrlPrefix(const std::string &prefix);
    std::string GetPhotoUrlPrefix() const { return m_prefix; }
    UnregisterCallback RegPhotoReady(const OnPhotoReadyCallback &callback);

    void DownloadUserPhoto(const dvz::UserNameCard &info);
    void DownloadTeamIcon(const dvz::TeamInfo &info);

    // The cache folder of the type, made when missing; "" without an account folder.
    std::u16string GetPhotoDir(PhotoType type);
    bool CheckPhotoOK(PhotoType type, const std::string &url);
    // The largest side of a cached head picture.
    static constexpr int kMaxHeadSide = 200;
    // A picture file that exists and whose header gives a picture of at most
    // kMaxHeadSide a side (nothing is decoded).
    static bool IsImageValid(const std::u16string &path);
    // Writes the picture at source to target as a PNG of at most
    // kMaxHeadSide a side; false when it cannot be read or is beyond the
    // limits. Any thread.
    static bool StoreHeadPicture(const QString &source, const QString &target);
    // Where an account icon URL is fetched from.
    std::string UserPhotoAddress(const std::string &url) const;

    // Lookups: the cached picture when valid, else the default ("" when the
    // default file is missing).
    std::u16string GetUserPhoto(const std::string &accid);
    // kind 1: a computer, otherwise a phone.
    std::u16string GetDevicePhotoPath(int kind);
    // fullPath false: the default as a path relative to a window's skin folder.
    std::u16string GetTeamPhoto(const std::string &tid, bool fullPath = true);
    // Category 0 (project teams) and 5 (company teams) have defaults of their own.
    std::u16string GetTeamPhotoByCategory(const std::string &tid, int category);

    // The folder the default pictures are looked up in (ends in "/"; the program's folder by default).
    void SetDefaultsFolder(const std::string &folder);

private:
    PhotoService() = default;
    void StartDownload(
        PhotoType type, const std::string &id, const std::string &url, const std::string &address);
    void OnDownloaded(PhotoType type, const std::string &url, const std::u16string &photoPath, int code,
        const std::string &downloaded);
    // Ends the fetch of (type, url): tells its ids when the picture is stored.
    void EndDownload(PhotoType type, const std::string &url, const std::u16string &photoPath, bool stored);
    std::u16string DefaultPicture(const char *relative) const;
    std::u16string CachedOrDefault(PhotoType type, const std::string &url, const std::u16string &fallback);

    CallbackRegistry<PhotoType, const std::string &, const std::u16string &> m_ready;
    std::string m_prefix;
    std::string m_defaultsFolder;
    // Account cards that arrived before the prefix, started once it is set.
    std::list<dvz::UserNameCard> m_waitingForPrefix;
    // Fetches under way, from the request to the stored picture: (type, url)
    // and the ids that asked for it; a second request joins it.
    std::map<std::pair<int, std::string>, std::set<std::string>> m_downloading;
};

// The icon URL made safe for the path of the person-icon address: control
// characters, spaces, "%", "?", "#", "\" and non-ASCII bytes are
// percent-encoded, and a "." or ".." step becomes "%2E" or "%2E%2E".
std::string EncodeIconUrlForPath(const std::string &url);

} // namespace dvz_comp
