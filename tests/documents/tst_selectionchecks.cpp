// The two questions about a selection, the sent-and-received entries behind
// the permission rules of list kinds 8 and 9, and the save dialog of sent or
// received documents.
#include "tipcheck.h"

#include <core/serviceurls.h>
#include <data/documents/cpermissionmanager.h>
#include <data/documents/crecandsenddocument.h>
#include <data/documents/documenthelpers.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace doctest;

namespace {

const QString kContainsPath = QStringLiteral("/tc/taskService/isContainsOther");
const QString kAuthorityPath = QStringLiteral("/tc/taskAuthorityService/isAuthorityByType");

// Type 0 makes the entry a folder. The default leftTime keeps an entry alive; 0 makes it expired,
// which the rules treat differently.
ReceivedFileRecord entry(qint64 id, const QString &name, int type, int leftTime = 5)
{
    ReceivedFileRecord record;
    record.id = id;
    record.fileName = name;
    record.fileType = type;
    record.leftTime = leftTime;
    return record;
}

// Keeps the order of the entries, so a comparison also fixes the order in which operations are
// offered.
QStringList operationTexts(const QList<FileOperationEntry> &entries)
{
    QStringList texts;
    for (const FileOperationEntry &e : entries)
        texts << e.text;
    return texts;
}

} // namespace

// The tests listen to the one CRecAndSendDocument instance, so an answer still under way when a
// test ends could be counted by the next one's spies. Each test therefore waits for its replies.
class TestSelectionChecks : public QObject
{
    Q_OBJECT
private slots:
    // Restarts the service only. Entries stored in the shared model are not cleared here, so tests
    // that read the model store what they need themselves.
    void init() { QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope)); }
    void questionsGoOutInTheirForms();
    void everyListenerHearsEveryAnswerWithItsAsker();
    void failedQuestionsAreRefusalsNeverAnswers_data();
    void failedQuestionsAreRefusalsNeverAnswers();
    void unansweredQuestionIsARefusal();
    void receivedAndSentRulesReadTheModel_data();
    void receivedAndSentRulesReadTheModel();
    void saveNameOfSentOrReceivedDocuments_data();
    void saveNameOfSentOrReceivedDocuments();

private:
    servicetest::ServiceFixture m_service;
};

void TestSelectionChecks::questionsGoOutInTheirForms()
{
    m_service.answer(kContainsPath, "true");
    // The authority question is answered in `result`, beside a null `data`, so the whole envelope
    // is written out. The contains-other answer is given as plain data.
    m_service.answerEnvelope(kAuthorityPath, R"({"code":200,"data":null,"result":true})");
    CRecAndSendDocument *checks = CRecAndSendDocument::instance();
    QSignalSpy containsAnswers(checks, &CRecAndSendDocument::signal_response_checkcontainsother);
    QSignalSpy authorityAnswers(checks, &CRecAndSendDocument::signal_response_checkcopyfiles);
    // The first id is 2^53 + 1, which a double cannot hold: as a JSON number it could come back as
    // 9007199254740992. Sending ids as strings keeps every digit.
    checks->checkContainsOther({9007199254740993, 12}, 1, 0);
    // The 4 is the authority type and goes out as the auType header. The 3 and the 2 name the
    // asker and return with the answer.
    checks->checkCopyFiles({21, 22}, 3, 4, 2);
    checks->checkContainsOther({}, 0, 1);

    // The two questions go out on their own connections, so they may arrive
    // in either order.
    const auto contains = m_service.requestsTo(kContainsPath, 2);
    QCOMPARE(contains.size(), 2);
    // Both bodies are collected and searched, so the check does not depend on which question
    // arrived first.
    QVariantList bodies {QJsonDocument::fromJson(contains.at(0).body).toVariant(),
        QJsonDocument::fromJson(contains.at(1).body).toVariant()};
    QVERIFY(
        bodies.contains(QVariant(QVariantList {QStringLiteral("9007199254740993"), QStringLiteral("12")})));
    // An empty selection is asked as it is; the service decides.
    QVERIFY(bodies.contains(QVariant(QVariantList())));
    const auto authority = m_service.requestsTo(kAuthorityPath);
    QCOMPARE(servicetest::headerText(authority.first(), "auType"), QStringLiteral("4"));
    QCOMPARE(QJsonDocument::fromJson(authority.first().body).toVariant(),
        QVariant(QVariantList {QStringLiteral("21"), QStringLiteral("22")}));
    // Every answer is in before the next case listens.
    QTRY_COMPARE(containsAnswers.count(), 2);
    QTRY_COMPARE(authorityAnswers.count(), 1);
}

void TestSelectionChecks::everyListenerHearsEveryAnswerWithItsAsker()
{
    m_service.answer(kContainsPath, "false");
    m_service.answerEnvelope(kAuthorityPath, R"({"code":200,"data":null,"result":true})");
    CRecAndSendDocument *checks = CRecAndSendDocument::instance();
    // Two spies on one signal stand for two pages listening at once. Neither is singled out: both
    // get the answer and must compare the asker themselves.
    QSignalSpy containsA(checks, &CRecAndSendDocument::signal_response_checkcontainsother);
    QSignalSpy containsB(checks, &CRecAndSendDocument::signal_response_checkcontainsother);
    QSignalSpy authority(checks, &CRecAndSendDocument::signal_response_checkcopyfiles);
    checks->checkContainsOther({5}, 1, 0);
    checks->checkCopyFiles({}, 2, 4, 1);
    QTRY_COMPARE(containsA.count(), 1);
    QTRY_COMPARE(authority.count(), 1);
    // No retry is needed for the second spy, because one emission reaches both spies before
    // control returns to this loop.
    QCOMPARE(containsB.count(), 1);
    // An answer carries the two asker values, then the result. For checkCopyFiles({}, 2, 4, 1)
    // that is 2, 1 and true; the authority type 4 does not come back.
    QCOMPARE(containsA.first(), (QVariantList {1, 0, false}));
    QCOMPARE(authority.first(), (QVariantList {2, 1, true}));
}

void TestSelectionChecks::failedQuestionsAreRefusalsNeverAnswers_data()
{
    QTest::addColumn<bool>("authority");
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<QString>("refusal");
    // The number of answer signals expected. With 0 the question must end in a refusal with the
    // text in `refusal`; with 1, `answer` is the value it must carry.
    QTest::addColumn<int>("answers");
    QTest::addColumn<bool>("answer");
    QTest::newRow("contains-other refused")
        << false << QByteArray(R"({"code":500,"data":null,"message":"文件不存在"})")
        << QStringLiteral("文件不存在") << 0 << false;
    // The reply says true in `result`, yet its code is 403. The code decides, so this must not
    // come out as permission.
    QTest::newRow("authority refused")
        << true << QByteArray(R"({"code":403,"data":null,"message":"登录已过期","result":true})")
        << QStringLiteral("登录已过期") << 0 << false;
    // A successful reply with no `result` is still an answer, and it reads as false: lacking a
    // clear yes, nothing is granted.
    QTest::newRow("authority without a result reads as read-only")
        << true << QByteArray(R"({"code":200,"data":null})") << QString() << 1 << false;
}

void TestSelectionChecks::failedQuestionsAreRefusalsNeverAnswers()
{
    QFETCH(bool, authority);
    QFETCH(QByteArray, envelope);
    QFETCH(QString, refusal);
    QFETCH(int, answers);
    QFETCH(bool, answer);
    m_service.answerEnvelope(authority ? kAuthorityPath : kContainsPath, envelope);
    CRecAndSendDocument *checks = CRecAndSendDocument::instance();
    QSignalSpy refused(checks, &CRecAndSendDocument::signal_checkrefused);
    // One spy can serve both cases because the two signals have the same parameters, which the
    // conditional expression needs to compile.
    QSignalSpy answered(checks,
        authority ? &CRecAndSendDocument::signal_response_checkcopyfiles
                  : &CRecAndSendDocument::signal_response_checkcontainsother);
    if (authority)
        checks->checkCopyFiles({}, 1, 4, 2);
    else
        checks->checkContainsOther({7}, 0, 2);
    // Waits for whichever signal comes first. If the wrong one arrives, the next line fails at
    // once instead of the wait running out.
    QTRY_COMPARE(refused.count() + answered.count(), 1);
    QCOMPARE(answered.count(), answers);
    // A refusal names its asker like an answer does, with the message in third place where an
    // answer has its result.
    if (answers == 0)
        QCOMPARE(refused.first(), (QVariantList {authority ? 1 : 0, 2, refusal}));
    else
        QCOMPARE(answered.first().at(2).toBool(), answer);
}

void TestSelectionChecks::unansweredQuestionIsARefusal()
{
    // A bare HTTP error has no envelope and so no message from the service. The text is made on
    // this side, and the test asks only that there is one.
    m_service.server.route("POST", kContainsPath, orvtest::Answer::httpStatus(502));
    QSignalSpy refused(CRecAndSendDocument::instance(), &CRecAndSendDocument::signal_checkrefused);
    CRecAndSendDocument::instance()->checkContainsOther({7}, 1, 0);
    QVERIFY(refused.wait());
    // The first two values are the asker from the call, so the page that asked can still recognise
    // its own failed question.
    QCOMPARE(refused.first().mid(0, 2), (QVariantList {1, 0}));
    QVERIFY(!refused.first().at(2).toString().isEmpty());
}

void TestSelectionChecks::receivedAndSentRulesReadTheModel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<qint64>>("selection");
    QTest::addColumn<qint64>("scope");
    QTest::addColumn<QStringList>("operations");
    // A file is offered a preview where a folder is offered opening; the other three operations
    // are the same for both.
    QTest::newRow("received file") << 8 << QList<qint64> {501} << qint64(0)
                                   << QStringList {QStringLiteral("预览"), QStringLiteral("转存"),
                                          QStringLiteral("下载"), QStringLiteral("拒绝")};
    QTest::newRow("received folder") << 8 << QList<qint64> {502} << qint64(0)
                                     << QStringList {QStringLiteral("打开"), QStringLiteral("转存"),
                                            QStringLiteral("下载"), QStringLiteral("拒绝")};
    // The scope is the folder being viewed. Entry 601 is stored only under folder 502, so it is
    // found through that scope, and inside a folder only the preview remains.
    QTest::newRow("inside a received folder")
        << 8 << QList<qint64> {601} << qint64(502) << QStringList {QStringLiteral("预览")};
    // Entry 503 has a leftTime of 0, which leaves deletion as the only operation.
    QTest::newRow("expired entry") << 9 << QList<qint64> {503} << qint64(0)
                                   << QStringList {QStringLiteral("删除")};
    // An id the model does not know yields no operations, rather than a default set.
    QTest::newRow("unknown entry") << 9 << QList<qint64> {999} << qint64(0) << QStringList();
}

void TestSelectionChecks::receivedAndSentRulesReadTheModel()
{
    QFETCH(int, kind);
    QFETCH(QList<qint64>, selection);
    QFETCH(qint64, scope);
    QFETCH(QStringList, operations);
    CRecAndSendDocument *model = CRecAndSendDocument::instance();
    model->storeTopLevel({entry(501, QStringLiteral("报价.docx"), 2), entry(502, QStringLiteral("资料"), 0),
        entry(503, QStringLiteral("过期.txt"), 6, 0)});
    model->storeFolder(502, {entry(601, QStringLiteral("里面.pdf"), 5)});
    // The lookups are set before the rules are asked, so the rules read the entries stored just
    // above and not whatever an earlier test installed.
    CPermissionManager::instance()->setLookups(PermissionLookups::standard());
    QCOMPARE(operationTexts(CPermissionManager::instance()->allowedOperations(kind, selection, scope)),
        operations);
}

void TestSelectionChecks::saveNameOfSentOrReceivedDocuments_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("proposed");
    // One file keeps its name, one folder gets .zip added, and several documents share a fixed
    // archive name. A slash becomes an underscore, since it would otherwise split the name into a
    // path: a/b.txt turns into a_b.txt.
    QTest::newRow("one file") << QList<qint64> {501} << QStringLiteral("报价.docx");
    QTest::newRow("one folder") << QList<qint64> {502} << QStringLiteral("资料.zip");
    QTest::newRow("several") << QList<qint64> {501, 502} << QStringLiteral("打包下载.zip");
    QTest::newRow("unsafe name") << QList<qint64> {504} << QStringLiteral("a_b.txt");
}

void TestSelectionChecks::saveNameOfSentOrReceivedDocuments()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, proposed);
    CRecAndSendDocument::instance()->storeTopLevel({entry(501, QStringLiteral("报价.docx"), 2),
        entry(502, QStringLiteral("资料"), 0), entry(504, QStringLiteral("a/b.txt"), 6)});
    QString asked;
    DocumentHelperHooks hooks;
    // Stands in for the save dialog, which would block the test. It records the proposed name and
    // returns an empty path, which chooseDownloadSavePath() must hand on as its own result.
    hooks.saveFileDialog = [&](const QString &, const QString &name, const QString &) {
        asked = name;
        return QString();
    };
    DocumentHelperHooks::install(hooks);
    QCOMPARE(chooseDownloadSavePath(ids), QString());
    QCOMPARE(asked, proposed);
    // The hook refers to the local `asked` and the hooks are shared, so the default ones are put
    // back before other code can call it.
    DocumentHelperHooks::install(DocumentHelperHooks());
}

ORV_TEST_CLASS(TestSelectionChecks, "net");
#include "tst_selectionchecks.moc"
