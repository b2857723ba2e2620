// The user-information dialog as the chat kit opens it for the user's own
// card: filled from the signed-in user; the form's checks before anything is
// sent and an empty nickname that keeps the name; the 1 MB boundary and a
// file that is no picture; only the dialog's own upload answer becomes the
// avatar, made permanent and sent with the profile (screenshot).
#include "mainwindowfixture.h"

#include <app/dialogs/cuserinfowidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <core/cwebservice.h>
#include <data/documents/cdocumentcenter.h>
#include <data/im/hostcallbacks.h>
#include <support/queuedspy.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace mwtest;

namespace {
// The tests watch three calls: saving the profile, the upload that takes the chosen avatar file,
// and the later one that makes the uploaded document permanent.
const QString kUpdate = QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid");
const QString kTempUpload = QStringLiteral("/tc/spaceService/uploadFile");
const QString kFormal = QStringLiteral("/tc/spaceService/formalFile");

// Profile fields travel as percent-encoded request headers, which is how 林晓 fits in one. A header
// whose value is null comes back as a null string, so a test can ask with isNull() whether the
// field was left out.
QString header(const orvtest::RecordedRequest &request, const char *name)
{
    const QByteArray value = request.header(name);
    return value.isNull() ? QString() : QUrl::fromPercentEncoding(value);
}

// An absent or hidden tip reads as empty text, so a QTRY_COMPARE may poll this before the tip has
// appeared.
QString tipText()
{
    CTipPopWidget *tip = CTools::currentTip();
    return tip && tip->isVisible() ? tip->text() : QString();
}
} // namespace

// QtTest runs init() and cleanup() around every test function and every data row, so each row has
// a fresh main window and signs in again. Only the directory of pictures is carried over from one
// row to the next.
class TestUserInfoWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ownCardOpensTheDialogFilledFromTheUser();
    void formChecksStopTheSave_data();
    void formChecksStopTheSave();
    void emptyNicknameKeepsTheName();
    void aSexNeverPickedIsKept_data();
    void aSexNeverPickedIsKept();
    void avatarFileBoundaries_data();
    void avatarFileBoundaries();
    void onlyTheDialogsOwnUploadBecomesTheAvatar();
    void failedUploadSaysSoAndKeepsTheOldAvatar_data();
    void failedUploadSaysSoAndKeepsTheOldAvatar();

private:
    CUserInfoWidget *openOwnCard();
    QString writePicture(const QString &name, qint64 size = 0);
    QList<orvtest::RecordedRequest> waitFor(const QString &path, int n);
    // The name must match the dialog's object name and T its widget class; findChild gives null
    // for anything else.
    template <class T>
    T *child(CUserInfoWidget *dialog, const char *name)
    {
        return dialog->findChild<T *>(QLatin1String(name));
    }

    // Records the requests the dialog causes and plays the answers set with route(). Declared
    // before m_window, so it is destroyed after it.
    orvtest::LoopbackServer m_server;
    ImRecorder m_im;
    std::unique_ptr<CMainWindow> m_window;
    // Removed with the test object. Pictures from earlier rows stay in it, and a name used again,
    // such as first.png in the failed-upload rows, is simply overwritten.
    QTemporaryDir m_files;
};

void TestUserInfoWidget::initTestCase()
{
    QVERIFY(m_files.isValid());
}

// A failed QVERIFY returns at once, and QtTest then does not run the test body, so no test goes on
// without the server or an exposed window.
void TestUserInfoWidget::init()
{
    QVERIFY(startService(m_server));
    logInTestUser();
    m_im.install();
    m_window = std::make_unique<CMainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestUserInfoWidget::cleanup()
{
    // The window has to go before the last check, which shows that no shell is left registered
    // with the host callbacks for the next test to meet.
    m_window.reset();
    resetWindows();
    QVERIFY(!hostcallbacks::shell());
}

CUserInfoWidget *TestUserInfoWidget::openOwnCard()
{
    // As the chat kit does when the user opens their own card.
    onImShowUserInfo(std::to_string(kUserId), "");
    // The dialog is taken from the widget manager as the current popup. With no popup, or one of
    // another class, the cast gives null, so callers verify the result first.
    return qobject_cast<CUserInfoWidget *>(CWidgetManager::instance()->currentPopup());
}

QString TestUserInfoWidget::writePicture(const QString &name, qint64 size)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(64, 156, 242));
    const QString path = m_files.filePath(name);
    // The content is PNG whatever the name says: photo.JPG and moving.gif hold PNG data too. The
    // avatar rows rely on this to tell a check of the suffix from a check of the content.
    image.save(path, "PNG");
    // Bytes after the picture's end make it as large as asked; it still loads.
    if (size > 0) {
        // ReadWrite keeps the picture already written, where WriteOnly alone would empty the file.
        // A size below the picture's own would cut it short, so pass 0 to leave it as saved.
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || !file.resize(size))
            return QString();
    }
    return path;
}

QList<orvtest::RecordedRequest> TestUserInfoWidget::waitFor(const QString &path, int n)
{
    m_server.waitForRequestsTo(path, n);
    // Returns every request recorded for the path so far, not just n. Callers compare the size
    // with 1, which catches a missing request as well as a second one already recorded.
    return m_server.requestsTo(path);
}

void TestUserInfoWidget::ownCardOpensTheDialogFilledFromTheUser()
{
    CUserInfoWidget *dialog = openOwnCard();
    QVERIFY(dialog);
    // labelName is looked up as a QLineEdit despite its name. It shows kUserName, while the name
    // that can be edited and is sent as pname sits in lineEditName.
    QCOMPARE(child<QLineEdit>(dialog, "labelName")->text(), kUserName);
    QCOMPARE(child<QLineEdit>(dialog, "lineEditName")->text(), QStringLiteral("林晓"));
    QCOMPARE(child<QLineEdit>(dialog, "lineEditPosition")->text(), QStringLiteral("产品经理"));
    QCOMPARE(child<QLineEdit>(dialog, "lineEditEmail")->text(), QStringLiteral("linxiao@example.com"));
    QCOMPARE(child<QLineEdit>(dialog, "lineEditTele")->text(), QStringLiteral("02188886666"));
    QVERIFY(child<QRadioButton>(dialog, "radioBtnWoman")->isChecked());
    QVERIFY(!child<QLabel>(dialog, "labelWarnPhone")->isVisible());
    QCOMPARE(dialog->size(), QSize(512, 496));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("dialog_user_info")));
}

void TestUserInfoWidget::formChecksStopTheSave_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    // Object name of the label that must appear, or empty when the save must go through.
    // labelWarnEamil is spelt as the lookup needs it.
    QTest::addColumn<QString>("warning");
    QTest::newRow("six-digit landline") << "123456"
                                        << "" << QStringLiteral("labelWarnPhone");
    // Eleven characters, fewer than the thirteen accepted in the last row, so it is the hyphen
    // that is refused and not the length.
    QTest::newRow("landline with a hyphen") << "021-8888666"
                                            << "" << QStringLiteral("labelWarnPhone");
    // This address does contain an @, so merely looking for one would let it pass. The last row
    // shows the other side: a.b@c is accepted with no dot after the @.
    QTest::newRow("e-mail starts with @") << ""
                                          << "@example.com" << QStringLiteral("labelWarnEamil");
    QTest::newRow("e-mail without @") << "1234567"
                                      << "linxiao.example.com" << QStringLiteral("labelWarnEamil");
    QTest::newRow("thirteen digits, good e-mail") << "1234567890123"
                                                  << "a.b@c" << QString();
}

void TestUserInfoWidget::formChecksStopTheSave()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QString, warning);
    // A successful save may destroy the dialog. The QPointer then turns null, so the closing check
    // can accept either a hidden dialog or a deleted one without touching freed memory.
    QPointer<CUserInfoWidget> dialog = openOwnCard();
    QVERIFY(dialog);
    child<QLineEdit>(dialog, "lineEditTele")->setText(phone);
    child<QLineEdit>(dialog, "lineEditEmail")->setText(email);
    child<QPushButton>(dialog, "btnSave")->click();
    if (!warning.isEmpty()) {
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(dialog->findChild<QLabel *>(warning)->isVisible());
        QVERIFY(m_server.requestsTo(kUpdate).isEmpty());
        return;
    }
    const auto updates = waitFor(kUpdate, 1);
    QCOMPARE(updates.size(), 1);
    QCOMPARE(header(updates.first(), "offcePhone"), phone);
    QCOMPARE(header(updates.first(), "email"), email);
    QTRY_VERIFY(!dialog || !dialog->isVisible());
}

void TestUserInfoWidget::emptyNicknameKeepsTheName()
{
    CUserInfoWidget *dialog = openOwnCard();
    QVERIFY(dialog);
    // Blanks count as no name: three spaces go in, and the request must still carry the old name.
    child<QLineEdit>(dialog, "lineEditName")->setText(QStringLiteral("   "));
    child<QRadioButton>(dialog, "radioBtnMan")->setChecked(true);
    child<QPushButton>(dialog, "btnSave")->click();
    const auto updates = waitFor(kUpdate, 1);
    QCOMPARE(updates.size(), 1);
    // Not the office telephone in the name's place.
    QCOMPARE(header(updates.first(), "pname"), QStringLiteral("林晓"));
    QCOMPARE(header(updates.first(), "pid"), QString::number(kUserId));
    QCOMPARE(header(updates.first(), "sex"), QStringLiteral("0"));
    QCOMPARE(header(updates.first(), "occupation"), QStringLiteral("产品经理"));
    // No avatar was uploaded, so the header must be absent altogether, not just empty.
    QVERIFY(header(updates.first(), "picon").isNull());
}

// On the wire 男 is 0 and 女 is 1; the value 2 stands here for a record that names neither.
void TestUserInfoWidget::aSexNeverPickedIsKept_data()
{
    QTest::addColumn<int>("recorded");
    QTest::addColumn<QString>("click"); // the button clicked, empty for none
    QTest::addColumn<QString>("sent");
    QTest::newRow("neither named, none clicked") << 2 << QString() << "2";
    QTest::newRow("neither named, 女 clicked") << 2 << "radioBtnWoman"
                                               << "1";
    QTest::newRow("女 named, 男 clicked") << 1 << "radioBtnMan"
                                          << "0";
}

// A record that names neither sex shows neither button picked; saving
// keeps its value unless the person clicks one.
void TestUserInfoWidget::aSexNeverPickedIsKept()
{
    QFETCH(int, recorded);
    QFETCH(QString, click);
    // The whole record is copied, changed and put back before the dialog opens, because the dialog
    // is filled from the signed-in user.
    UserInfo user = CUserManager::instance()->currentUserInfo();
    user.curUser.sex = recorded;
    CUserManager::instance()->setUserInfo(user);
    CUserInfoWidget *dialog = openOwnCard();
    QVERIFY(dialog);
    // A simulated click goes through the button's mouse handling and emits clicked(), which
    // setChecked(true) does not.
    if (!click.isEmpty())
        QTest::mouseClick(child<QRadioButton>(dialog, click.toLatin1().constData()), Qt::LeftButton);
    child<QPushButton>(dialog, "btnSave")->click();
    const auto updates = waitFor(kUpdate, 1);
    QCOMPARE(updates.size(), 1);
    QTEST(header(updates.first(), "sex"), "sent");
}

void TestUserInfoWidget::avatarFileBoundaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("picture");
    // Empty means the file must be uploaded, the word "warning" means a CWarnWidget must open, and
    // other text is the exact tip expected.
    QTest::addColumn<QString>("refusal");
    // 1048576 is 1024 × 1024 and still passes; 1048577 is the first size refused.
    QTest::newRow("exactly 1 MB") << "big.png" << qint64(1048576) << true << QString();
    QTest::newRow("one byte more") << "bigger.png" << qint64(1048577) << true << QStringLiteral("warning");
    QTest::newRow("capital suffix") << "photo.JPG" << qint64(0) << true << QString();
    // The two format refusals have different causes. broken.png has an allowed suffix but no image
    // data, while moving.gif holds a loadable picture under a suffix that is not allowed.
    QTest::newRow("no picture inside") << "broken.png" << qint64(0) << false
                                       << QStringLiteral("图片格式不正确，请选择jpg、png、jpeg或bmp格式文件");
    QTest::newRow("gif") << "moving.gif" << qint64(0) << true
                         << QStringLiteral("图片格式不正确，请选择jpg、png、jpeg或bmp格式文件");
}

void TestUserInfoWidget::avatarFileBoundaries()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(bool, picture);
    QFETCH(QString, refusal);
    QString path = m_files.filePath(name);
    if (picture) {
        path = writePicture(name, size);
    } else {
        // The file object ends with this block, which flushes and closes it before the dialog
        // reads the path.
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("this is not a picture");
    }
    QVERIFY(!path.isEmpty());
    CUserInfoWidget *dialog = openOwnCard();
    QVERIFY(dialog);
    dialog->useAvatarFile(path);
    if (refusal.isEmpty()) {
        QCOMPARE(waitFor(kTempUpload, 1).size(), 1);
        return;
    }
    if (refusal == QLatin1String("warning")) {
        // The warning has taken the user dialog's place as the current popup.
        auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(warn);
        QCOMPARE(warn->width(), 380);
    } else {
        QCOMPARE(tipText(), refusal);
    }
    // Whichever way the file was refused, nothing may have been uploaded.
    QVERIFY(m_server.requestsTo(kTempUpload).isEmpty());
}

void TestUserInfoWidget::onlyTheDialogsOwnUploadBecomesTheAvatar()
{
    // The id is 2^53 + 1, which a double cannot hold: it would become 9007199254740992. Reading it
    // through a JSON number as double would therefore show in both comparisons below. The bare 5
    // is no document and must be skipped, leaving one.
    m_server.route("POST", kTempUpload,
        orvtest::Answer::envelopeRaw(200, "[{\"id\":9007199254740993,\"title\":\"avatar.png\"}, 5]"));
    CUserInfoWidget *dialog = openOwnCard();
    QVERIFY(dialog);
    // Another page's temporary upload answers on the same signal.
    orvtest::QueuedSpy otherUpload(
        CDocumentCenter::instance(), &CDocumentCenter::signal_myDriveFilesUploaded);
    emit CWebService::instance()->signal_response_tempuploadminedoc(QVariant(),
        QVariantMap {{QStringLiteral("code"), 200},
            {QStringLiteral("data"), QVariantList {QVariantMap {{QStringLiteral("id"), 77}}}}});
    // The spy is set up before the signal is emitted. Waiting for the document centre's own signal
    // shows that the foreign answer was handled, so the empty list below means the dialog ignored
    // it and not that it had yet to arrive.
    QVERIFY(otherUpload.wait());
    QVERIFY(dialog->uploadedDocuments().isEmpty());

    dialog->useAvatarFile(writePicture(QStringLiteral("avatar.png")));
    // The permanent call follows from the upload answer alone, before Save is clicked. Its body is
    // a list of ids written as strings.
    const auto formal = waitFor(kFormal, 1);
    QCOMPARE(formal.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(formal.first().body).array(),
        QJsonArray {QStringLiteral("9007199254740993")});
    QCOMPARE(dialog->uploadedDocuments().size(), 1);
    child<QPushButton>(dialog, "btnSave")->click();
    const auto updates = waitFor(kUpdate, 1);
    QCOMPARE(updates.size(), 1);
    QCOMPARE(header(updates.first(), "picon"), QStringLiteral("9007199254740993"));
}

void TestUserInfoWidget::failedUploadSaysSoAndKeepsTheOldAvatar_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("refused") << QByteArray(R"({"code":500,"message":"空间不足","data":null})");
    // The code reports success but data is an object where a list is expected, so the code alone
    // must not count as an uploaded avatar.
    QTest::newRow("no list") << QByteArray(R"({"code":200,"message":"","data":{"id":5}})");
}

void TestUserInfoWidget::failedUploadSaysSoAndKeepsTheOldAvatar()
{
    QFETCH(QByteArray, answer);
    m_server.route(
        "POST", kTempUpload, orvtest::Answer::envelopeRaw(200, "[{\"id\":41,\"title\":\"first.png\"}]"));
    CUserInfoWidget *dialog = openOwnCard();
    QVERIFY(dialog);
    dialog->useAvatarFile(writePicture(QStringLiteral("first.png")));
    // Wait for the first upload to be taken in before changing the route, or it could receive the
    // failing answer meant for the second.
    QTRY_COMPARE(dialog->uploadedDocuments().size(), 1);

    m_server.route("POST", kTempUpload, orvtest::Answer::raw(answer));
    dialog->useAvatarFile(writePicture(QStringLiteral("second.png")));
    QTRY_COMPARE(tipText(), QStringLiteral("头像上传失败，请重试"));
    // The failure also drops document 41 from the first upload, so the save below sends no picon
    // and the profile keeps the avatar it had before the dialog opened.
    QVERIFY(dialog->uploadedDocuments().isEmpty());
    child<QPushButton>(dialog, "btnSave")->click();
    const auto updates = waitFor(kUpdate, 1);
    QCOMPARE(updates.size(), 1);
    QVERIFY(header(updates.first(), "picon").isEmpty());
}

ORV_TEST_CLASS(TestUserInfoWidget);

#include "tst_cuserinfowidget.moc"
