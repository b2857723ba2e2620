// The document lists on the local service: the seeded drive root, a
// document's versions and their files, colour tags, the folder path and the
// picture address of the viewer, each open to the drive's owner only.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QImage>
#include <QtTest>

using namespace devtest;

namespace {

// Documents are found by their seeded title in a folder list, and the id, file or picture name in
// the row found is then used for the calls on versions, tags, paths and downloads. The tests
// therefore depend on the seed's titles and counts as much as on the service. Access is checked by
// making a call with another account's token, or with none, and expecting a refusal or no rows.
// The service is started before each test, and each test logs in for itself.
const QString kList = QStringLiteral("/tc/knowledgeService/findArcSummarys");
const QString kVersions = QStringLiteral("/tc/taskService/findArcVersion");
const QString kTag = QStringLiteral("/tc/knowledgeService/updateArcTag");
const QString kPath = QStringLiteral("/tc/knowledgeService/getArcCatalogById");
const QString kDownload = QStringLiteral("/tc/spaceService/downloadFile");
const QString kStranger = QStringLiteral("13800000007");

// Two tests below have a local variable of the same name for the expected value, which hides this
// function; they have to call it as ::code.
int code(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// Takes both shapes a reply can have: data being the list itself, or a map that holds it under
// "list". Data of another kind, or none, ends as an empty list, so callers can use the result
// without checking first.
QVariantList listOf(const HttpResult &result)
{
    const QVariant data = result.envelope.value(QStringLiteral("data"));
    return data.type() == QVariant::List ? data.toList()
                                         : data.toMap().value(QStringLiteral("list")).toList();
}

// The first match wins if a title occurs twice. Without a match the map is empty, and an id read
// from it is an empty string, which a following request would then send.
QVariantMap titled(const QVariantList &rows, const QString &title)
{
    for (const QVariant &row : rows) {
        if (row.toMap().value(QStringLiteral("title")).toString() == title)
            return row.toMap();
    }
    return {};
}

} // namespace

class TestDevServiceDocumentLists : public QObject
{
    Q_OBJECT
private:
    ServiceFixture fixture;

    // Lists the top of a drive, which is folder 1. The page of 100 is larger than the 35 documents
    // expected there, so one call brings the whole root and titled() can search all of it.
    HttpResult root(const QString &token, const QString &ownerId = QStringLiteral("1000001"))
    {
        return fixture.post(kList,
            {{QStringLiteral("proxyUserToken"), token},
                {QStringLiteral("ownerType"), QStringLiteral("10000003")},
                {QStringLiteral("ownerId"), ownerId}, {QStringLiteral("folderId"), QStringLiteral("1")},
                {QStringLiteral("start"), QStringLiteral("0")},
                {QStringLiteral("pageSize"), QStringLiteral("100")}});
    }

private slots:
    // Qt Test calls this before each data row too, so a token from one row is not carried into the
    // next; each row logs in again.
    void init() { QVERIFY(fixture.start(true)); }

    void driveRootHoldsEveryKindOfDocument()
    {
        const HttpResult listing = root(fixture.login());
        QCOMPARE(code(listing), 200);
        const QVariantList rows = listOf(listing);
        // An exact count: adding a document to the seeded root, or taking one away, means changing
        // this number.
        QCOMPARE(rows.size(), 35);
        QSet<int> types;
        int tagged = 0;
        for (const QVariant &row : rows) {
            types.insert(row.toMap().value(QStringLiteral("atype")).toInt());
            tagged += row.toMap().value(QStringLiteral("tag")).toInt() != 0 ? 1 : 0;
        }
        // Each of these types must occur at least once. Types outside the list, such as 1 or 8,
        // are neither required nor refused.
        for (int type : {0, 2, 3, 4, 5, 6, 7, 9, 10, 11})
            QVERIFY2(types.contains(type), qPrintable(QString::number(type)));
        QVERIFY(tagged > 5);
    }

    void anotherPersonsDriveFolderStaysClosed()
    {
        // The folder is looked up with the owner's token, since its id has to be known before the
        // other account can ask for it.
        const QVariantMap folder = titled(listOf(root(fixture.login())), QStringLiteral("二〇二六年度项目"));
        const QString stranger = fixture.login(kStranger, kPassword);
        // Naming their own drive as the owner does not open someone else's folder.
        const HttpResult listing = fixture.post(kList,
            {{QStringLiteral("proxyUserToken"), stranger},
                {QStringLiteral("ownerType"), QStringLiteral("10000003")},
                {QStringLiteral("ownerId"), QStringLiteral("1000007")},
                {QStringLiteral("folderId"), folder.value(QStringLiteral("id")).toString()}});
        // Looks at the rows and not at the code, so what counts is that nothing from the folder is
        // handed out.
        QVERIFY(listOf(listing).isEmpty());
    }

    // Who may list which folder: a drive to its owner and to whom one of
    // its folders is shared, templates to anyone, a project's folders and a
    // task's attachments to the members of its project; nothing of it
    // without a token.
    void foldersAreListedToWhomTheyBelong_data()
    {
        QTest::addColumn<QString>("who"); // an account; empty: no token
        QTest::addColumn<QVariantMap>("page");
        QTest::addColumn<bool>("shared"); // 工作资料 shared with 1000007 first
        QTest::addColumn<int>("code");
        // All drive rows name the same owner, 1000001; what varies is who asks, which folder, and
        // whether it is shared.
        const QVariantMap ownRoot {{QStringLiteral("ownerType"), QStringLiteral("10000003")},
            {QStringLiteral("ownerId"), QStringLiteral("1000001")},
            {QStringLiteral("folderId"), QStringLiteral("1")}};
        QVariantMap folder = ownRoot;
        folder.insert(QStringLiteral("folderId"), QStringLiteral("8000001"));
        const QVariantMap templates {{QStringLiteral("ownerType"), QStringLiteral("10000001")},
            {QStringLiteral("ownerId"), QStringLiteral("0")},
            {QStringLiteral("folderId"), QStringLiteral("8000018")}};
        // Attachments are addressed by task and category, without an ownerType or ownerId.
        const QVariantMap attachments {{QStringLiteral("taskId"), QStringLiteral("4110001")},
            {QStringLiteral("category"), QStringLiteral("14")},
            {QStringLiteral("folderId"), QStringLiteral("14")}};
        QTest::newRow("own drive") << kAccount << ownRoot << false << 200;
        QTest::newRow("own folder") << kAccount << folder << false << 200;
        QTest::newRow("another's drive") << kStranger << ownRoot << false << 403;
        QTest::newRow("another's folder") << kStranger << folder << false << 403;
        QTest::newRow("another's folder, shared") << kStranger << folder << true << 200;
        // Sharing 8000001 opens that folder alone: the same account gets 200 for it in the row
        // above and 403 here for the root that contains it.
        QTest::newRow("another's root, a folder shared") << kStranger << ownRoot << true << 403;
        QTest::newRow("a drive without a token") << QString() << ownRoot << false << 403;
        // A share is given to persons, so a request that names nobody gains nothing from it.
        QTest::newRow("a shared folder without a token") << QString() << folder << true << 403;
        QTest::newRow("templates without a token") << QString() << templates << false << 200;
        const QVariantMap project {{QStringLiteral("ownerType"), QStringLiteral("0")},
            {QStringLiteral("ownerId"), QStringLiteral("4000001")},
            {QStringLiteral("folderId"), QStringLiteral("8300004")}};
        QTest::newRow("a project's folder, a member") << kAccount << project << false << 200;
        QTest::newRow("a project's folder, not a member")
            << QStringLiteral("13800000020") << project << false << 403;
        QTest::newRow("a project's folder without a token") << QString() << project << false << 403;
        QTest::newRow("attachments, a member") << kAccount << attachments << false << 200;
        QTest::newRow("attachments, not a member")
            << QStringLiteral("13800000020") << attachments << false << 403;
        QTest::newRow("attachments without a token") << QString() << attachments << false << 403;
    }
    void foldersAreListedToWhomTheyBelong()
    {
        QFETCH(QString, who);
        QFETCH(QVariantMap, page);
        QFETCH(bool, shared);
        QFETCH(int, code);
        // The share is written straight into the store, before the list is asked for. Its arcId
        // must be the folder id used in the rows, 8000001, and 1000007 must be the person who logs
        // in as kStranger; otherwise the shared row would be refused.
        if (shared) {
            QVERIFY(fixture.service().store().putRow(QStringLiteral("share"),
                {{QStringLiteral("id"), 8599001}, {QStringLiteral("arcId"), 8000001},
                    {QStringLiteral("sharePerId"), 1000001},
                    {QStringLiteral("personIds"), QVariantList {1000007}}}));
        }
        // For an empty account the key is left out altogether, so the request carries no token at
        // all, not an empty one. page is this run's own copy, and adding to it leaves the data row
        // as it was.
        if (!who.isEmpty())
            page.insert(QStringLiteral("proxyUserToken"), fixture.login(who, kPassword));
        page.insert(QStringLiteral("start"), QStringLiteral("0"));
        page.insert(QStringLiteral("pageSize"), QStringLiteral("100"));
        const HttpResult listing = fixture.post(kList, page);
        QCOMPARE(::code(listing), code);
        // Code and rows have to agree: an allowed folder must show at least one document, and a
        // refusal must not carry any rows along.
        if (code == 200)
            QVERIFY(!listOf(listing).isEmpty());
        else
            QVERIFY(listOf(listing).isEmpty());
    }

    void versionsAreListedNewestFirstAndTheirFilesServed()
    {
        const QString token = fixture.login();
        const QVariantMap document = titled(listOf(root(token)), QStringLiteral("产品需求说明书.docx"));
        const QString arcId = document.value(QStringLiteral("id")).toString();
        const HttpResult versions = fixture.post(
            kVersions, {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("arcId"), arcId}});
        QCOMPARE(code(versions), 200);
        const QVariantList rows = listOf(versions);
        QCOMPARE(rows.size(), 3);
        // Together with the count of three this fixes the order: version 3 comes first, so the
        // last row is the oldest.
        QCOMPARE(rows.first().toMap().value(QStringLiteral("version")).toInt(), 3);
        const QString oldest = rows.last().toMap().value(QStringLiteral("fileId")).toString();
        const HttpResult file = fixture.post(
            kDownload, {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("fileId"), oldest}});
        // A served file is the body itself, so success is read from the HTTP status; the refusal
        // further down is read from the envelope's code.
        QCOMPARE(file.status, 200);
        // Compares bytes, so the literal and the stored file must share one encoding. The text
        // shows that the old version's own file came back and not the newest one.
        QVERIFY(file.body.contains("第一版"));

        // The other account is given the right ids, so a refusal cannot come from asking for
        // something that does not exist.
        const QString stranger = fixture.login(kStranger, kPassword);
        QCOMPARE(code(fixture.post(kVersions,
                     {{QStringLiteral("proxyUserToken"), stranger}, {QStringLiteral("arcId"), arcId}})),
            403);
        QCOMPARE(code(fixture.post(kDownload,
                     {{QStringLiteral("proxyUserToken"), stranger}, {QStringLiteral("fileId"), oldest}})),
            403);
    }

    void colourTagIsStoredForTheNextList_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("code");
        QTest::newRow("red") << "6" << 200;
        // 0 is a valid value that takes the colour away, and is not the same as sending no tag.
        QTest::newRow("no colour") << "0" << 200;
        QTest::newRow("out of range") << "7" << 400;
        // Text converted carelessly would become 0 and clear the colour; it has to be refused
        // instead.
        QTest::newRow("not a number") << "红" << 400;
    }

    void colourTagIsStoredForTheNextList()
    {
        QFETCH(QString, tag);
        QFETCH(int, code);
        const QString token = fixture.login();
        const QVariantMap document = titled(listOf(root(token)), QStringLiteral("年度预算表.xlsx"));
        // Kept so that a refused change can be shown to have left the tag alone.
        const int before = document.value(QStringLiteral("tag")).toInt();
        const HttpResult answer = fixture.post(kTag,
            {{QStringLiteral("proxyUserToken"), token},
                {QStringLiteral("arcId"), document.value(QStringLiteral("id"))},
                {QStringLiteral("tag"), tag}});
        QCOMPARE(::code(answer), code);
        // The list is fetched again, because the answer to the change does not show what was
        // stored.
        const int after = titled(listOf(root(token)), QStringLiteral("年度预算表.xlsx"))
                              .value(QStringLiteral("tag"))
                              .toInt();
        // With "6" the new list must say 6; with "7" or "红" it must still say what it said before.
        QCOMPARE(after, code == 200 ? tag.toInt() : before);
    }

    void folderPathRunsFromTheTopDownToTheDocument()
    {
        const QString token = fixture.login();
        const QVariantMap project = titled(listOf(root(token)), QStringLiteral("二〇二六年度项目"));
        // The quarter's folder lies one level below the root, so its parent has to be listed
        // before its id can be known.
        const HttpResult quarter = fixture.post(kList,
            {{QStringLiteral("proxyUserToken"), token},
                {QStringLiteral("ownerType"), QStringLiteral("10000003")},
                {QStringLiteral("ownerId"), QStringLiteral("1000001")},
                {QStringLiteral("folderId"), project.value(QStringLiteral("id")).toString()}});
        const QVariantMap first = titled(listOf(quarter), QStringLiteral("一季度"));
        // Stops here if the folder was not found; otherwise the path would be asked for with an
        // empty id.
        QVERIFY(!first.isEmpty());
        const HttpResult path = fixture.post(kPath,
            {{QStringLiteral("proxyUserToken"), token},
                {QStringLiteral("arcId"), first.value(QStringLiteral("id"))}});
        QCOMPARE(code(path), 200);
        QStringList titles;
        for (const QVariant &row : listOf(path))
            titles << row.toMap().value(QStringLiteral("title")).toString();
        // The path ends with the folder asked about and leaves out the drive's root. The extra
        // parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(titles, (QStringList {QStringLiteral("二〇二六年度项目"), QStringLiteral("一季度")}));
    }

    void pictureAddressServesTheStoredPictureToItsOwner()
    {
        const QString token = fixture.login();
        const QVariantMap picture = titled(listOf(root(token)), QStringLiteral("团队合影.jpg"));
        // The picture is addressed by its resource value, not by its document id.
        const QString stored = picture.value(QStringLiteral("resource")).toString();
        // The token is part of the address here, as no parameters go with this get. Passing both
        // values to one arg() call fills the places in a single pass, so a percent sign in the
        // token cannot be taken for a placeholder.
        const HttpResult shown
            = fixture.get(QStringLiteral("/tc/spaceService/showImg/%1/%2/0/0").arg(token, stored));
        QCOMPARE(shown.status, 200);
        // A status of 200 alone could come with any body; decoding it shows that a picture
        // arrived.
        QVERIFY(!QImage::fromData(shown.body).isNull());
        const QString stranger = fixture.login(kStranger, kPassword);
        const HttpResult refused
            = fixture.get(QStringLiteral("/tc/spaceService/showImg/%1/%2/0/0").arg(stranger, stored));
        // The refusal is judged by the body: whatever is sent back must not decode as a picture.
        QVERIFY(QImage::fromData(refused.body).isNull());
    }
};

ORV_TEST_CLASS(TestDevServiceDocumentLists);
#include "tst_devservicedocumentlists.moc"
