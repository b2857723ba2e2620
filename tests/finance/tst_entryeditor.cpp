// The entry editor and its attachments with the real CExpenseManager on the
// loopback service: the amount check and its limits, what a save sends
// (two decimals, participants in the project's member order with both
// member ids of a shared person), the success tips only after the service
// accepted and a refused save kept in editing, a delete after confirmation
// reported once the service confirmed it, edit and delete by claim state,
// a category arriving after the entry, remarks heights, and the attachment
// list: its heights, the limit of ten, answers of other entries, an upload
// the service refuses failing its row while the next file goes on, deletes
// after confirmation, what a click on each row opens and the names a
// download proposes.
#include "financeworld.h"

#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <data/business/cexpensemanager.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/documenthelpers.h>
#include <documents/documentopeners.h>
#include <documents/upload/cuploadfilewidget.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cfytypeitem.h>
#include <finance/bookkeeping/cfytypewidget.h>
#include <finance/bookkeeping/czmfjassistant.h>
#include <finance/bookkeeping/financeclock.h>
#include <support/failedanswers.h>
#include <support/screenshots.h>
#include <support/selvanescript.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/ccylineedit.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/transfers/cuploadfileitem.h>

#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace financetest;

namespace {

// Exercises the editor from a loaded entry to its save, its deletion and its attachments. A test
// first shapes the entry in the service's state, then calls show(), which fetches it through a
// real request and hands it to the editor; changes made to the state after that are not seen until
// the entry is fetched again. Actions go mostly through buttons found by object name, and results
// are read from the editor, the current tip and the requests the server recorded. Popups are
// deleted by the test that opened them, with cleanup as the fallback.
const QDate kToday(2026, 12, 17);
constexpr qint64 kEntry = 801;

// One attachment in the shape the service sends. The kind is 3 unless the caller overwrites atype
// in the returned map, as the tests on opening and download names do.
QVariantMap attachment(qint64 id, const QString &title)
{
    return {{"id", id}, {"title", title}, {"atype", 3}, {"asize", 2048}, {"createDate", "1797379200000"}};
}

// Needs at least one recorded save, since last() must not be called on an empty list. Call it only
// after a save has been answered.
QVariantMap lastSaveBody(servicetest::ServiceFixture &service)
{
    return QJsonDocument::fromJson(service.server.requestsTo(kUpdatePath).last().body).toVariant().toMap();
}

} // namespace

// Collects what a click on an attachment opened: a page in the browser, a
// picture in the viewer, a video in the player.
class OpenedCatcher : public QObject
{
    Q_OBJECT
public:
    // What was opened, in order, each with a prefix for its way of opening. Comparing the whole
    // list also proves that nothing else was opened.
    QStringList opened;
public slots:
    // Has to be a slot because QDesktopServices calls the handler by its name, given as a string.
    void openUrl(const QUrl &url) { opened << QStringLiteral("page:") + url.toString(); }
};

class TestEntryEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void amountCheckAndLimits_data();
    void amountCheckAndLimits();
    void participantsInMemberOrder();
    void editAndDeleteByState_data();
    void editAndDeleteByState();
    void categoryArrivingAfterTheEntry();
    void savedTipsWaitForTheService_data();
    void savedTipsWaitForTheService();
    void refusedSaveKeepsEditing();
    void aSaveWithoutItsAnswerEndsItsWait_data();
    void aSaveWithoutItsAnswerEndsItsWait();
    void deleteAsksAndWaitsForTheService();
    void remarksHeights_data();
    void remarksHeights();
    void attachmentListHeights_data();
    void attachmentListHeights();
    void attachmentLimit();
    void attachmentAnswersOfOtherEntriesChangeNothing();
    void aRefusedUploadFailsItsRowAndTheNextGoesOn_data();
    void aRefusedUploadFailsItsRowAndTheNextGoesOn();
    void attachmentDeleteAsksFirst();
    void clickingARowOpensThatAttachment_data();
    void clickingARowOpensThatAttachment();
    void downloadNames_data();
    void downloadNames();
    void screenshots();

private:
    // An editor showing the entry as the service sends it.
    bool show(CBjzmWidget &editor, int editState = 0, qint64 entryId = kEntry);

    // Shared by all test functions, so requests are counted per function only as far as init
    // starts afresh; within one function the counts of several rounds add up.
    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
};

void TestEntryEditor::init()
{
    // The program installs the documents' openers (the attachment upload) at its start.
    documentopeners::install();
    // Fixes the day so that the editor behaves the same whenever the tests run.
    financeclock::setTodayForTesting([] { return kToday; });
    m_world = FinanceWorld();
    // 张伟 is two members of the project (two roles), one person.
    m_world.addProject(kProject, kCompany,
        {{501, 1000002, QStringLiteral("林雨桐")}, {502, 1000003, QStringLiteral("张伟")},
            {503, 1000004, QStringLiteral("王强")}, {504, 1000003, QStringLiteral("张伟")}});
    m_world.addCategory(11, QStringLiteral("交通"), QStringLiteral("T00003"), QStringLiteral("TE"));
    m_world.addCategory(12, QStringLiteral("住宿"), QStringLiteral("T00003"), QStringLiteral("HE"));
    Entry &entry = m_world.addEntry(kEntry, QDate(2026, 12, 3), 256.4);
    entry.categoryId = 12;
    entry.categoryName = QStringLiteral("住宿");
    // Member 503 is person 1000004. The editor deals in persons while the service stores members,
    // and participantsInMemberOrder checks the way in both directions.
    entry.participantMemberIds = {503};
    entry.remarks = QStringLiteral("上海布展住宿");
    QVERIFY(m_world.start(m_service));
    QVERIFY(m_world.cacheProject(kProject));
}

void TestEntryEditor::cleanup()
{
    // A failed check returns from its test at once and may leave a question or upload window open,
    // which the next test would then find as the current popup.
    while (QWidget *popup = CWidgetManager::instance()->currentPopup())
        delete popup;
    financeclock::setTodayForTesting(nullptr);
}

// Returns false if the entry does not come within five seconds. State 0 shows the entry, 1 edits
// it and 2 treats it as new.
bool TestEntryEditor::show(CBjzmWidget &editor, int editState, qint64 entryId)
{
    editor.setMode(0, editState);
    editor.setProjectId(kProject);
    // A fixed width keeps the wrapping of the remarks, and with it the heights compared in the
    // tests, independent of the default size.
    editor.resize(600, 753);
    editor.show();
    QSignalSpy entry(CExpenseManager::instance(), &CExpenseManager::singal_getzminfo);
    CExpenseManager::instance()->requestGetAccountRecord(entryId);
    if (!entry.wait(5000))
        return false;
    // The first argument of the first answer. The editor is given the entry here explicitly, in
    // the mode set above, so the mode has to be set first.
    editor.setAccountRecord(entry.first().first().value<TaskAccountBO>());
    return true;
}

void TestEntryEditor::amountCheckAndLimits_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<QString>("sent"); // empty: refused before sending
    QTest::newRow("zero") << 0.0 << "";
    QTest::newRow("a cent") << 0.01 << "0.01";
    QTest::newRow("two decimals") << 1234.5 << "1234.50";
    // The amount box limits what it takes: -5 becomes 0 and is then refused like a typed zero.
    QTest::newRow("negative clamps to zero") << -5.0 << "";
    // 2e10 is cut to the upper limit of 1e10 and sent in plain digits, without an exponent.
    QTest::newRow("above the limit") << 2e10 << "10000000000.00";
}

void TestEntryEditor::amountCheckAndLimits()
{
    QFETCH(double, typed);
    QFETCH(QString, sent);
    CBjzmWidget editor;
    QVERIFY(show(editor, 1));
    editor.amountEdit()->setValue(typed);
    editor.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    // A refused amount is caught before anything is sent: the tip is there at once, no save is
    // recorded and the editing part stays open.
    if (sent.isEmpty()) {
        QCOMPARE(currentTip(), QStringLiteral("*请填写有效金额!"));
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kUpdatePath).size(), 0);
        QVERIFY(!editor.part(QStringLiteral("widget_new"))->isHidden());
        return;
    }
    // Created after the click without missing anything, because the signal comes only with the
    // service's answer, delivered while wait() runs.
    QSignalSpy saved(&editor, &CBjzmWidget::signal_clicked);
    QVERIFY(saved.wait(5000));
    QCOMPARE(lastSaveBody(m_service).value("accountMoney").toString(), sent);
}

void TestEntryEditor::participantsInMemberOrder()
{
    CBjzmWidget editor;
    QVERIFY(show(editor, 1));
    // The entry names member 503, and the picker shows that member's person.
    QCOMPARE(editor.participantPicker()->memberIds(), (QList<qint64> {1000004}));
    // Brings the categories in before the save, so that the picker has category 12 checked when
    // the body is put together.
    QSignalSpy categories(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    CExpenseManager::instance()->requestListConsumptionType(kProject, 0);
    QVERIFY(categories.wait(5000));
    // Picked in another order than the project lists its members.
    editor.participantPicker()->setMembers({1000004, 1000003, 1000002});
    QSignalSpy saved(&editor, &CBjzmWidget::signal_clicked);
    editor.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    QVERIFY(saved.wait(5000));
    const QVariantMap body = lastSaveBody(m_service);
    // Three persons become four members. Going through the project's list, 501 is person 1000002,
    // 502 and 504 are both 1000003 and 503 is 1000004; all were picked, so all four ids go out in
    // list order and the order of picking is lost.
    QCOMPARE(idsOf(body.value("participants")), (QList<qint64> {501, 502, 503, 504}));
    // The names run parallel to the ids, so the person with two memberships appears twice.
    QCOMPARE(editor.accountRecord().participantNameList, (QStringList {"林雨桐", "张伟", "王强", "张伟"}));
    QCOMPARE(body.value("recordType").toString(), QStringLiteral("T00003"));
    QCOMPARE(body.value("consumptionId").toString(), QStringLiteral("12"));
    QCOMPARE(body.value("consumptionName").toString(), QStringLiteral("住宿"));
}

void TestEntryEditor::editAndDeleteByState_data()
{
    QTest::addColumn<int>("tstate");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("shown");
    for (int state = 0; state <= 3; ++state) {
        // Only states 0 and 3 leave an entry open to change. With editing not allowed the controls
        // stay hidden in every state, which makes eight rows.
        const bool changeable = state == 0 || state == 3;
        QTest::addRow("tstate %d, allowed", state) << state << true << changeable;
        QTest::addRow("tstate %d, read-only", state) << state << false << false;
    }
}

void TestEntryEditor::editAndDeleteByState()
{
    QFETCH(int, tstate);
    QFETCH(bool, allowed);
    QFETCH(bool, shown);
    // Has to be set before show(), since the editor sees only what the service answers at that
    // moment.
    m_world.state().entries[kEntry].tstate = tstate;
    CBjzmWidget editor;
    // Set before the entry arrives, so the permission must still hold when the entry's state is
    // applied.
    editor.setEditAllowed(allowed);
    QVERIFY(show(editor));
    QCOMPARE(!editor.part(QStringLiteral("controlsWidget"))->isHidden(), shown);
}

void TestEntryEditor::categoryArrivingAfterTheEntry()
{
    CBjzmWidget editor;
    QVERIFY(show(editor, 1));
    // The entry's category is remembered although no list has arrived. Nothing can be checked yet,
    // so checkedId() is 0 until the categories come and the remembered 12 is found among them.
    QCOMPARE(editor.categoryPicker()->selectedId(), 12);
    QCOMPARE(editor.categoryPicker()->checkedId(), 0);
    QSignalSpy categories(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    CExpenseManager::instance()->requestListConsumptionType(kProject, 0);
    QVERIFY(categories.wait(5000));
    QCOMPARE(editor.categoryPicker()->checkedId(), 12);
    QCOMPARE(editor.categoryView()->categoryId(), 12);

    // An entry without a category selects none of the shown ones.
    m_world.state().entries[kEntry].categoryId = 0;
    // The categories have already been loaded once, so this covers the opposite order: known
    // categories and an entry that has none.
    CBjzmWidget other;
    other.setMode(0, 0);
    QVERIFY(show(other));
    QCOMPARE(other.categoryView()->categoryId(), 0);
    QVERIFY(!other.categoryView()->isChecked());
}

void TestEntryEditor::savedTipsWaitForTheService_data()
{
    QTest::addColumn<int>("editState");
    QTest::addColumn<QString>("tip");
    // The edit state decides the wording: 2 reports a created entry, 1 a saved change.
    QTest::newRow("new entry") << 2 << "新建账目成功";
    QTest::newRow("edited entry") << 1 << "保存成功";
}

void TestEntryEditor::savedTipsWaitForTheService()
{
    QFETCH(int, editState);
    QFETCH(QString, tip);
    CBjzmWidget editor;
    QVERIFY(show(editor, editState));
    editor.amountEdit()->setValue(88);
    QSignalSpy clicked(&editor, &CBjzmWidget::signal_clicked);
    editor.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    // Taken before the event loop runs again, so no answer can have arrived. Neither the signal
    // nor the success tip may come from the click alone.
    QCOMPARE(clicked.count(), 0);
    QVERIFY(currentTip() != tip);
    QVERIFY(clicked.wait(5000));
    // The argument tells the outcomes apart: 0 for a save, 1 for a deletion.
    QCOMPARE(clicked.first().first().toLongLong(), 0);
    QCOMPARE(currentTip(), tip);
    QCOMPARE(editor.editState(), 0);
    QVERIFY(editor.part(QStringLiteral("widget_new"))->isHidden());
    // Back in the showing state the label carries the new amount with two decimals, 88 as 88.00.
    QCOMPARE(editor.amountLabel()->text(), QStringLiteral("88.00"));
}

void TestEntryEditor::refusedSaveKeepsEditing()
{
    CBjzmWidget editor;
    QVERIFY(show(editor, 1));
    // Refused only after the entry has been loaded, and only for the save path.
    m_world.state().refused.insert(kUpdatePath);
    QSignalSpy clicked(&editor, &CBjzmWidget::signal_clicked);
    // The refused save must not emit signal_clicked, so the test waits for the raw reply instead.
    // Slots connected directly to it have run by the time wait() returns.
    QSignalSpy reply(CWebService::instance(), &CWebService::signal_response_updatezminfo);
    editor.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    QVERIFY(reply.wait(5000));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(editor.editState(), 1);
    QVERIFY(!editor.part(QStringLiteral("widget_new"))->isHidden());
    QCOMPARE(currentTip(), QStringLiteral("服务拒绝"));
    QVERIFY(!editor.savePending());
}

// However the save's answer fails to come, the editor stops waiting, says
// why and keeps what was typed in editing.
void TestEntryEditor::aSaveWithoutItsAnswerEndsItsWait_data()
{
    // An acceptance without data is an acceptance: the saved entry is the
    // editor's own.
    QTest::addColumn<int>("answer");
    // Only a refusal brings a text from the service, which is shown as it is. The other failures
    // have none, so the editor uses its own.
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << int(orvtest::RefusedAnswer) << orvtest::refusalText();
    QTest::newRow("http 500") << int(orvtest::Http500Answer) << QStringLiteral("保存失败");
    QTest::newRow("malformed") << int(orvtest::MalformedAnswer) << QStringLiteral("保存失败");
    QTest::newRow("dropped") << int(orvtest::DroppedAnswer) << QStringLiteral("保存失败");
    QTest::newRow("never answered") << int(orvtest::NeverAnswered) << QStringLiteral("保存失败");
}

void TestEntryEditor::aSaveWithoutItsAnswerEndsItsWait()
{
    QFETCH(int, answer);
    QFETCH(QString, reason);
    // Made before the save is sent and kept until the function ends, so that it spans the whole
    // wait.
    orvtest::FailedAnswerTimeout timeout(answer);
    m_service.server.route("POST", kUpdatePath, orvtest::failedAnswer(answer));
    CBjzmWidget editor;
    QVERIFY(show(editor, 1));
    editor.amountEdit()->setValue(12.5);
    QSignalSpy clicked(&editor, &CBjzmWidget::signal_clicked);
    editor.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    // The wait begins with the click itself, which makes the later change to false meaningful.
    QVERIFY(editor.savePending());
    // Longer than the usual five seconds of QTRY_VERIFY, because a save that is never answered
    // ends only when the client gives up.
    QTRY_VERIFY_WITH_TIMEOUT(!editor.savePending(), 10000);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(editor.editState(), 1);
    QVERIFY(!editor.part(QStringLiteral("widget_new"))->isHidden());
    // The amount typed is still there, so the user can simply save again.
    QCOMPARE(editor.amountEdit()->value(), 12.5);
    QCOMPARE(currentTip(), reason);
}

void TestEntryEditor::deleteAsksAndWaitsForTheService()
{
    // The refusal goes first: the entry must still exist for the second round to load and delete
    // it.
    for (const bool refused : {true, false}) {
        CBjzmWidget editor;
        QVERIFY(show(editor));
        if (refused)
            m_world.state().refused.insert(kDeletePath);
        else
            m_world.state().refused.remove(kDeletePath);
        QSignalSpy clicked(&editor, &CBjzmWidget::signal_clicked);
        editor.findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
        auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(warn);
        QVERIFY(servicetest::settleReplies(m_service));
        // The record covers both rounds. In the second one it already holds the refused request of
        // the first, so 1 here still means that opening the question sent nothing.
        QCOMPARE(m_service.server.requestsTo(kDeletePath).size(), refused ? 0 : 1);
        QSignalSpy reply(CWebService::instance(), &CWebService::signal_response_deletezmjl);
        // Stands in for a click on the question's OK button. The popup is then deleted, so that
        // the next round cannot mistake it for its own.
        emit warn->signal_okclicked();
        delete warn;
        // Confirming is not yet a deletion; it is reported only when the service has agreed.
        QCOMPARE(clicked.count(), 0);
        QVERIFY(reply.wait(5000));
        QCOMPARE(clicked.count(), refused ? 0 : 1);
        if (refused)
            QCOMPARE(currentTip(), QStringLiteral("服务拒绝"));
        else
            QCOMPARE(clicked.first().first().toLongLong(), 1);
    }
}

void TestEntryEditor::remarksHeights_data()
{
    QTest::addColumn<QString>("remarks");
    QTest::addColumn<int>("height");
    QTest::newRow("one short line") << "上海布展住宿" << 50;
    // A hundred characters without a single space, far more than one line holds at the width
    // show() sets.
    QTest::newRow("long") << QString(100, QChar(0x957f)) << 80;
}

void TestEntryEditor::remarksHeights()
{
    QFETCH(QString, remarks);
    QFETCH(int, height);
    m_world.state().entries[kEntry].remarks = remarks;
    CBjzmWidget editor;
    QVERIFY(show(editor));
    QCOMPARE(editor.remarksEdit()->height(), height);
}

void TestEntryEditor::attachmentListHeights_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height"); // 0: hidden
    QTest::newRow("none") << 0 << 0;
    // Each row takes 50 and the frame adds 2: one row gives 52, four give 4 * 50 + 2 = 202. Seven
    // rows keep the height of four, so the list scrolls instead of growing.
    QTest::newRow("one") << 1 << 52;
    QTest::newRow("four") << 4 << 202;
    QTest::newRow("seven") << 7 << 202;
}

void TestEntryEditor::attachmentListHeights()
{
    QFETCH(int, rows);
    QFETCH(int, height);
    for (int i = 0; i < rows; ++i)
        m_world.state().entries[kEntry].attachments
            << attachment(7000 + i, QStringLiteral("发票%1.png").arg(i));
    CBjzmWidget editor;
    QVERIFY(show(editor));
    QCOMPARE(editor.attachmentList()->count(), rows);
    // A height of 0 in the table stands for a hidden list, whose real height is not compared.
    QCOMPARE(editor.attachmentList()->isHidden(), height == 0);
    if (height != 0)
        QCOMPARE(editor.attachmentList()->height(), height);

    // Editing shows each row's delete button; showing again hides it.
    if (rows > 0) {
        // Looks the row up afresh on each call, since switching to editing may rebuild the rows
        // and leave an old pointer dangling.
        auto row = [&] { return editor.attachmentList()->itemWidget(editor.attachmentList()->item(0)); };
        QVERIFY(row()->findChild<QWidget *>(QStringLiteral("btnDelete"))->isHidden());
        editor.findChild<QPushButton *>(QStringLiteral("editButton"))->click();
        QVERIFY(!row()->findChild<QWidget *>(QStringLiteral("btnDelete"))->isHidden());
    }
}

void TestEntryEditor::attachmentLimit()
{
    // The last count that still allows an upload and the first that does not.
    for (const int rows : {9, 10}) {
        // The entry keeps its attachments between rounds; without clearing, the second round would
        // start from nine and end with nineteen.
        m_world.state().entries[kEntry].attachments.clear();
        for (int i = 0; i < rows; ++i)
            m_world.state().entries[kEntry].attachments
                << attachment(7000 + i, QStringLiteral("发票%1.png").arg(i));
        CBjzmWidget editor;
        QVERIFY(show(editor, 1));
        editor.findChild<QPushButton *>(QStringLiteral("scbdwjButton"))->click();
        QWidget *popup = CWidgetManager::instance()->currentPopup();
        if (rows == 9) {
            QVERIFY(qobject_cast<CUploadFileWidget *>(popup));
            // The second round expects no popup at all, so this one has to be gone by then.
            delete popup;
        } else {
            QVERIFY(!popup);
            QCOMPARE(currentTip(), QStringLiteral("您最多能上传10个文件"));
        }
    }
}

void TestEntryEditor::attachmentAnswersOfOtherEntriesChangeNothing()
{
    CBjzmWidget editor;
    QVERIFY(show(editor, 1));
    const QByteArray docs = servicetest::ServiceFixture::json(QVariantList {attachment(7100, "合同.pdf")});
    m_service.answer(kUploadOnlinePath, docs);
    QSignalSpy online(CWebService::instance(), &CWebService::signal_response_uploadzmonlinefile);
    // The answer is accepted and holds a valid document, but it belongs to entry 802 while the
    // editor shows 801.
    CExpenseManager::instance()->requestUploadOnlineArc(kEntry + 1, {7100});
    QVERIFY(online.wait(5000));
    QCOMPARE(editor.attachmentList()->count(), 0);

    // Now the entry is right but the service refuses. The document is sent along on purpose, to
    // show that the code counts and not the data.
    m_service.answer(kUploadOnlinePath, docs, 500, QStringLiteral("服务拒绝"));
    CExpenseManager::instance()->requestUploadOnlineArc(kEntry, {7100});
    QVERIFY(online.wait(5000));
    QCOMPARE(editor.attachmentList()->count(), 0);

    // The same document, accepted and for the right entry, does add a row. This proves that the
    // two rounds before failed for their entry and their code.
    m_service.answer(kUploadOnlinePath, docs);
    CExpenseManager::instance()->requestUploadOnlineArc(kEntry, {7100});
    QVERIFY(online.wait(5000));
    QCOMPARE(editor.assistant()->rowIds(), (QList<qint64> {7100}));
}

void TestEntryEditor::aRefusedUploadFailsItsRowAndTheNextGoesOn_data()
{
    QTest::addColumn<orvtest::Answer>("firstAnswer");
    QTest::newRow("refused") << orvtest::Answer::envelope(500, QVariant(), QStringLiteral("附件保存失败"));
    // An accepted code does not help when the data is text instead of a list: that file has failed
    // too.
    QTest::newRow("data not a list") << orvtest::Answer::envelope(200, QStringLiteral("x"));
}

void TestEntryEditor::aRefusedUploadFailsItsRowAndTheNextGoesOn()
{
    QFETCH(orvtest::Answer, firstAnswer);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : {"a.txt", "b.txt"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Seven bytes, matching the size of 7 in the answer below.
        file.write("receipt");
    }
    // The first file's answer is the refusal; the second is taken.
    const orvtest::Answer taken = orvtest::Answer::envelope(200,
        QVariantList {QVariantMap {{"id", 7200}, {"title", "b.txt"}, {"atype", 6}, {"asize", 7},
            {"exists", false}, {"createDate", "1797379200000"}}});
    // The answers are given out in order, one per request. The files must therefore be sent one
    // after the other, or the refusal could meet the wrong file.
    m_service.server.route("POST", kUploadLocalPath, QList<orvtest::Answer> {firstAnswer, taken});

    CBjzmWidget editor;
    QVERIFY(show(editor, 1));
    editor.findChild<QPushButton *>(QStringLiteral("scbdwjButton"))->click();
    auto *upload = qobject_cast<CUploadFileWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(upload);
    // Must be in place before the click below, which asks for the files.
    orvtest::script(folder.path(), {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QTRY_COMPARE(upload->rowCount(), 2);
    QTest::mouseClick(upload->findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);

    // Finds a row by its file name, so the checks do not depend on the order of rows. Returns -100
    // when no row has that name.
    const auto stateOf = [upload](const QString &name) {
        for (int i = 0; i < upload->rowCount(); ++i) {
            if (upload->rowAt(i)->fileName() == name)
                return upload->rowAt(i)->state();
        }
        return -100;
    };
    QTRY_COMPARE(stateOf(QStringLiteral("a.txt")), int(CUpLoadFileItem::Failed));
    QTRY_COMPARE(stateOf(QStringLiteral("b.txt")), int(CUpLoadFileItem::Uploaded));
    // Only the accepted file became an attachment; the failed one stays a row of the upload
    // window.
    QCOMPARE(editor.assistant()->rowIds(), (QList<qint64> {7200}));
    delete upload;
}

void TestEntryEditor::attachmentDeleteAsksFirst()
{
    m_world.state().entries[kEntry].attachments << attachment(7000, "发票.png")
                                                << attachment(7001, "清单.txt");
    CBjzmWidget editor;
    QVERIFY(show(editor, 1));
    // A hand-made map in place of a click on the row's own control; arcId says which attachment is
    // meant.
    QVariantMap row {{"state", 100}, {"arcId", 7000}};
    editor.assistant()->onControlClickedItem(row);
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kDeleteArcPath).size(), 0);
    QSignalSpy deleted(CWebService::instance(), &CWebService::signal_response_deletezmfile);
    emit warn->signal_okclicked();
    delete warn;
    // The row is still listed after the confirmation. It goes only when the service has answered,
    // so a failed deletion would lose nothing from view.
    QCOMPARE(editor.assistant()->rowIds(), (QList<qint64> {7000, 7001}));
    QVERIFY(deleted.wait(5000));
    QCOMPARE(editor.assistant()->rowIds(), (QList<qint64> {7001}));
    // The editor's own attachments must shrink together with the rows shown.
    QCOMPARE(editor.attachments().size(), 1);
}

void TestEntryEditor::clickingARowOpensThatAttachment_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("opened"); // pdf:<id>, picture:, video:, office:<id> or tip:<text>
    // The expected path is computed like the one the test writes its cached file to, so it holds
    // wherever the cache lies.
    QTest::newRow("first: the picture from the cache")
        << 0 << QStringLiteral("picture:") + CUserData::cachePath(7000);
    QTest::newRow("second: the text file's preview page") << 1 << QStringLiteral("pdf:7001");
    QTest::newRow("third: the spreadsheet in the office reader") << 2 << QStringLiteral("office:7002");
    QTest::newRow("fourth: the video in the player") << 3 << QStringLiteral("video:7003");
    QTest::newRow("fifth: a video still being prepared") << 4 << QStringLiteral("tip:视频转码中，请稍后...");
}

void TestEntryEditor::clickingARowOpensThatAttachment()
{
    QFETCH(int, row);
    QFETCH(QString, opened);
    const QString pdfPage = g_pdfPreviewUrl;
    // The preview page is a global setting. It gets a known value here and is put back by the
    // guard below, even when a check returns early.
    g_pdfPreviewUrl = QStringLiteral("http://127.0.0.1:9/tc_web/tc/knowledge/previewPdf/?arcId=%1&title=");
    const auto restorePage = qScopeGuard([pdfPage] { g_pdfPreviewUrl = pdfPage; });
    // Takes the map by value and returns the changed copy, so each attachment gets its own kind.
    const auto kind = [](QVariantMap map, int atype, int transcoded) {
        map.insert("atype", atype);
        map.insert("isTranscoding", transcoded);
        return map;
    };
    m_world.state().entries[kEntry].attachments
        << kind(attachment(7000, "发票.png"), 7, 0) << kind(attachment(7001, "清单.txt"), 6, 0)
        << kind(attachment(7002, "明细.xlsx"), 3, 0) << kind(attachment(7003, "现场.mp4"), 9, 1)
        << kind(attachment(7004, "布展.mp4"), 12, 0);
    // A file at the cache path lets the picture open without a download. Its content is no real
    // picture, which does not matter because the hook receives only the path.
    QFile cached(CUserData::cachePath(7000));
    QVERIFY(cached.open(QIODevice::WriteOnly));
    cached.write("png");
    cached.close();

    OpenedCatcher catcher;
    // Both schemes are caught, so no page reaches a real browser during the tests.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "openUrl");
    // The hooks hold a reference to the catcher and must not outlive it.
    DocumentHelperHooks hooks;
    hooks.viewLocalPicture
        = [&catcher](const QString &path) { catcher.opened << QStringLiteral("picture:") + path; };
    hooks.playVideo
        = [&catcher](qint64 id, const QString &) { catcher.opened << QStringLiteral("video:%1").arg(id); };
    DocumentHelperHooks::install(hooks);
    // Declared after the catcher and therefore run before it is destroyed, on every way out.
    // Handlers and hooks are gone by the time their target goes, and the cached file is removed
    // for later tests.
    const auto restore = qScopeGuard([] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        DocumentHelperHooks::install(DocumentHelperHooks());
        QFile::remove(CUserData::cachePath(7000));
    });

    CBjzmWidget editor;
    QVERIFY(show(editor));
    QCOMPARE(editor.attachmentList()->count(), 5);
    // A known tip to start from: one left from earlier cannot pass for the expected text, and an
    // unchanged "-" shows that the click raised none.
    CTools::showTip(QStringLiteral("-"));
    QWidget *rowWidget = editor.attachmentList()->itemWidget(editor.attachmentList()->item(row));
    // The click has to land on this inner widget, since the row has other controls beside it.
    QWidget *body = rowWidget->findChild<QWidget *>(QStringLiteral("widget"));
    QVERIFY(body);
    QTest::mouseClick(body, Qt::LeftButton);

    if (opened.startsWith(QStringLiteral("office:"))) {
        // The reader opens once the service has said the document suits it;
        // the check names the document clicked.
        const QString id = opened.mid(7);
        // Searches the recorded requests for one whose arcId header is the clicked document,
        // whatever its path.
        const auto checked = [this, &id] {
            const auto requests = m_service.server.requests();
            return std::any_of(requests.cbegin(), requests.cend(),
                [&id](const auto &request) { return servicetest::headerText(request, "arcId") == id; });
        };
        // The check goes over the network, so the request appears some time after the click.
        QTRY_VERIFY(checked());
        QCOMPARE(currentTip(), QStringLiteral("-"));
    } else if (opened.startsWith(QStringLiteral("tip:"))) {
        QCOMPARE(currentTip(), opened.mid(4));
        // The tip is all that happens: no player is started for this video.
        QVERIFY(catcher.opened.isEmpty());
    } else if (opened.startsWith(QStringLiteral("pdf:"))) {
        // The preview page of that document, at once.
        QCOMPARE(catcher.opened,
            QStringList {
                QStringLiteral("page:") + office::pdfPreviewUrl(opened.mid(4).toLongLong()).toString()});
    } else {
        QCOMPARE(catcher.opened, QStringList {opened});
    }
}

void TestEntryEditor::downloadNames_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("name");
    QTest::newRow("own title") << QList<qint64> {7000} << "发票.png";
    // The title is /../etc/passwd. Each slash turns into an underscore and the two dots shrink to
    // one, so the name can no longer point into another folder.
    QTest::newRow("separators stripped") << QList<qint64> {7001} << "_._etc_passwd";
    QTest::newRow("folder") << QList<qint64> {7002} << "资料.zip";
    // Id 7999 belongs to no attachment of the entry, so there is no title and the id itself
    // becomes the name.
    QTest::newRow("not cached") << QList<qint64> {7999} << "7999";
    // More than one id gives one fixed archive name, whatever the titles are.
    QTest::newRow("several") << QList<qint64> {7000, 7002} << "打包下载.zip";
}

void TestEntryEditor::downloadNames()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, name);
    QVariantMap folder = attachment(7002, QStringLiteral("资料"));
    // Kind 0 makes this attachment a folder, which is downloaded as an archive and so gets .zip
    // after its title.
    folder.insert("atype", 0);
    m_world.state().entries[kEntry].attachments << attachment(7000, "发票.png")
                                                << attachment(7001, "/../etc/passwd") << folder;
    CBjzmWidget editor;
    // proposedDownloadName is static and is given only ids. The titles have to be known from
    // loading the entry, so this step must come first.
    QVERIFY(show(editor));
    QCOMPARE(CZmfjAssistant::proposedDownloadName(ids), name);
}

void TestEntryEditor::screenshots()
{
    m_world.state().entries[kEntry].attachments << attachment(7000, "出租车发票.png")
                                                << attachment(7001, "展厅材料清单.txt");
    // The categories are loaded before either editor is made, so both pictures are taken with the
    // category list already known.
    QSignalSpy categories(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    CExpenseManager::instance()->requestListConsumptionType(kProject, 0);
    QVERIFY(categories.wait(5000));
    CBjzmWidget view;
    QVERIFY(show(view));
    QVERIFY(orvtest::saveWindowShot(&view, QStringLiteral("finance_entry_view")));
    // A second editor in state 1 shows the same entry with its editing fields, for comparison with
    // the first picture.
    CBjzmWidget edit;
    QVERIFY(show(edit, 1));
    QVERIFY(orvtest::saveWindowShot(&edit, QStringLiteral("finance_entry_edit")));
}

// The moc file included below is needed because classes with Q_OBJECT are declared in this source
// file and not in a header.
ORV_TEST_CLASS(TestEntryEditor, "net");

#include "tst_entryeditor.moc"
