// The local service's project notices: the seeded user's thirty-one notices,
// newest first and paged, with the review waiting for him until he decides; marking them and the task
// dynamics read and deleting them; whether the user may enter a seeded project or company; and the
// back-office login pages the client's cards open.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QTest>

namespace {

const QString kFind = QStringLiteral("/tc/systemMessageService/findTaskMessage");
const QString kRead = QStringLiteral("/tc/systemMessageService/updateReadedMyTaskBehavoirs");
const QString kDelete = QStringLiteral("/tc/systemMessageService/deleteMyTaskBehavoirs");
const QString kGoInto = QStringLiteral("/tc/taskService/isGetIntoTask");

// Takes the notices out of a reply to kFind. If a level is missing the result is an empty map, in
// which the count reads as 0.
QVariantMap behaviours(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data"))
        .toMap()
        .value(QStringLiteral("taskBehListObj"))
        .toMap();
}

} // namespace

// Marking, deleting and deciding all change the stored notices, so each test and each data row
// begins with a reset service and a new login. A row can thus count on the seeded number of
// notices whatever ran before it.
class TestDevServiceNotices : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    QString token;

    // Returns the given parameters with the token of the current login added. The token goes in
    // last, so it replaces one that the caller might have passed.
    QVariantMap headers(const QVariantMap &more = QVariantMap()) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

private slots:
    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    void noticesComeNewestFirstPageByPage()
    {
        // "start" is an offset into the notices and not a page number; "range" is the most that
        // one page may hold.
        const QVariantMap first = behaviours(fixture.post(kFind,
            headers({{QStringLiteral("start"), QStringLiteral("0")},
                {QStringLiteral("range"), QStringLiteral("20")}})));
        // The count is that of all the notices, not of the page, which has only 20 rows.
        QCOMPARE(first.value(QStringLiteral("count")).toInt(), 31);
        const QVariantList rows = first.value(QStringLiteral("list")).toList();
        QCOMPARE(rows.size(), 20);
        // Starts at the largest value so that the first row passes. After that each time may equal
        // the one before it but not be later.
        qint64 previous = std::numeric_limits<qint64>::max();
        int unread = 0;
        for (const QVariant &row : rows) {
            const qint64 time = row.toMap().value(QStringLiteral("createTime")).toLongLong();
            QVERIFY(time <= previous);
            previous = time;
            unread += row.toMap().value(QStringLiteral("readFlag")).toInt() == 0 ? 1 : 0;
            // The key "_to" must not reach the client; the review's record is checked for it as
            // well.
            QVERIFY(!row.toMap().contains(QStringLiteral("_to")));
        }
        // The first page has to hold both read and unread notices, so a flag with the same value
        // everywhere would fail.
        QVERIFY(unread > 0 && unread < 20);
        // The second page starts at 20, where the first one ended, and gets the remaining 31 - 20
        // = 11 notices, fewer than the 20 it asks for.
        const QVariantMap second = behaviours(fixture.post(kFind,
            headers({{QStringLiteral("start"), QStringLiteral("20")},
                {QStringLiteral("range"), QStringLiteral("20")}})));
        QCOMPARE(second.value(QStringLiteral("list")).toList().size(), 11);
    }

    void reviewWaitsWithItsNoticeUntilDecided_data()
    {
        QTest::addColumn<QString>("status");
        // Approval and rejection are status 2 and 3. Either one uses up the waiting review, so the
        // second row relies on the reset before it.
        QTest::newRow("approved") << QStringLiteral("2");
        QTest::newRow("rejected") << QStringLiteral("3");
    }
    void reviewWaitsWithItsNoticeUntilDecided()
    {
        QFETCH(QString, status);
        // Asks the service anew on each call, so the same lambda shows the state before and after
        // the decision. The reviews come in the same reply as the notices, under a key of their
        // own.
        auto reviews = [this] {
            return fixture.post(kFind, headers())
                .envelope.value(QStringLiteral("data"))
                .toMap()
                .value(QStringLiteral("arcAuditBeanListObj"))
                .toMap();
        };
        const QVariantMap before = reviews();
        QCOMPARE(before.value(QStringLiteral("count")).toInt(), 1);
        // value(0) gives an empty map for an empty list, so a missing review fails at the file
        // name instead of crashing.
        const QVariantMap review = before.value(QStringLiteral("list")).toList().value(0).toMap();
        QCOMPARE(review.value(QStringLiteral("fileName")).toString(), QStringLiteral("项目章程.md"));
        QVERIFY(!review.contains(QStringLiteral("_to")));
        // Its notice carries the same id.
        bool noticed = false;
        // One matching row is enough. The search covers what the service returns when neither
        // start nor range is given.
        for (const QVariant &row :
            behaviours(fixture.post(kFind, headers())).value(QStringLiteral("list")).toList())
            noticed
                = noticed || row.toMap().value(QStringLiteral("id")) == review.value(QStringLiteral("id"));
        QVERIFY(noticed);
        // The decision names the document by the review's "arcId", not by the "id" that links the
        // review to its notice.
        const devtest::HttpResult decided
            = fixture.post(QStringLiteral("/tc/taskService/updateTaskArcStatus"),
                headers({{QStringLiteral("arcId"), review.value(QStringLiteral("arcId")).toString()},
                    {QStringLiteral("arcStatus"), status},
                    {QStringLiteral("opinion"), QStringLiteral("请补充")}}));
        QCOMPARE(decided.envelope.value(QStringLiteral("code")).toInt(), 200);
        // Both the count and the list are checked, since the count is sent separately and could be
        // left behind.
        QCOMPARE(reviews().value(QStringLiteral("count")).toInt(), 0);
        QVERIFY(reviews().value(QStringLiteral("list")).toList().isEmpty());
    }

    void readAndDeleteChangeTheList_data()
    {
        // The same steps run for both kinds of message; a row supplies the three addresses and
        // says where the list is found in the reply.
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("listObject"); // empty: the list is the data itself
        QTest::newRow("project notices") << kFind << kRead << kDelete << QStringLiteral("taskBehListObj");
        QTest::newRow("task dynamics")
            << QStringLiteral("/tc/systemMessageService/findScheduleActionMessage")
            << QStringLiteral("/tc/systemMessageService/updateReadedMyScheduleActions")
            << QStringLiteral("/tc/systemMessageService/deleteMyScheduleActions") << QString();
    }
    void readAndDeleteChangeTheList()
    {
        QFETCH(QString, find);
        QFETCH(QString, read);
        QFETCH(QString, remove);
        QFETCH(QString, listObject);
        // Fetches the list again on each call, so the checks see what the service has stored and
        // not an earlier reply.
        auto list = [&] {
            const QVariantMap data
                = fixture.post(find, headers()).envelope.value(QStringLiteral("data")).toMap();
            return listObject.isEmpty() ? data : data.value(listObject).toMap();
        };
        // There must be something to mark and delete, or the steps below would pass on an empty
        // list.
        QVERIFY(list().value(QStringLiteral("count")).toInt() > 0);
        // No ids are sent with the request, and the loop below expects each returned row to be
        // read: it marks them together.
        QCOMPARE(fixture.post(read, headers()).envelope.value(QStringLiteral("code")).toInt(), 200);
        for (const QVariant &row : list().value(QStringLiteral("list")).toList())
            QCOMPARE(row.toMap().value(QStringLiteral("readFlag")).toInt(), 1);
        // Deleting works the same way, without ids, and leaves nothing in the list.
        QCOMPARE(fixture.post(remove, headers()).envelope.value(QStringLiteral("code")).toInt(), 200);
        const QVariantMap after = list();
        QCOMPARE(after.value(QStringLiteral("count")).toInt(), 0);
        QVERIFY(after.value(QStringLiteral("list")).toList().isEmpty());
    }

    void entryIsAllowedToMembersOnly_data()
    {
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<int>("isGetInto");
        // Says whether the reply is to have any data at all, apart from the flag inside it.
        QTest::addColumn<bool>("data");
        QTest::newRow("the company") << "3000001" << 1 << true;
        QTest::newRow("a project of the user") << "4000001" << 1 << true;
        // An unknown project is not an error: the code is still 200, but the data is null.
        QTest::newRow("no such project") << "123" << 0 << false;
    }
    void entryIsAllowedToMembersOnly()
    {
        QFETCH(QString, taskId);
        QFETCH(int, isGetInto);
        QFETCH(bool, data);
        const devtest::HttpResult result
            = fixture.post(kGoInto, headers({{QStringLiteral("taskId"), taskId}}));
        QCOMPARE(result.envelope.value(QStringLiteral("code")).toInt(), 200);
        const QVariant answer = result.envelope.value(QStringLiteral("data"));
        QCOMPARE(!answer.isNull(), data);
        // With null data the map is empty and the flag reads as 0, so this comparison holds for
        // the unknown project too.
        QCOMPARE(answer.toMap().value(QStringLiteral("isGetInto")).toInt(), isGetInto);
    }

    void backOfficeCardsOpenLoginPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::newRow("company console") << "/admin/company" << 200 << QStringLiteral("企业管理后台");
        QTest::newRow("finance console") << "/admin/finance" << 200 << QStringLiteral("财务管理后台");
        // The empty title marks a row without a page, for which only the status is checked.
        QTest::newRow("no such console") << "/admin/nothing" << 404 << QString();
    }
    void backOfficeCardsOpenLoginPages()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, title);
        // The page is asked for without a token, as it is the login page itself and must open
        // before anyone is logged in.
        const devtest::HttpResult result = fixture.get(path);
        QCOMPARE(result.status, status);
        // Looks for the complete title element, so the words appearing elsewhere on the page would
        // not be enough.
        if (!title.isEmpty())
            QVERIFY(QString::fromUtf8(result.body).contains(QStringLiteral("<title>%1</title>").arg(title)));
    }
};

ORV_TEST_CLASS(TestDevServiceNotices);

#include "tst_devservicenotices.moc"
