// Listing replies through the loopback service: the hub's caches as its
// readers hand them out, the signals the GUI thread receives, paging, the
// folder-path walks (looping parent chains included) and failed replies.
#include "documentfixture.h"

#include <core/methodtype.h>
#include <data/datarequest.h>
#include <data/documents/cdocumentcenter.h>
#include <support/testregistry.h>

#include <QtTest>

using namespace doctest;
using namespace servicetest;

namespace {

// Folder listings go to this route whether asked for by requestSortedFolderDocuments,
// requestNextPage or requestFolderDocuments, so several tests script it.
const QString kFolderPath = QStringLiteral("/tc/knowledgeService/findArcSummarys");

// Keeps the order of the nodes, so comparing the result with a literal list checks the hub's
// ordering as well as the membership.
QStringList titlesOf(const QList<DocumentNode> &nodes)
{
    QStringList titles;
    for (const DocumentNode &node : nodes)
        titles.append(node.record.title);
    return titles;
}

QList<qint64> idsOf(const QList<DocumentNode> &nodes)
{
    QList<qint64> ids;
    for (const DocumentNode &node : nodes)
        ids.append(node.record.id);
    return ids;
}

// Builds a listing payload whose total is independent of the records it carries, so a page can
// claim more than it holds: page(510, 30, 31, 502) lists 30 records and leaves one to fetch. Ids
// run upward from firstId, so page(130, 15, 45, 55) ends at 144.
QByteArray page(qint64 firstId, int count, int total, qint64 parentId, int ownerType = 10000003)
{
    return "{\"count\":" + QByteArray::number(total)
        + ",\"list\":" + recordList(firstId, count, parentId, ownerType) + "}";
}

} // namespace

// Each test scripts the service's replies in m_fixture, sends a request through the hub singleton,
// waits until m_log shows the resulting signal and then reads the hub's caches. The waiting
// matters: replies arrive through the event loop, so a cache read straight after a request would
// see the state from before it.
class TestDocumentCenterListings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The tests compare absolute
    // signal counts, so the log has to start empty; clearing it after the start also drops
    // anything logged while the fixture came up. If the start fails, Qt skips the test body.
    void init()
    {
        QVERIFY(m_fixture.start(Unscripted::FailedEnvelope));
        m_log.clear();
    }

    // 45 children in pages of 30: the next page starts at the loaded count;
    // a first page again is a reload that counts afresh.
    void pagesThroughAFolder()
    {
        // The first page and the reload both ask for start 0, so the header alone cannot tell them
        // apart; the running count does.
        int served = 0;
        m_fixture.server.route("POST", kFolderPath, [&served](const orvtest::RecordedRequest &r) {
            ++served;
            const int start = r.header("start").toInt();
            // The reload gets three ids that were not in the earlier pages, with a total of 3. Any
            // child left over from the first 45 would therefore show up in the final comparison.
            if (served == 3)
                return orvtest::Answer::envelopeRaw(200, page(900, 3, 3, 55));
            return orvtest::Answer::envelopeRaw(
                200, start == 0 ? page(100, 30, 45, 55) : page(130, 15, 45, 55));
        });
        CDocumentCenter *hub = CDocumentCenter::instance();
        hub->requestSortedFolderDocuments(1, 10000003, kUserId, 55, 0, CDocumentCenter::kPageSize);
        QTRY_COMPARE(m_log.count("getdocument"), 1);
        QCOMPARE(m_log.last("getdocument").value(0).toLongLong(), 55);
        // 30 children are loaded out of a reported 45, so more remain.
        QVERIFY(hub->hasMoreChildren(1, 55));

        // No offset is passed: the hub works it out from the 30 children it already holds, which
        // the start header of the second request confirms.
        hub->requestNextPage(1, 10000003, kUserId, 55);
        const auto requests = m_fixture.requestsTo(kFolderPath, 2);
        QCOMPARE(requests.at(1).header("start"), QByteArray("30"));
        QTRY_COMPARE(m_log.count("getdocument"), 2);
        // 30 + 15 reaches the total of 45, which ends the paging.
        QVERIFY(!hub->hasMoreChildren(1, 55));
        QList<DocumentNode> children;
        QVERIFY(hub->childrenOf(55, children, false));
        QCOMPARE(children.size(), 45);
        QCOMPARE(children.first().record.id, 100); // oldest first
        QCOMPARE(children.last().record.id, 144);
        // The order field is the zero-based position among the siblings and runs on from the
        // oldest, so the second child has 1.
        QCOMPARE(children.at(1).order, 1);

        hub->requestSortedFolderDocuments(1, 10000003, kUserId, 55, 0, CDocumentCenter::kPageSize);
        QTRY_COMPARE(m_log.count("getdocument"), 3);
        // Emptied first, so that the comparison sees only what the following call supplies.
        children.clear();
        QVERIFY(hub->childrenOf(55, children, false));
        QCOMPARE(idsOf(children), (QList<qint64> {900, 901, 902}));
        // The total was replaced along with the children: 3 of 3 are loaded. Had the old 45
        // stayed, the folder would still claim to have more.
        QVERIFY(!hub->hasMoreChildren(1, 55));
    }

    void documentCentreRootsAndTemplateRoot()
    {
        m_fixture.answerFile(QStringLiteral("/tc/IArcSumManagerService/findArcSummaryFolders"),
            QStringLiteral("documents/centre.json"));
        CDocumentCenter *hub = CDocumentCenter::instance();
        hub->requestDocumentCenter();
        QTRY_COMPARE(m_log.count("getdocumentcenter"), 1);

        DocumentNode node;
        // The template root has to be reachable both through findFile and through getDocumentNode;
        // the template tests below read it by the second way.
        QVERIFY(hub->findFile(3, node, false));
        QCOMPARE(node.record.title, QStringLiteral("文件模板"));
        QVERIFY(hub->getDocumentNode(3, node));
        QCOMPARE(node.record.title, QStringLiteral("文件模板"));
        // Roots are in the my-drive tree, their sub-records only in the main cache.
        QVERIFY(hub->findFile(1, node, true));
        QVERIFY(hub->findFile(11, node, false));
        QVERIFY(!hub->findFile(11, node, true));
        QList<DocumentNode> children;
        QVERIFY(hub->childrenOf(1, children, false));
        QCOMPARE(titlesOf(children), QStringList {QStringLiteral("工作")});
    }

    // The service may list the chain from the top or from the document up.
    void folderChainGivesThePath_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<qint64>("folderId");
        // Both rows expect the same path, but the id carried by getfolderpath depends on the order
        // of the listing: 5 when the top comes first, 0 when the document does.
        QTest::newRow("top first") << QStringLiteral("documents/folder_chain.json") << qint64(5);
        QTest::newRow("document first") << QStringLiteral("documents/folder_chain_up.json") << qint64(0);
    }

    void folderChainGivesThePath()
    {
        QFETCH(QString, fixture);
        QFETCH(qint64, folderId);
        m_fixture.answerFile(QStringLiteral("/tc/knowledgeService/getArcCatalogById"), fixture);
        CDocumentCenter *hub = CDocumentCenter::instance();
        hub->requestFolderPath(7);
        QTRY_COMPARE(m_log.count("getfolderpath"), 1);
        QCOMPARE(m_log.last("getfolderpath").value(0).toLongLong(), folderId);

        QStringList path;
        // The path runs from the topmost folder down and ends with the title of the requested
        // document itself.
        QVERIFY(hub->folderPath(7, path));
        QCOMPARE(path,
            (QStringList {QStringLiteral("我的文档"), QStringLiteral("资料"), QStringLiteral("合同.docx")}));
        // Needed for the check after it: an unknown id must return false and add nothing to the
        // list.
        path.clear();
        QVERIFY(!hub->folderPath(999, path));
        QVERIFY(path.isEmpty());
    }

    // An empty chain is a successful reply with nothing in it. The user gets a message, and
    // getfolderpath stays silent because there is no path to read.
    void emptyFolderChainIsReported()
    {
        m_fixture.answer(QStringLiteral("/tc/knowledgeService/getArcCatalogById"), "[]");
        CDocumentCenter::instance()->requestFolderPath(7);
        QTRY_COMPARE(m_log.count("errorMessage"), 1);
        QCOMPARE(
            m_log.last("errorMessage").value(0).toString(), QStringLiteral("未找到文件（夹）所在路径！"));
        QCOMPARE(m_log.count("getfolderpath"), 0);
    }

    // Parent links come from the service; a chain that loops must still end.
    void loopingChainsEnd()
    {
        m_fixture.answerFile(QStringLiteral("/tc/knowledgeService/getArcCatalogById"),
            QStringLiteral("documents/folder_chain_loop.json"));
        CDocumentCenter *hub = CDocumentCenter::instance();
        hub->requestFolderPath(21);
        QTRY_COMPARE(m_log.count("getfolderpath"), 1);

        QStringList path;
        QVERIFY(hub->folderPath(21, path));
        // The walk climbs from node 21 through its parents and puts each name in front. It stops
        // on meeting a node a second time, so every name in the loop appears once and the
        // requested node stays last.
        QCOMPARE(path, (QStringList {QStringLiteral("乙"), QStringLiteral("甲")}));
        path.clear();
        // No request is made for 31: the reply to the request for 21 fills the cache for its other
        // records too.
        QVERIFY(hub->folderPath(31, path));
        QCOMPARE(path, (QStringList {QStringLiteral("自己"), QStringLiteral("下级")}));
    }

    // The query walk goes on past a parent id 0 to node 0 and stops there;
    // a looping query chain ends too.
    void queryResultsAndTheirPath()
    {
        m_fixture.answerFile(QStringLiteral("/tc/taskService/findTaskArcTree4Copy"),
            QStringLiteral("documents/query_tree.json"));
        CDocumentCenter *hub = CDocumentCenter::instance();
        hub->loadMoreProjects(0);
        QTRY_COMPARE(m_log.count("querydocument"), 1);

        QStringList path;
        QVERIFY(hub->projectFolderPath(12, path));
        QCOMPARE(
            path, (QStringList {QStringLiteral("全部项目"), QStringLiteral("方案"), QStringLiteral("初稿")}));
        path.clear();
        QVERIFY(hub->projectFolderPath(40, path));
        // mid(1) drops the first of the three names, so the expected path is 环二, 环一. The full list
        // shows how the walk would go on if it took the loop round once more.
        QCOMPARE(path,
            (QStringList {QStringLiteral("环一"), QStringLiteral("环二"), QStringLiteral("环一")}).mid(1));
        QVERIFY(hub->hasMoreQueryResults()); // 6 entries of 9

        QList<DocumentNode> children;
        // Children are looked up by the parent's id within the query result, and their order is
        // part of the check.
        QVERIFY(hub->projectSubfolders(9, children));
        QCOMPARE(titlesOf(children), (QStringList {QStringLiteral("终稿"), QStringLiteral("初稿")}));

        // A second query replaces the first whole.
        m_fixture.answer(QStringLiteral("/tc/taskService/findTaskTeamArcTree4Copy"),
            R"({"count":1,"list":[{"id":70,"title":"公司","parentId":69}]})");
        // This query uses another route and another signal, yet it shares its result store with
        // loadMoreProjects: afterwards folder 9 of the first query is gone.
        hub->loadMoreTeamProjects(0);
        QTRY_COMPARE(m_log.count("queryTeamdocument"), 1);
        // The signal carries the parentId of the listed record, 69, and not the record's own id,
        // 70.
        QCOMPARE(m_log.last("queryTeamdocument").value(0).toLongLong(), 69);
        children.clear();
        QVERIFY(!hub->projectSubfolders(9, children));
        // One entry of a total of one is loaded, so the 6 of 9 from the first query no longer
        // count.
        QVERIFY(!hub->hasMoreQueryResults());
    }

    // Records with owner type 10000001 must also be readable through the template lookups. Folder
    // 77 is not in the reply itself; it is named only as the parent of the two records, and still
    // gets a node with a child count and the loaded mark.
    void templateRecordsAreMirrored()
    {
        m_fixture.answer(kFolderPath, page(700, 2, 2, 77, 10000001));
        CDocumentCenter *hub = CDocumentCenter::instance();
        hub->requestFolderDocuments(3, 10000001, 0, 77);
        QTRY_COMPARE(m_log.count("getdocument"), 1);
        QList<DocumentNode> children;
        QVERIFY(hub->templateChildren(77, children));
        QCOMPARE(children.size(), 2);
        DocumentNode folder;
        QVERIFY(hub->getDocumentNode(77, folder));
        QCOMPARE(folder.childCount, 2);
        QVERIFY(folder.childrenLoaded);
    }

    void templateTreeHangsUnderTheRoot()
    {
        m_fixture.answerFile(
            QStringLiteral("/tc/knowledgeService/showArcTree"), QStringLiteral("documents/templates.json"));
        CDocumentCenter *hub = CDocumentCenter::instance();
        // The ids decide which tree is fetched: with 3 and 0 the hub asks for the template tree,
        // while openFolder(0, 5) in the project tests asks for the tree of project 5.
        hub->openFolder(3, 0);
        QTRY_COMPARE(m_log.count("getprojecttemplate"), 1);
        DocumentNode root;
        QVERIFY(hub->getDocumentNode(3, root));
        // Only the top level hangs directly under root 3. Record 82 is left out here, but can
        // still be found by its id further down.
        QCOMPARE(root.children, (QList<qint64> {81, 83}));
        DocumentNode node;
        QVERIFY(hub->findFile(81, node, false));
        QCOMPARE(node.record.parentId, 3);
        QVERIFY(hub->getDocumentNode(82, node)); // sub-record
        QStringList path;
        QVERIFY(hub->templateFolderPath(82, path));
        QCOMPARE(path.last(), QStringLiteral("采购合同.docx"));
    }

    void projectTreeAndItsPages()
    {
        m_fixture.answerFile(
            QStringLiteral("/tc/taskService/findTaskArcTree"), QStringLiteral("documents/project_tree.json"));
        CDocumentCenter *hub = CDocumentCenter::instance();
        hub->openFolder(0, 5);
        QTRY_COMPARE(m_log.count("getprojectdoc"), 1);
        QCOMPARE(m_log.last("getprojectdoc").value(0).toLongLong(), 5);
        QList<DocumentNode> roots;
        QVERIFY(hub->projectChildren(5, roots));
        // Only top-level records belong to the project's set, in this order. Record 503 is not
        // among them, though the lookup by id below finds it.
        QCOMPARE(idsOf(roots), (QList<qint64> {502, 501}));
        DocumentNode node;
        QVERIFY(hub->findFile(503, node, false));

        // A top-level page that comes back empty empties the project's set.
        m_fixture.answer(
            QStringLiteral("/tc/taskService/findTaskArcTreeByParent"), R"({"count":0,"list":[]})");
        // Folder id 0 asks for the project's top level. The signal then carries this folder id, 0,
        // where the answer to openFolder carried the project id, 5.
        hub->requestProjectFolderDocuments(0, 5, 0, 0, CDocumentCenter::kPageSize);
        QTRY_COMPARE(m_log.count("getprojectdoc"), 2);
        QCOMPARE(m_log.last("getprojectdoc").value(0).toLongLong(), 0);
        roots.clear();
        // The call still succeeds: an emptied set is known to the hub, which differs from a
        // project that was never loaded.
        QVERIFY(hub->projectChildren(5, roots));
        QVERIFY(roots.isEmpty());

        // A folder page counts the folder's children.
        m_fixture.answer(QStringLiteral("/tc/taskService/findTaskArcTreeByParent"), page(510, 30, 31, 502));
        // The page holds 30 of 31 children, so exactly one is missing and the next page has to
        // start at 30.
        hub->requestProjectFolderDocuments(0, 5, 502, 0, CDocumentCenter::kPageSize);
        QTRY_COMPARE(m_log.count("getprojectdoc"), 3);
        QVERIFY(hub->hasMoreChildren(0, 502));
        hub->requestNextProjectPage(0, 5, 502);
        const auto requests
            = m_fixture.requestsTo(QStringLiteral("/tc/taskService/findTaskArcTreeByParent"), 3);
        // Index 2 is the third request on this route, after the empty top-level page and the first
        // page of folder 502.
        QCOMPARE(requests.at(2).header("start"), QByteArray("30"));
    }

    // A folder opened before its parent is listed (again): the parent's page
    // names the folder anew, and the folder keeps its children and count.
    void relistedFolderKeepsItsChildren_data()
    {
        QTest::addColumn<QString>("path");
        // Chooses both the request to send and the signal to wait for, so one test body covers
        // both kinds of listing.
        QTest::addColumn<bool>("project");
        QTest::newRow("folder pages") << kFolderPath << false;
        QTest::newRow("project folder pages")
            << QStringLiteral("/tc/taskService/findTaskArcTreeByParent") << true;
    }

    void relistedFolderKeepsItsChildren()
    {
        QFETCH(QString, path);
        QFETCH(bool, project);
        const char *signal = project ? "getprojectdoc" : "getdocument";
        CDocumentCenter *hub = CDocumentCenter::instance();
        auto list = [&](qint64 folder) {
            if (project)
                hub->requestProjectFolderDocuments(0, 5, folder, 0, CDocumentCenter::kPageSize);
            else
                hub->requestSortedFolderDocuments(
                    1, 10000003, kUserId, folder, 0, CDocumentCenter::kPageSize);
        };
        // Folder 60 gets 3 children of a total of 40 before anything has described the folder
        // itself. The large total lets the later check tell a kept count from a lost one.
        m_fixture.answer(path, page(610, 3, 40, 60));
        list(60);
        QTRY_COMPARE(m_log.count(signal), 1);
        // This record describes folder 60 but says nothing of its children. A node built from it
        // alone would lose the three children and the total of 40.
        m_fixture.answer(path,
            R"({"count":2,"list":[{"id":60,"title":"资料","parentId":55,"ownerType":10000003,"atype":0},)"
            R"({"id":61,"title":"说明.docx","parentId":55,"ownerType":10000003,"atype":2}]})");
        list(55);
        QTRY_COMPARE(m_log.count(signal), 2);

        QList<DocumentNode> children;
        QVERIFY(hub->childrenOf(60, children, false));
        QCOMPARE(idsOf(children), (QList<qint64> {610, 611, 612}));
        // Still 3 of 40 after the relisting, so the next page of folder 60 can be asked for.
        QVERIFY(hub->hasMoreChildren(project ? 0 : 1, 60));
        DocumentNode folder;
        QVERIFY(hub->findFile(60, folder, false));
        // The existing node takes its title from the parent's page while keeping its children: the
        // two sources are merged, and neither replaces the other.
        QCOMPARE(folder.record.title, QStringLiteral("资料"));
        children.clear();
        QVERIFY(hub->childrenOf(55, children, false));
        QCOMPARE(idsOf(children).size(), 2);
    }

    void mergeRecordsReplaceTheTasksSet()
    {
        const QString path = QStringLiteral("/tc/taskService/findTaskArcMerged");
        CDocumentCenter *hub = CDocumentCenter::instance();
        // The text entry between the two records is not an object. It must be skipped without
        // spoiling its neighbours, so two records come out of three entries.
        m_fixture.answer(path,
            R"([{"id":601,"taskId":5,"title":"合并一","parentId":0},"junk",)"
            R"({"id":602,"taskId":5,"title":"合并二","parentId":0}])");
        hub->requestMergeRecords(0, 5);
        QTRY_COMPARE(m_log.count("getprojectcombinedoc"), 1);
        QCOMPARE(m_log.last("getprojectcombinedoc").value(0).toLongLong(), 5);
        QList<DocumentNode> merged;
        QVERIFY(hub->combinedDocuments(5, merged));
        QCOMPARE(idsOf(merged).size(), 2);

        // The next answer replaces the task's records rather than adding to them.
        m_fixture.answer(path, R"([{"id":603,"taskId":5,"title":"合并三","parentId":0}])");
        hub->requestMergeRecords(0, 5);
        QTRY_COMPARE(m_log.count("getprojectcombinedoc"), 2);
        merged.clear();
        QVERIFY(hub->combinedDocuments(5, merged));
        QCOMPARE(idsOf(merged), (QList<qint64> {603}));
        DocumentNode node;
        // Replacing the task's set does not remove the old nodes from the main cache; a lookup by
        // id can still return a record that combinedDocuments no longer lists.
        QVERIFY(hub->findFile(601, node, false)); // still indexed
    }

    void sharesVersionsAndRecycleBin()
    {
        CDocumentCenter *hub = CDocumentCenter::instance();
        m_fixture.answerFile(QStringLiteral("/tc/knowledgeService/findShareSumOfMine"),
            QStringLiteral("documents/shares_mine.json"));
        hub->requestShareFirstLevel(2, 0);
        QTRY_COMPARE(m_log.count("getsharedoc"), 1);
        QList<DocumentNode> shares;
        QVERIFY(hub->sharedDocuments(0, shares));
        QCOMPARE(shares.size(), 2);
        // False here means that nothing is held under 1: the answer was filed under 0 alone.
        QVERIFY(!hub->sharedDocuments(1, shares));
        DocumentNode node;
        QVERIFY(hub->findFile(900, node, false)); // kept under its share id too
        QCOMPARE(node.record.ownerName, QStringLiteral("张三")); // empty ownerName falls back

        m_fixture.answerFile(
            QStringLiteral("/tc/taskService/findArcVersion"), QStringLiteral("documents/versions.json"));
        hub->requestVersionList(1, 7);
        QTRY_COMPARE(m_log.count("getdocversion"), 1);
        QList<DocumentVersionRecord> versions;
        QVERIFY(hub->versionList(7, versions));
        QCOMPARE(versions.size(), 2);
        // An empty list leaves the cached versions alone and names no document.
        m_fixture.answer(QStringLiteral("/tc/taskService/findArcVersion"), R"({"list":[]})");
        hub->requestVersionList(1, 7);
        QTRY_COMPARE(m_log.count("getdocversion"), 2);
        // The signal comes even for an empty list, so a listener must be ready for -1 in place of
        // a document id.
        QCOMPARE(m_log.last("getdocversion").value(0).toLongLong(), -1);
        // The list still holds the two versions from the first call, so a size of 2 also shows
        // that versionList does not append to what it is given.
        QVERIFY(hub->versionList(7, versions));
        QCOMPARE(versions.size(), 2);

        // A bin page replaces cached nodes by bare ones.
        m_fixture.answerFile(
            QStringLiteral("/tc/taskService/findTaskArcTree"), QStringLiteral("documents/project_tree.json"));
        // The project tree has to be cached first: the check on node 502 means something only if
        // the bin page finds an older node to replace.
        hub->openFolder(0, 5);
        QTRY_COMPARE(m_log.count("getprojectdoc"), 1);
        m_fixture.answerFile(QStringLiteral("/tc/taskService/showTaskRecycleBin"),
            QStringLiteral("documents/recycle_page.json"));
        hub->requestRecycleBin(0, 5, {}, false, 0, 10);
        QTRY_COMPARE(m_log.count("getrecyclebinfilelist"), 1);
        const RecycleBinListing bin = hub->recycleBinListing();
        // The total is the service's own figure for the whole bin, 12, and is not derived from the
        // two files on this page.
        QCOMPARE(bin.nTotal, 12);
        QCOMPARE(bin.listFiles.size(), 2);
        QVERIFY(hub->findFile(502, node, false));
        QVERIFY(node.childIdSet.isEmpty());
    }

    // A failed reply changes nothing and tells nobody.
    void failedRepliesChangeNothing_data()
    {
        // The code is a QVariant so that one row can send it as text; the hub has to read "201" as
        // a code other than success.
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("error code") << QVariant(500) << page(100, 2, 2, 55);
        QTest::newRow("code as text 201") << QVariant(QStringLiteral("201")) << page(100, 2, 2, 55);
        // The code says success here, but the payload is a bare list where a map with count and
        // list belongs, so it must be refused by its shape.
        QTest::newRow("payload a list") << QVariant(200) << recordList(100, 2, 55);
    }

    void failedRepliesChangeNothing()
    {
        QFETCH(QVariant, code);
        QFETCH(QByteArray, data);
        m_fixture.answer(kFolderPath, data, code);
        // No getdocument signal will come, so there is nothing in the log to wait for. The barrier
        // watches the reply signal instead and must exist before the request is sent; without it
        // the checks below could pass simply because the reply had not arrived yet.
        ReplyBarrier barrier(CDocumentCenter::instance(), &CWebService::signal_response_getdocument);
        CDocumentCenter::instance()->requestFolderDocuments(1, 10000003, kUserId, 55);
        QVERIFY(barrier.waitFor(1));
        QCOMPARE(m_log.count("getdocument"), 0);
        DocumentNode node;
        // 100 is the first id in each row's payload, so finding it would mean that a failed reply
        // had reached the cache.
        QVERIFY(!CDocumentCenter::instance()->findFile(100, node, false));
    }

    // A request that ends without the answer it asked for reaches the one
    // who sent it, by its kind and tag, however it ended.
    void requestEndingWithoutItsAnswerTellsItsSender_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("failure"); // 0 refused, 1 malformed, 2 HTTP error, 3 dropped
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("文件夹不存在");
        // Kept as an int because the type column is declared as int, and Qt Test rejects a row
        // value of another type; the other rows cast their enum values for the same reason.
        const int page = MethodType_GetDocumentByRange;
        // Only a refusal carries text, the service's own message. The other endings expect an
        // empty string.
        QTest::newRow("folder page refused") << "page" << 0 << page << refused;
        QTest::newRow("folder page malformed") << "page" << 1 << page << QString();
        QTest::newRow("folder page HTTP error") << "page" << 2 << page << QString();
        QTest::newRow("folder page dropped") << "page" << 3 << page << QString();
        QTest::newRow("versions refused") << "versions" << 0 << int(MethodType_GetDocVersion) << refused;
        QTest::newRow("versions dropped") << "versions" << 3 << int(MethodType_GetDocVersion) << QString();
        QTest::newRow("recycle bin malformed")
            << "bin" << 1 << int(MethodType_GetRecycleBinFileList_Yp) << QString();
        QTest::newRow("folder path refused") << "path" << 0 << int(MethodType_GetFolderPath) << refused;
    }

    void requestEndingWithoutItsAnswerTellsItsSender()
    {
        QFETCH(QString, request);
        QFETCH(int, failure);
        QFETCH(int, type);
        QFETCH(QString, message);
        const QMap<QString, QString> paths {{QStringLiteral("page"), kFolderPath},
            {QStringLiteral("versions"), QStringLiteral("/tc/taskService/findArcVersion")},
            {QStringLiteral("bin"), QStringLiteral("/tc/knowledgeService/showPersonalRecycleBin")},
            {QStringLiteral("path"), QStringLiteral("/tc/knowledgeService/getArcCatalogById")}};
        const QString path = paths.value(request);
        // A list where a map belongs and a map where a list does: never the answer.
        const QByteArray malformed = request == QLatin1String("path") ? "{\"list\":[]}" : "[1,2]";
        // The order must match the numbers in the failure column, since the row's number is used
        // as the index. Entry 0 fails with code 500 inside the reply envelope, entry 2 with HTTP
        // status 500.
        const QList<orvtest::Answer> answers {orvtest::Answer::envelope(500, QVariant(), message),
            orvtest::Answer::envelopeRaw(200, malformed), orvtest::Answer::httpStatus(500),
            orvtest::Answer::drop()};
        m_fixture.server.route("POST", path, answers.at(failure));

        CDocumentCenter *hub = CDocumentCenter::instance();
        // Plays the part of the sender that is to be told how its request ended.
        QObject page;
        QList<QVariantList> ended;
        // Stores kind, tag and text in this order; the checks below read them by index 0, 1 and 2.
        datarequest::onRequestEnded(hub, &page, [&ended](int kind, const QVariant &tag, const QString &text) {
            ended.append({kind, tag, text});
        });
        // Stays invalid for the folder page, whose tag is checked field by field, and for the
        // recycle bin, whose tag is not compared.
        QVariant sentTag;
        if (request == QLatin1String("page")) {
            // Starts at 30 rather than 0, so the tag check proves that the real offset came back
            // and not a default.
            hub->requestSortedFolderDocuments(1, 10000003, kUserId, 55, 30, 30);
        } else if (request == QLatin1String("versions")) {
            hub->requestVersionList(1, 77);
            sentTag = QVariantMap {{QStringLiteral("arcId"), 77}};
        } else if (request == QLatin1String("bin")) {
            hub->requestRecycleBin(1, 0, {}, false, 0, 30);
        } else {
            hub->requestFolderPath(88);
            sentTag = 88;
        }
        // Waits for the one report that the single request should cause, whichever of the four
        // endings the row chose.
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(0).toInt(), type);
        QCOMPARE(ended.first().at(2).toString(), message);
        if (request == QLatin1String("page")) {
            const QVariantMap tag = ended.first().at(1).toMap();
            QCOMPARE(tag.value(QStringLiteral("folderId")).toLongLong(), 55);
            QCOMPARE(tag.value(QStringLiteral("start")).toInt(), 30);
        } else if (sentTag.isValid()) {
            QCOMPARE(ended.first().at(1), sentTag);
        }
        // A request reported as ended without its answer must not also be announced as a loaded
        // folder.
        QCOMPARE(m_log.count("getdocument"), 0);
    }

private:
    // Holds the loopback service: the scripted answers per route and the requests it received.
    ServiceFixture m_fixture;
    // Records the hub's signals by name with their arguments; count and last are what the tests
    // wait on and compare.
    HubLog m_log;
};

// The moc include after the registration is needed because this Q_OBJECT class is defined in a
// .cpp file and has no header for moc to process.
ORV_TEST_CLASS(TestDocumentCenterListings, "net");
#include "tst_documentcenterlistings.moc"
