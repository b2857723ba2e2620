// What one person's writes push to the others: each write that changes what
// another person sees sends the data-sync notice of its kind (push type,
// behaviour code, kind of resource, the person it is about) to exactly the
// people it concerns, never to the writer, and counts it where the notice
// centre shows it. The notice rows are written where the centre's lists read
// them and stay over a restart; a project's activity keeps who finished a
// task; a task made for another person waits in her list of open tasks.
#include "devservicefixture.h"

#include <data/syncbehaviour.h>
#include <devservice/server/devstore.h>
#include <support/testregistry.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace syncbehaviour;

// The last two digits of each account give the person's id, which personOf relies on: 13800000012
// belongs to 1000012. Steps are written with accounts, while the expected notices name ids.
const QString kChen = QStringLiteral("13800000001"); // 陈思远 1000001
const QString kLin = QStringLiteral("13800000002"); // 林雨桐 1000002
const QString kWang = QStringLiteral("13800000003"); // 王建国 1000003
const QString kZhang = QStringLiteral("13800000004"); // 张晓峰 1000004
const QString kHuang = QStringLiteral("13800000012"); // 黄俊杰 1000012, owner of 3000201
const QString kHan = QStringLiteral("13800000021"); // 韩冬 1000021, a member of 3000201

// The paths that several cases or setup steps share. kApply also steers run, which compares a
// step's path with it to know when a friend request has just been made.
const QString kAddTask = QStringLiteral("/tc/schedule/itemService/add");
const QString kUpdateTask = QStringLiteral("/tc/schedule/itemService/update");
const QString kTaskStatus = QStringLiteral("/tc/schedule/itemService/updateItemStatus");
const QString kApply = QStringLiteral("/tc/userContactService/addPersonToTeamApply");

// The store's own group of the project 4960001 (陈思远 in charge).
const QByteArray kTaskForLin = R"({"title":"盘点货架","resourceType":"10010001","resourceId":"4960101",
    "manager":"1000002","participant":["1000002","1000005"]})";

// One write to the service, as a setup step or as the write under test. Header strings and the
// body may hold "@task" or "@apply", which run replaces with the real ids when it posts the step,
// so a step can be built before the task it refers to exists.
struct Step
{
    // The account that logs in for the write, not the person id; personOf turns it into the id
    // that the notices carry.
    QString writer;
    QString path;
    QVariantMap headers;
    QByteArray body;
};

// One notice as the table writes it: "person type behType tCategory", then
// "ext1=..." when it names a person and "counted" when it carries an unread
// number.
QString describe(const QString &account, const QVariantMap &msg)
{
    // A missing "data" gives an empty map, so the parts read from it come out as empty strings and
    // the line fails to match instead of crashing.
    const QVariantMap data = msg.value(QStringLiteral("data")).toMap();
    QStringList parts {account, msg.value(QStringLiteral("type")).toString(),
        data.value(QStringLiteral("behType")).toString(), data.value(QStringLiteral("tCategory")).toString()};
    // A notice with no ext1 and one with an empty ext1 give the same line. For example a project
    // notice about 1000040 sent to 1000003 reads "1000003 2 N 0 ext1=1000040", with N the
    // behaviour code, and ends there because it carries no unread number.
    if (!data.value(QStringLiteral("ext1")).toString().isEmpty())
        parts << QStringLiteral("ext1=") + data.value(QStringLiteral("ext1")).toString();
    // Only the presence of unreadNum matters here, not its value; the number itself is checked by
    // the cases that follow a person's list.
    if (msg.contains(QStringLiteral("unreadNum")))
        parts << QStringLiteral("counted");
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Each case starts from the same seeded database, posts its writes through run, and reads what the
// push sink gathered in pushed. The ids that earlier steps produced are kept in made, so later
// steps can name them by placeholder. The cases therefore depend on init having run, but not on
// each other.
class TestDevServicePushes : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    // The state of a fresh seed, put back before each case: loading the seed
    // again each time would take most of the class's time.
    QTemporaryDir seeded;
    // Session tokens by account, filled on first use by tokenOf. startService empties the map, so
    // after a restart everyone logs in again.
    QMap<QString, QString> tokens;
    // What the service pushed: the account and its system message.
    QList<QPair<QString, QJsonObject>> pushed;
    // The task and the friend request an earlier step made ("@task", "@apply").
    QMap<QString, QString> made;

    // Starts the service on the fixture's data directory. The callers here pass false, which keeps
    // the state file that init put there or that the running case has written.
    void startService(bool reset)
    {
        QVERIFY(fixture.start(reset));
        tokens.clear();
        // Set after each start, so that a restart in the middle of a case goes on recording. The
        // sink only appends: pushed keeps what came before the restart until a case or init clears
        // it.
        fixture.service().setPushSink([this](const QString &account, const QJsonObject &sysmsg) {
            pushed.append({account, sysmsg});
        });
    }

    // Logs the account in the first time it is needed after a start and reuses that token
    // afterwards, so the same person can write and later read in one case.
    QString tokenOf(const QString &account)
    {
        if (!tokens.contains(account))
            tokens.insert(account, fixture.login(account));
        return tokens.value(account);
    }

    // Takes the id from the last two digits, for example "13800000021" gives 1000000 + 21 =
    // 1000021. A new account constant has to keep to this pattern, with an id from 1000000 to
    // 1000099.
    static qint64 personOf(const QString &account) { return 1000000 + account.right(2).toInt(); }

    // Works on its own copy of the text and replaces every occurrence of each known placeholder.
    // Neither key is part of the other, so the order of replacement doesn't matter. A placeholder
    // whose id isn't in made yet stays in the text as it is, so the step that makes the id has to
    // run first.
    QString resolve(QString text) const
    {
        for (auto it = made.constBegin(); it != made.constEnd(); ++it)
            text.replace(it.key(), it.value());
        return text;
    }

    // Posts one step as its writer and notes the ids it made for later steps. It checks nothing
    // itself: the caller compares the code in the returned envelope.
    devtest::HttpResult run(const Step &step)
    {
        // The token goes in before the step's own headers, so a step that names proxyUserToken
        // itself would replace it.
        QVariantMap headers {{QStringLiteral("proxyUserToken"), tokenOf(step.writer)}};
        // Placeholders are replaced in string values only. Lists, such as the ids of a shared
        // document, pass through unchanged, since turning them into a string would lose them.
        for (auto it = step.headers.constBegin(); it != step.headers.constEnd(); ++it)
            headers.insert(it.key(),
                it.value().type() == QVariant::String ? resolve(it.value().toString()) : it.value());
        const devtest::HttpResult result
            = fixture.post(step.path, headers, resolve(QString::fromUtf8(step.body)).toUtf8());
        const QVariantMap data = result.envelope.value(QStringLiteral("data")).toMap();
        // A reply without an itemBean gives an empty id here, so writes that return no task leave
        // made alone.
        const QString task
            = data.value(QStringLiteral("itemBean")).toMap().value(QStringLiteral("id")).toString();
        // The first task of a case keeps the name "@task": replies to later updates don't replace
        // it. A case that wants the placeholder to follow a newer task has to clear made first, as
        // unreadNumberIsTheListsUnreadRows does.
        if (!task.isEmpty() && !made.contains(QStringLiteral("@task")))
            made.insert(QStringLiteral("@task"), task);
        if (step.path == kApply) {
            // The request's id is read from the store's table, not from the reply, and taken from
            // the last row, so the newest request has to be the last one there. The table must not
            // be empty at this point, because last() needs an element.
            const QList<QVariantMap> applies = fixture.service().store().rows(QStringLiteral("contactApply"));
            made.insert(QStringLiteral("@apply"), applies.last().value(QStringLiteral("id")).toString());
        }
        return result;
    }

    // The notice is JSON inside JSON: "attach" is a string that has to be parsed again before its
    // "msg" can be read. If it is missing or doesn't parse, the result is an empty map, and the
    // comparisons that follow fail on empty values.
    static QVariantMap msgOf(const QJsonObject &sysmsg)
    {
        return QJsonDocument::fromJson(sysmsg.value(QStringLiteral("attach")).toString().toUtf8())
            .object()
            .value(QStringLiteral("msg"))
            .toObject()
            .toVariantMap();
    }

    // Sorted, because the order in which people are told is not part of what the cases promise.
    // Repeated lines are kept, so a person told twice for one write shows up as a difference.
    QStringList described() const
    {
        QStringList out;
        for (const auto &push : pushed)
            out << describe(push.first, msgOf(push.second));
        out.sort();
        return out;
    }

    // Turns the names used in the test rows into steps, without running them. The result keeps the
    // order of the names, which matters: "linFinishes" names "@task", so "taskForLin" has to come
    // before it.
    QList<Step> setupSteps(const QStringList &names) const
    {
        const QMap<QString, Step> known {
            {QStringLiteral("taskForLin"), {kChen, kAddTask, {}, kTaskForLin}},
            {QStringLiteral("emptyTask"),
                {kChen, kAddTask, {}, R"({"resourceType":"10010001","resourceId":"4960101"})"}},
            {QStringLiteral("linFinishes"),
                {kLin, kTaskStatus,
                    {{QStringLiteral("id"), QStringLiteral("@task")},
                        {QStringLiteral("status"), QStringLiteral("1")}},
                    {}}},
            {QStringLiteral("wangIsAdministrator"),
                {kChen, QStringLiteral("/tc/taskMemberService/updateTaskAdmin"),
                    {{QStringLiteral("taskId"), QStringLiteral("4970011")}}, R"({"add":["1000003"]})"}},
            {QStringLiteral("projectFinished"),
                {kChen, QStringLiteral("/tc/taskService/updateTaskTState"),
                    {{QStringLiteral("taskId"), QStringLiteral("4970011")},
                        {QStringLiteral("tstate"), QStringLiteral("3")}},
                    {}}},
            {QStringLiteral("linAsksChen"), {kLin, kApply, {}, R"(["1000001"])"}},
        };
        QList<Step> out;
        // An unknown name gives an empty step with no writer and no path, so a new setup name has
        // to be added to the map above as well.
        for (const QString &name : names)
            out << known.value(name);
        return out;
    }

    QString statePath(const QString &dir) const { return dir + QStringLiteral("/state.db"); }

private slots:
    void initTestCase()
    {
        // The only start in this class that asks for a reset. The service is stopped before its
        // state file is copied, so the copy is taken from a database that nobody is writing to.
        QVERIFY(fixture.start(true));
        fixture.stop();
        QVERIFY(QFile::copy(statePath(fixture.dataDir()), statePath(seeded.path())));
    }

    void init()
    {
        // QFile::copy refuses to overwrite, so the old state file has to go first. The "-wal" and
        // "-shm" files beside it belong to the previous case's database and must not be paired
        // with the fresh copy. The result of remove isn't checked, as these files need not exist.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(statePath(fixture.dataDir()) + QLatin1String(suffix));
        QVERIFY(QFile::copy(statePath(seeded.path()), statePath(fixture.dataDir())));
        // Started without a reset, or the copy just put in place would be pointless. It has to
        // come after the copy, since the service reads the file from this directory.
        startService(false);
        // Cleared last, so a case sees only pushes and ids of its own.
        pushed.clear();
        made.clear();
    }
    void cleanup() { fixture.stop(); }

    void writesTellThePeopleTheyConcern_data()
    {
        // Each row gives the steps to run first, then the one write under test, then the complete
        // list of notices it may send in the form that describe writes. An empty expected list
        // states that nobody is told, and a person missing from the list must not be told.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        // The project 4970011 (陈思远 in charge; 王建国 and 张晓峰 its members),
        // the group 5000010 (陈思远 with 1000004, 1000005, 1000008, 1000012),
        // the company 3000201 (黄俊杰 its owner, 冯晓琳 its other administrator).
        const auto task = [](const char *status) {
            // Only the placeholder is stored here, because no task exists while the rows are being
            // built; run puts the real id in when the row is executed.
            return QVariantMap {
                {QStringLiteral("id"), QStringLiteral("@task")}, {QStringLiteral("status"), status}};
        };
        const QVariantMap project {{QStringLiteral("taskId"), QStringLiteral("4970011")}};
        // Copies the shared project headers before adding to them, so one row's extra header
        // doesn't reach the next row.
        const auto withProject = [&](const char *key, const char *value) {
            QVariantMap headers = project;
            headers.insert(QLatin1String(key), QLatin1String(value));
            return headers;
        };
        const QVariantMap company {{QStringLiteral("taskId"), QStringLiteral("3000201")}};
        const QString taskMade = QString::number(kTaskMade);
        // 1000002 is both the executor and in the list of participants, yet gets one notice, not
        // two. The writer 1000001 gets none.
        QTest::newRow("a task made for another person")
            << QStringList() << kChen << kAddTask << QVariantMap() << kTaskForLin
            << QStringList {"1000002 7 " + taskMade + " 0 counted", "1000005 7 " + taskMade + " 0 counted"};
        // The setup makes a task with neither title nor executor. The update that first gives it
        // to 1000002 counts as making the task for her, so the behaviour code is the same as in
        // the row above and not that of an edit.
        QTest::newRow("the task dialog names the task it made")
            << QStringList {"emptyTask"} << kChen << kUpdateTask << QVariantMap()
            << QByteArray(
                   R"({"id":"@task","title":"清点库存","resourceId":"4960101","manager":"1000002","participant":[]})")
            << QStringList {"1000002 7 " + taskMade + " 0 counted"};
        // The executor is the writer here, so the notice goes to the other two people of the task:
        // 1000001, who made it, and the participant 1000005.
        QTest::newRow("finished by its executor")
            << QStringList {"taskForLin"} << kLin << kTaskStatus << task("1") << QByteArray()
            << QStringList {QStringLiteral("1000001 7 %1 0 counted").arg(kTaskFinished),
                   QStringLiteral("1000005 7 %1 0 counted").arg(kTaskFinished)};
        // Needs both setup steps: the status goes from 1 back to 0, and only such a change counts
        // as opening the task again.
        QTest::newRow("opened again")
            << QStringList {"taskForLin", "linFinishes"} << kLin << kTaskStatus << task("0") << QByteArray()
            << QStringList {QStringLiteral("1000001 7 %1 0 counted").arg(kTaskRestarted),
                   QStringLiteral("1000005 7 %1 0 counted").arg(kTaskRestarted)};
        // The setup has already set status 1, so this write succeeds with code 200 but must push
        // nothing.
        QTest::newRow("a status set again changes nothing")
            << QStringList {"taskForLin", "linFinishes"} << kLin << kTaskStatus << task("1") << QByteArray()
            << QStringList();
        QTest::newRow("deleted") << QStringList {"taskForLin"} << kChen
                                 << QStringLiteral("/tc/schedule/itemService/delete")
                                 << QVariantMap {{QStringLiteral("id"), QStringLiteral("@task")}}
                                 << QByteArray()
                                 << QStringList {QStringLiteral("1000002 7 %1 0 counted").arg(kTaskDeleted),
                                        QStringLiteral("1000005 7 %1 0 counted").arg(kTaskDeleted)};
        // The participants go from 1000002 and 1000005 to 1000002 alone. The person taken off is
        // told as well as the one who stays, and ext1 names the person removed in both notices.
        QTest::newRow("a participant taken off")
            << QStringList {"taskForLin"} << kChen << kUpdateTask << QVariantMap()
            << QByteArray(
                   R"({"id":"@task","title":"盘点货架","resourceId":"4960101","manager":"1000002","participant":["1000002"]})")
            << QStringList {QStringLiteral("1000002 7 %1 0 ext1=1000005 counted").arg(kTaskMemberRemoved),
                   QStringLiteral("1000005 7 %1 0 ext1=1000005 counted").arg(kTaskMemberRemoved)};
        // 1000002 is neither executor nor participant after this write, so she counts as removed
        // and three people hear of it, herself included. The new executor 1000003 gets two
        // notices: the task is new to him, and somebody was taken off it.
        QTest::newRow("given to another executor")
            << QStringList {"taskForLin"} << kChen << kUpdateTask << QVariantMap()
            << QByteArray(
                   R"({"id":"@task","title":"盘点货架","resourceId":"4960101","manager":"1000003","participant":["1000005"]})")
            << QStringList {"1000003 7 " + taskMade + " 0 counted",
                   QStringLiteral("1000002 7 %1 0 ext1=1000002 counted").arg(kTaskMemberRemoved),
                   QStringLiteral("1000003 7 %1 0 ext1=1000002 counted").arg(kTaskMemberRemoved),
                   QStringLiteral("1000005 7 %1 0 ext1=1000002 counted").arg(kTaskMemberRemoved)};
        // The title changes but the executor and the participants are those of the setup, so the
        // write has nobody to tell.
        QTest::newRow("an edit that concerns nobody new")
            << QStringList {"taskForLin"} << kChen << kUpdateTask << QVariantMap()
            << QByteArray(
                   R"({"id":"@task","title":"盘点全部货架","resourceId":"4960101","manager":"1000002","participant":["1000002","1000005"]})")
            << QStringList();

        // Project members are all told, but only the person it is about gets an unread number:
        // 1000040 is "counted", while 1000003 and 1000004 get a plain data sync. The rows for
        // leaving and for administrators follow the same rule.
        QTest::newRow("project member added")
            << QStringList() << kChen << QStringLiteral("/tc/taskMemberService/updateTaskMember") << project
            << QByteArray(R"({"add":["1000040"]})")
            << QStringList {QStringLiteral("1000003 2 %1 0 ext1=1000040").arg(kMemberJoined),
                   QStringLiteral("1000004 2 %1 0 ext1=1000040").arg(kMemberJoined),
                   QStringLiteral("1000040 2 %1 0 ext1=1000040 counted").arg(kMemberJoined)};
        // The person removed has to be told although he is no longer a member afterwards, so the
        // recipients can't be taken from the new member list alone.
        QTest::newRow("project member removed")
            << QStringList() << kChen << QStringLiteral("/tc/taskMemberService/updateTaskMember") << project
            << QByteArray(R"({"delete":["1000004"]})")
            << QStringList {QStringLiteral("1000003 2 %1 0 ext1=1000004").arg(kMemberLeft),
                   QStringLiteral("1000004 2 %1 0 ext1=1000004 counted").arg(kMemberLeft)};
        // The person it is about is also the writer, so no notice is counted here: 1000003 hears
        // nothing, and the other two get plain data syncs.
        QTest::newRow("project member leaves")
            << QStringList() << kWang << QStringLiteral("/tc/taskService/quitTask") << project << QByteArray()
            << QStringList {QStringLiteral("1000001 2 %1 0 ext1=1000003").arg(kMemberLeft),
                   QStringLiteral("1000004 2 %1 0 ext1=1000003").arg(kMemberLeft)};
        QTest::newRow("administrator named")
            << QStringList() << kChen << QStringLiteral("/tc/taskMemberService/updateTaskAdmin") << project
            << QByteArray(R"({"add":["1000003"]})")
            << QStringList {QStringLiteral("1000003 2 %1 0 ext1=1000003 counted").arg(kAdministratorAdded),
                   QStringLiteral("1000004 2 %1 0 ext1=1000003").arg(kAdministratorAdded)};
        // The setup makes 1000003 an administrator first; without it there would be no role to
        // take away.
        QTest::newRow("administrator no more")
            << QStringList {"wangIsAdministrator"} << kChen
            << QStringLiteral("/tc/taskMemberService/updateTaskAdmin") << project
            << QByteArray(R"({"delete":["1000003"]})")
            << QStringList {QStringLiteral("1000003 2 %1 0 ext1=1000003 counted").arg(kAdministratorRemoved),
                   QStringLiteral("1000004 2 %1 0 ext1=1000003").arg(kAdministratorRemoved)};
        // One path serves three rows, and the tstate header alone chooses the behaviour: 3
        // finishes the project, 4 stops it and 2 starts it again.
        const QString tstate = QStringLiteral("/tc/taskService/updateTaskTState");
        // The change concerns the project and not one person, so there is no ext1 and both members
        // get a counted notice.
        QTest::newRow("project finished")
            << QStringList() << kChen << tstate << withProject("tstate", "3") << QByteArray()
            << QStringList {QStringLiteral("1000003 2 %1 0 counted").arg(kFinished),
                   QStringLiteral("1000004 2 %1 0 counted").arg(kFinished)};
        QTest::newRow("project stopped")
            << QStringList() << kChen << tstate << withProject("tstate", "4") << QByteArray()
            << QStringList {QStringLiteral("1000003 2 %1 0 counted").arg(kStopped),
                   QStringLiteral("1000004 2 %1 0 counted").arg(kStopped)};
        // The setup finishes the project first, so that state 2 is reached from state 3.
        QTest::newRow("project restarted")
            << QStringList {"projectFinished"} << kChen << tstate << withProject("tstate", "2")
            << QByteArray()
            << QStringList {QStringLiteral("1000003 2 %1 0 counted").arg(kRestarted),
                   QStringLiteral("1000004 2 %1 0 counted").arg(kRestarted)};
        // Unlike finishing or stopping, a deletion is sent as a data sync without an unread
        // number. The recipients are the people who were members before the project went.
        QTest::newRow("project deleted")
            << QStringList() << kChen << QStringLiteral("/tc/taskService/deleteTask") << project
            << QByteArray()
            << QStringList {QStringLiteral("1000003 2 %1 0").arg(kDeleted),
                   QStringLiteral("1000004 2 %1 0").arg(kDeleted)};
        QTest::newRow("project information changed")
            << QStringList() << kChen << QStringLiteral("/tc/taskService/updateTaskDynamic")
            << QVariantMap {{QStringLiteral("updateFields"), QStringLiteral("title")}}
            << QByteArray(R"({"id":"4970011","title":"B区货架安装二期"})")
            << QStringList {QStringLiteral("1000003 2 %1 0").arg(kDetailChanged),
                   QStringLiteral("1000004 2 %1 0").arg(kDetailChanged)};
        // The old manager is the writer and stays silent, so the new manager and the remaining
        // member get the same notice, with no ext1 to tell them apart.
        QTest::newRow("project handed over")
            << QStringList() << kChen << QStringLiteral("/tc/taskService/updateTaskManager")
            << withProject("managerId", "1000003") << QByteArray()
            << QStringList {QStringLiteral("1000003 2 %1 0").arg(kProjectChanged),
                   QStringLiteral("1000004 2 %1 0").arg(kProjectChanged)};
        // The members of the copied project, who become members of the copy through copyMember,
        // are the ones told; the notice is about the new project being made.
        QTest::newRow("project copied with its members")
            << QStringList() << kChen << QStringLiteral("/tc/taskService/copyTask")
            << QVariantMap {{QStringLiteral("taskId"), QStringLiteral("4970011")},
                   {QStringLiteral("title"), QStringLiteral("B区货架安装副本")},
                   {QStringLiteral("copyMember"), QStringLiteral("true")}}
            << QByteArray()
            << QStringList {
                   QStringLiteral("1000003 2 %1 0").arg(kMade), QStringLiteral("1000004 2 %1 0").arg(kMade)};
        // Here the notices go to the company's owner and its other administrator, not to its
        // members at large, and ext1 holds the id of the recipient instead of a third person. The
        // category is 5, as in the other company rows.
        QTest::newRow("company project made")
            << QStringList() << kChen << QStringLiteral("/tc/taskService/addTaskByTemplate") << QVariantMap()
            << QByteArray(R"({"summaryBean":{"title":"门店巡检","ownerType":40010001,"ownerId":3000201}})")
            << QStringList {QStringLiteral("1000012 2 %1 5 ext1=1000012").arg(kCompanyProjectsChanged),
                   QStringLiteral("1000022 2 %1 5 ext1=1000022").arg(kCompanyProjectsChanged)};

        // Discussion groups use one behaviour code for being made, renamed, joined and left. These
        // notices carry neither ext1 nor an unread number, so the rows differ only in who is told.
        const QString groups = QString::number(kDiscussionGroupsChanged);
        // The group is asked for with tcategory 4 in the body, yet the notice carries tCategory 0.
        QTest::newRow("discussion group made")
            << QStringList() << kChen << QStringLiteral("/tc/taskService/addTaskByTemplate") << QVariantMap()
            << QByteArray(
                   R"({"summaryBean":{"title":"周末值班群","tcategory":4,"participant":["1000002","1000003"]}})")
            << QStringList {"1000002 2 " + groups + " 0", "1000003 2 " + groups + " 0"};
        QTest::newRow("discussion group renamed")
            << QStringList() << kChen << QStringLiteral("/tc/taskService/updateTaskDynamic")
            << QVariantMap {{QStringLiteral("updateFields"), QStringLiteral("title")}}
            << QByteArray(R"({"id":"5000010","title":"产品周会"})")
            << QStringList {"1000004 2 " + groups + " 0", "1000005 2 " + groups + " 0",
                   "1000008 2 " + groups + " 0", "1000012 2 " + groups + " 0"};
        // The newcomer 1000002 is told along with the four members who were there already, which
        // makes five notices.
        QTest::newRow("discussion group gains a member")
            << QStringList() << kChen << QStringLiteral("/tc/taskMemberService/updateTaskMember")
            << QVariantMap {{QStringLiteral("taskId"), QStringLiteral("5000010")}}
            << QByteArray(R"({"add":["1000002"]})")
            << QStringList {"1000002 2 " + groups + " 0", "1000004 2 " + groups + " 0",
                   "1000005 2 " + groups + " 0", "1000008 2 " + groups + " 0", "1000012 2 " + groups + " 0"};
        // 1000004 leaves and is the writer, so the notices go to those who remain, this time with
        // 1000001 among them.
        QTest::newRow("discussion group member leaves")
            << QStringList() << kZhang << QStringLiteral("/tc/taskService/quitIMTeam")
            << QVariantMap {{QStringLiteral("taskId"), QStringLiteral("5000010")}} << QByteArray()
            << QStringList {"1000001 2 " + groups + " 0", "1000005 2 " + groups + " 0",
                   "1000008 2 " + groups + " 0", "1000012 2 " + groups + " 0"};

        // The newcomer gets three notices: one about herself as a member, one counted notice whose
        // ext1 is the company's id, and one that the members changed. The other administrator
        // 1000022 gets the first and the last kind only, and the owner is the writer.
        QTest::newRow("company member added")
            << QStringList() << kHuang << QStringLiteral("/tc/taskDepartmentService/addDepartmentMember")
            << QVariantMap {{QStringLiteral("dpmId"), QStringLiteral("2000202")}}
            << QByteArray(R"(["1000040"])")
            << QStringList {QStringLiteral("1000022 2 %1 5 ext1=1000040").arg(kMemberJoined),
                   QStringLiteral("1000022 2 %1 5").arg(kMemberChanged),
                   QStringLiteral("1000040 2 %1 5 ext1=1000040").arg(kMemberJoined),
                   QStringLiteral("1000040 2 %1 5 ext1=3000201 counted").arg(kCompanyJoined),
                   QStringLiteral("1000040 2 %1 5").arg(kMemberChanged)};
        // Not quite the mirror of adding: the person removed gets the member notice and the
        // counted company notice, but no kMemberChanged is sent to anybody.
        QTest::newRow("company member removed")
            << QStringList() << kHuang << QStringLiteral("/tc/taskDepartmentService/delMemberByDpmId")
            << QVariantMap {{QStringLiteral("dpmId"), QStringLiteral("2000202")}}
            << QByteArray(R"(["1000026"])")
            << QStringList {QStringLiteral("1000022 2 %1 5 ext1=1000026").arg(kMemberLeft),
                   QStringLiteral("1000026 2 %1 5 ext1=1000026").arg(kMemberLeft),
                   QStringLiteral("1000026 2 %1 5 ext1=3000201 counted").arg(kCompanyLeft)};
        // A company is left through taskMemberService, a project through taskService; the two
        // paths are not interchangeable here. Only the owner and the other administrator are told.
        QTest::newRow("company member leaves")
            << QStringList() << kHan << QStringLiteral("/tc/taskMemberService/quitTask") << company
            << QByteArray()
            << QStringList {QStringLiteral("1000012 2 %1 5 ext1=1000021").arg(kMemberLeft),
                   QStringLiteral("1000022 2 %1 5 ext1=1000021").arg(kMemberLeft)};
        QTest::newRow("company department made")
            << QStringList() << kHuang << QStringLiteral("/tc/taskDepartmentService/addDepartment")
            << QVariantMap {{QStringLiteral("taskId"), QStringLiteral("3000201")},
                   {QStringLiteral("name"), QStringLiteral("质检部")}}
            << QByteArray() << QStringList {QStringLiteral("1000022 2 %1 5").arg(kMemberChanged)};
        // The body is the complete new list, not a change: 1000021 is new in it and 1000022 is
        // missing from it. Each of them gets a counted notice about himself or herself. 1000021,
        // an administrator from now on, also hears of the removal, while 1000022 isn't told who
        // was added.
        QTest::newRow("company administrators changed")
            << QStringList() << kHuang << QStringLiteral("/tc/taskTeamService/editAdminGroup") << company
            << QByteArray(R"({"memberIds":["1000012","1000021"]})")
            << QStringList {QStringLiteral("1000021 2 %1 5 ext1=1000021 counted").arg(kAdministratorAdded),
                   QStringLiteral("1000021 2 %1 5 ext1=1000022").arg(kAdministratorRemoved),
                   QStringLiteral("1000022 2 %1 5 ext1=1000022 counted").arg(kAdministratorRemoved)};
        // Three people are told the same thing, each with an unread number, because an approval
        // waits for them; there is no ext1.
        QTest::newRow("sales customer asked for")
            << QStringList() << kWang << QStringLiteral("/tc/saleService/putDiscs")
            << QVariantMap {{QStringLiteral("taskId"), QStringLiteral("3000001")}} << QByteArray("[9410001]")
            << QStringList {QStringLiteral("1000001 2 %1 5 counted").arg(kSalesApproval),
                   QStringLiteral("1000002 2 %1 5 counted").arg(kSalesApproval),
                   QStringLiteral("1000031 2 %1 5 counted").arg(kSalesApproval)};

        // Only the person asked is told, under push type 1, and the notice is counted.
        QTest::newRow("friend request")
            << QStringList() << kChen << kApply << QVariantMap() << QByteArray(R"(["1000040"])")
            << QStringList {QStringLiteral("1000040 1 %1 0 counted").arg(kFriendRequest)};
        // The answer goes back to the person who asked. The request has to exist first, so the
        // setup makes it and run notes its id as "@apply".
        QTest::newRow("friend request answered")
            << QStringList {"linAsksChen"} << kChen
            << QStringLiteral("/tc/userContactService/addPersonToTeam")
            << QVariantMap {{QStringLiteral("applyId"), QStringLiteral("@apply")},
                   {QStringLiteral("agree"), QStringLiteral("1")}}
            << QByteArray() << QStringList {QStringLiteral("1000002 1 %1 0 counted").arg(kFriendAnswered)};
        // The headers hold lists, which run passes on unresolved. The person who receives the
        // document is the id after the underscore in resStrings, and the notice has push type 3
        // with behaviour code 0.
        QTest::newRow("document shared")
            << QStringList() << kChen << QStringLiteral("/tc/knowledgeService/shareArc")
            << QVariantMap {{QStringLiteral("ids"), QVariantList {QStringLiteral("8000004")}},
                   {QStringLiteral("resStrings"), QVariantList {QStringLiteral("10000003_1000002")}}}
            << QByteArray() << QStringList {QStringLiteral("1000002 3 0 0 counted")};
    }

    void writesTellThePeopleTheyConcern()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, writer);
        QFETCH(QString, path);
        QFETCH(QVariantMap, headers);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        // A setup step that fails stops the case here, so a wrong list of notices later isn't
        // blamed on the write under test.
        for (const Step &step : setupSteps(setup))
            QCOMPARE(run(step).envelope.value(QStringLiteral("code")).toInt(), 200);
        // The setup steps push notices too. They are dropped here, so that the comparison covers
        // the last write alone.
        pushed.clear();
        const devtest::HttpResult result = run({writer, path, headers, body});
        QCOMPARE(result.envelope.value(QStringLiteral("code")).toInt(), 200);
        // described returns sorted lines, so the expected ones are sorted as well and the rows may
        // list people in whatever order reads best.
        expected.sort();
        QCOMPARE(described(), expected);
        const QString writerId = QString::number(personOf(writer));
        // The list of lines has been checked; this loop checks what they leave out, for each
        // notice sent. For a row that expects no notices it has nothing to do.
        for (const auto &push : qAsConst(pushed)) {
            QCOMPARE(push.second.value(QStringLiteral("msg_type")).toInt(), 100);
            // The sender of the message is the fixed account 1000000, not the writer. The writer
            // appears inside the notice, as accId and belongToResId.
            QCOMPARE(push.second.value(QStringLiteral("from_account")).toString(), QStringLiteral("1000000"));
            QCOMPARE(push.second.value(QStringLiteral("to_account")).toString(), push.first);
            const QVariantMap msg = msgOf(push.second);
            QCOMPARE(msg.value(QStringLiteral("accId")).toString(), writerId);
            const QVariantMap data = msg.value(QStringLiteral("data")).toMap();
            QCOMPARE(data.value(QStringLiteral("belongToResId")).toString(), writerId);
            // Counted notices are shown: data sync and announcement together.
            QCOMPARE(msg.value(QStringLiteral("businessType")).toInt(),
                msg.contains(QStringLiteral("unreadNum")) ? 5 : 3);
            // Reads as "if it is counted, it has a text": a notice with an unread number must have
            // a description, while a plain data sync may go without one.
            QVERIFY(!msg.value(QStringLiteral("desc")).toString().isEmpty()
                || !msg.contains(QStringLiteral("unreadNum")));
        }
    }

    // The ids a notice names are those the pages reload by.
    void taskNoticesNameTheTaskItsGroupAndProject()
    {
        QCOMPARE(run({kChen, kAddTask, {}, kTaskForLin}).envelope.value(QStringLiteral("code")).toInt(), 200);
        // One notice for the executor and one for the participant; the ids are then checked on the
        // first of them.
        QCOMPARE(pushed.size(), 2);
        const QVariantMap data = msgOf(pushed.first().second).value(QStringLiteral("data")).toMap();
        QCOMPARE(data.value(QStringLiteral("itemId")).toString(), made.value(QStringLiteral("@task")));
        QCOMPARE(data.value(QStringLiteral("resId")).toString(), made.value(QStringLiteral("@task")));
        // The body named only the group 4960101. The service has to find the project 4960001 it
        // belongs to by itself, and with no sub-project involved childTaskId is 0.
        QCOMPARE(data.value(QStringLiteral("summaryId")).toLongLong(), 4960101);
        QCOMPARE(data.value(QStringLiteral("taskId")).toLongLong(), 4960001);
        QCOMPARE(data.value(QStringLiteral("childTaskId")).toLongLong(), 0);
        QCOMPARE(data.value(QStringLiteral("personName")).toString(), QStringLiteral("陈思远"));
    }

    // What the notice centre lists: the row of the notice, in her list, her
    // unread number in the notice, and the same after the service restarts.
    void noticeRowsAreListedAndKept_data()
    {
        // The reader is the person whose list is fetched through the path in list. listObject
        // names the object inside the reply's data that holds the rows, and is empty where data
        // holds them directly. The text is the complete description looked for.
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("listObject");
        QTest::addColumn<QString>("text");
        // The only row with an empty listObject: the task notices come straight in data, while the
        // three rows below find theirs under "taskBehListObj".
        QTest::newRow("task given to her") << kChen << kAddTask << QVariantMap() << kTaskForLin << kLin
                                           << "/tc/systemMessageService/findScheduleActionMessage"
                                           << QString() << QStringLiteral("给你新建了任务「盘点货架」");
        QTest::newRow("added to a project")
            << kChen << "/tc/taskMemberService/updateTaskMember"
            << QVariantMap {{QStringLiteral("taskId"), QStringLiteral("4970011")}}
            << QByteArray(R"({"add":["1000002"]})") << kLin << "/tc/systemMessageService/findTaskMessage"
            << "taskBehListObj" << QStringLiteral("把你加入了项目「B区货架安装」");
        QTest::newRow("added to a company")
            << kHuang << "/tc/taskDepartmentService/addDepartmentMember"
            << QVariantMap {{QStringLiteral("dpmId"), QStringLiteral("2000202")}}
            << QByteArray(R"(["1000002"])") << kLin << "/tc/systemMessageService/findTaskMessage"
            << "taskBehListObj" << QStringLiteral("把你加入了公司「青禾餐饮管理有限公司」");
        // The reader is one of the three people whom the sales row of the first test expects to be
        // told.
        QTest::newRow("an approval waits")
            << kWang << "/tc/saleService/putDiscs"
            << QVariantMap {{QStringLiteral("taskId"), QStringLiteral("3000001")}} << QByteArray("[9410001]")
            << kLin << "/tc/systemMessageService/findTaskMessage"
            << "taskBehListObj"
            << QStringLiteral("申请领取公盘客户「嘉兴正泰环保科技股份有限公司」，等待审批");
    }

    void noticeRowsAreListedAndKept()
    {
        QFETCH(QString, writer);
        QFETCH(QString, path);
        QFETCH(QVariantMap, headers);
        QFETCH(QByteArray, body);
        QFETCH(QString, reader);
        QFETCH(QString, list);
        QFETCH(QString, listObject);
        QFETCH(QString, text);
        QCOMPARE(run({writer, path, headers, body}).envelope.value(QStringLiteral("code")).toInt(), 200);
        const QString readerId = QString::number(personOf(reader));
        // Starts at -1, so a write that sends her no counted notice fails the check below instead
        // of passing as zero.
        int unread = -1;
        for (const auto &push : qAsConst(pushed)) {
            // Presence is checked first because one write can send her several notices, of which
            // only one is counted: joining a company sends three. Reading a missing number would
            // give 0 and could overwrite the real one.
            if (push.first == readerId && msgOf(push.second).contains(QStringLiteral("unreadNum")))
                unread = msgOf(push.second).value(QStringLiteral("unreadNum")).toInt();
        }
        QVERIFY(unread > 0);
        // The name is taken from the store, so the expected value follows the seed.
        const QString writerName = fixture.service()
                                       .store()
                                       .row(QStringLiteral("person"), personOf(writer))
                                       .value(QStringLiteral("pname"))
                                       .toString();
        // The same checks run twice: against the running service, then after a stop and a start on
        // the same data, which shows that the rows and their unread flags were written to disk and
        // not just held in memory.
        for (const bool restarted : {false, true}) {
            if (restarted) {
                fixture.stop();
                startService(false);
            }
            // The token is asked for inside the loop, as the restart empties the tokens and she
            // has to log in again.
            const QVariantMap data = fixture.post(list, {{QStringLiteral("proxyUserToken"), tokenOf(reader)}})
                                         .envelope.value(QStringLiteral("data"))
                                         .toMap();
            const QVariantMap rows = listObject.isEmpty() ? data : data.value(listObject).toMap();
            QVariantMap row;
            int unreadRows = 0;
            for (const QVariant &entry : rows.value(QStringLiteral("list")).toList()) {
                if (entry.toMap().value(QStringLiteral("descript")).toString() == text)
                    row = entry.toMap();
                // Counts all unread rows of the reply, those of the seed included, and not just
                // the row looked for, because the number in the notice covers her whole list.
                unreadRows += entry.toMap().value(QStringLiteral("readFlag")).toInt() == 0 ? 1 : 0;
            }
            QVERIFY2(!row.isEmpty(), qPrintable(text));
            QCOMPARE(row.value(QStringLiteral("personName")).toString(), writerName);
            QCOMPARE(row.value(QStringLiteral("readFlag")).toInt(), 0);
            // The key "_to" must not appear in the rows that the list hands out.
            QVERIFY(!row.contains(QStringLiteral("_to")));
            // Her count is the list's unread rows (the first page holds them all here).
            QCOMPARE(unreadRows, unread);
        }
    }

    // A share is listed with her share messages; her unread number counts the
    // shares she has not listed yet.
    void sharesAreListedAndCountedUntilSeen()
    {
        const Step share {kChen, QStringLiteral("/tc/knowledgeService/shareArc"),
            {{QStringLiteral("ids"), QVariantList {QStringLiteral("8000004")}},
                {QStringLiteral("resStrings"), QVariantList {QStringLiteral("10000003_1000002")}}},
            {}};
        QCOMPARE(run(share).envelope.value(QStringLiteral("code")).toInt(), 200);
        // The same document is shared twice on purpose: the second share must count again, so the
        // unread number in the last notice is 2.
        QCOMPARE(run(share).envelope.value(QStringLiteral("code")).toInt(), 200);
        QCOMPARE(pushed.size(), 2);
        QCOMPARE(msgOf(pushed.last().second).value(QStringLiteral("unreadNum")).toInt(), 2);
        const QVariantMap lin {{QStringLiteral("proxyUserToken"), tokenOf(kLin)}};
        const QVariantList messages
            = fixture.post(QStringLiteral("/tc/systemMessageService/findShareMessage"), lin)
                  .envelope.value(QStringLiteral("data"))
                  .toMap()
                  .value(QStringLiteral("sharListObj"))
                  .toMap()
                  .value(QStringLiteral("list"))
                  .toList();
        // Both shares must be listed as rows of their own, not merged into one, though they name
        // the same document 8000004. This also ensures that the list isn't empty before first() is
        // used below.
        int shown = 0;
        for (const QVariant &message : messages)
            shown += message.toMap().value(QStringLiteral("id")).toLongLong() == 8000004 ? 1 : 0;
        QCOMPARE(shown, 2);
        QCOMPARE(messages.first().toMap().value(QStringLiteral("sharePerName")).toString(),
            QStringLiteral("陈思远"));
        // Her received files seen, the next share counts alone.
        fixture.post(QStringLiteral("/tc/knowledgeService/findShareSumByPerson"), lin);
        // The third share gives 1 and not 3, as the visit to the received files just before has
        // cleared the two earlier ones from the count.
        QCOMPARE(run(share).envelope.value(QStringLiteral("code")).toInt(), 200);
        QCOMPARE(msgOf(pushed.last().second).value(QStringLiteral("unreadNum")).toInt(), 1);
    }

    // Her unread number follows her list: read rows no longer count.
    void unreadNumberIsTheListsUnreadRows()
    {
        QCOMPARE(run({kChen, kAddTask, {}, kTaskForLin}).envelope.value(QStringLiteral("code")).toInt(), 200);
        // pushed isn't cleared between the writes of this case, so the loop runs to the end and
        // the newest notice to 1000002 wins. It gives -1 if there was none.
        const auto linsUnread = [this] {
            int unread = -1;
            for (const auto &push : qAsConst(pushed)) {
                if (push.first == QLatin1String("1000002"))
                    unread = msgOf(push.second).value(QStringLiteral("unreadNum")).toInt();
            }
            return unread;
        };
        // Kept as a starting value and not compared with 1, so the case holds even if her list has
        // unread rows from the seed.
        const int first = linsUnread();
        QVERIFY(first > 0);
        // Lets run note the id of the next task as "@task"; otherwise the first one would keep the
        // name.
        made.clear();
        QCOMPARE(run({kChen, kAddTask, {}, kTaskForLin}).envelope.value(QStringLiteral("code")).toInt(), 200);
        QCOMPARE(linsUnread(), first + 1);
        // She marks her task notices as read herself, with her own token, so the next notice
        // should count nothing but its own row.
        fixture.post(QStringLiteral("/tc/systemMessageService/updateReadedMyScheduleActions"),
            {{QStringLiteral("proxyUserToken"), tokenOf(kLin)}});
        made.clear();
        QCOMPARE(run({kChen, kAddTask, {}, kTaskForLin}).envelope.value(QStringLiteral("code")).toInt(), 200);
        // Exactly 1 whatever the number was before: with all older rows read, only the notice of
        // this third task is left.
        QCOMPARE(linsUnread(), 1);
    }

    // The activity names who finished a task and when, also after the task
    // went to another executor.
    void activityNamesWhoFinishedTheTask()
    {
        // A fixed moment in milliseconds, so the time in the activity can be compared exactly.
        const qint64 finishedAt = 1798000000000LL;
        QCOMPARE(run({kChen, kAddTask, {}, kTaskForLin}).envelope.value(QStringLiteral("code")).toInt(), 200);
        fixture.service().setClock([finishedAt] { return finishedAt; });
        QCOMPARE(
            run(setupSteps({"linFinishes"}).first()).envelope.value(QStringLiteral("code")).toInt(), 200);
        // The clock moves on by an hour, 3600 * 1000 ms, before the task is handed over. If the
        // record took its time from the later change, it would be an hour off and the last check
        // would fail.
        fixture.service().setClock([finishedAt] { return finishedAt + 3600 * 1000; });
        // 1000003 becomes the executor and the participants are emptied, so 1000002 no longer
        // appears on the task itself. Her name in the activity can then only come from what was
        // kept when she finished it.
        QCOMPARE(
            run({kChen, kUpdateTask, {},
                    R"({"id":"@task","title":"盘点货架","resourceId":"4960101","manager":"1000003","participant":[]})"})
                .envelope.value(QStringLiteral("code"))
                .toInt(),
            200);
        const QVariantList records = fixture
                                         .post(QStringLiteral("/tc/taskService/findTaskProcess"),
                                             {{QStringLiteral("proxyUserToken"), tokenOf(kChen)},
                                                 {QStringLiteral("taskId"), QStringLiteral("4960001")}})
                                         .envelope.value(QStringLiteral("data"))
                                         .toMap()
                                         .value(QStringLiteral("behSummaryBeanList"))
                                         .toMap()
                                         .value(QStringLiteral("list"))
                                         .toList();
        QVariantMap finished;
        // Picks the record by its complete text, since the list also holds other activity of the
        // project.
        for (const QVariant &record : records) {
            if (record.toMap().value(QStringLiteral("descript")).toString()
                == QStringLiteral("完成了任务「盘点货架」"))
                finished = record.toMap();
        }
        QVERIFY(!finished.isEmpty());
        QCOMPARE(finished.value(QStringLiteral("personName")).toString(), QStringLiteral("林雨桐"));
        // The id must be that of the person who finished the task, not 1000003, who executes it by
        // now.
        QCOMPARE(finished.value(QStringLiteral("belongToResId")).toLongLong(), 1000002);
        // The service's own time text of that moment, at UTC+8.
        QCOMPARE(finished.value(QStringLiteral("createTime")).toString(),
            QDateTime::fromMSecsSinceEpoch(finishedAt, Qt::OffsetFromUTC, 8 * 3600)
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    // A task made for another person, as the task dialog makes it, waits for
    // her: in her open tasks and their count when she executes it, among all
    // her tasks either way.
    void aTaskMadeForHerWaitsForHer_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<bool>("waiting");
        // In both rows 1000002 is among the participants, as the body below lists her. Only the
        // executor changes, so the difference in the result comes from that alone.
        QTest::newRow("she executes it") << "1000002" << true;
        QTest::newRow("she takes part") << "1000005" << false;
    }

    void aTaskMadeForHerWaitsForHer()
    {
        QFETCH(QString, manager);
        QFETCH(bool, waiting);
        // As in the dialog, the task is made empty first and filled by the update below; this step
        // also gives "@task" its id.
        for (const Step &step : setupSteps({"emptyTask"}))
            run(step);
        const QString body
            = QStringLiteral(R"({"id":"@task","title":"清点库存","resourceId":"4960101","manager":"%1",)"
                             R"("participant":["1000002","1000005"],"emergencyGrade":"1",)"
                             R"("startDate":"","endDate":"","visibilityType":"0","description":""})")
                  .arg(manager);
        QCOMPARE(
            run({kChen, kUpdateTask, {}, body.toUtf8()}).envelope.value(QStringLiteral("code")).toInt(), 200);
        // Asks for the first 20 rows, so the new task has to be on that page to be found.
        const QVariantMap lin {{QStringLiteral("proxyUserToken"), tokenOf(kLin)},
            {QStringLiteral("start"), QStringLiteral("0")},
            {QStringLiteral("pageSize"), QStringLiteral("20")}};
        // True if the list under this path holds the task made above, compared by id, since other
        // tasks could have the same title.
        const auto listed = [&](const QString &path) {
            for (const QVariant &row : fixture.post(path, lin)
                                           .envelope.value(QStringLiteral("data"))
                                           .toMap()
                                           .value(QStringLiteral("list"))
                                           .toList()) {
                if (row.toMap().value(QStringLiteral("id")).toString() == made.value(QStringLiteral("@task")))
                    return true;
            }
            return false;
        };
        // Her open tasks hold it only if she executes it, whereas the list of all her tasks in the
        // next check holds it in both rows, because she at least takes part.
        QCOMPARE(listed(QStringLiteral("/tc/schedule/itemService/findMyManageItemList")), waiting);
        QVERIFY(listed(QStringLiteral("/tc/schedule/itemService/findMyItemList")));
        const int managed
            = fixture.post(QStringLiteral("/tc/schedule/itemService/findMyItemStaticticsBo"), lin)
                  .envelope.value(QStringLiteral("data"))
                  .toMap()
                  .value(QStringLiteral("manageNum"))
                  .toInt();
        // The expected count is worked out from the store: tasks with 1000002 as executor and
        // status 0. Each match adds 1. It follows the seed, and with 1000005 as executor the new
        // task is rightly left out on both sides.
        int open = 0;
        for (const QVariantMap &item : fixture.service().store().rows(QStringLiteral("schedule")))
            open += item.value(QStringLiteral("manager")).toLongLong() == 1000002
                && item.value(QStringLiteral("status")).toInt() == 0;
        QCOMPARE(managed, open);
    }

    // A title typed long, with a character outside the basic plane where the
    // notice cuts it, gives a short notice of whole characters.
    void noticesQuoteTitlesBounded()
    {
        // The emoji takes two UTF-16 units, the 60th and 61st of the title, so a cut after 60
        // units would leave half of it. The whole title has 59 + 2 + 4000 = 4061 units.
        const QString title
            = QString(59, QChar(0x4e00)) + QString::fromUtf8("😀") + QString(4000, QLatin1Char('x'));
        const QByteArray body = QJsonDocument(
            QJsonObject {{"title", title}, {"resourceType", "10010001"}, {"resourceId", "4960101"},
                {"manager",
                    "1000002"}}).toJson(QJsonDocument::Compact);
        QCOMPARE(run({kChen, kAddTask, {}, body}).envelope.value(QStringLiteral("code")).toInt(), 200);
        // The body names an executor and no participants, so there is one notice to look at.
        QCOMPARE(pushed.size(), 1);
        const QString desc = msgOf(pushed.first().second).value(QStringLiteral("desc")).toString();
        QVERIFY(desc.size() < 80);
        // The 59 characters must be followed at once by the ellipsis: the emoji on the cut is
        // dropped whole instead of being split.
        QVERIFY(desc.contains(QString(59, QChar(0x4e00)) + QChar(0x2026)));
        // No surrogate may be left at all, which catches a lone half that the check above would
        // miss elsewhere in the text.
        for (const QChar c : desc)
            QVERIFY(!c.isSurrogate());
    }
};

ORV_TEST_CLASS(TestDevServicePushes);

#include "tst_devservicepushes.moc"
