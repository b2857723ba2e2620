// The copy-result notifier and the name-conflict dialog against the real
// document hub and the loopback service: tips by mode, conflict rows and
// their states, replace and keep-both requests, refused copies.
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <documents/ccopytotipwidget.h>
#include <documents/ccopywidget.h>
#include <documents/cfileitemcontrolwidget.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Strips scheme, host, port and query from a service address. Answers are registered and requests
// looked up by path, so the tests do not depend on the port the loopback server got.
QString pathOf(const QString &url)
{
    return QUrl(url).path();
}

// One entry of the service's copy reply. The derived ids differ on purpose, so that a request body
// shows which of them was sent: id 12 gives resource "512" and oldId "912". With the default atype
// and privType, an entry that exists becomes a row that can be replaced.
QVariantMap copied(qint64 id, const QString &title, bool exists, int atype = 2, int privType = 0)
{
    return {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("title"), title},
        {QStringLiteral("atype"), atype}, {QStringLiteral("parentId"), QStringLiteral("9")},
        {QStringLiteral("exists"), exists}, {QStringLiteral("privType"), privType},
        {QStringLiteral("asize"), 2048}, {QStringLiteral("resource"), QString::number(id + 500)},
        {QStringLiteral("oldId"), QString::number(id + 900)},
        {QStringLiteral("createDate"), QStringLiteral("1765000000000")}};
}

// A tip that exists but is hidden counts as none, so the text of a tip hidden by cleanup() cannot
// satisfy a later test.
QString shownTip()
{
    CTipPopWidget *tip = CTools::currentTip();
    return tip && tip->isVisible() ? tip->text() : QString();
}

// The row must contain labelState, as the result of findChild is used without a check.
QString stateText(CFileItemControlWidget *row)
{
    return row->findChild<QLabel *>(QStringLiteral("labelState"))->text();
}

// Null when the row has no button of that name. A button that is merely hidden is still found,
// which lets the tests ask about its visibility.
QPushButton *button(CFileItemControlWidget *row, const char *name)
{
    return row->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class TestCopyResults : public QObject
{
    Q_OBJECT
private slots:
    // init() and cleanup() run around each data row, not just around each test function.
    void init();
    void cleanup();
    void successTipFollowsTheModeOfItsRequest_data();
    void successTipFollowsTheModeOfItsRequest();
    void refusedCopyShowsTheServiceText();
    void conflictRowsTakeTheirStateFromKindAndRight_data();
    void conflictRowsTakeTheirStateFromKindAndRight();
    void secondConflictReplyLeavesOneRowSetAndOneConnection();
    void cancelRemovesTheRowThatAsked();
    void replaceGoesWhereTheModeAndKindSay_data();
    void replaceGoesWhereTheModeAndKindSay();
    void keepBothAsksTheProjectDocuments();
    void replaceByMoveFollowsTheAnswer_data();
    void replaceByMoveFollowsTheAnswer();
    void screenshotOfTheConflictDialog();

private:
    // The hub copies and the service answers `reply`; waits for the notifier.
    void copyWith(const QVariant &tag, const QVariantList &reply);
    CCopyToTipWidget *conflictDialog();

    servicetest::ServiceFixture m_service;
};

// The hub and CCopyWidget are single instances that outlive a test, so their state is put back
// here. Without that, the mode left by one row would decide the tip of the next one that sends a
// plain tag.
void TestCopyResults::init()
{
    QVERIFY(m_service.start());
    CDocumentCenter::instance()->resetForTesting();
    CCopyWidget::instance()->setCopyMode(CCopyWidget::SaveMode);
}

void TestCopyResults::cleanup()
{
    // Takes the dialog from CCopyWidget directly and not through this class's conflictDialog(),
    // which would pass over one that is hidden.
    if (CCopyToTipWidget *dialog = CCopyWidget::instance()->conflictDialog())
        dialog->close();
    if (CTools::currentTip())
        CTools::currentTip()->hide();
}

// The answer and the spy are both in place before copyTo() runs, so neither the request nor the
// signal can be missed. The reply is canned: its entries need not match the ids 1 and 2 that are
// sent. It waits for the success signal, so a copy the service refuses needs a spy of its own, as
// in refusedCopyShowsTheServiceText().
void TestCopyResults::copyWith(const QVariant &tag, const QVariantList &reply)
{
    m_service.answer(pathOf(g_url_taskService_copyArc), servicetest::ServiceFixture::json(reply));
    QSignalSpy answered(CDocumentCenter::instance(), &CDocumentCenter::signal_response_copyto);
    CDocumentCenter::instance()->copyTo(tag, 9, {1, 2});
    QTRY_VERIFY(answered.count() > 0);
}

// Null while the dialog is hidden, so QTRY_VERIFY on the result waits until it is really on
// screen.
CCopyToTipWidget *TestCopyResults::conflictDialog()
{
    CCopyToTipWidget *dialog = CCopyWidget::instance()->conflictDialog();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// A tag is either a plain kind or one made by requestTag(), which carries the mode along with the
// kind. Modes are 0 for save, 1 for copy and 2 for move, and each has its own success text.
void TestCopyResults::successTipFollowsTheModeOfItsRequest_data()
{
    QTest::addColumn<int>("modeSet");
    QTest::addColumn<QVariant>("tag");
    QTest::addColumn<QVariantList>("reply");
    QTest::addColumn<QString>("tip");
    const QVariantList fresh {copied(11, QStringLiteral("a.docx"), false)};
    QTest::newRow("plain tag takes the mode set: copy")
        << 1 << QVariant(1) << fresh << QStringLiteral("复制成功");
    QTest::newRow("plain tag takes the mode set: move")
        << 2 << QVariant(0) << fresh << QStringLiteral("移动成功");
    // A reply without entries still counts as success and takes its text from the mode set, here
    // 0.
    QTest::newRow("empty reply") << 0 << QVariant(1) << QVariantList() << QStringLiteral("保存成功");
    // A move dialog set mode 2 after this save was sent: the save's own
    // mode holds for its reply.
    QTest::newRow("own mode wins over a later one")
        << 2 << QVariant(CCopyWidget::requestTag(1, CCopyWidget::SaveMode)) << fresh
        << QStringLiteral("保存成功");
    // The opposite direction: the mode set is 0, yet the copy mode in the tag decides.
    QTest::newRow("own copy mode") << 0 << QVariant(CCopyWidget::requestTag(0, CCopyWidget::CopyMode))
                                   << fresh << QStringLiteral("复制成功");
}

void TestCopyResults::successTipFollowsTheModeOfItsRequest()
{
    QFETCH(int, modeSet);
    QFETCH(QVariant, tag);
    QFETCH(QVariantList, reply);
    QFETCH(QString, tip);
    CCopyWidget::instance()->setCopyMode(modeSet);
    copyWith(tag, reply);
    QTRY_COMPARE(shownTip(), tip);
    // None of these replies has an entry that exists, so no conflict dialog may come up beside the
    // tip.
    QVERIFY(!conflictDialog());
}

void TestCopyResults::refusedCopyShowsTheServiceText()
{
    // The text given with code 500 has to reach the tip unchanged.
    m_service.answer(pathOf(g_url_taskService_copyArc), "null", 500, QStringLiteral("目标文件夹已被删除"));
    // The refusal arrives by a signal of its own, which is why copyWith(), waiting for the other
    // one, is not used here.
    QSignalSpy refused(CDocumentCenter::instance(), &CDocumentCenter::signal_response_copytofailed);
    CDocumentCenter::instance()->copyTo(CCopyWidget::requestTag(1, CCopyWidget::CopyMode), 9, {1});
    QTRY_VERIFY(refused.count() > 0);
    QTRY_COMPARE(shownTip(), QStringLiteral("目标文件夹已被删除"));
}

// Kind 0 is a project, kind 1 my drive. A folder (atype 0) gets state 5 under both and has no
// buttons. For a file in a project privType decides: -1 gives state 6, 0 gives state 2. My drive
// disregards it: even -1 gives state 4. An empty cover text means that the button is hidden.
void TestCopyResults::conflictRowsTakeTheirStateFromKindAndRight_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("atype");
    QTest::addColumn<int>("privType");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cover");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("folder in a project")
        << 0 << 0 << 0 << 5 << QStringLiteral("已存在") << QString() << false;
    QTest::newRow("folder in my drive") << 1 << 0 << 0 << 5 << QStringLiteral("已存在") << QString() << false;
    QTest::newRow("project, no edit right") << 0 << 2 << -1 << 6 << QStringLiteral("无编辑权限，无法上传")
                                            << QStringLiteral("重名并上传") << true;
    QTest::newRow("project, edit right")
        << 0 << 2 << 0 << 2 << QStringLiteral("是否替换同名文件？") << QStringLiteral("替换") << true;
    QTest::newRow("my drive") << 1 << 2 << -1 << 4 << QStringLiteral("是否替换同名文件？")
                              << QStringLiteral("替换") << true;
}

void TestCopyResults::conflictRowsTakeTheirStateFromKindAndRight()
{
    QFETCH(int, kind);
    QFETCH(int, atype);
    QFETCH(int, privType);
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, cover);
    QFETCH(bool, cancel);
    // The first entry does not exist in the target and must not get a row, so two entries give a
    // row count of 1.
    copyWith(CCopyWidget::requestTag(kind, CCopyWidget::CopyMode),
        {copied(11, QStringLiteral("new.docx"), false),
            copied(12, QStringLiteral("报告.docx"), true, atype, privType)});
    QTRY_VERIFY(conflictDialog());
    CCopyToTipWidget *dialog = conflictDialog();
    QCOMPARE(dialog->rowCount(), 1);
    CFileItemControlWidget *row = dialog->row(0);
    QCOMPARE(row->state(), state);
    QCOMPARE(stateText(row), text);
    // isVisibleTo(row) tells whether the button itself was hidden, whatever the state of the
    // windows above the row.
    QCOMPARE(button(row, "btnCover")->isVisibleTo(row), !cover.isEmpty());
    if (!cover.isEmpty())
        QCOMPARE(button(row, "btnCover")->text(), cover);
    QCOMPARE(button(row, "btnDelete")->isVisibleTo(row), cancel);
    // The heading names the copy because the request's tag carries CopyMode.
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_6"))->text(),
        QStringLiteral("复制成功！以下文件（夹）重名，未执行复制操作。"));
}

void TestCopyResults::secondConflictReplyLeavesOneRowSetAndOneConnection()
{
    copyWith(CCopyWidget::requestTag(1, CCopyWidget::CopyMode),
        {copied(11, QStringLiteral("a.docx"), true), copied(12, QStringLiteral("b.docx"), true)});
    QTRY_VERIFY(conflictDialog());
    // The pointer is kept to show that the second reply reuses this dialog: its one row takes the
    // place of the two from the first reply.
    CCopyToTipWidget *first = conflictDialog();
    copyWith(CCopyWidget::requestTag(1, CCopyWidget::CopyMode), {copied(13, QStringLiteral("c.docx"), true)});
    QTRY_COMPARE(first->rowCount(), 1);
    QCOMPARE(conflictDialog(), first);
    QCOMPARE(first->row(0)->name(), QStringLiteral("c.docx"));

    // A replace answered once confirms once.
    QSignalSpy confirmed(first, &CCopyToTipWidget::signals_coverItem);
    // Kind 1 with CopyMode sends the replace to this path, so the answer is registered there
    // before btnCover is clicked.
    m_service.answer(pathOf(g_url_knowledgeService_overridArc),
        servicetest::ServiceFixture::json(QVariantList {copied(13, QStringLiteral("c.docx"), false)}));
    QTest::mouseClick(button(first->row(0), "btnCover"), Qt::LeftButton);
    // wait() returns at the first confirmation. Flushing the requests and processing events
    // afterwards gives a second one, from a connection made twice, the time to arrive before the
    // count is compared.
    QVERIFY(confirmed.wait());
    QVERIFY(servicetest::flushRequests(m_service));
    QCoreApplication::processEvents();
    QCOMPARE(confirmed.count(), 1);
    QTRY_COMPARE(stateText(first->row(0)), QStringLiteral("保存成功"));
    // Once replaced, the row offers no further replace.
    QVERIFY(!button(first->row(0), "btnCover")->isVisibleTo(first->row(0)));
}

// Three conflicts; the first is cancelled, then the second: the second goes,
// not the third that now sits where the second was added.
void TestCopyResults::cancelRemovesTheRowThatAsked()
{
    copyWith(CCopyWidget::requestTag(1, CCopyWidget::CopyMode),
        {copied(11, QStringLiteral("一.docx"), true), copied(12, QStringLiteral("二.docx"), true),
            copied(13, QStringLiteral("三.docx"), true)});
    QTRY_VERIFY(conflictDialog());
    CCopyToTipWidget *dialog = conflictDialog();
    QTest::mouseClick(button(dialog->row(0), "btnDelete"), Qt::LeftButton);
    QCOMPARE(dialog->rowCount(), 2);
    // The rows are now 二, 三, so row(0) is 二, which was added at index 1. A row that removed itself
    // by the index it was added at would take 三 away here. With the right one gone, 三 is what
    // remains.
    QTest::mouseClick(button(dialog->row(0), "btnDelete"), Qt::LeftButton);
    QCOMPARE(dialog->rowCount(), 1);
    QCOMPARE(dialog->row(0)->name(), QStringLiteral("三.docx"));
}

// The mode chooses between moving and overwriting, the kind between the project's service and my
// drive's. The four combinations go to four different paths.
void TestCopyResults::replaceGoesWhereTheModeAndKindSay_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::newRow("move, project") << 2 << 0 << pathOf(g_url_taskService_moveArcSums);
    QTest::newRow("move, my drive") << 2 << 1 << pathOf(g_url_knowledgeService_moveArcSums);
    QTest::newRow("copy, project") << 1 << 0 << pathOf(g_url_taskService_overridTaskArc);
    QTest::newRow("copy, my drive") << 1 << 1 << pathOf(g_url_knowledgeService_overridArc);
}

void TestCopyResults::replaceGoesWhereTheModeAndKindSay()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(QString, path);
    // A move shown before must not turn this request's replace into a move.
    if (mode != CCopyWidget::MoveMode) {
        // Leaves the dialog in the state of a move request with the same kind, so that the next
        // request has something to be confused with.
        copyWith(CCopyWidget::requestTag(kind, CCopyWidget::MoveMode),
            {copied(10, QStringLiteral("x.docx"), true)});
        QTRY_VERIFY(conflictDialog());
    }
    copyWith(CCopyWidget::requestTag(kind, mode), {copied(12, QStringLiteral("报告.docx"), true)});
    // The dialog may already be visible from the move above, so visibility proves nothing. The new
    // row's name shows that the second reply has been taken in.
    QTRY_VERIFY(conflictDialog() && conflictDialog()->row(0)->name() == QStringLiteral("报告.docx"));
    CCopyToTipWidget *dialog = conflictDialog();
    m_service.answer(path, "true");
    QSignalSpy confirmed(dialog, &CCopyToTipWidget::signals_coverItem);
    QTest::mouseClick(button(dialog->row(0), "btnCover"), Qt::LeftButton);
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    // A move names the copied entries in ids and their originals in oldIds: for id 12 these are
    // "12" and "912". An overwrite sends arcIds "12" and spaceFileIds "512", the entry's resource.
    // The ids stay strings, as they came in the reply.
    const QVariantMap body = CTools::parseJson(requests.first().body).toMap();
    if (mode == CCopyWidget::MoveMode) {
        QCOMPARE(body.value(QStringLiteral("ids")).toList(), (QVariantList {QStringLiteral("12")}));
        QCOMPARE(body.value(QStringLiteral("oldIds")).toList(), (QVariantList {QStringLiteral("912")}));
    } else {
        QCOMPARE(body.value(QStringLiteral("arcIds")).toList(), (QVariantList {QStringLiteral("12")}));
        QCOMPARE(body.value(QStringLiteral("spaceFileIds")).toList(), (QVariantList {QStringLiteral("512")}));
    }
    // The replace request has to carry the user's token like the other calls to the service.
    QCOMPARE(servicetest::headerText(requests.first(), "proxyUserToken"), servicetest::kToken);
}

void TestCopyResults::keepBothAsksTheProjectDocuments()
{
    // privType -1 in a project gives state 6, where btnCover reads "重名并上传". The same button
    // therefore asks for a copy under another name and not for an overwrite.
    copyWith(CCopyWidget::requestTag(0, CCopyWidget::CopyMode),
        {copied(12, QStringLiteral("报告.docx"), true, 2, -1)});
    QTRY_VERIFY(conflictDialog());
    CFileItemControlWidget *row = conflictDialog()->row(0);
    QTest::mouseClick(button(row, "btnCover"), Qt::LeftButton);
    QVERIFY(row->renameUploadUsed());
    const auto requests = m_service.requestsTo(pathOf(g_url_taskService_overridTaskArc4Rename));
    QCOMPARE(requests.size(), 1);
    // This call carries its ids in a header, unlike the replace requests, which have them in a
    // JSON body.
    QCOMPARE(servicetest::headerTexts(requests.first(), "arcIds"), QStringList {QStringLiteral("12")});
}

// Covers how a replace can end: done, answered with result false, refused with a text, and no
// answer at all. The row shows the service's message when a refusal has one and "替换失败" otherwise.
void TestCopyResults::replaceByMoveFollowsTheAnswer_data()
{
    QTest::addColumn<QByteArray>("envelope"); // empty: the connection drops
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("shown"); // the replaced row's state text
    QTest::newRow("done") << QByteArray(R"({"code":200,"result":true,"data":null,"message":"success"})")
                          << true << QStringLiteral("保存成功");
    QTest::newRow("not done") << QByteArray(R"({"code":200,"result":false,"data":null,"message":""})")
                              << false << QStringLiteral("替换失败");
    // The outcome is read at the top of the envelope only.
    QTest::newRow("outcome only inside data")
        << QByteArray(R"({"code":200,"data":{"result":true},"message":"success"})") << false
        << QStringLiteral("替换失败");
    QTest::newRow("refused") << QByteArray(R"({"code":403,"data":null,"message":"无编辑权限，无法替换"})")
                             << false << QStringLiteral("无编辑权限，无法替换");
    QTest::newRow("connection dropped") << QByteArray() << false << QStringLiteral("替换失败");
}

// A replace after a move shows "保存成功" only when the service did it;
// otherwise the row says why and keeps its buttons. A row without edit right
// that asked nothing is never marked by another row's answer.
void TestCopyResults::replaceByMoveFollowsTheAnswer()
{
    QFETCH(QByteArray, envelope);
    QFETCH(bool, saved);
    QFETCH(QString, shown);
    // Kind 0 with MoveMode, so the replace goes to the project's move path. The second entry has
    // no edit right and stays untouched during the test.
    copyWith(CCopyWidget::requestTag(0, CCopyWidget::MoveMode),
        {copied(12, QStringLiteral("报告.docx"), true),
            copied(13, QStringLiteral("预算.xlsx"), true, 2, -1)});
    QTRY_VERIFY(conflictDialog() && conflictDialog()->rowCount() == 2);
    CCopyToTipWidget *dialog = conflictDialog();
    CFileItemControlWidget *replaced = dialog->row(0);
    CFileItemControlWidget *noRight = dialog->row(1);
    const QString path = pathOf(g_url_taskService_moveArcSums);
    // A dropped connection has no envelope to send, so it is set up on the server itself. The
    // other rows give the whole envelope, since its top-level result is the very thing under test.
    if (envelope.isEmpty())
        m_service.server.route("POST", path, orvtest::Answer::drop());
    else
        m_service.answerEnvelope(path, envelope);
    QSignalSpy confirmed(dialog, &CCopyToTipWidget::signals_coverItem);
    QTest::mouseClick(button(replaced, "btnCover"), Qt::LeftButton);
    QTRY_COMPARE(stateText(replaced), shown);
    // Once the answer is wholly handled the row still says so: a refusal
    // is never followed by "保存成功", nor confirmed to the rows.
    QVERIFY(servicetest::settleReplies(m_service));
    // Lets slots that are still queued run, so that the state read below is the final one.
    QCoreApplication::processEvents();
    QCOMPARE(stateText(replaced), shown);
    // signals_coverItem is the confirmation to the rows and comes just for a replace that was
    // done.
    QCOMPARE(confirmed.count(), saved ? 1 : 0);
    // After a failure both buttons stay, so the user can try again or cancel. After success both
    // are gone.
    QCOMPARE(button(replaced, "btnCover")->isVisibleTo(replaced), !saved);
    QCOMPARE(button(replaced, "btnDelete")->isVisibleTo(replaced), !saved);
    QCOMPARE(stateText(noRight), QStringLiteral("无编辑权限，无法上传"));
    // The tip is a second place where success could be claimed. It is checked for the failing
    // rows, as a true saved ends the condition early.
    QVERIFY(saved || shownTip() != QStringLiteral("保存成功"));
}

void TestCopyResults::screenshotOfTheConflictDialog()
{
    // Gives three different rows in one picture: replaceable, without edit right, and a folder
    // without buttons. The fourth entry does not exist in the target and gets no row.
    copyWith(CCopyWidget::requestTag(0, CCopyWidget::CopyMode),
        {copied(11, QStringLiteral("项目周报（第十二周）.docx"), true),
            copied(12, QStringLiteral("预算.xlsx"), true, 2, -1),
            copied(13, QStringLiteral("设计图纸"), true, 0),
            copied(14, QStringLiteral("新文件.pdf"), false)});
    QTRY_VERIFY(conflictDialog());
    QVERIFY(orvtest::saveWindowShot(conflictDialog(), QStringLiteral("documents_copy_conflicts")));
}

// The .moc include below belongs to the Q_OBJECT class in this .cpp file and has to follow it.
ORV_TEST_CLASS(TestCopyResults, "net");
#include "tst_copyresults.moc"
