// CDepartmentManager's organisation side end to end against the loopback
// service: departments and their members, creating, deleting and renaming,
// member and manager changes with their tips, invitation links, task members,
// administrators, the picker rows and the department order.
#include <data/datahooks.h>
#include <data/organisation/cdepartmentmanager.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <core/cjsonhelper.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace servicetest;

namespace {

const QString kListPath = QStringLiteral("/tc/taskDepartmentService/findDepartmentList");
const QString kMembersPath = QStringLiteral("/tc/taskDepartmentService/findMemberListByDpmId");
const QString kAddPath = QStringLiteral("/tc/taskDepartmentService/addDepartment");
const QString kDeletePath = QStringLiteral("/tc/taskDepartmentService/delDepartment");
// Deleting a department has two routes. The keepMembers flag of DelDepartmentKeepMembers() picks
// this one when true and kDeletePath when false.
const QString kDeleteKeepPath = QStringLiteral("/tc/taskDepartmentService/delDepartmentKeepMembers");
const QString kRenamePath = QStringLiteral("/tc/taskDepartmentService/reName");
const QString kAddMemberPath = QStringLiteral("/tc/taskDepartmentService/addDepartmentMember");
const QString kDelMemberPath = QStringLiteral("/tc/taskDepartmentService/delMemberByDpmId");
const QString kMoveMemberPath = QStringLiteral("/tc/taskDepartmentService/updateMember");
const QString kManagerPath = QStringLiteral("/tc/taskDepartmentService/updateDepartmentManager");
const QString kInvitePath = QStringLiteral("/tc/taskDepartmentService/addMemberInvitation");
const QString kResetInvitePath = QStringLiteral("/tc/taskDepartmentService/resetMemberInvitation");
const QString kTaskMembersPath = QStringLiteral("/tc/taskMemberService/findTaskMemberByTaskId");
const QString kAdminPath = QStringLiteral("/tc/taskTeamService/editAdminGroup");
const QString kCompanyPath = QStringLiteral("/tc/taskTeamService/findTaskTeamBo");
// The company most cases load. Ids 77 and 99 stand for other companies, so a case can tell whether
// a reply was stored under the right one.
constexpr qint64 kCompany = 88;
// 2^53 + 1, the first whole number a double cannot hold. Passed through a double it would come
// back as 9007199254740992, so any such step on the way to the service or the cache shows up as a
// wrong id.
constexpr qint64 kLongPerson = Q_INT64_C(9007199254740993);

// Keeps the order of the list, so a comparison with the result checks the order of the departments
// as well as which ones are there.
QList<qint64> idsOf(const QList<MemberGroupBean> &departments)
{
    QList<qint64> ids;
    for (const MemberGroupBean &department : departments)
        ids.append(department.id);
    return ids;
}

// At file scope because a message handler gets no context of its own. A case clears it before it
// installs captureMessage().
QStringList capturedLog;
// Lines come from the network thread too; a case that reads them while they
// come takes the lock.
QMutex capturedLogLock;

// Runs on whichever thread writes the line, so the append is done under the lock.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker locker(&capturedLogLock);
    capturedLog.append(text);
}

} // namespace

// Most cases set an answer on the loopback service, call the manager, wait, and then check the
// request, the cache and the tips. Where the manager must stay silent, as after a refused list,
// there is no signal of its own to wait for; those cases wait with a ReplyWatcher on the reply
// signal of CWebService and only then check that nothing was emitted.
class TestDepartmentManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void departmentList();
    void departmentListFailureKeepsCache();
    void departmentMembers();
    void departmentMembersOfUnknownCompany();
    void createDepartment();
    void createDepartmentFailure();
    void deleteDepartment_data();
    void deleteDepartment();
    void deleteAndRenameFailures_data();
    void deleteAndRenameFailures();
    void renameDepartment();
    void memberChanges_data();
    void memberChanges();
    void managerChange_data();
    void managerChange();
    void invitationLinks();
    void taskMembers();
    void editAdminGroup();
    void defaultCompany_data();
    void defaultCompany();
    void departmentItems();
    void departmentOrder();
    void tokenNeverLogged();
    void refusedReplyIsLoggedByItsCall_data();
    void refusedReplyIsLoggedByItsCall();

private:
    CDepartmentManager *departments() { return CDepartmentManager::instance(); }
    void loadDepartments();
    ServiceFixture m_service;
};

void TestDepartmentManager::init()
{
    QVERIFY(m_service.start());
}

void TestDepartmentManager::cleanup()
{
    // Runs after failed cases too, so a tip function set by one case, such as the empty one in
    // refusedReplyIsLoggedByItsCall(), does not reach the next.
    datahooks::setTipFunction(nullptr);
}

// Fills the cache of kCompany with departments 501 and 502, the starting point of the cases that
// change or read it. It leaves one request to kListPath behind, which is why later checks expect a
// count of 1 when nothing was fetched again and 2 after a reload. The answer also stays set for
// later calls until a case replaces it.
void TestDepartmentManager::loadDepartments()
{
    m_service.answer(kListPath, fixtureBytes(QStringLiteral("organisation/departments.json")));
    // The spy must exist before the call, otherwise it could miss the signal and wait() would run
    // out.
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getdepartmentlist);
    departments()->GetDepartmentList(kCompany);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toLongLong(), kCompany);
}

void TestDepartmentManager::departmentList()
{
    loadDepartments();
    const auto requests = m_service.requestsTo(kListPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(headerText(requests.at(0), "proxyUserToken"), kToken);
    // The set is compared as a whole, so an added parameter fails just like a missing one.
    QCOMPARE(requestKeys(requests.at(0)),
        (QSet<QString> {
            QStringLiteral("taskId"), QStringLiteral("isGetMemberList"), QStringLiteral("isShowTaskNum")}));
    QCOMPARE(headerText(requests.at(0), "taskId"), QStringLiteral("88"));
    QCOMPARE(headerText(requests.at(0), "isGetMemberList"), QStringLiteral("true"));
    QCOMPARE(headerText(requests.at(0), "isShowTaskNum"), QStringLiteral("true"));
    // The parameters of this call travel in the headers alone; nothing may end up in the body.
    QVERIFY(requests.at(0).body.isEmpty());

    QList<MemberGroupBean> list;
    QVERIFY(departments()->departmentList(kCompany, list));
    // The element that is no object is skipped; reply order is kept.
    QCOMPARE(idsOf(list), (QList<qint64> {501, 502}));
    QCOMPARE(list.at(0).memberList, (QList<qint64> {2001, 2002}));
    // The members went to the users manager's person cache.
    PersonBean person;
    QVERIFY(CUserManager::instance()->personById(2002, person, true));
    QCOMPARE(person.displayName(), QStringLiteral("赵六"));

    // A company never fetched has no entry; an empty list is an entry.
    QList<MemberGroupBean> untouched {MemberGroupBean()};
    // The list goes in with one element and must come out with one: when there is no entry the
    // call returns false and leaves the caller's list as it was.
    QVERIFY(!departments()->departmentList(77, untouched));
    QCOMPARE(untouched.size(), 1);
    // After this reply the lookup returns true with an empty list. That differs from company 77,
    // where it returns false, and callers can tell "no departments" from "never fetched".
    m_service.answer(kListPath, R"({"list":[]})");
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getdepartmentlist);
    departments()->GetDepartmentList(kCompany);
    QVERIFY(spy.wait());
    QVERIFY(departments()->departmentList(kCompany, list));
    QVERIFY(list.isEmpty());
}

// A refused reload must not cost the user the list that is already there: the two departments stay
// and the list signal is not sent.
void TestDepartmentManager::departmentListFailureKeepsCache()
{
    loadDepartments();
    TipRecorder tips;
    // The body is a valid empty list on purpose of the check: if the code 500 were ignored, the
    // cache would shrink from two departments to none.
    m_service.answer(kListPath, R"({"list":[]})", 500, QStringLiteral("服务忙"));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getdepartmentlist);
    ReplyWatcher reply(&CWebService::signal_response_getdepartmentlist);
    departments()->GetDepartmentList(kCompany);
    // Waiting for the reply itself makes the next check meaningful; a signal count of 0 read
    // before the reply had come would prove nothing.
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), 0);
    QList<MemberGroupBean> list;
    QVERIFY(departments()->departmentList(kCompany, list));
    QCOMPARE(list.size(), 2);
    // Loading a list is no action of the user's: no tip.
    QVERIFY(tips.tips.isEmpty());
}

// Loading the members of one department replaces that department's member list inside the cached
// company and leaves its neighbours alone.
void TestDepartmentManager::departmentMembers()
{
    loadDepartments();
    m_service.answer(kMembersPath, fixtureBytes(QStringLiteral("organisation/department_members.json")));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getbmcylist);
    departments()->GetBmcyList(kCompany, 501);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toLongLong(), kCompany);
    QCOMPARE(spy.at(0).at(1).toLongLong(), Q_INT64_C(501));

    const auto requests = m_service.requestsTo(kMembersPath);
    QCOMPARE(requestKeys(requests.at(0)),
        (QSet<QString> {QStringLiteral("dpmId"), QStringLiteral("isShowManeger")}));
    QCOMPARE(headerText(requests.at(0), "dpmId"), QStringLiteral("501"));
    QCOMPARE(headerText(requests.at(0), "isShowManeger"), QStringLiteral("true"));

    MemberGroupBean department;
    QVERIFY(departments()->departmentMembers(kCompany, 501, department));
    QCOMPARE(department.name, QStringLiteral("研发部"));
    // Before this reply department 501 held 2001 and 2002. The new list replaces the old one
    // rather than adding to it, so 2002 is gone.
    QCOMPARE(department.memberList, (QList<qint64> {kLongPerson, 2001}));
    PersonBean person;
    QVERIFY(CUserManager::instance()->personById(kLongPerson, person, true));
    QCOMPARE(person.phone1, QStringLiteral("13900000000"));
    // The other department is untouched; an unknown department is not found.
    QVERIFY(departments()->departmentMembers(kCompany, 502, department));
    QCOMPARE(department.memberList, (QList<qint64> {2003}));
    // Both keys have to match: department 999 is unknown in a loaded company, and 501 is known but
    // not under company 77.
    QVERIFY(!departments()->departmentMembers(kCompany, 999, department));
    QVERIFY(!departments()->departmentMembers(77, 501, department));
}

// The members of a department can arrive for a company that has no entry. The signal is still
// sent, so a waiting caller is not left hanging, but no entry is made and the people in the reply
// are not put into the person cache.
void TestDepartmentManager::departmentMembersOfUnknownCompany()
{
    m_service.answer(kMembersPath, fixtureBytes(QStringLiteral("organisation/department_members.json")));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getbmcylist);
    departments()->GetBmcyList(77, 501);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toLongLong(), Q_INT64_C(77));
    QList<MemberGroupBean> list;
    QVERIFY(!departments()->departmentList(77, list));
    PersonBean person;
    QVERIFY(!CUserManager::instance()->personById(kLongPerson, person, true));
}

// A created department is added to the cache from the reply of the create call itself, and the
// list signal is sent as if the list had been loaded.
void TestDepartmentManager::createDepartment()
{
    loadDepartments();
    TipRecorder tips;
    m_service.answer(kAddPath, fixtureBytes(QStringLiteral("organisation/created_department.json")));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getdepartmentlist);
    // Spaces, an ampersand and Chinese characters have to survive the trip in a header; the name
    // is compared in full below.
    departments()->AddDepartment(kCompany, QStringLiteral("市场部 & 销售"));
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toLongLong(), kCompany);

    const auto requests = m_service.requestsTo(kAddPath);
    QCOMPARE(requestKeys(requests.at(0)), (QSet<QString> {QStringLiteral("taskId"), QStringLiteral("name")}));
    QCOMPARE(headerText(requests.at(0), "name"), QStringLiteral("市场部 & 销售"));
    QCOMPARE(tips.tips, QStringList {QStringLiteral("新建部门成功")});

    // Appended at the end, without asking for the list again.
    QList<MemberGroupBean> list;
    QVERIFY(departments()->departmentList(kCompany, list));
    QCOMPARE(idsOf(list), (QList<qint64> {501, 502, 503}));
    // The single request is the one from loadDepartments().
    QCOMPARE(m_service.server.requestsTo(kListPath).size(), 1);
    PersonBean person;
    QVERIFY(CUserManager::instance()->personById(2005, person, true));

    // A company without an entry gets one.
    QSignalSpy second(departments(), &CDepartmentManager::signal_response_getdepartmentlist);
    // The answer set above still applies, so the new department again has id 503, this time as the
    // only one of company 77.
    departments()->AddDepartment(77, QStringLiteral("市场部"));
    QVERIFY(second.wait());
    QVERIFY(departments()->departmentList(77, list));
    QCOMPARE(idsOf(list), (QList<qint64> {503}));
}

// A refusal shows the service's own text as the tip instead of the success text, sends no list
// signal and adds nothing to the cache.
void TestDepartmentManager::createDepartmentFailure()
{
    loadDepartments();
    TipRecorder tips;
    m_service.answer(kAddPath, "null", 500, QStringLiteral("部门名称已存在"));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getdepartmentlist);
    ReplyWatcher reply(&CWebService::signal_response_createdepartment);
    departments()->AddDepartment(kCompany, QStringLiteral("研发部"));
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(tips.tips, QStringList {QStringLiteral("部门名称已存在")});
    QList<MemberGroupBean> list;
    QVERIFY(departments()->departmentList(kCompany, list));
    QCOMPARE(list.size(), 2);
}

void TestDepartmentManager::deleteDepartment_data()
{
    QTest::addColumn<bool>("keepMembers");
    QTest::addColumn<QString>("path");
    QTest::newRow("keep members") << true << kDeleteKeepPath;
    QTest::newRow("with members") << false << kDeletePath;
}

// Checks both routes with one body. The delete request names only the department; the company id
// is needed afterwards, for asking for the list again.
void TestDepartmentManager::deleteDepartment()
{
    QFETCH(bool, keepMembers);
    QFETCH(QString, path);
    loadDepartments();
    m_service.answer(path, "true");
    // Replaces the answer with an empty list before the delete, so an empty cache at the end can
    // only come from the reload. Had the manager just removed 501 itself, 502 would still be
    // there.
    m_service.answer(kListPath, R"({"list":[]})");
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getdepartmentlist);
    departments()->DelDepartmentKeepMembers(kCompany, 501, keepMembers);
    // The cache changes only when the new list arrives.
    QVERIFY(spy.wait());
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requestKeys(requests.at(0)), QSet<QString> {QStringLiteral("dpmId")});
    QCOMPARE(headerText(requests.at(0), "dpmId"), QStringLiteral("501"));
    // The first request comes from loadDepartments(), the second from the manager once the delete
    // has succeeded.
    QCOMPARE(m_service.requestsTo(kListPath, 2).size(), 2);
    QCOMPARE(headerText(m_service.requestsTo(kListPath, 2).at(1), "taskId"), QStringLiteral("88"));
    QList<MemberGroupBean> list;
    QVERIFY(departments()->departmentList(kCompany, list));
    QVERIFY(list.isEmpty());
}

void TestDepartmentManager::deleteAndRenameFailures_data()
{
    QTest::addColumn<bool>("rename");
    QTest::newRow("delete") << false;
    QTest::newRow("rename") << true;
}

// Deleting and renaming share the same rule for a refusal, so one body runs both and the row
// chooses the call.
void TestDepartmentManager::deleteAndRenameFailures()
{
    QFETCH(bool, rename);
    loadDepartments();
    TipRecorder tips;
    m_service.answer(rename ? kRenamePath : kDeleteKeepPath, "null", 500, QStringLiteral("没有权限"));
    ReplyWatcher deleted(&CWebService::signal_response_deletedepartment);
    ReplyWatcher renamed(&CWebService::signal_response_renamedepartment);
    if (rename)
        departments()->RenameDepartment(kCompany, 501, QStringLiteral("新名"));
    else
        departments()->DelDepartmentKeepMembers(kCompany, 501, true);
    // Each row makes only one of the two calls, so the sum reaches 1 whichever reply it is.
    QTRY_COMPARE(deleted.count + renamed.count, 1);
    // The user asked for it: the service's reason is shown, nothing else
    // happens.
    QCOMPARE(tips.tips, QStringList {QStringLiteral("没有权限")});
    // Still the one request from loadDepartments(): a refused change does not lead to a reload.
    QCOMPARE(m_service.server.requestsTo(kListPath).size(), 1);
    QList<MemberGroupBean> list;
    QVERIFY(departments()->departmentList(kCompany, list));
    QCOMPARE(list.size(), 2);
}

// The reload answers with the same departments as before, so the case does not look for the new
// name in the cache. It checks that the rename is sent with its two parameters and that the list
// is then asked for a second time.
void TestDepartmentManager::renameDepartment()
{
    loadDepartments();
    m_service.answer(kRenamePath, "true");
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getdepartmentlist);
    departments()->RenameDepartment(kCompany, 502, QStringLiteral("董事会"));
    QVERIFY(spy.wait());
    const auto requests = m_service.requestsTo(kRenamePath);
    QCOMPARE(requestKeys(requests.at(0)), (QSet<QString> {QStringLiteral("dpmId"), QStringLiteral("name")}));
    QCOMPARE(headerText(requests.at(0), "name"), QStringLiteral("董事会"));
    QCOMPARE(m_service.requestsTo(kListPath, 2).size(), 2);
}

void TestDepartmentManager::memberChanges_data()
{
    // The value the change signal carries as its first argument: 130 for adding, 131 for deleting
    // and 132 for moving members. One signal serves all three, and this number tells them apart.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("continueMove");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("add") << 130 << kAddMemberPath << false << 200 << QStringLiteral("添加部门成员成功")
                         << QStringList {QStringLiteral("dpmId")};
    QTest::newRow("delete") << 131 << kDelMemberPath << false << 200 << QStringLiteral("删除部门成员成功")
                            << QStringList {QStringLiteral("dpmId")};
    QTest::newRow("move") << 132 << kMoveMemberPath << false << 200 << QStringLiteral("移动成员成功")
                          << QStringList {QStringLiteral("oldDpmId"), QStringLiteral("newDpmId")};
    // Only a move with continueMove set sends isContinue. The row above expects the key to be
    // absent, not present with a false value.
    QTest::newRow("move on") << 132 << kMoveMemberPath << true << 200 << QStringLiteral("移动成员成功")
                             << QStringList {QStringLiteral("oldDpmId"), QStringLiteral("newDpmId"),
                                    QStringLiteral("isContinue")};
    // Here the tip is the text given by the service; in the rows with code 200 it is the manager's
    // own success text.
    QTest::newRow("add refused") << 130 << kAddMemberPath << false << 500 << QStringLiteral("成员已在部门中")
                                 << QStringList {QStringLiteral("dpmId")};
}

// Runs without loadDepartments(), so every request to the list or company route in this case was
// made by the manager in answer to the change.
void TestDepartmentManager::memberChanges()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(bool, continueMove);
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(QStringList, keys);
    TipRecorder tips;
    // The same message is sent with code 200 as well, which shows that the manager ignores it on
    // success.
    m_service.answer(path, "true", code, QStringLiteral("成员已在部门中"));
    m_service.answer(kListPath, fixtureBytes(QStringLiteral("organisation/departments.json")));
    m_service.answer(kCompanyPath, R"({"summaryBean":{"id":88,"title":"公司","tcategory":5}})");
    const QList<qint64> people {2001, 9007199254740993LL};
    // The ids are expected as strings in a JSON array. As JSON numbers the second one could be
    // rounded by a reader that uses doubles.
    const QVariantList body {QStringLiteral("2001"), QStringLiteral("9007199254740993")};
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_xgbmcy);
    if (kind == 130)
        departments()->AddDepartmentMember(kCompany, 501, people);
    else if (kind == 131)
        departments()->DelMemberByDpmId(kCompany, 501, people);
    else
        departments()->UpdateMember(kCompany, 501, 502, people, continueMove);
    // Unlike the list signal, this one is sent for a refusal too; the code in its third argument
    // tells the receiver how it went.
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toInt(), kind);
    QCOMPARE(spy.at(0).at(1).toLongLong(), kCompany);
    QCOMPARE(spy.at(0).at(2).toInt(), code);
    QCOMPARE(tips.tips, QStringList {tip});

    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requestKeys(requests.at(0)), QSet<QString>(keys.begin(), keys.end()));
    QCOMPARE(CJsonHelper::listToJson(body), requests.at(0).body);
    if (kind == 132) {
        QCOMPARE(headerText(requests.at(0), "oldDpmId"), QStringLiteral("501"));
        QCOMPARE(headerText(requests.at(0), "newDpmId"), QStringLiteral("502"));
    }
    if (code == 200) {
        // The departments and the company record are fetched again.
        QCOMPARE(headerText(m_service.requestsTo(kListPath).at(0), "taskId"), QStringLiteral("88"));
        QCOMPARE(headerText(m_service.requestsTo(kCompanyPath).at(0), "taskId"), QStringLiteral("88"));
    } else {
        // A refused change alters nothing at the service, so neither the departments nor the
        // company record are read again.
        QVERIFY(m_service.server.requestsTo(kListPath).isEmpty());
        QVERIFY(m_service.server.requestsTo(kCompanyPath).isEmpty());
    }
}

// The last two columns are what the cache must hold for department 502 afterwards. Its manager is
// 2003 at the start, which is why the refused row expects that id and name to remain.
void TestDepartmentManager::managerChange_data()
{
    QTest::addColumn<qint64>("managerId");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<qint64>("cachedManager");
    QTest::addColumn<QString>("cachedName");
    QTest::newRow("set") << qint64(2001) << 200 << QStringLiteral("设置部门负责人成功") << qint64(2001)
                         << QStringLiteral("王五");
    // A manager whose person is not known is still stored by id; only the name stays empty.
    QTest::newRow("unknown person") << qint64(4242) << 200 << QStringLiteral("设置部门负责人成功")
                                    << qint64(4242) << QString();
    // Id 0 means that the department is to have no manager, and it has a success text of its own.
    QTest::newRow("remove") << qint64(0) << 200 << QStringLiteral("解除部门负责人成功") << qint64(0)
                            << QString();
    QTest::newRow("refused") << qint64(2001) << 500 << QStringLiteral("不是公司成员") << qint64(2003)
                             << QStringLiteral("钱七");
}

void TestDepartmentManager::managerChange()
{
    QFETCH(qint64, managerId);
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(qint64, cachedManager);
    QFETCH(QString, cachedName);
    loadDepartments();
    TipRecorder tips;
    m_service.answer(kManagerPath, "true", code, QStringLiteral("不是公司成员"));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getdepartmentlist);
    ReplyWatcher reply(&CWebService::signal_response_updatebmfzr);
    departments()->UpdateDepartmentManager(kCompany, 502, managerId);
    // The refused row sends no list signal, so every row waits for the reply and then compares the
    // signal count, 1 or 0.
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), code == 200 ? 1 : 0);
    QCOMPARE(tips.tips, QStringList {tip});

    const auto requests = m_service.requestsTo(kManagerPath);
    QCOMPARE(headerText(requests.at(0), "id"), QStringLiteral("502"));
    // Removing the manager leaves the header out altogether instead of sending 0.
    QCOMPARE(requests.at(0).hasHeader("managerId"), managerId != 0);
    if (managerId != 0)
        QCOMPARE(headerText(requests.at(0), "managerId"), QString::number(managerId));

    MemberGroupBean department;
    QVERIFY(departments()->departmentMembers(kCompany, 502, department));
    QCOMPARE(department.managerId, cachedManager);
    QCOMPARE(department.managerName, cachedName);
}

// Making a link and resetting one report through the same signal, which hands on the reply as a
// map with the link under "data". A refusal sends no signal.
void TestDepartmentManager::invitationLinks()
{
    const QByteArray link = R"({"id":61,"url":"https://example.invalid/i/abc","isExpire":0})";
    m_service.answer(kInvitePath, link);
    m_service.answer(kResetInvitePath, link);
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getteaminvitelink);
    departments()->AddMemberInvitation(kCompany, 1);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toLongLong(), kCompany);
    const QVariantMap reply = spy.at(0).at(1).toMap();
    InvitationLinkBean bean;
    bean.fromMap(reply.value(QStringLiteral("data")).toMap());
    QCOMPARE(bean.url, QStringLiteral("https://example.invalid/i/abc"));
    const auto invite = m_service.requestsTo(kInvitePath);
    QCOMPARE(
        requestKeys(invite.at(0)), (QSet<QString> {QStringLiteral("taskId"), QStringLiteral("urlType")}));
    QCOMPARE(headerText(invite.at(0), "urlType"), QStringLiteral("1"));

    // The link to reset is named by its own id, 61 in the reply above. The spy already holds one
    // signal, and wait() returns only when a further one comes.
    departments()->ResetMemberInvitation(kCompany, 61);
    QVERIFY(spy.wait());
    QCOMPARE(headerText(m_service.requestsTo(kResetInvitePath).at(0), "Id"), QStringLiteral("61"));

    m_service.answer(kInvitePath, "null", 500);
    ReplyWatcher failed(&CWebService::signal_response_getteaminvitelink);
    departments()->AddMemberInvitation(kCompany, 0);
    QTRY_COMPARE(failed.count, 1);
    // Two signals from the two successful calls; the refused third call, whose reply has been
    // waited for, adds none.
    QCOMPARE(spy.count(), 2);
}

// The manager keeps the task members of a single company at a time. The case loads kCompany, then
// 99, then lets a reload of kCompany fail, and checks after each step whose members are held.
void TestDepartmentManager::taskMembers()
{
    m_service.answer(kTaskMembersPath, fixtureBytes(QStringLiteral("organisation/task_members.json")));
    ReplyWatcher reply(&CWebService::signal_getTaskMembers);
    // An empty name means no filter, and the memberName header is then left out; the later call
    // for company 99 does send it.
    departments()->FindTaskMemberByTaskId(kCompany, QString());
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(
        requestKeys(m_service.requestsTo(kTaskMembersPath).at(0)), QSet<QString> {QStringLiteral("taskId")});

    // The element that is no object is skipped.
    QCOMPARE(departments()->taskMembers(kCompany).size(), 2);
    TaskMemberBean member;
    // The first match in list order wins, by person or by the entry's id.
    QVERIFY(departments()->findTaskMember(kCompany, 2002, member));
    QCOMPARE(member.personName, QStringLiteral("第一位"));
    QVERIFY(departments()->findTaskMember(kCompany, 3001, member));
    QCOMPARE(member.personName, QStringLiteral("第一位"));
    // Id 0 finds no member.
    QVERIFY(!departments()->findTaskMember(kCompany, 0, member));

    // The cache holds the company asked for last.
    m_service.answer(kTaskMembersPath, R"([{"id":5,"resourceId":6,"personName":"乙"}])");
    departments()->FindTaskMemberByTaskId(99, QStringLiteral("乙"));
    QTRY_COMPARE(reply.count, 2);
    QCOMPARE(headerText(m_service.requestsTo(kTaskMembersPath, 2).at(1), "memberName"), QStringLiteral("乙"));
    // Company 99 has taken the place of kCompany, so the old members are gone and searching for
    // 2002 fails.
    QVERIFY(departments()->taskMembers(kCompany).isEmpty());
    QVERIFY(!departments()->findTaskMember(kCompany, 2002, member));
    QCOMPARE(departments()->taskMembers(99).size(), 1);

    // The refused reply is for kCompany, yet the members of 99 stay: the held list changes only
    // with a successful reply. The watcher counts on over the whole case, hence 3.
    m_service.answer(kTaskMembersPath, "[]", 500);
    departments()->FindTaskMemberByTaskId(kCompany, QString());
    QTRY_COMPARE(reply.count, 3);
    QCOMPARE(departments()->taskMembers(99).size(), 1);
}

// After a successful change the manager reports the result and also reads the company record
// again, so that its administrators are up to date.
void TestDepartmentManager::editAdminGroup()
{
    m_service.answer(kAdminPath, "true");
    m_service.answer(kCompanyPath, R"({"summaryBean":{"id":88,"title":"公司","tcategory":5}})");
    QSignalSpy company(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
    QSignalSpy edited(departments(), &CDepartmentManager::signal_adminGroupEdited);
    departments()->EditAdminGroup(kCompany, {kLongPerson, 2001});
    // The company record is the last thing to arrive, so the result signal has to be there already
    // when this wait ends.
    QVERIFY(company.wait());
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.first(), (QVariantList {kCompany, true, QString()}));
    const auto requests = m_service.requestsTo(kAdminPath);
    QCOMPARE(headerText(requests.at(0), "taskId"), QStringLiteral("88"));
    // The ids go into the body as strings under memberIds, in the order they were given, which
    // keeps 9007199254740993 exact.
    QCOMPARE(QJsonDocument::fromJson(requests.at(0).body).object().toVariantMap(),
        (QVariantMap {{QStringLiteral("memberIds"),
            QStringList {QStringLiteral("9007199254740993"), QStringLiteral("2001")}}}));
    QCOMPARE(headerText(m_service.requestsTo(kCompanyPath).at(0), "taskId"), QStringLiteral("88"));

    // A refusal reads nothing again and carries the service's text.
    m_service.answer(kAdminPath, "null", 500, QStringLiteral("不是负责人"));
    departments()->EditAdminGroup(kCompany, {2001});
    QVERIFY(edited.wait());
    QCOMPARE(edited.at(1), (QVariantList {kCompany, false, QStringLiteral("不是负责人")}));
    // The one request comes from the successful change earlier in the case.
    QCOMPARE(m_service.server.requestsTo(kCompanyPath).size(), 1);
}

// The expected result lists the three signal arguments: success, the company's id and the text of
// the service. The id may come as a number or as text; on failure it is 0.
void TestDepartmentManager::defaultCompany_data()
{
    QTest::addColumn<QByteArray>("answer"); // empty: no answer comes
    QTest::addColumn<QVariantList>("result");
    QTest::newRow("a number") << QByteArray(R"({"code":200,"data":3000001})")
                              << QVariantList {true, qlonglong(3000001), QString()};
    QTest::newRow("above 2^53, as text") << QByteArray(R"({"code":200,"data":"9007199254740993"})")
                                         << QVariantList {true, kLongPerson, QString()};
    QTest::newRow("refused") << QByteArray(R"({"code":500,"message":"未加入公司 🙁","data":null})")
                             << QVariantList {false, qlonglong(0), QStringLiteral("未加入公司 🙁")};
    // With no reply at all there is no text to pass on, so the third argument is empty, unlike in
    // the refused row.
    QTest::newRow("no answer") << QByteArray() << QVariantList {false, qlonglong(0), QString()};
}

// The rows give the whole reply with its code, so the answer is set as raw bytes on the server and
// not through the fixture's answer().
void TestDepartmentManager::defaultCompany()
{
    QFETCH(QByteArray, answer);
    QFETCH(QVariantList, result);
    if (answer.isEmpty())
        QVERIFY(m_service.refuseConnections());
    else
        m_service.server.route("POST", QStringLiteral("/tc/taskTeamService/findDefaultTaskTeam"),
            orvtest::Answer::raw(answer, "application/json"));
    QSignalSpy read(departments(), &CDepartmentManager::signal_defaultCompanyRead);
    departments()->FindDefaultTaskTeam();
    // Waits up to 15 seconds instead of the 5 that wait() allows by default, since the row without
    // an answer ends only when the failed connection has been reported.
    QVERIFY(read.wait(15000));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first(), result);
}

// Builds the picker tree from two caches: the departments come from this manager, the people in
// them from the users manager. A company that has not been loaded gives no rows.
void TestDepartmentManager::departmentItems()
{
    QVariantList rows;
    departments()->departmentItems(kCompany, rows);
    QVERIFY(rows.isEmpty());
    loadDepartments();
    departments()->departmentItems(kCompany, rows);
    QCOMPARE(rows.size(), 2);
    const QVariantMap research = rows.at(0).toMap();
    QCOMPARE(research.value(QStringLiteral("id")).toLongLong(), Q_INT64_C(501));
    // Type 0 marks a department, whose members are nested under "items"; type 1 marks a person,
    // whose id is repeated as "iconid".
    QCOMPARE(research.value(QStringLiteral("type")).toInt(), 0);
    QCOMPARE(research.value(QStringLiteral("title")).toString(), QStringLiteral("研发部"));
    QVERIFY(!research.contains(QStringLiteral("icon")));
    QVERIFY(!research.contains(QStringLiteral("selectable")));
    const QVariantList children = research.value(QStringLiteral("items")).toList();
    QCOMPARE(children.size(), 2);
    // Department 501 lists 2001 and then 2002, and the rows keep that order, so index 1 is 2002.
    const QVariantMap child = children.at(1).toMap();
    QCOMPARE(child.value(QStringLiteral("id")).toLongLong(), Q_INT64_C(2002));
    QCOMPARE(child.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(child.value(QStringLiteral("title")).toString(), QStringLiteral("赵六"));
    QCOMPARE(child.value(QStringLiteral("iconid")).toLongLong(), Q_INT64_C(2002));

    // A member the users manager does not know is left out of its
    // department; that department and the ones after it are still listed.
    CUserManager::instance()->resetForTesting();
    PersonBean wang;
    wang.id = 2001;
    wang.pname = QStringLiteral("王五");
    PersonBean qian;
    qian.id = 2003;
    qian.pname = QStringLiteral("钱七");
    // Only 2001 and 2003 are known now. Department 501 with 2001 and 2002 keeps one row, and 502
    // with 2003 keeps its one row.
    CUserManager::instance()->mergePersons({{2001, wang}, {2003, qian}}, true);
    QVariantList partial;
    departments()->departmentItems(kCompany, partial);
    QCOMPARE(partial.size(), 2);
    QCOMPARE(partial.at(0).toMap().value(QStringLiteral("items")).toList().size(), 1);
    QCOMPARE(partial.at(1).toMap().value(QStringLiteral("items")).toList().size(), 1);

    // personItem() adds its values to the caller's map and must leave other keys in it alone.
    QVariantMap item {{QStringLiteral("keep"), 1}};
    departments()->personItem(2003, item);
    QCOMPARE(item.value(QStringLiteral("title")).toString(), QStringLiteral("钱七"));
    QCOMPARE(item.value(QStringLiteral("iconid")).toLongLong(), Q_INT64_C(2003));
    QCOMPARE(item.value(QStringLiteral("keep")).toInt(), 1);
    QVariantMap unknown;
    // Person 2002 was not merged back after the reset, so nothing is written into the map.
    departments()->personItem(2002, unknown);
    QVERIFY(unknown.isEmpty());
}

// A department with the higher defaultType comes first, and equal ones are ordered by name. From
// b, a, z and c, where only z has type 1, the result is z, a, b, c.
void TestDepartmentManager::departmentOrder()
{
    QList<MemberGroupBean> list;
    const QList<QPair<qint64, QString>> given {{0, QStringLiteral("b")}, {0, QStringLiteral("a")},
        {1, QStringLiteral("z")}, {0, QStringLiteral("c")}};
    for (const auto &entry : given) {
        MemberGroupBean department;
        department.defaultType = entry.first;
        department.name = entry.second;
        list.append(department);
    }
    std::sort(list.begin(), list.end(), departmentLessThan);
    QStringList names;
    for (const MemberGroupBean &department : list)
        names.append(department.name);
    QCOMPARE(names,
        (QStringList {QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// Lets two calls fail while the log is captured, since a refusal is a moment at which the details
// of a call are written out.
void TestDepartmentManager::tokenNeverLogged()
{
    capturedLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    m_service.answer(kListPath, "null", 500, QStringLiteral("失败"));
    m_service.answer(kAddMemberPath, "null", 500, QStringLiteral("失败"));
    ReplyWatcher list(&CWebService::signal_response_getdepartmentlist);
    QSignalSpy member(departments(), &CDepartmentManager::signal_response_xgbmcy);
    departments()->GetDepartmentList(kCompany);
    departments()->AddDepartmentMember(kCompany, 501, {1});
    // Both replies must have come before the handler is put back, or their lines would miss the
    // captured list. The add call reports through the manager's signal even when refused; the list
    // call does not, so it is watched at CWebService.
    QVERIFY(member.wait());
    QTRY_COMPARE(list.count, 1);
    qInstallMessageHandler(previous);
    // An empty log would pass the token check without having tested anything.
    QVERIFY(!capturedLog.isEmpty());
    for (const QString &line : qAsConst(capturedLog))
        QVERIFY2(!line.contains(kToken), qPrintable(line));
    // One debug line per failed reply, naming its call.
    QCOMPARE(capturedLog.count(QStringLiteral("MethodType_GetDepartmentList接口调用失败!")), 1);
    QCOMPARE(capturedLog.count(QStringLiteral("MethodType_AddDepartmentMember接口调用失败!")), 1);
}

namespace {
// One value for each call whose refusal is checked. A new one needs a row in the table and a
// branch in the switch of the case.
enum class RefusedCall { List, AddMember, MoveMember, ResetInvitation, Administrators, ProjectDepartments };
} // namespace
// Lets the test table store the enum in a column and hand it back through QFETCH. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(RefusedCall)

void TestDepartmentManager::refusedReplyIsLoggedByItsCall_data()
{
    QTest::addColumn<RefusedCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("line");
    QTest::newRow("department list") << RefusedCall::List << kListPath
                                     << QStringLiteral("MethodType_GetDepartmentList接口调用失败!");
    QTest::newRow("member added") << RefusedCall::AddMember << kAddMemberPath
                                  << QStringLiteral("MethodType_AddDepartmentMember接口调用失败!");
    // Adding and moving members share the slot that handles the reply, so the line has to be
    // chosen by the call that was made and not by the slot.
    QTest::newRow("member moved, same reply slot")
        << RefusedCall::MoveMember << kMoveMemberPath
        << QStringLiteral("MethodType_UpdateDepartmentMember接口调用失败!");
    // This line names the invitation link in words and has no MethodType name like the others; it
    // still ends in the same text, which the count at the end of the case relies on.
    QTest::newRow("invitation reset")
        << RefusedCall::ResetInvitation << kResetInvitePath << QStringLiteral("团队邀请链接接口调用失败!");
    QTest::newRow("administrators") << RefusedCall::Administrators << kAdminPath
                                    << QStringLiteral("MethodType_EditAdminGroup接口调用失败!");
    QTest::newRow("statistics: project departments")
        << RefusedCall::ProjectDepartments
        << QStringLiteral("/tc/taskDepartmentService/findProjectDepartmentList")
        << QStringLiteral("MethodType_GetGsxmBmList接口调用失败!");
}

// A refused reply writes one debug line, and the line says which call it was.
void TestDepartmentManager::refusedReplyIsLoggedByItsCall()
{
    QFETCH(RefusedCall, call);
    QFETCH(QString, path);
    QFETCH(QString, line);
    // Some of these calls show a tip when they are refused. An empty function swallows it, and
    // cleanup() removes the function again.
    datahooks::setTipFunction([](const QString &) {});
    m_service.answer(path, "null", 500, QStringLiteral("失败"));
    capturedLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // The ids passed here do not matter, because the service refuses whatever it is sent; only the
    // choice of call decides which line is written.
    switch (call) {
    case RefusedCall::List:
        departments()->GetDepartmentList(kCompany);
        break;
    case RefusedCall::AddMember:
        departments()->AddDepartmentMember(kCompany, 501, {1});
        break;
    case RefusedCall::MoveMember:
        departments()->UpdateMember(kCompany, 501, 502, {1}, false);
        break;
    case RefusedCall::ResetInvitation:
        departments()->ResetMemberInvitation(kCompany, 7);
        break;
    case RefusedCall::Administrators:
        departments()->EditAdminGroup(kCompany, {1});
        break;
    case RefusedCall::ProjectDepartments:
        departments()->FindProjectDepartmentList(kCompany, 0, 10);
        break;
    }
    // The calls report a refusal in different ways, some with no signal of the manager, so the
    // wait is for the log line itself. qWaitFor() keeps handling events between its checks, which
    // lets the reply come in.
    const bool written = QTest::qWaitFor([&line] {
        // Held only for the single look at the list. Kept for the whole wait, it would block the
        // network thread as soon as that wrote a line.
        QMutexLocker locker(&capturedLogLock);
        return capturedLog.contains(line);
    });
    // Put back before the checks, so that the output of a failed check is not caught by
    // captureMessage().
    qInstallMessageHandler(previous);
    QVERIFY2(written, qPrintable(capturedLog.join(QLatin1Char('\n'))));
    // Counts every refusal line, whatever call it names. If a refused move also wrote the line for
    // adding members, the expected line would be found but the count would be 2 and the case would
    // fail.
    int refusals = 0;
    for (const QString &logged : qAsConst(capturedLog))
        refusals += logged.endsWith(QStringLiteral("接口调用失败!")) ? 1 : 0;
    QCOMPARE(refusals, 1);
}

ORV_TEST_CLASS(TestDepartmentManager, "net");
#include "tst_departmentmanager.moc"
