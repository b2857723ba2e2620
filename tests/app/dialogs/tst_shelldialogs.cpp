// The shell's small dialogs and pop-ups: the password checks and what the
// change sends, the about dialog's version and notes, quick create's
// buttons, the new-project request, the page frame's least size and the
// shop's cards and addresses.
#include <app/dialogs/caboutwidget.h>
#include <app/dialogs/cfastnewwidget.h>
#include <app/dialogs/cquickcreatedialogs.h>
#include <app/dialogs/cupdatepassword.h>
#include <app/mainwindow/cmainpage.h>
#include <app/shop/cshoppagewidget.h>
#include <core/cconfigmanager.h>
#include <core/cwebservice.h>
#include <support/browserrecorder.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/showwidgetbyname.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using servicetest::headerText;

namespace {
// The same constant names the scripted route and the path looked for among the sent requests, so a
// test cannot script one address and check another.
const QString kPasswordPath = QStringLiteral("/tw/itOrgManagerService/updatePwd");
const QString kNewTaskPath = QStringLiteral("/tc/taskService/addTaskByTemplate");

// A main window for the dialogs opened over its shade, active.
std::unique_ptr<QWidget> showMainWindow()
{
    auto main = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    main->resize(1200, 800);
    // The manager gets a bare pointer while the unique_ptr keeps the ownership, so a caller has to
    // set the manager's main window back to null before it lets the window go.
    CWidgetManager::instance()->setMainWindow(main.get());
    main->show();
    main->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // tests that type into the focused widget need activation, not mere exposure.
    if (!QTest::qWaitForWindowActive(main.get())) {
        // Returning null destroys the window just made, so the manager must forget its address
        // first. Callers check the null result with QVERIFY.
        CWidgetManager::instance()->setMainWindow(nullptr);
        return nullptr;
    }
    return main;
}

// Brings the shared widget manager back to a state without pop-ups. The open pop-up goes first,
// then the shade, then whatever uses of the shade are still counted, and last the widgets that
// asked for deletion. It works with nothing open too: no pop-up and a count of zero skip the first
// and third steps.
void closePopups()
{
    CWidgetManager *manager = CWidgetManager::instance();
    if (QWidget *popup = manager->currentPopup())
        popup->close();
    manager->dismissShade(false);
    // More than one user may still hold the shade, so it is released until the count is zero. The
    // loop relies on each release lowering that count.
    while (manager->shadeUsers() > 0)
        manager->releaseShade(true);
    // Qt holds back deferred deletions until control returns to the event loop they were posted
    // under. Sending them by type makes closed widgets go now, not during a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// QtTest runs the private slots as test functions, apart from init, cleanup and the slots ending
// in _data, which supply rows. init and cleanup run around each row, so rows share no service
// state, but the singletons (CWidgetManager, CFastNewWidget, CWebService) and the g_ settings
// outlive a row and have to be put back by the test or by cleanup.
class TestShellDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void passwordChecks_data();
    void passwordChecks();
    void passwordButtonNeedsAllThreeFieldsAndStaysOffWhileSent();
    void passwordRefusalShowsItsReasonInTheDialog_data();
    void passwordRefusalShowsItsReasonInTheDialog();
    void anAnswerOfAClosedPasswordDialogIsNoOtherDialogs();
    void enterInAPasswordFieldConfirmsAndNeverCloses_data();
    void enterInAPasswordFieldConfirmsAndNeverCloses();
    void typingAtOnceGoesIntoTheOldPassword();
    void aboutShowsTheVersionAndTheReleaseNotes_data();
    void aboutShowsTheVersionAndTheReleaseNotes();
    void agreementAddressComesFromItsSetting();
    void enterInTheAboutDialogAnswersConfirm();
    void quickCreateButtonsOpenTheirDialogs_data();
    void quickCreateButtonsOpenTheirDialogs();
    void quickCreateTakesOnlyLeftPressesAndHidesWhenDeactivated();
    void newProjectSendsItsSummary();
    void mobileNumberCheck_data();
    void mobileNumberCheck();
    void frameNeverShrinksBelowItsLeastSizeAndKeepsTheTitleBarAsWide();
    void shopCardsComeFromTheSetting();
    void shopAddressesEncodeUserDataAndOpenOnlyWebPages_data();
    void shopAddressesEncodeUserDataAndOpenOnlyWebPages();

private:
    // Started anew by init before each row, so a test scripts only the routes whose answers matter
    // to it.
    servicetest::ServiceFixture m_service;
};

void TestShellDialogs::init()
{
    // A failed check in init makes QtTest pass over the test function, so no row runs against a
    // service that did not start.
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
}

void TestShellDialogs::cleanup()
{
    // QtTest calls this also after a test function that left early at a failed check, so a pop-up
    // still open then does not reach the next row.
    closePopups();
}

// An empty problem means the change is accepted. Several rows break two rules at once, and the
// expected text then fixes the order of the checks: missing fields first, then the 6 to 20
// character rule on both new fields, then the comparison of the two.
void TestShellDialogs::passwordChecks_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("problem");
    const QString ok;
    // The blank inside the new password is allowed; only the row with a leading blank is refused
    // for one.
    QTest::newRow("good") << "orv12345"
                          << "new pass1"
                          << "new pass1" << ok;
    QTest::newRow("old only blanks") << "   "
                                     << "abcdef"
                                     << "abcdef" << QStringLiteral("请输入原密码");
    // Six blanks have a permitted length and also differ from the repetition, yet the field is
    // reported as missing, so the test for blanks has to come before the other two.
    QTest::newRow("new only blanks") << "old"
                                     << "      "
                                     << "abcdef" << QStringLiteral("请输入新密码");
    QTest::newRow("five characters") << "old"
                                     << "abcde"
                                     << "abcde" << QStringLiteral("密码由6到20位字母、数字、符号组成");
    // The new password has exactly 20 characters and is fine by itself; the repetition has 21. The
    // two differ as well, but the length message wins, so the rule must be applied to the
    // repetition before the two are compared.
    QTest::newRow("21 in the repetition")
        << "old"
        << "abcdefghijklmnopqrst"
        << "abcdefghijklmnopqrstu" << QStringLiteral("密码由6到20位字母、数字、符号组成");
    // Eight characters is a permitted length, so this row fails for its two Chinese characters
    // alone.
    QTest::newRow("not ASCII") << "old" << QStringLiteral("密码abcdef") << QStringLiteral("密码abcdef")
                               << QStringLiteral("密码由6到20位字母、数字、符号组成");
    QTest::newRow("leading blank") << "old"
                                   << " abcdef"
                                   << " abcdef" << QStringLiteral("密码由6到20位字母、数字、符号组成");
    // Both spellings satisfy the character rule, which leaves the comparison to refuse them: it
    // must be case-sensitive.
    QTest::newRow("case differs") << "old"
                                  << "Abcdef"
                                  << "abcdef" << QStringLiteral("新密码两次输入密码不一致");
}

// Runs each row twice: through passwordChangeProblem directly and through a filled-in dialog. That
// way the dialog cannot drift from the function, either in the text it shows or in whether it
// sends.
void TestShellDialogs::passwordChecks()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QTEST(passwordChangeProblem(oldPassword, newPassword, repeated), "problem");

    CUpdatePassword dialog;
    dialog.findChild<QLineEdit *>(QStringLiteral("oldPassword"))->setText(oldPassword);
    dialog.findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(newPassword);
    dialog.findChild<QLineEdit *>(QStringLiteral("repPassword"))->setText(repeated);
    // QAbstractButton::click() does nothing on a disabled button. Each row puts at least a blank
    // in all three fields, which is enough to enable it, so the press reaches the check.
    dialog.findChild<QPushButton *>(QStringLiteral("applyBtn"))->click();
    QFETCH(QString, problem);
    QCOMPARE(dialog.isWarningShown(), !problem.isEmpty());
    if (!problem.isEmpty()) {
        QCOMPARE(dialog.warning(), problem);
        // The requests are flushed before the sent paths are read; one still on its way would
        // otherwise make the check for its absence pass wrongly.
        QVERIFY(servicetest::flushRequests(m_service));
        QVERIFY(!servicetest::sentPaths(m_service).contains(kPasswordPath));
        return;
    }
    // Digests over UTF-8, the old password as typed.
    const auto sent = m_service.requestsTo(kPasswordPath);
    // The digests travel as hexadecimal text in the request's headers, not in its body, and the
    // old password goes under its own header beside the new one.
    QCOMPARE(headerText(sent.at(0), "oldPassword"), QString::fromLatin1(md5Hex(oldPassword)));
    QCOMPARE(headerText(sent.at(0), "password"), QString::fromLatin1(md5Hex(newPassword)));
    QCOMPARE(headerText(sent.at(0), "proxyUserToken"), servicetest::kToken);
}

// The route never answers, which holds the dialog in its waiting state, so the second press is
// made while the first change is still open.
void TestShellDialogs::passwordButtonNeedsAllThreeFieldsAndStaysOffWhileSent()
{
    m_service.server.route("POST", kPasswordPath, orvtest::Answer::never());
    CUpdatePassword dialog;
    auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("applyBtn"));
    QVERIFY(!apply->isEnabled());
    dialog.findChild<QLineEdit *>(QStringLiteral("oldPassword"))->setText(QStringLiteral(" "));
    dialog.findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(QStringLiteral("abcdef"));
    // Two of three fields are filled here, the old password with a single blank; the empty
    // repetition alone keeps the button off.
    QVERIFY(!apply->isEnabled());
    dialog.findChild<QLineEdit *>(QStringLiteral("repPassword"))->setText(QStringLiteral("abcdef"));
    QVERIFY(apply->isEnabled()); // blanks count as typed here
    // A blank would be refused as a missing old password and nothing would be sent. The
    // replacement also shows that the old password is not held to the ASCII rule: it contains
    // Chinese characters, and the change still goes out.
    dialog.findChild<QLineEdit *>(QStringLiteral("oldPassword"))->setText(QStringLiteral("密码orv12345"));
    dialog.show();
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("dialog_password")));
    apply->click();
    // No event loop has run since the press, so the dialog has to disable the button within the
    // click itself. Waiting for the request to leave would give a quick second press its chance.
    QVERIFY(!apply->isEnabled());
    m_service.requestsTo(kPasswordPath);
    apply->click();
    QVERIFY(servicetest::flushRequests(m_service));
    // Exactly one: the second press came while the button was off, so it added no request.
    QCOMPARE(servicetest::sentPaths(m_service).count(kPasswordPath), 1);
}

// A dialog closed while its change was on its way: the refusal that comes
// back is not the answer of the dialog opened next.
void TestShellDialogs::anAnswerOfAClosedPasswordDialogIsNoOtherDialogs()
{
    // Both dialogs post to the same path, so the digest of the old password is what tells the
    // route whose request it has.
    const QString first = QString::fromLatin1(md5Hex(QStringLiteral("firstTry1")));
    // The digest is captured by value, so the route does not depend on the local variable for as
    // long as the server keeps it.
    m_service.server.route("POST", kPasswordPath, [first](const orvtest::RecordedRequest &request) {
        return QString::fromLatin1(request.header("oldPassword")) == first
            ? orvtest::Answer::envelopeRaw(400, "null", QStringLiteral("原密码错误"))
            : orvtest::Answer::never();
    });
    // The spy is in place before either request is sent, so the answer cannot slip past it.
    QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_updatePassword);
    auto fillAndApply = [](CUpdatePassword &dialog, const QString &old) {
        dialog.findChild<QLineEdit *>(QStringLiteral("oldPassword"))->setText(old);
        dialog.findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(QStringLiteral("newpass12"));
        dialog.findChild<QLineEdit *>(QStringLiteral("repPassword"))->setText(QStringLiteral("newpass12"));
        dialog.findChild<QPushButton *>(QStringLiteral("applyBtn"))->click();
    };
    {
        // The inner scope destroys this dialog right after its press, without waiting for the
        // answer to its change.
        CUpdatePassword closed;
        fillAndApply(closed, QStringLiteral("firstTry1"));
    }
    CUpdatePassword open;
    fillAndApply(open, QStringLiteral("secondTry2"));
    // The second request is never answered, so the signal awaited here can only come from the
    // refusal of the first.
    QVERIFY(answered.wait());
    // The open dialog must ignore that refusal in both respects: no warning, and the button still
    // off because its own change is still waiting. Enabling it here would allow a second change to
    // be sent beside the first.
    QVERIFY(!open.isWarningShown());
    QVERIFY(!open.findChild<QPushButton *>(QStringLiteral("applyBtn"))->isEnabled());
}

// Enter, typed in any field as a person does, acts as 确定 (nothing while a
// field is empty) and never closes the dialog with what was typed.
void TestShellDialogs::enterInAPasswordFieldConfirmsAndNeverCloses_data()
{
    // The field column names where Enter is pressed, not which field is special: all three are
    // typed into in each row, the repetition with the row's own text. The sent column tells
    // whether that Enter may lead to a request.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("sent");
    QTest::newRow("in the repetition, all typed") << "repPassword"
                                                  << "newpass12" << true;
    QTest::newRow("in the old password, all typed") << "oldPassword"
                                                    << "newpass12" << true;
    QTest::newRow("the repetition empty") << "newPassword"
                                          << "" << false;
    // All fields are filled, so the button is on and Enter does confirm; it is the comparison of
    // newpass12 with newpass13 that stops the request.
    QTest::newRow("the repetition differs") << "repPassword"
                                            << "newpass13" << false;
}

void TestShellDialogs::enterInAPasswordFieldConfirmsAndNeverCloses()
{
    QFETCH(QString, field);
    QFETCH(QString, repeated);
    QFETCH(bool, sent);
    // With no answer to come, the dialog cannot react to an outcome, so its state at the end is
    // the work of Enter alone.
    m_service.server.route("POST", kPasswordPath, orvtest::Answer::never());
    CUpdatePassword dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<QPair<QString, QString>> typed {{QStringLiteral("oldPassword"), QStringLiteral("orv12345")},
        {QStringLiteral("newPassword"), QStringLiteral("newpass12")},
        {QStringLiteral("repPassword"), repeated}};
    for (const auto &entry : typed) {
        auto *edit = dialog.findChild<QLineEdit *>(entry.first);
        QVERIFY(edit);
        edit->setFocus();
        // Key events are used in place of setText, so the text arrives as it does from a keyboard.
        // An empty repetition sends no key at all.
        QTest::keyClicks(edit, entry.second);
    }
    auto *target = dialog.findChild<QLineEdit *>(field);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(servicetest::flushRequests(m_service));
    // The count is compared, not mere presence: an Enter handled both by the field and by a
    // default button would show up as 2.
    QCOMPARE(servicetest::sentPaths(m_service).count(kPasswordPath), sent ? 1 : 0);
    QVERIFY(dialog.isVisible());
    // The text has to survive as well; a dialog that stayed open but cleared its fields would
    // still lose what was typed.
    QCOMPARE(
        dialog.findChild<QLineEdit *>(QStringLiteral("newPassword"))->text(), QStringLiteral("newpass12"));
}

// Covers the path from opening to the first key: the focus must reach the old password without a
// click, and Tab must lead on to the new one.
void TestShellDialogs::typingAtOnceGoesIntoTheOldPassword()
{
    // Opened as the settings page opens it, over the main window's shade.
    std::unique_ptr<QWidget> main = showMainWindow();
    QVERIFY(main);
    // A QPointer, because the dialog deletes itself once closed and the test has to see that
    // happen.
    QPointer<QWidget> dialog
        = ShowWidgetByName<CUpdatePassword>(QStringLiteral("CUpdatePassword"), QStringLiteral("修改密码"));
    QVERIFY(dialog);
    auto *old = dialog->findChild<QLineEdit *>(QStringLiteral("oldPassword"));
    // The focus arrives through the event loop after the dialog is shown, hence the retrying
    // comparison.
    QTRY_COMPARE(QApplication::focusWidget(), old);
    // The keys go to whatever widget has the focus, as a person's would. Sending them to the field
    // directly would succeed even with the focus elsewhere.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("orv12345"));
    QCOMPARE(old->text(), QStringLiteral("orv12345"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit *>(QStringLiteral("newPassword")));
    dialog->close();
    // The dialog has to be gone before the main window it was opened over is taken from the
    // manager and destroyed at the end of this function.
    QTRY_VERIFY(dialog.isNull());
    CWidgetManager::instance()->setMainWindow(nullptr);
}

// Only a code of 200 with the result true counts as a change. A refusal shows the service's own
// reason if it gave one; the other failures, an HTTP error and a false result among them, share
// one general text.
void TestShellDialogs::passwordRefusalShowsItsReasonInTheDialog_data()
{
    QTest::addColumn<orvtest::Answer>("answer");
    QTest::addColumn<QString>("warning"); // empty: none shown
    QTest::newRow("wrong old password") << orvtest::Answer::envelopeRaw(400, "null",
        QStringLiteral("原密码错误")) << QStringLiteral("原密码错误");
    QTest::newRow("refused without a reason")
        << orvtest::Answer::envelopeRaw(500, "null", QString()) << QStringLiteral("修改密码失败，请稍后重试");
    // The envelope reports success while its result is false, so the dialog must look at the
    // result and not at the code alone.
    QTest::newRow("accepted but not changed")
        << orvtest::Answer::envelopeRaw(200, "false") << QStringLiteral("修改密码失败，请稍后重试");
    QTest::newRow("HTTP 500") << orvtest::Answer::httpStatus(500, "oops")
                              << QStringLiteral("修改密码失败，请稍后重试");
    QTest::newRow("changed") << orvtest::Answer::envelopeRaw(200, "true") << QString();
}

void TestShellDialogs::passwordRefusalShowsItsReasonInTheDialog()
{
    QFETCH(orvtest::Answer, answer);
    QFETCH(QString, warning);
    m_service.server.route("POST", kPasswordPath, answer);
    CUpdatePassword dialog;
    dialog.findChild<QLineEdit *>(QStringLiteral("oldPassword"))->setText(QStringLiteral("wrongpass1"));
    dialog.findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(QStringLiteral("newpass12"));
    dialog.findChild<QLineEdit *>(QStringLiteral("repPassword"))->setText(QStringLiteral("newpass12"));
    auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("applyBtn"));
    dialog.show();
    apply->click();
    // Checked before the event loop runs, so the answer cannot have come yet; the wait that
    // follows then sees a real change from off to on.
    QVERIFY(!apply->isEnabled());
    // Usable again once the answer is in, whatever it was.
    QTRY_VERIFY(apply->isEnabled());
    QCOMPARE(dialog.isWarningShown(), !warning.isEmpty());
    if (!warning.isEmpty()) {
        QCOMPARE(dialog.warning(), warning);
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("dialog_password_refused")));
    }
}

// The second row has neither version nor file: the version label keeps its prefix with the
// trailing blank, and the notes stay empty.
void TestShellDialogs::aboutShowsTheVersionAndTheReleaseNotes_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QString>("shownVersion");
    QTest::addColumn<QString>("shownNotes");
    QTest::newRow("version and notes")
        << "2.3.1" << QByteArray("1. 新增首页考勤打卡\n2. 修复若干问题\n") << QStringLiteral("版本 2.3.1")
        << QStringLiteral("1. 新增首页考勤打卡\n2. 修复若干问题\n");
    QTest::newRow("no version, no notes file")
        << QString() << QByteArray() << QStringLiteral("版本 ") << QString();
}

void TestShellDialogs::aboutShowsTheVersionAndTheReleaseNotes()
{
    QFETCH(QString, version);
    QFETCH(QByteArray, notes);
    QTemporaryDir folder;
    const QString start = QDir::currentPath();
    // The dialog finds the notes by a name relative to the current folder, so a temporary one is
    // made current. It holds the file only when the row has notes.
    QDir::setCurrent(folder.path());
    if (!notes.isEmpty()) {
        // The QFile lives in this block, so its destructor has closed the file and written out its
        // contents before the dialog reads it.
        QFile file(QStringLiteral("版本说明.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(notes);
    }
    const QString before = g_versionText;
    g_versionText = version;
    CAboutWidget about;
    // The version and the folder are put back as soon as the dialog is built. The comparisons
    // below therefore also show that it reads both in its constructor and not on demand.
    g_versionText = before;
    QDir::setCurrent(start);
    QTEST(about.versionText(), "shownVersion");
    QTEST(about.releaseNotes(), "shownNotes");
    if (!notes.isEmpty()) {
        about.show();
        QVERIFY(orvtest::saveWindowShot(&about, QStringLiteral("dialog_about")));
    }
}

// A set address is used as it stands; an empty one falls back to /document.html under g_webUrl.
// Both globals are saved first and put back at the end, since they serve the whole program.
void TestShellDialogs::agreementAddressComesFromItsSetting()
{
    const QString setting = g_agreementPageUrl;
    const QString web = g_webUrl;
    g_webUrl = QStringLiteral("http://127.0.0.1:9000");
    g_agreementPageUrl = QStringLiteral("https://agreements.example.com/terms.html");
    QCOMPARE(agreementPageAddress(), QStringLiteral("https://agreements.example.com/terms.html"));
    g_agreementPageUrl.clear();
    QCOMPARE(agreementPageAddress(), QStringLiteral("http://127.0.0.1:9000/document.html"));
    g_agreementPageUrl = setting;
    g_webUrl = web;
}

// Enter gives the dialog's one answer, 确认, as opened; the agreement link
// beside the version (made before it) is pressed only once Tab takes the
// keyboard there.
void TestShellDialogs::enterInTheAboutDialogAnswersConfirm()
{
    orvtest::BrowserRecorder browser;
    const QString setting = g_agreementPageUrl;
    g_agreementPageUrl = QStringLiteral("https://agreements.example.com/terms.html");
    // The guard puts the setting back on each way out, early returns of failed checks included.
    const auto restore = qScopeGuard([setting] { g_agreementPageUrl = setting; });
    std::unique_ptr<QWidget> main = showMainWindow();
    QVERIFY(main);
    QPointer<QWidget> about = ShowWidgetByName<CAboutWidget>(QStringLiteral("CAboutWidget"));
    QVERIFY(about);
    auto *confirm = about->findChild<QPushButton *>(QStringLiteral("btnOk"));
    QTRY_COMPARE(QApplication::focusWidget(), confirm);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Either state counts as closed: the dialog may be hidden and waiting for its deletion, or
    // already deleted, which the QPointer shows as null.
    QTRY_VERIFY(about.isNull() || !about->isVisible());
    // An empty record shows that Enter did not press the agreement link, although that button was
    // made first and could have become the automatic default.
    QVERIFY(browser.opened.isEmpty());

    about = ShowWidgetByName<CAboutWidget>(QStringLiteral("CAboutWidget"));
    QVERIFY(about);
    auto *agreement = about->findChild<QPushButton *>(QStringLiteral("btnProtol"));
    QTRY_COMPARE(QApplication::focusWidget(), about->findChild<QPushButton *>(QStringLiteral("btnOk")));
    // At most five Tabs: if the link cannot be reached by keyboard, the comparison below fails and
    // the loop does not run on.
    for (int i = 0; i < 5 && QApplication::focusWidget() != agreement; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), agreement);
    QTest::keyClick(agreement, Qt::Key_Return);
    QCOMPARE(browser.opened, QList<QUrl> {QUrl(g_agreementPageUrl)});
    // Following the link must leave the dialog open, since only the confirm button answers it.
    QVERIFY(about->isVisible());
    about->close();
    QTRY_VERIFY(about.isNull() || !about->isVisible());
    CWidgetManager::instance()->setMainWindow(nullptr);
}

// Each row ties one index of the entry table to the button that opens it, so entries put in
// another order than the buttons are noticed.
void TestShellDialogs::quickCreateButtonsOpenTheirDialogs_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::newRow("friend") << 0 << "addFriendBtn"
                            << "CAddFriendWidget" << QStringLiteral("添加好友");
    QTest::newRow("group") << 1 << "addChatGroupBtn"
                           << "CAddChatGroupWidget" << QStringLiteral("添加分组");
    QTest::newRow("project") << 2 << "addProjectBtn"
                             << "CCreateProjectWidget" << QStringLiteral("新建项目");
}

void TestShellDialogs::quickCreateButtonsOpenTheirDialogs()
{
    QFETCH(int, index);
    QFETCH(QString, button);
    QFETCH(QString, className);
    // The table entry is checked before the press, so a wrong class name or title shows up apart
    // from a button that opens the wrong dialog.
    const CFastNewWidget::Entry entry = CFastNewWidget::entry(index);
    QCOMPARE(QString::fromLatin1(entry.className), className);
    QTEST(QString::fromUtf8(entry.title), "title");
    CFastNewWidget *popup = CFastNewWidget::instance();
    auto *tool = popup->findChild<CToolButton *>(button);
    QVERIFY(tool);
    // A press without a release is enough, and the dialog is the current pop-up straight
    // afterwards, without a turn of the event loop. It is left open here; cleanup closes it.
    QTest::mousePress(tool, Qt::LeftButton);
    QWidget *dialog = CWidgetManager::instance()->currentPopup();
    QVERIFY(dialog);
    // The dialog bears its class name as its object name, which lets it be recognised without
    // including its type.
    QCOMPARE(dialog->objectName(), className);
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("dialog_") + className));
}

void TestShellDialogs::quickCreateTakesOnlyLeftPressesAndHidesWhenDeactivated()
{
    // The entries are 0 to 2. The index one past the end has to give an entry with a null class
    // name, not read beyond the table.
    QCOMPARE(CFastNewWidget::entry(3).className, nullptr);
    CFastNewWidget *popup = CFastNewWidget::instance();
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QVERIFY(orvtest::saveWindowShot(popup, QStringLiteral("quick_create")));
    auto *tool = popup->findChild<CToolButton *>(QStringLiteral("addProjectBtn"));
    QSignalSpy clicked(tool, &CToolButton::clicked);
    QTest::mousePress(tool, Qt::RightButton);
    QCOMPARE(clicked.size(), 0);
    // The event is sent straight to the pop-up, so the result does not depend on a window system
    // moving the activation.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(popup, &deactivate);
    QVERIFY(!popup->isVisible());
    // Escape puts it away too; another key does not.
    popup->show();
    QTest::keyClick(popup, Qt::Key_A);
    QVERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
}

void TestShellDialogs::newProjectSendsItsSummary()
{
    CCreateProjectWidget dialog;
    dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    // The dialog is never shown, so isVisible() would be false for any child. isVisibleTo() asks
    // whether the label would show together with the dialog.
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("label_5"))->isVisibleTo(&dialog));
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEditPrjName"))
        ->setText(QStringLiteral("  新品发布会筹备 "));
    // The choice has to arrive in the summary as an important value of 1.
    dialog.findChild<QRadioButton *>(QStringLiteral("zyRadioButton"))->setChecked(true);
    dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    // The first request recorded must be that of the second press. Had the press without a name
    // sent one, the title read below would be empty.
    const auto sent = m_service.requestsTo(kNewTaskPath);
    const QJsonObject summary
        = QJsonDocument::fromJson(sent.at(0).body).object().value(QStringLiteral("summaryBean")).toObject();
    QCOMPARE(summary.value(QStringLiteral("title")).toString(), QStringLiteral("新品发布会筹备"));
    QCOMPARE(summary.value(QStringLiteral("important")).toInt(), 1);
    QCOMPARE(summary.value(QStringLiteral("ownerType")).toString(), QStringLiteral("10000003"));
    // The owner's id is compared as text: toString() on a JSON number gives an empty string, so
    // sending it as a number would fail here.
    QCOMPARE(summary.value(QStringLiteral("ownerId")).toString(), QString::number(servicetest::kUserId));
}

// A valid number has eleven ASCII digits starting with 1, blanks around it not counted. The ten
// and twelve digit rows stand on either side of that length.
void TestShellDialogs::mobileNumberCheck_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("eleven with blanks") << " 13800000002 " << true;
    QTest::newRow("starts with 2") << "23800000002" << false;
    QTest::newRow("ten") << "1380000000" << false;
    QTest::newRow("twelve") << "138000000021" << false;
    // Qt's QChar::isDigit() accepts full-width digits, so the check has to limit itself to the
    // ASCII range.
    QTest::newRow("full-width") << QStringLiteral("１３８００００００００") << false;
    QTest::newRow("letters") << "1380000000a" << false;
}

void TestShellDialogs::mobileNumberCheck()
{
    QFETCH(QString, number);
    QTEST(isMobileNumber(number), "valid");
}

// Takes the frame from large to too small and back to large, so the width of the title bar is seen
// to follow both a resize cut short by the minimum and an ordinary one.
void TestShellDialogs::frameNeverShrinksBelowItsLeastSizeAndKeepsTheTitleBarAsWide()
{
    QWidget window;
    auto *frame = new CMainPage(&window);
    auto *titleBar = new QWidget;
    window.resize(1400, 900);
    frame->resize(1400, 900);
    window.show();
    QCOMPARE(frame->minimumSize(), QSize(1200, 500));
    frame->resize(1300, 600); // before the title bar is set: nothing else changes
    frame->setTitleBar(titleBar);
    frame->resize(800, 300);
    // 800 x 300 lies below the minimum in both directions, so each is raised on its own: the width
    // to 1200, the height to 500.
    QCOMPARE(frame->size(), QSize(1200, 500));
    QCOMPARE(titleBar->width(), frame->width());
    frame->resize(1500, 700);
    QCOMPARE(titleBar->width(), 1500);
}

void TestShellDialogs::shopCardsComeFromTheSetting()
{
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("config.ini"));
    // No [Shop] section: the shipped samples.
    QCOMPARE(readShopSettings(ini).cards.size(), 2);
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The escaped backslash writes cards\size=0, the form in which QSettings stores the length
        // of an array. An array of length zero says there are no cards, which must not be taken
        // for a missing section with its two samples.
        file.write("[Shop]\nbanner=欢迎\ncards\\size=0\n");
    }
    const ShopSettings none = readShopSettings(ini);
    QCOMPARE(none.banner, QStringLiteral("欢迎"));
    CShopPageWidget empty(none, nullptr);
    QCOMPARE(empty.cardCount(), 0);
    bool saysNone = false;
    // The labels are searched by their text, so the message may stand in any label of the page,
    // however deep.
    for (QLabel *label : empty.findChildren<QLabel *>())
        saysNone = saysNone || label->text() == QStringLiteral("当前没有商城");
    QVERIFY(saysNone);

    CShopPageWidget page(readShopSettings(folder.filePath(QStringLiteral("missing.ini"))), nullptr);
    page.resize(1138, 688);
    page.show();
    QCOMPARE(page.cardCount(), 2);
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("shop_page")));
}

// An empty address means refused. The rows cover both halves of the rule: values filled into an
// address are percent-encoded, and what comes out must be a web page with no placeholder left.
void TestShellDialogs::shopAddressesEncodeUserDataAndOpenOnlyWebPages_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("address");
    // The blank of 138 00 becomes %20, and 林 becomes its UTF-8 bytes E6 9E 97. The & and = of the
    // name are encoded too, as %26 and %3D; left as they are, they would add a parameter x to the
    // address.
    QTest::newRow("encoded") << "https://shop.example.com/?p={phone}&n={pname}"
                             << "https://shop.example.com/?p=138%2000&n=%E6%9E%97%26x%3D1";
    // The token is never filled in: the placeholder stays and the address is refused.
    QTest::newRow("token placeholder") << "http://shop.example.com/?t={token}" << QString();
    // The placeholder itself can be filled in, so it is the scheme that has this address refused.
    QTest::newRow("not a web page") << "file:///etc/passwd?{account}" << QString();
    QTest::newRow("script") << "javascript:alert({pname})" << QString();
}

void TestShellDialogs::shopAddressesEncodeUserDataAndOpenOnlyWebPages()
{
    QFETCH(QString, pattern);
    QTEST(shopAddress(
              pattern, QStringLiteral("138 00"), QStringLiteral("林&x=1"), QStringLiteral("13800000001")),
        "address");
}

ORV_TEST_CLASS(TestShellDialogs, "net");

#include "tst_shelldialogs.moc"
