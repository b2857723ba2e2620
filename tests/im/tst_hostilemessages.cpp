// What a peer's message may not decide, sent through the IM stand-in as a
// peer would send it: the local path a received message names is never taken
// for a file of this machine (shown as downloaded, opened, played, viewed or
// written), and the file name and extension it gives never leave the folder
// the file is saved in.
#include "bubblehost.h"

#include <app/imhost/imsdk/host_callbacks.h>
#include <im/callback/session/talk_callback.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/image_view/uiimageview.h>
#include <im/gui/session/long_text_view.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_bubble_file.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_text.h>
#include <im/gui/session/msg_bubble_video.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/module/msglog/msg_extend_db.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/label.h>
#include <platform/ui/richedit.h>
#include <support/hostilepicture.h>
#include <support/testregistry.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace imtest;
using dvz_comp::SessionForm;

namespace {

// A loopback address. File messages name only an id, so the tests seed their bytes under this URL
// plus "?arcIds=" and that id.
const char kServer[] = "http://127.0.0.1:9/tc/sendReceiveService/downloadArc";

// Stands in for the desktop while a test runs: a URL the client tries to open is noted here and
// launches nothing. QDesktopServices calls the handler by its name, which is why open() has to be
// a slot.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// The first bytes of an MP4 file: enough for the desktop's type check.
QByteArray videoBytes()
{
    // The length is given because the literal holds zero bytes, the very first one included;
    // without it the array would come out empty. The literal is split before "ftyp" since the "f"
    // would otherwise be read as one more hex digit of the escape.
    return QByteArray("\x00\x00\x00\x18"
                      "ftypmp42\x00\x00\x00\x00mp42isom",
               24)
        + QByteArray(64, '\0');
}

// Tests give the user's own picture and the peer's picture different sizes, so their bytes differ
// and a comparison tells which of the two was read.
QByteArray pngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too, so a test does not go on with a truncated file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker sets a file that cannot be opened apart from an empty one, and lets a test poll
    // until the file appears with the bytes it expects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A message of 1002 to the user as the stand-in delivers it.
QJsonObject peerMessage(const QString &id, int type, const QJsonObject &attach, const QString &localPath)
{
    // The attachment travels as JSON text inside a string field, not as a nested object. The local
    // path is added only when there is one: an empty argument gives a message without that key.
    QJsonObject msg {{"to_type", 0}, {"from_id", "1002"}, {"msg_type", type}, {"client_msg_id", id},
        {"msg_attach", QString::fromUtf8(QJsonDocument(attach).toJson(QJsonDocument::Compact))}};
    if (!localPath.isEmpty())
        msg.insert("local_res_path", localPath);
    return msg;
}

} // namespace

class TestHostileMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void receivedLocalPathNamesNoLocalFile_data();
    void receivedLocalPathNamesNoLocalFile();
    void pictureFetchWritesOnlyIntoTheImageFolder();
    void receivedFileNameStaysInsideTheChosenFolder_data();
    void receivedFileNameStaysInsideTheChosenFolder();
    void oversizedPictureShowsAPlaceholderAndIsNeverDecoded();
    void longTextShowsItsBeginningAndKeepsTheWhole_data();
    void longTextShowsItsBeginningAndKeepsTheWhole();
    void shownTextNeverSplitsACharacter();
    void forwardedPictureCarriesNoPeersPath();

private:
    SessionForm *openChat();
    bool inject(const QJsonObject &msg);
    template <typename T>
    T *find(const QJsonObject &msg) const;

    std::unique_ptr<ImFixture> m_im;
    std::unique_ptr<UrlCatcher> m_urls;
    // Holds the files a message must not reach. It is made anew for each test, so a listing of it
    // shows only what that test put there.
    std::unique_ptr<QTemporaryDir> m_victimDir;
    // Not owned: the session manager finds and closes the form, and cleanup() clears this pointer.
    SessionForm *m_form = nullptr;
};

void TestHostileMessages::initTestCase()
{
    // Done once for the class, before init() makes the first fixture.
    dvz_comp::InstallImServices();
}

void TestHostileMessages::init()
{
    m_im = std::make_unique<ImFixture>();
    dvz_comp::TalkCallback::Install();
    // A failed check in init() keeps the test itself from running, so the tests can rely on a
    // login, a valid folder and an open chat.
    QVERIFY(m_im->login("1001"));
    dvz::Test::Seed(
        QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", false}}}}});
    dvz_comp::SessionManager::GetInstance()->SetFileServerUrl(kServer);
    m_urls = std::make_unique<UrlCatcher>();
    // The handlers take over both web and file URLs. They refer to the catcher without owning it,
    // so cleanup() has to unset them before the next init() replaces the object.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(scheme, m_urls.get(), "open");
    m_victimDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_victimDir->isValid());
    // The chat is opened last, when the login, the file server's URL and the URL handlers are in
    // place for whatever it may ask for.
    m_form = openChat();
    QVERIFY(m_form);
}

void TestHostileMessages::cleanup()
{
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
    dvz_comp::ImagePreviewManager::GetInstance()->Close();
    // The form is looked up again and not taken from m_form, which would dangle if the chat had
    // already closed during the test.
    if (SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"))
        form->Close(1);
    // The form may need the event loop to finish closing. The manager has to have let go of it
    // before the fixture it works with is taken down.
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    m_form = nullptr;
    // The order matters from here on: the database instance goes while the fixture still stands,
    // and the temporary folder goes last.
    dvz_comp::MsgExDB::DestroyInstance();
    m_im.reset();
    m_victimDir.reset();
}

SessionForm *TestHostileMessages::openChat()
{
    SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1002", 0);
    if (form)
        m_im->sdk().settle();
    return form;
}

bool TestHostileMessages::inject(const QJsonObject &msg)
{
    return dvz::Test::Inject("receive_msg", msg) && m_im->sdk().settle();
}

template <typename T>
T *TestHostileMessages::find(const QJsonObject &msg) const
{
    // Rows carry the client message id as their name. The result is null while the row is missing
    // and also when it is a bubble of another type, so a message shown as the wrong kind fails the
    // caller's wait.
    return dynamic_cast<T *>(m_form->GetMsgList()->FindSubControl(msg.value("client_msg_id").toString()));
}

// Each kind of received file message names a file of the user's (a picture,
// a recording, a video, a document): none of them is shown, played, viewed
// or opened as the message's file.
void TestHostileMessages::receivedLocalPathNamesNoLocalFile_data()
{
    // The value picks the branch in the test and also ends the URL its bytes are seeded under:
    // "video" is fetched from the address ending in "/video". The branch for "audio" is the final
    // else, so a new kind needs a branch of its own before it.
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << "file";
    QTest::newRow("picture") << "picture";
    QTest::newRow("burn-after-reading picture") << "ephemeral";
    QTest::newRow("video") << "video";
    QTest::newRow("voice") << "audio";
}

void TestHostileMessages::receivedLocalPathNamesNoLocalFile()
{
    QFETCH(QString, kind);
    const QString victim = m_victimDir->filePath("家庭照片.png");
    // For the video the file starts like a real MP4, so that it is not passed over merely for its
    // content. The other kinds use a 40 x 30 picture, against the peer's 20 x 10.
    const QByteArray precious = kind == "video" ? videoBytes() : pngBytes(QSize(40, 30));
    QVERIFY(writeFile(victim, precious));
    const QByteArray peerBytes = pngBytes(QSize(20, 10));
    // Media messages carry a full URL, while a file message carries only the id 8300001, which the
    // client joins to the server's URL. Both are seeded, and each kind uses the one it needs.
    m_im->seedBytes("http://nos.example/" + kind, peerBytes);
    m_im->seedBytes(QString::fromLatin1(kServer) + "?arcIds=8300001", peerBytes);

    if (kind == "file") {
        const QJsonObject msg = peerMessage("h-file", dvz::kDVZMsgTypeFile,
            {{"name", "报告.png"}, {"ext", ".png"}, {"size", peerBytes.size()}, {"url", "8300001"},
                {"ids", "8300001,"}},
            victim);
        QVERIFY(inject(msg));
        dvz_comp::MsgBubbleFile *bubble = nullptr;
        QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleFile>(msg)) != nullptr);
        // The named file exists and even has the extension the message gives, so neither of these
        // may make it count as downloaded. The bubble has to report no path at all.
        QVERIFY(bubble->GetLocalPath().empty());
        QCOMPARE(bubble->GetStatusText(), QStringLiteral("未下载"));
        QVERIFY(!bubble->IsPartShown("file_open"));
        QVERIFY(!bubble->IsPartShown("file_opendocu"));
        // The handlers are called although both parts are hidden: hiding a button is not enough,
        // the action behind it must refuse as well. An attempt to open something would show up in
        // m_urls, which is read at the end.
        bubble->OnFileButtonClick("file_open");
        bubble->OnFileButtonClick("file_opendocu");
    } else if (kind == "picture") {
        const QJsonObject msg = peerMessage("h-picture", dvz::kDVZMsgTypeImage,
            {{"md5", "h-picture-md5"}, {"url", "http://nos.example/picture"}, {"ext", ".png"}}, victim);
        QVERIFY(inject(msg));
        dvz_comp::MsgBubbleImage *bubble = nullptr;
        QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleImage>(msg)) != nullptr);
        QVERIFY(bubble->GetImagePath() != victim);
        QVERIFY(bubble->GetImagePath().startsWith(QString::fromStdU16String(dvz_comp::UserImageFolder())));
        // The picture is fetched into the user's image folder and shown from there.
        QTRY_COMPARE(readFile(bubble->GetImagePath()), peerBytes);
        // Opening may show the fetched picture or nothing; only the user's own file is ruled out.
        bubble->OpenContent();
        QVERIFY(dvz_comp::ImagePreviewManager::GetInstance()->GetShownPath() != victim);
    } else if (kind == "ephemeral") {
        // This kind is a custom message: the inner type 2 marks it and the URL sits one level
        // down, under "data".
        const QJsonObject msg = peerMessage("h-ephemeral", dvz::kDVZMsgTypeCustom,
            {{"type", 2}, {"data", QJsonObject {{"url", "http://nos.example/ephemeral"}, {"md5", "e"}}}},
            victim);
        QVERIFY(inject(msg));
        dvz_comp::MsgBubbleEphemeral *bubble = nullptr;
        QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleEphemeral>(msg)) != nullptr);
        bubble->OpenContent();
        QVERIFY(m_im->sdk().settle());
        // The wait for a path comes first, because an empty one would pass the comparison with the
        // victim without proving anything.
        QTRY_VERIFY(!dvz_comp::ImagePreviewManager::GetInstance()->GetShownPath().isEmpty());
        QVERIFY(dvz_comp::ImagePreviewManager::GetInstance()->GetShownPath() != victim);
        QCOMPARE(readFile(dvz_comp::ImagePreviewManager::GetInstance()->GetShownPath()), peerBytes);
    } else if (kind == "video") {
        const QJsonObject msg = peerMessage("h-video", dvz::kDVZMsgTypeVideo,
            {{"md5", "h-video-md5"}, {"url", "http://nos.example/video"}, {"ext", ".mp4"}}, victim);
        QVERIFY(inject(msg));
        dvz_comp::MsgBubbleVideo *bubble = nullptr;
        QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleVideo>(msg)) != nullptr);
        // Before the fetch the path may well be empty. It is compared again below, once the video
        // has been opened and a path is there.
        QVERIFY(bubble->GetVideoPath() != victim);
        bubble->OpenContent();
        QVERIFY(m_im->sdk().settle());
        // Fetched into the SDK's own folder; the peer's bytes are no video and are not played.
        QTRY_VERIFY(!bubble->GetVideoPath().isEmpty());
        QVERIFY(bubble->GetVideoPath() != victim);
        // The fetched file lies outside the temporary folder that cleanup() deletes, so the test
        // removes it itself.
        QFile::remove(bubble->GetVideoPath());
    } else {
        const QJsonObject msg = peerMessage("h-audio", dvz::kDVZMsgTypeAudio,
            {{"md5", "h-audio-md5"}, {"url", "http://nos.example/audio"}, {"dur", 2000}}, victim);
        QVERIFY(inject(msg));
        dvz_comp::MsgBubbleAudio *bubble = nullptr;
        QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleAudio>(msg)) != nullptr);
        QVERIFY(QString::fromStdString(bubble->GetAudioPath()) != victim);
    }
    // Lets work that was posted by the clicks run before the list of opened URLs is read.
    QCoreApplication::processEvents();
    // The folder is ruled out along with the file, since showing a file in its folder opens the
    // folder's URL. A web URL has no local file and so passes here.
    for (const QUrl &url : qAsConst(m_urls->urls))
        QVERIFY2(url.toLocalFile() != victim && url.toLocalFile() != m_victimDir->path(),
            qPrintable(url.toString()));
    // The user's file must also be left as it was: a fetch that took the named path as its target
    // would have replaced these bytes.
    QCOMPARE(readFile(victim), precious);
}

// The reload of a picture: the peer named a place that does not exist yet
// (an autostart folder); nothing is written there and no folder is made.
void TestHostileMessages::pictureFetchWritesOnlyIntoTheImageFolder()
{
    const QString planted = m_victimDir->filePath("autostart/evil.desktop");
    const QByteArray peerBytes = pngBytes(QSize(12, 12));
    m_im->seedBytes("http://nos.example/reload", peerBytes);
    const QJsonObject msg = peerMessage("h-reload", dvz::kDVZMsgTypeImage,
        {{"md5", "h-reload-md5"}, {"url", "http://nos.example/reload"}}, planted);
    QVERIFY(inject(msg));
    dvz_comp::MsgBubbleImage *bubble = nullptr;
    QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleImage>(msg)) != nullptr);
    // The fetch is started by hand, as a reload would, so the write is tried even if the bubble
    // had its picture already.
    QVERIFY(bubble->FetchResource());
    QVERIFY(m_im->sdk().settle());
    // The folder string ends in a separator, so the name is simply appended. The message gives no
    // extension, and the stored name is the bare md5.
    const QString stored = QString::fromStdU16String(dvz_comp::UserImageFolder()) + "h-reload-md5";
    QTRY_COMPARE(readFile(stored), peerBytes);
    QVERIFY(!QFile::exists(planted));
    QVERIFY(!QDir(m_victimDir->filePath("autostart")).exists());
}

// A received file's name and extension climb out of every folder; saved
// where the user chose, it touches nothing else, and the save dialog
// offers one plain name.
void TestHostileMessages::receivedFileNameStaysInsideTheChosenFolder_data()
{
    // The rows hold the mark "<victim>" and not a path, because QtTest runs this function before
    // init() has made the temporary folder. The test puts the real path in.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::newRow("extension that climbs") << "plan"
                                           << "/sub/../../../<victim>/victim";
    QTest::newRow("name and extension that climb") << "../../<victim>/victim"
                                                   << "/../<victim>/victim";
}

void TestHostileMessages::receivedFileNameStaysInsideTheChosenFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, ext);
    const QString victim = m_victimDir->filePath("victim");
    QVERIFY(writeFile(victim, "precious"));
    // From the victim's folder up to the root: ".." steps reach it from anywhere.
    const QString up = QString("/..").repeated(12).mid(1) + m_victimDir->path();
    // With a temporary folder /tmp/t, "up" is twelve ".." steps followed by /tmp/t. The name
    // "../../<victim>/victim" then climbs fourteen steps and comes down to /tmp/t/victim; steps
    // above the root stay at the root, so the depth of the starting folder does not matter. The
    // text is taken by value since replace() changes it in place.
    auto place = [&](QString text) { return text.replace("<victim>", up); };
    const QByteArray peerBytes("the peer's document");
    m_im->seedBytes(QString::fromLatin1(kServer) + "?arcIds=8300002", peerBytes);
    const QJsonObject msg = peerMessage("h-name", dvz::kDVZMsgTypeFile,
        {{"name", place(name)}, {"ext", place(ext)}, {"md5", "h-name-md5"}, {"size", peerBytes.size()},
            {"url", "8300002"}, {"ids", "8300002,"}},
        QString());
    QVERIFY(inject(msg));
    dvz_comp::MsgBubbleFile *bubble = nullptr;
    QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleFile>(msg)) != nullptr);

    bubble->OnFileButtonClick("file_saveas");
    QFileDialog *dialog = nullptr;
    // The lambda runs again on each try until a visible file dialog turns up, and leaves it in
    // "dialog" as it returns true. Hidden dialogs are passed over, as one may linger from before.
    QTRY_VERIFY([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if ((dialog = qobject_cast<QFileDialog *>(widget)) && dialog->isVisible())
                return true;
        }
        return false;
    }());
    // The field is found by the object name that Qt's own dialog gives it; a native dialog has no
    // such child widget.
    auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    const QString offered = nameEdit->text();
    QVERIFY2(!offered.isEmpty() && !offered.contains('/') && !offered.contains(".."), qPrintable(offered));
    // The field's text is not the whole story: the path the dialog would return must lie directly
    // in the folder it shows.
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).absolutePath(), dialog->directory().absolutePath());
    // The dialog has served its purpose. The user's answer is handed to the bubble directly below,
    // with a target the test controls.
    dialog->reject();

    QTemporaryDir downloads;
    const QString target = downloads.filePath("saved.bin");
    bubble->OnSaveDialogResult(true, target.toStdU16String());
    QVERIFY(m_im->sdk().settle());
    // The status turns to "downloaded" only after the transfer, so it is awaited before the files
    // are compared.
    QTRY_COMPARE(bubble->GetStatusText(), QStringLiteral("已下载"));
    QCOMPARE(readFile(target), peerBytes);
    QCOMPARE(readFile(victim), QByteArray("precious"));
    // Both folders are listed in full, which also catches a stray file or subfolder under a name
    // that nobody thought to check.
    QCOMPARE(
        QDir(m_victimDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {"victim"});
    QCOMPARE(
        QDir(downloads.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {"saved.bin"});
}

// A picture of a few hundred kilobytes that claims 30000 x 30000 pixels
// (3.6 GB decoded): the chat shows "图片过大" in its place, makes no
// thumbnail, and neither a click nor the viewer decodes it.
void TestHostileMessages::oversizedPictureShowsAPlaceholderAndIsNeverDecoded()
{
    m_im->seedBytes("http://nos.example/huge", orvtest::hugePng(QSize(30000, 30000), false));
    const QJsonObject msg = peerMessage("h-huge", dvz::kDVZMsgTypeImage,
        {{"md5", "h-huge-md5"}, {"url", "http://nos.example/huge"}}, QString());
    QVERIFY(inject(msg));
    dvz_comp::MsgBubbleImage *bubble = nullptr;
    QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleImage>(msg)) != nullptr);
    // Awaited, because the picture has to be fetched before its size can be judged.
    QTRY_VERIFY(bubble->IsTooLarge());
    QVERIFY(!bubble->GetImageControl()->IsVisible());
    QVERIFY(!bubble->GetImageButton()->IsEnabled());
    const QString images = QString::fromStdU16String(dvz_comp::UserImageFolder());
    // The file itself is kept as received; only the thumbnail, which would need the decoded
    // picture, is missing.
    QVERIFY(QFile::exists(images + "h-huge-md5"));
    QVERIFY(!QFile::exists(images + "thumb_h-huge-md5"));
    // First the way through the bubble: the click must not bring anything up in the viewer.
    bubble->OpenContent();
    QVERIFY(dvz_comp::ImagePreviewManager::GetInstance()->GetShownPath().isEmpty());
    // The viewer, asked directly (a forwarded or saved copy), says so too.
    QVERIFY(dvz_comp::ImagePreviewManager::GetInstance()->ShowImage(
        (images + "h-huge-md5").toStdU16String(), true, false));
    QWidget *viewer = dvz_comp::ImagePreviewManager::GetInstance()->GetViewer();
    QVERIFY(viewer);
    dvz_comp::UiImageView *view = nullptr;
    for (QWidget *child : viewer->findChildren<QWidget *>()) {
        if ((view = dynamic_cast<dvz_comp::UiImageView *>(child)))
            break;
    }
    QVERIFY(view);
    QVERIFY(view->IsTooLarge());
    // This is the proof that nothing was decoded; IsTooLarge() alone only tells what the view
    // says.
    QVERIFY(view->GetDecodedSize().isEmpty());
}

// A text of any length shows at once: the bubble lays out its beginning,
// with long runs broken, and "展开全文"; copying, forwarding and the full
// view keep every character as sent.
void TestHostileMessages::longTextShowsItsBeginningAndKeepsTheWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("capped");
    // The capped rows cover one endless run, many short words and characters of three UTF-8 bytes
    // each: 102400 of those make 300 KB.
    QTest::newRow("100 KB in one word") << QString(100 * 1024, QLatin1Char('x')) << true;
    QTest::newRow("1 MB in one word") << QString(1024 * 1024, QLatin1Char('a')) << true;
    QTest::newRow("1 MB of words") << QStringLiteral("word ").repeated(200 * 1024) << true;
    QTest::newRow("300 KB of Chinese") << QString(100 * 1024, QChar(0x6587)) << true;
    // Stays under the cap although it is a single run, so it is shown in full and gets no expand
    // button.
    QTest::newRow("one word of 2000 letters") << QString(2000, QLatin1Char('w')) << false;
    QTest::newRow("short") << QStringLiteral("下午三点开会[微笑]") << false;
}

void TestHostileMessages::longTextShowsItsBeginningAndKeepsTheWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, capped);
    const QString id = QStringLiteral("h-text-%1").arg(text.size());
    const QJsonObject msg {
        {"to_type", 0}, {"from_id", "1002"}, {"msg_type", 0}, {"client_msg_id", id}, {"msg_body", text}};
    QVERIFY(inject(msg));
    dvz_comp::MsgBubbleText *bubble = nullptr;
    QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleText>(msg)) != nullptr);
    const int shown = bubble->GetTextEdit()->GetTextLength();
    // The bound is the shown characters, one break for each full run and one ellipsis. If the
    // limit were 1000 and a run 100, that would be 1000 + 10 + 1 = 1011.
    QVERIFY2(shown <= dvz_comp::kMaxShownChars + dvz_comp::kMaxShownChars / dvz_comp::kMaxRunChars + 1,
        qPrintable(QString::number(shown)));
    QCOMPARE(bubble->GetExpandButton()->IsVisible(), capped);
    QCOMPARE(QString::fromStdString(bubble->GetMessage().content), text); // what a forward sends
    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    bubble->CopyContent();
    // A text with a face tag is left out of this comparison; what a face turns into on the
    // clipboard is not settled here.
    if (!text.contains('['))
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    // Only a capped text has a full view to open.
    if (!capped)
        return;
    dynamic_cast<ui::Button *>(bubble->GetExpandButton())->Activate();
    dvz_comp::LongTextView *full = nullptr;
    QTRY_VERIFY([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if ((full = qobject_cast<dvz_comp::LongTextView *>(widget)) && full->isVisible())
                return true;
        }
        return false;
    }());
    QCOMPARE(full->GetText(), text);
    QGuiApplication::clipboard()->clear();
    // Besides GetText(), a selection made by hand must copy the text as sent: no break added for
    // the layout may reach the clipboard.
    full->GetView()->selectAll();
    full->GetView()->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    full->close();
}

// The cut of a long text falls between characters, never inside one.
void TestHostileMessages::shownTextNeverSplitsACharacter()
{
    // The emoji takes two UTF-16 units. The two texts differ by one unit in where the emoji start,
    // so a cut at a fixed place among them falls between two emoji in one text and inside one in
    // the other. Eight more units follow the letters, which puts both texts over the limit.
    for (int before : {dvz_comp::kMaxShownChars - 2, dvz_comp::kMaxShownChars - 1}) {
        const QString text = QString(before, QLatin1Char('a')) + QStringLiteral("😀").repeated(4);
        bool capped = false;
        const QString shown = dvz_comp::ShownTextOf(text, &capped);
        QVERIFY(capped);
        QVERIFY(shown.endsWith(QStringLiteral("…")));
        // The last unit is the ellipsis, so the one before it is the last of the text. A high
        // surrogate there would be half an emoji.
        const QChar last = shown.at(shown.size() - 2);
        QVERIFY2(!last.isHighSurrogate(), qPrintable(QString::number(before)));
        // Without the ellipsis and the breaks put into the long run of letters, what is shown must
        // be an exact beginning of the text.
        QVERIFY(text.startsWith(dvz_comp::WithoutRunBreaks(shown.left(shown.size() - 1))));
    }
}

// A received picture forwarded to another chat leaves without the path its
// sender named, and the open chat it lands in fetches it for itself.
void TestHostileMessages::forwardedPictureCarriesNoPeersPath()
{
    const QString victim = m_victimDir->filePath("家庭照片.png");
    QVERIFY(writeFile(victim, pngBytes(QSize(30, 30))));
    const QByteArray peerBytes = pngBytes(QSize(16, 16));
    m_im->seedBytes("http://nos.example/fwd", peerBytes);
    // The target chat is opened before the picture arrives, so that the forwarded message lands in
    // an open chat.
    SessionForm *target = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1003", 0);
    QVERIFY(target);
    QVERIFY(m_im->sdk().settle());
    const QJsonObject msg = peerMessage("h-fwd", dvz::kDVZMsgTypeImage,
        {{"md5", "h-fwd-md5"}, {"url", "http://nos.example/fwd"}, {"name", "p.png"}}, victim);
    QVERIFY(inject(msg));
    dvz_comp::MsgBubbleImage *bubble = nullptr;
    QTRY_VERIFY((bubble = find<dvz_comp::MsgBubbleImage>(msg)) != nullptr);
    // Not fetched here yet: the forward must fetch it.
    QFile::remove(QString::fromStdU16String(dvz_comp::UserImageFolder()) + "h-fwd-md5");
    const int fetchesBefore = dvz::Test::Calls("dvz_nos_download_media").size();
    const int sendsBefore = dvz::Test::Calls("dvz_talk_send_msg").size();
    // Takes the place of the host's choice of a target: it does nothing, and ForwardMsgTo() is
    // called below with the account instead.
    dvz_ui::HostCallbacks::Get().forwardMessage = [](const std::string &) {};
    m_form->StartForward(bubble->GetMessage());
    m_form->ForwardMsgTo({"1003"}, {}, {});
    QVERIFY(m_im->sdk().settle());
    const QJsonArray sends = dvz::Test::Calls("dvz_talk_send_msg");
    QCOMPARE(sends.size(), sendsBefore + 1);
    // A key that is absent reads as an empty string too, so both ways of leaving the path out
    // pass.
    QVERIFY(sends.last().toObject().value("local_res_path").toString().isEmpty());
    // The chat it lands in asks for the picture once it has made the row,
    // which may come after the send has settled.
    QTRY_VERIFY(dvz::Test::Calls("dvz_nos_download_media").size() > fetchesBefore);
    const QJsonArray fetches = dvz::Test::Calls("dvz_nos_download_media");
    // Checks every fetch since the mark, not just the last, as more than one may have been made.
    for (int i = fetchesBefore; i < fetches.size(); ++i)
        QVERIFY(fetches.at(i).toObject().value("local_res_path").toString().isEmpty());
    // The callbacks are shared by the whole process, so the defaults are put back for the tests
    // that follow.
    dvz_ui::HostCallbacks::Get() = dvz_ui::HostCallbacks();
    // cleanup() closes only the chat with 1002; this one has to be closed here.
    target->Close(1);
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1003"));
}

ORV_TEST_CLASS(TestHostileMessages);
#include "tst_hostilemessages.moc"
