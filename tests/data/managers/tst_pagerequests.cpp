// The requests the pages ask of the managers with typed values (the
// account, project, discussion-group and document requests of the dialogs)
// go out as the service reads them: path, every header of their own, the
// token where the service wants it, and the body. The answers reach the
// page through the manager's signal with the page's tag.
#include <support/queuedspy.h>
#include <support/service/servicefixture.h>

#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/crecandsenddocument.h>
#include <data/documents/csendmanager.h>
#include <data/documents/csharecenter.h>
#include <data/documents/fileaddresses.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace servicetest;

using Call = std::function<void()>;
Q_DECLARE_METATYPE(Call)

namespace {

// Header keys with their expected values; a list stands for a header sent
// once per entry.
using Headers = QVariantMap;

QVariant bodyOf(const QByteArray &json)
{
    return json.isEmpty() ? QVariant() : QJsonDocument::fromJson(json).toVariant();
}

NewProject companyProject()
{
    NewProject project;
    project.title = QStringLiteral("新项目");
    project.description = QStringLiteral("说明");
    project.templateId = 77;
    project.startDate = QDate(2026, 3, 5);
    project.endDate = QDate(2026, 12, 31);
    project.importance = 2;
    project.parentId = 801;
    project.ownerType = CProjectManager::kOwnerTypeCompany;
    project.ownerId = 9001;
    return project;
}

} // namespace

class TestPageRequests : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void requestOnTheWire_data();
    void requestOnTheWire();
    void answerReachesThePage_data();
    void answerReachesThePage();
    void documentStreamAddress_data();
    void documentStreamAddress();

private:
    ServiceFixture m_service;
};

void TestPageRequests::init()
{
    QVERIFY(m_service.start());
}

void TestPageRequests::requestOnTheWire_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("token");
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<QByteArray>("body");

    const auto users = [] { return CUserManager::instance(); };
    const auto documents = [] { return CDocumentCenter::instance(); };
    const auto projects = [] { return CProjectManager::instance(); };
    const auto groups = [] { return CChatGroupManager::instance(); };
    const auto teams = [] { return CTeamManager::instance(); };
    const auto departments = [] { return CDepartmentManager::instance(); };

    // The account's own requests: the login and the pages before it carry
    // no token.
    QTest::newRow("login") << Call(
        [=] { users()->Login(QStringLiteral("13800000001"), QStringLiteral("d1"), 3); })
                           << QStringLiteral("/tw/userService/login") << false
                           << Headers {{QStringLiteral("userName"), QStringLiteral("13800000001")},
                                  {QStringLiteral("passWord"), QStringLiteral("d1")},
                                  {QStringLiteral("versionNo"), QString()}}
                           << QByteArray();
    QTest::newRow("register") << Call([=] {
        users()->Register(QStringLiteral("13800000002"), QStringLiteral("d2"), QStringLiteral("4321"));
    }) << QStringLiteral("/tw/userService/regist")
                              << false
                              << Headers {{QStringLiteral("userName"), QStringLiteral("13800000002")},
                                     {QStringLiteral("passWord"), QStringLiteral("d2")},
                                     {QStringLiteral("valiCode"), QStringLiteral("4321")}}
                              << QByteArray();
    QTest::newRow("code for registering")
        << Call([=] { users()->RequestVerifyCode(QStringLiteral("13800000003"), 100); })
        << QStringLiteral("/vedodoz/sms/sendCode") << false
        << Headers {{QStringLiteral("mobile"), QStringLiteral("13800000003")},
               {QStringLiteral("typeFlag"), QStringLiteral("100")}}
        << QByteArray();
    QTest::newRow("forgotten password") << Call([=] {
        users()->ResetPassword(QStringLiteral("13800000004"), QStringLiteral("d4"), QStringLiteral("8765"));
    }) << QStringLiteral("/vedodoz/sms/retrievePassWord")
                                        << false
                                        << Headers {{QStringLiteral("mobile"), QStringLiteral("13800000004")},
                                               {QStringLiteral("pwd"), QStringLiteral("d4")},
                                               {QStringLiteral("code"), QStringLiteral("8765")}}
                                        << QByteArray();
    QTest::newRow("password change") << Call(
        [=] { users()->UpdatePassword(QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("t")); })
                                     << QStringLiteral("/tw/itOrgManagerService/updatePwd") << true
                                     << Headers {{QStringLiteral("oldPassword"), QStringLiteral("old")},
                                            {QStringLiteral("password"), QStringLiteral("new")}}
                                     << QByteArray();
    QTest::newRow("logout") << Call([=] { users()->Logout(QStringLiteral("t")); })
                            << QStringLiteral("/tw/userService/loginOut") << true << Headers()
                            << QByteArray();
    QTest::newRow("find a person") << Call([=] { users()->SearchFriend(QStringLiteral("13800000005")); })
                                   << QStringLiteral("/tc/userContactService/findPersonByUName") << true
                                   << Headers {{QStringLiteral("uName"), QStringLiteral("13800000005")}}
                                   << QByteArray();
    QTest::newRow("own profile") << Call([=] {
        ProfileUpdate profile;
        profile.personId = 9007199254740997LL;
        profile.name = QStringLiteral("张 三");
        profile.sex = 1;
        profile.officePhone = QStringLiteral("010-12345678");
        profile.email = QStringLiteral("z@example.com");
        profile.occupation = QStringLiteral("工程师");
        users()->UpdateOrgPersonBeanByPid(profile);
    }) << QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid")
                                 << true
                                 << Headers {{QStringLiteral("pid"), QStringLiteral("9007199254740997")},
                                        {QStringLiteral("pname"), QStringLiteral("张 三")},
                                        {QStringLiteral("sex"), QStringLiteral("1")},
                                        {QStringLiteral("offcePhone"), QStringLiteral("010-12345678")},
                                        {QStringLiteral("email"), QStringLiteral("z@example.com")},
                                        {QStringLiteral("occupation"), QStringLiteral("工程师")}}
                                 << QByteArray();
    QTest::newRow("own profile with a new head picture, fields left empty")
        << Call([=] {
               ProfileUpdate profile;
               profile.personId = 1001;
               profile.name = QStringLiteral("张三");
               profile.pictureId = 9007199254740993LL;
               users()->UpdateOrgPersonBeanByPid(profile);
           })
        << QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid") << true
        << Headers {{QStringLiteral("pid"), QStringLiteral("1001")},
               {QStringLiteral("pname"), QStringLiteral("张三")},
               {QStringLiteral("sex"), QStringLiteral("0")}, {QStringLiteral("offcePhone"), QString()},
               {QStringLiteral("email"), QString()}, {QStringLiteral("occupation"), QString()},
               {QStringLiteral("picon"), QStringLiteral("9007199254740993")}}
        << QByteArray();
    QTest::newRow("new contact group")
        << Call([=] { users()->AddGroup(QStringLiteral("同事")); })
        << QStringLiteral("/tc/userContactService/addTeam") << true
        << Headers {{QStringLiteral("teamName"), QStringLiteral("同事")}} << QByteArray();

    // Documents.
    QTest::newRow("keep uploaded files") << Call([=] {
        documents()->keepUploadedFiles(0, {31, 32});
    }) << QStringLiteral("/tc/spaceService/formalFile")
                                         << true << Headers() << QByteArray(R"(["31","32"])");
    QTest::newRow("replace by move, project") << Call([=] { documents()->moveReplacing(0, 41, 42); })
                                              << QStringLiteral("/tc/taskService/moveArcSums") << true
                                              << Headers() << QByteArray(R"({"ids":["41"],"oldIds":["42"]})");
    QTest::newRow("replace by move, knowledge base")
        << Call([=] { documents()->moveReplacing(2, 43, 44); })
        << QStringLiteral("/tc/knowledgeService/moveArcSums") << true << Headers()
        << QByteArray(R"({"ids":["43"],"oldIds":["44"]})");
    QTest::newRow("document title in a folder")
        << Call([=] { documents()->findDocumentTitle(QStringLiteral("t"), QStringLiteral("合并.doc"), 51); })
        << QStringLiteral("/tc/knowledgeService/findExistsByTitle") << true
        << Headers {{QStringLiteral("title"), QStringLiteral("合并.doc")},
               {QStringLiteral("parentId"), QStringLiteral("51")},
               {QStringLiteral("fileType"), QStringLiteral("1")},
               {QStringLiteral("ownerId"), QString::number(kUserId)}}
        << QByteArray();

    QTest::newRow("received documents saved into a folder")
        << Call([=] {
               CRecAndSendDocument::instance()->saveToMyDocument({61, 9007199254740993LL}, 7700);
           })
        << QStringLiteral("/tc/sendReceiveService/saveArc") << true << Headers()
        << QByteArray(R"({"ids":["61","9007199254740993"],"parentId":"7700"})");
    QTest::newRow("authority over the selection") << Call([=] {
        CRecAndSendDocument::instance()->checkCopyFiles({21, 9007199254740993LL}, 3, 4, 2);
    }) << QStringLiteral("/tc/taskAuthorityService/isAuthorityByType")
                                                  << true
                                                  << Headers {{QStringLiteral("auType"), QStringLiteral("4")}}
                                                  << QByteArray(R"(["21","9007199254740993"])");
    QTest::newRow("authority over nothing, asked as it is")
        << Call([=] { CRecAndSendDocument::instance()->checkCopyFiles({}, 3, 4, 2); })
        << QStringLiteral("/tc/taskAuthorityService/isAuthorityByType") << true
        << Headers {{QStringLiteral("auType"), QStringLiteral("4")}} << QByteArray("[]");
    QTest::newRow("documents sent on") << Call([=] {
        CSendManager::instance()->sendDocuments({5, 9007199254740993LL});
    }) << QStringLiteral("/tc/sendReceiveService/sendOnlineArc")
                                       << true << Headers() << QByteArray(R"(["5","9007199254740993"])");
    QTest::newRow("private share link") << Call([=] {
        ShareLinkRequest request;
        request.arcIds = {5, 9007199254740993LL};
        request.withPassword = true;
        request.shareType = 1;
        CShareCenter::instance()->createShareLink(request);
    }) << QStringLiteral("/tc/KnowledgeShareService/linkShare")
                                        << true
                                        << Headers {{QStringLiteral("isPas"), QStringLiteral("1")},
                                               {QStringLiteral("shareType"), QStringLiteral("1")}}
                                        << QByteArray(R"(["5","9007199254740993"])");
    QTest::newRow("read-only share link") << Call([=] {
        ShareLinkRequest request;
        request.arcIds = {7};
        request.shareType = 2;
        CShareCenter::instance()->createShareLink(request);
    }) << QStringLiteral("/tc/KnowledgeShareService/linkShare")
                                          << true
                                          << Headers {{QStringLiteral("isPas"), QStringLiteral("0")},
                                                 {QStringLiteral("shareType"), QStringLiteral("2")}}
                                          << QByteArray(R"(["7"])");

    // Projects and discussion groups.
    QTest::newRow("new company project")
        << Call([=] { projects()->CreateProject(1, companyProject()); })
        << QStringLiteral("/tc/taskService/addTaskByTemplate") << true
        << Headers {{QStringLiteral("templateId"), QStringLiteral("77")}}
        << QByteArray(R"({"summaryBean":{"title":"新项目","description":"说明",
               "startDate":"2026-03-05T00:00:00.000+0800","endDate":"2026-12-31T00:00:00.000+0800",
               "important":2,"parentId":"801","manager":"1001","ownerType":"40010001","ownerId":"9001"}})");
    QTest::newRow("new open-ended project without owner")
        << Call([=] {
               NewProject project = companyProject();
               project.templateId = 0;
               project.endDate = QDate();
               project.ownerType = 0;
               project.parentId = 0;
               project.importance = 0;
               projects()->CreateProject(1, project);
           })
        << QStringLiteral("/tc/taskService/addTaskByTemplate") << true
        << Headers {{QStringLiteral("templateId"), QString()}}
        << QByteArray(
               R"({"summaryBean":{"title":"新项目","description":"说明",
               "startDate":"2026-03-05T00:00:00.000+0800","endDate":"","important":0,"parentId":"0",
               "manager":"1001"}})");
    QTest::newRow("new discussion group")
        << Call([=] { projects()->CreateChatGroup(QStringLiteral("t"), QStringLiteral("小组"), {2001}); })
        << QStringLiteral("/tc/taskService/addTaskByTemplate") << true
        << Headers {{QStringLiteral("templateId"), QString()}}
        << QByteArray(R"({"summaryBean":{"title":"小组","description":"chat group",
               "manager":"1001","tcategory":4,"participant":["2001"]}})");
    QTest::newRow("new discussion group of the user alone")
        << Call([=] { projects()->CreateChatGroup(QStringLiteral("t"), QStringLiteral("小组"), {}); })
        << QStringLiteral("/tc/taskService/addTaskByTemplate") << true
        << Headers {{QStringLiteral("templateId"), QString()}}
        << QByteArray(R"({"summaryBean":{"title":"小组","description":"chat group",
               "manager":"1001","tcategory":4,"participant":[]}})");
    QTest::newRow("templates imported into a folder")
        << Call([=] {
               projects()->ImportTemplate(9007199254740995LL, 7700, {9, 12345678901234567LL});
           })
        << QStringLiteral("/tc/taskService/importTaskArc") << true
        << Headers {{QStringLiteral("taskId"), QStringLiteral("9007199254740995")},
               {QStringLiteral("parentId"), QStringLiteral("7700")}}
        << QByteArray(R"(["9","12345678901234567"])");
    QTest::newRow("member evaluated")
        << Call([=] {
               MemberAssessment assessment;
               assessment.quality = 45;
               assessment.attitude = 40;
               assessment.content = QStringLiteral("按时交付，\n沟通顺畅");
               projects()->EditAssess(801, 9007199254740997LL, assessment);
           })
        << QStringLiteral("/tc/taskMemberService/editAssess") << true
        << Headers {{QStringLiteral("taskId"), QStringLiteral("801")},
               {QStringLiteral("personEdId"), QStringLiteral("9007199254740997")},
               {QStringLiteral("efficiency"), QStringLiteral("45")},
               {QStringLiteral("performance"), QStringLiteral("40")},
               {QStringLiteral("content"), QStringLiteral("按时交付，\n沟通顺畅")}}
        << QByteArray();
    QTest::newRow("project settings")
        << Call([=] {
               ProjectSettings settings;
               settings.projectId = 801;
               settings.title = QStringLiteral("改名");
               settings.description = QStringLiteral("新说明");
               settings.startDate = QDate(2026, 1, 2);
               settings.teamManager = 2002;
               settings.manager = 1001;
               settings.importance = 1;
               settings.ownerType = CProjectManager::kOwnerTypePersonal;
               settings.ownerId = 1001;
               projects()->ModifyProject(settings);
           })
        << QStringLiteral("/tc/taskService/updateTaskDynamic") << true
        << Headers {{QStringLiteral("updateFields"),
               QStringList {QStringLiteral("title"), QStringLiteral("description"), QStringLiteral("endDate"),
                   QStringLiteral("startDate"), QStringLiteral("important"), QStringLiteral("tcategory"),
                   QStringLiteral("ownerType"), QStringLiteral("ownerId")}}}
        << QByteArray(R"({"id":"801","title":"改名","description":"新说明",
               "endDate":"","startDate":"2026-01-02T00:00:00.000+0800","teamManager":2002,"manager":"1001",
               "important":1,"ownerType":"10000003","ownerId":"1001"})");
    QTest::newRow("group into a company project")
        << Call([=] {
               GroupToProject change;
               change.groupId = 701;
               change.title = QStringLiteral("转项目");
               change.startDate = QDate(2026, 2, 1);
               change.endDate = QDate(2026, 2, 28);
               change.participants = QVariantList {QStringLiteral("2001"), QStringLiteral("2002")};
               change.importance = 2;
               change.ownerType = CProjectManager::kOwnerTypeCompany;
               change.ownerId = 9001;
               groups()->TurnIntoProject(change);
           })
        << QStringLiteral("/tc/taskService/updateTaskDynamic") << true
        << Headers {{QStringLiteral("updateFields"),
               QStringList {QStringLiteral("title"), QStringLiteral("description"), QStringLiteral("endDate"),
                   QStringLiteral("startDate"), QStringLiteral("participant"), QStringLiteral("important"),
                   QStringLiteral("tcategory"), QStringLiteral("ownerType"), QStringLiteral("ownerId")}}}
        << QByteArray(R"({"id":"701","title":"转项目","description":"",
               "endDate":"2026-02-28T00:00:00.000+0800","startDate":"2026-02-01T00:00:00.000+0800",
               "participant":["2001","2002"],"important":2,"tcategory":0,"ownerType":"40010001",
               "ownerId":"9001"})");
    QTest::newRow("group into a project without owner")
        << Call([=] {
               GroupToProject change;
               change.groupId = 702;
               change.title = QStringLiteral("转项目");
               change.startDate = QDate(2026, 2, 1);
               groups()->TurnIntoProject(change);
           })
        << QStringLiteral("/tc/taskService/updateTaskDynamic") << true
        << Headers {{QStringLiteral("updateFields"),
               QStringList {QStringLiteral("title"), QStringLiteral("description"), QStringLiteral("endDate"),
                   QStringLiteral("startDate"), QStringLiteral("participant"), QStringLiteral("important"),
                   QStringLiteral("tcategory")}}}
        << QByteArray(R"({"id":"702","title":"转项目","description":"",
               "endDate":"","startDate":"2026-02-01T00:00:00.000+0800","participant":null,"important":0,
               "tcategory":0})");
    QTest::newRow("project copy into a company, with every part")
        << Call([=] {
               ProjectCopy copy;
               copy.projectId = 9007199254740995LL;
               copy.title = QStringLiteral("副本");
               copy.ownerType = CProjectManager::kOwnerTypeCompany;
               copy.ownerId = 9001;
               copy.copyGroups = true;
               copy.copyFiles = true;
               copy.copyMembers = true;
               projects()->CopyXm(copy);
           })
        << QStringLiteral("/tc/taskService/copyTask") << true
        << Headers {{QStringLiteral("taskId"), QStringLiteral("9007199254740995")},
               {QStringLiteral("title"), QStringLiteral("副本")},
               {QStringLiteral("ownerType"), QStringLiteral("40010001")},
               {QStringLiteral("ownerId"), QStringLiteral("9001")},
               {QStringLiteral("copyScheduleSummary"), QStringLiteral("true")},
               {QStringLiteral("copyArc"), QStringLiteral("true")},
               {QStringLiteral("copyMember"), QStringLiteral("true")}}
        << QByteArray();
    QTest::newRow("project copy, its title alone")
        << Call([=] {
               ProjectCopy copy;
               copy.projectId = 801;
               copy.title = QStringLiteral("副本");
               projects()->CopyXm(copy);
           })
        << QStringLiteral("/tc/taskService/copyTask") << true
        << Headers {{QStringLiteral("taskId"), QStringLiteral("801")},
               {QStringLiteral("title"), QStringLiteral("副本")}}
        << QByteArray();
    QTest::newRow("project handed over, the manager stays")
        << Call([=] {
               ManagerChange change;
               change.taskId = 802;
               change.managerId = 9007199254740997LL;
               projects()->DeedProject(change);
           })
        << QStringLiteral("/tc/taskService/updateTaskManager") << true
        << Headers {{QStringLiteral("taskId"), QStringLiteral("802")},
               {QStringLiteral("managerId"), QStringLiteral("9007199254740997")},
               {QStringLiteral("quitTask"), QStringLiteral("false")}}
        << QByteArray();
    QTest::newRow("company handed over, the manager leaves")
        << Call([=] {
               ManagerChange change;
               change.taskId = 501;
               change.managerId = 2001;
               change.quitTask = true;
               teams()->DeedTeam(change);
           })
        << QStringLiteral("/tc/taskService/updateTaskManager") << true
        << Headers {{QStringLiteral("taskId"), QStringLiteral("501")},
               {QStringLiteral("managerId"), QStringLiteral("2001")},
               {QStringLiteral("quitTask"), QStringLiteral("true")}}
        << QByteArray();
    QTest::newRow("company renamed") << Call(
        [=] { teams()->ModifyTeam(9007199254740995LL, QStringLiteral("橙子 集团")); })
                                     << QStringLiteral("/tc/taskTeamService/updateTaskTeam") << true
                                     << Headers {{QStringLiteral("taskId"),
                                                     QStringLiteral("9007199254740995")},
                                            {QStringLiteral("title"), QStringLiteral("橙子 集团")}}
                                     << QByteArray();
    // The company's people.
    QTest::newRow("people added to a department") << Call([=] {
        departments()->AddDepartmentMember(501, 11, {2001, 9007199254740993LL});
    }) << QStringLiteral("/tc/taskDepartmentService/addDepartmentMember")
                                                  << true
                                                  << Headers {{QStringLiteral("dpmId"), QStringLiteral("11")}}
                                                  << QByteArray(R"(["2001","9007199254740993"])");
    QTest::newRow("people removed from a department")
        << Call([=] { departments()->DelMemberByDpmId(501, 11, {2001}); })
        << QStringLiteral("/tc/taskDepartmentService/delMemberByDpmId") << true
        << Headers {{QStringLiteral("dpmId"), QStringLiteral("11")}} << QByteArray(R"(["2001"])");
    QTest::newRow("people moved on to another department")
        << Call([=] {
               departments()->UpdateMember(501, 11, 12, {2001, 2002}, true);
           })
        << QStringLiteral("/tc/taskDepartmentService/updateMember") << true
        << Headers {{QStringLiteral("oldDpmId"), QStringLiteral("11")},
               {QStringLiteral("newDpmId"), QStringLiteral("12")},
               {QStringLiteral("isContinue"), QStringLiteral("true")}}
        << QByteArray(R"(["2001","2002"])");
    QTest::newRow("members assigned to projects")
        << Call([=] {
               departments()->AddTaskMember(501, {65, 9007199254740995LL}, {2001});
           })
        << QStringLiteral("/tc/taskMemberService/addTaskMember") << true << Headers()
        << QByteArray(R"({"taskIds":["65","9007199254740995"],"members":["2001"]})");
    QTest::newRow("group rename") << Call([=] {
        GroupRename rename;
        rename.groupId = 703;
        rename.title = QStringLiteral("新名字");
        rename.participants = QVariantList {QStringLiteral("2003")};
        rename.description = QStringLiteral("原说明");
        rename.startDate = QDate(2026, 4, 1);
        rename.manager = 1001;
        rename.importance = 1;
        groups()->RenameGroup(rename);
    }) << QStringLiteral("/tc/taskService/updateTaskDynamic")
                                  << true
                                  << Headers {{QStringLiteral("updateFields"), QStringLiteral("title")}}
                                  << QByteArray(R"({"id":"703","title":"新名字","participant":["2003"],
               "description":"原说明","startDate":"2026-04-01","endDate":"","manager":"1001","important":"1"})");
    QTest::newRow("group rename without manager")
        << Call([=] {
               GroupRename rename;
               rename.groupId = 704;
               rename.title = QStringLiteral("新名字");
               rename.endDate = QDate(2026, 5, 6);
               groups()->RenameGroup(rename);
           })
        << QStringLiteral("/tc/taskService/updateTaskDynamic") << true
        << Headers {{QStringLiteral("updateFields"), QStringLiteral("title")}}
        << QByteArray(R"({"id":"704","title":"新名字","participant":null,
               "description":"","startDate":"","endDate":"2026-05-06","manager":"","important":"0"})");
}

void TestPageRequests::requestOnTheWire()
{
    QFETCH(Call, call);
    QFETCH(QString, path);
    QFETCH(bool, token);
    QFETCH(Headers, headers);
    QFETCH(QByteArray, body);

    call();
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    const orvtest::RecordedRequest &request = requests.first();
    QCOMPARE(request.hasHeader("proxyUserToken"), token);
    if (token)
        QCOMPARE(headerText(request, "proxyUserToken"), kToken);
    // An empty value may travel as an empty header or none at all.
    QSet<QString> sent = requestKeys(request);
    QSet<QString> expected;
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        const QByteArray name = it.key().toUtf8();
        if (it.value().type() == QVariant::StringList) {
            QCOMPARE(headerTexts(request, name.constData()), it.value().toStringList());
            expected.insert(it.key());
        } else if (it.value().toString().isEmpty()) {
            sent.remove(it.key());
            // The version the service knows the client by is the
            // configuration's, whatever it holds in a test.
            if (it.key() != QLatin1String("versionNo"))
                QCOMPARE(headerText(request, name.constData()), QString());
        } else {
            QCOMPARE(headerText(request, name.constData()), it.value().toString());
            expected.insert(it.key());
        }
    }
    QCOMPARE(sent, expected);
    QCOMPARE(bodyOf(request.body), bodyOf(body));
}

void TestPageRequests::answerReachesThePage_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariant>("tag");

    const auto users = [] { return CUserManager::instance(); };
    QTest::newRow("login") << Call([=] {
        users()->Login(QStringLiteral("13800000001"), QStringLiteral("d"), 7);
    }) << QStringLiteral("/tw/userService/login")
                           << QByteArray(SIGNAL(signal_response_login(QVariant, QVariantMap))) << QVariant(7);
    QTest::newRow("register") << Call([=] {
        users()->Register(QStringLiteral("13800000002"), QStringLiteral("d"), QStringLiteral("1"));
    }) << QStringLiteral("/tw/userService/regist")
                              << QByteArray(SIGNAL(signal_response_register(QVariant, QVariantMap)))
                              << QVariant(0);
    QTest::newRow("code") << Call([=] { users()->RequestVerifyCode(QStringLiteral("13800000003"), 200); })
                          << QStringLiteral("/vedodoz/sms/sendCode")
                          << QByteArray(SIGNAL(signal_response_getverificode(QVariant, QVariantMap)))
                          << QVariant(200);
    QTest::newRow("forgotten password") << Call([=] {
        users()->ResetPassword(QStringLiteral("13800000004"), QStringLiteral("d"), QStringLiteral("1"));
    }) << QStringLiteral("/vedodoz/sms/retrievePassWord")
                                        << QByteArray(
                                               SIGNAL(signal_response_modifypwd(QVariant, QVariantMap)))
                                        << QVariant(0);
    QTest::newRow("password change") << Call([=] {
        users()->UpdatePassword(QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("pw-1"));
    }) << QStringLiteral("/tw/itOrgManagerService/updatePwd")
                                     << QByteArray(
                                            SIGNAL(signal_response_updatePassword(QVariant, QVariantMap)))
                                     << QVariant(QStringLiteral("pw-1"));
    QTest::newRow("logout") << Call([=] { users()->Logout(QStringLiteral("bye")); })
                            << QStringLiteral("/tw/userService/loginOut")
                            << QByteArray(SIGNAL(signal_response_loginout(QVariant, QVariantMap)))
                            << QVariant(QStringLiteral("bye"));
    QTest::newRow("find a person") << Call([=] { users()->SearchFriend(QStringLiteral("13800000005")); })
                                   << QStringLiteral("/tc/userContactService/findPersonByUName")
                                   << QByteArray(SIGNAL(signal_response_searchfriend(QVariant, QVariantMap)))
                                   << QVariant(0);
    QTest::newRow("new project") << Call([] {
        CProjectManager::instance()->CreateProject(QStringLiteral("p-1"), {});
    }) << QStringLiteral("/tc/taskService/addTaskByTemplate")
                                 << QByteArray(SIGNAL(signal_response_createproject(QVariant, QVariantMap)))
                                 << QVariant(QStringLiteral("p-1"));
    QTest::newRow("document title") << Call([] {
        CDocumentCenter::instance()->findDocumentTitle(QStringLiteral("d-1"), QStringLiteral("a.doc"), 1);
    }) << QStringLiteral("/tc/knowledgeService/findExistsByTitle")
                                    << QByteArray(SIGNAL(signal_findExistFiles(QVariant, QVariantMap)))
                                    << QVariant(QStringLiteral("d-1"));
    QTest::newRow("kept uploads") << Call([] {
        CDocumentCenter::instance()->keepUploadedFiles(QVariant::fromValue<qint64>(31), {31});
    }) << QStringLiteral("/tc/spaceService/formalFile")
                                  << QByteArray(
                                         SIGNAL(signal_response_uploadprojectdoc(QVariant, QVariantMap)))
                                  << QVariant::fromValue<qint64>(31);
}

void TestPageRequests::answerReachesThePage()
{
    QFETCH(Call, call);
    QFETCH(QString, path);
    QFETCH(QByteArray, signal);
    QFETCH(QVariant, tag);

    m_service.answer(path, QByteArray("true"), 200, QStringLiteral("好"));
    QObject *manager = nullptr;
    for (QObject *candidate : std::initializer_list<QObject *> {
             CUserManager::instance(), CProjectManager::instance(), CDocumentCenter::instance()}) {
        if (candidate->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal.constData() + 1))
            >= 0)
            manager = candidate;
    }
    QVERIFY(manager);
    orvtest::QueuedSpy answered(manager, signal.constData());
    QVERIFY(answered.isValid());
    call();
    QVERIFY(answered.wait());
    QCOMPARE(answered.count(), 1);
    QCOMPARE(answered.at(0).at(0), tag);
    const QVariantMap reply = answered.at(0).at(1).toMap();
    QCOMPARE(reply.value(QStringLiteral("message")).toString(), QStringLiteral("好"));
    QCOMPARE(reply.value(QStringLiteral("data")), QVariant(true));
}

void TestPageRequests::documentStreamAddress_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<qint64>("documentId");
    QTest::addColumn<QString>("tail");

    QTest::newRow("plain token") << QStringLiteral("abc") << qint64(7) << QStringLiteral("abc/7/title.mp4");
    // Whatever the token holds stays one path segment.
    QTest::newRow("token with separators")
        << QStringLiteral("a/b?c#d") << qint64(8) << QStringLiteral("a%2Fb%3Fc%23d/8/title.mp4");
}

void TestPageRequests::documentStreamAddress()
{
    QFETCH(QString, token);
    QFETCH(qint64, documentId);
    QFETCH(QString, tail);

    const QString address = fileaddresses::documentStream(token, documentId, QStringLiteral("title.mp4"));
    QCOMPARE(address,
        m_service.server.url(QStringLiteral("/tc/spaceService/downloadLatestDoc/")).toString() + tail);
    QVERIFY(fileaddresses::personIconBase().endsWith(QLatin1String("/tc/spaceService/showPIcon/")));
}

ORV_TEST_CLASS(TestPageRequests, "net");
#include "tst_pagerequests.moc"
