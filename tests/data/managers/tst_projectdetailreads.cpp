// A project's details and member list with many members are read on the
// reader's worker thread and taken into the caches on the GUI thread: the
// signal comes once they are in; an older read is dropped when a newer
// answer of the same project came (read where it arrived or away from it);
// a log-out in between drops the read under way. Small replies are taken
// where they arrive, as before.
#include <core/cwebservice.h>
#include <data/offthreadreader.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr qint64 kProject = 9101;
constexpr qint64 kOther = 9102;
constexpr qint64 kFirstPerson = 700000;
constexpr qint64 kOtherPeople = 800000;

// A project's detail reply with `members` members whose names say `title`.
QVariantMap detailReply(
    qint64 projectId, const QString &title, int members, qint64 firstPerson = kFirstPerson)
{
    QVariantList list;
    for (int i = 0; i < members; ++i)
        list << QVariantMap {{QStringLiteral("id"), 10 * (firstPerson + i)},
            {QStringLiteral("resourceId"), firstPerson + i},
            {QStringLiteral("personName"), QStringLiteral("%1成员%2").arg(title).arg(i)}};
    const QVariantMap data {
        {QStringLiteral("summaryBean"),
            QVariantMap {{QStringLiteral("id"), projectId}, {QStringLiteral("title"), title}}},
        {QStringLiteral("memberBeans"), list}};
    return QVariantMap {{QStringLiteral("code"), 200}, {QStringLiteral("data"), data}};
}

// A page of a project's member list.
QVariantMap memberReply(const QString &title, int members, qint64 firstPerson = kFirstPerson)
{
    QVariantList list;
    for (int i = 0; i < members; ++i)
        list << QVariantMap {{QStringLiteral("id"), firstPerson + i},
            {QStringLiteral("pname"), QStringLiteral("%1成员%2").arg(title).arg(i)}};
    return QVariantMap {{QStringLiteral("code"), 200},
        {QStringLiteral("data"), QVariantMap {{QStringLiteral("list"), list}}}};
}

void answerDetail(const QVariantMap &reply)
{
    emit CWebService::instance()->signal_response_getprojectdetail(QVariant(), reply);
}

QString memberName(int index)
{
    PersonBean person;
    CUserManager::instance()->personById(kFirstPerson + index, person, false);
    return person.displayName();
}

} // namespace

class TestProjectDetailReads : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void aLargeDetailIsTakenWhenReadAndASmallOneAtOnce_data();
    void aLargeDetailIsTakenWhenReadAndASmallOneAtOnce();
    void anOlderReadIsDroppedForANewerAnswer_data();
    void anOlderReadIsDroppedForANewerAnswer();
    void aLogOutDropsTheReadUnderWay();
    void aLargeMemberListIsTakenWhenRead();

private:
    CProjectManager *projects() { return CProjectManager::instance(); }
    // Every read started so far handed over: large reads of another
    // project's details and members, started last, have come back (each
    // kind's reads come back in order).
    bool readsDone(QSignalSpy &details, QSignalSpy &members);
};

void TestProjectDetailReads::init()
{
    projects()->resetForTesting();
    CUserManager::instance()->resetForTesting();
}

bool TestProjectDetailReads::readsDone(QSignalSpy &details, QSignalSpy &members)
{
    // Other people: the names of the project's members stay as they were.
    answerDetail(detailReply(kOther, QStringLiteral("别的"), OffThreadReader::kLargeRows, kOtherPeople));
    emit CWebService::instance()->signal_response_getprojectmember(
        qlonglong(kOther), memberReply(QStringLiteral("别的"), OffThreadReader::kLargeRows, kOtherPeople));
    const auto told = [](const QSignalSpy &spy) {
        for (const QList<QVariant> &signal : spy) {
            if (signal.at(0).toLongLong() == kOther)
                return true;
        }
        return false;
    };
    return QTest::qWaitFor([&] { return told(details) && told(members); }, 20000);
}

void TestProjectDetailReads::aLargeDetailIsTakenWhenReadAndASmallOneAtOnce_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("small") << 3 << true;
    QTest::newRow("just under the bound") << OffThreadReader::kLargeRows - 1 << true;
    QTest::newRow("at the bound") << OffThreadReader::kLargeRows << false;
    QTest::newRow("ten thousand") << 10000 << false;
}

void TestProjectDetailReads::aLargeDetailIsTakenWhenReadAndASmallOneAtOnce()
{
    QFETCH(int, members);
    QFETCH(bool, atOnce);
    QSignalSpy details(projects(), &CProjectManager::signal_response_getprojectdetail);
    answerDetail(detailReply(kProject, QStringLiteral("巡检"), members));
    QCOMPARE(details.size(), atOnce ? 1 : 0);
    TaskBo record;
    QCOMPARE(projects()->cachedProjectById(record, kProject), atOnce);
    QTRY_COMPARE(details.size(), 1);
    QCOMPARE(details.at(0).at(0).toLongLong(), kProject);
    QVERIFY(projects()->cachedProjectById(record, kProject));
    QCOMPARE(record.summaryBean.title, QStringLiteral("巡检"));
    QCOMPARE(record.memberBeans.size(), members);
    QVERIFY(record.detailed);
    QCOMPARE(memberName(members - 1), QStringLiteral("巡检成员%1").arg(members - 1));
}

void TestProjectDetailReads::anOlderReadIsDroppedForANewerAnswer_data()
{
    QTest::addColumn<int>("newerMembers");
    QTest::newRow("a newer small answer") << 3;
    QTest::newRow("a newer large answer") << OffThreadReader::kLargeRows + 5;
}

void TestProjectDetailReads::anOlderReadIsDroppedForANewerAnswer()
{
    QFETCH(int, newerMembers);
    QSignalSpy details(projects(), &CProjectManager::signal_response_getprojectdetail);
    QSignalSpy members(projects(), &CProjectManager::signal_response_getprojectmember);
    answerDetail(detailReply(kProject, QStringLiteral("旧"), 20000));
    answerDetail(detailReply(kProject, QStringLiteral("新"), newerMembers));
    QVERIFY(readsDone(details, members));
    // The project was told once, of the newer answer.
    QCOMPARE(details.size(), 2);
    QCOMPARE(details.at(0).at(0).toLongLong(), kProject);
    TaskBo record;
    QVERIFY(projects()->cachedProjectById(record, kProject));
    QCOMPARE(record.summaryBean.title, QStringLiteral("新"));
    QCOMPARE(record.memberBeans.size(), newerMembers);
    QCOMPARE(memberName(0), QStringLiteral("新成员0"));
    QCOMPARE(memberName(newerMembers + 1), QString());
}

void TestProjectDetailReads::aLogOutDropsTheReadUnderWay()
{
    QSignalSpy details(projects(), &CProjectManager::signal_response_getprojectdetail);
    QSignalSpy members(projects(), &CProjectManager::signal_response_getprojectmember);
    answerDetail(detailReply(kProject, QStringLiteral("旧"), 20000));
    emit CWebService::instance()->signal_response_getprojectmember(
        qlonglong(kProject), memberReply(QStringLiteral("旧"), 20000));
    projects()->resetForTesting();
    CUserManager::instance()->resetForTesting();
    QVERIFY(readsDone(details, members));
    QCOMPARE(details.size(), 1);
    QCOMPARE(members.size(), 1);
    TaskBo record;
    QVERIFY(!projects()->cachedProjectById(record, kProject));
    QCOMPARE(memberName(OffThreadReader::kLargeRows + 1), QString());
}

void TestProjectDetailReads::aLargeMemberListIsTakenWhenRead()
{
    QSignalSpy members(projects(), &CProjectManager::signal_response_getprojectmember);
    emit CWebService::instance()->signal_response_getprojectmember(
        qlonglong(kProject), memberReply(QStringLiteral("旧"), 3000));
    emit CWebService::instance()->signal_response_getprojectmember(
        qlonglong(kProject), memberReply(QStringLiteral("新"), 2000));
    QCOMPARE(members.size(), 0);
    QVERIFY(members.wait());
    QCOMPARE(members.at(0).at(0).toLongLong(), kProject);
    QCOMPARE(memberName(1999), QStringLiteral("新成员1999"));
    // The older list never came over the newer one.
    QSignalSpy details(projects(), &CProjectManager::signal_response_getprojectdetail);
    QVERIFY(readsDone(details, members));
    QCOMPARE(members.size(), 2);
    QCOMPARE(memberName(2500), QString());
}

ORV_TEST_CLASS(TestProjectDetailReads);

#include "tst_projectdetailreads.moc"
