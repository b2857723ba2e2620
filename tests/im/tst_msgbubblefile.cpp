/*
 * Puts file messages into a chat list and checks what the user would meet: status text, buttons,
 * icon, size, shown name, and the file or folder that a click opens. A test builds a message, adds
 * it to a BubbleHost, drives the bubble by direct calls and reads its parts back. The login and
 * the file server address are set before a test starts, because bubbles build their download links
 * from that address and seeded bytes are looked up by the same link. Answers of the SDK are
 * handled later on the user-interface thread, so tests let the SDK settle first and then wait with
 * the QTRY macros. Downloaded paths are kept in the message database by message id, which lets a
 * bubble made later find its file.
 */
#include "bubblehost.h"

#include <app/imhost/imsdk/host_callbacks.h>
#include <im/gui/session/msg_bubble_file.h>
#include <im/gui/session/session_util.h>
#include <im/module/msglog/msg_extend_db.h>
#include <im/module/session/session_manager.h>
#include <support/testregistry.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace imtest;
using dvz_comp::MsgBubbleFile;

namespace {

// QDesktopServices finds the handler's slot by its name at run time, so the class needs Q_OBJECT,
// and a renamed slot would still compile while the tests break.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival, so the first click is at index 0 and the second at index 1.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Goes both to the session manager and into link(), so the link a bubble builds is the very text
// under which a test seeds its bytes.
const char kServer[] = "http://127.0.0.1:9/tc/sendReceiveService/downloadArc";

// A received (or, mine, sent) file message of the chat with 1002.
dvz::IMMessage fileMessage(const std::string &id, bool mine, const QString &name, qint64 size,
    const QString &url = QStringLiteral("8300001"))
{
    // A name without a dot is sent as a folder: "设计稿" gives -1 and the extension ".folder", while
    // "周报.docx" gives ".docx" with its dot. "README" becomes ".folder" by the same rule.
    const int dot = name.lastIndexOf('.');
    return chatMessage(id, dvz::kDVZMsgTypeFile, mine, "",
        {{"name", name}, {"ext", dot < 0 ? QStringLiteral(".folder") : name.mid(dot)}, {"md5", "m"},
            {"size", size}, {"url", url}, {"ids", url + ","}});
}

// The complete link expected for bare ids: "123" gives the server address followed by
// "?arcIds=123".
QString link(const QString &ids)
{
    return QString::fromLatin1(kServer) + "?arcIds=" + ids;
}

// The names come back in the order of the list below, and the string lists are compared with their
// order, so expected values must follow it. A part missing from the list, such as file_more, has
// to be checked on its own.
QStringList shownButtons(MsgBubbleFile *bubble)
{
    QStringList names;
    for (const char *name : {"file_open", "file_opendocu", "file_saveas", "file_saveas_online", "file_cancel",
             "file_redl", "file_reup"}) {
        if (bubble->IsPartShown(name))
            names << name;
    }
    return names;
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name without the
// ending. Qt Test runs init and cleanup around each row, so rows do not share a login.
class TestMsgBubbleFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sizeTexts_data();
    void sizeTexts();
    void iconsByExtension_data();
    void iconsByExtension();
    void linkIsBuiltFromBareArchiveIds();
    void receivedFileDownloadsAndStaysDownloadedWhenReopened();
    void cancelledDownloadOffersDownloadAgain_data();
    void cancelledDownloadOffersDownloadAgain();
    void sentFileStates_data();
    void sentFileStates();
    void uploadProgressReachesOnlyARegisteredBubble();
    void failedRenameFallsBackToCopy();
    void receivedFileIsOpenedNeverRun_data();
    void receivedFileIsOpenedNeverRun();
    void folderShowsFolderIconWithoutSize();

private:
    // Stands from init to cleanup. The bubble hosts are locals of the tests, so they are gone
    // before it is released.
    std::unique_ptr<ImFixture> m_im;
};

void TestMsgBubbleFile::init()
{
    m_im = std::make_unique<ImFixture>();
    // A failure here makes Qt Test skip the test body, so the tests can take the login for
    // granted.
    QVERIFY(m_im->login("1001"));
    dvz_comp::SessionManager::GetInstance()->SetFileServerUrl(kServer);
}

// The two process-wide objects go while the login still stands, and the fixture goes last. An
// instance left over would carry the paths and the server address of one row into the next.
void TestMsgBubbleFile::cleanup()
{
    dvz_comp::MsgExDB::DestroyInstance();
    dvz_comp::SessionManager::DestroyInstance();
    m_im.reset();
}

// The unit changes above a limit, not at it. 1024 stays in bytes, while 1025 / 1024 is shown with
// two decimals as 1.00KB; 1048576 / 1024 is still 1024.00KB, and one byte more turns to 1.00MB.
void TestMsgBubbleFile::sizeTexts_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << qint64(0) << "(0B)";
    QTest::newRow("one kilobyte is still bytes") << qint64(1024) << "(1024B)";
    QTest::newRow("just over a kilobyte") << qint64(1025) << "(1.00KB)";
    QTest::newRow("one and a half") << qint64(1536) << "(1.50KB)";
    QTest::newRow("one megabyte is still kilobytes") << qint64(1048576) << "(1024.00KB)";
    QTest::newRow("just over a megabyte") << qint64(1048577) << "(1.00MB)";
    // 524288000 / 1048576 is exactly 500.
    QTest::newRow("largest sendable") << qint64(524288000) << "(500.00MB)";
}

void TestMsgBubbleFile::sizeTexts()
{
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdU16String(dvz_comp::FormatFileSize(size)), text);
}

void TestMsgBubbleFile::iconsByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::newRow("word") << "周报.docx"
                          << "file_doc.png";
    // The extension ".JPG" has to match the icon of "jpg", so letter case must not count.
    QTest::newRow("capital picture") << "现场.JPG"
                                     << "jpg.png";
    QTest::newRow("unknown keeps the default") << "备份.7z"
                                               << "file_default.png";
    // Has no dot, so fileMessage sends it with the extension ".folder".
    QTest::newRow("folder") << "设计稿"
                            << "file_folder.png";
}

void TestMsgBubbleFile::iconsByExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    BubbleHost host;
    auto *bubble = host.add<MsgBubbleFile>(fileMessage("f", false, name, 2048));
    QVERIFY(bubble);
    // Compares the tail of the path, so the place of the resource folder does not matter.
    QVERIFY2(bubble->GetIconImage().endsWith("/res/icons/" + icon), qPrintable(bubble->GetIconImage()));
}

// A message may carry bare archive ids or a complete link in its url. Bare ids are joined to the
// file server address; a complete link is kept as it came. For the bare case the ids read back are
// "123", without the comma that the ids field had.
void TestMsgBubbleFile::linkIsBuiltFromBareArchiveIds()
{
    BubbleHost host;
    auto *bare = host.add<MsgBubbleFile>(fileMessage("bare", false, "a.pdf", 10, "123"));
    QCOMPARE(QString::fromStdString(bare->GetDownloadUrl()), link("123"));
    QCOMPARE(bare->GetArchiveIds(), std::string("123"));
    // What the bubble hands on (forwarding, downloading) carries the whole link.
    const QJsonObject attach = dvz::ParseJsonObject(bare->GetMessage().attach);
    QCOMPARE(attach.value("url").toString(), link("123"));
    QCOMPARE(attach.value("name").toString(), QStringLiteral("a.pdf"));

    // The link names 77 alone while the ids field has two ids, so the check below shows that the
    // ids come from the field and not from the link.
    const QString full = "http://files.example/get?arcIds=77";
    auto *linked = host.add<MsgBubbleFile>(chatMessage("linked", dvz::kDVZMsgTypeFile, false, "",
        {{"name", "b.pdf"}, {"ext", ".pdf"}, {"url", full}, {"ids", "77,78,"}}));
    QCOMPARE(QString::fromStdString(linked->GetDownloadUrl()), full);
    QCOMPARE(linked->GetArchiveIds(), std::string("77,78,"));
}

// Follows one message through three bubbles: the first downloads the file, the second finds it by
// the stored path, and the third meets a stored path with no file behind it.
void TestMsgBubbleFile::receivedFileDownloadsAndStaysDownloadedWhenReopened()
{
    const QByteArray content("会议纪要：下周一上线。\n");
    // Seeded under the complete link, since that is what the bubble asks for although the message
    // holds a bare id.
    m_im->seedBytes(link("8300001"), content);
    QTemporaryDir target;
    const QString path = target.filePath("会议纪要.txt");
    {
        BubbleHost host;
        auto *bubble = host.add<MsgBubbleFile>(fileMessage("recv", false, "会议纪要.txt", content.size()));
        QCOMPARE(bubble->GetStatusText(), QStringLiteral("未下载"));
        QCOMPARE(shownButtons(bubble), (QStringList {"file_saveas", "file_saveas_online"}));
        QVERIFY(bubble->IsPartShown("file_more"));
        // Hands over the result of a save dialog directly, so no dialog opens. The download starts
        // within this call, as the next checks do not wait.
        bubble->OnSaveDialogResult(true, path.toStdU16String());
        QVERIFY(bubble->IsDownloading());
        QCOMPARE(bubble->GetStatusText(), QStringLiteral("正在下载"));
        QCOMPARE(shownButtons(bubble), QStringList {"file_cancel"});
        // Reports without a total, or past it, change nothing.
        bubble->OnDownloadProgress(0, 0);
        bubble->OnDownloadProgress(5, 4);
        QCOMPARE(bubble->GetStatusText(), QStringLiteral("正在下载"));
        // Settling finishes the SDK's side; the bubble's own handling may still be queued, hence
        // the waiting comparison after it.
        QVERIFY(m_im->sdk().settle());
        QTRY_COMPARE(bubble->GetStatusText(), QStringLiteral("已下载"));
        QCOMPARE(shownButtons(bubble),
            (QStringList {"file_open", "file_opendocu", "file_saveas", "file_saveas_online"}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
    // The chat opened again: the stored path shows the file as downloaded.
    dvz_comp::MsgExDB::DestroyInstance();
    {
        BubbleHost host;
        // Both the bubble and the database object are new here, so the path has to come from what
        // was stored and not from memory.
        auto *again = host.add<MsgBubbleFile>(fileMessage("recv", false, "会议纪要.txt", content.size()));
        QCOMPARE(again->GetLocalPath(), path.toStdString());
        QCOMPARE(again->GetStatusText(), QStringLiteral("已下载"));
    }
    // A later path for the same message wins over the first.
    QVERIFY(dvz_comp::MsgExDB::GetInstance()->InsertLocalFile("recv", "/nowhere/x.txt", ""));
    BubbleHost host;
    auto *moved = host.add<MsgBubbleFile>(fileMessage("recv", false, "会议纪要.txt", content.size()));
    QCOMPARE(moved->GetLocalPath(), std::string("/nowhere/x.txt"));
    // A known path is not enough: with no file at it, the bubble falls back to the state before a
    // download.
    QCOMPARE(moved->GetStatusText(), QStringLiteral("未下载"));
}

// The two rows decide who wins the race between the cancel and the end of the download. The user
// must see the same outcome in both.
void TestMsgBubbleFile::cancelledDownloadOffersDownloadAgain_data()
{
    QTest::addColumn<bool>("sdkDoneFirst");
    QTest::newRow("the stop reaches the download") << false;
    // The SDK has fetched the file already and reports success after the cancel.
    QTest::newRow("the download is done before the stop") << true;
}

void TestMsgBubbleFile::cancelledDownloadOffersDownloadAgain()
{
    QFETCH(bool, sdkDoneFirst);
    m_im->seedBytes(link("8300001"), QByteArray(4096, 'x'));
    QTemporaryDir target;
    BubbleHost host;
    auto *bubble = host.add<MsgBubbleFile>(fileMessage("c", false, "大文件.zip", 4096));
    // The download waits in the stand-in until the cancel has been made.
    if (!sdkDoneFirst)
        dvz::Test::SetDelay("dvz_nos_download_media", 50);
    bubble->OnSaveDialogResult(true, target.filePath("大文件.zip").toStdU16String());
    // Its answer is queued for the user-interface thread, not handled yet.
    if (sdkDoneFirst)
        QVERIFY(dvz::Test::Flush(5000));
    bubble->OnFileButtonClick("file_cancel");
    QVERIFY(m_im->sdk().settle());
    // Downloading ends when the SDK's answer has been handled, not at the click, so this has to
    // wait.
    QTRY_VERIFY(!bubble->IsDownloading());
    QCOMPARE(bubble->GetStatusText(), QStringLiteral("取消下载"));
    QCOMPARE(shownButtons(bubble), (QStringList {"file_saveas", "file_saveas_online", "file_redl"}));
    QVERIFY(!QFile::exists(target.filePath("大文件.zip")));
    std::string stored;
    std::string extend;
    // The result of the query is not looked at: the path stays empty both without a record and
    // with a record that has no path.
    dvz_comp::MsgExDB::GetInstance()->QueryDataWithMsgId("c", stored, extend);
    QCOMPARE(stored, std::string());
    if (sdkDoneFirst)
        return; // the stand-in keeps a stop that came late for the next download
    // The cancel mark is gone once shown: a later refresh says the download failed.
    bubble->ShowSendState(0);
    QCOMPARE(bubble->GetStatusText(), QStringLiteral("下载失败"));
    // Download again goes to the same place.
    dvz::Test::SetDelay("dvz_nos_download_media", 0);
    // No save dialog result is given this time, so the bubble must have kept the path chosen
    // before the cancel.
    bubble->OnFileButtonClick("file_redl");
    QVERIFY(m_im->sdk().settle());
    QTRY_COMPARE(bubble->GetStatusText(), QStringLiteral("已下载"));
    QVERIFY(QFile::exists(target.filePath("大文件.zip")));
}

void TestMsgBubbleFile::sentFileStates_data()
{
    // The numbers are states of the message log, named by the rows: 4 is sending, 5 failed, 6
    // sent, 7 read by the peer and 9 cancelled.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("progress");
    QTest::newRow("sending") << 4 << true << "0%" << QStringList {"file_cancel"} << true;
    QTest::newRow("sent") << 6 << true << "已发送"
                          << QStringList {"file_open", "file_opendocu", "file_saveas_online"} << false;
    QTest::newRow("read") << 7 << true << "已发送"
                          << QStringList {"file_open", "file_opendocu", "file_saveas_online"} << false;
    // With the local file gone the three buttons of a sent file disappear together, saving from
    // the server included.
    QTest::newRow("sent, file gone since") << 6 << false << "已发送" << QStringList {} << false;
    // Uploading again needs the source file: it is offered while the file exists, and the next row
    // shows a path error in its place.
    QTest::newRow("failed is not uploaded") << 5 << true << "发送失败" << QStringList {"file_reup"} << false;
    QTest::newRow("failed, file gone") << 5 << false << "路径错误" << QStringList {} << false;
    QTest::newRow("cancelled") << 9 << true << "已取消" << QStringList {} << false;
}

void TestMsgBubbleFile::sentFileStates()
{
    QFETCH(int, status);
    QFETCH(bool, fileExists);
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    QFETCH(bool, progress);
    QTemporaryDir dir;
    const QString path = dir.filePath("方案.docx");
    // The block closes the file, and so writes it out, before the bubble looks for it.
    if (fileExists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("docx");
    }
    dvz::IMMessage msg = fileMessage("sent", true, "方案.docx", 4, "");
    msg.local_res_path = path.toStdString();
    msg.status = status;
    BubbleHost host;
    auto *bubble = host.add<MsgBubbleFile>(msg);
    // The chat fills a bubble again when the host's upload has finished.
    if (status != dvz::kDVZMsgLogStatusSending) {
        msg.attach
            = attachText({{"name", "方案.docx"}, {"ext", ".docx"}, {"url", "8300002"}, {"ids", "8300002,"}});
        // Loads the same message into the same bubble again, now with archive ids, so the state
        // has to be worked out anew from the new attachment. The sending row skips this and keeps
        // its first look.
        bubble->LoadMessage(msg);
    }
    QCOMPARE(bubble->GetStatusText(), text);
    QCOMPARE(shownButtons(bubble), buttons);
    QCOMPARE(bubble->IsPartShown("progress_vertlayout"), progress);
    // Allows the resend mark for a failed message without demanding it, and forbids it for the
    // other states.
    QVERIFY(!bubble->IsPartShown("status_resend") || status == dvz::kDVZMsgLogStatusSendFailed);
}

// Progress goes from the host's closure through the session manager, which finds the bubble's
// handler by message id, and reaches the bubble in a later turn of the event loop.
void TestMsgBubbleFile::uploadProgressReachesOnlyARegisteredBubble()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("a.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a");
    file.close();
    dvz::IMMessage msg = fileMessage("up", true, "a.txt", 1, "");
    msg.local_res_path = file.fileName().toStdString();
    msg.status = dvz::kDVZMsgLogStatusSending;
    BubbleHost host;
    auto *bubble = host.add<MsgBubbleFile>(msg);
    dvz_comp::SessionManager *manager = dvz_comp::SessionManager::GetInstance();
    std::vector<std::pair<int64_t, int64_t>> handedToHost;
    dvz_ui::HostCallbacks::UploadProgress report;
    // Keeps the progress closure in a local variable, so the test itself can play the host and
    // report when it likes.
    dvz_ui::HostCallbacks::Get().uploadFiles
        = [&](const std::string &session, const std::string &id, const std::string &path,
              dvz_ui::HostCallbacks::UploadProgress progress) {
              QCOMPARE(session, std::string("1002"));
              QCOMPARE(id, std::string("up"));
              QCOMPARE(path, msg.local_res_path);
              report = progress;
          };
    manager->AddUploadProgressHandler("up", bubble->MakeUploadProgressHandler());
    manager->UploadFilesViaHost("1002", "up", msg.local_res_path, true);
    QVERIFY(report);
    report(37, 100);
    QTRY_COMPARE(bubble->GetProgress(), 37);
    QCOMPARE(bubble->GetStatusText(), QStringLiteral("37%"));
    report(5, 0); // no total: ignored
    // 1 of 2 makes 50 percent.
    report(1, 2);
    QTRY_COMPARE(bubble->GetProgress(), 50);
    // Once the send is acknowledged the key is gone: late reports are dropped.
    manager->RemoveUploadProgressHandler("up");
    report(90, 100);
    bool drained = false;
    // This task is queued behind the late report. Once it has run, the report has had its turn
    // too, so an unchanged 50 means it was dropped and is not merely late.
    manager->PostPumpTask([&drained] { drained = true; });
    QTRY_VERIFY(drained);
    QCOMPARE(bubble->GetProgress(), 50);
    // Cancelling hands the host no progress closure and stops the send.
    bubble->OnFileButtonClick("file_cancel");
    // Only the callback above assigns this variable, so an empty one shows that the cancel called
    // the host again, for the same session, id and path, with no closure.
    QVERIFY(!report);
    QCOMPARE(bubble->GetStatusText(), QStringLiteral("已取消"));
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(dvz::Test::Calls("dvz_talk_stop_send_msg").size(), 1);
    // The callback refers to locals of this function and has to be taken off before they end.
    dvz_ui::HostCallbacks::Get().uploadFiles = nullptr;
}

void TestMsgBubbleFile::failedRenameFallsBackToCopy()
{
    // A rename between two file systems fails; the copy then puts the file in place.
    QTemporaryDir shm(QStringLiteral("/dev/shm/orv-move-XXXXXX"));
    QTemporaryDir disk;
    struct stat a
    {
    };
    struct stat b
    {
    };
    // Different device numbers mean two file systems. On a single one the rename would succeed and
    // the copy would not be tried, so the test is skipped.
    if (!shm.isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(qPrintable(disk.path()), &b) != 0
        || a.st_dev == b.st_dev)
        QSKIP("no second file system here");
    QFile source(shm.filePath("dl.tmp"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("data");
    source.close();
    const QString target = disk.filePath("已存在.txt");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than the new content on purpose: a copy that did not cut the old file would leave
    // "datacontent" in place of "data".
    old.write("old content");
    old.close();
    QVERIFY(dvz_comp::MoveDownloadedFile(source.fileName().toStdString(), target.toStdString()));
    QFile moved(target);
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), QByteArray("data"));
    QVERIFY(!QFile::exists(source.fileName()));
    // Nothing to move: a failure, nothing written.
    QVERIFY(!dvz_comp::MoveDownloadedFile(
        shm.filePath("missing").toStdString(), disk.filePath("n").toStdString()));
    QVERIFY(!QFile::exists(disk.filePath("n")));
}

void TestMsgBubbleFile::receivedFileIsOpenedNeverRun_data()
{
    // When opensFile is false, the click is expected to open the folder that holds the file.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("opensFile");
    QTest::newRow("document") << "报告.pdf" << false << true;
    QTest::newRow("script in capitals") << "install.SH" << false << false;
    QTest::newRow("program") << "setup.exe" << false << false;
    QTest::newRow("no extension") << "README" << false << false;
    // A harmless extension does not help here: the execute permission alone decides against
    // opening.
    QTest::newRow("executable text") << "notes.txt" << true << false;
}

void TestMsgBubbleFile::receivedFileIsOpenedNeverRun()
{
    QFETCH(QString, name);
    QFETCH(bool, executable);
    QFETCH(bool, opensFile);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content is the same script in all rows, so the outcome depends on the name and the
    // permission and not on what is inside.
    file.write("#!/bin/sh\n");
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    // With a stored path to an existing file the bubble counts as downloaded, so no download is
    // needed to get the open button.
    QVERIFY(dvz_comp::MsgExDB::GetInstance()->InsertLocalFile("open", file.fileName().toStdString(), ""));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    BubbleHost host;
    auto *bubble = host.add<MsgBubbleFile>(fileMessage("open", false, name, 10));
    QVERIFY(bubble->IsPartShown("file_open"));
    bubble->OnFileButtonClick("file_open");
    bubble->OnFileButtonClick("file_opendocu");
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.urls.size(), 2);
    // The first click opens the file or, when it could be run, its folder; the second click opens
    // the folder in every row.
    QCOMPARE(catcher.urls.at(0).toLocalFile(), opensFile ? file.fileName() : QDir(dir.path()).absolutePath());
    QCOMPARE(catcher.urls.at(1).toLocalFile(), QDir(dir.path()).absolutePath());
}

void TestMsgBubbleFile::folderShowsFolderIconWithoutSize()
{
    BubbleHost host;
    auto *folder = host.add<MsgBubbleFile>(fileMessage("dir", false, "项目资料", 0));
    QVERIFY(folder->GetIconImage().endsWith("/res/icons/file_folder.png"));
    // The size texts end in "B)" whatever their unit, so its absence means that no size is shown.
    QVERIFY(!folder->GetSizeText().contains("B)"));
    // A long name is cut inside its base name, keeping the extension.
    auto *longName = host.add<MsgBubbleFile>(fileMessage("long", false,
        "智能网关三点零版本设备接入与断网重连策略详细设计说明书最终修订版本第七稿.docx", 123456));
    QVERIFY(longName->GetShownName().endsWith("...docx"));
    QVERIFY(longName->GetShownName().startsWith("智能网关"));
    // 123456 / 1024 is 120.5625, shown with two decimals.
    QCOMPARE(longName->GetSizeText(), QStringLiteral("(120.56KB)"));
    auto *sent = host.add<MsgBubbleFile>(fileMessage("mine", true, "接口设计.md", 5300));
    sent->ShowSendState(dvz::kDVZMsgLogStatusSent);
    QVERIFY(host.shot(QStringLiteral("im_file_bubbles")));
}

ORV_TEST_CLASS(TestMsgBubbleFile);

#include "tst_msgbubblefile.moc"
