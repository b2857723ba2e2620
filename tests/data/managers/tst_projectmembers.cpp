// CProjectManager's people end to end: the member page, the member picker's
// data and tree, member and administrator changes (and a project's detail
// answered after one).
#include <support/service/servicefixture.h>

#include <data/datahooks.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

const QString kMembersPath = QStringLiteral("/tc/taskMemberService/findPageTaskMember");
const QString kPickerPath = QStringLiteral("/tc/taskService/taskMemberManager2");
const QString kUpdateMembersPath = QStringLiteral("/tc/taskMemberService/updateTaskMember");
const QString kUpdateAdminsPath = QStringLiteral("/tc/taskMemberService/updateTaskAdmin");
const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");

// Keeps the row order, which the tests compare as part of the result. A row without an "id" shows
// up as 0 instead of being dropped, so it makes a comparison fail.
QList<qint64> rowIds(const QVariantList &rows)
{
    QList<qint64> ids;
    for (const QVariant &row : rows)
        ids.append(row.toMap().value(QStringLiteral("id")).toLongLong());
    return ids;
}

// A missing "items" key and an empty list both give an empty result, so the caller cannot tell
// them apart.
QVariantList childRows(const QVariant &row)
{
    return row.toMap().value(QStringLiteral("items")).toList();
}

} // namespace

// Members pass through several shared managers here: names are read back from CUserManager, a
// discussion group's pending re-read from CChatGroupManager, and the rest from CProjectManager.
class TestProjectMembers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void memberPage();
    void memberPageWithoutList();
    void pickerTree();
    void memberChange_data();
    void memberChange();
    void emptyChangeSendsNothing();
    void projectMemberRows();
    void aDetailAnsweredLateKeepsTheChangedMembers();

private:
    CProjectManager *projects() { return CProjectManager::instance(); }
    ServiceFixture m_service;
};

void TestProjectMembers::init()
{
    QVERIFY(m_service.start());
}

// Loads a page of project members and checks what lands in CUserManager: a person already known
// keeps the name held, and new ones get a name from the first usable field.
void TestProjectMembers::memberPage()
{
    PersonBean known;
    known.id = 2001;
    known.pname = QStringLiteral("王五");
    // Has to come before the request, so that the reply meets an existing 2001 and the merge rule
    // is exercised.
    CUserManager::instance()->mergePersons({{2001, known}}, false);
    // 2001 is known under another name, 2060 has an empty "pname", 2061 has both names, and the
    // last entry is not an object and must not upset the rest.
    m_service.answer(kMembersPath,
        R"({"count":3,"list":[{"id":2001,"pname":"改名","personName":"王五五"},
                              {"id":2060,"pname":"","personName":"真名","username":"zm","occupationName":"工程师","teamName":"研发部"},
                              {"id":2061,"pname":"昵称","personName":"本名"},"x"]})");
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getprojectmember);
    projects()->GetProjectMember(801);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toLongLong(), Q_INT64_C(801));
    QCOMPARE(headerText(m_service.requestsTo(kMembersPath).at(0), "taskId"), QStringLiteral("801"));

    PersonBean person;
    QVERIFY(CUserManager::instance()->personById(2001, person, false));
    // The reply offers two new names for 2001, and neither replaces the one held.
    QCOMPARE(person.displayName(), QStringLiteral("王五"));
    QVERIFY(CUserManager::instance()->personById(2060, person, false));
    // With "pname" empty the display name falls back to "personName", not to "username". For 2061,
    // where both are filled, "pname" comes first.
    QCOMPARE(person.displayName(), QStringLiteral("真名"));
    QCOMPARE(person.occupationName, QStringLiteral("工程师"));
    QCOMPARE(person.teamName, QStringLiteral("研发部"));
    QVERIFY(CUserManager::instance()->personById(2061, person, false));
    QCOMPARE(person.displayName(), QStringLiteral("昵称"));
}

// A reply without "list" is still announced with the project's id, so whoever waits for the page
// is not left hanging.
void TestProjectMembers::memberPageWithoutList()
{
    m_service.answer(kMembersPath, R"({"count":0})");
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getprojectmember);
    projects()->GetProjectMember(802);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toLongLong(), Q_INT64_C(802));
}

void TestProjectMembers::pickerTree()
{
    m_service.answerFile(kPickerPath, QStringLiteral("managers/picker.json"));
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getxmablemembers);
    QSignalSpy read(projects(), &CProjectManager::signal_selectableMembersRead);
    // Project id 0 asks for the picker's data without a project. The "taskId" header is then left
    // out, while the 801 request further down sends it.
    projects()->GetXmableMembers(0);
    QVERIFY(spy.wait());
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first(), (QVariantList {qlonglong(0)}));
    const auto request = m_service.requestsTo(kPickerPath).at(0);
    QVERIFY(!request.hasHeader("taskId"));
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);
    QCOMPARE(projects()->selectableMembers().currentMemberIds, (QList<qint64> {2001}));

    QVariantList rows;
    // The second argument is a company to leave out of the tree; 0 matches none, so both 501 and
    // 502 appear.
    projects()->appendSelectableMemberItems(rows, 0);
    // Companies, then the first friend group, the other groups, the first
    // strangers group; devices, empty groups and later duplicates are left out.
    QCOMPARE(rowIds(rows), (QList<qint64> {501, 502, 11, 16, 13}));
    const QVariantList company = childRows(rows.at(0));
    // Within a company the nested groups 71 and 72 come before 2003, who sits directly below the
    // company. 72 has no children but keeps its row, unlike the empty groups left out at the top
    // level.
    QCOMPARE(rowIds(company), (QList<qint64> {71, 72, 2003}));
    QCOMPARE(rowIds(childRows(company.at(0))), (QList<qint64> {2001, 2002}));
    QVERIFY(childRows(company.at(1)).isEmpty());
    const QVariantMap member = childRows(company.at(0)).at(0).toMap();
    // Type 1 marks a person and type 0 a company row. A person's "iconid" equals the person's id.
    QCOMPARE(member.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(member.value(QStringLiteral("title")).toString(), QStringLiteral("王五"));
    QCOMPARE(member.value(QStringLiteral("iconid")).toLongLong(), Q_INT64_C(2001));
    QCOMPARE(rows.at(0).toMap().value(QStringLiteral("type")).toInt(), 0);

    QVariantList withoutOwnCompany;
    projects()->appendSelectableMemberItems(withoutOwnCompany, 501);
    QCOMPARE(rowIds(withoutOwnCompany), (QList<qint64> {502, 11, 16, 13}));

    QVariantMap picked {{QStringLiteral("keep"), 1}};
    // Looks a person up by id in the picker data just loaded and adds to the given map, leaving
    // "keep" in place. For an unknown id the map is not touched, so it stays empty.
    projects()->fillMemberItem(2013, picked);
    QCOMPARE(picked.value(QStringLiteral("title")).toString(), QStringLiteral("同学甲"));
    QCOMPARE(picked.value(QStringLiteral("keep")).toInt(), 1);
    QVariantMap unknown;
    projects()->fillMemberItem(9999, unknown);
    QVERIFY(unknown.isEmpty());

    // A reply without "companys" leaves the picker data as it was.
    m_service.answer(kPickerPath, R"({"currentMembers":[]})");
    projects()->GetXmableMembers(801);
    // The signal comes for this reply too, although nothing was taken over. It tells that an
    // answer arrived, not that the data changed.
    QVERIFY(spy.wait());
    QCOMPARE(headerText(m_service.requestsTo(kPickerPath, 2).at(1), "taskId"), QStringLiteral("801"));
    QCOMPARE(projects()->selectableMembers().companies.size(), 2);
}

// Type 4 is the discussion group case and 0 a project. The kind of people changed and the type
// together decide which path is called and what happens after success.
void TestProjectMembers::memberChange_data()
{
    QTest::addColumn<bool>("admins");
    QTest::addColumn<int>("type");
    QTest::newRow("project members") << false << 0;
    QTest::newRow("project administrators") << true << 0;
    QTest::newRow("discussion group members") << false << 4;
}

// Runs one change per row and follows it through: the request body, the detail read that a
// successful change triggers, and then the signal and tip, which depend on the type.
void TestProjectMembers::memberChange()
{
    QFETCH(bool, admins);
    QFETCH(int, type);
    QStringList tips;
    datahooks::setTipFunction([&tips](const QString &text) { tips.append(text); });
    const QString path = admins ? kUpdateAdminsPath : kUpdateMembersPath;
    m_service.answer(path, "null");
    // The change makes the manager read the project again, so the detail needs an answer as well.
    m_service.answer(kDetailPath, R"({"summaryBean":{"id":801,"title":"项目一"}})");
    QSignalSpy changed(projects(), &CProjectManager::signal_response_TeamProject);
    ReplyWatcher reply(admins ? &CWebService::signal_response_updateqzadmins
                              : &CWebService::signal_response_updateqzmembers);
    // The second id is above 2^53, where a JSON number read as a double loses its last digit:
    // 12345678901234567 would become 12345678901234568. The ids must therefore arrive digit for
    // digit as text.
    const QList<qint64> add {2001, Q_INT64_C(12345678901234567)};
    if (admins)
        projects()->UpdateProjectAdmin(type, 801, add, {2002});
    else
        projects()->UpdateProjectMember(type, 801, add, {2002});
    QTRY_COMPARE(reply.count, 1);
    datahooks::setTipFunction(nullptr);

    const auto request = m_service.requestsTo(path).at(0);
    QCOMPARE(headerText(request, "taskId"), QStringLiteral("801"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QCOMPARE(body.value(QStringLiteral("add")).toVariant().toStringList(),
        (QStringList {QStringLiteral("2001"), QStringLiteral("12345678901234567")}));
    QCOMPARE(body.value(QStringLiteral("delete")).toVariant().toStringList(),
        QStringList {QStringLiteral("2002")});

    const auto details = m_service.requestsTo(kDetailPath);
    // Exactly one detail request follows in every row, for a discussion group too; just the
    // handling afterwards differs.
    QCOMPARE(details.size(), 1);
    QCOMPARE(headerText(details.at(0), "taskId"), QStringLiteral("801"));
    if (type == 4) {
        // The discussion group is read again; the project side stays quiet.
        QCOMPARE(changed.count(), 0);
        QVERIFY(tips.isEmpty());
        QCOMPARE(CChatGroupManager::instance()->pendingGroupId(), Q_INT64_C(801));
    } else {
        // For a project there is one change signal with its id and one success message, so the
        // user is not told twice about a single change.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toLongLong(), Q_INT64_C(801));
        QCOMPARE(tips, QStringList {QStringLiteral("操作成功")});
    }
}

void TestProjectMembers::emptyChangeSendsNothing()
{
    // This spy covers the whole test: it counts service calls, first to show that none goes out
    // and later that a failed change is not followed by another.
    QSignalSpy sent(CWebService::instance(), &CWebService::signal_callservice);
    // With both lists empty there is nothing to change, so the call ends before any request is
    // made.
    projects()->UpdateProjectMember(0, 801, {}, {});
    projects()->UpdateProjectAdmin(0, 801, {}, {});
    QCOMPARE(sent.count(), 0);

    // A failed change shows nothing and re-reads nothing.
    QStringList tips;
    datahooks::setTipFunction([&tips](const QString &text) { tips.append(text); });
    m_service.answer(kUpdateMembersPath, "null", 500, QStringLiteral("无权限"));
    ReplyWatcher reply(&CWebService::signal_response_updateqzmembers);
    projects()->UpdateProjectMember(0, 801, {2001}, {});
    QTRY_COMPARE(reply.count, 1);
    datahooks::setTipFunction(nullptr);
    QVERIFY(tips.isEmpty());
    // The one call is the failed update itself; reading the detail again would make it 2.
    QCOMPARE(sent.count(), 1);
}

// The rows come from the project's detail, so that has to be loaded first. A project without one,
// such as 999, adds no rows.
void TestProjectMembers::projectMemberRows()
{
    m_service.answerFile(kDetailPath, QStringLiteral("managers/project_detail.json"));
    QSignalSpy detail(projects(), &CProjectManager::signal_response_getprojectdetail);
    projects()->GetProjectDetail(801);
    QVERIFY(detail.wait());
    QVariantList rows;
    projects()->projectMemberItems(801, rows);
    // Row ids are the members' "resourceId" values, not the ids of the entries: the fixture's
    // entry with id 3 appears as 2001.
    QCOMPARE(rowIds(rows), (QList<qint64> {1001, 2050, 2001}));
    QCOMPARE(rows.at(1).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("新成员"));
    QCOMPARE(rows.at(1).toMap().value(QStringLiteral("iconid")).toLongLong(), Q_INT64_C(2050));
    QVariantList none;
    projects()->projectMemberItems(999, none);
    QVERIFY(none.isEmpty());
}

// A detail of the project asked before a member change was answered, and
// answered after the detail that change asks for, does not bring the
// members from before back; a detail asked afterwards is the service's word.
void TestProjectMembers::aDetailAnsweredLateKeepsTheChangedMembers()
{
    const QByteArray before = fixtureBytes(QStringLiteral("managers/project_detail.json"));
    // The second answer is the same detail with 2003 added at the end, so the member list is the
    // one thing in which the two differ.
    QByteArray after = before;
    after.replace(R"({"id":3,"resourceId":2001,"personName":"别的名字"})",
        R"({"id":3,"resourceId":2001,"personName":"别的名字"},{"id":4,"resourceId":2003,"personName":"加入者"})");
    // replace() does nothing when its pattern is missing. If the fixture were reworded, both
    // answers would be equal and the test would fail further down for no visible reason, so it
    // stops here.
    QVERIFY(after != before);
    // The first detail request gets the old members, held back until release("late"); the second
    // gets the new ones at once. Request order and answer order are thereby reversed.
    m_service.server.route("POST", kDetailPath,
        {orvtest::Answer::envelopeRaw(200, before).heldUntil("late"),
            orvtest::Answer::envelopeRaw(200, after)});
    QSignalSpy detail(projects(), &CProjectManager::signal_response_getprojectdetail);
    projects()->GetProjectDetail(801);
    // The first request has to reach the server before the change is sent; otherwise the detail
    // read after the change could take the held answer.
    QVERIFY(m_service.server.waitForRequestsTo(kDetailPath));
    m_service.answer(kUpdateMembersPath, "null");
    projects()->UpdateProjectMember(0, 801, {2003}, {});
    // The held answer cannot have arrived yet, so this signal belongs to the detail that the
    // change asked for.
    QVERIFY(detail.wait());
    auto members = [this] {
        QVariantList rows;
        projects()->projectMemberItems(801, rows);
        return rowIds(rows);
    };
    const QList<qint64> changed {1001, 2050, 2001, 2003};
    QCOMPARE(members(), changed);
    m_service.server.release("late");
    // The late reply is still announced, which lets the test wait until it has been handled.
    // Without this wait the next comparison could run too early and pass without proving anything.
    QTRY_COMPARE(detail.count(), 2);
    QCOMPARE(members(), changed);

    // A detail asked for after the change is applied in full, and 2003 disappears again. This
    // shows that the protection covers requests sent before the change and does not freeze the
    // member list for good.
    m_service.answer(kDetailPath, before);
    projects()->GetProjectDetail(801);
    QTRY_COMPARE(detail.count(), 3);
    QCOMPARE(members(), (QList<qint64> {1001, 2050, 2001}));
}

ORV_TEST_CLASS(TestProjectMembers, "net");
#include "tst_projectmembers.moc"
