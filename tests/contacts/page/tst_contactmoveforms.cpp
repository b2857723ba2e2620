// A friend moved to another group of the address book as a person moves
// them, through the live local service: the friend's card (资料), the group
// chosen in its group box; after a fresh login the card lists the target
// first, the address book counts the friend under the target and no longer
// under the source, and the service files the friend there.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <contacts/ccontactinfowidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/clxrfzitemwidget.h>
#include <data/organisation/cusermanager.h>
#include <support/testregistry.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace formsteps;

namespace {

const QString kGroups = QStringLiteral("contactGroup");
const QString kFriends = QStringLiteral("friend");
constexpr qint64 kMyFriends = 7500001; // 我的好友
constexpr qint64 kColleagues = 7500002; // 同事
constexpr qint64 kPartners = 7500901; // 合作伙伴
// Groups of the class's own: one named as a person might, two of one name.
constexpr qint64 kNamedGroup = 7500960;
const QString kNamedTitle = QStringLiteral("\uFEFF🎓<b>老</b>同学");
constexpr qint64 kFirstTwin = 7500961;
constexpr qint64 kSecondTwin = 7500962;
const QString kTwinTitle = QStringLiteral("项目组");

} // namespace

class TestContactMoveForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<CContactsTreeWidget> m_tree;

    // After a fresh login, the contacts asked for as the address book does.
    bool reopen()
    {
        closePopups();
        m_tree.reset();
        if (!m_live.login())
            return false;
        QSignalSpy contacts(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
        CUserManager::instance()->GetContacts();
        if (!contacts.wait(10000))
            return false;
        m_tree = std::make_unique<CContactsTreeWidget>();
        m_tree->resize(260, 800);
        m_tree->markForRefresh();
        m_tree->show();
        CContactsTreeWidget *tree = m_tree.get();
        return QTest::qWaitFor([tree] { return tree->groupWidget(kMyFriends) != nullptr; }, 10000)
            && m_live.settle();
    }
    // The friend's card, as a member card or a chat's avatar opens it, once
    // its group box is filled.
    QPointer<CContactInfoWidget> openCard(qint64 person)
    {
        QPointer<CContactInfoWidget> card
            = qobject_cast<CContactInfoWidget *>(ShowWidgetByName<CContactInfoWidget>(
                QStringLiteral("CContactInfoWidget"), QStringLiteral("资料")));
        if (!card)
            return nullptr;
        card->setUserId(person);
        if (!QTest::qWaitFor([card] { return card && card->groupBox()->isEnabled(); }, 10000)
            || !m_live.settle())
            return nullptr;
        return card;
    }
    QList<qint64> groupsOf(qint64 person)
    {
        QList<qint64> groups;
        for (const QVariantMap &row : m_live.store().rows(kFriends)) {
            if (row.value(QStringLiteral("_owner")).toLongLong() == livetest::kSeededUserId
                && row.value(QStringLiteral("personId")).toLongLong() == person)
                groups << row.value(QStringLiteral("_group")).toLongLong();
        }
        return groups;
    }
    // The count the address book shows after a group's name.
    QString countShown(qint64 group) const
    {
        CLxrFzItemWidget *row = m_tree->groupWidget(group);
        if (!row)
            return QString();
        const QString text = row->nameText();
        return text.mid(text.lastIndexOf(QLatin1Char('(')));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        for (const auto &group : {qMakePair(kNamedGroup, kNamedTitle), qMakePair(kFirstTwin, kTwinTitle),
                 qMakePair(kSecondTwin, kTwinTitle)})
            QVERIFY(m_live.store().putRow(kGroups,
                QVariantMap {{"id", group.first}, {"_owner", livetest::kSeededUserId},
                    {"tname", group.second}, {"ttype", 1}}));
    }
    void cleanup() { closePopups(); }
    void cleanupTestCase() { m_tree.reset(); }

    void aMovedFriendComesBackInTheChosenGroupAlone_data()
    {
        QTest::addColumn<qint64>("person");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::newRow("王建国, 同事 to 合作伙伴") << qint64(1000003) << kColleagues << kPartners;
        QTest::newRow("我的好友 to a group named with an emoji, markup and a byte-order mark")
            << qint64(1000004) << kMyFriends << kNamedGroup;
        QTest::newRow("to the first of two groups of one name")
            << qint64(1000005) << kMyFriends << kFirstTwin;
        QTest::newRow("on to the second of them") << qint64(1000005) << kFirstTwin << kSecondTwin;
    }
    void aMovedFriendComesBackInTheChosenGroupAlone()
    {
        QFETCH(qint64, person);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QCOMPARE(groupsOf(person), QList<qint64> {from});
        QVERIFY(reopen());
        const QMap<qint64, TeamRelationData> groups = CUserManager::instance()->friendGroups();
        const int fromCount = groups.value(from).memberIds.size();
        const int toCount = groups.value(to).memberIds.size();
        QCOMPARE(countShown(from), QStringLiteral("(%1)").arg(fromCount));
        QCOMPARE(countShown(to), QStringLiteral("(%1)").arg(toCount));

        // The box: the friend's group first, the user's other groups after
        // it in the order of their ids.
        QPointer<CContactInfoWidget> card = openCard(person);
        QVERIFY(card);
        QList<qint64> others;
        for (const TeamRelationData &group : groups) {
            if (group.teamId > 0 && group.teamId != from && group.ttype != 3)
                others << group.teamId;
        }
        std::sort(others.begin(), others.end());
        QStringList expected {groups.value(from).tname};
        for (qint64 id : others)
            expected << groups.value(id).tname;
        QStringList shown;
        for (int i = 0; i < card->groupBox()->count(); ++i)
            shown << card->groupBox()->itemText(i);
        QCOMPARE(shown, expected);
        card->groupBox()->setCurrentIndex(1 + others.indexOf(to));
        QVERIFY(m_live.settle());
        QCOMPARE(groupsOf(person), QList<qint64> {to});

        QVERIFY(reopen());
        QCOMPARE(countShown(from), QStringLiteral("(%1)").arg(fromCount - 1));
        QCOMPARE(countShown(to), QStringLiteral("(%1)").arg(toCount + 1));
        const QMap<qint64, TeamRelationData> after = CUserManager::instance()->friendGroups();
        QVERIFY(after.value(to).memberIds.contains(person));
        QVERIFY(!after.value(from).memberIds.contains(person));
        card = openCard(person);
        QVERIFY(card);
        QCOMPARE(card->groupBox()->itemText(0), after.value(to).tname);
        QCOMPARE(card->groupBox()->currentIndex(), 0);
    }
};

ORV_TEST_CLASS(TestContactMoveForms, "net,form");
#include "tst_contactmoveforms.moc"
