// The requests the client's data managers send right after login, answered
// by the local service from its seed: the managers themselves send them and
// must find the seeded company, projects, contacts, groups, dictionaries,
// approvals and document trees in their caches afterwards.
#include "devservicefixture.h"

#include <core/serviceurls.h>
#include <data/business/ccrmmanager.h>
#include <data/business/cxsglmanager.h>
#include <data/documents/cdocumentcenter.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/cmessagedb.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/csummarymanager.h>
#include <support/testregistry.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace devtest;

namespace {

// Ids from the seed. The company's id also serves as the owner of the gateway project and as the
// key for departments, attendance and approvals.
constexpr qint64 kCompanyId = 3000001;
constexpr qint64 kGatewayProject = 4000001;

} // namespace

// The managers are process-wide singletons, so their caches outlive a single test, and outlive
// this class unless they are reset. One service runs for the whole class, and its log gathers the
// requests of all the tests.
class TestDevServiceStartup : public QObject
{
    Q_OBJECT

private:
    ServiceFixture fixture;

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        // Has to come after the start, when the service's base address is known, and before the
        // first request of a manager, which would otherwise go elsewhere.
        ServiceUrls::build(fixture.service().baseUrl());
        // Empties what earlier test classes in the same process may have cached, so that whatever
        // the tests find has come from this service.
        CUserManager::instance()->resetForTesting();
        CTeamManager::instance()->resetForTesting();
        CProjectManager::instance()->resetForTesting();
        CChatGroupManager::instance()->resetForTesting();
        UserInfo info;
        info.proxyUserToken = fixture.login();
        QVERIFY(!info.proxyUserToken.isEmpty());
        // The managers take the login token from this user info, so it is set before the first
        // request is sent.
        CUserManager::instance()->setUserInfo(info);
        // The spy is created ahead of the request here and in the tests below, so that an answer
        // can't slip by unseen. The wait ensures that the user is known before the first test
        // runs.
        QSignalSpy user(CUserManager::instance(), &CUserManager::signal_response_getuserinfo);
        CUserManager::instance()->GetUserInfo();
        QVERIFY(user.wait(10000));
    }

    void cleanupTestCase()
    {
        // Whatever the client asked for at start has a handler.
        QFile log(fixture.dataDir() + QStringLiteral("/devservice.log"));
        // Read after all the tests have run, so a single unanswered request from one of them fails
        // here, even if the manager that sent it raised no error.
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY2(!log.readAll().contains("no handler"), "a start-up request found no handler");
        CUserManager::instance()->resetForTesting();
        CTeamManager::instance()->resetForTesting();
        CProjectManager::instance()->resetForTesting();
        CChatGroupManager::instance()->resetForTesting();
    }

    void theUsersProjectsReachTheProjectManager()
    {
        CProjectManager *projects = CProjectManager::instance();
        QSignalSpy arrived(projects, &CProjectManager::signal_response_getprojects);
        projects->GetProjects(0, 0, 0, 0, 999);
        QVERIFY(arrived.wait(10000));
        TaskBo gateway;
        // Looks the project up by id after the signal, which shows that the answer went into the
        // manager's cache and was not just received.
        QVERIFY(projects->projectById(gateway, kGatewayProject, false));
        QCOMPARE(gateway.summaryBean.title, QStringLiteral("智能网关 V3.0 研发"));
        QCOMPARE(gateway.summaryBean.ownerId, kCompanyId);
        QVERIFY(gateway.memberBeans.size() >= 10);
        QCOMPARE(gateway.subList.size(), 3);
        // The sum is tested, not each part, so the seed may shift items between doing and done
        // without breaking this.
        QVERIFY(gateway.summaryBean.itemDoingNum + gateway.summaryBean.itemDoneNum > 0);
        TaskBo personal;
        QVERIFY(projects->projectById(personal, 4000021, false));

        QSignalSpy roots(projects, &CProjectManager::signal_response_getprojectrootdoc);
        projects->GetProjectRootDoc();
        // Only the arrival of the answer is checked here, not what it holds.
        QVERIFY(roots.wait(10000));
    }

    void theCompanyAndItsDepartmentsArrive()
    {
        QSignalSpy companies(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
        CTeamManager::instance()->GetProjects(0, 999);
        QVERIFY(companies.wait(10000));
        TaskBo company;
        QVERIFY(CTeamManager::instance()->teamById(company, kCompanyId));
        QCOMPARE(company.summaryBean.title, QStringLiteral("星河智造科技有限公司"));

        QSignalSpy departments(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist);
        CDepartmentManager::instance()->GetDepartmentList(kCompanyId);
        QVERIFY(departments.wait(10000));
        QList<MemberGroupBean> list;
        QVERIFY(CDepartmentManager::instance()->departmentList(kCompanyId, list));
        QCOMPARE(list.size(), 8);
        // Adds up the members over the eight departments. The total of 40 shows that the members
        // came with the list and that no department lost some.
        int people = 0;
        for (const MemberGroupBean &department : qAsConst(list))
            people += department.memberList.size();
        QCOMPARE(people, 40);

        QSignalSpy attendance(CDepartmentManager::instance(), &CDepartmentManager::signal_response_findtddk);
        CDepartmentManager::instance()->FindTaskMembershipAttendanceBean(kCompanyId);
        QVERIFY(attendance.wait(10000));
        WorkShiftBean rule;
        QVERIFY(CDepartmentManager::instance()->workShift(rule, kCompanyId));
        // The company's working day in hours. The shift itself is checked for being present and
        // valid, not for its times.
        QCOMPARE(rule.haurNum, 8.0f);
        QVERIFY(rule.workShift.isValid());
    }

    void contactsAndDiscussionGroupsArrive()
    {
        CUserManager *users = CUserManager::instance();
        QSignalSpy contacts(users, &CUserManager::signal_response_getcontacts);
        users->GetContacts();
        QVERIFY(contacts.wait(10000));
        PersonBean colleague;
        QVERIFY(users->personById(1000003, colleague, false));
        QCOMPARE(colleague.pname, QStringLiteral("王建国"));

        QSignalSpy groups(CChatGroupManager::instance(), &CChatGroupManager::signal_response_getchatgroups);
        CChatGroupManager::instance()->GetChatGroups(0, 999, 4);
        QVERIFY(groups.wait(10000));
        TaskBo lunch;
        QVERIFY(CChatGroupManager::instance()->chatGroupById(5000001, lunch));
        QCOMPARE(lunch.summaryBean.title, QStringLiteral("午餐约饭群"));
    }

    void dictionariesRegionsAndApprovalCountsArrive()
    {
        // Several requests go out at once and their answers may come in any order. The cities have
        // a signal to wait for; the rest is polled with QTRY, which runs the event loop until the
        // cache fills or its time is up.
        CCrmManager *crm = CCrmManager::instance();
        crm->requestGetCountriesList();
        crm->requestFindDictionaryListByType(QStringLiteral("T00001"));
        crm->requestFindDictionaryListByType(QStringLiteral("T00002"));
        QSignalSpy cities(crm, &CCrmManager::signal_getCity);
        crm->requestGetAllCitys(QString());
        QVERIFY(cities.wait(10000));
        QTRY_VERIFY(!crm->countryList().isEmpty());
        QTRY_COMPARE(crm->dictionaryByType(QStringLiteral("T00001")).size(), 5);
        QTRY_VERIFY(!crm->dictionaryByType(QStringLiteral("T00002")).isEmpty());
        // Checked before first() is called on the next line, since that call needs a list that is
        // not empty.
        QVERIFY(crm->provinceCities().size() >= 5);
        QVERIFY(!crm->provinceCities().first().citys.isEmpty());

        QSignalSpy counts(CXsglManager::instance(), &CXsglManager::signal_getxsgldspcountlist);
        CXsglManager::instance()->requestListApprovalRecord(0);
        QVERIFY(counts.wait(10000));
        // Every pending customer of the company awaits its owner: as many as
        // the pending list holds.
        QCOMPARE(CXsglManager::instance()->pendingApprovalCount(kCompanyId), 51);
    }

    void theUsersTaskListsAndCountersArrive()
    {
        CSummaryManager *tasks = CSummaryManager::instance();
        tasks->resetForTesting();
        // Both lists report through the same signal, so one arrival doesn't tell which of them is
        // there. Waiting for a count of 2 makes the reads below independent of the order.
        QSignalSpy lists(tasks, &CSummaryManager::signal_response_wdrwlist);
        MyItemQuery query;
        query.pageSize = 30;
        tasks->findMyItemList(query);
        tasks->findMyManageItemList(query);
        QTRY_COMPARE(lists.count(), 2);
        const QList<ScheduleItemBean> mine = tasks->myTasks(CSummaryManager::kMyTasks);
        QCOMPARE(mine.size(), 30); // the first page of 46
        QVERIFY(!mine.first().managerName.isEmpty());
        // 26 of them are the user's own and not finished yet.
        const QList<ScheduleItemBean> managed = tasks->myTasks(CSummaryManager::kMyManagedTasks);
        // 26 is less than the page size of 30, so this list is complete, while the one above is
        // cut off.
        QCOMPARE(managed.size(), 26);
        for (const ScheduleItemBean &task : managed) {
            // The user's own id: each managed task has to name the user as its manager and still
            // have status 0.
            QCOMPARE(task.manager, qint64(1000001));
            QCOMPARE(task.status, 0);
        }

        QSignalSpy counted(tasks, &CSummaryManager::signal_response_getwdrwstjxx);
        tasks->findMyItemStatistics(0, 0, -1, -1);
        QVERIFY(counted.wait(10000));
        // The statistics cover all the tasks, not the page fetched above: 46 here against the 30
        // rows in the cache. The 26 agrees with the length of the managed list.
        QCOMPARE(tasks->myTaskStatistics().totalNum, 46);
        QCOMPARE(tasks->myTaskStatistics().manageNum, 26);
        QCOMPARE(tasks->myTaskStatistics().participantNum, 13);
        tasks->resetForTesting();
    }

    void anAvatarIsServedAsItsPicture()
    {
        // The picture's id comes from the user info loaded in initTestCase(), so this test depends
        // on that answer being in the cache.
        const PersonBean self = CUserManager::instance()->currentUserInfo().curUser;
        QVERIFY(!self.picon.isEmpty());
        const HttpResult picture = fixture.get(
            QStringLiteral("/tc/spaceService/showPIcon/%1/40/40").arg(self.picon),
            {{QStringLiteral("proxyUserToken"), CUserManager::instance()->currentUserInfo().proxyUserToken}});
        QCOMPARE(picture.status, 200);
        // A status of 200 alone could also be an error page, so the first bytes are checked too.
        // They are the start of the PNG signature: the byte 0x89 and then the letters PNG.
        QVERIFY(picture.body.startsWith("\x89PNG"));
    }

    void theNotificationCentreListsArrive()
    {
        CMessageDB *messages = CMessageDB::instance();
        // Drops messages cached before, as the sizes below are exact and would be wrong with
        // leftovers.
        messages->resetForTesting();
        QSignalSpy requests(messages, &CMessageDB::signal_getfriendrequestmessage);
        QSignalSpy shares(messages, &CMessageDB::signal_getsharemessage);
        QSignalSpy dynamics(messages, &CMessageDB::signal_gettaskdynamicmessage);
        messages->GetMessages(CMessageDB::MessageKind_FriendRequest, false);
        messages->GetMessages(CMessageDB::MessageKind_Share, false);
        messages->GetMessages(CMessageDB::MessageKind_TaskDynamic, false);
        // Each kind has its own signal and the three answers may come in any order, so the test
        // waits until all three spies have seen one.
        QTRY_VERIFY(!requests.isEmpty() && !shares.isEmpty() && !dynamics.isEmpty());
        QCOMPARE(messages->friendRequests().size(), 3); // two to the user, one of his own
        QCOMPARE(messages->taskDynamics().size(), 20); // the first page of 34
        // One document is shared with the user, by its sales director.
        QCOMPARE(messages->shareMessages().size(), 1);
        QCOMPARE(messages->shareMessages().first().sharePerName, QStringLiteral("宋立伟"));
        messages->resetForTesting();
    }

    void theDocumentCentreAndTheTemplatesArrive()
    {
        CDocumentCenter *documents = CDocumentCenter::instance();
        QSignalSpy centre(documents, &CDocumentCenter::signal_response_getdocumentcenter);
        documents->requestDocumentCenter();
        QVERIFY(centre.wait(10000));
        // The second spy is made once the first answer is in, and before the folder is opened, so
        // it can catch only what that request brings.
        QSignalSpy templates(documents, &CDocumentCenter::signal_response_getprojecttemplate);
        documents->openFolder(3, 0);
        QVERIFY(templates.wait(10000));
        QList<DocumentNode> children;
        // The templates are read from the cache under their root, and the list is checked for
        // being non-empty before its first entry is used.
        QVERIFY(documents->childrenOf(CDocumentCenter::kTemplateRootId, children, false));
        QVERIFY(!children.isEmpty());
        QCOMPARE(children.first().record.title, QStringLiteral("通用模板"));
    }
};

ORV_TEST_CLASS(TestDevServiceStartup);
#include "tst_devservicestartup.moc"
