// CExpenseManager against the loopback service: requests as sent (amounts
// with two decimals, dates in the service's forms, optional keys only when
// set), categories by kind, entries and their edits (cached only once the
// service accepted them), details and attachments, company statistics,
// claims with their filters and the approvers.
#include "businessfixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <data/business/cexpensemanager.h>
#include <support/testregistry.h>

using biztest::dataJson;
using biztest::keys;
using biztest::RequestCall;
using servicetest::ReplyWatcher;

namespace {

// The paths are spelled out here instead of being taken from the manager, so a path changed in the
// manager makes the request rows and the canned answers miss.
const QString kCategories = QStringLiteral("/tc/taskAccountService/listConsumptionType");
const QString kSaveCategory = QStringLiteral("/tc/taskAccountService/saveConsumptionType");
const QString kRenameCategory = QStringLiteral("/tc/taskAccountService/updateConsumptionTypeName");
const QString kDeleteCategory = QStringLiteral("/tc/taskAccountService/deleteConsumptionType");
const QString kEntries = QStringLiteral("/tc/taskAccountService/listAccountRecord");
const QString kEntry = QStringLiteral("/tc/taskAccountService/getAccountRecord");
const QString kUpdateEntry = QStringLiteral("/tc/taskAccountService/updateAccountRecord");
const QString kDeleteEntry = QStringLiteral("/tc/taskAccountService/deleteAccountRecord");
const QString kLaunched = QStringLiteral("/tc/taskAccountService/listMyLaunchTrialRecord");
const QString kToApprove = QStringLiteral("/tc/taskAccountService/listMyTrialRecord");
const QString kSaveClaim = QStringLiteral("/tc/taskAccountService/saveTrialRecord");
const QString kApprovers = QStringLiteral("/tc/taskTeamService/listTaskTrialMember");
const QString kEditApprovers = QStringLiteral("/tc/taskTeamService/editTaskTrial");
const QString kUploadLocal = QStringLiteral("/tc/taskAccountService/uploadLocalArc");
const QString kUploadOnline = QStringLiteral("/tc/taskAccountService/uploadOnlineArc");

// One above 2^53, so a double cannot hold it: an id that passed through a floating-point JSON
// number would come back as 9007199254740992 and fail the comparison.
constexpr qint64 kEntryId = 9007199254740993LL; // the first entry of account_entries.json
constexpr qint64 kProject = 55;

// The tests request through one call of this and read the cached result through another, so both
// calls have to yield the same object.
CExpenseManager *expenses()
{
    return CExpenseManager::instance();
}

// An entry with nearly every field filled, for the JSON body check and for the cache tests. It has
// the id of kEntryId but a taskId other than kProject, and leaves createDate and tstate at their
// defaults: the body row expects the unset date as an empty string.
AccountRecordBean editedEntry()
{
    AccountRecordBean entry;
    entry.id = 9007199254740993LL;
    entry.taskId = 9007199254740995LL;
    entry.creatorId = 7;
    entry.updateId = 8;
    entry.consumptionId = 41;
    // Big enough that default number formatting would switch to an exponent. The request has to
    // carry "12345678.90", padded to two decimals.
    entry.accountMoney = 12345678.9;
    entry.recordType = QStringLiteral("T00003");
    entry.remarks = QStringLiteral("改过的");
    entry.consumptionName = QStringLiteral("交通");
    entry.createName = QStringLiteral("张三");
    // Both dates fix their own offset, so the expected text does not depend on the time zone of
    // the machine. This one is already at +08:00 and goes out as 09:30; the update date below is
    // 01:00 UTC and goes out as 09:00 +0800.
    entry.accountDate = QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::OffsetFromUTC, 8 * 3600);
    entry.updateDate = QDateTime(QDate(2024, 3, 6), QTime(1, 0), Qt::UTC);
    entry.participants = {9007199254740997LL, 12};
    return entry;
}

// Keeps the order of the input, so comparing the result checks the sorting as well as the content.
QList<qint64> ids(const QList<ConsumptionTypeBean> &categories)
{
    QList<qint64> out;
    for (const auto &category : categories)
        out.append(category.id);
    return out;
}

// What a dialog heard through one of the manager's typed answers.
struct Heard
{
    // The test waits for this to become 1, so it has to start at 0 and rise with each answer
    // heard.
    int count = 0;
    // The id the answer is about. Which one depends on the signal: the project for lists and new
    // categories, the category or entry itself for a rename or an edit.
    qint64 key = 0;
    bool ok = false;
    QString message;
    QString decoded; // the records' ids or titles, the totals
};
// Connects the signal under test to `h`, for as long as `context` lives.
using Listen = std::function<void(Heard *h, QObject *context)>;

// The end point of all the listeners in the answer rows. A later answer overwrites the fields of
// an earlier one, while the count still tells that there were two.
void heard(Heard *h, qint64 key, bool ok, const QString &message, const QString &decoded = QString())
{
    ++h->count;
    h->key = key;
    h->ok = ok;
    h->message = message;
    h->decoded = decoded;
}

// Works for any record type with a numeric id member. An empty list gives an empty text, which is
// what the refused rows expect.
template <typename T>
QString idText(const QList<T> &records)
{
    QStringList out;
    for (const T &record : records)
        out.append(QString::number(record.id));
    return out.join(QLatin1Char(','));
}

QString titles(const QList<DocumentRecord> &records)
{
    QStringList out;
    for (const DocumentRecord &record : records)
        out.append(record.title);
    return out.join(QLatin1Char(','));
}

// Claims are compared by approvalId, which is a different member from the id that claim details
// are checked by in claimFilingAndDecisions.
QList<qint64> approvalIds(const QList<ApprovalSheetBean> &claims)
{
    QList<qint64> out;
    for (const auto &claim : claims)
        out.append(claim.approvalId);
    return out;
}

} // namespace

// Lets a Listen travel through a test data column, which stores its values as QVariant. The macro
// specialises a Qt template and has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Listen)

class TestExpenseManager : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and again before every data row, so each row
    // begins with a service that has just been started.
    void init();
    void requests_data();
    void requests();
    void uploadsSendNothingWithoutInput();
    void localUploadFlags_data();
    void localUploadFlags();
    void categoriesByKind();
    void categoryAddedOnlyForKnownOwner();
    void categoryRenameAndDelete();
    void entryEditCachedOnlyWhenAccepted();
    void deleteEntryOfUnlistedProject();
    void entryDetailsAndAttachments();
    void companyStatistics();
    void claimLists();
    void claimListRefusesInvalidDates_data();
    void claimListRefusesInvalidDates();
    void claimFilingAndDecisions();
    void approvers();
    void answersReachTheDialogDecoded_data();
    void answersReachTheDialogDecoded();
    void localUploadAnsweredWithoutItsListIsNoSuccess();

private:
    // These two are plain private methods, not slots, because QtTest would run a private slot as a
    // test of its own. A failed check inside them marks the test as failed but returns from the
    // helper alone, so the caller goes on.
    void loadEntries();
    void loadCategories();
    servicetest::ServiceFixture m_service;
    // Belongs to the test object and not to a function: the rows of answersReachTheDialogDecoded
    // name a file written in their _data function, which has to exist when the rows run later.
    QTemporaryDir m_files;
};

void TestExpenseManager::init()
{
    // If the service does not start, the check fails here and QtTest skips the test function
    // instead of letting it time out.
    QVERIFY(m_service.start());
}

// Fills the category cache of kProject from categories.json. Kind 0 asks for all kinds. The answer
// has to be set before the request, and the wait makes sure the cache can be read on return.
void TestExpenseManager::loadCategories()
{
    m_service.answer(kCategories, dataJson(QStringLiteral("categories.json")));
    QSignalSpy spy(expenses(), &CExpenseManager::signal_gettdfylxlist);
    expenses()->requestListConsumptionType(kProject, 0);
    QVERIFY(spy.wait());
    // The signal names the owner of the list and carries no categories, so listeners read them
    // back through consumptionTypes().
    QCOMPARE(spy.first(), (QVariantList {kProject}));
}

// Fills the entry cache and the entry list of kProject from account_entries.json. Zeros and
// invalid dates stand for no filter, as the row "entries without filters" shows.
void TestExpenseManager::loadEntries()
{
    m_service.answer(kEntries, dataJson(QStringLiteral("account_entries.json")));
    QSignalSpy spy(expenses(), &CExpenseManager::signal_getxmzmlist);
    expenses()->requestListAccountRecord(kProject, 0, 0, QDate(), QDate());
    QVERIFY(spy.wait());
}

// Each row holds a call, the path it must reach, the keys it must send and the expected body. The
// keys travel as request headers, which is why ids, flags and dates are all given as text. An
// argument missing from a row's expected keys and body stays with the manager and is not sent.
void TestExpenseManager::requests_data()
{
    biztest::addRequestColumns();
    auto *m = expenses();
    // A null byte array, the expected body of the rows whose input fits in the keys.
    const QByteArray none;
    QTest::newRow("categories of every kind") << RequestCall([m] { m->requestListConsumptionType(55, 0); })
                                              << kCategories << keys({"taskId", "55"}) << none;
    // The kind is translated to a service code on the way out: 1 becomes T00003, 2 becomes T00004
    // and 3 becomes T00005. Kind 0 has no code, so the row above expects no strType at all.
    QTest::newRow("categories of one kind")
        << RequestCall([m] { m->requestListConsumptionType(55, 2); }) << kCategories
        << keys({"taskId", "55", "strType", "T00004"}) << none;
    QTest::newRow("new category") << RequestCall([m] {
        m->requestSaveConsumptionType(55, QStringLiteral("交通"), 1);
    }) << kSaveCategory << keys({"taskId", "55", "name", "交通", "strType", "T00003"})
                                  << none;
    // The project, 55, is not sent. The manager needs it to know which cached list the category
    // belongs to.
    QTest::newRow("renamed category")
        << RequestCall([m] { m->requestUpdateConsumptionTypeName(55, 501, QStringLiteral("出行")); })
        << kRenameCategory << keys({"id", "501", "name", "出行"}) << none;
    // Here too 55 stays behind; it comes back in the signals sent after the deletion, see
    // categoryRenameAndDelete.
    QTest::newRow("deleted category") << RequestCall([m] { m->requestDeleteConsumptionType(55, 501); })
                                      << kDeleteCategory << keys({"id", "501"}) << none;
    QTest::newRow("draft entry") << RequestCall([m] { m->requestSaveTempAccountRecord(55, 0); })
                                 << QStringLiteral("/tc/taskAccountService/saveTempAccountRecord")
                                 << keys({"taskId", "55"}) << none;
    QTest::newRow("entries without filters")
        << RequestCall([m] { m->requestListAccountRecord(55, 0, 0, QDate(), QDate()); }) << kEntries
        << keys({"taskId", "55"}) << none;
    // The filters here are plain days such as 2024-03-05, unlike the claim lists further down,
    // which send a full time with offset. Kind 3 goes out as T00005 under recordType, not strType.
    QTest::newRow("entries with every filter")
        << RequestCall([m] { m->requestListAccountRecord(55, 3, 41, QDate(2024, 3, 5), QDate(2024, 3, 31)); })
        << kEntries
        << keys({"taskId", "55", "startDate", "2024-03-05", "endDate", "2024-03-31", "recordType", "T00005",
               "consumptionId", "41"})
        << none;
    QTest::newRow("entry details") << RequestCall([m] { m->requestGetAccountRecord(9007199254740993LL); })
                                   << kEntry << keys({"id", "9007199254740993"}) << none;
    // The whole entry goes in the body and no key is expected. Ids are JSON strings, so that
    // 9007199254740993 is not rounded by a reader that holds numbers as doubles.
    QTest::newRow("edited entry, amount with two decimals")
        << RequestCall([m] { m->requestUpdateAccountRecord(editedEntry()); }) << kUpdateEntry << keys({})
        << QByteArray(
               R"({"id":"9007199254740993","taskId":"9007199254740995","creatorId":"7","updateId":"8",)"
               R"("consumptionId":"41","accountMoney":"12345678.90","recordType":"T00003",)"
               R"("remarks":"改过的","consumptionName":"交通","createName":"张三",)"
               R"("accountDate":"2024-03-05T09:30:00.000+0800","createDate":"",)"
               R"("updateDate":"2024-03-06T09:00:00.000+0800","participants":["9007199254740997","12"]})");
    QTest::newRow("deleted entry") << RequestCall([m] { m->requestDeleteAccountRecord(55, 9); })
                                   << kDeleteEntry << keys({"id", "9"}) << none;
    QTest::newRow("project totals") << RequestCall([m] { m->requestGetAccountRecordOutline(55); })
                                    << QStringLiteral("/tc/taskAccountService/getAccountRecordOutline")
                                    << keys({"taskId", "55"}) << none;
    // The company id travels under the same key, taskId, as a project id does elsewhere. The path
    // alone tells the service which one is meant.
    QTest::newRow("company entries") << RequestCall([m] { m->requestListAccountRecordOutline(7); })
                                     << QStringLiteral("/tc/taskStctisticsService/listAccountRecord")
                                     << keys({"taskId", "7"}) << none;
    QTest::newRow("company totals") << RequestCall([m] { m->requestAccountOutline(7); })
                                    << QStringLiteral("/tc/taskStctisticsService/getAccountRecordOutline")
                                    << keys({"taskId", "7"}) << none;
    // The entry is named in the keys and the files in the body. Both flags are sent as true
    // without the caller asking for them, whereas a local upload sends the flags that its caller
    // has set.
    QTest::newRow("cloud files attached") << RequestCall([m] {
        m->requestUploadOnlineArc(9007199254740993LL, {1, 9007199254741001LL});
    }) << kUploadOnline << keys({"id", "9007199254740993", "allowSameTitle", "true", "autoRename", "true"})
                                          << QByteArray(R"(["1","9007199254741001"])");
    // The first argument, the entry 3, does not go out. It returns as the id in
    // signal_attachmentRemoved, so that a listener knows whose attachment went.
    QTest::newRow("attachment removed")
        << RequestCall([m] { m->requestDeleteItemArc(3, 4); })
        << QStringLiteral("/tc/taskAccountService/deleteItemArc") << keys({}) << QByteArray(R"(["4"])");
    // A day is sent as its first moment at +0800, the end date too: 2024-03-31 becomes
    // 2024-03-31T00:00:00.000+0800 and is not moved to the end of that day.
    QTest::newRow("claims filed, dates at midnight +0800")
        << RequestCall(
               [m] { m->requestListMyLaunchTrialRecord(7, QDate(2024, 3, 5), QDate(2024, 3, 31), 1); })
        << kLaunched
        << keys({"taskId", "7", "startDate", "2024-03-05T00:00:00.000+0800", "endDate",
               "2024-03-31T00:00:00.000+0800", "tstate", "1"})
        << none;
    // State 0 stands for no filter and leaves tstate out. Sending "0" would be a different
    // request.
    QTest::newRow("claims to approve, every state sends no state")
        << RequestCall([m] { m->requestListMyTrialRecord(7, QDate(2024, 1, 1), QDate(2024, 12, 31), 0); })
        << kToApprove
        << keys({"taskId", "7", "startDate", "2024-01-01T00:00:00.000+0800", "endDate",
               "2024-12-31T00:00:00.000+0800"})
        << none;
    QTest::newRow("claims to approve, refused only")
        << RequestCall([m] { m->requestListMyTrialRecord(7, QDate(2024, 1, 1), QDate(2024, 12, 31), 3); })
        << kToApprove
        << keys({"taskId", "7", "startDate", "2024-01-01T00:00:00.000+0800", "endDate",
               "2024-12-31T00:00:00.000+0800", "tstate", "3"})
        << none;
    // This list drops an invalid date and still sends the request. The two personal claim lists
    // refuse such a call instead, see claimListRefusesInvalidDates.
    QTest::newRow("claims of a project, invalid start left out")
        << RequestCall([m] { m->requestListTrialRecord(55, 2, QDate(), QDate(2024, 3, 31)); })
        << QStringLiteral("/tc/taskAccountService/listTrialRecord")
        << keys({"taskId", "55", "endDate", "2024-03-31T00:00:00.000+0800", "tstate", "2"}) << none;
    QTest::newRow("entries not yet claimed")
        << RequestCall([m] { m->requestListRecordByExpenditure(55); })
        << QStringLiteral("/tc/taskAccountService/listRecordByExpenditure") << keys({"taskId", "55"}) << none;
    QTest::newRow("claim filed") << RequestCall([m] {
        m->requestSaveTrialRecord(55, {1, 9007199254740993LL});
    }) << kSaveClaim << keys({"taskId", "55"})
                                 << QByteArray(R"(["1","9007199254740993"])");
    QTest::newRow("claim details") << RequestCall([m] { m->requestListTrialDetailed(9007199254741007LL); })
                                   << QStringLiteral("/tc/taskAccountService/listTrialDetailed")
                                   << keys({"approvalId", "9007199254741007"}) << none;
    QTest::newRow("claim sent on") << RequestCall([m] { m->requestUpdateApprovalState(12); })
                                   << QStringLiteral("/tc/taskAccountService/updateApprovalState")
                                   << keys({"approvalId", "12"}) << none;
    // The company, 7, is kept for the signal that follows and is absent from the request, which
    // holds just the new state and the claims it applies to.
    QTest::newRow("claims approved in a batch") << RequestCall([m] {
        m->requestUpdateApprovalTrialState(7, {1, 9007199254741007LL}, 2);
    }) << QStringLiteral("/tc/taskAccountService/updateApprovalTrialState")
                                                << keys({"tstate", "2"})
                                                << QByteArray(R"(["1","9007199254741007"])");
    // trialType picks between two sets of approvers with the same owner id: 1 for claims, 0 for
    // work hours. The approvers test depends on this difference.
    QTest::newRow("approvers") << RequestCall([m] { m->requestListTaskTrialMember(7, 1); }) << kApprovers
                               << keys({"taskId", "7", "trialType", "1"}) << none;
    QTest::newRow("approvers set") << RequestCall([m] {
        m->requestEditTaskTrial(7, 0, {5, 6});
    }) << kEditApprovers << keys({"taskId", "7", "trialType", "0"})
                                   << QByteArray(R"(["5","6"])");
}

void TestExpenseManager::requests()
{
    biztest::checkRequestRow(m_service);
}

// A call without files has to be dropped before it reaches the network. Absence cannot be waited
// for, so a third request that does go out marks the point by which the others would have arrived.
void TestExpenseManager::uploadsSendNothingWithoutInput()
{
    expenses()->requestUploadOnlineArc(5, {});
    // Everything but the paths is filled in, so the missing paths alone can be what holds the
    // upload back.
    LocalArcUpload noFile;
    noFile.ownerId = 31;
    noFile.guid = QStringLiteral("g-0");
    noFile.autoRename = true;
    expenses()->requestUploadLocalArc(noFile);
    expenses()->requestGetAccountRecord(1); // a later request that does go out
    QCOMPARE(m_service.requestsTo(kEntry).size(), 1);
    // Every reply in, every request has arrived: the one that went out is all.
    QVERIFY(servicetest::settleReplies(m_service));
    // Counts the requests to all paths, so an upload sent to an unexpected path would show up as
    // well.
    QCOMPARE(servicetest::sentPaths(m_service).size(), 1);
}

// The flags are optional values with three states, and the rows check that "not set" and "false"
// stay apart: an unset flag sends no key, a false one sends "false".
void TestExpenseManager::localUploadFlags_data()
{
    // isFolder, allowSameTitle, autoRename: -1 not set, else false or true.
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QStringMap>("expected");
    // The guid is missing from the expected keys on purpose. It identifies the upload row on this
    // side and comes back with the answer, as the end of the test checks.
    QTest::newRow("no flags") << QList<int> {-1, -1, -1} << keys({"id", "31"});
    QTest::newRow("same titles allowed, no renaming")
        << QList<int> {-1, 1, 0} << keys({"id", "31", "allowSameTitle", "true", "autoRename", "false"});
    QTest::newRow("every flag, as the upload dialog sends them") << QList<int> {
        0, 1, 1} << keys({"id", "31", "isFolder", "false", "allowSameTitle", "true", "autoRename", "true"});
}

void TestExpenseManager::localUploadFlags()
{
    QFETCH(QList<int>, flags);
    QFETCH(QStringMap, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("发票.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();
    // An empty list is enough here, since the test looks at the request and at the tag of the
    // answer, not at the records.
    m_service.answer(kUploadLocal, "[]");
    // Listens to the web service and not to the manager, because the tag that ties an answer to
    // its request is visible at that level.
    QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_uploadzmlocalfile);
    LocalArcUpload upload;
    upload.ownerId = 31;
    upload.guid = QStringLiteral("g-1");
    upload.paths = QStringList {path};
    // Pointers in the order of the flags column. The two orders must match, or a row would set a
    // different flag from the one it names.
    std::optional<bool> *fields[] = {&upload.isFolder, &upload.allowSameTitle, &upload.autoRename};
    for (int i = 0; i < 3; ++i) {
        // -1 skips the assignment and leaves the optional empty; 0 stores false and 1 stores true.
        // For {-1, 1, 0} just allowSameTitle=true and autoRename=false are set.
        if (flags.at(i) >= 0)
            *fields[i] = flags.at(i) != 0;
    }
    expenses()->requestUploadLocalArc(upload);
    const auto requests = m_service.requestsTo(kUploadLocal);
    QCOMPARE(requests.size(), 1);
    QStringMap sent = biztest::requestKeys(requests.first());
    sent.remove(QStringLiteral("MIME-Version")); // the multipart body's own
    QCOMPARE(sent, expected);
    QCOMPARE(servicetest::headerText(requests.first(), "proxyUserToken"), servicetest::kToken);
    // One path gives one part, and its data is the content of the file itself.
    QCOMPARE(requests.first().multipartParts().size(), 1);
    QCOMPARE(requests.first().multipartParts().first().data, QByteArray("%PDF"));
    // The answer names the entry and the upload row.
    QVERIFY(answered.wait());
    // The first argument of the first emission: a map holding the entry id and the guid exactly as
    // they were passed in.
    const QVariantMap tag = answered.first().first().toMap();
    QCOMPARE(tag.value(QStringLiteral("id")).toLongLong(), 31);
    QCOMPARE(tag.value(QStringLiteral("guid")).toString(), QStringLiteral("g-1"));
}

// Reads the loaded categories back in several ways. The list of an owner is filtered by kind,
// while the lookup by id finds a category whatever its kind.
void TestExpenseManager::categoriesByKind()
{
    loadCategories();
    QList<ConsumptionTypeBean> all;
    QVERIFY(expenses()->consumptionTypes(kProject, all, 0));
    QCOMPARE(ids(all), (QList<qint64> {501, 503})); // expenditure before contract; "X" in no kind
    QList<ConsumptionTypeBean> contract;
    QVERIFY(expenses()->consumptionTypes(kProject, contract, 3));
    QCOMPARE(ids(contract), (QList<qint64> {503}));
    // Category 502 has the code "X", which belongs to no kind, so it is absent from the lists
    // above and can be reached by its id alone.
    ConsumptionTypeBean other;
    QVERIFY(expenses()->consumptionType(502, other));
    QCOMPARE(other.strType, QStringLiteral("X"));

    // Starts with one element to show that a lookup for an owner without a loaded list returns
    // false and leaves the caller's list as it was.
    QList<ConsumptionTypeBean> untouched {other};
    QVERIFY(!expenses()->consumptionTypes(66, untouched, 0));
    QCOMPARE(ids(untouched), (QList<qint64> {502}));

    // Codes exist for the kinds 1 to 3. Anything outside, here 0 and 4, gives an empty text and
    // not an error.
    QCOMPARE(expenses()->dictionaryCode(0), QString());
    QCOMPARE(expenses()->dictionaryCode(4), QString());
    QCOMPARE(expenses()->dictionaryCode(2), QStringLiteral("T00004"));
    // Kind 0 searches the names of all kinds. The same name is not found under kind 3, so a
    // duplicate check depends on the kind that is passed.
    QVERIFY(expenses()->hasConsumptionTypeName(kProject, QStringLiteral("交通"), 0));
    QVERIFY(!expenses()->hasConsumptionTypeName(kProject, QStringLiteral("交通"), 3));
    QVERIFY(!expenses()->hasConsumptionTypeName(kProject, QStringLiteral("其他"), 0));
}

// The same request is accepted twice with different effects. The first time the manager holds no
// list for owner 77, so the new category is neither cached nor announced; the second time it is
// both.
void TestExpenseManager::categoryAddedOnlyForKnownOwner()
{
    m_service.answer(kSaveCategory, R"({"id":601,"taskId":77,"name":"餐饮","strType":"T00003"})");
    QSignalSpy spy(expenses(), &CExpenseManager::signal_gettdfylxlist);
    // Counts the answers at the web service. The manager's own signal is expected to stay silent,
    // so it cannot serve to tell that the answer has come in.
    ReplyWatcher replies(&CWebService::signal_response_addtdfylx);
    expenses()->requestSaveConsumptionType(77, QStringLiteral("餐饮"), 1);
    QTRY_COMPARE(replies.count, 1);
    QCOMPARE(spy.count(), 0);
    ConsumptionTypeBean out;
    QVERIFY(!expenses()->consumptionType(601, out));

    // Once the owner was checked for a duplicate name, a new category lands.
    QVERIFY(!expenses()->hasConsumptionTypeName(77, QStringLiteral("餐饮"), 0));
    expenses()->requestSaveConsumptionType(77, QStringLiteral("餐饮"), 1);
    QVERIFY(spy.wait());
    QCOMPARE(spy.first(), (QVariantList {qint64(77)}));
    QVERIFY(expenses()->hasConsumptionTypeName(77, QStringLiteral("餐饮"), 1));
}

// Both answers are a bare null, so whatever changes in the cache has to come from the arguments of
// the request.
void TestExpenseManager::categoryRenameAndDelete()
{
    loadCategories();
    m_service.answer(kRenameCategory, "null");
    m_service.answer(kDeleteCategory, "null");
    QSignalSpy lists(expenses(), &CExpenseManager::signal_gettdfylxlist);
    expenses()->requestUpdateConsumptionTypeName(kProject, 501, QStringLiteral("出行"));
    QVERIFY(lists.wait());
    ConsumptionTypeBean renamed;
    QVERIFY(expenses()->consumptionType(501, renamed));
    QCOMPARE(renamed.name, QStringLiteral("出行"));

    // Filled through a reference by the connections below. It is declared before the listener, so
    // it is destroyed after it and no connection can write to a dead list.
    QStringList order;
    QObject listener; // the connections end with this test
    connect(expenses(), &CExpenseManager::signal_deletetdfylx, &listener,
        [&order](qlonglong id) { order << QStringLiteral("delete %1").arg(id); });
    connect(expenses(), &CExpenseManager::signal_gettdfylxlist, &listener,
        [&order](qlonglong id) { order << QStringLiteral("list %1").arg(id); });
    expenses()->requestDeleteConsumptionType(kProject, 501);
    // The deletion is announced first and the changed list second. Comparing the two in one list
    // checks the order, which two separate spies would not show.
    QTRY_COMPARE(order, (QStringList {QStringLiteral("delete 55"), QStringLiteral("list 55")}));
    QList<ConsumptionTypeBean> left;
    QVERIFY(expenses()->consumptionTypes(kProject, left, 0));
    QCOMPARE(ids(left), (QList<qint64> {503}));
    // The deletion takes the category off the project's list, but the lookup by id still finds it.
    QVERIFY(expenses()->consumptionType(501, renamed));
}

// Follows two entries, one already cached and one new, through a refused and then an accepted
// save. The answer holds no data in either case, so the manager has to keep the sent entry aside
// until it knows the outcome.
void TestExpenseManager::entryEditCachedOnlyWhenAccepted()
{
    loadEntries();
    QList<AccountRecordBean> listed;
    QVERIFY(expenses()->projectAccountRecords(kProject, listed));
    QCOMPARE(listed.size(), 2); // the text element of the list is skipped

    // A new id under kProject, with the state left at its default, so that it counts as an
    // unclaimed entry of the project.
    AccountRecordBean added = editedEntry();
    added.id = 600;
    added.taskId = kProject;
    QSignalSpy updated(expenses(), &CExpenseManager::signal_updatezminfo);
    ReplyWatcher replies(&CWebService::signal_response_updatezminfo);

    // Refused: neither the edited entry nor the new one reaches the caches.
    m_service.answer(kUpdateEntry, "null", 500, QStringLiteral("已报销的记录不能修改"));
    expenses()->requestUpdateAccountRecord(editedEntry());
    expenses()->requestUpdateAccountRecord(added);
    // Both refusals have to be in before the silence of the signal means anything.
    QTRY_COMPARE(replies.count, 2);
    QCOMPARE(updated.count(), 0);
    AccountRecordBean cached;
    QVERIFY(expenses()->accountRecord(kEntryId, cached));
    // The remark from account_entries.json, not the edited one: the refused text did not reach the
    // cache.
    QCOMPARE(cached.remarks, QStringLiteral("差旅"));
    QVERIFY(!expenses()->accountRecord(600, cached));
    // Emptied before each read, so that the size checked below comes from that one read alone.
    listed.clear();
    QVERIFY(expenses()->projectAccountRecords(kProject, listed));
    QCOMPARE(listed.size(), 2);

    // Accepted: the caches take the entries, a state-0 entry joins its project.
    m_service.answer(kUpdateEntry, "null");
    expenses()->requestUpdateAccountRecord(editedEntry());
    QVERIFY(updated.wait());
    // The ids are those of the entry that was sent: its own taskId, 9007199254740995, and not the
    // 55 whose list was loaded.
    QCOMPARE(updated.first(), (QVariantList {9007199254740995LL, kEntryId}));
    QVERIFY(expenses()->accountRecord(kEntryId, cached));
    QCOMPARE(cached.remarks, QStringLiteral("改过的"));
    QCOMPARE(cached.accountMoney, 12345678.9);
    expenses()->requestUpdateAccountRecord(added);
    QVERIFY(updated.wait());
    listed.clear();
    QVERIFY(expenses()->projectAccountRecords(kProject, listed));
    // Two entries from the file plus entry 600. The first edit replaced an entry in place and
    // added nothing to this list.
    QCOMPARE(listed.size(), 3);

    // State 1 marks the difference between the two caches: the entry can be found by its id, but
    // it does not join the project's list, which stays at 3.
    AccountRecordBean claimed = added;
    claimed.id = 601;
    claimed.tstate = 1;
    expenses()->requestUpdateAccountRecord(claimed);
    QVERIFY(updated.wait());
    QVERIFY(expenses()->accountRecord(601, cached));
    listed.clear();
    QVERIFY(expenses()->projectAccountRecords(kProject, listed));
    QCOMPARE(listed.size(), 3);
}

// The entry is deleted under project 99, for which no list was loaded, while it is listed under
// 55. The deletion still succeeds and is reported with the 99 it was given.
void TestExpenseManager::deleteEntryOfUnlistedProject()
{
    loadEntries();
    m_service.answer(kDeleteEntry, "null");
    QSignalSpy spy(expenses(), &CExpenseManager::signal_deletezmjl);
    expenses()->requestDeleteAccountRecord(99, kEntryId);
    QVERIFY(spy.wait());
    QCOMPARE(spy.first(), (QVariantList {qint64(99), kEntryId}));
    AccountRecordBean out;
    QVERIFY(!expenses()->accountRecord(kEntryId, out));
    QList<AccountRecordBean> listed;
    QVERIFY(expenses()->projectAccountRecords(kProject, listed));
    QCOMPARE(listed.size(), 1); // the id stays in the set but has no entry
}

void TestExpenseManager::entryDetailsAndAttachments()
{
    // The route hands out its answers in order: the full details to the first request, the bare
    // ones to the second.
    m_service.server.route("POST", kEntry,
        {orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("account_details.json"))),
            orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("account_details_bare.json")))});
    QSignalSpy spy(expenses(), &CExpenseManager::singal_getzminfo);
    expenses()->requestGetAccountRecord(kEntryId);
    QVERIFY(spy.wait());
    // The signal carries the details themselves, unlike the list signals, after which the data is
    // read from the manager.
    const auto details = spy.first().first().value<TaskAccountBO>();
    QCOMPARE(details.id, kEntryId);
    QCOMPARE(details.arcSummaryList.size(), 2);
    DocumentNode node;
    QVERIFY(expenses()->findFile(9007199254741001LL, node, false));
    QCOMPARE(node.record.title, QStringLiteral("发票.pdf"));
    QCOMPARE(node.childCount, 0);

    expenses()->requestGetAccountRecord(2);
    QVERIFY(spy.wait());
    // The files belong to the details read last. After entry 2 was read, the attachment of the
    // first entry can no longer be found, and file 31 has taken its place.
    QVERIFY(!expenses()->findFile(9007199254741001LL, node, true));
    QVERIFY(expenses()->findFile(31, node, false));
    AccountRecordBean untouched;
    // Holds just as long as nothing has put kEntryId into the entry cache before, so this test
    // must not load the entry list.
    QVERIFY(!expenses()->accountRecord(kEntryId, untouched)); // details do not fill the entry cache

    QSignalSpy uploaded(expenses(), &CExpenseManager::signal_response_uploadzmlocalfile);
    // The signal is raised within the call, which is why the count is checked without waiting.
    expenses()->notifyLocalArcUploaded(QStringLiteral("g-1"), QVariantMap {{QStringLiteral("code"), 200}});
    QCOMPARE(uploaded.count(), 1);
}

// Reads the company figures, which are kept per company id and apart from the project entries.
void TestExpenseManager::companyStatistics()
{
    m_service.answer(QStringLiteral("/tc/taskStctisticsService/listAccountRecord"),
        dataJson(QStringLiteral("account_entries.json")));
    m_service.answer(QStringLiteral("/tc/taskStctisticsService/getAccountRecordOutline"),
        R"({"expenditureCount":12345678.90,"incomeCount":0.1,"moneyCount":-12345678.80})");
    QSignalSpy list(expenses(), &CExpenseManager::signal_accountlist);
    QSignalSpy outline(expenses(), &CExpenseManager::signal_accountOutline);
    expenses()->requestListAccountRecordOutline(7);
    expenses()->requestAccountOutline(7);
    // The two requests run side by side and may be answered in either order, so the wait is for
    // the sum of the signals.
    QTRY_COMPARE(list.count() + outline.count(), 2);
    const auto entries = expenses()->companyAccountList(7);
    // The same file gives two entries in the project list and three here: this reader turns the
    // text element into an entry with id 0 and keeps its position, index 1.
    QCOMPARE(entries.size(), 3); // the text element reads as a default entry here
    QCOMPARE(entries.at(1).id, qint64(0));
    AccountOutlineBean totals;
    QVERIFY(expenses()->companyAccountOutline(totals, 7));
    QCOMPARE(totals.expenditureCount, 12345678.90);
    QCOMPARE(totals.moneyCount, -12345678.80);
    // Company 8 was not asked for, so the lookup returns false instead of reporting totals of
    // zero.
    QVERIFY(!expenses()->companyAccountOutline(totals, 8));
}

// Compares the two personal claim lists, which are fed the same data but stored differently: filed
// claims are kept for each company, claims to approve for the company read last.
void TestExpenseManager::claimLists()
{
    const QByteArray claims = dataJson(QStringLiteral("claim_lists.json"));
    m_service.answer(kLaunched, claims);
    // Three answers for the three requests below: company 1, company 2, and then a failure.
    m_service.server.route("POST", kToApprove,
        {orvtest::Answer::envelopeRaw(200, claims), orvtest::Answer::envelopeRaw(200, claims),
            orvtest::Answer::envelopeRaw(500, "null")});
    QSignalSpy launched(expenses(), &CExpenseManager::signal_gettdmyrecord);
    QSignalSpy pending(expenses(), &CExpenseManager::signal_gettdmysprecord);
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    // The return value tells whether the request was sent, not whether it was answered; the signal
    // tells the latter.
    QVERIFY(expenses()->requestListMyLaunchTrialRecord(1, from, to, 0));
    QVERIFY(launched.wait());
    QVERIFY(expenses()->requestListMyLaunchTrialRecord(2, from, to, 0));
    QVERIFY(launched.wait());
    // Rows with an empty state list are dropped; both companies are kept.
    QCOMPARE(approvalIds(expenses()->launchedClaims(1)), (QList<qint64> {9007199254741007LL, 88, 88}));
    QCOMPARE(expenses()->launchedClaims(2).size(), 3);
    ApprovalSheetBean found;
    // Id 88 is in the list twice. The lookup returns the first match, the one titled 重复一 with an
    // amount of 1.0.
    QVERIFY(expenses()->findLaunchedClaim(found, 1, 88));
    QCOMPARE(found.title, QStringLiteral("重复一"));
    QCOMPARE(found.accountMoney, 1.0);
    QVERIFY(!expenses()->findLaunchedClaim(found, 1, 77));
    QVERIFY(!expenses()->findLaunchedClaim(found, 3, 88));

    // Claims to approve hold one company at a time.
    QVERIFY(expenses()->requestListMyTrialRecord(1, from, to, 0));
    QVERIFY(pending.wait());
    QVERIFY(expenses()->requestListMyTrialRecord(2, from, to, 0));
    QVERIFY(pending.wait());
    // The answer for company 2 took the place of the one for company 1, so asking for company 1
    // now gives an empty list.
    QVERIFY(expenses()->claimsToApprove(1).isEmpty());
    QCOMPARE(expenses()->claimsToApprove(2).size(), 3);
    QCOMPARE(expenses()->claimsToApprove(2).first().accountMoney, 12345678.90);

    // A failed answer leaves the list as it was.
    ReplyWatcher replies(&CWebService::signal_response_mytrialrecord);
    QVERIFY(expenses()->requestListMyTrialRecord(1, from, to, 0));
    QTRY_COMPARE(replies.count, 1);
    // Still the two signals from the successful reads. The failed read was for company 1, yet the
    // list of company 2 is kept too: it is replaced on success and not at the time of the request.
    QCOMPARE(pending.count(), 2);
    QCOMPARE(expenses()->claimsToApprove(2).size(), 3);
}

void TestExpenseManager::claimListRefusesInvalidDates_data()
{
    QTest::addColumn<bool>("toApprove");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("filed, no start") << false << QDate() << QDate(2024, 3, 31);
    // February 2024 has 29 days, so QDate(2024, 2, 30) can be built but is not valid. It differs
    // from an empty date and has to be refused just the same.
    QTest::newRow("filed, impossible end") << false << QDate(2024, 3, 1) << QDate(2024, 2, 30);
    QTest::newRow("to approve, no end") << true << QDate(2024, 3, 1) << QDate();
}

void TestExpenseManager::claimListRefusesInvalidDates()
{
    QFETCH(bool, toApprove);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    const QString path = toApprove ? kToApprove : kLaunched;
    // Both lists share one signature, so a single body can test either of them, as the toApprove
    // column says.
    const auto send = [toApprove](const QDate &from, const QDate &to) {
        return toApprove ? expenses()->requestListMyTrialRecord(7, from, to, 0)
                         : expenses()->requestListMyLaunchTrialRecord(7, from, to, 0);
    };
    // The refusal is immediate and shows in the return value. The valid call that follows proves
    // that the refused one left nothing behind that blocks the next.
    QVERIFY(!send(start, end));
    QVERIFY(send(QDate(2024, 3, 1), QDate(2024, 3, 31)));
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1); // only the valid request went out
    QCOMPARE(servicetest::headerText(requests.first(), "startDate"),
        QStringLiteral("2024-03-01T00:00:00.000+0800"));
    // Every reply in, every request has arrived: the one that went out is all.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service).size(), 1);
}

// Covers filing a claim, which has a separate signal for failure, and then the details, the batch
// decision and the sending on of claims.
void TestExpenseManager::claimFilingAndDecisions()
{
    m_service.server.route("POST", kSaveClaim,
        {orvtest::Answer::envelopeRaw(500, "null", QStringLiteral("失败")),
            orvtest::Answer::envelopeRaw(200, "null")});
    m_service.answer(QStringLiteral("/tc/taskAccountService/listTrialDetailed"),
        dataJson(QStringLiteral("claim_detail.json")));
    m_service.answer(QStringLiteral("/tc/taskAccountService/updateApprovalTrialState"), "null");
    m_service.answer(QStringLiteral("/tc/taskAccountService/updateApprovalState"), "null");
    QSignalSpy filed(expenses(), &CExpenseManager::signal_sqbxxmzm);
    QSignalSpy failed(expenses(), &CExpenseManager::signal_sqbxxmzm_failed);
    expenses()->requestSaveTrialRecord(kProject, {1});
    QVERIFY(failed.wait());
    // The failure signal gives the project, the service's code and its message, so a listener can
    // show the reason. The success signal stays silent in this case.
    QCOMPARE(failed.first(), (QVariantList {kProject, 500, QStringLiteral("失败")}));
    QCOMPARE(filed.count(), 0);
    expenses()->requestSaveTrialRecord(kProject, {1});
    QVERIFY(filed.wait());
    QCOMPARE(filed.first(), (QVariantList {kProject}));

    QSignalSpy detail(expenses(), &CExpenseManager::signal_trialDetailed);
    QSignalSpy batch(expenses(), &CExpenseManager::signal_plspzm);
    QSignalSpy sent(expenses(), &CExpenseManager::signal_updateApproval);
    expenses()->requestListTrialDetailed(9007199254741009LL);
    expenses()->requestUpdateApprovalTrialState(7, {1}, 3);
    expenses()->requestUpdateApprovalState(12);
    // Three independent requests in flight; the sum is used because the order of their answers is
    // not fixed.
    QTRY_COMPARE(detail.count() + batch.count() + sent.count(), 3);
    const auto claim = detail.first().first().value<TaskTrialDetailedBo>();
    QCOMPARE(claim.approvalSheetBean.id, 9007199254741009LL);
    QCOMPARE(claim.accountRecordBeanList.size(), 3);
    // The company id passed to the batch call, which the request itself does not contain.
    QCOMPARE(batch.first(), (QVariantList {qint64(7)}));
}

// Approvers are cached by owner id alone, without the type. Reading one type therefore overwrites
// the other, and a caller has to read again after switching.
void TestExpenseManager::approvers()
{
    m_service.server.route("POST", kApprovers,
        {orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("approvers.json"))),
            orvtest::Answer::envelopeRaw(
                200, R"({"trialMemberList":[{"id":9,"trialType":0}],"personBeanList":[]})")});
    QSignalSpy spy(expenses(), &CExpenseManager::signal_getTaskTrialMember);
    TrialMembersBean members;
    // Before the first answer there is nothing for owner 7, and the lookup says so by returning
    // false.
    QVERIFY(!expenses()->trialMembers(members, 7));
    expenses()->requestListTaskTrialMember(7, 1);
    QVERIFY(spy.wait());
    QVERIFY(expenses()->trialMembers(members, 7));
    QCOMPARE(members.personBeanList.size(), 2);
    // The work-hour approvers read next replace the claim approvers of the same id.
    expenses()->requestListTaskTrialMember(7, 0);
    QVERIFY(spy.wait());
    QVERIFY(expenses()->trialMembers(members, 7));
    QCOMPARE(members.trialMemberList.size(), 1);
    QCOMPARE(members.trialMemberList.first().id, qint64(9));
    QVERIFY(members.personBeanList.isEmpty());

    // The first edit is refused and must stay silent; the second is accepted and is announced with
    // the owner id.
    m_service.server.route("POST", kEditApprovers,
        {orvtest::Answer::envelopeRaw(500, "null"), orvtest::Answer::envelopeRaw(200, "null")});
    QSignalSpy edited(expenses(), &CExpenseManager::signal_editTask);
    ReplyWatcher replies(&CWebService::signal_response_edittrialmember);
    expenses()->requestEditTaskTrial(7, 0, {5});
    QTRY_COMPARE(replies.count, 1);
    QCOMPARE(edited.count(), 0);
    expenses()->requestEditTaskTrial(7, 0, {5});
    QVERIFY(edited.wait());
    QCOMPARE(edited.first(), (QVariantList {qint64(7)}));
    QVERIFY(expenses()->trialMembers(members, 7));
    QCOMPARE(members.trialMemberList.first().id, qint64(9)); // unchanged until read again
}

// Builds the rows for the typed signals. Each entry of the table below holds a request, a canned
// answer, a listener that turns the signal into a Heard, and the key and text expected from it;
// the loop at the end derives the actual rows from these.
void TestExpenseManager::answersReachTheDialogDecoded_data()
{
    QTest::addColumn<RequestCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Listen>("listen");
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<bool>("lost");
    auto *m = expenses();
    // Written here because the local upload row needs a file that can be read when the row runs.
    const QString upload = m_files.filePath(QStringLiteral("发票.pdf"));
    QFile file(upload);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF") == 4);
    file.close();
    // The ids are strings in the JSON and must come out as numbers. The title with markup in it
    // has to arrive unchanged, as plain text.
    const QByteArray files
        = R"([{"id":"9007199254741001","title":"发票.pdf"},{"id":"2","title":"<b>x</b>"}])";
    const QByteArray list = R"({"list":[{"id":"9007199254740993"},{"id":"4"}]})";
    // The fields in the order the table gives them. endsWhenLost comes last and has a default, so
    // entries without it can leave it out.
    struct Row
    {
        const char *name;
        RequestCall call;
        QString path;
        QByteArray data;
        Listen listen;
        qint64 key;
        QString decoded;
        bool endsWhenLost = false; // also when no answer came at all
    };
    // The amounts of the first entry mix text and numbers, "1.5", 2.25 and "-3", and all three
    // must be read: the expected result is 1.5/2.25/-3.
    const Row rows[] = {
        {"project totals", [m] { m->requestGetAccountRecordOutline(55); },
            QStringLiteral("/tc/taskAccountService/getAccountRecordOutline"),
            R"({"expenditureCount":"1.5","incomeCount":2.25,"moneyCount":"-3"})",
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_projectTotals, c,
                    [h](qint64 id, bool ok, const AccountOutlineBean &t, const QString &message) {
                        heard(h, id, ok, message,
                            ok ? QStringLiteral("%1/%2/%3")
                                     .arg(t.expenditureCount)
                                     .arg(t.incomeCount)
                                     .arg(t.moneyCount)
                               : QString());
                    });
            },
            55, QStringLiteral("1.5/2.25/-3")},
        {"draft entry", [m] { m->requestSaveTempAccountRecord(55, 0); },
            QStringLiteral("/tc/taskAccountService/saveTempAccountRecord"),
            R"({"accountRecordBean":{"id":"9007199254740993"}})",
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_draftCreated, c,
                    [h](qint64 id, bool ok, const TaskAccountBO &draft, const QString &message) {
                        // The id is nested in accountRecordBean in the answer, but is read from
                        // the draft directly.
                        heard(h, id, ok, message, ok ? QString::number(draft.id) : QString());
                    });
            },
            55, QStringLiteral("9007199254740993")},
        {"local files uploaded",
            [m, upload] {
                LocalArcUpload local;
                local.ownerId = 31;
                local.guid = QStringLiteral("g-7");
                local.paths = QStringList {upload};
                m->requestUploadLocalArc(local);
            },
            kUploadLocal, files,
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_localAttachmentsAdded, c,
                    [h](qint64 id, const QVariant &guid, bool ok, const QList<DocumentRecord> &records,
                        const QVariantList &results, const QString &message) {
                        // The signal hands over the uploaded files twice, as typed records and as
                        // plain maps. Titles are taken from the records and ids from the maps, so
                        // the expected text covers both along with the guid.
                        QStringList arcIds;
                        for (const QVariant &result : results)
                            arcIds.append(result.toMap().value(QStringLiteral("arcId")).toString());
                        heard(h, id, ok, message,
                            ok ? guid.toString() + QLatin1Char(' ') + titles(records) + QLatin1Char(' ')
                                    + arcIds.join(QLatin1Char(','))
                               : QString());
                    });
            },
            31, QStringLiteral("g-7 发票.pdf,<b>x</b> 9007199254741001,2")},
        {"drive files attached",
            [m] {
                m->requestUploadOnlineArc(31, {9007199254741001LL, 2});
            },
            kUploadOnline, files,
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_onlineAttachmentsAdded, c,
                    [h](qint64 id, bool ok, const QList<DocumentRecord> &records, const QString &message) {
                        // The titles are passed on even when ok is false. The refused row expects
                        // an empty text, so this also checks that a refusal delivers no records.
                        heard(h, id, ok, message, titles(records));
                    });
            },
            31, QStringLiteral("发票.pdf,<b>x</b>")},
        {"attachment removed", [m] { m->requestDeleteItemArc(31, 9007199254741001LL); },
            QStringLiteral("/tc/taskAccountService/deleteItemArc"), "null",
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_attachmentRemoved, c,
                    [h](qint64 id, qint64 fileId, bool ok, const QString &message) {
                        // The file id is looked at on success alone, as it comes from the request
                        // and says nothing about the outcome.
                        heard(h, id, ok, message, ok ? QString::number(fileId) : QString());
                    });
            },
            31, QStringLiteral("9007199254741001")},
        {"claims of a project", [m] { m->requestListTrialRecord(55, 0, QDate(), QDate()); },
            QStringLiteral("/tc/taskAccountService/listTrialRecord"),
            R"({"list":[{"approvalId":"9007199254740993"},{"approvalId":"4","title":"无审批人"}]})",
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_claimRecords, c,
                    [h](qint64 id, bool ok, const QList<ApprovalSheetBean> &claims, const QString &message) {
                        // Neither claim in the answer has more than an id and a title, and both
                        // must come through. The lists of filed claims differ here, as they drop
                        // rows with an empty state list.
                        QStringList ids;
                        for (qint64 approval : approvalIds(claims))
                            ids.append(QString::number(approval));
                        heard(h, id, ok, message, ids.join(QLatin1Char(',')));
                    });
            },
            55, QStringLiteral("9007199254740993,4")},
        {"entries not yet claimed", [m] { m->requestListRecordByExpenditure(55); },
            QStringLiteral("/tc/taskAccountService/listRecordByExpenditure"), list,
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_unclaimedEntries, c,
                    [h](qint64 id, bool ok, const QList<AccountRecordBean> &entries, const QString &message) {
                        heard(h, id, ok, message, idText(entries));
                    });
            },
            55, QStringLiteral("9007199254740993,4")},
        {"category added", [m] { m->requestSaveConsumptionType(55, QStringLiteral("交通"), 1); },
            kSaveCategory, R"({"id":"501"})",
            [m](Heard *h, QObject *c) {
                // A new category is reported under its project, since it had no id when it was
                // requested. The rename below is reported under the category's own id, 501.
                QObject::connect(m, &CExpenseManager::signal_categoryAdded, c,
                    [h](qint64 id, bool ok, const QString &message) { heard(h, id, ok, message); });
            },
            55, QString(), true},
        {"category renamed", [m] { m->requestUpdateConsumptionTypeName(55, 501, QStringLiteral("出行")); },
            kRenameCategory, "null",
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_categoryRenamed, c,
                    [h](qint64 id, bool ok, const QString &message) { heard(h, id, ok, message); });
            },
            501, QString(), true},
        {"entry saved", [m] { m->requestUpdateAccountRecord(editedEntry()); }, kUpdateEntry, "null",
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_entrySaved, c,
                    [h](qint64 id, bool ok, const QString &message) { heard(h, id, ok, message); });
            },
            kEntryId, QString(), true},
        {"entry deleted", [m] { m->requestDeleteAccountRecord(55, kEntryId); }, kDeleteEntry, "null",
            [m](Heard *h, QObject *c) {
                // Here the key is the deleted entry, whereas signal_deletezmjl gives the project
                // as well.
                QObject::connect(m, &CExpenseManager::signal_entryDeleted, c,
                    [h](qint64 id, bool ok, const QString &message) { heard(h, id, ok, message); });
            },
            kEntryId, QString(), true},
        {"claim sent on", [m] { m->requestUpdateApprovalState(9007199254741007LL); },
            QStringLiteral("/tc/taskAccountService/updateApprovalState"), "null",
            [m](Heard *h, QObject *c) {
                QObject::connect(m, &CExpenseManager::signal_approvalResubmitted, c,
                    [h](qint64 id, bool ok, const QString &message) { heard(h, id, ok, message); });
            },
            9007199254741007LL, QString()},
    };
    for (const Row &row : rows) {
        // Twelve table entries give an accepted and a refused row each, and four of them a third
        // row without any answer: 28 rows in all. A refusal is marked by a null byte array as the
        // data, so an accepted row must have data that is not null.
        for (const bool refused : {false, true}) {
            QTest::addRow("%s, %s", row.name, refused ? "refused" : "accepted")
                << row.call << row.path << (refused ? QByteArray() : row.data) << row.listen << row.key
                << (refused ? QString() : row.decoded) << false;
        }
        if (row.endsWhenLost) {
            // The data is null here as well, and the last column tells a lost connection from a
            // refusal by the service.
            QTest::addRow("%s, no answer", row.name)
                << row.call << row.path << QByteArray() << row.listen << row.key << QString() << true;
        }
    }
}

// Runs one row: prepares the service, connects the listener, sends the request and compares what
// was heard. Exactly one answer is expected whether the request succeeds, is refused or gets no
// reply.
void TestExpenseManager::answersReachTheDialogDecoded()
{
    QFETCH(RequestCall, call);
    QFETCH(QString, path);
    QFETCH(QByteArray, data);
    QFETCH(Listen, listen);
    QFETCH(qint64, key);
    QFETCH(QString, decoded);
    QFETCH(bool, lost);
    // True for the lost rows too, since both cases have to end with ok being false.
    const bool refused = data.isNull();
    // The service's own text has to arrive complete, including a character that takes two UTF-16
    // units. With no connection there is no such text, and the message is expected to be empty.
    const QString refusal = lost ? QString() : QStringLiteral("账目已被删除 🙁");
    if (lost)
        QVERIFY(m_service.refuseConnections());
    else if (refused)
        m_service.answer(path, "null", 500, refusal);
    else
        m_service.answer(path, data);
    Heard h;
    // Owns the connection made by the listener. It is declared after h and so destroyed before it,
    // which means no late signal can write to h once the test has returned.
    QObject context;
    // Connected before the request is sent, so that an answer given at once would be heard too.
    listen(&h, &context);
    call();
    QTRY_COMPARE(h.count, 1);
    QCOMPARE(h.key, key);
    QCOMPARE(h.ok, !refused);
    QCOMPARE(h.message, refused ? refusal : QString());
    QCOMPARE(h.decoded, decoded);
}

// The service reports success here, but sends an object where the list of uploaded files belongs.
// The manager must report this as a failure with no records, and must still report it, so that the
// upload row does not wait forever.
void TestExpenseManager::localUploadAnsweredWithoutItsListIsNoSuccess()
{
    const QString path = m_files.filePath(QStringLiteral("收据.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF") == 4);
    file.close();
    m_service.answer(kUploadLocal, R"({"id":"5"})");
    QObject context;
    int heard = 0;
    connect(expenses(), &CExpenseManager::signal_localAttachmentsAdded, &context,
        [&heard](qint64 id, const QVariant &, bool ok, const QList<DocumentRecord> &records,
            const QVariantList &, const QString &) {
            // Counted before the checks: a failing check leaves the lambda at once, and without
            // the count the test would also run into the timeout below.
            ++heard;
            QCOMPARE(id, qint64(31));
            QVERIFY(!ok);
            QVERIFY(records.isEmpty());
        });
    LocalArcUpload upload;
    upload.ownerId = 31;
    upload.guid = QStringLiteral("g-8");
    upload.paths = QStringList {path};
    expenses()->requestUploadLocalArc(upload);
    QTRY_COMPARE(heard, 1);
}

ORV_TEST_CLASS(TestExpenseManager, "net");
#include "tst_expensemanager.moc"
