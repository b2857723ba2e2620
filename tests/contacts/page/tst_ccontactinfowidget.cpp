// The contact card: its group box for oneself, a stranger, a member of the
// stranger group and a friend (the friend's group first); filling it or
// choosing the friend's own group sends nothing, another group sends the
// move; the deletion tip follows the service's answer.
#include "contactsfixture.h"

#include <contacts/ccontactinfowidget.h>
#include <support/testregistry.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QComboBox>
#include <QPushButton>

using namespace contactstest;

namespace {

const QString kMovePath = QStringLiteral("/tc/userContactService/moveContact");
const QString kDeletePath = QStringLiteral("/tc/userContactService/deletePersonFromTeam");

// Keeps the box's order, so a comparison of the lists also checks which group stands first.
QStringList boxItems(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so a row starts from newly loaded
// contacts and its own request counts. The cards are built inside the tests, after the contacts
// are there.
class TestContactInfoWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theGroupBoxShowsWhereThePersonStands_data();
    void theGroupBoxShowsWhereThePersonStands();
    void onlyChoosingAnotherGroupMovesTheFriend();
    void theDeletionTipFollowsTheServicesAnswer_data();
    void theDeletionTipFollowsTheServicesAnswer();
    void screenshot();

private:
    ServiceData m_data;
};

void TestContactInfoWidget::init()
{
    QVERIFY(m_data.start());
    QVERIFY(m_data.loadContacts());
}

// A failed check returns from the test at once and can leave the confirmation open, where the next
// openWarning() might find it instead of its own.
void TestContactInfoWidget::cleanup()
{
    if (CWarnWidget *warn = openWarning())
        warn->close();
}

// Only a friend gets an enabled box. The friend's own group comes first, followed by the groups to
// move to; the stranger group is not among them. Add and remove are never offered together, and
// oneself gets neither.
void TestContactInfoWidget::theGroupBoxShowsWhereThePersonStands_data()
{
    QTest::addColumn<qint64>("person");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("remove");

    QTest::newRow("oneself") << kUserId << QStringList {QStringLiteral("无")} << false << false << false;
    QTest::newRow("a stranger") << qint64(4242) << QStringList {QStringLiteral("陌生人")} << false << true
                                << false;
    QTest::newRow("in the stranger group")
        << qint64(2005) << QStringList {QStringLiteral("陌生人")} << false << true << false;
    QTest::newRow("a friend of another group")
        << qint64(2004)
        << QStringList {QStringLiteral("同事"), QStringLiteral("我的好友"), QStringLiteral("合作伙伴")}
        << true << false << true;
}

void TestContactInfoWidget::theGroupBoxShowsWhereThePersonStands()
{
    QFETCH(qint64, person);
    QFETCH(QStringList, items);
    QFETCH(bool, enabled);
    QFETCH(bool, add);
    QFETCH(bool, remove);

    // This person is not part of what init() loads, so the row enters it before the card looks it
    // up.
    if (person == 4242) {
        PersonBean stranger;
        stranger.id = 4242;
        stranger.pname = QStringLiteral("赵一鸣");
        CUserManager::instance()->mergePersons({{4242, stranger}}, false);
    }
    CContactInfoWidget card;
    card.setUserId(person);
    QCOMPARE(boxItems(card.groupBox()), items);
    QCOMPARE(card.groupBox()->isEnabled(), enabled);
    // The card is never shown here, so isVisible() would be false for both buttons. isHidden()
    // tells whether the card itself hid the button.
    QCOMPARE(!card.addButton()->isHidden(), add);
    QCOMPARE(!card.deleteButton()->isHidden(), remove);
    // Filling the box moved nobody.
    QVERIFY(servicetest::settleReplies(m_data.service));
    QVERIFY(!servicetest::sentPaths(m_data.service).contains(kMovePath));
}

// setCurrentIndex() emits currentIndexChanged but not activated, so the card must react to the
// index change itself. Filling the box changes the index too, which is why the card has to tell
// filling from choosing.
void TestContactInfoWidget::onlyChoosingAnotherGroupMovesTheFriend()
{
    CContactInfoWidget card;
    card.setUserId(2004);
    // Index 0 is the friend's own group and index 1 the next one in the list. Going to 1 must send
    // one move, from 12 to 11; going back to 0 must add none.
    card.groupBox()->setCurrentIndex(1);
    card.groupBox()->setCurrentIndex(0);
    const QList<orvtest::RecordedRequest> moves = m_data.service.requestsTo(kMovePath);
    QCOMPARE(moves.size(), 1);
    QCOMPARE(servicetest::headerText(moves.first(), "fromTeamId"), QStringLiteral("12"));
    QCOMPARE(servicetest::headerText(moves.first(), "toTeamId"), QStringLiteral("11"));
    QCOMPARE(servicetest::headerText(moves.first(), "person"), QStringLiteral("2004"));
    // Back to the friend's own group: nothing more.
    QVERIFY(servicetest::settleReplies(m_data.service));
    QCOMPARE(m_data.service.server.requestsTo(kMovePath).size(), 1);
}

// Success has a fixed text. A refusal shows the service's message, and the card's own failure text
// when that message is empty.
void TestContactInfoWidget::theDeletionTipFollowsTheServicesAnswer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("tip");

    QTest::newRow("confirmed") << 200 << QString() << QStringLiteral("删除成功");
    QTest::newRow("refused") << 500 << QStringLiteral("对方不是你的好友")
                             << QStringLiteral("对方不是你的好友");
    QTest::newRow("refused without a message") << 500 << QString() << QStringLiteral("删除失败");
}

void TestContactInfoWidget::theDeletionTipFollowsTheServicesAnswer()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, tip);

    m_data.service.answer(kDeletePath, "null", code, message);
    auto *card = new CContactInfoWidget;
    // The card deletes itself on closing, so later checks go through the guard, which turns null
    // then.
    QPointer<CContactInfoWidget> guard(card);
    card->setAttribute(Qt::WA_DeleteOnClose);
    card->setUserId(2001);
    card->show();
    card->deleteButton()->click();
    CWarnWidget *warn = openWarning();
    QVERIFY(warn);
    // The confirmation is accepted through its signal; the deletion request is expected after
    // this, not after the button click alone.
    emit warn->signal_okclicked();
    // Another card's deletion ending first says nothing here.
    CTools::showTip(QStringLiteral("-"));
    // Sent for 2002 with the same outcome while this card shows 2001, so the card must compare the
    // person's id. A reaction would replace the "-" tip or close the card, and this is checked
    // before the card's own answer is waited for.
    emit CUserManager::instance()->signal_deleteFriendResult(2002, code == 200, message);
    QVERIFY(guard && guard->isVisible());
    QCOMPARE(currentTip(), QStringLiteral("-"));
    const QList<orvtest::RecordedRequest> asked = m_data.service.requestsTo(kDeletePath);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(servicetest::headerText(asked.first(), "teamId"), QStringLiteral("11"));
    QCOMPARE(servicetest::headerText(asked.first(), "perId"), QStringLiteral("2001"));
    QTRY_COMPARE(currentTip(), tip);
    // Hidden and already destroyed both count as closed. The delete after it handles a card that
    // is only hidden, and does nothing on a null guard.
    QTRY_VERIFY(!guard || !guard->isVisible());
    delete guard.data();
}

void TestContactInfoWidget::screenshot()
{
    CContactInfoWidget card;
    card.setUserId(2004);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QVERIFY(orvtest::saveWindowShot(&card, QStringLiteral("contacts_contact_card")));
}

ORV_TEST_CLASS(TestContactInfoWidget, "net");
#include "tst_ccontactinfowidget.moc"
