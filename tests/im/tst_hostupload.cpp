// A file or folder sent from a chat goes up through the host's upload worker
// to the loopback service and leaves as a file message with the stored
// document's ids; the bridge between them keeps a key per upload, so reports
// after the end are dropped and nothing stays behind. A file picked with the
// chat's file button makes the whole trip: into the input box, up to the
// service, out as a message, and saved by the peer's side byte for byte.
#include "imfixture.h"
#include "windowprobe.h"

#include <app/imhost/callback/upload/host_upload_bridge.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainhostshell.h>
#include <data/documents/cuploader.h>
#include <im/callback/session/talk_callback.h>
#include <im/gui/session/msg_bubble_file.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/fileutil.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>
#include <support/screenshots.h>
#include <support/selvanescript.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace imtest;
using dvz_comp::HostUploadBridge;
using dvz_comp::SessionForm;

namespace {

// The one service route these tests script, and the one they count requests on. An answer set for
// another path would leave the upload with the failure envelope that init() sets as the default.
const QString kUploadPath = QStringLiteral("/tc/sendReceiveService/sendLocaleArc");

// Gives the recorded send calls, oldest first. Tests take the count before acting and compare with
// before + 1, so calls already in the record don't matter.
QJsonArray sends()
{
    return dvz::Test::Calls("dvz_talk_send_msg");
}

// msg_attach is JSON held as text inside the message's own JSON, so it is parsed a second time.
// Text that is missing or malformed gives an empty object, and the caller's comparisons then fail
// on empty values.
QJsonObject attachOf(const QJsonObject &sent)
{
    return QJsonDocument::fromJson(sent.value("msg_attach").toString().toUtf8()).object();
}

// Creates or truncates the file; the destructor closes it, so its content is on disk when the
// caller goes on. For an empty array write() returns 0, which equals the size, so an empty file
// counts as written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that can't be opened reads the same as an empty one. Callers therefore compare the result
// with bytes they know are not empty.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes no encoding or line-end change leaves alone: every byte value, in
// an order fixed by the seed.
QByteArray noiseBytes(int size, quint32 seed)
{
    // The same size and seed give the same bytes on each run, so a mismatch can be reproduced.
    // Size 0 gives an empty array, as the loop then has nothing to fill.
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Looks for the dialog among the top-level widgets, since the code that opens it hands out no
// pointer. Hidden dialogs are passed over: one that was closed but not yet deleted would otherwise
// be taken for the current one. Null means none is shown yet, which lets callers poll.
QFileDialog *shownFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Hidden entries are listed too, so a comparison with a single name also catches a temporary or
// partial file left beside the saved one.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each data row,
// so each row gets a new login, shell and bridge. The service object and m_dir live as long as the
// class; files written to m_dir stay there from one row to the next.
class TestHostUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { dvz_comp::InstallImServices(); }
    void init();
    void cleanup();
    void sentFileLeavesWithTheStoredIds_data();
    void sentFileLeavesWithTheStoredIds();
    void failedUploadLeavesNoHandler();
    void aRunningUploadMovesItsBubblesProgress();
    void refusedTypesByTheHostsCheck_data();
    void refusedTypesByTheHostsCheck();
    void pickedFileReachesThePeersFolderUnchanged_data();
    void pickedFileReachesThePeersFolderUnchanged();
    void fileOverTheLimitIsRefusedWhenPicked();
    void fileGoneBeforeTheSendFailsItsBubble();
    void fileGoneWhileWaitingItsTurnFailsItsBubble();
    void refusedUploadFailsItsBubbleAndGoesUpAgain();

private:
    // Opens the chat with peer 1002. It may return null, so callers check the result before using
    // it.
    SessionForm *open();
    // Null if the control is missing or is not a rich edit; callers verify it before they count
    // its objects.
    static ui::RichEdit *inputOf(SessionForm *form)
    {
        return dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    }
    // Picks the files of the folder with the chat's file button, as a user in the picker.
    void pick(SessionForm *form, const QString &folder, const QStringList &names);
    servicetest::ServiceFixture m_service;
    // Held by pointer, like the shell, so that init() can build a new one for each row and
    // cleanup() can destroy it at a chosen moment.
    std::unique_ptr<ImFixture> m_im;
    std::unique_ptr<CMainHostShell> m_shell;
    QTemporaryDir m_dir;
};

// Builds the parts from the outside in: service, messaging fixture and login, peer, shell, and
// last the bridge. cleanup() takes the bridge, shell and fixture down in the opposite order. A new
// step here needs its counterpart there.
void TestHostUpload::init()
{
    // A request no test has scripted gets a failure envelope. failedUploadLeavesNoHandler relies
    // on this and sets no answer of its own.
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    m_im = std::make_unique<ImFixture>();
    dvz_comp::TalkCallback::Install();
    QVERIFY(m_im->login("1001"));
    // The peer is seeded with replies off, so that the last row of the chat is the one the test
    // itself produced. Many checks take GetRowIds().back() for the row just sent.
    dvz::Test::Seed(
        QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", false}}}}});
    m_shell = std::make_unique<CMainHostShell>();
    HostUploadBridge::Install();
}

// Runs after a failed test too, so it can't assume the test got to its end: a picker script, a
// message box, a save dialog or the chat may still be there, and each is dealt with if present.
void TestHostUpload::cleanup()
{
    SelvaneSetDialogHook(nullptr);
    closeBoxes();
    // The save dialog is still open if a check failed between its opening and its acceptance.
    if (QFileDialog *dialog = shownFileDialog())
        dialog->reject();
    if (SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"))
        form->Close(1);
    // Closing the form and ending the uploads may take further turns of the event loop, so both
    // are polled. Only then are the bridge and the shell removed; an upload still running would
    // otherwise report to objects already gone.
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    QTRY_COMPARE(CUpLoader::instance()->pendingCount(), 0);
    HostUploadBridge::Uninstall();
    m_shell.reset();
    dvz_comp::CSessionWindowHelper::Reset();
    m_im.reset();
}

SessionForm *TestHostUpload::open()
{
    // The form is passed back unchecked, because QVERIFY works only in functions that return void.
    // Settling first lets the work started by opening the chat finish before a test takes its
    // counts.
    SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1002", 0);
    if (form)
        m_im->sdk().settle();
    return form;
}

// The folder column decides what goes up: for 评审资料 the test writes 评审资料/第一版.txt and sends the
// directory, and expects the isFolder header "true" and the ext ".folder". A plain file keeps its
// own suffix.
void TestHostUpload::sentFileLeavesWithTheStoredIds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QByteArray>("isFolderHeader");
    QTest::newRow("file") << QStringLiteral("需求清单.txt") << false << QStringLiteral(".txt")
                          << QByteArray("false");
    QTest::newRow("folder") << QStringLiteral("评审资料") << true << QStringLiteral(".folder")
                            << QByteArray("true");
    // A dot in a folder's name is no extension.
    QTest::newRow("folder with a dot")
        << QStringLiteral("评审资料.v2") << true << QStringLiteral(".folder") << QByteArray("true");
}

// Follows one upload through its stages: a handler is pending as soon as SendFile returns, the
// request carries the folder flag, the end signal reports success, and the message leaves under
// the client id the row already had. The handler must be gone by then.
void TestHostUpload::sentFileLeavesWithTheStoredIds()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, ext);
    QFETCH(QByteArray, isFolderHeader);
    m_service.answer(kUploadPath, R"([{"id": 8300007, "title": "需求清单"}])");
    const QString path = m_dir.filePath(name);
    // For a folder the content goes one level down; for a file both paths are the same. mkpath()
    // does no harm when the directory already exists.
    const QString file = folder ? path + QStringLiteral("/第一版.txt") : path;
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("1. 设备接入\n").repeated(2000));
    out.close();

    SessionForm *form = open();
    QVERIFY(form);
    const int before = sends().size();
    // The spy is connected before SendFile, so an end signal can't slip by between the start of
    // the upload and the wait.
    QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);
    form->SendFile(path.toStdU16String());
    const std::string clientId = form->GetRowIds().back();
    QCOMPARE(HostUploadBridge::PendingCount(), size_t(1));

    const auto requests = m_service.requestsTo(kUploadPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(servicetest::headerText(requests.first(), "isFolder").toLatin1(), isFolderHeader);
    QVERIFY(ended.wait());
    // The signal's second argument is the success flag; failedUploadLeavesNoHandler expects false
    // in the same place.
    QCOMPARE(ended.first().at(1).toBool(), true);
    QTRY_COMPARE(sends().size(), before + 1);
    const QJsonObject sent = sends().last().toObject();
    QCOMPARE(sent.value("client_msg_id").toString().toStdString(), clientId);
    const QJsonObject attach = attachOf(sent);
    // The id 8300007 from the scripted answer shows up twice: in "ids" as a list in which a comma
    // follows the id, and in "url" bare.
    QCOMPARE(attach.value("ids").toString(), QStringLiteral("8300007,"));
    QCOMPARE(attach.value("url").toString(), QStringLiteral("8300007"));
    QCOMPARE(attach.value("ext").toString(), ext);
    // The upload's closure is gone with it; a late report reaches no bubble.
    QCOMPARE(HostUploadBridge::PendingCount(), size_t(0));
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleFile *>(
        form->GetMsgList()->FindSubControl(QString::fromStdString(clientId)));
    QVERIFY(bubble);
    QTRY_COMPARE(bubble->GetStatusText(), QStringLiteral("已发送"));
    // The test doesn't know which key the upload had, so it reports progress under the 64 keys
    // from 0 to 63. A handler still held under one of them could move the bubble away from the
    // value noted here.
    const int progress = bubble->GetProgress();
    for (uintptr_t key = 0; key < 64; ++key)
        HostUploadBridge::Progress(1, 1000, key);
    // Delivers reports that were queued rather than handled at once; without this the comparison
    // could pass before they arrive.
    QCoreApplication::processEvents();
    QCOMPARE(bubble->GetProgress(), progress);
    // The user's own folder is left as it was.
    QVERIFY(QFileInfo::exists(file));
}

// While the file goes up (the service answers only once it has the whole
// body), the bubble shows how far it got.
void TestHostUpload::aRunningUploadMovesItsBubblesProgress()
{
    orvtest::Answer late = orvtest::Answer::envelopeRaw(200, R"([{"id": 8300008, "title": "现场照片"}])");
    // Holds the answer back for two seconds, which leaves time to see progress while the upload is
    // still open.
    late.delayMs = 2000;
    m_service.server.route("POST", kUploadPath, late);
    const QString path = m_dir.filePath(QStringLiteral("现场照片.txt"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(256 * 1024, 'x'));
    out.close();
    SessionForm *form = open();
    QVERIFY(form);
    QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);
    form->SendFile(path.toStdU16String());
    const std::string clientId = form->GetRowIds().back();
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleFile *>(
        form->GetMsgList()->FindSubControl(QString::fromStdString(clientId)));
    QVERIFY(bubble);
    QTRY_VERIFY(bubble->GetProgress() > 0);
    // No end signal yet, so the progress just seen belongs to the running upload and was not set
    // by its completion.
    QVERIFY(ended.isEmpty());
    // The scripted delay uses up part of the wait, so the limit is set well above the spy's
    // default of five seconds.
    QVERIFY(ended.wait(15000));
    QTRY_COMPARE(bubble->GetStatusText(), QStringLiteral("已发送"));
}

void TestHostUpload::failedUploadLeavesNoHandler()
{
    // Unscripted: the service answers with a failure envelope.
    QTemporaryFile file(m_dir.filePath(QStringLiteral("XXXXXX.txt")));
    QVERIFY(file.open());
    file.write("draft");
    // Closing writes the text out but keeps the file: QTemporaryFile removes it only when the
    // object is destroyed, at the end of the test. The upload can thus open it by name.
    file.close();
    SessionForm *form = open();
    QVERIFY(form);
    const int before = sends().size();
    QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);
    form->SendFile(file.fileName().toStdU16String());
    QVERIFY(ended.wait());
    QCOMPARE(ended.first().at(1).toBool(), false);
    QCOMPARE(HostUploadBridge::PendingCount(), size_t(0));
    // An unchanged count proves something only after pending work has run; a message sent by
    // mistake could otherwise be recorded just after the check.
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before);
}

// The expected codes: 0 lets the file pass, 3 refuses its type, 4 reports that the path doesn't
// exist. SETUP.EXE and run.Sh use capitals to show that the suffix is matched whatever its case.
// The empty name makes the test skip creating a file.
void TestHostUpload::refusedTypesByTheHostsCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    QTest::newRow("text") << QStringLiteral("会议纪要.txt") << 0;
    QTest::newRow("exe upper") << QStringLiteral("SETUP.EXE") << 3;
    QTest::newRow("shell") << QStringLiteral("run.Sh") << 3;
    QTest::newRow("missing") << QString() << 4;
}

void TestHostUpload::refusedTypesByTheHostsCheck()
{
    QFETCH(QString, name);
    QFETCH(int, result);
    QString path = m_dir.filePath(QStringLiteral("absent.txt"));
    // The file object goes out of scope with this block, so the file is closed and holds its one
    // byte before the check looks at it.
    if (!name.isEmpty()) {
        path = m_dir.filePath(name);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
    const auto &check = dvz_ui::HostCallbacks::Get().checkUploadFile;
    // The callback is a slot the host fills; calling it while unset would end the run instead of
    // failing the test.
    QVERIFY(check);
    QCOMPARE(check(path.toStdString()), result);
}

// The script has to be in place before the click, because the click is what asks for the files.
// The hook is cleared afterwards so that later dialogs open for real: the round trip looks for an
// actual QFileDialog when it saves.
void TestHostUpload::pick(SessionForm *form, const QString &folder, const QStringList &names)
{
    orvtest::script(folder, names);
    click(form, u"btn_file");
    SelvaneSetDialogHook(nullptr);
}

// Three columns drive both halves of the trip: the name and size as sent, and the name offered to
// the peer. In the path-like row each of the three backslashes, the tab and the \x01 comes out as
// "_", and each ".." as a single ".", giving 资料_._._启动项_清单_.txt. The large row is 3145745 bytes,
// 17 past a whole number of megabytes.
void TestHostUpload::pickedFileReachesThePeersFolderUnchanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("savedName"); // empty: refused when picked
    QTest::newRow("chinese name") << QStringLiteral("二季度经营分析报告.docx") << 4096
                                  << QStringLiteral("二季度经营分析报告.docx");
    QTest::newRow("spaces and a face")
        << QStringLiteral("会议 纪要 😀 终稿.txt") << 1500 << QStringLiteral("会议 纪要 😀 终稿.txt");
    QTest::newRow("a few megabytes") << QStringLiteral("现场照片.zip") << 3 * 1024 * 1024 + 17
                                     << QStringLiteral("现场照片.zip");
    // Legal in a name here (and shown by the picker: no leading dot), a
    // folder path or a control where the peer saves.
    QTest::newRow("path-like and control characters") << QStringLiteral("资料\\..\\..\\启动项\t清单\x01.txt")
                                                      << 64 << QStringLiteral("资料_._._启动项_清单_.txt");
    // With size 0 and no saved name, the test takes its early branch and ends once the refusal is
    // checked.
    QTest::newRow("empty file") << QStringLiteral("空白.txt") << 0 << QString();
}

// Compares the bytes at three places: in the request the service got, in the file the peer saved,
// and in the sender's original. The peer's half is fed from what was captured in the first half,
// so an error in either leg shows up.
void TestHostUpload::pickedFileReachesThePeersFolderUnchanged()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, savedName);
    const QByteArray bytes = noiseBytes(size, quint32(size));
    QTemporaryDir own;
    QVERIFY(writeBytes(own.filePath(name), bytes));
    const QString fileServer
        = m_service.server.url("/tc/spaceService/downloadFileBatchUnlimitGet").toString();
    // Set before the chat opens. The received bubble must ask for the same address that
    // seedBytes() is given further down, or the download finds nothing.
    dvz_comp::SessionManager::GetInstance()->SetFileServerUrl(fileServer.toStdString());
    m_service.answer(kUploadPath, R"([{"id": 8300011, "title": "上传"}])");
    SessionForm *form = open();
    QVERIFY(form);
    ui::RichEdit *input = inputOf(form);
    QVERIFY(input);
    const int before = sends().size();

    pick(form, own.path(), {name});
    if (savedName.isEmpty()) {
        // Refusal shows as one notice and an empty input box. Send is pressed all the same, to
        // prove that nothing was kept back that could still go up or out.
        QCOMPARE(openBoxes(), 1);
        QVERIFY(input->GetObjects().empty());
        click(form, u"btn_send");
        QVERIFY(m_im->sdk().settle());
        QCOMPARE(sends().size(), before);
        // Lets requests on their way reach the service first, so that an empty list means none was
        // made.
        QVERIFY(servicetest::flushRequests(m_service));
        QVERIFY(m_service.server.requestsTo(kUploadPath).isEmpty());
        return;
    }
    QCOMPARE(openBoxes(), 0);
    QCOMPARE(int(input->GetObjects().size()), 1);
    click(form, u"btn_send");
    QVERIFY(input->GetObjects().empty());
    const std::string clientId = form->GetRowIds().back();
    auto *sentBubble = dynamic_cast<dvz_comp::MsgBubbleFile *>(
        form->GetMsgList()->FindSubControl(QString::fromStdString(clientId)));
    QVERIFY(sentBubble);
    const QString sizeText = QString::fromStdU16String(dvz_comp::FormatFileSize(size));
    QCOMPARE(sentBubble->GetShownName(), name);
    QCOMPARE(sentBubble->GetSizeText(), sizeText);

    // The service gets the file's own bytes under its own name.
    const auto requests = m_service.requestsTo(kUploadPath);
    QCOMPARE(requests.size(), 1);
    const QList<orvtest::MultipartPart> parts = requests.first().multipartParts();
    QCOMPARE(parts.size(), 1);
    // The name travels percent-encoded in the multipart header, so it is decoded before the
    // comparison.
    QCOMPARE(QUrl::fromPercentEncoding(parts.first().fileName), name);
    // The sizes are compared first: a body cut short is then reported with two numbers rather than
    // as a bare false.
    QCOMPARE(parts.first().data.size(), bytes.size());
    QVERIFY(parts.first().data == bytes);
    QTRY_COMPARE(sends().size(), before + 1);
    const QJsonObject sent = sends().last().toObject();
    const QJsonObject attach = attachOf(sent);
    QCOMPARE(attach.value("name").toString(), name);
    QCOMPARE(attach.value("size").toInt(), size);
    QTRY_COMPARE(sentBubble->GetStatusText(), QStringLiteral("已发送"));
    // The size text must survive the change to the sent state, when the bubble is updated again.
    QCOMPARE(sentBubble->GetSizeText(), sizeText);

    // The peer's side: the message as it left, its file served from what the service stored.
    m_im->seedBytes(fileServer + "?arcIds=8300011", parts.first().data);
    // Both bubbles appear in the same chat form, so the incoming one needs its own id; with the
    // original id the lookup would find the sent bubble.
    const QString peerId = QStringLiteral("peer-") + sent.value("client_msg_id").toString();
    // from_id 1002 makes this a message from the peer. The attachment text is passed on unchanged,
    // so the name and size shown below come from what the sender really put in.
    QVERIFY(dvz::Test::Inject("receive_msg",
        QJsonObject {{"to_type", 0}, {"from_id", "1002"}, {"msg_type", 6}, {"client_msg_id", peerId},
            {"msg_attach", sent.value("msg_attach")}}));
    QVERIFY(m_im->sdk().settle());
    dvz_comp::MsgBubbleFile *received = nullptr;
    // The row appears some time after the injection. The assignment is inside the polled
    // condition, so each try looks it up again.
    QTRY_VERIFY(
        (received = dynamic_cast<dvz_comp::MsgBubbleFile *>(form->GetMsgList()->FindSubControl(peerId)))
        != nullptr);
    QCOMPARE(received->GetShownName(), name);
    QCOMPARE(received->GetSizeText(), sizeText);
    QCOMPARE(received->GetStatusText(), QStringLiteral("未下载"));

    // Saved as the user does: the offered name kept, only the folder chosen.
    QTemporaryDir downloads;
    received->OnFileButtonClick("file_saveas");
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownFileDialog()) != nullptr);
    auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    QCOMPARE(nameEdit->text(), savedName);
    // Changes only the folder; the name field keeps the cleaned name checked just above.
    dialog->setDirectory(downloads.path());
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
    QVERIFY(m_im->sdk().settle());
    QTRY_COMPARE(received->GetStatusText(), QStringLiteral("已下载"));
    form->GetMsgList()->EndDown();
    // The size in the picture's name keeps the data rows from overwriting each other's shots, so a
    // new row needs a size of its own.
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_chat_file_round_trip_%1").arg(size)));
    // Exactly one entry: the name was not altered again on saving, and no partial file was left.
    QCOMPARE(entriesOf(downloads.path()), QStringList {savedName});
    const QByteArray saved = readBytes(QDir(downloads.path()).filePath(savedName));
    QCOMPARE(saved.size(), bytes.size());
    QVERIFY(saved == bytes);
    // The sender's own file is left as it was.
    QVERIFY(readBytes(own.filePath(name)) == bytes);
}

void TestHostUpload::fileOverTheLimitIsRefusedWhenPicked()
{
    // 500 MiB, as a sparse file: the first size the chat refuses.
    const QString name = QStringLiteral("整机镜像.img");
    QTemporaryDir own;
    {
        QFile big(own.filePath(name));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 500 × 1024 × 1024 = 524288000. Resizing sets the length without writing the content, and
        // the end of the block closes the file before it is picked.
        QVERIFY(big.resize(524288000));
    }
    QVERIFY(writeBytes(own.filePath(QStringLiteral("说明.txt")), "刷机前请备份"));
    m_service.answer(kUploadPath, R"([{"id": 8300012, "title": "说明.txt"}])");
    SessionForm *form = open();
    QVERIFY(form);
    ui::RichEdit *input = inputOf(form);
    QVERIFY(input);
    const int before = sends().size();
    // Both files come from one press of the button, so this also shows that a refused file doesn't
    // take the rest of the selection with it.
    pick(form, own.path(), {name, QStringLiteral("说明.txt")});
    // One notice naming the limit; the file that fits still goes in.
    const QList<MsgBox *> boxes = openBoxList();
    QCOMPARE(boxes.size(), 1);
    const QString notice = text(boxes.first(), u"content");
    QVERIFY2(notice.contains(QStringLiteral("单个文件最大为500MB")), qPrintable(notice));
    closeBoxes();
    QCOMPARE(int(input->GetObjects().size()), 1);
    click(form, u"btn_send");
    const auto requests = m_service.requestsTo(kUploadPath);
    QCOMPARE(requests.size(), 1);
    // value(0) gives an empty part if the body had none, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(QUrl::fromPercentEncoding(requests.first().multipartParts().value(0).fileName),
        QStringLiteral("说明.txt"));
    QTRY_COMPARE(sends().size(), before + 1);
    QCOMPARE(attachOf(sends().last().toObject()).value("name").toString(), QStringLiteral("说明.txt"));
}

void TestHostUpload::fileGoneBeforeTheSendFailsItsBubble()
{
    const QString name = QStringLiteral("临时导出.csv");
    QTemporaryDir own;
    QVERIFY(writeBytes(own.filePath(name), "a,b\n1,2\n"));
    SessionForm *form = open();
    QVERIFY(form);
    ui::RichEdit *input = inputOf(form);
    QVERIFY(input);
    const int before = sends().size();
    pick(form, own.path(), {name});
    QCOMPARE(int(input->GetObjects().size()), 1);
    // Removed after the input box has taken it, so the picker's own checks have passed and only
    // the send can notice.
    QVERIFY(QFile::remove(own.filePath(name)));
    click(form, u"btn_send");
    // The send is shown and fails at once: nothing goes up or out.
    QVERIFY(!form->GetRowIds().empty());
    const std::string clientId = form->GetRowIds().back();
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleFile *>(
        form->GetMsgList()->FindSubControl(QString::fromStdString(clientId)));
    QVERIFY(bubble);
    QCOMPARE(bubble->GetShownName(), name);
    QTRY_COMPARE(bubble->GetStatusText(), QStringLiteral("路径错误"));
    // The text is what the bubble draws, the status is what the message record holds; both have to
    // show the failure.
    QCOMPARE(form->FindMsg(clientId)->msg.status, int(dvz::kDVZMsgLogStatusSendFailed));
    QVERIFY(servicetest::flushRequests(m_service));
    QVERIFY(m_service.server.requestsTo(kUploadPath).isEmpty());
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before);
    QCOMPARE(HostUploadBridge::PendingCount(), size_t(0));
}

// Two files in one press: the second waits for the first's upload and is
// deleted meanwhile.
void TestHostUpload::fileGoneWhileWaitingItsTurnFailsItsBubble()
{
    QTemporaryDir own;
    const QString first = own.filePath(QStringLiteral("周报.txt"));
    const QString second = own.filePath(QStringLiteral("附表.csv"));
    QVERIFY(writeBytes(first, "本周完成"));
    QVERIFY(writeBytes(second, "a,b"));
    // The second file is deleted while the first request is being answered, when the first upload
    // can't have ended yet, so the second is certain to be still waiting. The path is captured by
    // value because the route is held by m_service, which outlives this function's locals.
    m_service.server.route("POST", kUploadPath, [second](const orvtest::RecordedRequest &) {
        QFile::remove(second);
        return orvtest::Answer::envelopeRaw(200, R"([{"id": 8300013, "title": "周报.txt"}])");
    });
    SessionForm *form = open();
    QVERIFY(form);
    const int before = sends().size();
    pick(form, own.path(), {QStringLiteral("周报.txt"), QStringLiteral("附表.csv")});
    click(form, u"btn_send");
    const std::vector<std::string> rows = form->GetRowIds();
    // The rows follow the order of picking, so the last one is 附表.csv, the file that waits.
    QVERIFY(rows.size() >= 2);
    auto *waiting = dynamic_cast<dvz_comp::MsgBubbleFile *>(
        form->GetMsgList()->FindSubControl(QString::fromStdString(rows.back())));
    QVERIFY(waiting);
    QCOMPARE(waiting->GetShownName(), QStringLiteral("附表.csv"));
    QTRY_COMPARE(waiting->GetStatusText(), QStringLiteral("路径错误"));
    QCOMPARE(form->FindMsg(rows.back())->msg.status, int(dvz::kDVZMsgLogStatusSendFailed));
    // A failed row has no upload left to stop, so its cancel button must be gone.
    QVERIFY(!waiting->IsPartShown("file_cancel"));
    // The first left; the second never went up nor out.
    QTRY_COMPARE(sends().size(), before + 1);
    QCOMPARE(attachOf(sends().last().toObject()).value("name").toString(), QStringLiteral("周报.txt"));
    // Only the request for 周报.txt; a second one would mean the deleted file was tried all the
    // same.
    QCOMPARE(m_service.server.requestsTo(kUploadPath).size(), 1);
    QCOMPARE(HostUploadBridge::PendingCount(), size_t(0));
}

// The service refuses the upload: the bubble says so and offers 重新上传,
// which uploads the file again before it leaves.
void TestHostUpload::refusedUploadFailsItsBubbleAndGoesUpAgain()
{
    QTemporaryDir own;
    const QByteArray bytes = noiseBytes(5000, 7);
    QVERIFY(writeBytes(own.filePath(QStringLiteral("图纸.dwg")), bytes));
    // The answers are used in turn: the first attempt gets the failure, the repeated one the
    // stored id 8300014.
    m_service.server.route("POST", kUploadPath,
        orvtest::Script({orvtest::Answer::envelope(500, QVariant(), QStringLiteral("存储空间不足")),
            orvtest::Answer::envelopeRaw(200, R"([{"id": 8300014, "title": "图纸.dwg"}])")}));
    SessionForm *form = open();
    QVERIFY(form);
    const int before = sends().size();
    pick(form, own.path(), {QStringLiteral("图纸.dwg")});
    click(form, u"btn_send");
    // Kept as text, since the row and its bubble are replaced by the second attempt and must not
    // be used after it.
    const std::string failedId = form->GetRowIds().back();
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleFile *>(
        form->GetMsgList()->FindSubControl(QString::fromStdString(failedId)));
    QVERIFY(bubble);
    QTRY_COMPARE(form->FindMsg(failedId)->msg.status, int(dvz::kDVZMsgLogStatusSendFailed));
    QTRY_COMPARE(bubble->GetStatusText(), QStringLiteral("发送失败"));
    QVERIFY(bubble->IsPartShown("file_reup"));
    QVERIFY(!bubble->IsPartShown("file_cancel"));
    form->GetMsgList()->EndDown();
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_chat_file_upload_failed")));
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(sends().size(), before);

    bubble->OnFileButtonClick("file_reup");
    // The count covers both attempts, so two means that pressing the button made exactly one new
    // request.
    QCOMPARE(m_service.requestsTo(kUploadPath, 2).size(), 2);
    QTRY_COMPARE(sends().size(), before + 1);
    const QJsonObject sent = sends().last().toObject();
    const QJsonObject attach = attachOf(sent);
    QCOMPARE(attach.value("ids").toString(), QStringLiteral("8300014,"));
    QCOMPARE(attach.value("name").toString(), QStringLiteral("图纸.dwg"));
    // Name and size must be those of the file on disk, as in a first send, though this message
    // comes from a failed row.
    QCOMPARE(attach.value("size").toInt(), bytes.size());
    // The failed row gave way to the one that left.
    const std::string sentId = sent.value("client_msg_id").toString().toStdString();
    // The second attempt leaves under a new client id, so the old id finds nothing and the last
    // row carries the id that was sent.
    QVERIFY(!form->FindMsg(failedId));
    QCOMPARE(form->GetRowIds().back(), sentId);
    QTRY_COMPARE(form->FindMsg(sentId)->msg.status, int(dvz::kDVZMsgLogStatusSent));
    QCOMPARE(HostUploadBridge::PendingCount(), size_t(0));
}

ORV_TEST_CLASS(TestHostUpload, "net");
#include "tst_hostupload.moc"
