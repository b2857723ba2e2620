// The chat window as the host drives it through the bridge, and its files:
// local files handed to the host's upload and sent with their archive ids,
// cloud files and folders with and without an open window, pictures,
// forwarding, links, Escape and pasted files.
#include "bubblehost.h"
#include "windowprobe.h"

#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <im/callback/session/talk_callback.h>
#include <im/gui/session/msg_bubble_file.h>
#include <im/gui/session/rich_content.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/richedit.h>
#include <support/testregistry.h>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QJsonArray>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using namespace imtest;
using dvz_comp::SessionForm;

namespace {

// Takes the place of the desktop's link opening during a test. QDesktopServices calls the handler
// by method name through the meta-object, so open has to stay a slot with this name and a single
// QUrl argument.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Returns the whole record of sends, not just the latest one. Tests that count take the size first
// and compare with it afterwards, and read the newest entry with last().
QJsonArray sends()
{
    return dvz::Test::Calls("dvz_talk_send_msg");
}

// The attachment travels as JSON text inside a string field, so it takes a second parse. Text that
// does not parse gives an empty object, and the comparisons on its fields then fail instead of
// crashing.
QJsonObject attachOf(const QJsonObject &sent)
{
    return QJsonDocument::fromJson(sent.value("msg_attach").toString().toUtf8()).object();
}

// Builds the push payload a send is expected to carry. The account id becomes a JSON number, so an
// id sent as a string would not compare equal. payload("9001", "102") gives msg with accId 9001
// and type "102"; the one-to-one chats here expect the signed-in account 1001 with "101", the team
// chat its own id with "102".
QJsonObject payload(const char *accId, const char *type)
{
    return QJsonObject {{"msg", QJsonObject {{"accId", QString(accId).toLongLong()}, {"type", type}}}};
}

} // namespace

// Each test, and each row of a data-driven one, runs between its own init and cleanup. Tests
// therefore start with a fresh login, no host callbacks from an earlier test and no open chat
// window. The functions ending in _data fill the table that the test of the same name reads with
// QFETCH.
class TestSessionFormFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void hostOpensTheChatThroughTheBridge();
    void localFileLeavesAfterTheHostsUpload();
    void fileOnItsWayStopsWhenItsRowGoes_data();
    void fileOnItsWayStopsWhenItsRowGoes();
    void cloudFilesAndFolders_data();
    void cloudFilesAndFolders();
    void pictureIsSentWithItsLocalCopy();
    void forwardSendsOneCopyPerTarget();
    void forwardFetchesTheMediaMissingHereOfEveryKind_data();
    void forwardFetchesTheMediaMissingHereOfEveryKind();
    void onlyWebAndMailLinksOpen_data();
    void onlyWebAndMailLinksOpen();
    void escapeNeverClosesTheChat();
    void pastedFilesBecomeObjectsAndLeaveOnSend();
    void filesEnterOnlyPastOnePolicy_data();
    void filesEnterOnlyPastOnePolicy();
    void recordingLeavesWithItsDigest();

private:
    // Type 0 is used for a one-to-one chat and type 1 for a team. The result can be null, so
    // callers check it before use.
    SessionForm *open(const std::string &session = "1002", int type = 0);
    std::unique_ptr<ImFixture> m_im;
    // Outlives cleanup on purpose of order: the handlers are unset there first, and the catcher
    // itself is replaced by the next init, so no scheme is left pointing at a destroyed object.
    std::unique_ptr<UrlCatcher> m_urls;
};

void TestSessionFormFiles::initTestCase()
{
    dvz_comp::InstallImServices();
}

// Runs before each row as well, so counters such as the caught links start from zero. The fixture
// has to exist before the login, which goes through it.
void TestSessionFormFiles::init()
{
    m_im = std::make_unique<ImFixture>();
    dvz_comp::TalkCallback::Install();
    QVERIFY(m_im->login("1001"));
    dvz::Test::Seed(
        QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", false}}}}});
    // The file server is set to a loopback address, so a request built from it stays on this
    // machine.
    dvz_comp::SessionManager::GetInstance()->SetFileServerUrl("http://127.0.0.1:9/dl");
    m_urls = std::make_unique<UrlCatcher>();
    // The schemes that must be refused are registered too. A link wrongly let through then lands
    // in the catcher and is counted, instead of starting a program on the test machine.
    for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
        QDesktopServices::setUrlHandler(scheme, m_urls.get(), "open");
}

// Undoes a test in a fixed order: link handlers, host callbacks, windows, bridge state and finally
// the fixture, which the windows may still use while they close.
void TestSessionFormFiles::cleanup()
{
    for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
        QDesktopServices::unsetUrlHandler(scheme);
    // Drops all callbacks before any window closes. The tests' lambdas capture their locals by
    // reference, and those are gone by now, while closing a chat with a running upload calls
    // uploadFiles again.
    dvz_ui::HostCallbacks::Get() = dvz_ui::HostCallbacks();
    for (const char *id : {"1002", "9001"}) {
        if (SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox(id))
            form->Close(1);
    }
    // A closed form may leave the manager only after further events. These waits run the event
    // loop until both chats are gone, so the next test cannot find an old window.
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("9001"));
    dvz_comp::CSessionWindowHelper::Reset();
    m_im.reset();
}

// Opens the chat and lets the SDK settle, so that the work started by opening is done before the
// test takes its counts. Settling is skipped when no form came back.
SessionForm *TestSessionFormFiles::open(const std::string &session, int type)
{
    SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox(session, type);
    if (form)
        m_im->sdk().settle();
    return form;
}

void TestSessionFormFiles::hostOpensTheChatThroughTheBridge()
{
    QWidget host;
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(&host, false, "1002", "");
    dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
    QVERIFY(box);
    auto *form = dynamic_cast<SessionForm *>(box);
    QVERIFY(form);
    QCOMPARE(form, dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    QCOMPARE(form->GetHostWindowHandle(), form->GetHWND());
    QCOMPARE(box->GetSessionId(), std::string("1002"));
    QVERIFY(box->GetWidget()->isVisible());
    // A second open of the same chat finds the same window.
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(&host, false, "1002", "好的，收到");
    // Comparing the pointers shows that the window was reused and not replaced by an equal one.
    // The text given as last argument goes out as a message of its own, which the check on
    // msg_body confirms; the first open passed an empty text.
    QCOMPARE(dvz_comp::CSessionWindowHelper::CurrentSessionBox(), box);
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().last().toObject().value("msg_body").toString(), QStringLiteral("好的，收到"));
    dvz_comp::CSessionWindowHelper::SetPeerName("李娜（产品）");
    QCOMPARE(QString::fromStdU16String(form->GetTitleText()), QStringLiteral("李娜（产品）"));
    dvz_comp::CSessionWindowHelper::HideSessionWindow();
    // The box is still read after hiding: hiding takes the window off the screen but must leave
    // the session box alive.
    QVERIFY(!box->GetWidget()->isVisible());
}

// Follows one file through both halves of its way: SendFile shows a bubble and hands the path to
// the host, and SendUploadedFile later turns that waiting message into a real send. The client id
// from the first half links the two.
void TestSessionFormFiles::localFileLeavesAfterTheHostsUpload()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("需求清单.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1. 设备接入\n");
    file.close();
    std::vector<std::string> uploads;
    dvz_ui::HostCallbacks::UploadProgress progress;
    // Plays the host: it keeps the arguments and the progress closure but uploads nothing, so the
    // test itself decides when progress and completion arrive. The list is overwritten by each
    // call, so it describes the latest one.
    dvz_ui::HostCallbacks::Get().uploadFiles
        = [&](const std::string &session, const std::string &id, const std::string &path,
              dvz_ui::HostCallbacks::UploadProgress p) {
              uploads = {session, id, path};
              progress = p;
          };
    SessionForm *form = open();
    QVERIFY(form);
    const int before = sends().size();
    form->SendFile(file.fileName().toStdU16String());
    QCOMPARE(uploads.size(), size_t(3));
    QCOMPARE(uploads[0], std::string("1002"));
    QCOMPARE(uploads[2], file.fileName().toStdString());
    // This id names the bubble in the message list, the progress handler in the manager and later
    // the sent message, so it must stay the same through the whole upload.
    const std::string clientId = uploads[1];
    // Nothing leaves before the upload is done; the bubble shows the sending state.
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before);
    QVERIFY(progress);
    // Done bytes come first, then the total: 512 of 1024 must show as 50 percent.
    progress(512, 1024);
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleFile *>(
        form->GetMsgList()->FindSubControl(QString::fromStdString(clientId)));
    QVERIFY(bubble);
    // The bubble may take the new value only after queued events have run, hence the retrying
    // comparison.
    QTRY_COMPARE(bubble->GetProgress(), 50);

    dvz_comp::CSessionWindowHelper::SendUploadedFile("1002", "8300007,", clientId);
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before + 1);
    const QJsonObject sent = sends().last().toObject();
    QCOMPARE(sent.value("client_msg_id").toString().toStdString(), clientId);
    QCOMPARE(sent.value("msg_type").toInt(), 6);
    QCOMPARE(sent.value("push_payload").toObject(), payload("1001", "101"));
    const QJsonObject attach = attachOf(sent);
    // The id list keeps its closing comma in ids, while url carries the same list without it:
    // "8300007," becomes "8300007".
    QCOMPARE(attach.value("ids").toString(), QStringLiteral("8300007,"));
    QCOMPARE(attach.value("url").toString(), QStringLiteral("8300007"));
    QCOMPARE(attach.value("name").toString(), QStringLiteral("需求清单.txt"));
    QCOMPARE(attach.value("ext").toString(), QStringLiteral(".txt"));
    // The size counts UTF-8 bytes, not characters: 3 for the "1. " prefix, 4 Chinese characters of
    // 3 bytes each and 1 for the line feed give 16.
    QCOMPARE(attach.value("size").toInt(), 16);
    // The acknowledgement ends the upload's reports and shows it sent.
    QTRY_COMPARE(form->FindMsg(clientId)->msg.status, int(dvz::kDVZMsgLogStatusSent));
    // The handler must be gone once the message is acknowledged; otherwise a later progress report
    // could still reach a finished message.
    QVERIFY(!dvz_comp::SessionManager::GetInstance()->HasUploadProgressHandler(clientId));
    QTRY_COMPARE(bubble->GetStatusText(), QStringLiteral("已发送"));
    // A second report of the same upload has no window message left to send.
    dvz_comp::CSessionWindowHelper::SendUploadedFile("1002", "8300007,", clientId);
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before + 1);
}

void TestSessionFormFiles::fileOnItsWayStopsWhenItsRowGoes_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::addColumn<bool>("sentFirst");
    QTest::newRow("deleted while uploading") << false << false;
    QTest::newRow("chat closed while uploading") << true << false;
    // The opposite case: once the file has been sent, closing the chat must neither call the host
    // again nor stop the send.
    QTest::newRow("chat closed after it was sent") << true << true;
}

// Starts an upload, optionally completes it, then removes the message row or closes the whole
// chat. What happens next depends on whether the file was still on its way.
void TestSessionFormFiles::fileOnItsWayStopsWhenItsRowGoes()
{
    QFETCH(bool, closeWindow);
    QFETCH(bool, sentFirst);
    QTemporaryDir dir;
    QFile file(dir.filePath("季度报表.xlsx"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("xlsx");
    file.close();
    // Every hand-over to the host's upload: the client id and whether it came with a progress closure.
    QList<QPair<std::string, bool>> uploads;
    // Calls are appended here, because the second one matters. An empty progress closure converts
    // to false, which tells a request to drop the upload from a request to start it.
    dvz_ui::HostCallbacks::Get().uploadFiles
        = [&](const std::string &, const std::string &id, const std::string &,
              dvz_ui::HostCallbacks::UploadProgress p) {
              uploads.append({id, bool(p)});
          };
    SessionForm *form = open();
    QVERIFY(form);
    form->SendFile(file.fileName().toStdU16String());
    QCOMPARE(uploads.size(), 1);
    const std::string clientId = uploads.first().first;
    if (sentFirst) {
        dvz_comp::CSessionWindowHelper::SendUploadedFile("1002", "8300009,", clientId);
        QVERIFY(m_im->sdk().settle());
        QTRY_COMPARE(form->FindMsg(clientId)->msg.status, int(dvz::kDVZMsgLogStatusSent));
    }
    if (closeWindow) {
        form->Close(1);
        // Waits for the form to leave the manager, since the upload is given up as part of the
        // closing and the checks below need it finished.
        QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    } else {
        // The removal reports the row by a number, and zero is a valid one for the first row, so
        // success is tested with >= 0.
        QVERIFY(form->RemoveMsgItem(clientId) >= 0);
    }
    QVERIFY(m_im->sdk().settle());
    QStringList stopped;
    // Collects the stop calls on record. The later comparison is with the full list, so a second
    // stop for the same message would fail it as well.
    for (const QJsonValue &call : dvz::Test::Calls("dvz_talk_stop_send_msg"))
        stopped << call.toObject().value("client_msg_id").toString();
    if (sentFirst) {
        QCOMPARE(uploads.size(), 1);
        QVERIFY(stopped.isEmpty());
        return;
    }
    // The host is asked to drop the upload (no progress closure), and the send is stopped.
    QCOMPARE(uploads.size(), 2);
    QCOMPARE(uploads.last().first, clientId);
    QVERIFY(!uploads.last().second);
    QCOMPARE(stopped, QStringList {QString::fromStdString(clientId)});
    QVERIFY(!dvz_comp::SessionManager::GetInstance()->HasUploadProgressHandler(clientId));
    // A late report of the dropped upload sends nothing.
    const int before = sends().size();
    dvz_comp::CSessionWindowHelper::SendUploadedFile("1002", "8300009,", clientId);
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before);
}

void TestSessionFormFiles::cloudFilesAndFolders_data()
{
    QTest::addColumn<bool>("windowOpen");
    QTest::addColumn<QString>("session");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QJsonObject>("payload");
    QTest::newRow("folder, no window")
        << false << "1002" << 0 << "项目资料" << true << ".folder" << payload("1001", "101");
    // A plain file without an extension is expected to be marked like a folder: README has the
    // folder flag off and still gets ".folder".
    QTest::newRow("name without extension")
        << false << "1002" << 0 << "README" << false << ".folder" << payload("1001", "101");
    // The name handed over may carry a drive-like prefix and a backslash. The extension must still
    // come from the end of the name, here ".docx".
    QTest::newRow("team file, no window")
        << false << "9001" << 1 << "Tmp:\\周报.docx" << false << ".docx" << payload("9001", "102");
    QTest::newRow("file through the open window")
        << true << "1002" << 0 << "接口设计.md" << false << ".md" << payload("1001", "101");
}

// Sends the same kind of cloud entry with and without an open chat. Both ways must produce one
// message with the same fields; the window only adds a row in its list.
void TestSessionFormFiles::cloudFilesAndFolders()
{
    QFETCH(bool, windowOpen);
    QFETCH(QString, session);
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QFETCH(QString, ext);
    // Inside this test the fetched column hides the helper function of the same name, so payload
    // here is the expected object and cannot be called.
    QFETCH(QJsonObject, payload);
    // With no window the pointer stays null, and the send has to work from the session id and type
    // alone.
    SessionForm *form = windowOpen ? open(session.toStdString(), type) : nullptr;
    const int before = sends().size();
    dvz_comp::CSessionWindowHelper::SendCloudFiles(
        type, session.toStdString(), "8000013,8000014,", path.toStdString(), folder ? 1 : 0, 2048, 7);
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before + 1);
    const QJsonObject sent = sends().last().toObject();
    const QJsonObject attach = attachOf(sent);
    QCOMPARE(sent.value("msg_type").toInt(), 6);
    QCOMPARE(sent.value("to_type").toInt(), type);
    QCOMPARE(sent.value("to_accid").toString(), session);
    QCOMPARE(sent.value("push_payload").toObject(), payload);
    QCOMPARE(attach.value("ext").toString(), ext);
    QCOMPARE(attach.value("ids").toString(), QStringLiteral("8000013,8000014,"));
    // Only the closing comma goes; the one between the ids stays, so "8000013,8000014," becomes
    // "8000013,8000014".
    QCOMPARE(attach.value("url").toString(), QStringLiteral("8000013,8000014"));
    // For a cloud entry the md5 field repeats the client message id and is not a digest of any
    // content.
    QCOMPARE(attach.value("md5").toString(), sent.value("client_msg_id").toString());
    QCOMPARE(attach.value("size").toInt(), 2048);
    // A picker's display name is never a local path.
    QVERIFY(sent.value("local_res_path").toString().isEmpty());
    // A null form ends the expression before FindMsg is called, giving false, which matches
    // windowOpen for the rows without a window.
    QCOMPARE(
        form && form->FindMsg(sent.value("client_msg_id").toString().toStdString()) != nullptr, windowOpen);
}

void TestSessionFormFiles::pictureIsSentWithItsLocalCopy()
{
    SessionForm *form = open();
    QVERIFY(form);
    const QString picture = m_im->seedPicture("https://nos.example/unused", QSize(1600, 800), "PNG");
    form->SendImage(picture.toStdU16String());
    QVERIFY(m_im->sdk().settle());
    const QJsonObject sent = sends().last().toObject();
    QCOMPARE(sent.value("msg_type").toInt(), 1);
    const QJsonObject attach = attachOf(sent);
    // The picture is sent scaled down with its proportions kept: 1600 by 800 times 0.8 gives 1280
    // by 640.
    QCOMPARE(attach.value("w").toInt(), 1280);
    QCOMPARE(attach.value("h").toInt(), 640);
    const QString local = sent.value("local_res_path").toString();
    // The path sent along must lie in the user's image folder and exist there, so it is a copy and
    // not the picture's original place.
    QVERIFY(local.startsWith(QString::fromStdU16String(dvz_comp::UserImageFolder())));
    QVERIFY(QFileInfo::exists(local));
    QCOMPARE(sent.value("push_payload").toObject(), payload("1001", "101"));
    // Anything but a picture is not sent as one.
    form->SendImage(u"/etc/hostname");
    QVERIFY(m_im->sdk().settle());
    // Compares the whole last record, client id included, so that another send would show even if
    // its other fields were alike.
    QCOMPARE(sends().last().toObject(), sent);
}

// StartForward remembers the message and asks the host to pick targets; ForwardMsgTo then receives
// only the targets. The order of the two calls therefore matters.
void TestSessionFormFiles::forwardSendsOneCopyPerTarget()
{
    SessionForm *source = open("1002", 0);
    SessionForm *team = open("9001", 1);
    QVERIFY(source && team);
    std::string asked;
    dvz_ui::HostCallbacks::Get().forwardMessage = [&](const std::string &session) { asked = session; };
    dvz::IMMessage file = chatMessage("fwd-src", dvz::kDVZMsgTypeFile, false, "",
        {{"name", "接口设计.md"}, {"ext", ".md"}, {"url", "8000013"}, {"ids", "8000013,"}, {"size", 238}});
    source->StartForward(file);
    QCOMPARE(asked, std::string("1002"));
    const int before = sends().size();
    // The chosen contact comes first and the two teams after it. The sends follow that order,
    // which the list 0, 1, 1 and the index before + 1 for team 9001 rely on.
    source->ForwardMsgTo({"1003"}, {"9001"}, {"9002"});
    QVERIFY(m_im->sdk().settle());
    const QJsonArray all = sends();
    QCOMPARE(all.size(), before + 3);
    QSet<QString> ids;
    QList<int> types;
    for (int i = before; i < all.size(); ++i) {
        const QJsonObject sent = all.at(i).toObject();
        ids << sent.value("client_msg_id").toString();
        types << sent.value("to_type").toInt();
        // The forwarded file still names its archive.
        QCOMPARE(attachOf(sent).value("ids").toString(), QStringLiteral("8000013,"));
    }
    // A set drops duplicates, so three entries mean each copy got a client id of its own. None may
    // reuse the id of the source message.
    QCOMPARE(ids.size(), 3);
    QVERIFY(!ids.contains("fwd-src"));
    QCOMPARE(types, (QList<int> {0, 1, 1}));
    // Only the open target window shows its copy.
    const QString teamCopy = all.at(before + 1).toObject().value("client_msg_id").toString();
    QVERIFY(team->FindMsg(teamCopy.toStdString()));
    // The first copy went to 1003, so the window of 1002 it was forwarded from must not show it.
    QVERIFY(!source->FindMsg(all.at(before).toObject().value("client_msg_id").toString().toStdString()));
    // No targets: nothing leaves.
    source->ForwardMsgTo({}, {}, {});
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before + 3);
}

void TestSessionFormFiles::forwardFetchesTheMediaMissingHereOfEveryKind_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("fileHere");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("picture, no copy here") << int(dvz::kDVZMsgTypeImage) << false << true;
    QTest::newRow("picture, its copy here") << int(dvz::kDVZMsgTypeImage) << true << false;
    QTest::newRow("voice, no copy here") << int(dvz::kDVZMsgTypeAudio) << false << true;
    QTest::newRow("video, no copy here") << int(dvz::kDVZMsgTypeVideo) << false << true;
    QTest::newRow("video, its copy here") << int(dvz::kDVZMsgTypeVideo) << true << false;
    QTest::newRow("file, no copy here") << int(dvz::kDVZMsgTypeFile) << false << true;
}

// The copy shown in the open target window fetches its media when this
// machine holds no copy of it, whatever its kind.
void TestSessionFormFiles::forwardFetchesTheMediaMissingHereOfEveryKind()
{
    QFETCH(int, type);
    QFETCH(bool, fileHere);
    QFETCH(bool, fetched);
    SessionForm *source = open("1002", 0);
    SessionForm *team = open("9001", 1);
    QVERIFY(source && team);
    dvz_ui::HostCallbacks::Get().forwardMessage = [](const std::string &) {};
    // A copy here lies in the default download place, under its md5.
    const QString md5 = QStringLiteral("fwd%1%2").arg(type).arg(fileHere ? 1 : 0);
    // The file name is built from type and flag, so type 1 with a copy present gives "fwd11" and
    // rows do not share a file. Folder and name are joined without a separator, so the folder
    // string has to end with one.
    const QString local = QString::fromStdU16String(dvz_comp::UserImageFolder()) + md5;
    // Removes what an interrupted earlier run may have left, since a stale file would make the
    // rows without a copy look as if they had one.
    QFile::remove(local);
    // QVERIFY and QCOMPARE return from the function on failure, so the removal sits in a scope
    // guard. It holds the path by value.
    auto removeCopy = qScopeGuard([local] { QFile::remove(local); });
    if (fileHere) {
        QVERIFY(QDir().mkpath(QFileInfo(local).path()));
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("media");
    }
    const dvz::IMMessage msg = chatMessage("fwd-media", type, false, "",
        {{"name", "素材.bin"}, {"ext", ".bin"}, {"url", "https://nos.example/forwarded"}, {"md5", md5},
            {"size", 5}});
    source->StartForward(msg);
    // Opening the two chats may already have asked for media. Only calls after this count are
    // searched, and only those of the row's message type.
    const int before = dvz::Test::Calls("dvz_nos_download_media").size();
    source->ForwardMsgTo({}, {"9001"}, {});
    QVERIFY(m_im->sdk().settle());
    const QJsonArray asked = dvz::Test::Calls("dvz_nos_download_media");
    bool forwardedAsked = false;
    for (int i = before; i < asked.size(); ++i)
        forwardedAsked = forwardedAsked || asked.at(i).toObject().value("msg_type").toInt() == type;
    QCOMPARE(forwardedAsked, fetched);
}

void TestSessionFormFiles::onlyWebAndMailLinksOpen_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << "https://docs.example.com/plan"
                           << "https://docs.example.com/plan";
    QTest::newRow("http") << "http://example.com/a?b=1"
                          << "http://example.com/a?b=1";
    QTest::newRow("mail") << "mailto:lina@example.com"
                          << "mailto:lina@example.com";
    QTest::newRow("bare www") << "www.example.com/agenda"
                              << "http://www.example.com/agenda";
    QTest::newRow("local file") << "file:///etc/passwd"
                                << "";
    QTest::newRow("script") << "javascript:alert(1)"
                            << "";
    QTest::newRow("ftp") << "ftp://example.com/x"
                         << "";
    QTest::newRow("program path") << "/usr/bin/xterm"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSessionFormFiles::onlyWebAndMailLinksOpen()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    // The return value must agree with what happened: true just when a link is expected to open. A
    // refused link has to leave the catcher empty too, so a false result alone is not enough.
    QCOMPARE(dvz_comp::OpenLinkInBrowser(link.toStdU16String()), !opened.isEmpty());
    QCOMPARE(m_urls->urls.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(m_urls->urls.first().toString(), opened);
}

void TestSessionFormFiles::escapeNeverClosesTheChat()
{
    SessionForm *form = open();
    QVERIFY(form);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QVERIFY(input);
    input->SetText(u"还没写完的话");
    form->HandleMessage(ui::WM_KEYDOWN, ui::VK_ESCAPE, 0);
    // Lets events already queued run first, so a close that the key had merely posted would take
    // effect before the checks.
    QCoreApplication::processEvents();
    QVERIFY(dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    QCOMPARE(input->GetText(), std::u16string(u"还没写完的话"));
}

// Pasting puts files and pictures into the input box as objects and sends nothing yet. The send
// button then splits them by kind and empties the box.
void TestSessionFormFiles::pastedFilesBecomeObjectsAndLeaveOnSend()
{
    QTemporaryDir dir;
    QFile doc(dir.filePath("周报.docx"));
    QVERIFY(doc.open(QIODevice::WriteOnly));
    doc.write("docx");
    doc.close();
    const QString picture = m_im->seedPicture("https://nos.example/p", QSize(300, 200), "PNG");
    const QString png = dir.filePath("截图.png");
    QVERIFY(QFile::copy(picture, png));
    std::vector<std::string> uploaded;
    dvz_ui::HostCallbacks::Get().uploadFiles
        = [&](const std::string &, const std::string &, const std::string &path,
              dvz_ui::HostCallbacks::UploadProgress) { uploaded.push_back(path); };
    // The host has to approve each file: zero accepts it, and without a check installed the paste
    // would be refused.
    dvz_ui::HostCallbacks::Get().checkUploadFile = [](const std::string &) { return 0; };
    SessionForm *form = open();
    QVERIFY(form);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(doc.fileName()), QUrl::fromLocalFile(png)});
    QVERIFY(form->PasteClipboard(&data));
    std::vector<dvz_comp::InputContentItem> items;
    dvz_comp::GetInputContentItems(input, items);
    QCOMPARE(items.size(), size_t(2));
    // The objects keep the order of the pasted addresses, and the kind is chosen per file: the
    // document stays a file, the PNG becomes a picture.
    QCOMPARE(items[0].kind, int(dvz_comp::kInputElementFile));
    QCOMPARE(items[1].kind, int(dvz_comp::kInputElementImage));
    const int before = sends().size();
    form->DoBtnSend();
    QVERIFY(m_im->sdk().settle());
    // The picture leaves at once, the file through the host's upload.
    QCOMPARE(sends().size(), before + 1);
    QCOMPARE(sends().last().toObject().value("msg_type").toInt(), 1);
    QCOMPARE(uploaded, std::vector<std::string> {doc.fileName().toStdString()});
    QCOMPARE(input->GetText(), std::u16string());
}

void TestSessionFormFiles::filesEnterOnlyPastOnePolicy_data()
{
    QTest::addColumn<bool>("drop"); // else pasted
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("hostCheck"); // -1: the host set no check
    QTest::addColumn<bool>("accepted");
    const QByteArray text("周报内容");
    QTest::newRow("pasted file") << false << QStringLiteral("周报.txt") << text << 0 << true;
    // The extension is compared without regard to case, so EXE is refused like exe; the shell
    // script row below does the same with Sh.
    QTest::newRow("pasted exe in capitals") << false << QStringLiteral("SETUP.EXE") << text << 0 << false;
    QTest::newRow("pasted empty file") << false << QStringLiteral("空白.txt") << QByteArray() << 0 << false;
    QTest::newRow("pasted without extension") << false << QStringLiteral("README") << text << 0 << false;
    // With no host check installed the file is refused, not let through, for pasting as for
    // dropping.
    QTest::newRow("pasted, no host check") << false << QStringLiteral("周报.txt") << text << -1 << false;
    QTest::newRow("pasted, host refuses") << false << QStringLiteral("周报.txt") << text << 3 << false;
    QTest::newRow("dropped file") << true << QStringLiteral("周报.txt") << text << 0 << true;
    QTest::newRow("dropped shell script") << true << QStringLiteral("run.Sh") << text << 0 << false;
    QTest::newRow("dropped, no host check") << true << QStringLiteral("周报.txt") << text << -1 << false;
    QTest::newRow("dropped, host refuses") << true << QStringLiteral("周报.txt") << text << 3 << false;
}

void TestSessionFormFiles::filesEnterOnlyPastOnePolicy()
{
    QFETCH(bool, drop);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, hostCheck);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    // Two files of the kind: one notice however many are refused.
    const QStringList paths {dir.filePath(name), dir.filePath(QStringLiteral("副本-") + name)};
    // Each QFile is closed, and its content flushed, at the end of its pass, so the form later
    // reads complete files.
    for (const QString &path : paths) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    std::vector<std::string> checked;
    if (hostCheck >= 0)
        dvz_ui::HostCallbacks::Get().checkUploadFile = [&](const std::string &p) {
            checked.push_back(p);
            return hostCheck;
        };
    std::vector<std::string> uploaded;
    dvz_ui::HostCallbacks::Get().uploadFiles
        = [&](const std::string &, const std::string &, const std::string &p,
              dvz_ui::HostCallbacks::UploadProgress) { uploaded.push_back(p); };
    SessionForm *form = open();
    QVERIFY(form);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QVERIFY(input);
    if (drop) {
        form->OnDropFiles(paths);
    } else {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1])});
        // The paste counts as handled even when both files are refused; the refusal shows in the
        // notice and in the empty input.
        QVERIFY(form->PasteClipboard(&data));
    }
    // The host is asked about both files in each row that has a check, including those refused for
    // their extension or for being empty.
    if (hostCheck >= 0)
        QCOMPARE(checked.size(), size_t(2));
    QCOMPARE(imtest::openBoxes(), accepted ? 0 : 1);
    // Closes the notice so it does not stay open into the next row and spoil its count.
    imtest::closeBoxes();
    std::vector<dvz_comp::InputContentItem> items;
    dvz_comp::GetInputContentItems(input, items);
    // The two ways in differ after the check: dropped files go straight to the upload and leave
    // the input empty, while pasted ones wait in the input and nothing is uploaded yet.
    if (drop) {
        QVERIFY(items.empty());
        QCOMPARE(uploaded.size(), size_t(accepted ? 2 : 0));
    } else {
        QCOMPARE(items.size(), size_t(accepted ? 2 : 0));
        QVERIFY(uploaded.empty());
    }
}

void TestSessionFormFiles::recordingLeavesWithItsDigest()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("录音.aac"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The 12 bytes repeated 300 times make 3600, the size expected in the attachment.
    const QByteArray bytes = QByteArray("voice-frame-").repeated(300);
    file.write(bytes);
    file.close();
    SessionForm *form = open();
    QVERIFY(form);
    const int before = sends().size();
    // A recording whose file does not exist must not produce a message, whatever size and duration
    // the caller names.
    form->SendAudio(dir.filePath(QStringLiteral("不存在.aac")).toStdString(), "aac", 10, 1000);
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before);
    form->SendAudio(path.toStdString(), "aac", bytes.size(), 3200);
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before + 1);
    const QJsonObject sent = sends().last().toObject();
    QCOMPARE(sent.value("msg_type").toInt(), 2);
    const QJsonObject attach = attachOf(sent);
    // The digest is taken over the file's content and written as lower-case hex. The size is in
    // bytes, and the duration is passed on unchanged as 3200.
    QCOMPARE(attach.value("md5").toString(),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    QCOMPARE(attach.value("size").toInt(), bytes.size());
    QCOMPARE(attach.value("dur").toInt(), 3200);
}

// Both classes with Q_OBJECT are defined in this source file, so the moc output is included after
// them; it needs their full definitions.
ORV_TEST_CLASS(TestSessionFormFiles);

#include "tst_sessionformfiles.moc"
