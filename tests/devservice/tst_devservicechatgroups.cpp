// What the chat-group dialogs ask of the local service: a new group takes
// the people it names and a chat team of its own, a rename writes only the
// fields "updateFields" names and only for the manager, member changes never
// drop the manager or the user, and leaving removes the user (a leaving
// manager hands the group on; the last one out removes it). The group's chat
// team in the IM seed file follows each change.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

const QString kDetail = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kUpdate = QStringLiteral("/tc/taskService/updateTaskDynamic");
const QString kMembers = QStringLiteral("/tc/taskMemberService/updateTaskMember");
const QString kQuit = QStringLiteral("/tc/taskService/quitIMTeam");
const QString kNewTask = QStringLiteral("/tc/taskService/addTaskByTemplate");
constexpr qint64 kOwnGroup = 5000010; // the user (1000001) manages it
constexpr qint64 kOtherGroup = 5000001; // managed by 1000005
constexpr qint64 kUser = 1000001;

// A missing envelope or code reads as 0, so an answer without a code counts as not 200.
int code(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// An invalid QVariant in the map becomes a JSON null, so a field can be sent as present but
// without a value, as the rename test does with "participant".
QByteArray json(const QVariantMap &map)
{
    return QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact);
}

// Sorts its own copy, for lists whose order is not part of what a test checks. The order is that
// of strings, which for these seven-digit ids is also the numeric order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Each test changes a group by HTTP and then looks at the result from more than one side: the
// detail request as the user sees it, the service's store, and the team in the IM seed file. Qt
// Test runs init() before every test function, so each one has a started service and its own login
// token. The helpers read afresh on every call and cache nothing, so the moment of a call decides
// which state it sees.
class TestDevServiceChatGroups : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    QString token;

    // Works on a copy of the caller's map and puts the token in last, so the login token replaces
    // an entry of the same name.
    QVariantMap headers(const QVariantMap &more = QVariantMap()) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

    // Does not check the code: each missing level turns into an empty map, so a refused request
    // reads as a summary without title, team or participants.
    QVariantMap summary(qint64 id)
    {
        const devtest::HttpResult result
            = fixture.post(kDetail, headers({{QStringLiteral("taskId"), QString::number(id)}}));
        return result.envelope.value(QStringLiteral("data"))
            .toMap()
            .value(QStringLiteral("summaryBean"))
            .toMap();
    }

    // Keeps the order of the answer, which the test for a new group relies on when it expects the
    // creator first.
    QStringList participants(qint64 id)
    {
        QStringList ids;
        for (const QVariant &value : summary(id).value(QStringLiteral("participant")).toList())
            ids << value.toString();
        return ids;
    }

    // The team of the IM seed file with the id, empty when it has none.
    QJsonObject seededTeam(const QString &tid)
    {
        // The file is opened again on each call, so it shows what the last request left there. An
        // unreadable file gives the same empty object as an unknown team, so a test that expects a
        // team to be gone first has to see it present.
        QFile file(fixture.service().imSeedPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // toArray() returns by value and the loop keeps that array alive, so it stays valid
        // although the document it was taken from is already destroyed.
        for (const QJsonValue &team :
            QJsonDocument::fromJson(file.readAll()).object().value("teams").toArray())
            if (team.toObject().value(QStringLiteral("tid")).toString() == tid)
                return team.toObject();
        return {};
    }

    // A member may be written as an object with an "accid" or as a plain string: {"accid":
    // "1000004"} and "1000004" both give 1000004. An unknown team gives an empty list.
    QStringList seededMembers(const QString &tid)
    {
        QStringList ids;
        for (const QJsonValue &member : seededTeam(tid).value(QStringLiteral("members")).toArray())
            ids << (member.isObject() ? member.toObject().value(QStringLiteral("accid")).toString()
                                      : member.toString());
        return ids;
    }

    // Goes through the detail request, so it works only while the group is shown to the user. A
    // test that leaves a group must take the team id before it does so.
    QString teamOf(qint64 id) { return summary(id).value(QStringLiteral("teamId")).toString(); }

private slots:
    // When a check here fails, Qt Test skips the test function, so no test runs without a token.
    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    void aNewGroupTakesItsPeopleAndAChatTeam()
    {
        // The title is padded with blanks and the five participant entries hold 1000004 twice, the
        // user himself and the unknown 999. What must remain is the trimmed title and three
        // people: 1000001, 1000004 and 1000006.
        const QVariantMap bean {{"title", QStringLiteral(" 周末羽毛球 ")}, {"tcategory", 4},
            {"description", "chat group"}, {"manager", QString::number(kUser)},
            {"participant",
                QVariantList {QStringLiteral("1000004"), QStringLiteral("1000006"), QStringLiteral("1000004"),
                    QString::number(kUser), QStringLiteral("999")}}};
        const devtest::HttpResult made = fixture.post(kNewTask,
            headers({{QStringLiteral("templateId"), QString()}}), json(QVariantMap {{"summaryBean", bean}}));
        QCOMPARE(code(made), 200);
        const qint64 id = made.envelope.value(QStringLiteral("data")).toMap().value("id").toLongLong();
        // Each person once, the creator first, an unknown id left out.
        QCOMPARE(participants(id),
            (QStringList {QString::number(kUser), QStringLiteral("1000004"), QStringLiteral("1000006")}));
        const QString tid = teamOf(id);
        // toLongLong() gives 0 for an empty or non-numeric id, so this also fails when the group
        // got no team.
        QVERIFY(tid.toLongLong() > 0);
        const QJsonObject team = seededTeam(tid);
        QCOMPARE(team.value(QStringLiteral("name")).toString(), QStringLiteral("周末羽毛球"));
        QCOMPARE(team.value(QStringLiteral("owner")).toString(), QString::number(kUser));
        // Sorted, because only who is in the team matters here, while the participants above are
        // compared in their order.
        QCOMPARE(sorted(seededMembers(tid)),
            (QStringList {QString::number(kUser), QStringLiteral("1000004"), QStringLiteral("1000006")}));
        // "server_custom" is a string that itself holds JSON, so it is parsed a second time. The
        // types count as well: toInt() gives 0 for a JSON string and toString() gives an empty
        // string for a JSON number, so "tCategory" has to be a number and "taskId" a string.
        const QJsonObject custom
            = QJsonDocument::fromJson(team.value(QStringLiteral("server_custom")).toString().toUtf8())
                  .object();
        QCOMPARE(custom.value(QStringLiteral("tCategory")).toInt(), 4);
        QCOMPARE(custom.value(QStringLiteral("taskId")).toString(), QString::number(id));

        // A project made the same way has no chat team of this kind.
        const devtest::HttpResult project
            = fixture.post(kNewTask, headers({{QStringLiteral("templateId"), QString()}}),
                json(QVariantMap {{"summaryBean",
                    QVariantMap {{"title", QStringLiteral("官网改版")},
                        {"participant", QVariantList {QStringLiteral("1000004")}}}}}));
        QCOMPARE(code(project), 200);
        const qint64 projectId
            = project.envelope.value(QStringLiteral("data")).toMap().value("id").toLongLong();
        // The request names 1000004 as before but sends no "tcategory", and the person is not
        // taken in: the creator is the only participant.
        QCOMPARE(participants(projectId), QStringList {QString::number(kUser)});
    }

    // A name that begins with U+FEFF, in a JSON body, is kept whole.
    void aNewGroupsNameKeepsALeadingByteOrderMark()
    {
        // The mark stands inside the JSON string, not at the start of the body.
        // QString::fromUtf8() drops a leading mark, so a title decoded on its own that way would
        // lose it. Trimming does not touch it, since U+FEFF is not a space to QChar.
        const QString name = QString(QChar(0xFEFF)) + QStringLiteral("产品周会");
        const devtest::HttpResult made
            = fixture.post(kNewTask, headers({{QStringLiteral("templateId"), QString()}}),
                json(QVariantMap {{"summaryBean", QVariantMap {{"title", name}, {"tcategory", 4}}}}));
        QCOMPARE(code(made), 200);
        const qint64 id = made.envelope.value(QStringLiteral("data")).toMap().value("id").toLongLong();
        // Read from the store itself, so that the encoding of an HTTP answer plays no part in the
        // comparison.
        QCOMPARE(fixture.service().store().row(QStringLiteral("task"), id).value("title").toString(), name);
    }

    void renameWritesTheNamedFieldsOnly()
    {
        // The body carries an empty description, an empty manager and a null participant list,
        // while "updateFields" names the title alone. If the service wrote whatever the body
        // holds, the group would lose all three, which the checks below would show.
        const QVariantMap rename {{QStringLiteral("id"), QString::number(kOwnGroup)},
            {QStringLiteral("title"), QStringLiteral("产品周会")}, {QStringLiteral("description"), QString()},
            {QStringLiteral("manager"), QString()}, {QStringLiteral("participant"), QVariant()}};
        const devtest::HttpResult renamed = fixture.post(
            kUpdate, headers({{QStringLiteral("updateFields"), QStringLiteral("title")}}), json(rename));
        QCOMPARE(code(renamed), 200);
        // The answer is the changed group, with its category and team.
        const QVariantMap answered = renamed.envelope.value(QStringLiteral("data")).toMap();
        QCOMPARE(answered.value(QStringLiteral("title")).toString(), QStringLiteral("产品周会"));
        QCOMPARE(answered.value(QStringLiteral("tcategory")).toInt(), 4);
        QCOMPARE(answered.value(QStringLiteral("teamId")).toString(), QStringLiteral("6000310"));
        // Asked for again, so the checks cover what was stored and not just what the update
        // answered.
        const QVariantMap after = summary(kOwnGroup);
        QCOMPARE(after.value(QStringLiteral("title")).toString(), QStringLiteral("产品周会"));
        QCOMPARE(after.value(QStringLiteral("description")).toString(),
            QStringLiteral("每周三下午的产品周会：议题、纪要和待办"));
        QCOMPARE(after.value(QStringLiteral("manager")).toLongLong(), kUser);
        QCOMPARE(participants(kOwnGroup).size(), 5);

        // Only the manager renames.
        QVariantMap other = rename;
        other.insert(QStringLiteral("id"), QString::number(kOtherGroup));
        QVERIFY(code(fixture.post(kUpdate,
                    headers({{QStringLiteral("updateFields"), QStringLiteral("title")}}), json(other)))
            != 200);
        QCOMPARE(
            summary(kOtherGroup).value(QStringLiteral("title")).toString(), QStringLiteral("午餐约饭群"));
    }

    void memberChangesKeepTheManagerAndTheUser()
    {
        // The group starts with five people: 1000001, 1000004, 1000005, 1000008 and 1000012.
        // Adding 1000006 and deleting 1000004 leaves five again. The user, who is also the
        // manager, is in the delete list too, and is passed over without the request as a whole
        // being refused.
        const QVariantMap change {{QStringLiteral("add"), QVariantList {QStringLiteral("1000006")}},
            {QStringLiteral("delete"), QVariantList {QStringLiteral("1000004"), QString::number(kUser)}}};
        QCOMPARE(code(fixture.post(kMembers,
                     headers({{QStringLiteral("taskId"), QString::number(kOwnGroup)}}), json(change))),
            200);
        QStringList ids = participants(kOwnGroup);
        ids.sort();
        QCOMPARE(ids,
            (QStringList {QStringLiteral("1000001"), QStringLiteral("1000005"), QStringLiteral("1000006"),
                QStringLiteral("1000008"), QStringLiteral("1000012")}));
    }

    void leavingRemovesTheUserAndHandsTheGroupOn()
    {
        // Taken before leaving, because afterwards the detail request is refused and would give no
        // team id.
        const QString tid = teamOf(kOwnGroup);
        const devtest::HttpResult left
            = fixture.post(kQuit, headers({{QStringLiteral("taskId"), QString::number(kOwnGroup)}}));
        QCOMPARE(code(left), 200);
        // The client takes the group away only on "data" true.
        QCOMPARE(left.envelope.value(QStringLiteral("data")), QVariant(true));
        // No longer a member: the group is not shown to the user.
        QVERIFY(code(fixture.post(kDetail, headers({{QStringLiteral("taskId"), QString::number(kOwnGroup)}})))
            != 200);
        // Read from the store, since the user can no longer ask for the group. The manager's place
        // has passed to 1000004, one of the remaining members.
        QCOMPARE(fixture.service()
                     .store()
                     .row(QStringLiteral("task"), kOwnGroup)
                     .value(QStringLiteral("manager"))
                     .toLongLong(),
            qint64(1000004));
        // Nor is its chat, once the IM side reads the seed again.
        QVERIFY(!seededMembers(tid).contains(QString::number(kUser)));
        // Five members less the user. The owner of the team has to be the same person as the
        // group's new manager.
        QCOMPARE(seededMembers(tid).size(), 4);
        QCOMPARE(seededTeam(tid).value(QStringLiteral("owner")).toString(), QStringLiteral("1000004"));
    }

    void theLastOneOutRemovesTheGroupAndItsTeam()
    {
        // No participants are named, so the creator is the only member and there is nobody to hand
        // the group on to.
        const devtest::HttpResult made
            = fixture.post(kNewTask, headers({{QStringLiteral("templateId"), QString()}}),
                json(QVariantMap {
                    {"summaryBean", QVariantMap {{"title", QStringLiteral("一个人")}, {"tcategory", 4}}}}));
        const qint64 id = made.envelope.value(QStringLiteral("data")).toMap().value("id").toLongLong();
        const QString tid = teamOf(id);
        // Shows that the team was there, so that its absence at the end is the effect of leaving.
        QVERIFY(!seededTeam(tid).isEmpty());
        const devtest::HttpResult left
            = fixture.post(kQuit, headers({{QStringLiteral("taskId"), QString::number(id)}}));
        QCOMPARE(left.envelope.value(QStringLiteral("data")), QVariant(true));
        // Asks the store, because a refused detail request would not tell a removed group from one
        // that is merely hidden from somebody who left.
        QVERIFY(!fixture.service().store().hasRow(QStringLiteral("task"), id));
        QVERIFY(seededTeam(tid).isEmpty());
    }

    void renamingAGroupRenamesItsChat()
    {
        // The id is taken once and used after both changes, so the rename and the new member have
        // to reach the existing team and not a replacement under another id.
        const QString tid = teamOf(kOwnGroup);
        const QVariantMap rename {{QStringLiteral("id"), QString::number(kOwnGroup)},
            {QStringLiteral("title"), QStringLiteral("周会")}};
        QCOMPARE(code(fixture.post(kUpdate,
                     headers({{QStringLiteral("updateFields"), QStringLiteral("title")}}), json(rename))),
            200);
        QCOMPARE(seededTeam(tid).value(QStringLiteral("name")).toString(), QStringLiteral("周会"));
        const QVariantMap change {{QStringLiteral("add"), QVariantList {QStringLiteral("1000006")}}};
        QCOMPARE(code(fixture.post(kMembers,
                     headers({{QStringLiteral("taskId"), QString::number(kOwnGroup)}}), json(change))),
            200);
        QVERIFY(seededMembers(tid).contains(QStringLiteral("1000006")));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
ORV_TEST_CLASS(TestDevServiceChatGroups, "net");
#include "tst_devservicechatgroups.moc"
