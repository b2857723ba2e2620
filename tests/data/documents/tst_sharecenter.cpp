// Share links against the loopback service: requests carry their headers,
// replies fill the link and shared-document caches (a folder's children and
// total, a link's new password state, a new link), a create error gets its
// line break, and a cancel keeps the link until the service confirms it.
#include "documentfixture.h"

#include <core/methodtype.h>
#include <data/documents/csharecenter.h>
#include <support/queuedspy.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QtTest>

using namespace doctest;
using namespace servicetest;
using orvtest::Answer;

namespace {

const QString kList = QStringLiteral("/tc/KnowledgeShareService/getShareManagePage");
const QString kFiles = QStringLiteral("/tc/KnowledgeShareService/findLinkShareById");
const QString kCancel = QStringLiteral("/tc/KnowledgeShareService/cancelShareList");
const QString kCreate = QStringLiteral("/tc/KnowledgeShareService/linkShare");
// Lists what lies in a folder, by the folder's id; kFiles lists the top level of a link, by the
// link's id.
const QString kFolder = QStringLiteral("/tc/KnowledgeShareService/findShareArcTreeByParent");
const QString kPassword = QStringLiteral("/tc/KnowledgeShareService/upShareIsPas");

// requestId is the sender's own mark: it comes back in the tag of a refused request, so that one
// of several senders can know its own.
ShareLinkRequest shareLink(
    const QList<qint64> &ids, bool withPassword, int shareType, const QString &requestId = QString())
{
    ShareLinkRequest request;
    request.arcIds = ids;
    request.withPassword = withPassword;
    request.shareType = shareType;
    request.requestId = requestId;
    return request;
}

// Sorted, so that a comparison does not depend on the order in which childrenOf hands out the
// nodes.
QStringList titlesOf(const QList<DocumentNode> &nodes)
{
    QStringList titles;
    for (const DocumentNode &node : nodes)
        titles << node.record.title;
    titles.sort();
    return titles;
}

} // namespace

class TestShareCenter : public QObject
{
    Q_OBJECT

private slots:
    // CShareCenter is one object for the whole process, so the tests use link ids of their own; a
    // link left by one test cannot then satisfy another.
    void init() { QVERIFY(m_fixture.start(Unscripted::FailedEnvelope)); }

    void listAndFilesFillTheCaches()
    {
        CShareCenter *centre = CShareCenter::instance();
        // Before the first load neither a link nor a total is known, and that counts as nothing
        // more to fetch.
        QVERIFY(!centre->hasMoreShareLinks());
        // The middle row is text where an object is expected; it must not spoil the rest of the
        // reply.
        m_fixture.answer(kList,
            R"({"count": 3, "list": [{"id": 501, "title": "a", "isPas": 1, "shareType": 1}, "bad row",
                {"id": 502, "title": "b", "shareType": 2}]})");
        orvtest::QueuedSpy listed(centre, &CShareCenter::signal_response_getsharelinklist);
        centre->getShareLinkList();
        QVERIFY(listed.wait(5000));
        const auto request = m_fixture.requestsTo(kList).first();
        QCOMPARE(request.header("start"), QByteArray("0"));
        QCOMPARE(request.header("pageSize"), QByteArray("25"));
        QCOMPARE(request.header("proxyUserToken"), kToken.toUtf8());
        ShareLinkNode node;
        QVERIFY(centre->findShareLink(501, node));
        QCOMPARE(node.record.isPas, 1);
        // Three links are announced and two could be stored, so there is more to fetch.
        QVERIFY(centre->hasMoreShareLinks());

        // Files of a link not held yet: stored, and the link node made for them.
        m_fixture.answer(kFiles, R"({"count": 2, "list": [{"id": 71, "title": "x.doc", "atype": 2}]})");
        orvtest::QueuedSpy docs(centre, &CShareCenter::signal_response_getsharedoc);
        // Link 777 was not in the list above; without a node made for it, the loaded files would
        // have no parent to hang on.
        centre->getShareLinkFilesByRange(777, 0, 25);
        QVERIFY(docs.wait(5000));
        QCOMPARE(docs.first().first().toLongLong(), 777);
        QVERIFY(centre->findShareLink(777, node));
        QCOMPARE(node.children, QList<qint64> {71});
        // The total belongs to the link, not to the page: one file held of two announced leaves
        // more to load.
        QVERIFY(centre->hasMoreShareLinkFiles(777));
        QList<DocumentNode> children;
        QVERIFY(centre->childrenOf(777, children));
        QCOMPARE(children.size(), 1);
        children.clear();
        // An id held neither as a link nor as a folder returns false and adds no nodes.
        QVERIFY(!centre->childrenOf(123456, children));
        QVERIFY(children.isEmpty());

        // Storing the link list again forgets a link's loaded files.
        m_fixture.answer(kList, R"({"count": 1, "list": [{"id": 777, "title": "again"}]})");
        centre->getShareLinkList();
        QVERIFY(listed.wait(5000));
        QVERIFY(centre->findShareLink(777, node));
        // A page that still shows link 777 has to load its files again, as the row of a new list
        // knows nothing of them.
        QVERIFY(node.children.isEmpty());
    }

    // A request that is refused or answered in another form reaches its
    // sender by kind and tag, so that a waiting page can end its wait.
    void requestEndingWithoutItsAnswerTellsItsSender_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("envelope");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        const QByteArray refused = R"({"code":500,"data":null,"message":"分享服务繁忙"})";
        // The code says success, but data is an array where these requests need an object, so it
        // counts as a failure; the expected message is empty, as the envelope's "success" is no
        // reason to show.
        const QByteArray malformed = R"({"code":200,"data":[1],"message":"success"})";
        QTest::newRow("list refused")
            << "list" << refused << int(MethodType_GetShareLinkList) << QStringLiteral("分享服务繁忙");
        QTest::newRow("list malformed")
            << "list" << malformed << int(MethodType_GetShareLinkList) << QString();
        QTest::newRow("new link malformed")
            << "create" << malformed << int(MethodType_CreateShareLink) << QString();
        QTest::newRow("new link refused")
            << "create" << refused << int(MethodType_CreateShareLink) << QStringLiteral("分享服务繁忙");
        QTest::newRow("link files refused") << "files" << refused << int(MethodType_GetShareLinkFilesByRange)
                                            << QStringLiteral("分享服务繁忙");
        QTest::newRow("link files malformed")
            << "files" << malformed << int(MethodType_GetShareLinkFilesByRange) << QString();
        QTest::newRow("folder malformed")
            << "folder" << malformed << int(MethodType_GetShareDocByRange) << QString();
    }

    void requestEndingWithoutItsAnswerTellsItsSender()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, envelope);
        QFETCH(int, type);
        QFETCH(QString, message);
        const QMap<QString, QString> paths {{QStringLiteral("list"), kList},
            {QStringLiteral("create"), kCreate}, {QStringLiteral("files"), kFiles},
            {QStringLiteral("folder"), kFolder}};
        // The whole envelope is scripted here, not just its data, because the rows differ in code
        // and message as well.
        m_fixture.answerEnvelope(paths.value(request), envelope);
        CShareCenter *centre = CShareCenter::instance();
        orvtest::QueuedSpy refused(centre, &CShareCenter::signal_request_refused);
        if (request == QLatin1String("list"))
            centre->getShareLinkList();
        else if (request == QLatin1String("create"))
            centre->createShareLink(shareLink({5}, false, 0, QStringLiteral("r-1")));
        else if (request == QLatin1String("files"))
            centre->getShareLinkFilesByRange(77, 0, 25);
        else
            centre->getShareDocByRange(88, 0, 25);
        QVERIFY(refused.wait(5000));
        // The signal's arguments are the method type, the tag of the request and the message, in
        // this order.
        QCOMPARE(refused.first().at(0).toInt(), type);
        QCOMPARE(refused.first().at(2).toString(), message);
        const QVariantMap tag = refused.first().at(1).toMap();
        // The tag names what was asked for: the caller's requestId, the link or the folder. Ids
        // are compared as text, so 77 is "77".
        if (request == QLatin1String("create"))
            QCOMPARE(tag.value(QStringLiteral("requestId")).toString(), QStringLiteral("r-1"));
        if (request == QLatin1String("files"))
            QCOMPARE(tag.value(QStringLiteral("shareId")).toString(), QStringLiteral("77"));
        if (request == QLatin1String("folder"))
            QCOMPARE(tag.value(QStringLiteral("arcId")).toString(), QStringLiteral("88"));
    }

    void createErrorBreaksTheLine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The break goes in after the first four characters of this message, before the part with
        // the number; the other row shows that a text of another form passes unchanged.
        QTest::newRow("limit") << "每人最多创建20个分享"
                               << "每人最多\r\n创建20个分享";
        QTest::newRow("other") << "参数错误"
                               << "参数错误";
    }

    void createErrorBreaksTheLine()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        m_fixture.answer(kCreate, "null", 500, message);
        orvtest::QueuedSpy failed(
            CShareCenter::instance(), &CShareCenter::signal_response_createsharelinkErr);
        CShareCenter::instance()->createShareLink(shareLink({5}, true, 1));
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().first().toString(), shown);
        const auto request = m_fixture.requestsTo(kCreate).first();
        // withPassword goes out as the header isPas, 1 for true and 0 for false.
        QCOMPARE(request.header("isPas"), QByteArray("1"));
        QCOMPARE(request.header("shareType"), QByteArray("1"));
    }

    void folderContentsFillTheFolderAndItsTotal()
    {
        CShareCenter *centre = CShareCenter::instance();
        // Two of the three rows are usable, but three are announced: children becomes {81, 82}
        // while childCount is 3, so there is more to fetch.
        m_fixture.answer(kFolder,
            R"({"count": 3, "list": [{"id": 81, "parentId": 71, "title": "a.doc", "atype": 2}, "bad row",
                {"id": 82, "parentId": 71, "title": "sub", "atype": 1}]})");
        orvtest::QueuedSpy docs(centre, &CShareCenter::signal_response_getsharedoc);
        centre->getShareDocByRange(71, 0, 25);
        QVERIFY(docs.wait(5000));
        QCOMPARE(docs.last().first().toLongLong(), 71);
        const auto request = m_fixture.requestsTo(kFolder).first();
        QCOMPARE(request.header("arcId"), QByteArray("71"));
        QCOMPARE(request.header("start"), QByteArray("0"));
        QCOMPARE(request.header("proxyUserToken"), kToken.toUtf8());

        DocumentNode folder;
        QVERIFY(centre->findShareDoc(71, folder));
        QCOMPARE(folder.children, (QList<qint64> {81, 82}));
        QCOMPARE(folder.childCount, 3); // the folder's total, not the page's rows
        QVERIFY(centre->hasMoreShareDocs(71));
        QList<DocumentNode> children;
        QVERIFY(centre->childrenOf(71, children));
        QCOMPARE(titlesOf(children), (QStringList {"a.doc", "sub"}));

        // The sub-folder's contents go to the sub-folder, with its own total.
        m_fixture.answer(
            kFolder, R"({"count": 1, "list": [{"id": 91, "parentId": 82, "title": "deep.txt"}]})");
        // Folder 82 is known so far only as a row in its parent's page; its own contents and total
        // are stored on that same node.
        centre->getShareDocByRange(82, 0, 25);
        QVERIFY(docs.wait(5000));
        DocumentNode sub;
        QVERIFY(centre->findShareDoc(82, sub));
        QCOMPARE(sub.children, QList<qint64> {91});
        QCOMPARE(sub.childCount, 1);
        QVERIFY(!centre->hasMoreShareDocs(82));

        // The next page of the parent starts after what is held; a row met
        // again takes its new record and keeps the children loaded into it.
        m_fixture.server.clearRequests();
        // This page overlaps the last one: 82 comes again with a new title, and 83 is new.
        m_fixture.answer(kFolder,
            R"({"count": 3, "list": [{"id": 82, "parentId": 71, "title": "sub renamed", "atype": 1},
                {"id": 83, "parentId": 71, "title": "z.pdf", "atype": 2}]})");
        centre->loadMoreShareDocs(71);
        QVERIFY(docs.wait(5000));
        // The start is the number of children held, 81 and 82; the skipped bad row does not count,
        // though the service did send it.
        QCOMPARE(m_fixture.requestsTo(kFolder).first().header("start"), QByteArray("2"));
        QVERIFY(centre->findShareDoc(82, sub));
        QCOMPARE(sub.record.title, QStringLiteral("sub renamed"));
        // Replacing the node outright would lose 91 here, and the loaded sub-folder would turn
        // empty.
        QCOMPARE(sub.children, QList<qint64> {91});
        QVERIFY(centre->findShareDoc(71, folder));
        // 82 keeps its place and is not added again; a second 82 would make four children where
        // three are announced.
        QCOMPARE(folder.children, (QList<qint64> {81, 82, 83}));
        QCOMPARE(folder.childCount, 3);
        QVERIFY(!centre->hasMoreShareDocs(71));
    }

    void passwordStateReplacesTheLinkRecord()
    {
        CShareCenter *centre = CShareCenter::instance();
        m_fixture.answer(kList, R"({"count": 1, "list": [{"id": 551, "title": "合同", "isPas": 0}]})");
        orvtest::QueuedSpy listed(centre, &CShareCenter::signal_response_getsharelinklist);
        centre->getShareLinkList();
        QVERIFY(listed.wait(5000));
        // A file is loaded first, so that there is something to lose when the link's record is
        // replaced.
        m_fixture.answer(kFiles, R"({"count": 1, "list": [{"id": 561, "title": "x.doc"}]})");
        orvtest::QueuedSpy docs(centre, &CShareCenter::signal_response_getsharedoc);
        centre->getShareLinkFilesByRange(551, 0, 25);
        QVERIFY(docs.wait(5000));

        // The service answers with the link's whole record, from which the new password is taken
        // as well as the state.
        m_fixture.answer(kPassword, R"({"id": 551, "title": "合同", "isPas": 1, "pas": "k3x9"})");
        orvtest::QueuedSpy updated(centre, &CShareCenter::signal_response_updatesharelink);
        centre->updateShareLinkState(551, true);
        QVERIFY(updated.wait(5000));
        QCOMPARE(updated.first().first().toLongLong(), 551);
        const auto request = m_fixture.requestsTo(kPassword).first();
        QCOMPARE(request.header("shareId"), QByteArray("551"));
        QCOMPARE(request.header("IsPas"), QByteArray("1"));
        ShareLinkNode link;
        QVERIFY(centre->findShareLink(551, link));
        QCOMPARE(link.record.isPas, 1);
        QCOMPARE(link.record.pas, QStringLiteral("k3x9"));
        QCOMPARE(link.children, QList<qint64> {561}); // its loaded files stay

        // Refused: the link keeps its state and nobody is told of a change.
        m_fixture.answer(kPassword, "null", 500, QStringLiteral("no"));
        // A refusal brings no updatesharelink signal from the centre, so the test waits for the
        // reply itself; otherwise the count of 1 could be read before the reply had arrived.
        ReplyBarrier answered(centre, &CWebService::signal_response_updatesharelink);
        centre->updateShareLinkState(551, false);
        QVERIFY(answered.waitFor(1));
        QCOMPARE(updated.count(), 1);
        QVERIFY(centre->findShareLink(551, link));
        QCOMPARE(link.record.isPas, 1);
    }

    void createdLinkIsHeld()
    {
        CShareCenter *centre = CShareCenter::instance();
        m_fixture.answer(kCreate,
            ServiceFixture::json(QVariantMap {{"id", 901}, {"title", "方案.docx"}, {"isPas", 1},
                {"pas", "ab12"}, {"shareType", 2}, {"url", "https://share.example/s/901"}}));
        orvtest::QueuedSpy created(centre, &CShareCenter::signal_response_createsharelink);
        orvtest::QueuedSpy failed(centre, &CShareCenter::signal_response_createsharelinkErr);
        centre->createShareLink(shareLink({5, 6}, true, 2));
        QVERIFY(created.wait(5000));
        QCOMPARE(created.first().first().toLongLong(), 901);
        QCOMPARE(failed.count(), 0);
        const auto request = m_fixture.requestsTo(kCreate).first();
        QCOMPARE(request.header("isPas"), QByteArray("1"));
        QCOMPARE(request.header("shareType"), QByteArray("2"));
        QCOMPARE(request.header("proxyUserToken"), kToken.toUtf8());
        // The document ids go in the body as JSON strings; the options go as headers.
        QCOMPARE(QJsonDocument::fromJson(request.body).toVariant(), QVariant(QVariantList {"5", "6"}));
        ShareLinkNode link;
        // The new link is cached from the create reply itself; no list request is made in between.
        QVERIFY(centre->findShareLink(901, link));
        QCOMPARE(link.record.title, QStringLiteral("方案.docx"));
        QCOMPARE(link.record.url, QStringLiteral("https://share.example/s/901"));
        QCOMPARE(link.record.pas, QStringLiteral("ab12"));
        QCOMPARE(link.record.isPas, 1);

        // An answer without the link's object makes no link and no news.
        m_fixture.answer(kCreate, "[1, 2]");
        // Neither created nor failed will fire for this reply, so the test has to wait for the
        // service's own signal.
        ReplyBarrier answered(centre, &CWebService::signal_response_createsharelink);
        centre->createShareLink(shareLink({7}, false, 1));
        QVERIFY(answered.waitFor(1));
        QCOMPARE(created.count(), 1);
        // The failure signal stays silent too: an answer of the wrong form is reported through
        // signal_request_refused, as the table above has it.
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m_fixture.requestsTo(kCreate, 2).last().header("isPas"), QByteArray("0"));
    }

    void cancelWaitsForTheService()
    {
        CShareCenter *centre = CShareCenter::instance();
        // Bare ids are enough for a link to be stored; the missing fields take no part here.
        m_fixture.answer(kList, R"({"count": 2, "list": [{"id": 601}, {"id": 602}]})");
        orvtest::QueuedSpy listed(centre, &CShareCenter::signal_response_getsharelinklist);
        centre->getShareLinkList();
        QVERIFY(listed.wait(5000));

        // Refused: the links stay.
        m_fixture.server.route(
            "POST", kCancel, Answer::envelope("500", QVariant(), "no").heldUntil("cancel"));
        orvtest::QueuedSpy answered(centre, &CShareCenter::signal_response_cancelsharelist);
        // The answer is held, so the checks that follow see the time between request and reply:
        // the link is still there and marked as pending.
        centre->cancelShareList({601, 602});
        QVERIFY(centre->shareLinks().contains(601));
        QVERIFY(centre->isCancelPending(601));
        m_fixture.server.release("cancel");
        QVERIFY(answered.wait(5000));
        // The second argument tells whether the service agreed.
        QCOMPARE(answered.first().at(1).toBool(), false);
        QVERIFY(centre->shareLinks().contains(601));
        QVERIFY(centre->shareLinks().contains(602));
        // The mark has to go on a refusal too, or the link would look as if it were being
        // cancelled for good.
        QVERIFY(!centre->isCancelPending(601));
        QCOMPARE(QJsonDocument::fromJson(m_fixture.requestsTo(kCancel).first().body).toVariant(),
            QVariant(QVariantList {"601", "602"}));

        // Confirmed: the links go.
        m_fixture.answer(kCancel, "null");
        // Only 601 is named this time, so 602 staying shows that the reply removes the cancelled
        // ids and not the whole list.
        centre->cancelShareList({601});
        QVERIFY(answered.wait(5000));
        QCOMPARE(answered.last().at(1).toBool(), true);
        QVERIFY(!centre->shareLinks().contains(601));
        QVERIFY(centre->shareLinks().contains(602));
    }

private:
    ServiceFixture m_fixture;
};

ORV_TEST_CLASS(TestShareCenter, "net");
#include "tst_sharecenter.moc"
