// The two dialogs of the address book's add buttons: the friend request
// never names a group that does not exist and its success tip follows the
// service; the search's answers lead to their pages; the new discussion
// group's request carries the trimmed title and never the user among the
// participants, and the dialog stays open until the service answered.
#include "../../contacts/page/contactsfixture.h"

#include <app/createdialogs/caddchatgroupwidget.h>
#include <app/createdialogs/caddfriendwidget.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/pickers/cpersonshowwidget.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace contactstest;

namespace {

// The same person the "a new person" search row answers with; the id 2010 has to come back as the
// text "2010" in the friend request's body.
PersonBean stranger()
{
    PersonBean person;
    person.id = 2010;
    person.pname = QStringLiteral("吴静怡");
    person.username = QStringLiteral("13800000020");
    return person;
}

// A body that is not a JSON object gives an empty map, so a wrong request fails at the first
// compared value instead of crashing. The friend request's body is a list and is therefore read
// without this helper.
QVariantMap bodyOf(const orvtest::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).toVariant().toMap();
}

} // namespace

class TestAddressBookDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void theGroupBoxOffersMyFriendsFirstAndTheOwnGroups_data();
    void theGroupBoxOffersMyFriendsFirstAndTheOwnGroups();
    void theVerificationTipFollowsTheService_data();
    void theVerificationTipFollowsTheService();
    void searchAnswersLeadToTheirPages_data();
    void searchAnswersLeadToTheirPages();
    void aNewlyTypedNumberTakesThePreviousAnswerAway_data();
    void aNewlyTypedNumberTakesThePreviousAnswerAway();
    void newGroupRequestCarriesTheTrimmedTitleAndNotTheUser_data();
    void newGroupRequestCarriesTheTrimmedTitleAndNotTheUser();
    void newGroupDialogStaysOpenUntilTheServiceAnswers_data();
    void newGroupDialogStaysOpenUntilTheServiceAnswers();
    void enterInTheNewGroupsNameMakesTheGroup();

private:
    // One object for the whole class, started anew by init(). The check for exactly one create
    // request holds only if each row begins with no request recorded.
    ServiceData m_data;
};

// Qt Test calls this before each data row, not once per test function; when the check fails here,
// the row's test body is not run.
void TestAddressBookDialogs::init()
{
    QVERIFY(m_data.start());
}

// What the box must show, as labels and ids in the same order. In the second row group 12 is
// offered while 13, made with 3 instead of 1 as its third argument, is left out.
void TestAddressBookDialogs::theGroupBoxOffersMyFriendsFirstAndTheOwnGroups_data()
{
    QTest::addColumn<QVariantList>("groups");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("with 我的好友") << addressBook()
                                   << QStringList {QStringLiteral("我的好友"), QStringLiteral("同事"),
                                          QStringLiteral("合作伙伴")}
                                   << QList<qint64> {11, 12, 14};
    // Without a "我的好友" of its own the request names -1, which the
    // service files into the person's "我的好友".
    QTest::newRow("without 我的好友")
        << QVariantList {group(12, QStringLiteral("同事"), 1, {}), group(13, QStringLiteral("陌生人"), 3, {})}
        << QStringList {QStringLiteral("我的好友"), QStringLiteral("同事")} << QList<qint64> {-1, 12};
    // Even an empty address book leaves one entry, so the request still has a group to name.
    QTest::newRow("a new account, no group at all")
        << QVariantList {} << QStringList {QStringLiteral("我的好友")} << QList<qint64> {-1};
}

void TestAddressBookDialogs::theGroupBoxOffersMyFriendsFirstAndTheOwnGroups()
{
    QFETCH(QVariantList, groups);
    QFETCH(QStringList, names);
    QFETCH(QList<qint64>, ids);
    // The groups are loaded before the dialog exists, since the box is filled from them.
    QVERIFY(m_data.loadContacts(groups));
    CAddFriendWidget dialog;
    // Goes straight to the verification page, without the search that leads there for a user.
    dialog.addPerson(stranger());
    QCOMPARE(dialog.currentPage(), int(CAddFriendWidget::VerifyPage));
    QStringList shown;
    QList<qint64> shownIds;
    for (int i = 0; i < dialog.groupBox()->count(); ++i) {
        shown << dialog.groupBox()->itemText(i);
        // The item data is what the request sends as teamId. An entry without data would read as
        // 0, which matches none of the expected ids.
        shownIds << dialog.groupBox()->itemData(i).toLongLong();
    }
    QCOMPARE(shown, names);
    QCOMPARE(shownIds, ids);
    // A user who leaves the box alone thus files the person under 我的好友: id 11 in the first row, -1
    // in the other two.
    QCOMPARE(dialog.groupBox()->currentIndex(), 0);
    // The suggested text is 我是 followed by the user's own name, here 我自己.
    QCOMPARE(dialog.verifyEdit()->toPlainText(), QStringLiteral("我是我自己"));
    // 加为好友 is there to be pressed.
    auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("applyBtn"));
    QVERIFY(apply);
    QVERIFY(apply->isEnabled());
}

// The code 0 is no answer of the service: it stands for a connection that is refused.
void TestAddressBookDialogs::theVerificationTipFollowsTheService_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("closed");
    QTest::newRow("sent") << 200 << QStringLiteral("验证已发送，等待对方通过！") << true;
    QTest::newRow("refused") << 500 << QStringLiteral("对方已拒绝添加好友") << false;
    QTest::newRow("no answer") << 0 << QStringLiteral("好友验证发送失败") << false;
}

void TestAddressBookDialogs::theVerificationTipFollowsTheService()
{
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(bool, closed);
    QVERIFY(m_data.loadContacts());
    // Only the refusal row hands its tip to the service as the message. On 200 the message is
    // empty, so the success words have to come from the client itself, as do those for a failed
    // connection.
    if (code == 0)
        QVERIFY(m_data.service.refuseConnections());
    else
        m_data.service.answer(kApplyPath, "true", code, code == 200 ? QString() : tip);
    CAddFriendWidget dialog;
    // Shown first, because closing is read from isVisible() below: a dialog never shown would pass
    // for a closed one.
    dialog.show();
    dialog.addPerson(stranger());
    // Index 1 is 同事, whose id is 12. The teamId checked below must be that id, not the position in
    // the box.
    dialog.groupBox()->setCurrentIndex(1);
    dialog.verifyEdit()->setPlainText(QStringLiteral("我是产品部的同事"));
    dialog.applyButton()->click();
    // Checked before the test lets the event loop run: the button is already off, so a second
    // click cannot send the request twice, and no tip may claim success yet.
    QVERIFY(!dialog.applyButton()->isEnabled());
    QCOMPARE(currentTip(), QString());
    // With the connection refused there is no recorded request to look at.
    if (code != 0) {
        const auto requests = m_data.service.requestsTo(kApplyPath);
        QCOMPARE(servicetest::headerText(requests.at(0), "teamId"), QStringLiteral("12"));
        QCOMPARE(servicetest::headerText(requests.at(0), "msg"), QStringLiteral("我是产品部的同事"));
        // The body is just the list of ids as texts; the group and the message travel in the
        // headers.
        QCOMPARE(QJsonDocument::fromJson(requests.at(0).body).toVariant().toList(),
            QVariantList {QStringLiteral("2010")});
    }
    QTRY_COMPARE(currentTip(), tip);
    // Compared without waiting: by the time the tip is up, the dialog must already have closed or
    // decided to stay.
    QCOMPARE(!dialog.isVisible(), closed);
    // After a failure the button is on again, so the user can retry without typing the message
    // anew.
    QCOMPARE(dialog.applyButton()->isEnabled(), !closed);
}

// An empty answer means that the number must be refused before anything is sent; `sent` is false
// in exactly those rows.
void TestAddressBookDialogs::searchAnswersLeadToTheirPages_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("sent");

    QTest::newRow("a new person") << "13800000020"
                                  << QByteArray(R"([{"id":2010,"pname":"吴静怡","username":"13800000020"}])")
                                  << int(CAddFriendWidget::FoundPage) << QString() << true;
    QTest::newRow("a friend") << "13800000011" << QByteArray(R"([{"id":2001,"pname":"王磊"}])")
                              << int(CAddFriendWidget::SearchPage) << QStringLiteral("该用户已经是你的好友。")
                              << true;
    // The user's own number is treated like a friend's: same page, same tip, no way to send
    // oneself a request.
    QTest::newRow("the user") << "13800000001" << QByteArray(R"([{"id":1001,"pname":"我自己"}])")
                              << int(CAddFriendWidget::SearchPage) << QStringLiteral("该用户已经是你的好友。")
                              << true;
    // Two things at once: the entry "x" is no object and must be skipped to reach the person
    // behind it, and a person known only as a stranger can still be added.
    QTest::newRow("only a stranger") << "13800000015" << QByteArray(R"(["x",{"id":2005,"pname":"路人甲"}])")
                                     << int(CAddFriendWidget::FoundPage) << QString() << true;
    // An empty list is a valid answer and gets the invitation tip, unlike an empty answer column,
    // for which nothing is sent.
    QTest::newRow("nobody") << "13800000099" << QByteArray("[]") << int(CAddFriendWidget::SearchPage)
                            << QStringLiteral("当前用户尚未加入，复制以下链接发送给他。") << true;
    // QChar::isDigit accepts these characters too, so a check resting on it alone would send them.
    QTest::newRow("full-width digits")
        << QStringLiteral("１３８００００００２０") << QByteArray() << int(CAddFriendWidget::SearchPage)
        << QStringLiteral("请输入有效的手机号！") << false;
    // Eleven plain digits, so only the leading 2 can be the reason for the refusal.
    QTest::newRow("starts with 2") << "23800000020" << QByteArray() << int(CAddFriendWidget::SearchPage)
                                   << QStringLiteral("请输入有效的手机号！") << false;
    // Right start and right length: only the last character is wrong, which a check of the
    // beginning and the length would miss.
    QTest::newRow("a letter inside") << "1380000002a" << QByteArray() << int(CAddFriendWidget::SearchPage)
                                     << QStringLiteral("请输入有效的手机号！") << false;
    QTest::newRow("a full-width digit at the end")
        << QStringLiteral("1380000002０") << QByteArray() << int(CAddFriendWidget::SearchPage)
        << QStringLiteral("请输入有效的手机号！") << false;
}

void TestAddressBookDialogs::searchAnswersLeadToTheirPages()
{
    QFETCH(QString, number);
    QFETCH(QByteArray, answer);
    QFETCH(int, page);
    QFETCH(QString, tip);
    QFETCH(bool, sent);
    QVERIFY(m_data.loadContacts());
    if (!answer.isEmpty())
        m_data.service.answer(kSearchPath, answer);
    CAddFriendWidget dialog;
    dialog.show();
    // setText() goes past any validator of the field, so the letters and full-width digits really
    // reach the check made by the search.
    dialog.findChild<QLineEdit *>(QStringLiteral("searchNumLineEdit"))->setText(number);
    // Made before the search starts, so that the reply cannot come unseen.
    servicetest::ReplyWatcher reply(&CWebService::signal_response_searchfriend);
    dialog.onSearchBtnClicked();
    if (sent) {
        QTRY_COMPARE(reply.count, 1);
        QCOMPARE(
            servicetest::headerText(m_data.service.requestsTo(kSearchPath).at(0), "uName"), number.trimmed());
    } else {
        // That nothing was sent can be told only once all traffic has settled; checked at once, a
        // request still on its way would be missed.
        QVERIFY(servicetest::settleReplies(m_data.service));
        QVERIFY(m_data.service.server.requestsTo(kSearchPath).isEmpty());
    }
    // Waits even though the reply has been counted, because a found person turns the page only at
    // the next paint.
    QTRY_COMPARE(dialog.currentPage(), page);
    QCOMPARE(dialog.tipText(), tip);
}

// In the last two rows the number changes while the search is still out, so the answer that
// arrives belongs to a number no longer in the field.
void TestAddressBookDialogs::aNewlyTypedNumberTakesThePreviousAnswerAway_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("typedBeforeTheAnswer");
    QTest::newRow("a friend's answer")
        << "13800000011" << QByteArray(R"([{"id":2001,"pname":"王磊"}])") << false;
    QTest::newRow("nobody's answer") << "13800000099" << QByteArray("[]") << false;
    QTest::newRow("an invalid number") << "2380000002" << QByteArray() << false;
    QTest::newRow("a person found, typed before the answer came")
        << "13800000020" << QByteArray(R"([{"id":2010,"pname":"吴静怡","username":"13800000020"}])") << true;
    QTest::newRow("nobody, typed before the answer came") << "13800000099" << QByteArray("[]") << true;
}

void TestAddressBookDialogs::aNewlyTypedNumberTakesThePreviousAnswerAway()
{
    QFETCH(QString, number);
    QFETCH(QByteArray, answer);
    QFETCH(bool, typedBeforeTheAnswer);
    QVERIFY(m_data.loadContacts());
    if (!answer.isEmpty())
        m_data.service.answer(kSearchPath, answer);
    CAddFriendWidget dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("searchNumLineEdit"));
    // Real key presses, unlike setText(), make the field emit textEdited as a person's typing
    // does.
    QTest::keyClicks(field, number);
    servicetest::ReplyWatcher reply(&CWebService::signal_response_searchfriend);
    dialog.findChild<QPushButton *>(QStringLiteral("btnSearch"))->click();
    // Where the invitation's caption stands once the layouts have settled:
    // the same with the line and without it.
    QWidget *caption = dialog.findChild<QWidget *>(QStringLiteral("label_6"));
    QVERIFY(caption);
    // Delivers only the pending layout events. Running the whole event loop here could let the
    // answer in before the number is changed.
    const auto captionTop = [caption] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return caption->y();
    };
    const int withoutLine = captionTop();
    // The rows that type before the answer skip this wait, so their key presses come while the
    // request is out.
    if (!typedBeforeTheAnswer) {
        QTRY_VERIFY(!dialog.tipText().isEmpty());
        QCOMPARE(captionTop(), withoutLine);
    }
    // The person takes the last digit back and types another.
    QTest::keyClick(field, Qt::Key_Backspace);
    // For example 13800000099 becomes 13800000097.
    QTest::keyClicks(field, QStringLiteral("7"));
    // The late answer must really have arrived; otherwise the empty tip below would only show that
    // nothing had come yet.
    if (!answer.isEmpty())
        QTRY_COMPARE(reply.count, 1);
    QVERIFY(servicetest::settleReplies(m_data.service));
    // A person found turns the page at the next paint.
    dialog.repaint();
    QCOMPARE(dialog.tipText(), QString());
    QCOMPARE(dialog.currentPage(), int(CAddFriendWidget::SearchPage));
    // The answer must not write the searched number back over the newly typed one.
    QCOMPARE(field->text(), number.left(number.size() - 1) + QLatin1Char('7'));
    QCOMPARE(captionTop(), withoutLine);
}

void TestAddressBookDialogs::newGroupRequestCarriesTheTrimmedTitleAndNotTheUser_data()
{
    QTest::addColumn<QList<qint64>>("picked");
    QTest::addColumn<QVariant>("participant");
    // An invalid QVariant marks the row in which no participant is expected.
    QTest::newRow("nobody added") << QList<qint64> {} << QVariant();
    // The user stands between the two others, so the row also shows that the rest keep their order
    // when the user is taken out.
    QTest::newRow("two people and the user") << QList<qint64> {
        2001, kUserId, 2002} << QVariant(QVariantList {QStringLiteral("2001"), QStringLiteral("2002")});
}

void TestAddressBookDialogs::newGroupRequestCarriesTheTrimmedTitleAndNotTheUser()
{
    QFETCH(QList<qint64>, picked);
    QFETCH(QVariant, participant);
    CAddChatGroupWidget dialog;
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("okBtn"));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("nameLineEdit"));
    QVERIFY(!ok->isEnabled());
    name->setText(QStringLiteral(" "));
    // The button goes by the text as typed, for which one blank is enough; the trimming shows only
    // in the request.
    QVERIFY(ok->isEnabled());
    name->setText(QStringLiteral("  年会节目筹备  "));
    if (!picked.isEmpty()) {
        QList<SelectInfo> people;
        for (qint64 id : picked)
            people << SelectInfo {id, 0, QStringLiteral("成员")};
        // Hands the people over directly, in place of picking them in the picker.
        dialog.findChild<CPersonShowWidget *>(QStringLiteral("memberswidget"))->onAddPerson(people);
    }
    ok->click();
    const auto requests = m_data.service.requestsTo(kCreatePath);
    QCOMPARE(requests.size(), 1);
    const QVariantMap summary = bodyOf(requests.at(0)).value(QStringLiteral("summaryBean")).toMap();
    QCOMPARE(summary.value(QStringLiteral("title")).toString(), QStringLiteral("年会节目筹备"));
    // The user is named here as the manager, which is why the participants leave the user out.
    QCOMPARE(summary.value(QStringLiteral("manager")).toString(), QString::number(kUserId));
    QCOMPARE(summary.value(QStringLiteral("tcategory")).toInt(), 4);
    QCOMPARE(summary.value(QStringLiteral("description")).toString(), QStringLiteral("chat group"));
    // Nobody picked goes out as an empty value.
    if (participant.isValid())
        QCOMPARE(summary.value(QStringLiteral("participant")), participant);
    else
        QVERIFY(summary.value(QStringLiteral("participant")).toList().isEmpty());
}

void TestAddressBookDialogs::newGroupDialogStaysOpenUntilTheServiceAnswers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("made") << 200 << QString();
    QTest::newRow("refused") << 500 << QStringLiteral("群组名称已存在");
    // The connection lost: no answer at all ends the wait as a failure.
    QTest::newRow("no answer") << 0 << QStringLiteral("新建群组失败");
}

void TestAddressBookDialogs::newGroupDialogStaysOpenUntilTheServiceAnswers()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    // Unlike the refused connection of the friend request, the connection here is made and then
    // dropped.
    if (code == 0)
        m_data.service.server.route("POST", kCreatePath, orvtest::Answer::drop());
    else
        m_data.service.answer(kCreatePath, R"({"id":5000009,"title":"年会","tcategory":4})", code, message);
    CAddChatGroupWidget dialog;
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->setText(QStringLiteral("年会"));
    dialog.onOkBtnClicked();
    // The test has not run the event loop since the click, so the answer cannot have been handled
    // yet and the waiting state is seen for certain.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isWaiting());
    // A name edited while it waits does not offer 确定 again.
    dialog.findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->setText(QStringLiteral("年会节目"));
    // A changed name normally switches the button on; while waiting that must not happen, or a
    // second group could be requested.
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("okBtn"))->isEnabled());
    // The wait ends in all three rows; only after it do success and failure part, the dialog
    // closing on 200 alone.
    QTRY_VERIFY(!dialog.isWaiting());
    QTRY_COMPARE(dialog.isVisible(), code != 200);
    if (code != 200) {
        QCOMPARE(currentTip(), message);
        QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("okBtn"))->isEnabled());
    }
}

// Enter in the name is 新建, never 取消: the dialog stays and asks; with no
// name, Enter does nothing.
void TestAddressBookDialogs::enterInTheNewGroupsNameMakesTheGroup()
{
    m_data.service.answer(kCreatePath, R"({"id":5000009,"title":"年会","tcategory":4})");
    CAddChatGroupWidget dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("nameLineEdit"));
    name->setFocus();
    // By itself QDialog answers Enter with a click on its default button. Were that the cancel
    // button, the dialog would be gone at the next check.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isWaiting());
    name->setText(QStringLiteral("年会"));
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY2(dialog.isVisible() && dialog.isWaiting(), "Enter did not make the group");
    // Shows that Enter sent the request and did not merely set the waiting state; the answer
    // prepared at the top then closes the dialog.
    QVERIFY(m_data.service.server.waitForRequestsTo(kCreatePath));
    QTRY_VERIFY(!dialog.isVisible());
}

ORV_TEST_CLASS(TestAddressBookDialogs, "net");
#include "tst_addressbookdialogs.moc"
