// Attachments and evaluations of tasks through the loopback service: the
// multipart upload of a local file and its answer, the attachment list with
// its root node (also when empty), deleting, and the evaluation lists.
#include "summaryfixture.h"

#include <QTemporaryDir>
#include <QtTest>
#include <support/testregistry.h>

using summarytest::groupEntry;
using summarytest::itemPath;
using summarytest::loadGroups;
using summarytest::manager;

namespace {

const QString kArcList = QStringLiteral("/tc/knowledgeService/findArcSummarys");

// Keeps the order in which the manager holds the evaluations, which the edit step depends on.
QList<qint64> actionIds(qint64 itemId)
{
    QList<qint64> ids;
    for (const ActionBean &action : manager()->actionsOfItem(itemId))
        ids << action.id;
    return ids;
}

// Gives the ids in the order itemArcs() returns them, which can differ from the order of the
// root's children.
QList<qint64> arcIds(qint64 itemId)
{
    QList<qint64> ids;
    for (const DocumentNode &node : manager()->itemArcs(itemId))
        ids << node.record.id;
    return ids;
}

} // namespace

class TestSummaryAttachments : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void localUploadIsMultipart_data();
    void localUploadIsMultipart();
    void attachmentListFillsRoot();
    void emptyAttachmentListMarksTaskLoaded();
    void onlineAttachAndDelete();
    void evaluations();

private:
    // Shared by all tests of the class and started anew by init() before each of them.
    servicetest::ServiceFixture m_service;
};

// Runs before each test function and each data row; if the service doesn't start, the test ends
// here instead of waiting for answers that can't come.
void TestSummaryAttachments::init()
{
    QVERIFY(m_service.start());
}

// A flag that isn't set must be missing from the keys, while one set to false is sent as the text
// "false". The last row shows both: allowSameTitle is left out and autoRename is sent as false.
void TestSummaryAttachments::localUploadIsMultipart_data()
{
    // isFolder, allowSameTitle, autoRename: -1 not set, else false or true.
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QStringMap>("expected");
    QTest::newRow("no flags") << QList<int> {-1, -1, -1} << biztest::keys({"id", "31"});
    QTest::newRow("every flag") << QList<int> {0, 1, 1}
                                << biztest::keys({"id", "31", "isFolder", "false", "allowSameTitle", "true",
                                       "autoRename", "true"});
    QTest::newRow("a folder, renaming refused")
        << QList<int> {1, -1, 0} << biztest::keys({"id", "31", "isFolder", "true", "autoRename", "false"});
}

// Follows one upload from the local file through the request as sent to the two signals and the
// cached attachment.
void TestSummaryAttachments::localUploadIsMultipart()
{
    QFETCH(QList<int>, flags);
    QFETCH(QStringMap, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("周报.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("本周完成接口联调");
    // Closing writes the buffered text to disk; the upload reads the file by its path and might
    // otherwise find it empty.
    file.close();

    // The second element, "x", is no object and is skipped, so one file is reported. Its id 501
    // comes back as arcId and its resource 88 as spaceFileId.
    m_service.answer(itemPath("uploadLocalArc"),
        R"([{"id":501,"title":"周报.txt","taskId":31,"resource":88,"exists":true,"asize":24,"atype":6},"x"])");
    QSignalSpy uploaded(manager(), &CSummaryManager::signal_response_uploaddoc);
    QSignalSpy added(manager(), &CSummaryManager::signal_response_addrwfjs);
    LocalArcUpload request;
    request.ownerId = 31;
    request.guid = QStringLiteral("up-1");
    request.paths = QStringList {path};
    // The pointers stand in the same order as the flags of a row. A flag of -1 leaves its optional
    // empty, 0 stores false and 1 stores true.
    std::optional<bool> *fields[] = {&request.isFolder, &request.allowSameTitle, &request.autoRename};
    for (int i = 0; i < 3; ++i) {
        if (flags.at(i) >= 0)
            *fields[i] = flags.at(i) != 0;
    }
    manager()->uploadLocalArc(request);
    // Only the second signal is waited for; the checks below need the upload signal to have come
    // by then.
    QVERIFY(added.wait(5000));

    const orvtest::RecordedRequest sent = m_service.requestsTo(itemPath("uploadLocalArc")).value(0);
    QStringMap keys = biztest::requestKeys(sent);
    keys.remove(QStringLiteral("MIME-Version")); // the multipart body's own
    // The whole map is compared, so a key sent for a flag that wasn't set fails the test just as a
    // missing one does.
    QCOMPARE(keys, expected);
    QCOMPARE(servicetest::headerText(sent, "proxyUserToken"), servicetest::kToken);
    const QList<orvtest::MultipartPart> parts = sent.multipartParts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().data, QByteArray("本周完成接口联调"));

    QCOMPARE(uploaded.size(), 1);
    QCOMPARE(uploaded.first().at(0).toString(), QStringLiteral("up-1"));
    const QVariantList files = uploaded.first().at(1).toList();
    QCOMPARE(files.size(), 1);
    const QVariantMap first = files.first().toMap();
    QCOMPARE(first.value(QStringLiteral("arcId")).toLongLong(), 501);
    QCOMPARE(first.value(QStringLiteral("spaceFileId")).toLongLong(), 88);
    QCOMPARE(first.value(QStringLiteral("exists")).toBool(), true);
    QCOMPARE(added.first().at(0).toLongLong(), 31);
    // The attachment is filed under task 31 at once, with no list request in between.
    QCOMPARE(arcIds(31), (QList<qint64> {501}));
}

// The group is loaded first because the attachment answer names no group, yet the signal must
// carry group 20 beside task 31.
void TestSummaryAttachments::attachmentListFillsRoot()
{
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {31})));
    m_service.answer(kArcList,
        R"({"count":2,"list":[{"id":602,"parentId":31,"taskId":31,"title":"b.pdf"},)"
        R"({"id":601,"parentId":31,"taskId":31,"title":"a.docx"}]})");
    QSignalSpy updated(manager(), &CSummaryManager::signal_response_updaterwitem);
    manager()->findArcSummarys(31);
    QVERIFY(updated.wait(5000));
    QCOMPARE(updated.first(), (QList<QVariant> {qlonglong(20), qlonglong(31), true}));
    // The service sends 602 before 601. itemArcs() returns them as 601, 602, while the root's
    // children keep the order of the answer, which is why 601 has order 1, counted from zero.
    QCOMPARE(arcIds(31), (QList<qint64> {601, 602}));
    DocumentNode root;
    // The root node is found under the id of the task itself, and its children are the
    // attachments.
    QVERIFY(manager()->findFile(31, root, true));
    QVERIFY(root.childrenLoaded);
    QCOMPARE(root.childCount, 2);
    QCOMPARE(root.children, (QList<qint64> {602, 601}));
    DocumentNode second;
    QVERIFY(manager()->findFile(601, second, false));
    QCOMPARE(second.order, 1);
}

// An empty answer must still leave a root node marked as loaded; without the mark, a task with no
// attachments would look like one whose list was never fetched. The update signal comes here too.
void TestSummaryAttachments::emptyAttachmentListMarksTaskLoaded()
{
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {31})));
    m_service.answer(kArcList, R"({"count":0,"list":[]})");
    QSignalSpy updated(manager(), &CSummaryManager::signal_response_updaterwitem);
    manager()->findArcSummarys(31);
    QVERIFY(updated.wait(5000));
    DocumentNode root;
    QVERIFY(manager()->findFile(31, root, false));
    QVERIFY(root.childrenLoaded);
    // No node exists under -1, so the lookup has to report failure.
    QVERIFY(!manager()->findFile(-1, root, false));
    QVERIFY(manager()->itemArcs(31).isEmpty());
}

// No group is loaded here: attaching and deleting work on the attachments alone, by the task id in
// the answer.
void TestSummaryAttachments::onlineAttachAndDelete()
{
    m_service.answer(itemPath("uploadOnlineArc"), R"([{"id":701,"taskId":31,"title":"方案.pptx"}])");
    QSignalSpy added(manager(), &CSummaryManager::signal_response_addrwfjs);
    manager()->uploadOnlineArc(31, {5});
    QVERIFY(added.wait(5000));
    QCOMPARE(added.first().at(0).toLongLong(), 31);
    QCOMPARE(arcIds(31), (QList<qint64> {701}));

    // The answer is a bare true, so the 701 in the signal can only come from the request.
    m_service.answer(itemPath("deleteItemArc"), "true");
    QSignalSpy deleted(manager(), &CSummaryManager::signal_response_deleteArcItem);
    manager()->deleteItemArc(701);
    QVERIFY(deleted.wait(5000));
    QCOMPARE(deleted.first().at(0).toLongLong(), 701);
    QVERIFY(arcIds(31).isEmpty());
}

// Each step builds on the list the one before left: 1, 2, 3 are fetched, 4 is added, editing 2
// gives 1, 3, 4, 2, and deleting 3 leaves 1, 4, 2. Moving a step changes the later expectations.
void TestSummaryAttachments::evaluations()
{
    m_service.answer(itemPath("findActionList"),
        R"({"list":[{"id":1,"resourceId":31,"descript":"一"},{"id":2,"resourceId":31,"descript":"二"},)"
        R"({"id":3,"resourceId":31,"descript":"三"}]})");
    QSignalSpy found(manager(), &CSummaryManager::signal_response_findEstimate);
    manager()->findActionList(31);
    QVERIFY(found.wait(5000));
    QCOMPARE(actionIds(31), (QList<qint64> {1, 2, 3}));

    // The id of the new evaluation comes from the service; the signal pairs it with its task as 31
    // and 4.
    m_service.answer(itemPath("estimateItem"), R"({"id":4,"resourceId":31,"descript":"四"})");
    QSignalSpy added(manager(), &CSummaryManager::signal_response_estimateTask);
    manager()->estimateItem(31, QStringLiteral("四"), {});
    QVERIFY(added.wait(5000));
    QCOMPARE(added.first(), (QList<QVariant> {qlonglong(31), qlonglong(4)}));

    // An edited evaluation moves to the end.
    m_service.answer(itemPath("updateActionItem"), R"({"id":2,"resourceId":31,"descript":"二改"})");
    QSignalSpy edited(manager(), &CSummaryManager::signal_response_updateEstimateTask);
    // The call passes no task id; the resourceId in the answer ties the edited evaluation to task
    // 31.
    manager()->updateActionItem(2, QStringLiteral("二改"), {});
    QVERIFY(edited.wait(5000));
    QCOMPARE(actionIds(31), (QList<qint64> {1, 3, 4, 2}));
    ActionBean action;
    QVERIFY(manager()->findAction(2, action));
    QCOMPARE(action.descript, QStringLiteral("二改"));

    // One spy serves both deletions, so the second is read with last(); its route still answers
    // true.
    QSignalSpy deleted(manager(), &CSummaryManager::signal_response_deleteEstimateTask);
    m_service.answer(itemPath("deleteActionItem"), "true");
    manager()->deleteActionItem(3);
    QVERIFY(deleted.wait(5000));
    QCOMPARE(actionIds(31), (QList<qint64> {1, 4, 2}));
    QVERIFY(!manager()->findAction(3, action));
    // One that no list holds is still announced.
    manager()->deleteActionItem(99);
    QVERIFY(deleted.wait(5000));
    QCOMPARE(deleted.last().at(0).toLongLong(), 99);
}

ORV_TEST_CLASS(TestSummaryAttachments, "net");

#include "tst_summaryattachments.moc"
