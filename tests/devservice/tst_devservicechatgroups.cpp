// What the chat-group information dialog asks of the local service: a rename
// writes only the fields "updateFields" names and only for the manager,
// member changes never drop the manager or the user, and leaving removes the
// user (a leaving manager hands the group on).
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QJsonDocument>
#include <QTest>

namespace {

const QString kDetail = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kUpdate = QStringLiteral("/tc/taskService/updateTaskDynamic");
const QString kMembers = QStringLiteral("/tc/taskMemberService/updateTaskMember");
const QString kQuit = QStringLiteral("/tc/taskService/quitIMTeam");
constexpr qint64 kOwnGroup = 5000010; // the user (1000001) manages it
constexpr qint64 kOtherGroup = 5000001; // managed by 1000005
constexpr qint64 kUser = 1000001;

int code(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

QByteArray json(const QVariantMap &map)
{
    return QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact);
}

} // namespace

class TestDevServiceChatGroups : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    QString token;

    QVariantMap headers(const QVariantMap &more = QVariantMap()) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

    QVariantMap summary(qint64 id)
    {
        const devtest::HttpResult result
            = fixture.post(kDetail, headers({{QStringLiteral("taskId"), QString::number(id)}}));
        return result.envelope.value(QStringLiteral("data"))
            .toMap()
            .value(QStringLiteral("summaryBean"))
            .toMap();
    }

    QStringList participants(qint64 id)
    {
        QStringList ids;
        for (const QVariant &value : summary(id).value(QStringLiteral("participant")).toList())
            ids << value.toString();
        return ids;
    }

private slots:
    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    void renameWritesTheNamedFieldsOnly()
    {
        const QVariantMap rename {{QStringLiteral("id"), QString::number(kOwnGroup)},
            {QStringLiteral("title"), QStringLiteral("产品周会")}, {QStringLiteral("description"), QString()},
            {QStringLiteral("manager"), QString()}, {QStringLiteral("participant"), QVariant()}};
        QCOMPARE(code(fixture.post(kUpdate,
                     headers({{QStringLiteral("updateFields"), QStringLiteral("title")}}), json(rename))),
            200);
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
        QCOMPARE(code(fixture.post(kQuit, headers({{QStringLiteral("taskId"), QString::number(kOwnGroup)}}))),
            200);
        // No longer a member: the group is not shown to the user.
        QVERIFY(code(fixture.post(kDetail, headers({{QStringLiteral("taskId"), QString::number(kOwnGroup)}})))
            != 200);
        QCOMPARE(fixture.service()
                     .store()
                     .row(QStringLiteral("task"), kOwnGroup)
                     .value(QStringLiteral("manager"))
                     .toLongLong(),
            qint64(1000004));
    }
};

ORV_TEST_CLASS(TestDevServiceChatGroups, "net");
#include "tst_devservicechatgroups.moc"
