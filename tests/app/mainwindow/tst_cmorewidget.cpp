// The settings page: its input checks as tables, one page kept and switched
// to the account tab, the switches written where they belong, the profile
// sent only when something changed and "修改成功" shown once the service took
// it, and the avatar's way from the file to the person record, with the
// size, suffix and content refused before any upload.
#include "mainwindowfixture.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cmorewidget.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/settingschecks.h>
#include <core/cconfigdb.h>
#include <core/cuserdata.h>
#include <core/cwebservice.h>
#include <data/organisation/cusermanager.h>
#include <support/live/formsteps.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using settingschecks::AvatarProblem;

namespace {

// The profile fields travel to this path as percent-encoded request headers, so the cases read
// them with header() and not from the body.
const QString kUpdate = QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid");
// An avatar takes three requests in a fixed order: the file goes here, the id in the answer is
// posted to kFormal, and only then does kUpdate carry it as picon.
const QString kTempUpload = QStringLiteral("/tc/spaceService/uploadFile");
const QString kFormal = QStringLiteral("/tc/spaceService/formalFile");

// Decodes one header so that a case can compare it with plain Chinese text. A null value stays a
// null string, which QCOMPARE takes as equal to an empty one.
QString header(const orvtest::RecordedRequest &request, const char *name)
{
    const QByteArray value = request.header(name);
    return value.isNull() ? QString() : QUrl::fromPercentEncoding(value);
}

// How long a case waits for what it needs on a machine running many test
// programs at once: a window's activation and the service's answer come late
// there, though they come.
constexpr int kLoadedMachineMs = 30000;

// Gives an empty string when no tip exists or the tip is hidden. A check that the text differs
// from some tip therefore also passes when nothing is shown.
QString tipText()
{
    CTipPopWidget *tip = CTools::currentTip();
    return tip && tip->isVisible() ? tip->text() : QString();
}

} // namespace

// addColumn and QFETCH carry the enum through the meta-type system. The declaration has to stand
// at global scope and before the first use as a column type.
Q_DECLARE_METATYPE(AvatarProblem)

class TestMoreWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before all cases, while init() and cleanup() run around each case
    // and, where there is a table, around each of its rows.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot ending in _data with the slot of the same name without it, so the two
    // must be renamed together; otherwise the case runs without its table.
    void landlineCheck_data();
    void landlineCheck();
    void emailCheck_data();
    void emailCheck();
    void avatarFileCheck_data();
    void avatarFileCheck();

    void openingTwiceKeepsOnePageOnTheAccountTab();
    void navigationClosesThePage();
    void switchesAreWrittenWhereTheyBelong();
    void autoLoginAlsoRemembersThePassword();
    void unchangedFieldsSendNothing();
    void emptiedNicknameKeepsTheCurrentName();
    void returnInAFieldCommitsIt_data();
    void returnInAFieldCommitsIt();
    void leavingThePageKeepsWhatWasTyped_data();
    void leavingThePageKeepsWhatWasTyped();
    void aRefusedFieldKeepsItsStoredValueAndThePageIsLeft_data();
    void aRefusedFieldKeepsItsStoredValueAndThePageIsLeft();
    void leavingUnchangedSendsNothingWhenNoSexIsPicked();
    void aSecondChangeWhileTheFirstIsOnItsWayIsSentToo_data();
    void aSecondChangeWhileTheFirstIsOnItsWayIsSentToo();
    void invalidInputIsRefusedWithATip_data();
    void invalidInputIsRefusedWithATip();
    void successTipWaitsForTheService();
    void refusedUpdateShowsNoSuccess();
    void oversizedAvatarOpensTheSizeDialog();
    void avatarThatIsNoPictureIsRefused();
    void avatarTravelsToThePersonRecord();

    void anEmptyFieldShowsItsHintPaler_data();
    void anEmptyFieldShowsItsHintPaler();
    void screenshotsOfTheThreeTabs();

private:
    // Looks a widget up by its object name on the page now open. The result is null when the page
    // is gone or the name or type does not match, and the cases use it unchecked, so they may call
    // it only while the page is open.
    template <class T>
    T *child(const char *name)
    {
        return m_page ? m_page->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    QString writePicture(const QString &name, int width);
    // Waits for n requests to the path and returns those recorded. The list can be shorter after a
    // timeout, so a caller checks its size before it takes first().
    QList<orvtest::RecordedRequest> waitFor(const QString &path, int n);
    // Leaves the page by its back button, or by another page of the main window.
    void leavePage(bool backButton);

    // The exact request counts in the cases rest on init() leaving the server with no requests
    // recorded by an earlier case. Being declared before m_window, it is also destroyed after it.
    orvtest::LoopbackServer m_server;
    mwtest::ImRecorder m_im;
    std::unique_ptr<CMainWindow> m_window;
    // Turns null by itself when the page object is destroyed, which is how the cases see that the
    // page has really been left. A plain pointer would dangle there.
    QPointer<CMoreWidget> m_page;
    // One directory for the whole class, removed with the test object. Files of different cases
    // lie side by side, so each case uses names of its own.
    QTemporaryDir m_files;
};

// A failure here makes Qt Test skip the cases, so none of them runs without a place for its files.
void TestMoreWidget::initTestCase()
{
    QVERIFY(m_files.isValid());
}

// Service, login and recorder are in place before the window is built, so whatever the window asks
// for as it starts already finds them.
void TestMoreWidget::init()
{
    QVERIFY(mwtest::startService(m_server));
    mwtest::logInTestUser();
    m_im.install();
    m_window = std::make_unique<CMainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Navigation closes the settings page, so the window has to have arrived at its home page
    // before the page is opened; a late start-up navigation could otherwise take it away in the
    // middle of a case.
    QTRY_COMPARE(m_window->currentNavId(), NavigateParam::kHome);
    // instance() makes the page when there is none and otherwise returns the one that is open, so
    // m_page has to be fetched again after each close.
    m_page = CMoreWidget::instance();
    QVERIFY(m_page);
    m_page->showAccountTab();
}

// Also runs after a failed case, and after one that has already left the page. The page goes
// before the window it belongs to. Closing it commits accepted edits, so one more update may leave
// here, after the case has done its counting.
void TestMoreWidget::cleanup()
{
    CMoreWidget::closePage();
    m_window.reset();
    mwtest::resetWindows();
}

// The outcome of the wait is not passed on: after a timeout the list is too short and the caller's
// size check fails. Asking for one and comparing with one also catches a surplus request that has
// arrived by then.
QList<orvtest::RecordedRequest> TestMoreWidget::waitFor(const QString &path, int n)
{
    m_server.waitForRequestsTo(path, n);
    return m_server.requestsTo(path);
}

// The page may still exist when this returns, since the navigation is only posted. Callers wait
// with QTRY_VERIFY(!m_page) before they look at what leaving did.
void TestMoreWidget::leavePage(bool backButton)
{
    if (backButton) {
        child<QPushButton>("pushButton_2")->click();
        return;
    }
    NavigateParam param;
    param.navId = NavigateParam::kCloudDrive;
    m_window->postNavigate(param);
}

// Makes a square picture in one colour and returns its full path. The content is PNG whatever
// suffix the name has.
QString TestMoreWidget::writePicture(const QString &name, int width)
{
    QImage image(width, width, QImage::Format_RGB32);
    image.fill(QColor(64, 156, 242));
    const QString path = m_files.filePath(name);
    image.save(path, "PNG");
    return path;
}

// The rows pin 7 to 13 digits, counted after trimming: "  02188886666 " has 11 and passes, while a
// space inside is refused. The full-width row also has 11 characters, which QChar::isDigit() would
// accept, so the check must allow ASCII digits only.
void TestMoreWidget::landlineCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("6 digits") << "123456" << false;
    QTest::newRow("7 digits") << "1234567" << true;
    QTest::newRow("13 digits") << "1234567890123" << true;
    QTest::newRow("14 digits") << "12345678901234" << false;
    QTest::newRow("space inside") << "021 88886666" << false;
    QTest::newRow("spaces around") << "  02188886666 " << true;
    QTest::newRow("letters") << "0218888abc" << false;
    QTest::newRow("full-width digits") << "０２１８８８８６６６６" << false;
}

void TestMoreWidget::landlineCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(settingschecks::isLandlineValid(text), valid);
}

// The rows fit a loose rule: after trimming, both an at sign and a dot must stand somewhere behind
// the first character. In ".lin@example" the only dot is at index 0, so it fails; in
// "lin.xiao@example" the dot at index 3 is enough, although the domain has none.
void TestMoreWidget::emailCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "lin@example.com" << true;
    QTest::newRow("dot before at") << "lin.xiao@example" << true;
    QTest::newRow("starts with at") << "@example.com" << false;
    QTest::newRow("no dot") << "lin@example" << false;
    QTest::newRow("only dot first") << ".lin@example" << false;
    QTest::newRow("trimmed") << "  lin@example.com  " << true;
}

void TestMoreWidget::emailCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(settingschecks::isEmailValid(text), valid);
}

// The limit is inclusive: 1048576 bytes pass and 1048577 do not. The suffix is compared without
// regard to case but as a whole, so "JPG" passes while "jpgz", which merely contains jpg, does
// not.
void TestMoreWidget::avatarFileCheck_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<AvatarProblem>("problem");
    // The cast is needed because a column takes values of exactly its declared type; a plain int
    // in a qint64 column stops the test program.
    QTest::newRow("exactly 1 MiB") << qint64(1048576) << "jpg" << AvatarProblem::Ok;
    QTest::newRow("one byte more") << qint64(1048577) << "jpg" << AvatarProblem::TooLarge;
    QTest::newRow("capital JPG") << qint64(1000) << "JPG" << AvatarProblem::Ok;
    QTest::newRow("png") << qint64(1000) << "png" << AvatarProblem::Ok;
    QTest::newRow("jpeg") << qint64(1000) << "jpeg" << AvatarProblem::Ok;
    QTest::newRow("bmp") << qint64(1000) << "bmp" << AvatarProblem::Ok;
    QTest::newRow("gif") << qint64(1000) << "gif" << AvatarProblem::BadSuffix;
    QTest::newRow("suffix holding jpg") << qint64(1000) << "jpgz" << AvatarProblem::BadSuffix;
    QTest::newRow("no suffix") << qint64(1000) << "" << AvatarProblem::BadSuffix;
}

void TestMoreWidget::avatarFileCheck()
{
    QFETCH(qint64, size);
    QFETCH(QString, suffix);
    QFETCH(AvatarProblem, problem);
    QCOMPARE(settingschecks::checkAvatarFile(size, suffix), problem);
}

// The page is first moved to tab 2. Finding tab 0 afterwards then shows that the avatar's signal
// switched it, and not that it stayed where init() had put it.
void TestMoreWidget::openingTwiceKeepsOnePageOnTheAccountTab()
{
    child<QPushButton>("settingBtn")->click();
    QCOMPARE(m_page->currentTab(), 2);
    // The tab button that is checked, clicked again, keeps its tab.
    child<QPushButton>("settingBtn")->click();
    QCOMPARE(m_page->currentTab(), 2);
    // The navigation bar's avatar opens the same page on its first tab.
    emit m_window->navigateBar()->signalAccountClicked();
    QCOMPARE(CMoreWidget::instance(), m_page.data());
    QCOMPARE(m_page->currentTab(), 0);
    QVERIFY(child<QPushButton>("account")->isChecked());
    QVERIFY(!child<QPushButton>("settingBtn")->isChecked());
    QCOMPARE(m_page->pos(), m_window->pageOrigin());
}

void TestMoreWidget::navigationClosesThePage()
{
    NavigateParam param;
    param.navId = NavigateParam::kCloudDrive;
    m_window->postNavigate(param);
    // Two things are checked: the page object is destroyed, and the class no longer counts a page
    // as open. If only the first held, a later instance() could hand out a dead page.
    QTRY_VERIFY(!m_page);
    QVERIFY(!CMoreWidget::isOpen());
}

void TestMoreWidget::switchesAreWrittenWhereTheyBelong()
{
    // The switches are read back from the configuration, so its row has to be there before the
    // first click.
    QVERIFY(mwtest::ensureConfigRow());
    CConfigDB *config = CConfigDB::instance();
    // This switch works the other way round: checked means that closing does not exit. From
    // unchecked, the first click checks it and exitOnClose() is false; the second unchecks it and
    // exitOnClose() is true.
    auto *exit = child<QPushButton>("exitSysIcon");
    exit->setChecked(false);
    exit->click();
    QVERIFY(!config->exitOnClose());
    exit->click();
    QVERIFY(config->exitOnClose());

    // For each switch setChecked() fixes the starting state, whatever was stored, and click()
    // flips it. Here checked becomes unchecked and tone() is false; the new value must also reach
    // the messaging side, recorded as "tone 0".
    auto *tone = child<QPushButton>("promptTone");
    tone->setChecked(true);
    tone->click();
    QVERIFY(!config->tone());
    QCOMPARE(m_im.calls.last(), QStringLiteral("tone 0"));

    auto *flash = child<QPushButton>("moveSysIcon");
    flash->setChecked(true);
    flash->click();
    QVERIFY(!config->newsFlash());
    auto *balloon = child<QPushButton>("dtBalloonTip");
    balloon->setChecked(false);
    balloon->click();
    QVERIFY(config->balloonTip());
}

void TestMoreWidget::autoLoginAlsoRemembersThePassword()
{
    UserData data;
    data.account = mwtest::kUserName;
    data.password = QStringLiteral("secret-1");
    data.rememberFlag = QStringLiteral("0");
    data.autoLoginFlag = QStringLiteral("0");
    // Written after init() has built the page. That the password is still "secret-1" at the end
    // shows that a click changes the stored record and does not write back an older copy.
    QVERIFY(CUserData::write(data));
    auto *autoLogin = child<QPushButton>("autoLogin");
    autoLogin->setChecked(false);
    // The coupling goes one way. Starting from auto-login 0 and remember 0, switching on gives 1
    // and 1; switching off gives 0 and 1, so the password stays remembered.
    autoLogin->click();
    CUserData::read(data);
    QCOMPARE(data.autoLoginFlag, QStringLiteral("1"));
    QCOMPARE(data.rememberFlag, QStringLiteral("1"));
    autoLogin->click();
    CUserData::read(data);
    QCOMPARE(data.autoLoginFlag, QStringLiteral("0"));
    QCOMPARE(data.rememberFlag, QStringLiteral("1"));
    QCOMPARE(data.password, QStringLiteral("secret-1"));
}

void TestMoreWidget::unchangedFieldsSendNothing()
{
    // The placeholder name "无" counts as no new nickname, so this save has nothing to send. An
    // absent request cannot be waited for; instead the next save must be the only one recorded,
    // and had this one been sent there would be two.
    child<QLineEdit>("lineEdit_name")->setText(QStringLiteral("无"));
    m_page->savePersonalInfo();
    // The next save, with one change, is the first request the service sees.
    child<QLineEdit>("lineEditPosition")->setText(QStringLiteral("架构师"));
    m_page->savePersonalInfo();
    const auto sent = waitFor(kUpdate, 1);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(header(sent.first(), "occupation"), QStringLiteral("架构师"));
    // An update carries the whole profile and not just the changed field: name, id and sex go
    // along with their stored values.
    QCOMPARE(header(sent.first(), "pname"), QStringLiteral("林晓"));
    QCOMPARE(header(sent.first(), "pid"), QString::number(mwtest::kUserId));
    QCOMPARE(header(sent.first(), "sex"), QStringLiteral("1"));
}

void TestMoreWidget::emptiedNicknameKeepsTheCurrentName()
{
    // An empty nickname counts as unchanged and never reaches the service as a blank name. The
    // e-mail saved afterwards serves as the one expected request and also shows that the spaces
    // around it are trimmed.
    child<QLineEdit>("lineEdit_name")->clear();
    m_page->savePersonalInfo();
    child<QLineEdit>("lineEditEmail")->setText(QStringLiteral(" lx@example.org "));
    m_page->savePersonalInfo();
    const auto sent = waitFor(kUpdate, 1);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(header(sent.first(), "pname"), QStringLiteral("林晓"));
    QCOMPARE(header(sent.first(), "email"), QStringLiteral("lx@example.org"));
}

void TestMoreWidget::returnInAFieldCommitsIt_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sent");
    // The columns are the field's object name, the text typed, the header key it is sent under and
    // the value expected there. The nickname rows type spaces around the name and expect them
    // gone.
    QTest::addColumn<bool>("pressOnTheCard"); // else Return
    QTest::newRow("nickname") << "lineEdit_name" << QStringLiteral(" 林小晓 ") << "pname"
                              << QStringLiteral("林小晓") << false;
    QTest::newRow("occupation") << "lineEditPosition" << QStringLiteral("架构师") << "occupation"
                                << QStringLiteral("架构师") << false;
    // The key is spelled offcePhone in the request, and the lookup goes by that exact spelling.
    QTest::newRow("landline") << "lineEditTele" << QStringLiteral("02166667777") << "offcePhone"
                              << QStringLiteral("02166667777") << false;
    QTest::newRow("e-mail") << "lineEditEmail" << QStringLiteral("lx@example.org") << "email"
                            << QStringLiteral("lx@example.org") << false;
    QTest::newRow("nickname, a press on the card's background")
        << "lineEdit_name" << QStringLiteral(" 林小晓 ") << "pname" << QStringLiteral("林小晓") << true;
}

// Return commits the field as a press on the card's background does.
void TestMoreWidget::returnInAFieldCommitsIt()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, sent);
    QFETCH(bool, pressOnTheCard);
    // The temporary byte array lives until the end of the full expression, so its pointer is valid
    // during the call; it must not be kept in a variable of its own.
    auto *edit = child<QLineEdit>(field.toLatin1().constData());
    // The field already holds the stored value, and typing would otherwise add to it.
    edit->clear();
    formsteps::typeText(edit, text);
    // The press has to land on the card itself. A point over one of its fields would only move the
    // keyboard there.
    if (pressOnTheCard)
        QTest::mouseClick(child<QWidget>("page"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    else
        QTest::keyClick(edit, Qt::Key_Return);
    const auto requests = waitFor(kUpdate, 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(header(requests.first(), key.toLatin1().constData()), sent);
    // Committing a field is not leaving: the page stays open.
    QVERIFY(CMoreWidget::isOpen());
}

void TestMoreWidget::leavingThePageKeepsWhatWasTyped_data()
{
    QTest::addColumn<bool>("backButton");
    QTest::newRow("back button") << true;
    QTest::newRow("another page") << false;
}

// A nickname typed and left without a press on the card is kept.
void TestMoreWidget::leavingThePageKeepsWhatWasTyped()
{
    QFETCH(bool, backButton);
    auto *name = child<QLineEdit>("lineEdit_name");
    name->clear();
    // The emoji lies outside the basic plane, two UTF-16 units and four UTF-8 bytes, so the name
    // arrives whole only if the encoding keeps surrogate pairs together.
    formsteps::typeText(name, QStringLiteral("晓晓🙂"));
    leavePage(backButton);
    QTRY_VERIFY(!m_page);
    // The page is already destroyed at this point, so the update must not depend on the page
    // living until it is sent or answered.
    const auto requests = waitFor(kUpdate, 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(header(requests.first(), "pname"), QStringLiteral("晓晓🙂"));
    QCOMPARE(header(requests.first(), "occupation"), QStringLiteral("产品经理"));
}

void TestMoreWidget::aRefusedFieldKeepsItsStoredValueAndThePageIsLeft_data()
{
    QTest::addColumn<bool>("backButton");
    QTest::addColumn<bool>("nameToo");
    QTest::newRow("back button, a new nickname too") << true << true;
    QTest::newRow("another page, a new nickname too") << false << true;
    QTest::newRow("back button, the landline alone") << true << false;
}

// Leaving never traps the person: a refused landline says so once, keeps
// its stored value, and what the checks accept is saved.
void TestMoreWidget::aRefusedFieldKeepsItsStoredValueAndThePageIsLeft()
{
    QFETCH(bool, backButton);
    QFETCH(bool, nameToo);
    auto *landline = child<QLineEdit>("lineEditTele");
    landline->clear();
    // Five digits are below the minimum of seven, so the landline check refuses the text.
    formsteps::typeText(landline, QStringLiteral("12345"));
    if (nameToo) {
        auto *name = child<QLineEdit>("lineEdit_name");
        name->clear();
        formsteps::typeText(name, QStringLiteral("晓晓"));
    }
    leavePage(backButton);
    QTRY_VERIFY(!m_page);
    // Read after the page is gone, so the tip must not disappear together with the page.
    QCOMPARE(tipText(), QStringLiteral("请输入正确的手机号！"));
    if (!nameToo) {
        // Nothing the checks accept changed: the next page's change is the
        // first request the service sees.
        m_page = CMoreWidget::instance();
        auto *occupation = child<QLineEdit>("lineEditPosition");
        occupation->clear();
        formsteps::typeText(occupation, QStringLiteral("总监"));
        CMoreWidget::closePage();
    }
    const auto requests = waitFor(kUpdate, 1);
    // In the row with the landline alone, a request sent for the refused value would make this
    // two.
    QCOMPARE(requests.size(), 1);
    // The refused "12345" is replaced by the landline on record, while an accepted nickname in the
    // same profile still goes through.
    QCOMPARE(header(requests.first(), "offcePhone"), QStringLiteral("02188886666"));
    QCOMPARE(header(requests.first(), "pname"), nameToo ? QStringLiteral("晓晓") : QStringLiteral("林晓"));
    QCOMPARE(header(requests.first(), "occupation"),
        nameToo ? QStringLiteral("产品经理") : QStringLiteral("总监"));
}

// A record that names neither sex leaves both buttons unpicked: leaving
// the page unchanged sends nothing, and a change keeps the record's value.
void TestMoreWidget::leavingUnchangedSendsNothingWhenNoSexIsPicked()
{
    // The page from init() was filled from a record with sex 1. It is closed before the record
    // changes so that the next one is built from the new value.
    CMoreWidget::closePage();
    UserInfo user = CUserManager::instance()->currentUserInfo();
    // Neither radio button stands for 2. With none picked, the page must not take the missing
    // choice for an edit, and must pass the 2 on unchanged when another field is saved.
    user.curUser.sex = 2;
    CUserManager::instance()->setUserInfo(user);
    m_page = CMoreWidget::instance();
    QVERIFY(!child<QRadioButton>("radioBtnMan")->isChecked());
    QVERIFY(!child<QRadioButton>("radioBtnWoman")->isChecked());
    CMoreWidget::closePage();
    // The next page's change is the first request the service sees.
    m_page = CMoreWidget::instance();
    auto *occupation = child<QLineEdit>("lineEditPosition");
    occupation->clear();
    formsteps::typeText(occupation, QStringLiteral("总监"));
    CMoreWidget::closePage();
    const auto requests = waitFor(kUpdate, 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(header(requests.first(), "occupation"), QStringLiteral("总监"));
    QCOMPARE(header(requests.first(), "sex"), QStringLiteral("2"));
}

void TestMoreWidget::aSecondChangeWhileTheFirstIsOnItsWayIsSentToo_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("nickname") << "lineEdit_name" << QStringLiteral("林小晓") << "pname";
    QTest::newRow("landline") << "lineEditTele" << QStringLiteral("02166667777") << "offcePhone";
    QTest::newRow("e-mail") << "lineEditEmail" << QStringLiteral("lx@example.org") << "email";
}

// Only the same profile again is held back while one is on its way: a
// second change, made before the first is answered, is sent as well.
void TestMoreWidget::aSecondChangeWhileTheFirstIsOnItsWayIsSentToo()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, key);
    // Held: the first change is still on its way when the second is made.
    m_server.route("POST", kUpdate, orvtest::Answer::envelope(200, true).heldUntil("changes"));
    auto *occupation = child<QLineEdit>("lineEditPosition");
    occupation->clear();
    formsteps::typeText(occupation, QStringLiteral("架构师"));
    QTest::keyClick(occupation, Qt::Key_Return);
    // The same again is not.
    QTest::keyClick(occupation, Qt::Key_Return);
    auto *edit = child<QLineEdit>(field.toLatin1().constData());
    edit->clear();
    formsteps::typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    const auto requests = waitFor(kUpdate, 2);
    // Three times Return, two requests: the occupation, its suppressed repeat, then the other
    // field. Had the repeat been sent, either the count would be three or the two recorded would
    // both lack the new text.
    QCOMPARE(requests.size(), 2);
    // Let go only after both requests are in; released earlier, the first could be answered before
    // the second was made.
    m_server.release("changes");
    QStringList sent;
    for (const auto &request : requests)
        sent << header(request, key.toLatin1().constData());
    // The two are sent side by side and may arrive in either order, so the new text is looked for
    // in both and not just in the last.
    QVERIFY(sent.contains(text));
}

void TestMoreWidget::invalidInputIsRefusedWithATip_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::newRow("landline") << "lineEditTele"
                              << "12345"
                              << "请输入正确的手机号！";
    QTest::newRow("e-mail") << "lineEditEmail"
                            << "lin@example"
                            << "请输入正确的邮箱地址！";
}

void TestMoreWidget::invalidInputIsRefusedWithATip()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    child<QLineEdit>(field.toLatin1().constData())->setText(text);
    m_page->savePersonalInfo();
    QCOMPARE(tipText(), tip);
    // A refused text stays in the field, unlike when the page is left, so that the person can
    // correct it.
    QCOMPARE(child<QLineEdit>(field.toLatin1().constData())->text(), text);
    // Fixed, the next save is the first the service sees.
    child<QLineEdit>(field.toLatin1().constData())->setText(QStringLiteral("02166667777"));
    // In the e-mail row the line above has put a landline number into this very field. Setting it
    // here again leaves both rows with valid input.
    child<QLineEdit>("lineEditEmail")->setText(QStringLiteral("ok@example.com"));
    m_page->savePersonalInfo();
    const auto sent = waitFor(kUpdate, 1);
    // One request also means that the refused save sent nothing.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(header(sent.first(), "email"), QStringLiteral("ok@example.com"));
}

void TestMoreWidget::successTipWaitsForTheService()
{
    // The delay leaves room for the check right after the save, which must find no success tip
    // while the answer is still outstanding.
    m_server.route("POST", kUpdate, orvtest::Answer::envelope(200, true).withDelay(100));
    // Set up before the save, because a spy records only what is emitted after it was made.
    QSignalSpy replies(CUserManager::instance(), &CUserManager::signal_profileSaved);
    child<QLineEdit>("lineEditPosition")->setText(QStringLiteral("设计师"));
    m_page->savePersonalInfo();
    QVERIFY(tipText() != QStringLiteral("修改成功"));
    // The tip goes again after two seconds: looked at as the answer is
    // handled, however late that is, not polled for.
    QVERIFY(replies.wait(kLoadedMachineMs));
    QCOMPARE(replies.first().at(1).toBool(), true);
    QCOMPARE(tipText(), QStringLiteral("修改成功"));
}

void TestMoreWidget::refusedUpdateShowsNoSuccess()
{
    m_server.route("POST", kUpdate, orvtest::Answer::envelope(500, QVariant(), QStringLiteral("保存失败")));
    QSignalSpy replies(CUserManager::instance(), &CUserManager::signal_profileSaved);
    child<QLineEdit>("lineEditPosition")->setText(QStringLiteral("设计师"));
    m_page->savePersonalInfo();
    QVERIFY(replies.wait(5000));
    // Lets work queued by the answer run first, so that a success tip shown a moment late would
    // still be noticed. Only the success text is excluded; the refusal may show a tip of its own.
    QCoreApplication::processEvents();
    QVERIFY(tipText() != QStringLiteral("修改成功"));
}

void TestMoreWidget::oversizedAvatarOpensTheSizeDialog()
{
    const QString path = m_files.filePath(QStringLiteral("big.jpg"));
    QFile big(path);
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Growing the file to 1048577 bytes gives it the size without writing a picture. Its suffix is
    // allowed and its content is no image, so the size dialog also shows that the size is judged
    // before the content.
    QVERIFY(big.resize(settingschecks::kAvatarMaxBytes + 1));
    big.close();
    m_page->useAvatarFile(path);
    // The cast gives null when no popup is open or when it is of another class.
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    QCOMPARE(warn->width(), 380);
    QVERIFY(m_server.requestsTo(kTempUpload).isEmpty());
}

void TestMoreWidget::avatarThatIsNoPictureIsRefused()
{
    const QString path = m_files.filePath(QStringLiteral("broken.png"));
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The suffix is allowed and the size is tiny, so only an attempt to read the content as a
    // picture can refuse this file.
    broken.write("this is not a picture");
    broken.close();
    m_page->useAvatarFile(path);
    QCOMPARE(tipText(), QStringLiteral("图片格式不正确，请选择jpg、png、jpeg或bmp格式文件"));
    // No such file is written to the directory: the name alone is enough for the refusal.
    m_page->useAvatarFile(m_files.filePath(QStringLiteral("animated.gif")));
    QCOMPARE(tipText(), QStringLiteral("图片格式不正确，请选择jpg、png、jpeg或bmp格式文件"));
    // A good picture next: its upload is the first the service sees.
    m_page->useAvatarFile(writePicture(QStringLiteral("good.png"), 64));
    const auto uploads = waitFor(kTempUpload, 1);
    // Exactly one upload, and it is good.png: neither refused file was sent before it.
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads.first().multipartParts().size(), 1);
    QVERIFY(uploads.first().multipartParts().first().fileName.endsWith("good.png"));
}

void TestMoreWidget::avatarTravelsToThePersonRecord()
{
    // The id is 2^53 + 1, which a double cannot hold: read as one it would become
    // 9007199254740992. It has to stay an exact integer through both later requests. The bare 5 in
    // the list is no file entry and must be skipped.
    m_server.route("POST", kTempUpload,
        orvtest::Answer::envelopeRaw(200, "[{\"id\":9007199254740993,\"title\":\"good.png\"}, 5]"));
    m_page->useAvatarFile(writePicture(QStringLiteral("avatar.png"), 80));
    const auto formal = waitFor(kFormal, 1);
    QCOMPARE(formal.size(), 1);
    // The formal-file request is a JSON array with the id as a string, which keeps its last digit.
    QCOMPARE(QJsonDocument::fromJson(formal.first().body).array(),
        QJsonArray {QStringLiteral("9007199254740993")});

    // A formal-file answer for another document changes nothing.
    emit CWebService::instance()->signal_response_uploadprojectdoc(
        QVariant::fromValue<qint64>(77), QVariantMap {{QStringLiteral("code"), 200}});
    // Gives a reaction to the foreign answer the chance to run. An update sent because of document
    // 77 would show in the count or in picon below.
    QCoreApplication::processEvents();
    // Ours: the person record takes the new picture.
    const auto updates = waitFor(kUpdate, 1);
    QCOMPARE(updates.size(), 1);
    QCOMPARE(header(updates.first(), "picon"), QStringLiteral("9007199254740993"));
    QCOMPARE(header(updates.first(), "pname"), QStringLiteral("林晓"));
    QTRY_COMPARE(tipText(), QStringLiteral("修改成功"));
}

// An empty profile field shows its hint ("请填写您的座机") paler than a value:
// drawn as dark as the typed text, a hint reads as a landline on record. Also
// once the field has had the keyboard (its style's focus look).
void TestMoreWidget::anEmptyFieldShowsItsHintPaler_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("nickname") << "lineEdit_name";
    QTest::newRow("occupation") << "lineEditPosition";
    QTest::newRow("landline") << "lineEditTele";
    QTest::newRow("e-mail") << "lineEditEmail";
}

void TestMoreWidget::anEmptyFieldShowsItsHintPaler()
{
    QFETCH(QString, name);
    auto *edit = m_page->findChild<QLineEdit *>(name);
    QVERIFY(edit && edit->isVisible());
    QVERIFY(!edit->placeholderText().isEmpty());
    // The dark pixels of the text area: the cores of the glyphs drawn in the
    // text colour (the text cursor of a focused field adds a thin line).
    const auto dark = [edit] {
        const QImage shot = edit->grab().toImage();
        int count = 0;
        // Three pixels at each edge are left out so that the field's frame is not counted as text.
        for (int y = 3; y < shot.height() - 3; ++y) {
            for (int x = 3; x < shot.width() - 3; ++x) {
                const QRgb pixel = shot.pixel(x, y);
                // A pixel is dark when its brightest channel is below 0x70, that is 112. A grey of
                // 0x33 counts and one of 0x99 does not; a strong blue does not either, as one
                // bright channel is enough to exclude it.
                count += qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel))) < 0x70 ? 1 : 0;
            }
        }
        return count;
    };
    // The hint's own words are set as the value, so both pictures hold the same glyphs and differ
    // only in how they are drawn.
    edit->setText(edit->placeholderText());
    const int typed = dark();
    // Makes sure that enough text was drawn for the comparison to mean something. With 41 dark
    // pixels the hint must stay below 10.
    QVERIFY(typed > 40);
    edit->clear();
    QVERIFY2(dark() < typed / 4, qPrintable(QStringLiteral("hint %1, value %2").arg(dark()).arg(typed)));
    // The field has the keyboard once its window is active, which a busy
    // machine makes it late; a tip of an earlier case, still up, may take
    // the activation meanwhile: asked again until the field has it.
    QVERIFY(QTest::qWaitFor(
        [this, edit] {
            if (!edit->hasFocus()) {
                m_window->activateWindow();
                edit->setFocus();
            }
            return edit->hasFocus();
        },
        kLoadedMachineMs));
    QVERIFY2(dark() < typed / 4, "the hint darkens with the keyboard in the field");
    // The keyboard moves to another field of the page; for the e-mail row that has to be the
    // nickname, since the e-mail field is the one being tested.
    child<QLineEdit>(name == QLatin1String("lineEditEmail") ? "lineEdit_name" : "lineEditEmail")->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QVERIFY2(dark() < typed / 4, "the hint darkens once the field had the keyboard");
}

void TestMoreWidget::screenshotsOfTheThreeTabs()
{
    m_window->resize(1280, 800);
    // The page follows the window's new size with some delay, and a picture taken earlier would
    // show the old layout.
    QTRY_VERIFY(m_page->width() > 1200);
    // The two arrays run in parallel: entry i of the second names the picture of the tab opened by
    // entry i of the first.
    const char *tabs[] = {"account", "passwordBtn", "settingBtn"};
    const char *names[] = {"settings_account", "settings_security", "settings_general"};
    for (int i = 0; i < 3; ++i) {
        if (i == 0)
            m_page->showAccountTab();
        else
            child<QPushButton>(tabs[i])->click();
        // Lets pending layout and paint work for the new tab finish before the window is grabbed.
        QCoreApplication::processEvents();
        QVERIFY(m_window->grab().save(orvtest::screenshotPath(QLatin1String(names[i]))));
    }
}

ORV_TEST_CLASS(TestMoreWidget);

#include "tst_cmorewidget.moc"
