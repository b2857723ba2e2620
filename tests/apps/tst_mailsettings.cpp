// The mail notices page and the binding dialog on the real mail-settings
// manager and the loopback service: the page's states, a switch sending both
// values and springing back with the service's message when refused, a
// failed read keeping what was shown, unbinding only after the
// confirmation; the dialog's address check, its six-digit code mailed and
// compared (wrong code, changed address, no code yet), a second code
// replacing the first, and the 60-second countdown driven tick by tick.
#include <apps/mail/ctjyxwidget.h>
#include <apps/mail/cyjtzpage.h>
#include <core/cwebservice.h>
#include <data/organisation/cemailmanager.h>
#include <support/failedanswers.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The service paths the tests set answers for and look up requests by. kBindPath serves both
// binding and unbinding; unbinding sends an empty address.
const QString kGetPath = QStringLiteral("/tw/itOrgManagerService/getEmailAndRecvTypeById");
const QString kBindPath = QStringLiteral("/tw/itOrgManagerService/updateEmailById");
const QString kNoticePath = QStringLiteral("/tw/itOrgManagerService/updateRecvMailNoticeById");
const QString kSendPath = QStringLiteral("/mailService/sendMailByDefaultAccount");

// Gives an empty string both when there is no tip and when it is hidden, so comparing with
// QString() checks that no message is showing.
QString tipText()
{
    CTipPopWidget *tip = CTools::currentTip();
    return tip && tip->isVisible() ? tip->text() : QString();
}

// The current tip is reached through CTools and does not belong to the page, so it is closed
// separately; otherwise a message from an earlier step could be taken for a new one.
void closeTip()
{
    if (CTipPopWidget *tip = CTools::currentTip())
        tip->close();
}

// Builds the payload of a settings answer. The switch values are passed on unchanged, which lets
// pageStates try a value such as 2.
QByteArray setting(const QString &email, int company, int work)
{
    return servicetest::ServiceFixture::json(
        QVariantMap {{QStringLiteral("id"), 1001}, {QStringLiteral("email"), email},
            {QStringLiteral("receiveComMail"), company}, {QStringLiteral("receiveWorkMail"), work}});
}

} // namespace

// Each test sets the answers of a loopback service, acts on the page or on a dialog of its own,
// and then checks both the widgets and the requests that arrived. showWith brings the page to a
// known state and requestCode reads the random code from the mail request, so no test has to know
// it beforehand.
class TestMailSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageStates_data();
    void pageStates();
    void switchSendsBothAndSpringsBackWhenRefused_data();
    void switchSendsBothAndSpringsBackWhenRefused();
    void failedReadKeepsTheShownSettings();
    void unbindAsksFirst();
    void bindButtonOpensTheDialogWithTheAddress_data();
    void bindButtonOpensTheDialogWithTheAddress();
    void addressCheck_data();
    void addressCheck();
    void codeComparison_data();
    void codeComparison();
    void secondCodeReplacesTheFirst();
    void countdown();
    void aCodeThatWasNotSentCanBeAskedForAgain_data();
    void aCodeThatWasNotSentCanBeAskedForAgain();
    void screenshots();

private:
    // Shows the page and waits until it took the answer.
    bool showWith(const QByteArray &answer);
    // Asks for a code for the address in the field; the code the mail carries.
    QString requestCode(CTjyxWidget *dialog);

    // The fixture lives as long as the test object, while the page is built anew for each test
    // function and data row.
    servicetest::ServiceFixture m_service;
    std::unique_ptr<CYjtzPage> m_page;
};

// Runs before each data row too. The page is built but not shown, so a test can look at it before
// any settings were read.
void TestMailSettings::init()
{
    QVERIFY(m_service.start());
    closeTip();
    m_page = std::make_unique<CYjtzPage>();
    m_page->resize(900, 560);
}

// The page goes first, then a dialog it may have left open when a check failed half way, then the
// tip.
void TestMailSettings::cleanup()
{
    m_page.reset();
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
    closeTip();
}

// The answer is routed and the spy set up before showPage asks for the settings. The result is
// false when the manager reports no settings within five seconds, so this suits successful reads;
// failedReadKeepsTheShownSettings waits for the web service's signal instead.
bool TestMailSettings::showWith(const QByteArray &answer)
{
    m_service.server.route("GET", kGetPath, orvtest::Answer::envelopeRaw(200, answer));
    QSignalSpy read(CEmailManager::instance(), &CEmailManager::signal_getemailsetting);
    m_page->show();
    m_page->showPage(-1);
    return read.wait(5000);
}

// Works only while the send button is enabled: a click on a disabled button does nothing, no
// request is added and the result is empty. The test must also have set an answer for kSendPath.
QString TestMailSettings::requestCode(CTjyxWidget *dialog)
{
    // Counting first tells the new request from earlier ones, because secondCodeReplacesTheFirst
    // asks several times.
    const int before = m_service.server.requestsTo(kSendPath).size();
    dialog->sendButton()->click();
    const auto requests = m_service.requestsTo(kSendPath, before + 1);
    if (requests.size() <= before)
        return QString();
    const QString content = servicetest::headerText(requests.last(), "content");
    // Drops the four characters before the digits, so "验证码：123456" becomes "123456".
    return content.mid(QStringLiteral("验证码：").size());
}

// An empty "answer" means that the page is shown without reading any settings. The first row
// therefore describes the page as built: no address, yet the unbind button and the notices still
// visible and both switches on.
void TestMailSettings::pageStates_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("bindText");
    QTest::addColumn<bool>("unbindShown");
    QTest::addColumn<bool>("noticesShown");
    QTest::addColumn<int>("company");
    QTest::addColumn<int>("work");
    QTest::newRow("before the first answer") << QByteArray() << QStringLiteral("当前无绑定邮箱")
                                             << QStringLiteral("添加") << true << true << 1 << 1;
    // The answer has both switches at 0, but 1 and 1 are expected: without an address the hidden
    // switches keep the state they were built with.
    QTest::newRow("no address") << setting(QString(), 0, 0) << QStringLiteral("当前无绑定邮箱")
                                << QStringLiteral("添加") << false << false << 1 << 1;
    QTest::newRow("address bound") << setting(QStringLiteral("chen@xinghe.cn"), 1, 0)
                                   << QStringLiteral("chen@xinghe.cn") << QStringLiteral("修改") << true
                                   << true << 1 << 0;
    // The company value 2 must show as state 1, so the page does not hand the number on as it
    // came.
    QTest::newRow("a value other than 0 and 1 is on")
        << setting(QStringLiteral("chen@xinghe.cn"), 2, 1) << QStringLiteral("chen@xinghe.cn")
        << QStringLiteral("修改") << true << true << 1 << 1;
}

void TestMailSettings::pageStates()
{
    QFETCH(QByteArray, answer);
    // showWith would start a read, so the row without an answer just shows the page. Showing it is
    // still needed, because isVisible is false for children of a hidden window.
    if (answer.isEmpty())
        m_page->show();
    else
        QVERIFY(showWith(answer));
    QTEST(m_page->emailLabel()->text(), "label");
    QTEST(m_page->bindButton()->text(), "bindText");
    QTEST(m_page->unbindButton()->isVisible(), "unbindShown");
    QTEST(m_page->noticeBlock()->isVisible(), "noticesShown");
    QTEST(m_page->companySwitch()->state(), "company");
    QTEST(m_page->workSwitch()->state(), "work");
}

// Both rows start with the two switches on and click the work switch. Accepted, it stays at 0 with
// no tip; refused, it returns to 1 and the service's message appears.
void TestMailSettings::switchSendsBothAndSpringsBackWhenRefused_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("workAfter");
    QTest::addColumn<QString>("tip");
    QTest::newRow("accepted") << 200 << 0 << QString();
    QTest::newRow("refused") << 500 << 1 << QStringLiteral("请先绑定邮箱");
}

void TestMailSettings::switchSendsBothAndSpringsBackWhenRefused()
{
    QFETCH(int, code);
    QFETCH(QString, tip);
    QVERIFY(showWith(setting(QStringLiteral("chen@xinghe.cn"), 1, 1)));
    m_service.answer(kNoticePath, "true", code, code == 200 ? QString() : QStringLiteral("请先绑定邮箱"));
    QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_changeemailnotice);
    QTest::mouseClick(m_page->workSwitch(), Qt::LeftButton);
    // The switch flips at once, before the answer has been handled; only a refusal turns it back.
    QCOMPARE(m_page->workSwitch()->state(), 0);
    const auto request = m_service.requestsTo(kNoticePath).first();
    // The company value was not touched but is sent along as 1, next to the new work value 0.
    QCOMPARE(servicetest::headerText(request, "receiveComMail"), QStringLiteral("1"));
    QCOMPARE(servicetest::headerText(request, "receiveWorkMail"), QStringLiteral("0"));
    // The answer may already have arrived while the request was being fetched. wait() counts only
    // new signals, so one that has already been recorded must be accepted first.
    QVERIFY(answered.size() == 1 || answered.wait(5000));
    // The tip may appear a little after the signal, so it is polled for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(tipText(), tip, 5000);
    QTEST(m_page->workSwitch()->state(), "workAfter");
    QCOMPARE(m_page->companySwitch()->state(), 1);
}

// The page first gets good settings, then the same path is routed to an error, and the second read
// must leave the label alone.
void TestMailSettings::failedReadKeepsTheShownSettings()
{
    QVERIFY(showWith(setting(QStringLiteral("chen@xinghe.cn"), 0, 1)));
    m_service.server.route("GET", kGetPath, orvtest::Answer::envelope(500, QVariant(), QStringLiteral("错")));
    // Nothing on the page is expected to change, so the web service's own signal is what shows
    // that the failed answer has arrived.
    QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_getemailsetting);
    m_page->showPage(-1);
    QVERIFY(answered.wait(5000));
    QCOMPARE(m_page->emailLabel()->text(), QStringLiteral("chen@xinghe.cn"));
    // The dialog must also be filled with the address that was kept, not with an empty one from
    // the failed read.
    m_page->onBtnTjyxClicked();
    auto *dialog = qobject_cast<CTjyxWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->emailEdit()->text(), QStringLiteral("chen@xinghe.cn"));
    dialog->close();
}

// Opens the confirmation twice, cancelling it first and then accepting it. The warning's signals
// are emitted directly in place of clicks on its buttons, so the test closes the warning itself.
void TestMailSettings::unbindAsksFirst()
{
    QVERIFY(showWith(setting(QStringLiteral("chen@xinghe.cn"), 1, 1)));
    m_service.answer(kBindPath, "true");
    m_page->unbindButton()->click();
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    emit warn->signal_cancel();
    warn->close();
    // Without settling, a request that was still on its way would be missed and the check for none
    // would pass too early.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(kBindPath).isEmpty());
    QCOMPARE(m_page->emailLabel()->text(), QStringLiteral("chen@xinghe.cn"));

    m_page->unbindButton()->click();
    warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    // Created after the first read, so it reports just the change that follows the confirmation.
    QSignalSpy changed(CEmailManager::instance(), &CEmailManager::signal_getemailsetting);
    emit warn->signal_okclicked();
    warn->close();
    QVERIFY(changed.wait(5000));
    // The cancelled attempt sent nothing, so the first request here is the confirmed one, and it
    // carries an empty address.
    QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kBindPath).first(), "email"), QString());
    // The read path still answers with the bound address, so the empty state shown here comes from
    // the accepted unbinding and not from reading the settings again.
    QCOMPARE(m_page->emailLabel()->text(), QStringLiteral("当前无绑定邮箱"));
    QCOMPARE(m_page->bindButton()->text(), QStringLiteral("添加"));
    QVERIFY(!m_page->noticeBlock()->isVisible());
    QVERIFY(tipText().isEmpty());
}

void TestMailSettings::bindButtonOpensTheDialogWithTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("bound") << QStringLiteral("chen@xinghe.cn");
    QTest::newRow("none") << QString();
}

// The dialog takes over the address the page has read; with none bound its field must be empty and
// not hold the label's "当前无绑定邮箱".
void TestMailSettings::bindButtonOpensTheDialogWithTheAddress()
{
    QFETCH(QString, address);
    QVERIFY(showWith(setting(address, 1, 1)));
    m_page->bindButton()->click();
    auto *dialog = qobject_cast<CTjyxWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->emailEdit()->text(), address);
    dialog->close();
}

// Together the rows expect a dot somewhere, before or after the at sign, and neither of the two as
// the first character. So "chen.si@xinghe" passes although its domain has no dot, while
// ".chen@xinghe" does not.
void TestMailSettings::addressCheck_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QStringLiteral("chen@xinghe.cn") << true;
    QTest::newRow("dot only before the at sign") << QStringLiteral("chen.si@xinghe") << true;
    QTest::newRow("surrounding spaces") << QStringLiteral("  chen@xinghe.cn ") << true;
    QTest::newRow("one letter before the at sign") << QStringLiteral("c@xinghe.cn") << true;
    QTest::newRow("no dot") << QStringLiteral("chen@xinghe") << false;
    QTest::newRow("begins with the at sign") << QStringLiteral("@xinghe.cn") << false;
    QTest::newRow("begins with a dot") << QStringLiteral(".chen@xinghe") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestMailSettings::addressCheck()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    m_service.answer(kSendPath, "true");
    CTjyxWidget dialog;
    dialog.show();
    dialog.emailEdit()->setText(address);
    dialog.sendButton()->click();
    // The send button goes grey as soon as an address is accepted, so its state right after the
    // click shows the outcome of the check.
    QCOMPARE(!dialog.sendButton()->isEnabled(), accepted);
    QCOMPARE(tipText(), accepted ? QString() : QStringLiteral("请输入正确的邮箱"));
    if (accepted) {
        const auto request = m_service.requestsTo(kSendPath).first();
        QCOMPARE(servicetest::headerText(request, "toAddr"), address.trimmed());
        QCOMPARE(servicetest::headerText(request, "title"), QStringLiteral("邮箱绑定"));
        QVERIFY(QRegularExpression(QStringLiteral("^验证码：\\d{6}$"))
                    .match(servicetest::headerText(request, "content"))
                    .hasMatch());
    }
    // The field takes no more than 30 characters.
    dialog.emailEdit()->setText(QString(40, QLatin1Char('a')));
    // setText is cut to the field's maximum length just like typing, so 30 of the 40 letters
    // remain.
    QCOMPARE(dialog.emailEdit()->text().size(), 30);
}

// In "typedCode" the word "sent" is replaced by the real code, which keeps any spaces around it.
// An empty "addressAfter" leaves the address alone, and an empty "tip" means that the binding must
// succeed.
void TestMailSettings::codeComparison_data()
{
    QTest::addColumn<bool>("requested");
    QTest::addColumn<QString>("typedCode"); // "sent": the code the mail carried
    QTest::addColumn<QString>("addressAfter");
    QTest::addColumn<QString>("tip");
    QTest::newRow("right code") << true << QStringLiteral("sent") << QString() << QString();
    QTest::newRow("right code with spaces") << true << QStringLiteral(" sent ") << QString() << QString();
    QTest::newRow("wrong code") << true << QStringLiteral("000000x") << QString()
                                << QStringLiteral("验证码错误");
    // The code is right but was mailed to another address, so it must be refused like a wrong one.
    QTest::newRow("address changed") << true << QStringLiteral("sent") << QStringLiteral("other@xinghe.cn")
                                     << QStringLiteral("验证码错误");
    QTest::newRow("no code yet") << false << QStringLiteral("123456") << QString()
                                 << QStringLiteral("验证码错误");
    // Blanks alone count as no code and get a message of their own.
    QTest::newRow("no code typed") << true << QStringLiteral("  ") << QString()
                                   << QStringLiteral("请输入验证码");
}

void TestMailSettings::codeComparison()
{
    QFETCH(bool, requested);
    QFETCH(QString, typedCode);
    QFETCH(QString, addressAfter);
    QFETCH(QString, tip);
    m_service.answer(kSendPath, "true");
    m_service.answer(kBindPath, "true");
    // The dialog deletes itself on closing, so it has to be on the heap; the QPointer turns null
    // at that moment, which the success case below waits for.
    QPointer<CTjyxWidget> dialog = new CTjyxWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->setEmail(QStringLiteral("chen@xinghe.cn"));
    QString code;
    if (requested) {
        code = requestCode(dialog);
        QCOMPARE(code.size(), 6);
    }
    // A tip left from asking for the code must not be mistaken for the result of the confirmation.
    closeTip();
    if (!addressAfter.isEmpty())
        dialog->setEmail(addressAfter);
    dialog->codeEdit()->setText(QString(typedCode).replace(QStringLiteral("sent"), code));
    dialog->okButton()->click();
    QCOMPARE(tipText(), tip);
    // A refused code leaves the dialog open and sends no binding request. The dialog is then
    // closed here, which also deletes it.
    if (!tip.isEmpty()) {
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(m_service.server.requestsTo(kBindPath).isEmpty());
        dialog->close();
        return;
    }
    // On success the dialog closes without the test's help. Deletion on close goes through the
    // event loop, so it is polled for.
    QTRY_VERIFY(!dialog);
    QCOMPARE(servicetest::headerText(m_service.requestsTo(kBindPath).first(), "email"),
        QStringLiteral("chen@xinghe.cn"));
}

// Asks for two different codes for one address and then types the older one, which must no longer
// be accepted.
void TestMailSettings::secondCodeReplacesTheFirst()
{
    m_service.answer(kSendPath, "true");
    CTjyxWidget dialog;
    dialog.show();
    dialog.setEmail(QStringLiteral("chen@xinghe.cn"));
    const QString first = requestCode(&dialog);
    QVERIFY(!dialog.sendButton()->isEnabled());
    // Runs the whole countdown down by hand, because the button has to be enabled before another
    // code can be asked for.
    for (int tick = 0; tick < CTjyxWidget::kCountdownSeconds; ++tick)
        dialog.onUpdateTimeOut();
    QString second;
    // Codes are random: ask until one differs from the first.
    for (int attempt = 0; attempt < 5 && (second.isEmpty() || second == first); ++attempt) {
        // Does nothing on the first attempt, when the button is already enabled. After a repeated
        // code it ends the countdown that the last request started.
        for (int tick = 0; tick < CTjyxWidget::kCountdownSeconds && !dialog.sendButton()->isEnabled(); ++tick)
            dialog.onUpdateTimeOut();
        second = requestCode(&dialog);
    }
    QVERIFY(second != first);
    dialog.codeEdit()->setText(first);
    dialog.okButton()->click();
    QCOMPARE(tipText(), QStringLiteral("验证码错误"));
}

// Follows the text of the button from 60 seconds down to its release. The timer is checked to be
// running with a one-second interval and is then stopped, so that no real tick mixes with the ones
// made by hand.
void TestMailSettings::countdown()
{
    m_service.answer(kSendPath, "true");
    CTjyxWidget dialog;
    dialog.show();
    dialog.setEmail(QStringLiteral("chen@xinghe.cn"));
    dialog.sendButton()->click();
    QCOMPARE(dialog.sendButton()->text(), QStringLiteral("发送成功(60s)"));
    QVERIFY(dialog.countdownTimer()->isActive());
    QCOMPARE(dialog.countdownTimer()->interval(), 1000);
    // The test is the clock: one tick per second.
    dialog.countdownTimer()->stop();
    dialog.onUpdateTimeOut();
    QCOMPARE(dialog.sendButton()->text(), QStringLiteral("发送成功(59s)"));
    // One tick is already done and this loop adds 58, which makes 59 and leaves one second of the
    // 60.
    for (int tick = 1; tick < CTjyxWidget::kCountdownSeconds - 1; ++tick)
        dialog.onUpdateTimeOut();
    QCOMPARE(dialog.sendButton()->text(), QStringLiteral("发送成功(1s)"));
    QVERIFY(!dialog.sendButton()->isEnabled());
    // The sixtieth tick releases the button, restores its text, stops the timer and sets the
    // counter back to 60 for the next code.
    dialog.onUpdateTimeOut();
    QVERIFY(dialog.sendButton()->isEnabled());
    QCOMPARE(dialog.sendButton()->text(), QStringLiteral("发送验证码"));
    QCOMPARE(dialog.secondsLeft(), CTjyxWidget::kCountdownSeconds);
    QVERIFY(!dialog.countdownTimer()->isActive());
}

// A refusal must show the service's own text; the other four kinds of failure share one fixed
// message. The kinds are stored as int to fit the column type.
void TestMailSettings::aCodeThatWasNotSentCanBeAskedForAgain_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("reason");
    const QString failed = QStringLiteral("验证码发送失败，请稍后重试");
    QTest::newRow("refused") << int(orvtest::RefusedAnswer) << orvtest::refusalText();
    QTest::newRow("http 500") << int(orvtest::Http500Answer) << failed;
    QTest::newRow("malformed") << int(orvtest::MalformedAnswer) << failed;
    QTest::newRow("dropped") << int(orvtest::DroppedAnswer) << failed;
    QTest::newRow("never answered") << int(orvtest::NeverAnswered) << failed;
}

// The mail with the code was refused or got no answer: the countdown of a
// code that never arrives ends, the button offers a new one at once and the
// code of that mail is not taken.
void TestMailSettings::aCodeThatWasNotSentCanBeAskedForAgain()
{
    QFETCH(int, answer);
    QFETCH(QString, reason);
    // The shorter limit lets the "never answered" row fail after half a second instead of the
    // default time.
    CWebService::instance()->setRequestTimeout(500);
    // The web service is one shared instance, so its timeout must be restored even when a failed
    // check leaves the function early.
    const auto restore = qScopeGuard(
        [] { CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs); });
    m_service.server.route("POST", kSendPath, orvtest::failedAnswer(answer));
    CTjyxWidget dialog;
    dialog.show();
    dialog.setEmail(QStringLiteral("chen@xinghe.cn"));
    // The code is read from the request, which reaches the server even though the mail then fails,
    // so the test knows a code that was never delivered.
    const QString code = requestCode(&dialog);
    QVERIFY(!code.isEmpty());
    // QTRY_VERIFY gives up after five seconds by default, far less than the 60-second countdown,
    // so the button can be enabled here only because the failure was noticed.
    QTRY_VERIFY(dialog.sendButton()->isEnabled());
    QCOMPARE(dialog.sendButton()->text(), QStringLiteral("发送验证码"));
    QVERIFY(!dialog.countdownTimer()->isActive());
    QCOMPARE(tipText(), reason);
    dialog.codeEdit()->setText(code);
    dialog.okButton()->click();
    QCOMPARE(tipText(), QStringLiteral("验证码错误"));
    // Typing the code of the failed mail must not bind the address; settling first makes the count
    // of zero meaningful.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kBindPath).size(), 0);
}

// Saves pictures of the page with an address bound and of the dialog during a countdown; a picture
// that cannot be saved fails the test.
void TestMailSettings::screenshots()
{
    QVERIFY(showWith(setting(QStringLiteral("chen.siyuan@xinghe.cn"), 1, 0)));
    QVERIFY(orvtest::saveWindowShot(m_page.get(), QStringLiteral("apps_mail_page")));
    m_service.answer(kSendPath, "true");
    CTjyxWidget dialog;
    dialog.show();
    dialog.setEmail(QStringLiteral("chen.siyuan@xinghe.cn"));
    dialog.sendButton()->click();
    // One tick by hand moves the button on to 59 seconds, so the picture shows a countdown under
    // way.
    dialog.onUpdateTimeOut();
    // Just fills the field for the picture; it is not the mailed code and is not confirmed.
    dialog.codeEdit()->setText(QStringLiteral("483920"));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("apps_mail_binding")));
}

ORV_TEST_CLASS(TestMailSettings, "net");
#include "tst_mailsettings.moc"
