// Change replies through the loopback service: uploads and copies with their
// summaries, moves to the recycle bin, status, lock, colour and permission
// answers, new folders and files (with the follow-up requests the hub sends
// from its own thread), the error texts the pages show, and pages asked
// before a change and answered after it.
#include "documentfixture.h"

#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>
#include <support/queuedspy.h>
#include <support/testregistry.h>

#include <QTemporaryDir>
#include <QtTest>

using namespace doctest;
using namespace servicetest;

namespace {

// The drive lists a folder through the first path, a project through the second.
const QString kFolderPath = QStringLiteral("/tc/knowledgeService/findArcSummarys");
const QString kProjectFolderPath = QStringLiteral("/tc/taskService/findTaskArcTreeByParent");

// The changes a page answered late must not undo.
enum LateChange { Renamed, ColourTagged, Locked, Binned };

} // namespace

// Each test scripts answers by path, calls the hub, waits until the log shows the reply and then
// reads the hub's cache with findFile(). The hub is a singleton and the log stays connected to it
// from test to test.
class TestDocumentCenterChanges : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_fixture.start(Unscripted::FailedEnvelope));
        // Cleared after the start, so that signals left from the test before do not count in this
        // one.
        m_log.clear();
    }

    // Folder 55 with two children on the service.
    void loadFolder()
    {
        // The children are 100 and 101. Tests that call this rely on these ids and on the parent
        // 55.
        m_fixture.answer(kFolderPath, "{\"count\":2,\"list\":" + recordList(100, 2, 55) + "}");
        CDocumentCenter::instance()->requestSortedFolderDocuments(1, 10000003, kUserId, 55, 0, 30);
        QTRY_COMPARE(m_log.count("getdocument"), 1);
        // The listing's own signal is dropped, so callers count from zero.
        m_log.clear();
    }

    // A record the service already held is reported, not cached.
    void uploadAddsOnlyNewRecords()
    {
        loadFolder();
        m_fixture.answerFile(
            QStringLiteral("/tc/knowledgeService/overridArc"), QStringLiteral("documents/upload_two.json"));
        CDocumentCenter *hub = CDocumentCenter::instance();
        SameNameFilesRequest cover;
        cover.guid = QStringLiteral("g7");
        cover.arcIds = {1};
        cover.spaceFileIds = {2};
        hub->coverFiles(1, cover);
        // upLoadCopy is the last of the three signals, so once it is there the whole sequence can
        // be compared.
        QTRY_COMPARE(m_log.count("upLoadCopy"), 1);
        QCOMPARE(m_log.names(), (QStringList {"uploaddoc", "getdocument", "upLoadCopy"}));
        QCOMPARE(m_log.last("uploaddoc").value(0).toString(), QStringLiteral("g7"));
        // The folder reported as changed is the one the new record went into.
        QCOMPARE(m_log.last("getdocument").value(0).toLongLong(), 55);
        const QVariantList summaries = m_log.last("uploaddoc").value(1).toList();
        QCOMPARE(summaries.size(), 2);
        const QVariantMap first = summaries.first().toMap();
        QCOMPARE(first.value("arcId").toLongLong(), 300);
        QCOMPARE(first.value("spaceFileId").toLongLong(), 8001);
        // More than a signed 32-bit integer can hold (2147483647), so a size narrowed on the way
        // would show here.
        QCOMPARE(first.value("asize").toLongLong(), Q_INT64_C(3000000000));
        QCOMPARE(summaries.at(1).toMap().value("exists").toBool(), true);
        QCOMPARE(summaries.at(1).toMap().value("oldId").toLongLong(), 12);

        DocumentNode folder;
        QVERIFY(hub->findFile(55, folder, false));
        // Two children from loadFolder() plus the one new record. The set of ids has to agree with
        // the count.
        QCOMPARE(folder.childCount, 3);
        QCOMPARE(folder.childIdSet.size(), 3);
        DocumentNode node;
        QVERIFY(!hub->findFile(301, node, false));
    }

    // The temporary upload of the user's own drive (a new head picture):
    // its answer reaches the page decoded, with the page's guid; a refusal,
    // an answer without the list and a lost request all end the page's wait.
    void myDriveUploadAnswersWithItsRecords_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: no answer comes
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("message");
        // The id is 2^53 + 1, which a double cannot hold: read as a number it would turn into
        // 9007199254740992. The bare 5 in the list is no record and is left out, so a single id is
        // expected.
        QTest::newRow("stored") << QByteArray(
            R"({"code":200,"data":[{"id":"9007199254740993","title":"头像 🙂.png"},5]})")
                                << true << QList<qint64> {Q_INT64_C(9007199254740993)} << QString();
        QTest::newRow("refused") << QByteArray(R"({"code":500,"message":"空间不足","data":null})") << false
                                 << QList<qint64>() << QStringLiteral("空间不足");
        // The envelope reports success but its data is an object, not a list. That counts as a
        // failure, and there is no service text to pass on.
        QTest::newRow("no list") << QByteArray(R"({"code":200,"data":{"id":5}})") << false << QList<qint64>()
                                 << QString();
        QTest::newRow("no answer") << QByteArray() << false << QList<qint64>() << QString();
    }

    void myDriveUploadAnswersWithItsRecords()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("头像.png"));
        QFile file(path);
        // The upload works from a path, so a real file with content has to exist and be closed
        // before the hub is called.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("PNG") == 3);
        file.close();
        // The empty answer marks the row in which the request gets no reply at all.
        if (answer.isEmpty())
            QVERIFY(m_fixture.refuseConnections());
        else
            m_fixture.server.route("POST", QStringLiteral("/tc/spaceService/uploadFile"),
                orvtest::Answer::raw(answer, "application/json"));
        CDocumentCenter *hub = CDocumentCenter::instance();
        // The log does not watch this signal, so the test needs a spy, created before the upload
        // starts.
        orvtest::QueuedSpy uploaded(hub, &CDocumentCenter::signal_myDriveFilesUploaded);
        UploadFilesRequest request;
        request.paths = QStringList {path};
        request.guid = QStringLiteral("avatar-头像");
        hub->copyToMyDrive(1, request);
        QVERIFY(uploaded.wait(15000));
        QCOMPARE(uploaded.count(), 1);
        const QList<QVariant> heard = uploaded.first();
        // The guid is how a page recognises its own upload, so it must come back unchanged on
        // failure too, including characters outside ASCII.
        QCOMPARE(heard.at(0).toString(), request.guid);
        QCOMPARE(heard.at(1).toBool(), ok);
        QList<qint64> got;
        for (const DocumentRecord &record : heard.at(2).value<QList<DocumentRecord>>())
            got << record.id;
        QCOMPARE(got, ids);
        // Guarded because the failing rows bring an empty list, on which first() must not be
        // called.
        if (ok)
            QCOMPARE(
                heard.at(2).value<QList<DocumentRecord>>().first().title, QStringLiteral("头像 🙂.png"));
        // Filled just for the service's refusal; the malformed and the lost answer both leave it
        // empty.
        QCOMPARE(heard.at(3).toString(), message);
    }

    void copyWithoutAListStillAnswers()
    {
        m_fixture.answer(QStringLiteral("/tc/taskService/copyArc"), R"({"oops":1})");
        CDocumentCenter::instance()->copyTo(4, 9, {1});
        // getdocument comes second, after copyto, so waiting for it covers both.
        QTRY_COMPARE(m_log.count("getdocument"), 1);
        QCOMPARE(m_log.names(), (QStringList {"copyto", "getdocument"}));
        QCOMPARE(m_log.last("copyto").value(0).toInt(), 4);
        // A reply without a list still ends the copy: the first argument of the call comes back
        // with no summaries, and folder 0 is reported as changed.
        QVERIFY(m_log.last("copyto").value(1).toList().isEmpty());
        QCOMPARE(m_log.last("getdocument").value(0).toLongLong(), 0);
    }

    // Moving a folder to the bin takes it out of its parent (count and
    // order) and out of every project's top level.
    void moveToRecycleBin()
    {
        m_fixture.answerFile(
            QStringLiteral("/tc/taskService/findTaskArcTree"), QStringLiteral("documents/project_tree.json"));
        CDocumentCenter *hub = CDocumentCenter::instance();
        // The project's top level has to be in the cache first, then folder 502 with its children
        // 600 and 601, so that the removal has something to take out on both levels.
        hub->openFolder(0, 5);
        QTRY_COMPARE(m_log.count("getprojectdoc"), 1);
        m_fixture.answer(QStringLiteral("/tc/taskService/findTaskArcTreeByParent"),
            "{\"count\":2,\"list\":" + recordList(600, 2, 502) + "}");
        hub->requestProjectFolderDocuments(0, 5, 502, 0, 30);
        // Both listings are logged under the same name and the log is not cleared in between,
        // hence 2.
        QTRY_COMPARE(m_log.count("getprojectdoc"), 2);

        m_fixture.answer(QStringLiteral("/tc/taskService/moveTaskArcToRecycleBin"), "null");
        // A folder and one of its own children in the same call; both have to leave the cache.
        hub->deleteDocuments(0, 5, {600, 502});
        QTRY_COMPARE(m_log.count("deletedocument"), 1);
        QCOMPARE(m_log.last("deletedocument").value(0).toLongLong(), 0);

        DocumentNode node;
        QVERIFY(!hub->findFile(600, node, false));
        QVERIFY(!hub->findFile(502, node, false));
        QList<DocumentNode> roots;
        QVERIFY(hub->projectChildren(5, roots));
        QCOMPARE(roots.size(), 1);
        // With 502 gone, 501 is all that remains at the project's top level.
        QCOMPARE(roots.first().record.id, 501);
        // The cache need not hold a node for folder 0, but if it does, that node must have lost
        // 502 as well.
        QVERIFY(!hub->findFile(0, node, false) || !node.childIdSet.contains(502));
    }

    void parentLosesTheRemovedChild()
    {
        loadFolder();
        m_fixture.answer(QStringLiteral("/tc/knowledgeService/moveArcToPersonalRecycleBin"), "null");
        CDocumentCenter *hub = CDocumentCenter::instance();
        // Kind 1 goes to the personal recycle bin; the test above uses kind 0 with a project id
        // and the project's path.
        hub->deleteDocuments(1, 0, {100});
        QTRY_COMPARE(m_log.count("deletedocument"), 1);
        // The parent's id is reported, not the id of the removed document.
        QCOMPARE(m_log.last("deletedocument").value(0).toLongLong(), 55);
        DocumentNode folder;
        QVERIFY(hub->findFile(55, folder, false));
        QCOMPARE(folder.childCount, 1);
        // The count and the ordered list are kept separately, so both are checked after the
        // removal.
        QCOMPARE(folder.children, QList<qint64> {101});
    }

    // Colour tags are reported only for cached documents; permissions always.
    void colourTagAndPermission()
    {
        loadFolder();
        CDocumentCenter *hub = CDocumentCenter::instance();
        m_fixture.answer(QStringLiteral("/tc/knowledgeService/updateArcTag"), "null");
        // Waits on the web service's signal, one layer below the hub's report. The hub stays
        // silent about document 999, so without this barrier the count of 0 would pass before the
        // reply had even come.
        ReplyBarrier tags(CDocumentCenter::instance(), &CWebService::signal_response_updatefilecolortag);
        hub->setColorTag(1, 999, 3);
        QVERIFY(tags.waitFor(1));
        QCOMPARE(m_log.count("updatefilecolortag"), 0);
        hub->setColorTag(1, 100, 3);
        QTRY_COMPARE(m_log.count("updatefilecolortag"), 1);
        // The document's id, then the new tag; the cached record has to agree.
        QCOMPARE(m_log.last("updatefilecolortag"), (QVariantList {qlonglong(100), 3}));
        DocumentNode node;
        QVERIFY(hub->findFile(100, node, false));
        QCOMPARE(node.record.tag, 3);

        m_fixture.answer(QStringLiteral("/tc/taskAuthorityService/editArcPrivilege2"), "null");
        PermissionRequest permission;
        // Not in the cache, yet the permission change is reported all the same, unlike the colour
        // tag.
        permission.arcId = 999;
        permission.protectedAccess = true;
        hub->setPermission(0, permission);
        QTRY_COMPARE(m_log.count("updatedocperm"), 1);
        permission.arcId = 101;
        hub->setPermission(0, permission);
        QTRY_COMPARE(m_log.count("updatedocperm"), 2);
        QVERIFY(hub->findFile(101, node, false));
        // Protected access is kept as authorityType 1 and goes back to 0 when it is lifted.
        QCOMPARE(node.record.authorityType, 1);
        permission.protectedAccess = false;
        hub->setPermission(0, permission);
        QTRY_COMPARE(m_log.count("updatedocperm"), 3);
        QVERIFY(hub->findFile(101, node, false));
        QCOMPARE(node.record.authorityType, 0);
    }

    void statusAndLock()
    {
        loadFolder();
        CDocumentCenter *hub = CDocumentCenter::instance();
        m_fixture.answer(QStringLiteral("/tc/taskService/updateTaskArcStatus"), "null");
        AuditRequest audit;
        audit.arcId = 100;
        audit.arcStatus = 2;
        audit.auditId = 44;
        hub->setAuditState(0, audit);
        QTRY_COMPARE(m_log.count("updatedocstatus"), 1);
        // With an audit id of 44 the report carries that id instead of the document's, and the
        // cached document 100 keeps its status 0. The second call has no audit id, and there the
        // status of 100 itself changes.
        QCOMPARE(m_log.last("updatedocstatus"), (QVariantList {qlonglong(44), 2}));
        DocumentNode node;
        QVERIFY(hub->findFile(100, node, false));
        QCOMPARE(node.record.arcStatus, 0);
        audit.arcStatus = 1;
        audit.auditId = 0;
        hub->setAuditState(0, audit);
        QTRY_COMPARE(m_log.count("updatedocstatus"), 2);
        QVERIFY(hub->findFile(100, node, false));
        QCOMPARE(node.record.arcStatus, 1);

        m_fixture.answer(QStringLiteral("/tc/knowledgeService/updateArcLockPerId"), "null");
        // The lock goes through the knowledge service's path although the kind is 0.
        hub->setLockState(0, 100, true);
        QTRY_COMPARE(m_log.count("updateLockStatus"), 1);
        QVERIFY(hub->findFile(100, node, false));
        // A locked document holds the id of the user who locked it; 0 means it is not locked.
        QCOMPARE(node.record.lockPerId, kUserId);
        hub->setLockState(0, 100, false);
        QTRY_COMPARE(m_log.count("updateLockStatus"), 2);
        QVERIFY(hub->findFile(100, node, false));
        QCOMPARE(node.record.lockPerId, 0);
    }

    void renameInTheDrive()
    {
        loadFolder();
        m_fixture.answer(QStringLiteral("/tc/knowledgeService/updateArcTitle"), "null");
        // A rename in the drive emits none of the signals the log watches, as the empty log below
        // confirms, so the web service's reply is the one thing to wait for.
        ReplyBarrier renames(CDocumentCenter::instance(), &CWebService::signal_response_renamedocment);
        CDocumentCenter *hub = CDocumentCenter::instance();
        RenameRequest rename;
        rename.arcId = 101;
        rename.title = QStringLiteral("改名.docx");
        rename.parentId = 55;
        hub->renameDocument(1, rename);
        QVERIFY(renames.waitFor(1));
        DocumentNode node;
        QVERIFY(hub->findFile(101, node, false));
        QCOMPARE(node.record.title, QStringLiteral("改名.docx"));
        QVERIFY(m_log.emissions.isEmpty());

        // Renamed by id alone: the folder comes from the cache; a document
        // the hub does not hold sends nothing.
        QVERIFY(!hub->renameInFolder(1, 999, QStringLiteral("无")));
        QVERIFY(hub->renameInFolder(1, 101, QStringLiteral("再改.docx")));
        // The barrier counts from its creation, so the second rename is reply number 2.
        QVERIFY(renames.waitFor(2));
        const auto sent = m_fixture.requestsTo(QStringLiteral("/tc/knowledgeService/updateArcTitle"));
        // One request for each successful rename; the refused call for 999 left no trace.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().header("parentId"), QByteArray("55"));
        QCOMPARE(sent.last().header("arcId"), QByteArray("101"));
        QVERIFY(hub->findFile(101, node, false));
        QCOMPARE(node.record.title, QStringLiteral("再改.docx"));
    }

    // A new file in my drive asks the hub's thread for the drive tree and
    // the folder again; an existing one is reported with its description.
    void newFileInTheDrive()
    {
        m_fixture.answer(
            QStringLiteral("/tc/taskService/createTaskArc"), R"({"id":400,"parentId":9,"title":"a.docx"})");
        CDocumentCenter *hub = CDocumentCenter::instance();
        NewFileRequest file;
        file.parentId = 9;
        file.title = QStringLiteral("a.docx");
        file.arcType = QStringLiteral("2");
        hub->createTypedFolder(1, file);
        // The signal is named for errors but carries the success text as well.
        QTRY_COMPARE(m_log.count("errorMessage"), 1);
        QCOMPARE(m_log.last("errorMessage").value(0).toString(), QStringLiteral("新建文件成功"));
        const auto tree = m_fixture.requestsTo(QStringLiteral("/tc/knowledgeService/showArcTree"));
        // The drive tree and folder 9 are asked for again. Their answers are not scripted here;
        // what counts is that the requests go out with the right headers.
        QCOMPARE(tree.size(), 1);
        QCOMPARE(tree.first().header("arcType"), QByteArray("1"));
        const auto folder = m_fixture.requestsTo(kFolderPath);
        QCOMPARE(folder.size(), 1);
        QCOMPARE(folder.first().header("folderId"), QByteArray("9"));
        QCOMPARE(folder.first().header("ownerId"), QByteArray::number(kUserId));

        // Replaces the earlier answer on the same path. The reply now says the file exists, and
        // its description is shown instead of the success text.
        m_fixture.answer(
            QStringLiteral("/tc/taskService/createTaskArc"), R"({"exists":true,"description":"文件已存在"})");
        file.taskId = 5;
        hub->createTypedFolder(0, file);
        QTRY_COMPARE(m_log.count("errorMessage"), 2);
        QCOMPARE(m_log.last("errorMessage").value(0).toString(), QStringLiteral("文件已存在"));
    }

    void newFolderErrorsAreShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("messages");
        // For a project, 414 brings the service's text to the page and 500 shows nothing; the
        // drive shows the text for 500 too.
        QTest::newRow("project 414") << 0 << QStringLiteral("/tc/taskService/addArcFolder") << 414 << 1;
        QTest::newRow("project 500") << 0 << QStringLiteral("/tc/taskService/addArcFolder") << 500 << 0;
        QTest::newRow("drive any failure") << 1 << QStringLiteral("/tc/knowledgeService/addArc") << 500 << 1;
    }

    void newFolderErrorsAreShown()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(int, messages);
        m_fixture.answer(path, "null", code, QStringLiteral("名称重复"));
        // Project and drive folders are answered through different signals. A barrier is needed
        // because the row that expects no message would otherwise have nothing to wait for.
        ReplyBarrier barrier(CDocumentCenter::instance(),
            kind == 0 ? &CWebService::signal_response_createfolder
                      : &CWebService::signal_response_mydoccreatefolder);
        NewFolderRequest folder;
        folder.parentId = 9;
        folder.name = QStringLiteral("f");
        folder.taskId = 5;
        folder.ownerType = 10000003;
        CDocumentCenter::instance()->createFolder(kind, folder);
        QVERIFY(barrier.waitFor(1));
        QCOMPARE(m_log.count("errorMessage"), messages);
        if (messages)
            QCOMPARE(m_log.last("errorMessage").value(0).toString(), QStringLiteral("名称重复"));
        // A failed creation must not reload the folder.
        QCOMPARE(m_log.count("getdocument"), 0);
    }

    // A new project folder answered in another form is no folder: the one
    // who asked hears a failure, never a success.
    void malformedNewFolderAnswerIsAFailure()
    {
        // The envelope succeeds, but the data is an array where a folder object is needed.
        m_fixture.answer(QStringLiteral("/tc/taskService/addArcFolder"), "[1]");
        CDocumentCenter *hub = CDocumentCenter::instance();
        orvtest::QueuedSpy answered(hub, &CDocumentCenter::signal_response_createfolder);
        orvtest::QueuedSpy refused(hub, &CDocumentCenter::signal_request_refused);
        NewFolderRequest folder;
        folder.parentId = 9;
        folder.name = QStringLiteral("f");
        folder.taskId = 5;
        hub->createFolder(0, folder);
        QVERIFY(answered.wait());
        // The parent's id comes first, then whether the folder was made.
        QCOMPARE(answered.first().at(0).toLongLong(), 9);
        QVERIFY(!answered.first().at(1).toBool());
        // The refusal is a second signal and names the kind of request and the parent. Its text is
        // empty, because the service itself did not refuse anything.
        QTRY_COMPARE(refused.size(), 1);
        QCOMPARE(refused.first().at(0).toInt(), int(MethodType_CreateFolder));
        QCOMPARE(refused.first().at(1).toLongLong(), 9);
        QVERIFY(refused.first().at(2).toString().isEmpty());
        QCOMPARE(m_log.count("getdocument"), 0);
    }

    void newFolderInTheDriveReloads()
    {
        m_fixture.answer(QStringLiteral("/tc/knowledgeService/addArc"), R"({"id":401})");
        NewFolderRequest request;
        request.parentId = 9;
        request.name = QStringLiteral("f");
        request.ownerType = 10000003;
        CDocumentCenter::instance()->createFolder(1, request);
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("/tc/knowledgeService/showArcTree")).size(), 1);
        const auto folder = m_fixture.requestsTo(kFolderPath);
        QCOMPARE(folder.size(), 1);
        // The parent is listed again, not the new folder 401.
        QCOMPARE(folder.first().header("folderId"), QByteArray("9"));
    }

    void binAndShareAnswers()
    {
        CDocumentCenter *hub = CDocumentCenter::instance();
        // A refused clear is reported with the service's text and reloads
        // nothing; an agreed one reloads the bin.
        m_fixture.answer(QStringLiteral("/tc/taskService/clearTaskRecycleBin"), "null", 500,
            QStringLiteral("没有权限清空回收站"));
        // The first clear is refused, the second agreed to, on the same path; each ends in a
        // signal of its own, so the two outcomes cannot be mixed up.
        hub->clearRecycleBin(0, 5);
        QTRY_COMPARE(m_log.count("clearrecyclebinrefused"), 1);
        QCOMPARE(
            m_log.last("clearrecyclebinrefused").value(0).toString(), QStringLiteral("没有权限清空回收站"));
        QCOMPARE(m_log.count("deleterecyclebinfiles"), 0);
        m_fixture.answer(QStringLiteral("/tc/taskService/clearTaskRecycleBin"), "true");
        hub->clearRecycleBin(0, 5);
        QTRY_COMPARE(m_log.count("deleterecyclebinfiles"), 1);
        QCOMPARE(m_log.last("deleterecyclebinfiles").value(0).toLongLong(), 0);

        m_fixture.answer(QStringLiteral("/tc/knowledgeService/deleteShare"), "null");
        hub->cancelShare(2, {900});
        // Cancelling a share makes the hub ask for the user's own shares again.
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("/tc/knowledgeService/findShareSumOfMine")).size(), 1);

        m_fixture.answerFile(
            QStringLiteral("/tc/taskService/findArcVersion"), QStringLiteral("documents/versions.json"));
        hub->requestVersionList(0, 7);
        QTRY_COMPARE(m_log.count("getdocversion"), 1);
        hub->restoreVersion(0, 7, 71);
        // Restoring a version reports through the same signal as the listing, so the second
        // emission marks its end. The versions are then read from the cache by document id.
        QTRY_COMPARE(m_log.count("getdocversion"), 2);
        QList<DocumentVersionRecord> versions;
        QVERIFY(hub->versionList(7, versions));
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().id, 72);
    }

    // A page of a folder asked before a change of one of its documents was
    // answered and answered after it holds the document as it was: the
    // change stays (a removed document stays away). A page asked after the
    // change is the service's word again.
    void aPageAnsweredLateKeepsWhatChangedSince_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("project");
        QTest::newRow("drive, renamed") << int(Renamed) << false;
        QTest::newRow("drive, colour tag") << int(ColourTagged) << false;
        QTest::newRow("drive, locked") << int(Locked) << false;
        QTest::newRow("drive, moved to the bin") << int(Binned) << false;
        // The project row has a path, a signal and a form of rename answer that differ from the
        // drive's, so it runs the same steps through the other branch.
        QTest::newRow("project folder, renamed") << int(Renamed) << true;
    }
    void aPageAnsweredLateKeepsWhatChangedSince()
    {
        QFETCH(int, change);
        QFETCH(bool, project);
        CDocumentCenter *hub = CDocumentCenter::instance();
        // Both folders get the same two children, 100 and 101; 101 is the one that changes.
        const qint64 folder = project ? 502 : 55;
        const QString pagePath = project ? kProjectFolderPath : kFolderPath;
        const char *pageSignal = project ? "getprojectdoc" : "getdocument";
        const QByteArray page = "{\"count\":2,\"list\":" + recordList(100, 2, folder) + "}";
        // The page is asked three times in exactly the same way: before the change, across it and
        // after it.
        auto askPage = [&] {
            if (project)
                hub->requestProjectFolderDocuments(0, 5, folder, 0, 30);
            else
                hub->requestSortedFolderDocuments(1, 10000003, kUserId, folder, 0, 30);
        };
        // Puts title, tag and lock in one string, so a late page that overwrites any of them shows
        // up in a single comparison. A document missing from the cache reads as "gone".
        auto stateOf101 = [&] {
            DocumentNode node;
            if (!hub->findFile(101, node, false))
                return QStringLiteral("gone");
            return QStringLiteral("%1 tag %2 lock %3")
                .arg(node.record.title)
                .arg(node.record.tag)
                .arg(node.record.lockPerId);
        };
        m_fixture.answer(pagePath, page);
        askPage();
        QTRY_COMPARE(m_log.count(pageSignal), 1);
        const QString listed = stateOf101();
        QCOMPARE(listed, QStringLiteral("文档101 tag 0 lock 0"));

        // The same page asked again, held at the service until the change is in.
        m_fixture.server.route("POST", pagePath, orvtest::Answer::envelopeRaw(200, page).heldUntil("page"));
        askPage();
        // The held request must have reached the service before the change is sent, or the page
        // would not count as asked before it. The first listing was request 1, so this one is 2.
        QVERIFY(m_fixture.server.waitForRequestsTo(pagePath, 2));
        QString changed;
        // Each case scripts its answer, makes the change, waits for the reply and leaves in
        // "changed" the state 101 must have from then on.
        switch (change) {
        case Renamed: {
            // A project's rename is answered with the record, the drive's without.
            if (project)
                m_fixture.answer(QStringLiteral("/tc/taskService/updateTaskArcTitle"),
                    R"({"id":101,"title":"改名.docx","parentId":502,"ownerType":10000003,"atype":2})");
            else
                m_fixture.answer(QStringLiteral("/tc/knowledgeService/updateArcTitle"), "null");
            // The log has no entry for a rename, so this case waits at the web service; the other
            // three wait for the hub's signal.
            ReplyBarrier renames(hub, &CWebService::signal_response_renamedocment);
            RenameRequest rename;
            rename.arcId = 101;
            rename.title = QStringLiteral("改名.docx");
            rename.parentId = folder;
            hub->renameDocument(project ? 0 : 1, rename);
            QVERIFY(renames.waitFor(1));
            changed = QStringLiteral("改名.docx tag 0 lock 0");
            break;
        }
        case ColourTagged:
            m_fixture.answer(QStringLiteral("/tc/knowledgeService/updateArcTag"), "null");
            hub->setColorTag(1, 101, 3);
            QTRY_COMPARE(m_log.count("updatefilecolortag"), 1);
            changed = QStringLiteral("文档101 tag 3 lock 0");
            break;
        case Locked:
            m_fixture.answer(QStringLiteral("/tc/knowledgeService/updateArcLockPerId"), "null");
            // The lock is set with kind 0 in the drive row as well, as in statusAndLock().
            hub->setLockState(0, 101, true);
            QTRY_COMPARE(m_log.count("updateLockStatus"), 1);
            changed = QStringLiteral("文档101 tag 0 lock %1").arg(kUserId);
            break;
        case Binned:
            m_fixture.answer(QStringLiteral("/tc/knowledgeService/moveArcToPersonalRecycleBin"), "null");
            hub->deleteDocuments(1, 0, {101});
            QTRY_COMPARE(m_log.count("deletedocument"), 1);
            changed = QStringLiteral("gone");
            break;
        }
        // The change has to be in the cache before the page is let go; otherwise the check after
        // the release would prove nothing.
        QCOMPARE(stateOf101(), changed);
        m_fixture.server.release("page");
        // The second listing signal means the late page has been taken in, still carrying 101 as
        // it was.
        QTRY_COMPARE(m_log.count(pageSignal), 2);
        QCOMPARE(stateOf101(), changed);
        DocumentNode parent;
        QVERIFY(hub->findFile(folder, parent, false));
        // The parent's order is checked too: a binned document must not come back as a child
        // through the late page, and a changed one must not fall out.
        QCOMPARE(parent.children.contains(101), change != Binned);

        m_fixture.answer(pagePath, page);
        askPage();
        QTRY_COMPARE(m_log.count(pageSignal), 3);
        // This page was asked after the change, so its content wins, although it holds the old
        // values: the title returns to the listed one, tag and lock go back to 0, and even the
        // binned document is there again.
        QCOMPARE(stateOf101(), listed);
    }

private:
    ServiceFixture m_fixture;
    // Declared after the fixture, so it is destroyed first and stops listening before the service
    // goes away.
    HubLog m_log;
};

ORV_TEST_CLASS(TestDocumentCenterChanges, "net");
#include "tst_documentcenterchanges.moc"
