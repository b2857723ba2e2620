// The hub's caches are filled on the hub's thread while other threads read
// them: a reader thread walks every cache reader without pause while this
// thread drives listings and changes through the loopback service. Run it
// under ThreadSanitizer (build-tsan, see CMakePresets.json) to see that the
// cache lock covers every access.
#include "documentfixture.h"

#include <data/documents/cdocumentcenter.h>
#include <support/testregistry.h>

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace doctest;
using namespace servicetest;

namespace {

// Reads every cache until told to stop; counts rounds and inconsistent answers.
struct CacheReader
{
    // Both threads touch these three members with no lock of their own. As plain variables they
    // would be data races themselves, and ThreadSanitizer would report the test instead of the
    // hub.
    std::atomic<bool> stop {false};
    std::atomic<int> rounds {0};
    // One fault is one node listed under 55 that names another parent, so a single bad listing can
    // add several.
    std::atomic<int> faults {0};

    // Runs on the thread made in the test. The stop flag is read once per round, so a round that
    // has begun is finished before the function returns.
    void run()
    {
        CDocumentCenter *hub = CDocumentCenter::instance();
        while (!stop.load()) {
            QList<DocumentNode> nodes;
            // A false return is no fault, because the first rounds can run before folder 55 has
            // been listed. Nodes are checked only when the hub says it has an answer.
            if (hub->childrenOf(55, nodes, false)) {
                for (const DocumentNode &node : qAsConst(nodes)) {
                    if (node.record.parentId != 55)
                        ++faults;
                }
            }
            // From here on the answers are dropped: the calls matter for the cache memory they
            // read, so it makes no difference whether an id is known yet.
            nodes.clear();
            hub->childrenOf(1, nodes, true);
            hub->projectChildren(5, nodes);
            hub->projectSubfolders(9, nodes);
            hub->templateChildren(3, nodes);
            hub->sharedDocuments(0, nodes);
            hub->combinedDocuments(5, nodes);
            DocumentNode node;
            hub->findFile(100, node, false);
            hub->findFile(1, node, true);
            hub->getDocumentNode(3, node);
            QStringList path;
            hub->folderPath(7, path);
            hub->projectFolderPath(12, path);
            hub->templateFolderPath(82, path);
            QList<DocumentVersionRecord> versions;
            hub->versionList(7, versions);
            hub->recycleBinListing();
            hub->templateFolders();
            hub->hasMoreChildren(1, 55);
            hub->hasMoreQueryResults();
            ++rounds;
        }
    }
};

// The count field carries the total of the whole folder and not the length of this page. page(100,
// 30, 45, 55) lists 30 records from id 100 under a count of 45, which leaves 15 for a second page.
QByteArray page(qint64 firstId, int count, int total, qint64 parentId)
{
    return "{\"count\":" + QByteArray::number(total) + ",\"list\":" + recordList(firstId, count, parentId)
        + "}";
}

} // namespace

class TestDocumentCenterThreads : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The log is emptied after the start, so the counts awaited below begin at zero.
        QVERIFY(m_fixture.start(Unscripted::FailedEnvelope));
        m_log.clear();
    }

    void readersRunWhileRepliesArrive()
    {
        m_fixture.server.route("POST", QStringLiteral("/tc/knowledgeService/findArcSummarys"),
            [](const orvtest::RecordedRequest &r) {
                // The start header picks the page: 0 gets the 30 records from 100, any other value
                // the 15 from 130. Together they make up the 45 announced in both answers.
                const bool first = r.header("start") == "0";
                return orvtest::Answer::envelopeRaw(
                    200, first ? page(100, 30, 45, 55) : page(130, 15, 45, 55));
            });
        m_fixture.answerFile(QStringLiteral("/tc/IArcSumManagerService/findArcSummaryFolders"),
            QStringLiteral("documents/centre.json"));
        m_fixture.answerFile(QStringLiteral("/tc/knowledgeService/getArcCatalogById"),
            QStringLiteral("documents/folder_chain.json"));
        m_fixture.answerFile(
            QStringLiteral("/tc/knowledgeService/showArcTree"), QStringLiteral("documents/templates.json"));
        m_fixture.answerFile(
            QStringLiteral("/tc/taskService/findTaskArcTree"), QStringLiteral("documents/project_tree.json"));
        m_fixture.answerFile(QStringLiteral("/tc/taskService/findTaskArcTree4Copy"),
            QStringLiteral("documents/query_tree.json"));
        m_fixture.answerFile(
            QStringLiteral("/tc/knowledgeService/overridArc"), QStringLiteral("documents/upload_two.json"));
        m_fixture.answer(QStringLiteral("/tc/knowledgeService/moveArcToPersonalRecycleBin"), "null");
        m_fixture.answerFile(QStringLiteral("/tc/knowledgeService/findShareSumOfMine"),
            QStringLiteral("documents/shares_mine.json"));

        // The lambda holds its own share of the reader, so the object lives as long as either the
        // thread function or this test still uses it.
        auto reader = std::make_shared<CacheReader>();
        std::unique_ptr<QThread> thread(QThread::create([reader] { reader->run(); }));
        thread->start();

        CDocumentCenter *hub = CDocumentCenter::instance();
        const int rounds = 8;
        for (int round = 1; round <= rounds; ++round) {
            hub->requestDocumentCenter();
            hub->openFolder(3, 0);
            hub->openFolder(0, 5);
            hub->loadMoreProjects(0);
            hub->requestShareFirstLevel(2, 0);
            hub->requestFolderPath(7);
            hub->requestSortedFolderDocuments(1, 10000003, kUserId, 55, 0, CDocumentCenter::kPageSize);
            // Three getdocument entries are expected per round: round 1 waits for 1 and then 2,
            // round 2 for 4 and then 5. The third comes after the second page and is taken in by
            // the first wait of the next round. A change that logs more or fewer entries must
            // adjust both formulas. The QTRY macros also keep this thread's event loop turning
            // while they wait.
            QTRY_COMPARE(m_log.count("getdocument"), 3 * round - 2);
            hub->requestNextPage(1, 10000003, kUserId, 55);
            QTRY_COMPARE(m_log.count("getdocument"), 3 * round - 1);
            SameNameFilesRequest cover;
            cover.guid = QStringLiteral("g");
            hub->coverFiles(1, cover);
            QTRY_COMPARE(m_log.count("upLoadCopy"), round);
            // Runs after the upLoadCopy wait because 300 comes in with the cover answer; deleted
            // earlier, it could still be added afterwards and spoil the final count.
            hub->deleteDocuments(1, 0, {300, 101});
            QTRY_COMPARE(m_log.count("deletedocument"), round);
            QTRY_COMPARE(m_log.count("getdocumentcenter"), round);
            QTRY_COMPARE(m_log.count("getprojecttemplate"), round);
            QTRY_COMPARE(m_log.count("getprojectdoc"), round);
            QTRY_COMPARE(m_log.count("querydocument"), round);
            QTRY_COMPARE(m_log.count("getsharedoc"), round);
            QTRY_COMPARE(m_log.count("getfolderpath"), round);
        }
        // Without one full round the fault count would be zero simply because nothing had been
        // read.
        QTRY_VERIFY(reader->rounds.load() > 0);
        reader->stop = true;
        // The count is final only once the thread has ended, so the join comes before the
        // comparison.
        thread->wait();
        QCOMPARE(reader->faults.load(), 0);

        QList<DocumentNode> children;
        QVERIFY(hub->childrenOf(55, children, false));
        QCOMPARE(children.size(), 44); // 45 listed, 300 added and removed, 101 removed
    }

private:
    ServiceFixture m_fixture;
    HubLog m_log;
};

ORV_TEST_CLASS(TestDocumentCenterThreads, "net");
#include "tst_documentcenterthreads.moc"
