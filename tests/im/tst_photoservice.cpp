// Head pictures: the address an account icon is fetched from, downloads into
// the account's cache folder, listeners told only of cached pictures, team
// icons only from web addresses, and the default pictures of the lookups.
#include "imservicefixture.h"

#include <im/module/service/photo_service.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <support/hostilepicture.h>
#include <support/testregistry.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using dvz_comp::PhotoService;
using dvz_comp::PhotoType;
using imtest::ImServiceFixture;

namespace {
// Ends in a slash because the icon part is appended to it directly. It points at the local
// machine, so no outside host is involved.
const char kPrefix[] = "http://127.0.0.1:9/tc/spaceService/showPIcon/";

// Records each announcement of a stored picture. The callback captures this, so the object must
// stay where it was built; the tests declare it after the fixture, which makes it go first.
struct Ready
{
    QStringList heard; // "type:id:path"
    dvz_comp::UnregisterCallback unregister;
    Ready()
    {
        unregister = PhotoService::GetInstance()->RegPhotoReady(
            [this](PhotoType type, const std::string &id, const std::u16string &path) {
                // The two texts go into one arg call, which replaces both places in a single pass;
                // a percent sign inside an id can't be taken for the place of the path.
                heard << QStringLiteral("%1:%2:%3")
                             .arg(int(type))
                             .arg(QString::fromStdString(id), QString::fromStdU16String(path));
            });
    }
};

// Returns an empty string if the picture could not be saved, which callers can test. The folder
// must exist, since saving an image does not create it.
QString writePicture(const QString &folder, const QString &name, const QColor &colour)
{
    QImage image(66, 66, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    return image.save(path, "PNG") ? path : QString();
}

// The file name is the MD5 of the icon value as the card or team gives it, such as "p2.png", not
// of the full download address. The folder must end in a slash, as none is added.
QString cachePath(const QString &folder, const std::string &url)
{
    return folder + QString::fromStdString(dvz::Tool::GetMd5(url));
}

// The flag marks the icon as the one field that is filled in besides the account.
dvz::UserNameCard card(const std::string &accid, const std::string &icon)
{
    dvz::UserNameCard result;
    result.accid = accid;
    result.icon = icon;
    result.value_available_flag = dvz::UserNameCard::kIcon;
    return result;
}
} // namespace

class TestPhotoService : public QObject
{
    Q_OBJECT
private slots:
    // The icon text comes from a user's card, so these rows fix which characters may pass
    // unchanged into the address built from it.
    void accountIconAddressCannotBeReshaped_data();
    void accountIconAddressCannotBeReshaped();
    void accountDownloadsWaitForThePrefix();
    void downloadedPhotoIsCachedThenAnnounced();
    void requestsWhileStoringJoinTheFetch();
    void failedDownloadIsToldToNobody_data();
    void failedDownloadIsToldToNobody();
    void headPicturesAreCachedSmallOrNotAtAll_data();
    void headPicturesAreCachedSmallOrNotAtAll();
    void teamIconsOnlyFromWebAddresses_data();
    void teamIconsOnlyFromWebAddresses();
    void lookupsFallBackToDefaults_data();
    void lookupsFallBackToDefaults();
    void brokenCachedPictureCountsAsMissing();
};

void TestPhotoService::accountIconAddressCannotBeReshaped_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain name") << "a1b2.png"
                                << "a1b2.png/66/66";
    // A complete web address is treated like any name: it goes behind the prefix and does not
    // replace it, so account icons are always asked from the configured place.
    QTest::newRow("web address") << "http://img.example/p/1.png"
                                 << "http://img.example/p/1.png/66/66";
    // Left as they are, the question mark and the hash would begin a query and a fragment, and the
    // size part /66/66 would no longer belong to the path.
    QTest::newRow("query and fragment") << "x.png?size=1#top"
                                        << "x.png%3Fsize=1%23top/66/66";
    // Dots are escaped when a path step consists of nothing but one or two of them; the slashes
    // stay. In the next row "a/./b/.." becomes a, %2E, b, %2E%2E, while "a..b" further down keeps
    // its dots.
    QTest::newRow("parent steps") << "../../admin/x"
                                  << "%2E%2E/%2E%2E/admin/x/66/66";
    QTest::newRow("dot step and trailing dots") << "a/./b/.."
                                                << "a/%2E/b/%2E%2E/66/66";
    QTest::newRow("dots inside a name stay") << "a..b/c.d"
                                             << "a..b/c.d/66/66";
    QTest::newRow("control characters and blanks") << "a b\r\nc"
                                                   << "a%20b%0D%0Ac/66/66";
    // The percent sign itself is escaped, so an icon can't bring in ready-made escapes. The
    // literal holds a single backslash, which becomes %5C.
    QTest::newRow("percent and backslash") << "50%\\x"
                                           << "50%25%5Cx/66/66";
    // Each byte of the UTF-8 form is escaped: three bytes for each of the two characters, while
    // .png stays readable.
    QTest::newRow("non-ASCII") << "头像.png"
                               << "%E5%A4%B4%E5%83%8F.png/66/66";
}

void TestPhotoService::accountIconAddressCannotBeReshaped()
{
    QFETCH(QString, icon);
    QFETCH(QString, address);
    ImServiceFixture im({}, false);
    PhotoService::GetInstance()->SetPhotoUrlPrefix(kPrefix);
    QCOMPARE(QString::fromStdString(PhotoService::GetInstance()->UserPhotoAddress(icon.toStdString())),
        QLatin1String(kPrefix) + address);
}

void TestPhotoService::accountDownloadsWaitForThePrefix()
{
    ImServiceFixture im;
    PhotoService *photos = PhotoService::GetInstance();
    // Set to empty explicitly, since the service is a shared instance and this test depends on
    // there being no prefix.
    photos->SetPhotoUrlPrefix("");
    photos->DownloadUserPhoto(card("1002", "p2.png"));
    QVERIFY(im.settle());
    QCOMPARE(dvz::Test::Calls("dvz_nos_download").size(), 0);
    // Nothing is requested again here: setting the prefix alone must send the download that was
    // held back.
    photos->SetPhotoUrlPrefix(kPrefix);
    QVERIFY(im.settle());
    const QJsonArray calls = dvz::Test::Calls("dvz_nos_download");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().toObject().value("url").toString(), QLatin1String(kPrefix) + "p2.png/66/66");
}

void TestPhotoService::downloadedPhotoIsCachedThenAnnounced()
{
    ImServiceFixture im;
    QTemporaryDir source;
    const QString picture = writePicture(source.path(), "p2.png", Qt::darkCyan);
    PhotoService *photos = PhotoService::GetInstance();
    photos->SetPhotoUrlPrefix(kPrefix);
    // Asked for only after the prefix is set, because the seeded file is found by the exact
    // address the download will use.
    const std::string address = photos->UserPhotoAddress("p2.png");
    dvz::Test::Seed(
        {{"files", QJsonArray {QJsonObject {{"url", QString::fromStdString(address)}, {"path", picture}}}}});
    Ready ready;
    photos->DownloadUserPhoto(card("1002", "p2.png"));
    QVERIFY(im.settle());
    // Named after the icon, not the account, so accounts with the same icon share one cached file.
    const QString cached = cachePath(im.userFolder() + "photo/", "p2.png");
    // Stored by a worker thread, then told.
    QTRY_COMPARE(ready.heard, QStringList({"0:1002:" + cached}));
    QVERIFY(PhotoService::IsImageValid(cached.toStdU16String()));
    QVERIFY(QFileInfo::exists(picture)); // the seeded original is the service's, not the SDK's copy
    // The SDK's own download must be gone once the picture is stored, or each head would be kept
    // twice.
    QCOMPARE(QDir(im.dataRoot() + "/Darivaz/nos_cache").entryList(QDir::Files).size(), 0);
    // A valid cached picture is told at once, without another download.
    photos->DownloadUserPhoto(card("1002", "p2.png"));
    QCOMPARE(ready.heard.size(), 2);
    QVERIFY(im.settle());
    QCOMPARE(dvz::Test::Calls("dvz_nos_download").size(), 1);
}

// Until a fetched picture is stored, a second fetch of the same address
// would remove the SDK's download file from under the store; so requests
// meanwhile (the same account again, another account with that icon) join
// the fetch and are told when it is stored.
void TestPhotoService::requestsWhileStoringJoinTheFetch()
{
    ImServiceFixture im;
    QTemporaryDir source;
    const QString picture = writePicture(source.path(), "p3.png", Qt::darkGreen);
    PhotoService *photos = PhotoService::GetInstance();
    photos->SetPhotoUrlPrefix(kPrefix);
    dvz::Test::Seed({{"files",
        QJsonArray {QJsonObject {
            {"url", QString::fromStdString(photos->UserPhotoAddress("p3.png"))}, {"path", picture}}}}});
    Ready ready;
    // Every pool thread is held, so the store waits behind them.
    QThreadPool *pool = QThreadPool::globalInstance();
    // Two semaphores with opposite roles: held counts the threads that have been taken, release
    // lets them go again.
    QSemaphore held;
    QSemaphore release;
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        pool->start([&held, &release] {
            held.release();
            release.acquire();
        });
    bool holding = true;
    // May run twice, from the test body and from the guard. The exchange makes only the first call
    // release the threads.
    auto unhold = [&release, &holding, pool] {
        if (std::exchange(holding, false))
            release.release(pool->maxThreadCount());
    };
    // A failed check returns early; without this the pool threads would stay blocked on semaphores
    // that are going out of scope. The guard is declared after them and so runs before they are
    // destroyed. It holds a copy of the lambda, but both copies share the same flag.
    const auto unholdOnFailure = qScopeGuard(unhold);
    // Waits until every thread is really taken. With one still free, the store could run at once
    // and the test would prove nothing.
    QVERIFY(held.tryAcquire(pool->maxThreadCount(), 30000));
    photos->DownloadUserPhoto(card("1002", "p3.png"));
    // The download ends here, while the store is queued behind the held threads. The next two
    // requests fall exactly into that gap.
    QVERIFY(im.settle());
    photos->DownloadUserPhoto(card("1002", "p3.png"));
    photos->DownloadUserPhoto(card("1004", "p3.png"));
    QVERIFY(im.settle());
    QCOMPARE(dvz::Test::Calls("dvz_nos_download").size(), 1);
    // Nothing may be told yet, as the cached file does not exist.
    QVERIFY(ready.heard.isEmpty());
    unhold();
    const QString cached = cachePath(im.userFolder() + "photo/", "p3.png");
    // Three requests, two announcements: the repeated one for 1002 is not told separately, while
    // 1004 gets its own.
    QTRY_COMPARE(ready.heard.size(), 2);
    // The order of accounts waiting on one fetch is not part of the contract, so it is removed
    // before comparing.
    ready.heard.sort();
    QCOMPARE(ready.heard, QStringList({"0:1002:" + cached, "0:1004:" + cached}));
    QVERIFY(PhotoService::IsImageValid(cached.toStdU16String()));
    // Once stored, a request is answered from the cache.
    photos->DownloadUserPhoto(card("1004", "p3.png"));
    // Checked before settling, so the answer must come within the call itself.
    QCOMPARE(ready.heard.size(), 3);
    QVERIFY(im.settle());
    QCOMPARE(dvz::Test::Calls("dvz_nos_download").size(), 1);
}

void TestPhotoService::failedDownloadIsToldToNobody_data()
{
    // Without a seeded file the address is unknown to the service and the download fails by
    // itself; the code 200 then means that no error is forced.
    QTest::addColumn<bool>("seedFile");
    QTest::addColumn<int>("code");
    QTest::newRow("unknown address") << false << 200;
    QTest::newRow("error code") << true << 404;
    QTest::newRow("timeout") << true << 408;
}

void TestPhotoService::failedDownloadIsToldToNobody()
{
    QFETCH(bool, seedFile);
    QFETCH(int, code);
    ImServiceFixture im;
    QTemporaryDir source;
    PhotoService *photos = PhotoService::GetInstance();
    photos->SetPhotoUrlPrefix(kPrefix);
    if (seedFile)
        dvz::Test::Seed({{"files",
            QJsonArray {QJsonObject {{"url", QString::fromStdString(photos->UserPhotoAddress("p.png"))},
                {"path", writePicture(source.path(), "p.png", Qt::red)}}}}});
    if (code != 200)
        dvz::Test::SetNextResult("dvz_nos_download", code);
    Ready ready;
    photos->DownloadUserPhoto(card("1002", "p.png"));
    QVERIFY(im.settle());
    QVERIFY(ready.heard.isEmpty());
    QVERIFY(!QFileInfo::exists(cachePath(im.userFolder() + "photo/", "p.png")));
    // Not stuck: the next request downloads again.
    photos->DownloadUserPhoto(card("1002", "p.png"));
    QVERIFY(im.settle());
    // One for the failed attempt and one for the retry. A failure that left the account marked as
    // being fetched would keep this at 1.
    QCOMPARE(dvz::Test::Calls("dvz_nos_download").size(), 2);
}

// A head picture is anyone's: it is cached no larger than a head is shown,
// and one beyond the limits, or no picture at all, is never cached or told.
void TestPhotoService::headPicturesAreCachedSmallOrNotAtAll_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The size the cached file must have. A default QSize is invalid, which is how a row says that
    // nothing may be stored.
    QTest::addColumn<QSize>("cached"); // invalid: nothing cached
    QImage wide(2000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    QByteArray wideBytes;
    QBuffer buffer(&wideBytes);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    // 2000 x 1000 becomes 200 x 100: the longer side is brought down to 200 and the proportions
    // are kept.
    QTest::newRow("large picture") << wideBytes << QSize(200, 100);
    // 900 million pixels, several gigabytes once decoded at four bytes each, so it has to be
    // turned away instead of scaled down.
    QTest::newRow("30000 x 30000 pixels") << orvtest::hugePng(QSize(30000, 30000), false) << QSize();
    QTest::newRow("no picture") << QByteArray("<html>") << QSize();
}

void TestPhotoService::headPicturesAreCachedSmallOrNotAtAll()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, cached);
    ImServiceFixture im;
    QTemporaryDir source;
    QFile file(source.filePath("head"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out the buffered bytes, so the whole file is there when the download reads
    // it.
    file.close();
    PhotoService *photos = PhotoService::GetInstance();
    photos->SetPhotoUrlPrefix(kPrefix);
    dvz::Test::Seed({{"files",
        QJsonArray {QJsonObject {{"url", QString::fromStdString(photos->UserPhotoAddress("h.png"))},
            {"path", file.fileName()}}}}});
    Ready ready;
    photos->DownloadUserPhoto(card("1002", "h.png"));
    QVERIFY(im.settle());
    // The rejected rows have no announcement to wait for. Waiting for the pool and then handling
    // the pending events gives a wrong one its chance to arrive, which makes the count of 0 below
    // meaningful.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    const QString path = cachePath(im.userFolder() + "photo/", "h.png");
    QCOMPARE(ready.heard.size(), cached.isValid() ? 1 : 0);
    QCOMPARE(QFileInfo::exists(path), cached.isValid());
    if (cached.isValid())
        QCOMPARE(QImageReader(path).size(), cached);
    // The lookup answers the default without decoding anything.
    QCOMPARE(PhotoService::IsImageValid(path.toStdU16String()), cached.isValid());
}

void TestPhotoService::teamIconsOnlyFromWebAddresses_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("http") << "http://img.example/t.png" << true;
    // The scheme is compared without regard to case.
    QTest::newRow("https") << "HTTPS://img.example/t.png" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("plain path") << "/etc/passwd" << false;
    QTest::newRow("other scheme") << "ftp://img.example/t.png" << false;
    // The right scheme is not enough; the address must name a host as well.
    QTest::newRow("no host") << "http:///t.png" << false;
}

void TestPhotoService::teamIconsOnlyFromWebAddresses()
{
    QFETCH(QString, icon);
    QFETCH(bool, fetched);
    ImServiceFixture im;
    QTemporaryDir source;
    // The file is seeded for the refused addresses too, so a missing fetch is due to the check of
    // the address and not to a missing file.
    dvz::Test::Seed({{"files",
        QJsonArray {QJsonObject {{"url", icon}, {"path", writePicture(source.path(), "t.png", Qt::blue)}}}}});
    Ready ready;
    dvz::TeamInfo info;
    info.SetTeamID("9001");
    info.values.insert("icon", icon);
    PhotoService::GetInstance()->DownloadTeamIcon(info);
    QVERIFY(im.settle());
    const QJsonArray calls = dvz::Test::Calls("dvz_nos_download");
    QCOMPARE(calls.size(), fetched ? 1 : 0);
    if (!fetched)
        return;
    // Fetched from the icon's own address, kept under team_photo/.
    QCOMPARE(calls.first().toObject().value("url").toString(), icon);
    // Type 1 marks a team. Unlike account icons there is no prefix and no size part, and the cache
    // name is the MD5 of the whole icon address.
    QTRY_COMPARE(ready.heard,
        QStringList({"1:9001:" + cachePath(im.userFolder() + "team_photo/", icon.toStdString())}));
}

void TestPhotoService::lookupsFallBackToDefaults_data()
{
    QTest::addColumn<bool>("defaultsPresent");
    QTest::newRow("defaults beside the program") << true;
    QTest::newRow("defaults missing") << false;
}

void TestPhotoService::lookupsFallBackToDefaults()
{
    QFETCH(bool, defaultsPresent);
    ImServiceFixture im;
    QTemporaryDir defaults;
    // The slash at the end matters: the expected paths are this root with the file name put
    // directly behind it.
    const QString root = defaults.path() + "/";
    // The expectations below pick from this list by position, so its order must stay: default,
    // device, computer, then team, xm and gs.
    const QStringList files {"res/faces/default/default.png", "res/faces/default/device.png",
        "res/faces/default/computer.png", "themes/default/public/header/head_team.png",
        "themes/default/public/header/head_xm.png", "themes/default/public/header/head_gs.png"};
    if (defaultsPresent)
        for (const QString &file : files) {
            // The folders have to be made first, as writePicture can't save into a missing one.
            QDir().mkpath(QFileInfo(root + file).absolutePath());
            QVERIFY(!writePicture(QFileInfo(root + file).absolutePath(), QFileInfo(file).fileName(), Qt::gray)
                         .isEmpty());
        }
    PhotoService *photos = PhotoService::GetInstance();
    photos->SetDefaultsFolder(root.toStdString());
    // A default that is not on disk is answered with an empty path, not with the path where it
    // would have been.
    auto expect = [&](const QString &file) { return defaultsPresent ? root + file : QString(); };
    auto q = [](const std::u16string &text) { return QString::fromStdU16String(text); };
    // 1003 has a card without icon; 9001 is a cached team without icon; 9999 is unknown.
    QCOMPARE(q(photos->GetUserPhoto("1003")), expect(files[0]));
    // Only device type 1 gets the computer picture; 0 and 2 both end at the general device one.
    QCOMPARE(q(photos->GetDevicePhotoPath(1)), expect(files[2]));
    QCOMPARE(q(photos->GetDevicePhotoPath(0)), expect(files[1]));
    QCOMPARE(q(photos->GetDevicePhotoPath(2)), expect(files[1]));
    QCOMPARE(q(photos->GetTeamPhoto("9001", true)), expect(files[3]));
    // With false the answer is a fixed relative path, the same in both rows, so it does not depend
    // on the file being there.
    QCOMPARE(q(photos->GetTeamPhoto("9001", false)), QStringLiteral("../public/header/head_team.png"));
    // Category 0 and category 5 have pictures of their own; 4 stands for the rest and gets the
    // ordinary team picture.
    QCOMPARE(q(photos->GetTeamPhotoByCategory("9001", 0)), expect(files[4]));
    QCOMPARE(q(photos->GetTeamPhotoByCategory("9001", 5)), expect(files[5]));
    QCOMPARE(q(photos->GetTeamPhotoByCategory("9001", 4)), expect(files[3]));
    // An unknown team answers the default at once and is asked for.
    QCOMPARE(q(photos->GetTeamPhoto("9999", true)), expect(files[3]));
    // One query in all: the earlier lookups of 9001 are answered from the cached team and send
    // nothing.
    QCOMPARE(dvz::Test::Calls("dvz_team_query_team_info_online_async").size(), 1);
}

void TestPhotoService::brokenCachedPictureCountsAsMissing()
{
    ImServiceFixture im;
    PhotoService *photos = PhotoService::GetInstance();
    const QString folder = QString::fromStdU16String(photos->GetPhotoDir(dvz_comp::kUser));
    QCOMPARE(folder, im.userFolder() + "photo/");
    QFile broken(cachePath(folder, "b.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The file exists and begins like a PNG, so a check for existence or for the first few bytes
    // would accept it; only reading it as a picture fails.
    broken.write("\x89PNG not really");
    broken.close();
    QVERIFY(!photos->CheckPhotoOK(dvz_comp::kUser, "b.png"));
    photos->SetPhotoUrlPrefix(kPrefix);
    photos->DownloadUserPhoto(card("1002", "b.png"));
    QVERIFY(im.settle());
    // The same icon is requested with its cache file in place. Had the broken file counted as
    // cached, there would be no download at all.
    QCOMPARE(dvz::Test::Calls("dvz_nos_download").size(), 1);
}

ORV_TEST_CLASS(TestPhotoService);
#include "tst_photoservice.moc"
