// The project member card: the buttons as a table of the viewer's role and
// the member shown, the role badge, a member the user manager learns of
// later, the dialogs opened through the registered opener, and a press on
// the name opening the contact card.
#include <contacts/ccontactinfowidget.h>
#include <data/organisation/cusermanager.h>
#include <projects/members/cmemberitem.h>
#include <projects/projectnavigate.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QtTest>

namespace {

// The viewer is whoever the service fixture logs in, so kUser is the viewer in each test here, and
// the other four ids are the people being looked at.
constexpr qint64 kManager = 2001;
constexpr qint64 kAdmin = 2002;
constexpr qint64 kTeamManager = 2003;
constexpr qint64 kMember = 2004;
constexpr qint64 kUser = servicetest::kUserId;

enum class Viewer { Manager, Admin, Member };

// The viewer's role comes from where kUser is put in the record: Manager writes it into the
// manager field, Admin appends it to adminGroups, giving {2002, kUser}, and Member leaves it out
// of both. With Viewer::Manager, kManager therefore holds no role in the project, while 2003 stays
// the team manager and 2002 an admin for all three viewers.
TaskBo project(Viewer viewer)
{
    TaskBo bo;
    bo.summaryBean.id = 77;
    bo.summaryBean.manager = viewer == Viewer::Manager ? kUser : kManager;
    bo.summaryBean.teamManager = kTeamManager;
    bo.summaryBean.adminGroups = {kAdmin};
    if (viewer == Viewer::Admin)
        bo.summaryBean.adminGroups << kUser;
    return bo;
}

// The name is the one carried by the project's own entry. Left empty, it leaves the card nothing
// but the user manager's person to take a name from.
TaskMemberBean member(qint64 id, const QString &name = QString())
{
    TaskMemberBean entry;
    entry.resourceId = id;
    entry.personName = name;
    return entry;
}

// Gives the user manager the four role holders under fixed names. The ids 3001, 3002 and 3003 are
// left out on purpose of this table, because the tests that use them need a person who is unknown
// or has only an account.
void knowPeople()
{
    QMap<qint64, PersonBean> people;
    const QList<std::tuple<qint64, QString, QString, QString>> rows {
        {kManager, QStringLiteral("周婷婷"), QStringLiteral("13800000021"), QStringLiteral("产品经理")},
        {kAdmin, QStringLiteral("王磊"), QStringLiteral("13800000022"), QStringLiteral("工程师")},
        {kTeamManager, QStringLiteral("陈思远"), QStringLiteral("13800000023"), QString()},
        {kMember, QStringLiteral("刘佳怡"), QStringLiteral("13800000024"), QStringLiteral("设计师")}};
    for (const auto &[id, name, account, occupation] : rows) {
        PersonBean person;
        person.id = id;
        person.pname = name;
        person.username = account;
        person.occupationName = occupation;
        people.insert(id, person);
    }
    CUserManager::instance()->mergePersons(people, false);
}

} // namespace

// QTest keeps column values in QVariants, so the enum needs a meta type for addColumn and QFETCH.
// The macro specialises a template at global scope and so has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Viewer)

class TestMemberItem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonsFollowTheViewersRole_data();
    void buttonsFollowTheViewersRole();
    void withoutAnOpenerTheDialogButtonsStayHidden();
    void theBadgeNamesTheMembersRole_data();
    void theBadgeNamesTheMembersRole();
    void anUnknownMemberShowsTheEntryUntilThePersonArrives();
    void aMemberWithoutNamesShowsTheAccount();
    void theButtonsOpenTheirDialogsAndTheChatForTheMember();
    void aPressOnTheNameOpensTheContactCard();
    void cardsOfAProjectShow();

private:
    servicetest::ServiceFixture m_service;
    // Class name and member id of each dialog request, in the order the opener received them.
    QList<QPair<QString, qint64>> m_opened;
};

// Runs before each test function and again before each data row. The opener is static and shared
// by all cards, so it is set anew here, and the record of requests starts empty.
void TestMemberItem::init()
{
    QVERIFY(m_service.start());
    knowPeople();
    m_opened.clear();
    CMemberItem::setDialogOpener([this](const QString &className, qint64 id) {
        m_opened.append({className, id});
    });
}

// Runs after a failed check as well. The opener captures this object and must not outlive it, and
// contact cards are top-level windows that a card's destruction need not close, so one left open
// would be counted by a later test.
void TestMemberItem::cleanup()
{
    CMemberItem::setDialogOpener(nullptr);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<CContactInfoWidget *>(widget))
            widget->close();
    }
}

// Chat is absent just where the viewer looks at their own card. The two dialog buttons go together
// except on the manager's own card, which keeps the overview but has no evaluation. An admin gets
// both for themselves and for ordinary members, but neither for another admin, the manager or the
// company head.
void TestMemberItem::buttonsFollowTheViewersRole_data()
{
    QTest::addColumn<Viewer>("viewer");
    QTest::addColumn<qint64>("shown");
    QTest::addColumn<bool>("evaluation");
    QTest::addColumn<bool>("overview");
    QTest::addColumn<bool>("chat");

    QTest::newRow("manager, own card") << Viewer::Manager << kUser << false << true << false;
    QTest::newRow("manager, an admin") << Viewer::Manager << kAdmin << true << true << true;
    QTest::newRow("manager, a member") << Viewer::Manager << kMember << true << true << true;
    QTest::newRow("admin, own card") << Viewer::Admin << kUser << true << true << false;
    QTest::newRow("admin, another admin") << Viewer::Admin << kAdmin << false << false << true;
    QTest::newRow("admin, the manager") << Viewer::Admin << kManager << false << false << true;
    QTest::newRow("admin, the company head") << Viewer::Admin << kTeamManager << false << false << true;
    QTest::newRow("admin, a member") << Viewer::Admin << kMember << true << true << true;
    QTest::newRow("member, own card") << Viewer::Member << kUser << true << true << false;
    QTest::newRow("member, another member") << Viewer::Member << kMember << false << false << true;
    QTest::newRow("member, the manager") << Viewer::Member << kManager << false << false << true;
}

// The card is not shown in this test, and a child of a hidden widget answers false to isVisible().
// The three accessors must therefore report whether a button is meant to show, not whether it is
// on screen.
void TestMemberItem::buttonsFollowTheViewersRole()
{
    QFETCH(Viewer, viewer);
    QFETCH(qint64, shown);
    QFETCH(bool, evaluation);
    QFETCH(bool, overview);
    QFETCH(bool, chat);

    CMemberItem card;
    card.setProject(project(viewer));
    card.setMember(member(shown));
    QCOMPARE(card.memberId(), shown);
    QCOMPARE(card.evaluationShown(), evaluation);
    QCOMPARE(card.overviewShown(), overview);
    QCOMPARE(card.chatShown(), chat);
}

void TestMemberItem::withoutAnOpenerTheDialogButtonsStayHidden()
{
    // init() has already set an opener, so it is taken away before the card is built. A manager
    // looking at a plain member would otherwise get all three buttons, which leaves the opener as
    // the only reason for the two hidden ones. Chat goes through the navigator and needs no
    // opener.
    CMemberItem::setDialogOpener(nullptr);
    CMemberItem card;
    card.setProject(project(Viewer::Manager));
    card.setMember(member(kMember));
    QVERIFY(!card.evaluationShown());
    QVERIFY(!card.overviewShown());
    QVERIFY(card.chatShown());
}

void TestMemberItem::theBadgeNamesTheMembersRole_data()
{
    QTest::addColumn<qint64>("shown");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<int>("width");

    QTest::newRow("manager") << kManager << QStringLiteral("项目负责人") << 80;
    QTest::newRow("company head") << kTeamManager << QStringLiteral("公司负责人") << 80;
    QTest::newRow("admin") << kAdmin << QStringLiteral("管理员") << 60;
    // An empty badge text means that no badge is expected, and the width of 0 is then not
    // compared.
    QTest::newRow("member") << kMember << QString() << 0;
}

void TestMemberItem::theBadgeNamesTheMembersRole()
{
    QFETCH(qint64, shown);
    QFETCH(QString, badge);
    QFETCH(int, width);

    CMemberItem card;
    card.setProject(project(Viewer::Member));
    // A card the tab refreshes for another member drops the old badge.
    card.setMember(member(kManager));
    // The card wore the manager's badge a moment ago, so the admin row must shrink it from 80 to
    // 60 and the plain member row must hide it.
    card.setMember(member(shown));
    QCOMPARE(card.badgeShown(), !badge.isEmpty());
    if (!badge.isEmpty()) {
        QCOMPARE(card.badgeText(), badge);
        QCOMPARE(card.findChild<QLabel *>(QStringLiteral("labelRole"))->width(), width);
    }
}

void TestMemberItem::anUnknownMemberShowsTheEntryUntilThePersonArrives()
{
    CMemberItem card;
    card.setProject(project(Viewer::Member));
    card.setMember(member(3001, QStringLiteral("新同事")));
    QCOMPARE(card.memberId(), 3001);
    QCOMPARE(card.nameText(), QStringLiteral("新同事"));
    QCOMPARE(card.accountText(), QString());
    // An unknown occupation is shown as a word, while an unknown account stays empty.
    QCOMPARE(card.occupationText(), QStringLiteral("无"));
    QCOMPARE(card.pictureLabel()->userId(), 3001);

    PersonBean person;
    person.id = 3001;
    person.pname = QStringLiteral("赵一鸣");
    person.username = QStringLiteral("13800000031");
    person.occupationName = QStringLiteral("销售");
    // Merging the person is not enough to refresh the card: the old name is still expected after
    // it. The card reads the person again when the signal carries its own member id, 3001.
    CUserManager::instance()->mergePersons({{3001, person}}, false);
    // Another person's news changes nothing.
    emit CUserManager::instance()->signal_response_getpersoninfo(kAdmin);
    QCOMPARE(card.nameText(), QStringLiteral("新同事"));
    emit CUserManager::instance()->signal_response_getpersoninfo(3001);
    QCOMPARE(card.nameText(), QStringLiteral("赵一鸣"));
    QCOMPARE(card.accountText(), QStringLiteral("13800000031"));
    QCOMPARE(card.occupationText(), QStringLiteral("销售"));
}

void TestMemberItem::aMemberWithoutNamesShowsTheAccount()
{
    PersonBean person;
    person.id = 3002;
    // Only the account is set, and the entry's name is empty too, so the account is the last thing
    // left to show as the name.
    person.username = QStringLiteral("zhao_yiming");
    CUserManager::instance()->mergePersons({{3002, person}}, false);
    CMemberItem card;
    card.setProject(project(Viewer::Member));
    card.setMember(member(3002));
    QCOMPARE(card.nameText(), QStringLiteral("zhao_yiming"));
}

void TestMemberItem::theButtonsOpenTheirDialogsAndTheChatForTheMember()
{
    QList<NavigateParam> asked;
    projectnavigate::setNavigator([&asked](const NavigateParam &param) { asked.append(param); });
    CMemberItem card;
    card.setProject(project(Viewer::Manager));
    card.setMember(member(kMember));
    card.findChild<QPushButton *>(QStringLiteral("btnGzgk"))->click();
    card.findChild<QPushButton *>(QStringLiteral("btnCypj"))->click();
    card.findChild<QPushButton *>(QStringLiteral("btnChat"))->click();
    // The navigator holds a reference to the local list. It is removed before the first
    // comparison, because a failing QCOMPARE returns at once and would leave the reference
    // dangling.
    projectnavigate::setNavigator(nullptr);
    // The requests must come in click order, and the chat click must add nothing to them.
    QCOMPARE(m_opened,
        (QList<QPair<QString, qint64>> {
            {QStringLiteral("CGzkkWidget"), kMember}, {QStringLiteral("CCypjWidget"), kMember}}));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().navId, NavigateParam::kChat);
    QCOMPARE(asked.first().subId, 0);
    QCOMPARE(asked.first().objectId, kMember);
    QCOMPARE(asked.first().payload[0], 1);
}

void TestMemberItem::aPressOnTheNameOpensTheContactCard()
{
    CMemberItem card;
    card.setProject(project(Viewer::Member));
    card.setMember(member(kAdmin));
    card.show();
    // The account text does nothing.
    QTest::mouseClick(card.findChild<QLabel *>(QStringLiteral("labelAccount")), Qt::LeftButton);
    const auto openCards = [] {
        QList<CContactInfoWidget *> cards;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // A closed window can stay among the top-level widgets until it is deleted, so only
            // visible cards count.
            if (auto *info = qobject_cast<CContactInfoWidget *>(widget); info && info->isVisible())
                cards << info;
        }
        return cards;
    };
    QVERIFY(openCards().isEmpty());
    // A press without a release is sent, so the card has to open on the press itself.
    QTest::mousePress(card.nameLabel(), Qt::LeftButton);
    QCOMPARE(openCards().size(), 1);
    QCOMPARE(openCards().first()->userId(), kAdmin);
}

void TestMemberItem::cardsOfAProjectShow()
{
    QWidget panel;
    panel.setObjectName(QStringLiteral("panel"));
    panel.setStyleSheet(QStringLiteral("QWidget#panel{background:rgb(242,244,247);}"));
    auto *layout = new QGridLayout(&panel);
    layout->setSpacing(16);
    // An admin's view of each role, of the viewer and, with 3003, of someone the table of people
    // lacks, who shows the name from the entry. At three to a row, index 4, the viewer's own card,
    // lands in row 1, column 1.
    const QList<qint64> ids {kManager, kTeamManager, kAdmin, kMember, kUser, 3003};
    for (int i = 0; i < ids.size(); ++i) {
        auto *card = new CMemberItem(&panel);
        card->setProject(project(Viewer::Admin));
        card->setMember(member(ids.at(i), QStringLiteral("未加载的成员")));
        layout->addWidget(card, i / 3, i % 3);
    }
    panel.show();
    // The picture is taken only once the window is exposed, since before that there may be nothing
    // painted to save.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(orvtest::saveWindowShot(&panel, QStringLiteral("contacts_member_cards")));
}

ORV_TEST_CLASS(TestMemberItem, "net");
#include "tst_cmemberitem.moc"
