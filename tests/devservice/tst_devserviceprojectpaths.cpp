// Paths the local service shares between projects and discussion groups: a
// change of a discussion group reaches the group service (a rename stays a
// rename, naming "tcategory" turns the group into a project), a project's
// change is checked against the asker's role; and a project's activity
// comes from its stored rows. The paths that need a project's administrator
// agree on who that is.
#include "devservicefixture.h"

#include <devservice/server/devstore.h>
#include <devservice/server/handlers/taskrecords.h>
#include <support/testregistry.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>

namespace {

// Request paths the slots post to. The administrator test also branches on these values to decide
// which parameters and body a row needs.
const QString kUpdate = QStringLiteral("/tc/taskService/updateTaskDynamic");
const QString kMembers = QStringLiteral("/tc/taskMemberService/updateTaskMember");
const QString kProcess = QStringLiteral("/tc/taskService/findTaskProcess");
const QString kToTemplate = QStringLiteral("/tc/taskService/projectToTemplate");
const QString kPermission = QStringLiteral("/tc/taskAuthorityService/editArcPrivilege2");
// The ids below stand for the user's different roles in the seeded data. Expected results depend
// on those roles, so a change to the seed's managers, members or administrator lists has to be
// matched here.
constexpr qint64 kOwnGroup = 5000010; // the user (1000001) manages it
constexpr qint64 kOwnProject = 4960001; // the user is in charge
constexpr qint64 kOtherProject = 4000001; // the user is a plain member
constexpr qint64 kTeamManaged = 4970001; // the user is its team manager only
constexpr qint64 kListedAdmin = 4970002; // the user is in its administrator list only
constexpr qint64 kOwnTemplateClass = 7100004;

// Reads the service's own result code from the answer's envelope, not the HTTP status. A missing
// or non-numeric code becomes 0, so it can't pass for 200.
int code(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

} // namespace

// Each slot posts to a running service with the logged-in user's token, then checks the answer's
// code and, for changes, the row left in the service's store or the feed read back. Qt calls init
// and cleanup around every data row, so the service is started, logged in to and stopped once per
// row, and no row relies on the token of the one before. The days-remaining slot is the exception
// in style: it calls the summary function directly with a chosen instant.
class TestDevServiceProjectPaths : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    QString token;

    // Request parameters travel as headers in these calls. The token is inserted last, so it
    // replaces any proxyUserToken the caller passed.
    QVariantMap headers(const QVariantMap &more) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

    // Looks at the store directly rather than through a request, so a check sees what was really
    // kept and not what an answer claims.
    QVariantMap stored(qint64 id) { return fixture.service().store().row(QStringLiteral("task"), id); }

private slots:
    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    // A project's days remaining count from the service's today (UTC+8), the zone its end day
    // is kept in, whatever this machine's zone: late in the evening at UTC it is tomorrow there.
    void daysRemainingCountFromTheServicesToday_data()
    {
        // The slot sets the end date to 2026-12-31. 01:00Z on the 20th is 09:00 that day at UTC+8,
        // which leaves 11 days; 20:00Z is already 04:00 on the 21st, which leaves 10. 15:59Z is
        // 23:59 on the 20th, still 11, and 17:00Z on the 30th is 01:00 on the 31st, so 0.
        QTest::addColumn<QString>("now"); // an instant
        QTest::addColumn<QString>("remaining");
        QTest::newRow("morning at UTC+8") << "2026-12-20T01:00:00Z"
                                          << "11";
        QTest::newRow("evening at UTC, the next day at UTC+8") << "2026-12-20T20:00:00Z"
                                                               << "10";
        QTest::newRow("last minute of the day at UTC+8") << "2026-12-20T15:59:00Z"
                                                         << "11";
        QTest::newRow("the end day itself at UTC+8") << "2026-12-30T17:00:00Z"
                                                     << "0";
    }

    void daysRemainingCountFromTheServicesToday()
    {
        QFETCH(QString, now);
        QFETCH(QString, remaining);
        // A copy of the row: the end date set below goes only into the summary call and is not
        // written back to the store.
        QVariantMap project = stored(kOwnProject);
        QVERIFY(!project.isEmpty());
        project.insert(QStringLiteral("endDate"), QStringLiteral("2026-12-31"));
        // The trailing Z makes this a UTC instant, so the milliseconds are the same whatever zone
        // the test machine uses.
        const qint64 at = QDateTime::fromString(now, Qt::ISODate).toMSecsSinceEpoch();
        QCOMPARE(taskrecords::summary(fixture.service().store(), project, at)
                     .value(QStringLiteral("daysRemaining"))
                     .toString(),
            remaining);
    }

    void changesReachTheRecordsService_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QVariantMap>("body");
        // When this is false, the field and value columns hold what the row had before the
        // request, so a refusal has to leave the store unchanged. A person of 0 means the row
        // changes no members.
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("person"); // added by a member change

        // updateFields names the fields the request means to change; the body carries their
        // values. This one names the title only, so tcategory has to stay 4 for the group.
        const QVariantMap rename {{"updateFields", "title"}};
        QTest::newRow("group rename stays a group")
            << kUpdate << kOwnGroup << rename
            << QVariantMap {{"id", QString::number(kOwnGroup)}, {"title", "产品周会"}} << true << "tcategory"
            << QVariant(4) << qint64(0);
        // The request sends tcategory 0, yet the stored value expected is 1: naming the field is
        // what turns the group into a project, and the number sent is not simply copied.
        QTest::newRow("group named a project becomes one")
            << kUpdate << kOwnGroup
            << QVariantMap {{"updateFields", "title,description,startDate,endDate,important,tcategory"}}
            << QVariantMap {{"id", QString::number(kOwnGroup)}, {"title", "产品周会项目"},
                   {"description", ""}, {"startDate", "2026-12-17T00:00:00.000+0800"}, {"endDate", ""},
                   {"important", 1}, {"tcategory", 0}}
            << true << "tcategory" << QVariant(1) << qint64(0);
        QTest::newRow("project renamed by its manager")
            << kUpdate << kOwnProject << rename
            << QVariantMap {{"id", QString::number(kOwnProject)}, {"title", "城南仓储中心改造二期"}} << true
            << "title" << QVariant("城南仓储中心改造二期") << qint64(0);
        // The user is only a plain member here, so the seeded title has to survive the attempt.
        QTest::newRow("project of another manager refused")
            << kUpdate << kOtherProject << rename
            << QVariantMap {{"id", QString::number(kOtherProject)}, {"title", "改名"}} << false << "title"
            << QVariant("智能网关 V3.0 研发") << qint64(0);
        // For this path the id goes in the taskId header and the body lists the people to add and
        // to delete. The group has to gain the person and keep category 4.
        QTest::newRow("group members through the group service")
            << kMembers << kOwnGroup << QVariantMap {{"taskId", QString::number(kOwnGroup)}}
            << QVariantMap {{"add", QVariantList {"1000006"}}, {"delete", QVariantList()}} << true
            << "tcategory" << QVariant(4) << qint64(1000006);
        QTest::newRow("project members by a plain member refused")
            << kMembers << kOtherProject << QVariantMap {{"taskId", QString::number(kOtherProject)}}
            << QVariantMap {{"add", QVariantList {"1000012"}}, {"delete", QVariantList()}} << false
            << "tcategory" << QVariant(1) << qint64(1000012);
    }

    void changesReachTheRecordsService()
    {
        QFETCH(QString, path);
        QFETCH(qint64, id);
        QFETCH(QVariantMap, params);
        QFETCH(QVariantMap, body);
        QFETCH(bool, accepted);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(qint64, person);
        // Reads the row again on every call, so the same helper gives the state before the request
        // and after it.
        const auto isMember = [this, id](qint64 personId) {
            for (const QVariant &member : stored(id).value(QStringLiteral("_members")).toList()) {
                if (member.toLongLong() == personId)
                    return true;
            }
            return false;
        };
        // Makes sure the person is not a member beforehand; otherwise an accepted row would pass
        // without the request having added anyone.
        if (person != 0)
            QVERIFY(!isMember(person));
        const devtest::HttpResult result
            = fixture.post(path, headers(params), QJsonDocument::fromVariant(body).toJson());
        // Any code other than 200 counts as a refusal here; the administrator test below is
        // stricter and wants 403.
        QCOMPARE(code(result) == 200, accepted);
        // Compared as text, so a stored number matches whether it is held as an int or a qint64: 4
        // becomes "4" on both sides.
        QCOMPARE(stored(id).value(field).toString(), value.toString());
        if (person != 0)
            QCOMPARE(isMember(person), accepted);
    }

    void projectAdministratorsAgreeAcrossPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("accepted");
        // Four roles crossed with three paths give twelve rows. A path that judged one role
        // differently from the others would fail in just that row, whose name tells both, such as
        // "members, team manager".
        const struct
        {
            const char *role;
            qint64 project;
            bool admin;
        } roles[] = {{"person in charge", kOwnProject, true}, {"team manager", kTeamManaged, true},
            {"listed administrator", kListedAdmin, true}, {"plain member", kOtherProject, false}};
        for (const auto &role : roles) {
            QTest::addRow("template, %s", role.role) << kToTemplate << role.project << role.admin;
            QTest::addRow("members, %s", role.role) << kMembers << role.project << role.admin;
            QTest::addRow("document permissions, %s", role.role) << kPermission << role.project << role.admin;
        }
    }

    void projectAdministratorsAgreeAcrossPaths()
    {
        QFETCH(QString, path);
        QFETCH(qint64, id);
        QFETCH(bool, accepted);
        QVariantMap params;
        QByteArray body;
        // Each path expects its own parameters. The template branch leaves the body empty, as
        // everything it needs is in the headers.
        if (path == kToTemplate) {
            params = {{QStringLiteral("id"), QString::number(id)},
                {QStringLiteral("name"), QStringLiteral("仓储模板")},
                {QStringLiteral("classId"), QString::number(kOwnTemplateClass)}};
        } else if (path == kMembers) {
            params = {{QStringLiteral("taskId"), QString::number(id)}};
            body = R"({"add": ["1000006"], "delete": []})";
        } else {
            // A colleague's document in the project, so that only the
            // administrator role can let the user change its permissions.
            DevStore &store = fixture.service().store();
            // The document is put straight into the store under a fresh id, with 1000099 as
            // creator instead of the logged-in user 1000001, and its taskId ties it to the project
            // under test.
            const qint64 arcId = store.newId();
            store.putRow(QStringLiteral("arc"),
                {{QStringLiteral("id"), arcId}, {QStringLiteral("title"), QStringLiteral("验收清单.docx")},
                    {QStringLiteral("atype"), 2}, {QStringLiteral("parentId"), 0},
                    {QStringLiteral("taskId"), id}, {QStringLiteral("ownerType"), 0},
                    {QStringLiteral("ownerId"), 0}, {QStringLiteral("creatorId"), 1000099}});
            params
                = {{QStringLiteral("arcId"), QString::number(arcId)}, {QStringLiteral("openPrivilege"), "1"}};
            body = R"({"cantSeeIds": [], "editIds": []})";
        }
        const int answer = code(fixture.post(path, headers(params), body));
        // Requires exactly 403 for the plain member, so a request turned down for another reason,
        // such as a bad parameter, does not pass as a role check.
        QCOMPARE(answer, accepted ? 200 : 403);
    }

    void projectActivityComesFromTheStoredRows()
    {
        const devtest::HttpResult own = fixture.post(kProcess,
            headers({{QStringLiteral("taskId"), QString::number(kOwnProject)},
                {QStringLiteral("start"), QStringLiteral("0")},
                {QStringLiteral("pageSize"), QStringLiteral("20")}}));
        QCOMPARE(code(own), 200);
        const QVariantMap page = own.envelope.value(QStringLiteral("data"))
                                     .toMap()
                                     .value(QStringLiteral("behSummaryBeanList"))
                                     .toMap();
        // count tells how many entries there are in all, not how many were sent. It has to exceed
        // 20, or the page of exactly 20 checked below would not show that pageSize cuts the list.
        QVERIFY(page.value(QStringLiteral("count")).toInt() > 20);
        const QVariantList list = page.value(QStringLiteral("list")).toList();
        QCOMPARE(list.size(), 20);
        // Newest first.
        QVERIFY(list.first().toMap().value(QStringLiteral("createTime")).toString()
            >= list.last().toMap().value(QStringLiteral("createTime")).toString());

        // Not a member: refused.
        QVERIFY(code(fixture.post(kProcess, headers({{QStringLiteral("taskId"), QStringLiteral("4000006")}})))
            != 200);
    }

    // A project whose feed was never kept shows what its tasks saw, and a
    // comment and a finished task join it at once, newest first.
    void projectActivityTellsWhatItsTasksSaw()
    {
        // The feed's texts, newest first, with the time of each.
        auto feedTimes = [this] {
            // The page size is far larger than the one in the test above, so that the whole feed
            // comes in one answer; the size comparisons further down would fail to notice a new
            // entry if the page were already full.
            const devtest::HttpResult reply = fixture.post(kProcess,
                headers({{QStringLiteral("taskId"), QString::number(kOtherProject)},
                    {QStringLiteral("start"), QStringLiteral("0")},
                    {QStringLiteral("pageSize"), QStringLiteral("999")}}));
            QList<QPair<QString, QString>> entries;
            for (const QVariant &entry : reply.envelope.value(QStringLiteral("data"))
                                             .toMap()
                                             .value(QStringLiteral("behSummaryBeanList"))
                                             .toMap()
                                             .value(QStringLiteral("list"))
                                             .toList())
                entries << qMakePair(entry.toMap().value(QStringLiteral("descript")).toString(),
                    entry.toMap().value(QStringLiteral("createTime")).toString());
            return entries;
        };
        // Drops the times, so that two feeds can be compared by their texts and order alone.
        auto feed = [&feedTimes] {
            QStringList texts;
            for (const auto &entry : feedTimes())
                texts << entry.first;
            return texts;
        };
        // The starting point for the rest of the slot: later steps compare against this list, so
        // their order matters.
        const QStringList seeded = feed();
        QVERIFY(seeded.contains(QStringLiteral("新建了任务「网关主控固件框架」")));
        QVERIFY(seeded.contains(QStringLiteral("完成了任务「网关主控固件框架」")));
        // A set drops repeats, so equal sizes mean that no text occurs twice in the feed.
        QCOMPARE(QSet<QString>(seeded.begin(), seeded.end()).size(), seeded.size());
        // Only this project's tasks: one of another project stays out.
        QVERIFY(!seeded.contains(QStringLiteral("新建了任务「告警中心重构」")));

        // A finished task that kept no time of its own was finished at its
        // end once that has passed, else it counts from when it was made.
        {
            // Milliseconds since the epoch: made is midnight on 2026-08-25 at UTC+8 and end is
            // midnight on 2026-09-30 there.
            const qint64 made = 1787587200000;
            const qint64 end = 1790697600000;
            // A failing QCOMPARE returns from the slot at once; the guard puts the real clock back
            // on that path too.
            auto restoreClock = qScopeGuard(
                [this] { fixture.service().setClock([] { return QDateTime::currentMSecsSinceEpoch(); }); });
            // One millisecond either side of the end: at end + 1 the task counts as finished at
            // the end, at end - 1 at the time it was made.
            for (const auto &[now, expected] : {qMakePair(end + 1, end), qMakePair(end - 1, made)}) {
                // The init-capture copies the value, as a structured binding can't be captured by
                // name before C++20, and the clock does not depend on the loop variable.
                fixture.service().setClock([now = now] { return now; });
                // Stays empty if the feed has no such entry, and the comparison below then fails
                // instead of passing over it.
                QString finishedAt;
                for (const auto &entry : feedTimes()) {
                    if (entry.first == QStringLiteral("完成了任务「网关主控固件框架」"))
                        finishedAt = entry.second;
                }
                // The service's wall time of the instant, at UTC+8.
                QCOMPARE(finishedAt,
                    QDateTime::fromMSecsSinceEpoch(expected, QTimeZone(8 * 3600))
                        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            }
        } // the service's own clock again

        // A task the dialog made and never titled is not in the feed.
        QCOMPARE(code(fixture.post(QStringLiteral("/tc/schedule/itemService/add"), headers({}),
                     R"({"resourceType": "40020001", "resourceId": "4200001"})")),
            200);
        // Compares the whole list, so the untitled task may neither add an entry nor disturb the
        // order.
        QCOMPARE(feed(), seeded);

        // The comment's text goes in the descript header, and the feed entry has to end with that
        // same text.
        const QString comment = QStringLiteral("/tc/schedule/itemService/estimateItem");
        QCOMPARE(code(fixture.post(comment,
                     headers({{QStringLiteral("id"), QStringLiteral("4110003")},
                         {QStringLiteral("descript"), QStringLiteral("压测通过")}}),
                     "[]")),
            200);
        const QStringList commented = feed();
        // Exactly one entry more, and the checks below want it first, so the comment shows up in
        // the very next read of the feed.
        QCOMPARE(commented.size(), seeded.size() + 1);
        QVERIFY(commented.first().startsWith(QStringLiteral("评论了任务「")));
        QVERIFY(commented.first().endsWith(QStringLiteral("：压测通过")));

        QCOMPARE(code(fixture.post(QStringLiteral("/tc/schedule/itemService/updateItemStatus"),
                     headers({{QStringLiteral("id"), QStringLiteral("4110006")},
                         {QStringLiteral("status"), QStringLiteral("1")}}))),
            200);
        // Measured against the list that already holds the comment, so finishing the task has to
        // add one entry of its own and place it ahead of the comment.
        const QStringList finished = feed();
        QCOMPARE(finished.size(), commented.size() + 1);
        QVERIFY(finished.first().startsWith(QStringLiteral("完成了任务「")));
    }
};

ORV_TEST_CLASS(TestDevServiceProjectPaths, "net");
#include "tst_devserviceprojectpaths.moc"
