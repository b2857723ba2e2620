// What the template editor and the mail notices ask of the local service: a
// template's detail with ids that stay, saving a template of the user's own
// (groups and tasks without "id" are new, the others keep theirs), no change
// to a system template, deleting; the mail settings, the notice switches and
// a binding accepted only for an address mailed a code within ten minutes.
#include "devservicefixture.h"

#include <devservice/server/devservice.h>
#include <support/testregistry.h>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QtTest>

namespace {

const QString kDetail = QStringLiteral("/tc/templateService/getTemplateDetail");
const QString kEdit = QStringLiteral("/tc/templateService/editTemplate");
const QString kDelete = QStringLiteral("/tc/templateService/deleteTemplateById");
const QString kPersonalTemplates = QStringLiteral("/tc/templateService/getPersonalTemplates");
const QString kGetMail = QStringLiteral("/tw/itOrgManagerService/getEmailAndRecvTypeById");
const QString kBind = QStringLiteral("/tw/itOrgManagerService/updateEmailById");
const QString kNotice = QStringLiteral("/tw/itOrgManagerService/updateRecvMailNoticeById");
const QString kSendMail = QStringLiteral("/mailService/sendMailByDefaultAccount");
constexpr qint64 kOwnTemplate = 7200007; // 版本迭代计划 in 产品研发
constexpr qint64 kOwnCategory = 7100004;
constexpr qint64 kSystemTemplate = 7200001;

// A reply without a code reads as 0, so it can't pass for the 200 of a success.
int code(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

QVariant data(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data"));
}

// Turns nested lists and maps into the compact JSON text posted as a request body; a QVariantList
// becomes an array, a QVariantMap an object.
QByteArray json(const QVariant &value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

} // namespace

class TestDevServiceTemplates : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    // Set by init() before each test and read by headers(), so headers() is of use only after the
    // login.
    QString token;

    // Adds the session token to the fields of one request. The token goes in last, so it replaces
    // an entry of the same name in the argument.
    QVariantMap headers(const QVariantMap &more = QVariantMap()) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

    // Reads the template afresh on each call and keeps only the data part. A test that needs the
    // reply's code, as deletingAnOwnTemplate() does, has to post to kDetail itself.
    QVariantMap detailOf(qint64 id)
    {
        return data(fixture.post(kDetail, headers({{QStringLiteral("id"), QString::number(id)}}))).toMap();
    }

private slots:
    // The service must be up before the login, and an empty token ends the test here instead of
    // letting each later request fail for a less obvious reason.
    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    // QtTest calls this after each test function and data row, also when a check failed halfway.
    void cleanup() { fixture.stop(); }

    void detailKeepsItsIds()
    {
        const QVariantMap first = detailOf(kOwnTemplate);
        QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("版本迭代计划"));
        const QVariantList groups = first.value(QStringLiteral("summaryList")).toList();
        QCOMPARE(groups.size(), 2);
        // The second group is taken, so the name and the count of three tasks also pin the order
        // of the groups.
        const QVariantMap group = groups.at(1).toMap();
        QCOMPARE(group.value(QStringLiteral("name")).toString(), QStringLiteral("开发"));
        QCOMPARE(group.value(QStringLiteral("itemList")).toList().size(), 3);
        // toLongLong() gives 0 for a missing or non-numeric id, so this one check covers both
        // absence and an unset id.
        QVERIFY(group.value(QStringLiteral("id")).toLongLong() != 0);
        // Compares the whole nested map of two separate reads. Ids made up while answering would
        // differ here even if names and counts agreed.
        QCOMPARE(detailOf(kOwnTemplate), first);
        // A system template reads too.
        QCOMPARE(detailOf(kSystemTemplate).value(QStringLiteral("summaryList")).toList().size(), 3);
    }

    // Saves a mix of known and new groups and tasks, then reads the template back to see which ids
    // survived. The second half saves without a template id and looks for the result in the
    // category's list.
    void savingKeepsOldIdsAndNumbersNewOnes()
    {
        const QVariantMap before = detailOf(kOwnTemplate);
        const QVariantMap planning = before.value(QStringLiteral("summaryList")).toList().first().toMap();
        const QVariantMap keptTask = planning.value(QStringLiteral("itemList")).toList().first().toMap();
        // The body is the complete wanted content, not a list of changes. It keeps the first group
        // under a new name, with one old task renamed and one new task, and adds a second group
        // with no tasks. The stored group 开发 is left out on purpose.
        const QVariantList body {
            QVariantMap {{QStringLiteral("id"), planning.value(QStringLiteral("id")).toString()},
                {QStringLiteral("name"), QStringLiteral("规划")},
                {QStringLiteral("itemList"),
                    QVariantList {
                        QVariantMap {{QStringLiteral("id"), keptTask.value(QStringLiteral("id")).toString()},
                            {QStringLiteral("name"), QStringLiteral("版本目标（修订）")}},
                        QVariantMap {{QStringLiteral("name"), QStringLiteral("风险评估")}}}}},
            QVariantMap {{QStringLiteral("name"), QStringLiteral("验收")},
                {QStringLiteral("itemList"), QVariantList()}}};
        const devtest::HttpResult saved = fixture.post(kEdit,
            headers({{QStringLiteral("id"), QString::number(kOwnTemplate)},
                {QStringLiteral("newName"), QStringLiteral("版本迭代计划二")},
                {QStringLiteral("classId"), QString::number(kOwnCategory)},
                {QStringLiteral("scheduleEdited"), QStringLiteral("true")}}),
            json(body));
        QCOMPARE(code(saved), 200);
        const QVariantMap after = detailOf(kOwnTemplate);
        QCOMPARE(after.value(QStringLiteral("name")).toString(), QStringLiteral("版本迭代计划二"));
        const QVariantList groups = after.value(QStringLiteral("summaryList")).toList();
        // Two groups were stored and one of them was not sent, so two now means the kept one plus
        // the new one. A save that merely merged the body into the old content would give three.
        QCOMPARE(groups.size(), 2);
        // Both sides are values the service returned, before and after the save, so the check
        // doesn't depend on the body having sent the id as a string.
        QCOMPARE(groups.at(0).toMap().value(QStringLiteral("id")), planning.value(QStringLiteral("id")));
        const QVariantList tasks = groups.at(0).toMap().value(QStringLiteral("itemList")).toList();
        // Likewise the kept task and the new one: tasks missing from a group's itemList do not
        // stay behind.
        QCOMPARE(tasks.size(), 2);
        QCOMPARE(tasks.at(0).toMap().value(QStringLiteral("id")), keptTask.value(QStringLiteral("id")));
        QCOMPARE(
            tasks.at(0).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("版本目标（修订）"));
        // Entries sent without an id must come back with one, or the next save could not refer to
        // them.
        QVERIFY(tasks.at(1).toMap().value(QStringLiteral("id")).toLongLong() != 0);
        QVERIFY(groups.at(1).toMap().value(QStringLiteral("id")).toLongLong() != 0);

        // Without "id" a new template goes into the category.
        const devtest::HttpResult created = fixture.post(kEdit,
            headers({{QStringLiteral("newName"), QStringLiteral("新模板")},
                {QStringLiteral("classId"), QString::number(kOwnCategory)},
                {QStringLiteral("scheduleEdited"), QStringLiteral("true")}}),
            json(QVariantList {QVariantMap {{QStringLiteral("name"), QStringLiteral("准备")}}}));
        // The only group sent here has no itemList at all, and the save is still accepted.
        QCOMPARE(code(created), 200);
        // The new template's id isn't known to the test, so it is looked up by name in the list of
        // the category it was saved into.
        QStringList names;
        for (const QVariant &entry :
            data(fixture.post(kPersonalTemplates,
                     headers({{QStringLiteral("classId"), QString::number(kOwnCategory)}})))
                .toList())
            names << entry.toMap().value(QStringLiteral("name")).toString();
        QVERIFY(names.contains(QStringLiteral("新模板")));
    }

    // Each row spoils one thing and leaves the rest acceptable, so a refusal can be traced to its
    // cause. The edit of the system template, for example, has a proper name and one group.
    void refusedChanges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("templateId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        const QByteArray oneGroup
            = json(QVariantList {QVariantMap {{QStringLiteral("name"), QStringLiteral("组")}}});
        QTest::newRow("edit a system template")
            << kEdit << kSystemTemplate << QStringLiteral("改") << oneGroup;
        // Deleting needs neither name nor body, but refusedChanges() sends the same fields for
        // each row, so both are passed empty.
        QTest::newRow("delete a system template") << kDelete << kSystemTemplate << QString() << QByteArray();
        // An empty JSON array, which is a well-formed body with no groups in it, as opposed to a
        // body that can't be parsed.
        QTest::newRow("save without groups")
            << kEdit << kOwnTemplate << QStringLiteral("改") << QByteArray("[]");
        // Two spaces rather than nothing: a name made of blanks counts as missing.
        QTest::newRow("save without a name") << kEdit << kOwnTemplate << QStringLiteral("  ") << oneGroup;
    }
    void refusedChanges()
    {
        QFETCH(QString, path);
        QFETCH(qint64, templateId);
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        // Taken before the request, since a refused change must leave nothing behind to compare
        // with afterwards.
        const QVariantMap before = detailOf(templateId);
        const devtest::HttpResult result = fixture.post(path,
            headers({{QStringLiteral("id"), QString::number(templateId)}, {QStringLiteral("newName"), name},
                {QStringLiteral("classId"), QString::number(kOwnCategory)}}),
            body);
        // Any code but 200 will do, as the rows fail for different reasons, but each refusal has
        // to come with a message text.
        QVERIFY(code(result) != 200);
        QVERIFY(!result.envelope.value(QStringLiteral("message")).toString().isEmpty());
        // The deep comparison also covers ids and task lists, so a change applied in part before
        // the refusal would be caught. It relies on ids staying the same between reads, which
        // detailKeepsItsIds() checks.
        QCOMPARE(detailOf(templateId), before);
    }

    void deletingAnOwnTemplate()
    {
        const devtest::HttpResult result
            = fixture.post(kDelete, headers({{QStringLiteral("id"), QString::number(kOwnTemplate)}}));
        QCOMPARE(code(result), 200);
        // Posts the detail request directly because the code matters here: once deleted, the id is
        // refused with 400 rather than answered with empty data.
        QCOMPARE(
            code(fixture.post(kDetail, headers({{QStringLiteral("id"), QString::number(kOwnTemplate)}}))),
            400);
    }

    // The steps build on one another: first the stored settings, then changed switches, then the
    // address removed. The refusal at the end depends on that removal, so the order can't be
    // changed.
    void mailSettingsAndSwitches()
    {
        QVariantMap setting = data(fixture.get(kGetMail, headers())).toMap();
        QCOMPARE(setting.value(QStringLiteral("email")).toString(), QStringLiteral("user01@xinghe.example"));
        QCOMPARE(setting.value(QStringLiteral("receiveWorkMail")).toInt(), 0);
        // receiveWorkMail was just seen to be 0, so reading 1 afterwards can only come from this
        // call.
        QCOMPARE(code(fixture.post(kNotice,
                     headers({{QStringLiteral("receiveComMail"), QStringLiteral("0")},
                         {QStringLiteral("receiveWorkMail"), QStringLiteral("1")}}))),
            200);
        setting = data(fixture.get(kGetMail, headers())).toMap();
        QCOMPARE(setting.value(QStringLiteral("receiveComMail")).toInt(), 0);
        QCOMPARE(setting.value(QStringLiteral("receiveWorkMail")).toInt(), 1);
        // Unbinding needs no code; switches then wait for an address.
        QCOMPARE(code(fixture.post(kBind, headers({{QStringLiteral("email"), QString()}}))), 200);
        QVERIFY(data(fixture.get(kGetMail, headers()))
                    .toMap()
                    .value(QStringLiteral("email"))
                    .toString()
                    .isEmpty());
        // The same request succeeded above while an address was bound, so its absence is what gets
        // this one refused.
        QVERIFY(code(fixture.post(kNotice,
                    headers({{QStringLiteral("receiveComMail"), QStringLiteral("1")},
                        {QStringLiteral("receiveWorkMail"), QStringLiteral("1")}})))
            != 200);
    }

    // Nine and eleven minutes lie on either side of the ten-minute limit. The row with another
    // address shows that having mailed somebody is not enough: the address mailed and the address
    // bound must be the same.
    void bindingNeedsAMailedAddress_data()
    {
        QTest::addColumn<QString>("mailedTo");
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<bool>("accepted");
        const QString address = QStringLiteral("chen@xinghe.cn");
        QTest::newRow("mailed") << address << 0 << address << true;
        QTest::newRow("mailed nine minutes ago") << address << 9 << address << true;
        QTest::newRow("mailed eleven minutes ago") << address << 11 << address << false;
        QTest::newRow("another address mailed") << QStringLiteral("other@xinghe.cn") << 0 << address << false;
        QTest::newRow("nothing mailed") << QString() << 0 << address << false;
    }
    void bindingNeedsAMailedAddress()
    {
        QFETCH(QString, mailedTo);
        QFETCH(int, minutesLater);
        QFETCH(QString, bound);
        QFETCH(bool, accepted);
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        qint64 now = start;
        // The lambda holds a reference to the local variable, so assigning to now later moves the
        // service's clock without setting it again.
        fixture.service().setClock([&now] { return now; });
        // A failing QVERIFY or QCOMPARE returns from the function at once, so the real clock is
        // put back by a guard and not by a last statement. Declared after now, the guard runs
        // before now goes away, and the service is never left with a reference to a dead variable.
        const auto realClock = qScopeGuard(
            [this] { fixture.service().setClock([] { return QDateTime::currentMSecsSinceEpoch(); }); });
        // The row with no mailed address skips the mailing and the log check, and goes straight to
        // the binding.
        if (!mailedTo.isEmpty()) {
            const devtest::HttpResult mailed = fixture.post(kSendMail,
                headers({{QStringLiteral("toAddr"), mailedTo},
                    {QStringLiteral("title"), QStringLiteral("邮箱绑定")},
                    {QStringLiteral("content"), QStringLiteral("验证码：123456")}}));
            QCOMPARE(code(mailed), 200);
            // No mail leaves: the log carries it for a person to read.
            QFile log(fixture.dataDir() + QStringLiteral("/devservice.log"));
            QVERIFY(log.open(QIODevice::ReadOnly));
            // Looks for the text of the content field, so the log must hold the message body
            // itself and not just a note that something was sent.
            QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("验证码：123456")));
        }
        // Widened before multiplying so the sum is done in 64 bits. Nine minutes give 540000 ms,
        // within the limit of 600000; eleven give 660000, beyond it.
        now = start + qint64(minutesLater) * 60 * 1000;
        // The request carries the address but no code: the service decides from the mail it
        // handled earlier and the time on its clock.
        const devtest::HttpResult result = fixture.post(kBind, headers({{QStringLiteral("email"), bound}}));
        // Compared as booleans, so a refused row passes with any code other than 200.
        QCOMPARE(code(result) == 200, accepted);
        const QString shown
            = data(fixture.get(kGetMail, headers())).toMap().value(QStringLiteral("email")).toString();
        // After a refusal the address that was bound before must still be shown, the same one
        // mailSettingsAndSwitches() finds at its start.
        QCOMPARE(shown, accepted ? bound : QStringLiteral("user01@xinghe.example"));
    }
};

ORV_TEST_CLASS(TestDevServiceTemplates, "net");
#include "tst_devservicetemplates.moc"
