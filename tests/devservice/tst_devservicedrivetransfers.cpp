// The drive's transfers on the local service, asked as the client asks them:
// several documents, or a folder, come as one zip of what the user may read
// (a single file as itself); a replace by move answers its outcome at the top
// of the envelope, where the client reads it, and a refused one says so.
#include "devservicefixture.h"

#include <devservice/server/devstore.h>
#include <support/testregistry.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace devtest;

namespace {

// The batch path takes one id as well as many; the tests below send it a lone file, a lone folder
// and lists of ids.
const QString kBatch = QStringLiteral("/tc/spaceService/downloadFileBatch");
// Takes the "resource" value of a listed row as its "fileId", not the document's id, which is why
// fileOf() has to list first.
const QString kDownload = QStringLiteral("/tc/spaceService/downloadFile");
const QString kMoveSums = QStringLiteral("/tc/knowledgeService/moveArcSums");
const QString kSummaries = QStringLiteral("/tc/knowledgeService/findArcSummarys");

// Seeded drive documents of the account.
const QString kYearFolder = QStringLiteral("8200002"); // 二〇二六年度项目
const QString kRequirements = QStringLiteral("8200006"); // 产品需求说明书.docx
const QString kLogo = QStringLiteral("8200022"); // 公司标志.svg
const QString kNotes1 = QStringLiteral("8200030"); // 阅读笔记-01.txt
const QString kNotes2 = QStringLiteral("8200031"); // 阅读笔记-02.txt

// The service's own outcome, read from the JSON envelope and not from the HTTP status: a refusal
// is looked for here as 403. An envelope without "code" gives 0, which matches neither 200 nor
// 403, so such an answer fails either comparison.
int code(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// The entries of a zip: path -> bytes (folders with empty bytes).
bool unzip(const QByteArray &bytes, QMap<QString, QByteArray> *entries)
{
    // QBuffer works on a QByteArray it can change, and the parameter is const. The copy, the
    // buffer and the zip are declared in this order because each one uses the one before and must
    // be destroyed first.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    // An archive without entries ends the loop at once and leaves the map as it was, with true as
    // the result, so callers still have to compare the names.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        // A QuaZipFile made from the open archive reads the archive's current entry. It is
        // therefore made anew for each step and closed before goToNextFile() moves on.
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        entries->insert(zip.getCurrentFileName(), file.readAll());
        file.close();
    }
    zip.close();
    return true;
}

} // namespace

// Asks a running service for downloads, sends, moves and recycling, and compares the answers with
// bytes or rows obtained another way: the single download, the seeded file on disk or the store
// itself. Qt Test calls init() and cleanup() around each test function and each data row, so each
// row has its own start of the service and has to log in again for its token.
class TestDevServiceDriveTransfers : public QObject
{
    Q_OBJECT

private:
    ServiceFixture fixture;

    // The bytes of a document at the drive's root, through the single download.
    QByteArray fileOf(const QString &token, const QString &arcId)
    {
        // The listing turns the document's id into the "resource" that the download wants. It
        // covers one fixed owner, folder "1" and the first 100 rows, so a document in a subfolder
        // or on a later page is not found.
        const HttpResult listing = fixture.post(kSummaries,
            {{QStringLiteral("proxyUserToken"), token},
                {QStringLiteral("ownerType"), QStringLiteral("10000003")},
                {QStringLiteral("ownerId"), QStringLiteral("1000001")},
                {QStringLiteral("folderId"), QStringLiteral("1")},
                {QStringLiteral("start"), QStringLiteral("0")},
                {QStringLiteral("pageSize"), QStringLiteral("100")}});
        // toList() returns a list of its own, which the loop keeps alive; the maps it was taken
        // from may go before the first pass.
        for (const QVariant &row :
            listing.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("list")).toList()) {
            // Compared as text, so the id matches whether the JSON holds it as a number or as a
            // string.
            if (row.toMap().value(QStringLiteral("id")).toString() == arcId)
                return fixture
                    .post(kDownload,
                        {{QStringLiteral("proxyUserToken"), token},
                            {QStringLiteral("fileId"), row.toMap().value(QStringLiteral("resource"))}})
                    .body;
        }
        // A document that is not listed gives empty bytes and no test failure. A caller that
        // builds on the bytes should check them first, as aSentDocumentIsACopyItsReceiverMaySave()
        // does.
        return QByteArray();
    }

private slots:
    void init() { QVERIFY(fixture.start(true)); }
    void cleanup() { fixture.stop(); }

    // The last row mixes an own file with a foreign one: the request is refused as a whole, so the
    // own file must stay out of the bin too.
    void onlyTheUsersOwnFilesGoToTheirRecycleBin_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("expected");
        const QString othersAvatar = QStringLiteral("8000024"); // 头像.png of another person
        QTest::newRow("an own file") << QStringList {kNotes1} << 200;
        QTest::newRow("another person's file") << QStringList {othersAvatar} << 403;
        QTest::newRow("an own file with another's") << QStringList {kNotes1, othersAvatar} << 403;
    }
    // Lists the recycle bin before and after the request and compares both size and ids. The size
    // shows that nothing else came in or went, the ids that the right documents did.
    void onlyTheUsersOwnFilesGoToTheirRecycleBin()
    {
        QFETCH(QStringList, ids);
        QFETCH(int, expected);
        const QString token = fixture.login();
        // Asks the service anew at each call. The large page keeps the bin on one page, as the
        // sizes compared below would otherwise stop growing at the page's end.
        const auto binIds = [&] {
            QStringList listed;
            const HttpResult bin = fixture.post(QStringLiteral("/tc/knowledgeService/showPersonalRecycleBin"),
                {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("start"), QStringLiteral("0")},
                    {QStringLiteral("pageSize"), QStringLiteral("1000")}});
            for (const QVariant &row :
                bin.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("list")).toList())
                listed << row.toMap().value(QStringLiteral("id")).toString();
            return listed;
        };
        const QStringList before = binIds();
        // A bin that already holds something proves that the listing works; two empty lists would
        // also look unchanged.
        QVERIFY(!before.isEmpty());
        // The token goes as a parameter, the ids as a JSON array in the body.
        const HttpResult moved
            = fixture.post(QStringLiteral("/tc/knowledgeService/moveArcToPersonalRecycleBin"),
                {{QStringLiteral("proxyUserToken"), token}},
                QJsonDocument(QJsonArray::fromStringList(ids)).toJson());
        QCOMPARE(code(moved), expected);
        const QStringList after = binIds();
        // With one own file and 200 the bin grows from n to n + 1. With two ids and 403 it stays
        // at n, and the loop below expects neither id in it.
        QCOMPARE(after.size(), before.size() + (expected == 200 ? ids.size() : 0));
        for (const QString &id : ids)
            QCOMPARE(after.contains(id), expected == 200);
    }

    // Expected paths use "/" between folders, and a folder's own entry ends with one. An empty
    // path list marks the row whose answer is no zip at all.
    void severalDocumentsOrAFolderComeAsOneZip_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("paths"); // empty: the file itself
        QTest::newRow("one file as itself") << QStringList {kLogo} << QStringList();
        QTest::newRow("two files") << QStringList {kLogo, kRequirements}
                                   << QStringList {QStringLiteral("公司标志.svg"),
                                          QStringLiteral("产品需求说明书.docx")};
        // Folders are entries of their own, which is how the one with nothing listed below it
        // still shows up in the zip.
        QTest::newRow("a folder with what it holds")
            << QStringList {kYearFolder}
            << QStringList {QStringLiteral("二〇二六年度项目/"), QStringLiteral("二〇二六年度项目/一季度/"),
                   QStringLiteral("二〇二六年度项目/一季度/里程碑评审/"),
                   QStringLiteral("二〇二六年度项目/一季度/里程碑评审/评审纪要.txt"),
                   QStringLiteral("二〇二六年度项目/一季度/里程碑评审/现场照片.jpg"),
                   QStringLiteral("二〇二六年度项目/二季度/"),
                   QStringLiteral("二〇二六年度项目/项目计划书.docx")};
        // One document asked twice comes once; two of one name both come.
        QTest::newRow("one document twice")
            << QStringList {kNotes1, kNotes1} << QStringList {QStringLiteral("阅读笔记-01.txt")};
        // The two notes have different names in the seed; the test renames the second before it
        // asks. The number goes before the extension, so the second comes as "阅读笔记-01(1).txt".
        QTest::newRow("two of one name") << QStringList {kNotes1,
            kNotes2} << QStringList {QStringLiteral("阅读笔记-01.txt"), QStringLiteral("阅读笔记-01(1).txt")};
    }

    // Requests the ids of the row as one batch, then checks the answer either as a plain file or
    // as a zip, by its names first and its contents after.
    void severalDocumentsOrAFolderComeAsOneZip()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, paths);
        const QString token = fixture.login();
        // The second note takes the first one's name.
        QCOMPARE(code(fixture.post(QStringLiteral("/tc/knowledgeService/updateArcTitle"),
                     {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("arcId"), kNotes2},
                         {QStringLiteral("title"), QStringLiteral("阅读笔记-01.txt")}})),
            200);
        // The ids go twice, as the "arcIds" parameter and as a JSON array in the body. The body is
        // joined by hand: 8200030 and 8200031 become ["8200030","8200031"].
        const HttpResult answer = fixture.post(kBatch,
            {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("arcIds"), ids}},
            "[\"" + ids.join(QStringLiteral("\",\"")).toUtf8() + "\"]");
        QCOMPARE(answer.status, 200);
        // A single file must be the same, byte for byte, as what the single download gives.
        if (paths.isEmpty()) {
            QCOMPARE(answer.body, fileOf(token, ids.first()));
            return;
        }
        // Zip data begins with "PK"; this tells an archive from a JSON refusal before it is
        // opened.
        QVERIFY(answer.body.startsWith("PK"));
        QMap<QString, QByteArray> entries;
        QVERIFY(unzip(answer.body, &entries));
        // The map sorts its keys while the row lists its paths in reading order, so both are
        // compared as sets.
        QCOMPARE(
            QSet<QString>(entries.keyBegin(), entries.keyEnd()), QSet<QString>(paths.begin(), paths.end()));
        if (ids.contains(kLogo))
            QCOMPARE(entries.value(QStringLiteral("公司标志.svg")), fileOf(token, kLogo));
        // Holds in both directions: a folder entry carries no bytes, and a file entry must carry
        // some, so a file packed without its content fails here.
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            QCOMPARE(it.key().endsWith(QLatin1Char('/')), it.value().isEmpty());
    }

    // Two folders of one name (with a dot in it) both come, the second as
    // "name(1)", each with what it holds.
    void foldersOfOneNameBothCome()
    {
        const QString token = fixture.login();
        // The new name has a dot on purpose, to look like a file name with an extension.
        for (const QString &folder : {QStringLiteral("8200003"), QStringLiteral("8200004")})
            QCOMPARE(code(fixture.post(QStringLiteral("/tc/knowledgeService/updateArcTitle"),
                         {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("arcId"), folder},
                             {QStringLiteral("title"), QStringLiteral("资料.2025")}})),
                200);
        const HttpResult answer = fixture.post(kBatch,
            {{QStringLiteral("proxyUserToken"), token},
                {QStringLiteral("arcIds"),
                    QStringList {QStringLiteral("8200003"), QStringLiteral("8200004")}}});
        QMap<QString, QByteArray> entries;
        QVERIFY(unzip(answer.body, &entries));
        // For a folder the number goes after the whole name, "资料.2025(1)", and not before the dot
        // as it would for a file. The contents follow their own folder, so the two are not merged.
        const QStringList expected {QStringLiteral("资料.2025/"), QStringLiteral("资料.2025/团建照片.jpg"),
            QStringLiteral("资料.2025/样机渲染.png"), QStringLiteral("资料.2025(1)/"),
            QStringLiteral("资料.2025(1)/框架协议.docx")};
        QCOMPARE(QSet<QString>(entries.keyBegin(), entries.keyEnd()),
            QSet<QString>(expected.begin(), expected.end()));
    }

    // Another member's documents never go into a pack.
    void aPackOfDocumentsNotOneselfsIsRefused()
    {
        const QString stranger = fixture.login(QStringLiteral("13800000007"), kPassword);
        const HttpResult answer = fixture.post(kBatch,
            {{QStringLiteral("proxyUserToken"), stranger},
                {QStringLiteral("arcIds"), QStringList {kYearFolder}}});
        // The refusal is in the envelope, and the body is checked as well so that no archive comes
        // along with it.
        QCOMPARE(code(answer), 403);
        QVERIFY(!answer.body.startsWith("PK"));
    }

    // A task's attachment downloads by its id, as a document does, for the
    // people of the task's project only.
    void aTasksAttachmentDownloadsForItsProjectsPeople_data()
    {
        // The row says only whether the account is served; the same attachment is asked for in
        // each.
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("served");
        QTest::newRow("the project's member") << devtest::kAccount << true;
        QTest::newRow("another of its members") << QStringLiteral("13800000007") << true;
        QTest::newRow("not in the project") << QStringLiteral("13800000012") << false;
    }

    // Takes the expected bytes from the service's file directory, not from another download, so
    // the comparison does not rest on the path under test.
    void aTasksAttachmentDownloadsForItsProjectsPeople()
    {
        QFETCH(QString, account);
        QFETCH(bool, served);
        const QString token = fixture.login(account, kPassword);
        QVERIFY(!token.isEmpty());
        // The attachment is a row of "itemArc", not of "arc". Its "_fileId" is also the name of
        // its file on disk.
        const qint64 fileId = fixture.service()
                                  .store()
                                  .row(QStringLiteral("itemArc"), 4120102)
                                  .value(QStringLiteral("_fileId"))
                                  .toLongLong();
        QFile seeded(fixture.service().filesDir() + QLatin1Char('/') + QString::number(fileId));
        QVERIFY(seeded.open(QIODevice::ReadOnly));
        // The fixed size also shows that the file is not empty. The refused case needs that, since
        // any byte array contains the empty one.
        QCOMPARE(seeded.size(), 59);
        const HttpResult answer = fixture.post(kBatch,
            {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("arcIds"), QStringList {"4120102"}}},
            "[\"4120102\"]");
        // Only one branch runs, so readAll() starts at the beginning of the file in either.
        if (served) {
            QCOMPARE(answer.status, 200);
            QCOMPARE(answer.body, seeded.readAll());
        } else {
            QCOMPARE(code(answer), 403);
            QVERIFY(!answer.body.contains(seeded.readAll()));
        }
    }

    // What a chat sends is a copy the receiver may read and save into their
    // own drive; the sender's document stays theirs alone, and the saved
    // copy is the receiver's alone.
    void aSentDocumentIsACopyItsReceiverMaySave()
    {
        // A single id through the batch path comes back as the file itself, so the body can be
        // compared directly with the original bytes.
        const auto download = [this](const QString &token, const QString &id) {
            return fixture.post(kBatch,
                {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("arcIds"), QStringList {id}}});
        };
        const QString sender = fixture.login();
        const QByteArray bytes = fileOf(sender, kRequirements);
        QVERIFY(!bytes.isEmpty());
        const HttpResult sent = fixture.post(QStringLiteral("/tc/sendReceiveService/sendOnlineArc"),
            {{QStringLiteral("proxyUserToken"), sender}}, "[\"" + kRequirements.toUtf8() + "\"]");
        QCOMPARE(code(sent), 200);
        const QVariantList copies = sent.envelope.value(QStringLiteral("data")).toList();
        QCOMPARE(copies.size(), 1);
        const QVariantMap copy = copies.first().toMap();
        const QString copyId = copy.value(QStringLiteral("id")).toString();
        // The answer has to name a new document; the sender's own id would give the receiver
        // nothing they may open.
        QVERIFY(!copyId.isEmpty() && copyId != kRequirements);
        QCOMPARE(copy.value(QStringLiteral("title")).toString(), QStringLiteral("产品需求说明书.docx"));
        // Both sides are qint64 because QCOMPARE takes two values of one type.
        QCOMPARE(copy.value(QStringLiteral("asize")).toLongLong(), qint64(bytes.size()));

        const QString receiver = fixture.login(QStringLiteral("13800000012"), kPassword);
        // The same bytes are readable under the copy's id and refused under the original's.
        QCOMPARE(download(receiver, copyId).body, bytes);
        QCOMPARE(code(download(receiver, kRequirements)), 403);
        // Folder "1" is the id that fileOf() lists as the drive's root, here with the receiver's
        // token.
        const HttpResult saved = fixture.post(QStringLiteral("/tc/taskService/copyArc"),
            {{QStringLiteral("proxyUserToken"), receiver},
                {QStringLiteral("targetFolder"), QStringLiteral("1")}},
            "[\"" + copyId.toUtf8() + "\"]");
        QCOMPARE(code(saved), 200);
        // value(0) gives an invalid QVariant for an empty list where first() must not be called,
        // so a missing row ends as an empty id in the check below.
        const QString savedId = saved.envelope.value(QStringLiteral("data"))
                                    .toList()
                                    .value(0)
                                    .toMap()
                                    .value(QStringLiteral("id"))
                                    .toString();
        QVERIFY(!savedId.isEmpty());
        QCOMPARE(download(receiver, savedId).body, bytes);
        const QString third = fixture.login(QStringLiteral("13800000013"), kPassword);
        QCOMPARE(code(download(third, savedId)), 403);

        // A document the sender may not read is not sent, nor copied.
        const int before = fixture.service()
                               .store()
                               .rowsWhere(QStringLiteral("arc"), [](const QVariantMap &) { return true; })
                               .size();
        // The third account asks to send the first one's document. Counting the rows of "arc"
        // before and after shows that the refusal left no half-made copy behind.
        QCOMPARE(code(fixture.post(QStringLiteral("/tc/sendReceiveService/sendOnlineArc"),
                     {{QStringLiteral("proxyUserToken"), third}}, "[\"" + kRequirements.toUtf8() + "\"]")),
            403);
        QCOMPARE(fixture.service()
                     .store()
                     .rowsWhere(QStringLiteral("arc"), [](const QVariantMap &) { return true; })
                     .size(),
            before);
    }

    // Moves the second note onto the first: "ids" names the document that takes the content,
    // "oldIds" the one it comes from. Then a stranger tries the same with two documents of the
    // account.
    void replaceByMoveAnswersWhereTheClientReadsIt()
    {
        const QString token = fixture.login();
        // Read before the move, while the second note can still be downloaded under its own id.
        const QByteArray moved = fileOf(token, kNotes2);
        const HttpResult answer = fixture.post(kMoveSums, {{QStringLiteral("proxyUserToken"), token}},
            "{\"ids\":[\"" + kNotes1.toUtf8() + "\"],\"oldIds\":[\"" + kNotes2.toUtf8() + "\"]}");
        QCOMPARE(code(answer), 200);
        // "result" stands beside "code" at the top of the envelope, not inside "data".
        QCOMPARE(answer.envelope.value(QStringLiteral("result")), QVariant(true));
        // fileOf() lists again, so it follows whatever "resource" the first note has after the
        // move.
        QCOMPARE(fileOf(token, kNotes1), moved);

        const QString stranger = fixture.login(QStringLiteral("13800000007"), kPassword);
        const HttpResult refused = fixture.post(kMoveSums, {{QStringLiteral("proxyUserToken"), stranger}},
            "{\"ids\":[\"" + kLogo.toUtf8() + "\"],\"oldIds\":[\"" + kRequirements.toUtf8() + "\"]}");
        QCOMPARE(code(refused), 403);
        // An absent "result" is an invalid QVariant and differs from true, so leaving it out
        // counts as a refusal just as false does.
        QVERIFY(refused.envelope.value(QStringLiteral("result")) != QVariant(true));
    }
};

ORV_TEST_CLASS(TestDevServiceDriveTransfers, "net");
#include "tst_devservicedrivetransfers.moc"
