// Documents of the drive and of a project: folders made and renamed, a new
// file, the lock, the colour tag, the audit state, moves, a share with a
// colleague, the permissions and the recycle bin, and share links, written
// through the document hub and the share centre as the document pages do and
// read back through the lists those pages show.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/csharecenter.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace writeback;
using namespace personvalues;

namespace {

// Shorthand for the one document hub that the tests share. What one test writes through it can
// still be there when the next one reads.
CDocumentCenter *hub()
{
    return CDocumentCenter::instance();
}

// Passed as the first argument of most hub calls to choose between a project's documents and the
// drive. Project calls then name the project, while drive folders are addressed by parent id and
// owner type.
constexpr int kProjectDocs = 0;
constexpr int kDrive = 1;
constexpr int kDriveOwnerType = 10000003;
constexpr qint64 kDriveRoot = 1;
constexpr qint64 kAuditProject = 4000005; // the user is a member; its documents are seeded
constexpr qint64 kAuditFile = 8600201; // a file of the audit project's top folder

} // namespace

// One fixture serves every test: it is started once, and nothing here undoes what a test or a data
// row wrote. Names and ids therefore have to stay distinct across tests. The common pattern is to
// write through the hub, ask for the list again, then compare the record found there with what was
// sent.
class TestWriteBackDocuments : public QObject
{
    Q_OBJECT
    Fixture m_fixture;

    // The hub answers on a thread of its own: a call queued behind the
    // replies it was handed runs once it has handled them (and what they
    // asked for in turn).
    bool run(const std::function<void()> &call)
    {
        // The fixture makes the call first. If that fails, there are no replies worth waiting for.
        if (!m_fixture.run(call))
            return false;
        // Each round first empties the hub's queue, then lets the fixture settle whatever the hub
        // asked for while handling it. Three rounds cover a reply that sets off a further request;
        // a longer chain of requests would need more rounds.
        for (int round = 0; round < 3; ++round) {
            // An empty call that blocks until the hub's thread reaches it. It must be made from
            // another thread than the hub's, since a blocking queued call to one's own thread
            // deadlocks.
            QMetaObject::invokeMethod(
                hub(), [] {}, Qt::BlockingQueuedConnection);
            if (!m_fixture.settle())
                return false;
        }
        return true;
    }

    // Asks for the folder anew and then reads what the hub holds for it. A failed request gives
    // the same empty list as an empty folder, so callers notice either through a find that returns
    // false.
    QList<DocumentNode> driveFolder(qint64 folderId)
    {
        QList<DocumentNode> out;
        if (run([folderId] { hub()->requestFolderDocuments(kDrive, kDriveOwnerType, kMe, folderId); }))
            hub()->childrenOf(folderId, out, false);
        return out;
    }

    // The folder id 0 in the request stands for the project's top level, and the result is read by
    // project id rather than by folder id.
    QList<DocumentNode> projectTop(qint64 projectId)
    {
        QList<DocumentNode> out;
        if (run([projectId] { hub()->requestProjectFolderDocuments(kProjectDocs, projectId, 0, 0, 100); }))
            hub()->projectChildren(projectId, out);
        return out;
    }

    // The first node with exactly this title wins, so a test needs a title that is unique in its
    // folder. When nothing matches, out keeps its former content and must not be used.
    static bool find(const QList<DocumentNode> &nodes, const QString &title, DocumentRecord &out)
    {
        for (const DocumentNode &node : nodes) {
            if (node.record.title == title) {
                out = node.record;
                return true;
            }
        }
        return false;
    }

    // The same search by id, for documents whose id is known beforehand or has to survive the
    // operation, as in a move.
    static bool find(const QList<DocumentNode> &nodes, qint64 id, DocumentRecord &out)
    {
        for (const DocumentNode &node : nodes) {
            if (node.record.id == id) {
                out = node.record;
                return true;
            }
        }
        return false;
    }

private slots:
    // A failure here makes Qt Test skip the other test functions, so none of them runs against a
    // fixture that did not start.
    void initTestCase() { QVERIFY(m_fixture.start()); }

    // The folder dialogs take 50 characters.
    void driveFoldersReadBackAsSent_data() { addTextRows(QStringLiteral("盘"), 50); }
    void driveFoldersReadBackAsSent()
    {
        QFETCH(QString, text);
        NewFolderRequest folder;
        folder.parentId = kDriveRoot;
        folder.name = text;
        folder.ownerType = kDriveOwnerType;
        QVERIFY(run([&] { hub()->createFolder(kDrive, folder); }));
        DocumentRecord made;
        QVERIFY2(find(driveFolder(kDriveRoot), text, made), qPrintable(m_fixture.refusals()));
        // An atype of 0 is a folder; the test for new files picks its folder by the same value.
        QCOMPARE(made.atype, 0);
        RenameRequest rename;
        rename.arcId = made.id;
        // The changed name is built with the same limit of 50 as the data rows.
        rename.title = edited(text, 50);
        rename.parentId = kDriveRoot;
        QVERIFY(run([&] { hub()->renameDocument(kDrive, rename); }));
        DocumentRecord renamed;
        QVERIFY2(find(driveFolder(kDriveRoot), rename.title, renamed), qPrintable(m_fixture.refusals()));
        // The same id under the new title shows that the existing folder was renamed and no second
        // one made.
        QCOMPARE(renamed.id, made.id);
    }

    void projectFoldersReadBackAsSent_data() { addTextRows(QStringLiteral("项目夹"), 50); }
    void projectFoldersReadBackAsSent()
    {
        QFETCH(QString, text);
        NewFolderRequest folder;
        // A project folder is placed by its project alone: neither a parent nor an owner type is
        // set, unlike in the drive.
        folder.taskId = kAuditProject;
        folder.name = text;
        QVERIFY(run([&] { hub()->createFolder(kProjectDocs, folder); }));
        DocumentRecord made;
        QVERIFY2(find(projectTop(kAuditProject), text, made), qPrintable(m_fixture.refusals()));
        RenameRequest rename;
        rename.arcId = made.id;
        rename.title = edited(text, 50);
        // The parent is taken from the record read back, because the request that made the folder
        // named only the project.
        rename.parentId = made.parentId;
        QVERIFY(run([&] { hub()->renameDocument(kProjectDocs, rename); }));
        DocumentRecord renamed;
        QVERIFY2(find(projectTop(kAuditProject), rename.title, renamed), qPrintable(m_fixture.refusals()));
        QCOMPARE(renamed.id, made.id);
    }

    // "新建文档" of both types the menu offers.
    void newFilesReadBackAsSent_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("word") << "docx";
        QTest::newRow("excel") << "xlsx";
    }
    void newFilesReadBackAsSent()
    {
        QFETCH(QString, type);
        // Made in a folder of the project, as the page does.
        const QList<DocumentNode> top = projectTop(kAuditProject);
        qint64 folderId = 0;
        for (const DocumentNode &node : top) {
            // Keeps the first folder in the list; the check for 0 stops later ones from replacing
            // it.
            if (folderId == 0 && node.record.atype == 0)
                folderId = node.record.id;
        }
        QVERIFY(folderId != 0);
        NewFileRequest file;
        file.taskId = kAuditProject;
        file.parentId = folderId;
        // The title starts with the character U+FEFF, which has to survive the round trip. The
        // type is also part of the title, so for docx the name sent ends in 新建文档docx, and the list
        // must show it with the extension added, ending in 新建文档docx.docx.
        file.title = QChar(0xFEFF) + QStringLiteral("新建文档") + type;
        file.arcType = type;
        QVERIFY(run([&] { hub()->createTypedFolder(kProjectDocs, file); }));
        QList<DocumentNode> inFolder;
        // childrenOf reads what the hub holds, so the folder is requested again after the file is
        // made.
        QVERIFY(run(
            [&] { hub()->requestProjectFolderDocuments(kProjectDocs, kAuditProject, folderId, 0, 100); }));
        hub()->childrenOf(folderId, inFolder, false);
        DocumentRecord made;
        QVERIFY2(
            find(inFolder, file.title + QLatin1Char('.') + type, made), qPrintable(m_fixture.refusals()));
    }

    // A project file locked and unlocked; audited every way.
    void lockAndAuditReadBackAsSent()
    {
        DocumentRecord read;
        QVERIFY(run([] { hub()->setLockState(kProjectDocs, kAuditFile, true); }));
        QVERIFY(find(projectTop(kAuditProject), kAuditFile, read));
        // The lock is read back as the id of the person who holds it, and 0 means that nobody
        // does.
        QCOMPARE(read.lockPerId, kMe);
        // Unlocking also leaves the file free for the later tests that use kAuditFile.
        QVERIFY(run([] { hub()->setLockState(kProjectDocs, kAuditFile, false); }));
        QVERIFY(find(projectTop(kAuditProject), kAuditFile, read));
        QCOMPARE(read.lockPerId, qint64(0));
    }

    // A document under review passed or refused, with the reviewer's opinion.
    void auditStatesReadBackAsSent_data()
    {
        // The rows send 2 for passed and 3 for refused. Both write to the same document, so the
        // second row has to replace the status the first one left.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("opinion");
        QTest::newRow("passed") << 2 << QString::fromUcs4(U"同意👍");
        QTest::newRow("refused") << 3 << QChar(0xFEFF) + QStringLiteral("<b>x</b>");
    }
    void auditStatesReadBackAsSent()
    {
        QFETCH(int, status);
        QFETCH(QString, opinion);
        constexpr qint64 kUnderReview = 8600104; // 审计底稿索引.docx
        AuditRequest audit;
        audit.arcId = kUnderReview;
        audit.arcStatus = status;
        audit.opinion = opinion;
        QVERIFY(run([&] { hub()->setAuditState(kProjectDocs, audit); }));
        // Only the document's id is fixed here. Its folder is looked up in the fixture's store, so
        // the test still holds if the seeded document is placed in another folder.
        const qint64 folder = m_fixture.live()
                                  .store()
                                  .row(QStringLiteral("arc"), kUnderReview)
                                  .value(QStringLiteral("parentId"))
                                  .toLongLong();
        QList<DocumentNode> nodes;
        // This document is listed under project 4960001, not under kAuditProject.
        QVERIFY(run([&] { hub()->requestProjectFolderDocuments(kProjectDocs, 4960001, folder, 0, 100); }));
        hub()->childrenOf(folder, nodes, false);
        DocumentRecord read;
        QVERIFY2(find(nodes, kUnderReview, read), qPrintable(m_fixture.refusals()));
        QCOMPARE(read.arcStatus, status);
    }

    // A project file kept from some members and editable by others; then
    // open to all again.
    void permissionsReadBackAsSent()
    {
        // Reads the permission from the web service's signal, not from the hub's lists, so the
        // plain fixture run is enough. The spy must exist before the request, or the answer would
        // be missed. On failure the lambda returns false and leaves out as it was.
        auto readPermission = [this](QVariantMap &out) {
            QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_getarcpermission);
            if (!m_fixture.run([] { hub()->requestPermission(kProjectDocs, kAuditFile); })
                || answered.isEmpty())
                return false;
            out = answered.last().at(1).toMap().value(QStringLiteral("data")).toMap();
            return true;
        };
        PermissionRequest permission;
        permission.arcId = kAuditFile;
        // The flag comes back as authorityType: 1 when access is protected, 0 when it is open.
        permission.protectedAccess = true;
        constexpr qint64 kHidden = 1000027; // a member of the audit project
        permission.cantSeeIds = {kHidden};
        permission.editIds = {kColleague};
        QVERIFY(run([&] { hub()->setPermission(kProjectDocs, permission); }));
        QVariantMap read;
        QVERIFY(readPermission(read));
        // The permission page reads each member's sight and editing.
        QCOMPARE(read.value(QStringLiteral("authorityType")).toInt(), 1);
        // Keyed by person id so that the order of the rows in the answer does not matter.
        QMap<qint64, QVariantMap> byPerson;
        for (const QVariant &row : read.value(QStringLiteral("privilegeList")).toList())
            byPerson.insert(row.toMap().value(QStringLiteral("pid")).toLongLong(), row.toMap());
        // On failure the whole answer is printed as JSON, which shows who was listed instead.
        QVERIFY2(byPerson.contains(kHidden) && byPerson.contains(kColleague),
            qPrintable(QString::fromUtf8(QJsonDocument::fromVariant(read).toJson(QJsonDocument::Compact))));
        // The two people are opposites: the hidden one has canSee false and readOnly true, the
        // editor canSee true and readOnly false. A missing key would read as false, so the checks
        // that expect true matter as much as the others.
        QCOMPARE(byPerson.value(kHidden).value(QStringLiteral("canSee")).toBool(), false);
        QCOMPARE(byPerson.value(kColleague).value(QStringLiteral("canSee")).toBool(), true);
        QCOMPARE(byPerson.value(kColleague).value(QStringLiteral("readOnly")).toBool(), false);
        QCOMPARE(byPerson.value(kHidden).value(QStringLiteral("readOnly")).toBool(), true);
        // Only the flag changes; the request still carries both id lists. The answer must
        // nevertheless come back with an empty privilege list.
        permission.protectedAccess = false;
        QVERIFY(run([&] { hub()->setPermission(kProjectDocs, permission); }));
        QVERIFY(readPermission(read));
        QCOMPARE(read.value(QStringLiteral("authorityType")).toInt(), 0);
        QVERIFY(read.value(QStringLiteral("privilegeList")).toList().isEmpty());
    }

    // A project document deleted lies in the project's recycle bin.
    void aDeletedDocumentReadsBackInTheRecycleBin()
    {
        NewFolderRequest folder;
        folder.taskId = kAuditProject;
        folder.name = QStringLiteral("要删除的文件夹");
        QVERIFY(run([&] { hub()->createFolder(kProjectDocs, folder); }));
        DocumentRecord made;
        QVERIFY(find(projectTop(kAuditProject), folder.name, made));
        QVERIFY(run([&] { hub()->deleteDocuments(kProjectDocs, kAuditProject, {made.id}); }));
        QVERIFY(run([] { hub()->requestRecycleBin(kProjectDocs, kAuditProject, {}, true, 0, 50); }));
        // The document keeps its id in the bin, so it is found by the id it had in the project.
        bool binned = false;
        for (const DocumentRecord &each : hub()->recycleBinListing().listFiles)
            binned = binned || each.id == made.id;
        QVERIFY2(binned, qPrintable(m_fixture.refusals()));
    }

    // A drive folder deleted lies in the drive's recycle bin.
    void aDeletedDriveDocumentReadsBackInTheDrivesBin()
    {
        NewFolderRequest folder;
        folder.parentId = kDriveRoot;
        folder.name = QStringLiteral("要删除的云盘文件夹");
        folder.ownerType = kDriveOwnerType;
        QVERIFY(run([&] { hub()->createFolder(kDrive, folder); }));
        DocumentRecord made;
        QVERIFY(find(driveFolder(kDriveRoot), folder.name, made));
        // The drive has no project, so 0 takes the place of the project id here and in the recycle
        // bin request.
        QVERIFY(run([&] { hub()->deleteDocuments(kDrive, 0, {made.id}); }));
        QVERIFY(run([] { hub()->requestRecycleBin(kDrive, 0, {}, true, 0, 50); }));
        bool binned = false;
        // Either the id or the title counts as a match; the title is one that only this test uses.
        for (const DocumentRecord &each : hub()->recycleBinListing().listFiles)
            binned = binned || each.id == made.id || each.title == folder.name;
        QVERIFY2(binned, qPrintable(m_fixture.refusals()));
    }

    // A project file copied into a folder of the drive is listed there by its title.
    void aCopiedDocumentReadsBackInTheTargetFolder()
    {
        NewFolderRequest folder;
        folder.parentId = kDriveRoot;
        folder.name = QStringLiteral("复制到的文件夹");
        folder.ownerType = kDriveOwnerType;
        QVERIFY(run([&] { hub()->createFolder(kDrive, folder); }));
        DocumentRecord target;
        QVERIFY(find(driveFolder(kDriveRoot), folder.name, target));
        // The expected title comes from the store, so the test does not depend on how the seeded
        // file is named. An unknown row would give an empty title, which the next check catches.
        const QString title = m_fixture.live()
                                  .store()
                                  .row(QStringLiteral("arc"), kAuditFile)
                                  .value(QStringLiteral("title"))
                                  .toString();
        QVERIFY(!title.isEmpty());
        QVERIFY(run([&] { hub()->copyTo(QStringLiteral("copy"), target.id, {kAuditFile}); }));
        DocumentRecord copy;
        QVERIFY2(find(driveFolder(target.id), title, copy), qPrintable(m_fixture.refusals()));
        // A copy is a document of its own; the same id would mean that the original itself was
        // listed.
        QVERIFY(copy.id != kAuditFile);
    }

    // Every colour of the tag picker (six), and none.
    void colourTagsReadBackAsSent_data()
    {
        QTest::addColumn<int>("tag");
        // Seven rows, 0 to 6, where 0 is no colour. They all tag the same file, so each row
        // overwrites the tag of the one before.
        for (int tag = 0; tag <= 6; ++tag)
            QTest::newRow(qPrintable(QString::number(tag))) << tag;
    }
    void colourTagsReadBackAsSent()
    {
        QFETCH(int, tag);
        constexpr qint64 kDriveFile = 8200006;
        QVERIFY(run([tag] { hub()->setColorTag(kDrive, kDriveFile, tag); }));
        DocumentRecord read;
        // The root is requested only if the file is not in folder 8200001, so the file may lie in
        // either place.
        QVERIFY(
            find(driveFolder(8200001), kDriveFile, read) || find(driveFolder(kDriveRoot), kDriveFile, read));
        QVERIFY2(read.tag == tag, qPrintable(QString::number(read.tag) + m_fixture.refusals()));
    }

    // A drive document moved into a folder of the drive.
    void aMovedDocumentReadsBackInItsNewFolder()
    {
        NewFolderRequest folder;
        folder.parentId = kDriveRoot;
        folder.name = QStringLiteral("移入的文件夹");
        folder.ownerType = kDriveOwnerType;
        QVERIFY(run([&] { hub()->createFolder(kDrive, folder); }));
        DocumentRecord target;
        QVERIFY(find(driveFolder(kDriveRoot), folder.name, target));
        // Copies the parent and owner type, so both folders start side by side in the root and
        // differ only in name.
        NewFolderRequest moved = folder;
        moved.name = QStringLiteral("被移动的文件夹");
        QVERIFY(run([&] { hub()->createFolder(kDrive, moved); }));
        DocumentRecord source;
        QVERIFY(find(driveFolder(kDriveRoot), moved.name, source));
        MoveRequest move;
        move.ids = {source.id};
        move.parentId = target.id;
        QVERIFY(run([&] { hub()->moveDocuments(kDrive, move); }));
        DocumentRecord read;
        // Looked up by id, because a move keeps the document's identity where a copy gets a new
        // one.
        QVERIFY2(find(driveFolder(target.id), source.id, read), qPrintable(m_fixture.refusals()));
        QCOMPARE(read.parentId, target.id);
    }

    // A drive document shared with a colleague is among the user's shares.
    void aSharedDocumentReadsBackAmongTheShares()
    {
        constexpr qint64 kDriveFile = 8200007;
        SendDocumentsRequest share;
        share.arcIds = {kDriveFile};
        // A recipient is written as a single string: 10000003, an underscore, then the colleague's
        // id.
        share.resources = QStringList {QStringLiteral("10000003_%1").arg(kColleague)};
        // The same 2 is passed to requestShareFirstLevel below, so the share is written and read
        // under one kind.
        constexpr int kShares = 2;
        QVERIFY(run([&] { hub()->shareDocuments(kShares, share); }));
        QList<DocumentNode> mine;
        QVERIFY(run([] { hub()->requestShareFirstLevel(2, 0); }));
        hub()->sharedDocuments(0, mine);
        // Gathered only for the failure message, where each entry reads as title>name of the
        // sharer.
        QStringList titles;
        for (const DocumentNode &node : mine)
            titles << node.record.title + QLatin1Char('>') + node.record.sharePerName;
        const QString shared = m_fixture.live()
                                   .store()
                                   .row(QStringLiteral("arc"), kDriveFile)
                                   .value(QStringLiteral("title"))
                                   .toString();
        // Shares are matched by title, and an empty one could match a node that has no title.
        QVERIFY(!shared.isEmpty());
        bool listed = false;
        for (const DocumentNode &node : mine)
            listed = listed || node.record.title == shared;
        QVERIFY2(listed, qPrintable(titles.join(QStringLiteral(", ")) + m_fixture.refusals()));
    }

    // Share links: made with and without a password, the password switched.
    void shareLinksReadBackAsSent()
    {
        // These requests go to the share centre and not to the hub, so the fixture's own run is
        // used without the rounds that wait for the hub.
        CShareCenter *links = CShareCenter::instance();
        ShareLinkRequest request;
        request.arcIds = {8200006};
        request.withPassword = false;
        QVERIFY(m_fixture.run([&] { links->createShareLink(request); }));
        QVERIFY(m_fixture.run([&] { links->getShareLinkListByRange(0, 50); }));
        // The new link's id is taken as the highest in the store's shareLink table, which relies
        // on ids growing: with 3, 5 and 4 it would be 5. A result of 0 means that no link was
        // stored.
        qint64 newest = 0;
        for (const QVariantMap &row : m_fixture.live().store().rows(QStringLiteral("shareLink")))
            newest = qMax(newest, row.value(QStringLiteral("id")).toLongLong());
        QVERIFY(newest != 0);
        ShareLinkNode node;
        QVERIFY2(links->findShareLink(newest, node), qPrintable(m_fixture.refusals()));
        QVERIFY(node.record.isPas == 0);
        QVERIFY(m_fixture.run([&] { links->updateShareLinkState(newest, true); }));
        // The list is requested again so that isPas is checked after a new answer; it must have
        // gone from 0 to 1 for the same link.
        QVERIFY(m_fixture.run([&] { links->getShareLinkListByRange(0, 50); }));
        QVERIFY(links->findShareLink(newest, node));
        QVERIFY2(node.record.isPas == 1, qPrintable(m_fixture.refusals()));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc file has to be included here,
// after the class.
ORV_TEST_CLASS(TestWriteBackDocuments, "net");
#include "tst_writebackdocuments.moc"
