/*
 * Drives the document merge dialog against a scripted HTTP service and checks the order of its
 * rows, the merged name it works out and the page it opens at the end. Each test first fills the
 * document centre's cache through a scripted folder listing, because the dialog takes its titles
 * from there by id. A click on the combine button then leads to a name check on the service, and
 * an empty list in the answer opens the merge page, which a browser recorder catches. The document
 * centre, the web service and the tip are shared by the whole process, so the cache and the tip
 * are reset before each test.
 */
#include "explorerfixture.h"
#include "tipcheck.h"
#include <support/browserrecorder.h>
#include <support/queuedspy.h>

#include <core/cconfigmanager.h>
#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <documents/cexplorerwidget.h>
#include <documents/upload/ccombineitemwidget.h>
#include <documents/upload/cdoccombinewidget.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace doctest;
using servicetest::ServiceFixture;

namespace {

// Route of the name check. Tests script its answer and count the requests to it, so a count of 0
// shows that the dialog stopped before asking.
const QString kCheckPath = QStringLiteral("/tc/knowledgeService/findExistsByTitle");

// Reads the rows in the order they are displayed, so index 0 is the top row. The widgets are
// looked up afresh on each call, so a test never relies on a row widget surviving a move. An item
// carrying some other widget would appear here as a null entry.
QList<CCombineItemWidget *> rowsOf(CDocCombineWidget &dialog)
{
    QList<CCombineItemWidget *> rows;
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
    for (int i = 0; i < list->count(); ++i)
        rows << qobject_cast<CCombineItemWidget *>(list->itemWidget(list->item(i)));
    return rows;
}

// "up,down" of every row: 1 enabled, 0 disabled.
QStringList buttonStates(CDocCombineWidget &dialog)
{
    QStringList states;
    for (CCombineItemWidget *row : rowsOf(dialog)) {
        // A bool passed to arg() is formatted as a number, so the top row of three, with up
        // disabled and down enabled, gives "01".
        states << QStringLiteral("%1%2")
                      .arg(row->findChild<QPushButton *>(QStringLiteral("btnUp"))->isEnabled())
                      .arg(row->findChild<QPushButton *>(QStringLiteral("btnDown"))->isEnabled());
    }
    return states;
}

// Clicks a row's own button, so the move runs through the dialog's real handlers. The row counts
// from 0 and must exist, since at() asserts on its range. Callers compare the order straight
// afterwards, so the move has to be complete when click() returns.
void move(CDocCombineWidget &dialog, int row, const char *button)
{
    rowsOf(dialog).at(row)->findChild<QPushButton *>(QLatin1String(button))->click();
}

} // namespace

// The cases share one service fixture but build a dialog of their own. They read the outcome from
// what leaves the dialog: request headers, the opened address, the current tip and orderedIds().
class TestDocMerge : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void defaultNameFollowsTheFirstDocument_data();
    void defaultNameFollowsTheFirstDocument();
    void rowsMoveAndKeepTheirButtons();
    void orderShownIsOrderSent();
    void nameLengthIsChecked_data();
    void nameLengthIsChecked();
    void nameTakenLocallyOrByTheServiceStops();
    void onlyItsOwnSoundAnswerOpensThePage_data();
    void onlyItsOwnSoundAnswerOpensThePage();
    void unansweredCheckIsSaidAndCanBeAskedAgain();
    void unknownDocumentEndsTheList();
    void screenshotOfTheDialog();

private:
    // Documents 1 .. titles.size() of folder 12 in the hub's cache.
    void cacheDocuments(const QStringList &titles);
    // Caches count documents, then hands the dialog the ids 1 to count in that order. A taskId of
    // 0 stands for a merge without a task.
    void openDialog(CDocCombineWidget &dialog, int count, qint64 taskId = 0);

    ServiceFixture m_service;
};

// Qt Test runs this before each test function and again for each data row, so a row never sees the
// routes, cache or tip of the one before.
void TestDocMerge::init()
{
    // The server has to be running first, because its base URL is written into the configuration
    // below.
    QVERIFY(m_service.start());
    // The directory is removed when init() returns, so the file exists just long enough for
    // loadConfig() to read it.
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("config.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[ServerIP]\nweb_url=https://web.example\nservices_url=" + m_service.server.baseUrl().toUtf8()
        + "\n");
    // Closing flushes the buffered text; loadConfig() opens the file by name and could otherwise
    // find it empty.
    ini.close();
    CConfigManager().loadConfig(ini.fileName(), nullptr);
    // The centre is a singleton, so documents cached by an earlier test would still be known by id
    // here.
    CDocumentCenter::instance()->resetForTesting();
    CTools::showTip(kNoTip);
}

// Fills the cache the way the program does, by requesting a folder and letting the answer be
// stored. Ids follow the position in titles, starting at 1: the second title becomes document "2".
void TestDocMerge::cacheDocuments(const QStringList &titles)
{
    QVariantList list;
    for (int i = 0; i < titles.size(); ++i) {
        list.append(QVariantMap {{"id", QString::number(i + 1)}, {"title", titles.at(i)}, {"parentId", "12"},
            {"atype", 2}, {"asize", 1000}});
    }
    // The constant holds an address, while the test server routes by path, so the path is taken
    // out of it.
    m_service.answer(QUrl(g_url_knowledgeService_findArcSummarys).path(),
        ServiceFixture::json(QVariantMap {{"count", list.size()}, {"list", list}}));
    CDocumentCenter *hub = CDocumentCenter::instance();
    // The document centre emits on its own thread: recorded on this one.
    orvtest::QueuedSpy listed(hub, &CDocumentCenter::signal_response_getdocument);
    // The spy above must exist before this request, or a quick answer could be emitted unseen and
    // the wait would time out.
    hub->requestFolderDocuments(1, 10000003, servicetest::kUserId, 12);
    QVERIFY(listed.wait());
}

void TestDocMerge::openDialog(CDocCombineWidget &dialog, int count, qint64 taskId)
{
    QStringList titles;
    // The number in the title equals the id, so 周报3.docx is document 3 and an order can be read
    // from the names as well.
    for (int i = 1; i <= count; ++i)
        titles << QStringLiteral("周报%1.docx").arg(i);
    cacheDocuments(titles);
    QList<qint64> ids;
    for (int i = 1; i <= count; ++i)
        ids << i;
    QVariantMap parameters {{"parentId", 12}};
    // Without a task the key is left out altogether instead of being passed as 0;
    // orderShownIsOrderSent() relies on this to see what the dialog fills in itself.
    if (taskId != 0)
        parameters.insert(QStringLiteral("taskId"), taskId);
    dialog.setDocuments(ids, parameters);
}

void TestDocMerge::defaultNameFollowsTheFirstDocument_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("docx") << "周报.docx"
                          << ""
                          << "周报（合并）";
    QTest::newRow("upper case suffix stays") << "plan.DOCX"
                                             << ""
                                             << "plan.DOCX";
    QTest::newRow("only docx is taken away") << "a.doc.docx"
                                             << ""
                                             << "a.doc（合并）";
    QTest::newRow("doc") << "会议纪要.doc"
                         << ""
                         << "会议纪要（合并）";
    QTest::newRow("blanks take the default") << "周报.docx"
                                             << "   "
                                             << "周报（合并）";
    QTest::newRow("a typed name wins") << "周报.docx"
                                       << " 年度汇总 "
                                       << "年度汇总";
}

// Follows one name to both places it is used. For 周报.docx with nothing typed, the check asks about
// 周报（合并）.doc, while the opened page receives 周报（合并） without a suffix.
void TestDocMerge::defaultNameFollowsTheFirstDocument()
{
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    cacheDocuments({first, QStringLiteral("附件.docx")});
    m_service.answer(kCheckPath, "[]");
    orvtest::BrowserRecorder browser;
    CDocCombineWidget dialog;
    dialog.setDocuments({1, 2}, QVariantMap {{"parentId", 12}});
    // This text is set after setDocuments(), so an empty or blank value also replaces whatever the
    // dialog had put there.
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(typed);
    dialog.onBtnCombineClicked();
    const auto checks = m_service.requestsTo(kCheckPath);
    QCOMPARE(checks.size(), 1);
    QCOMPARE(servicetest::headerText(checks.first(), "title"), name + QStringLiteral(".doc"));
    QCOMPARE(servicetest::headerText(checks.first(), "parentId"), QStringLiteral("12"));
    QCOMPARE(servicetest::headerText(checks.first(), "fileType"), QStringLiteral("1"));
    QCOMPARE(servicetest::headerText(checks.first(), "ownerId"), QString::number(servicetest::kUserId));
    // The page opens after the check's answer has come back through the event loop, so this has to
    // be polled.
    QTRY_COMPARE(browser.opened.size(), 1);
    QCOMPARE(QUrlQuery(browser.opened.first()).queryItemValue(QStringLiteral("arcName"), QUrl::FullyDecoded),
        name);
}

// Checks that button states belong to positions and not to documents: after any swap the top row
// still has no up and the bottom row no down.
void TestDocMerge::rowsMoveAndKeepTheirButtons()
{
    CDocCombineWidget ten;
    openDialog(ten, 10);
    // Ten rows give "01" for the first, eight times "11" for those between, and "10" for the last.
    QStringList expected {"01"};
    for (int i = 0; i < 8; ++i)
        expected << "11";
    expected << "10";
    QCOMPARE(buttonStates(ten), expected);

    CDocCombineWidget three;
    openDialog(three, 3);
    QCOMPARE(buttonStates(three), (QStringList {"01", "11", "10"}));
    // Moving row 1 up swaps it with row 0, turning 1, 2, 3 into 2, 1, 3; the next move takes the
    // same pair back.
    move(three, 1, "btnUp");
    QCOMPARE(three.orderedIds(), (QList<qint64> {2, 1, 3}));
    QCOMPARE(buttonStates(three), (QStringList {"01", "11", "10"}));
    move(three, 0, "btnDown");
    QCOMPARE(three.orderedIds(), (QList<qint64> {1, 2, 3}));

    CDocCombineWidget two;
    openDialog(two, 2);
    move(two, 0, "btnDown");
    QCOMPARE(two.orderedIds(), (QList<qint64> {2, 1}));
    QCOMPARE(buttonStates(two), (QStringList {"01", "10"}));
    // The name has to travel with the id, so document 1 shows its own title in the second row.
    QCOMPARE(rowsOf(two).at(1)->documentName(), QStringLiteral("周报1.docx"));

    // One document: up is blank, down finds no neighbour.
    CDocCombineWidget one;
    openDialog(one, 1);
    QCOMPARE(buttonStates(one), QStringList {"01"});
    move(one, 0, "btnDown");
    QCOMPARE(one.orderedIds(), QList<qint64> {1});
}

void TestDocMerge::orderShownIsOrderSent()
{
    m_service.answer(kCheckPath, "[]");
    orvtest::BrowserRecorder browser;
    CDocCombineWidget dialog;
    openDialog(dialog, 3);
    // The order goes from 1, 2, 3 to 1, 3, 2, and the second move makes it 3, 1, 2.
    move(dialog, 2, "btnUp");
    move(dialog, 1, "btnUp");
    QCOMPARE(dialog.orderedIds(), (QList<qint64> {3, 1, 2}));
    dialog.findChild<QPushButton *>(QStringLiteral("btnCombine"))->click();
    QTRY_COMPARE(browser.opened.size(), 1);
    const QUrlQuery query(browser.opened.first());
    // The ids are sent as a repeated arcIds key, one for each document, and their sequence in the
    // query is the merge order.
    QCOMPARE(query.allQueryItemValues(QStringLiteral("arcIds")), (QStringList {"3", "1", "2"}));
    // From the drive the task part carries 0.
    QCOMPARE(query.queryItemValue(QStringLiteral("taskId")), QStringLiteral("0"));
    QCOMPARE(query.queryItemValue(QStringLiteral("parentId")), QStringLiteral("12"));
    QCOMPARE(query.queryItemValue(QStringLiteral("proxyUserToken")), servicetest::kToken);
    // The first row is now document 3.
    QCOMPARE(
        query.queryItemValue(QStringLiteral("arcName"), QUrl::FullyDecoded), QStringLiteral("周报3（合并）"));
}

// The limit includes 100 itself.
void TestDocMerge::nameLengthIsChecked_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("checked");
    QTest::newRow("100 characters") << 100 << true;
    QTest::newRow("101 characters") << 101 << false;
}

void TestDocMerge::nameLengthIsChecked()
{
    QFETCH(int, length);
    QFETCH(bool, checked);
    m_service.answer(kCheckPath, "[]");
    CDocCombineWidget dialog;
    openDialog(dialog, 2, 7);
    // The character is one UTF-16 unit but three bytes in UTF-8, so 100 of them make 300 bytes.
    // The passing row therefore shows that characters are counted, and that the added ".doc" does
    // not use up any of the 100.
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QString(length, QChar(0x6587)));
    dialog.onBtnCombineClicked();
    // Requests under way are flushed first, so that a count of 0 means none was sent and not that
    // one had yet to arrive.
    QVERIFY(servicetest::flushRequests(m_service));
    QCOMPARE(m_service.server.requestsTo(kCheckPath).size(), checked ? 1 : 0);
    QCOMPARE(currentTip(), checked ? kNoTip : QStringLiteral("文件(夹)名长度不正确"));
}

// Covers the two sources of a clash in turn. A name in the source explorer stops the dialog before
// any request is made; a name known to the service is found through the check's answer. The tips
// differ too: the local one shows the name with ".doc", the other without.
void TestDocMerge::nameTakenLocallyOrByTheServiceStops()
{
    orvtest::BrowserRecorder browser;
    CExplorerWidget source;
    // This is the name the dialog will propose by default for 周报1.docx, with the suffix included,
    // so nothing needs to be typed to cause the clash.
    source.addDocumentItem(record(40, QStringLiteral("周报1（合并）.doc"), 2));
    CDocCombineWidget dialog;
    openDialog(dialog, 2, 7);
    dialog.setSourceExplorer(&source);
    dialog.setSourceExplorer(nullptr); // keeps the list it has
    dialog.onBtnCombineClicked();
    QCOMPARE(currentTip(), QStringLiteral("文件名[周报1（合并）.doc]已存在！"));
    QVERIFY(servicetest::flushRequests(m_service));
    QCOMPARE(m_service.server.requestsTo(kCheckPath).size(), 0);

    // A list with an entry means the name is taken, whereas "[]" means it is free.
    m_service.answer(kCheckPath, R"([{"id":"41","title":"汇总.doc"}])");
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("汇总"));
    dialog.onBtnCombineClicked();
    QTRY_COMPARE(currentTip(), QStringLiteral("文件名[汇总]已存在！"));
    QVERIFY(browser.opened.isEmpty());
}

// A refusal shows the service's own message. A success code with data missing or of the wrong type
// is not read as a free name but shows the general failure tip. An answer to some other request
// changes nothing, not even the tip.
void TestDocMerge::onlyItsOwnSoundAnswerOpensThePage_data()
{
    QTest::addColumn<QByteArray>("envelope"); // empty: the answer of another request
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("opened");
    QTest::newRow("free name") << QByteArray(R"({"code":200,"data":[],"message":""})") << kNoTip << true;
    QTest::newRow("refused") << QByteArray(R"({"code":500,"data":null,"message":"无权访问该文件夹"})")
                             << "无权访问该文件夹" << false;
    QTest::newRow("data is not a list")
        << QByteArray(R"({"code":200,"data":{"x":1},"message":""})") << "文件名检查失败，请重试" << false;
    QTest::newRow("no data") << QByteArray(R"({"code":200,"message":""})") << "文件名检查失败，请重试"
                             << false;
    QTest::newRow("another request's answer") << QByteArray() << kNoTip << false;
}

void TestDocMerge::onlyItsOwnSoundAnswerOpensThePage()
{
    QFETCH(QByteArray, envelope);
    QFETCH(QString, tip);
    QFETCH(bool, opened);
    orvtest::BrowserRecorder browser;
    CDocCombineWidget dialog;
    openDialog(dialog, 2, 7);
    if (envelope.isEmpty()) {
        // The dialog's own check stays unanswered, so anything it did next could only come from
        // the foreign answer emitted below.
        m_service.server.route("POST", kCheckPath, orvtest::Answer::never());
        dialog.onBtnCombineClicked();
        QCOMPARE(m_service.requestsTo(kCheckPath).size(), 1);
        orvtest::QueuedSpy relayed(CDocumentCenter::instance(), &CDocumentCenter::signal_findExistFiles);
        emit CWebService::instance()->signal_findExistFiles(
            0, QVariantMap {{"code", 200}, {"data", QVariantList()}});
        // The relay may already have happened by now, and wait() would then sit waiting for a
        // second one, so the count is looked at first.
        QVERIFY(relayed.count() == 1 || relayed.wait());
    } else {
        m_service.answerEnvelope(kCheckPath, envelope);
        // The dialog hears the document centre, which passes the web
        // service's answer on from the network thread.
        orvtest::QueuedSpy answered(CDocumentCenter::instance(), &CDocumentCenter::signal_findExistFiles);
        dialog.onBtnCombineClicked();
        QVERIFY(answered.wait());
    }
    // Comparing with 0 succeeds at the first look, so the negative rows depend on the waits above,
    // which make sure the answer has passed through the document centre.
    QTRY_COMPARE(browser.opened.size(), opened ? 1 : 0);
    QCOMPARE(currentTip(), tip);
    if (opened) {
        QCOMPARE(
            QUrlQuery(browser.opened.first()).queryItemValue(QStringLiteral("taskId")), QStringLiteral("7"));
    }
}

// A name check that gets no answer at all is said; the next 合并 asks again
// and its answer opens the page.
void TestDocMerge::unansweredCheckIsSaidAndCanBeAskedAgain()
{
    orvtest::BrowserRecorder browser;
    CDocCombineWidget dialog;
    openDialog(dialog, 2, 7);
    m_service.server.route("POST", kCheckPath, orvtest::Answer::drop());
    // Starts from a known tip, so the text awaited below must come from this click.
    CTools::showTip(kNoTip);
    dialog.onBtnCombineClicked();
    // Waiting for the tip makes sure the first check has ended before the route is changed and the
    // second one begins.
    QTRY_COMPARE(currentTip(), QStringLiteral("文件名检查失败，请检查网络后重试"));
    QVERIFY(browser.opened.isEmpty());
    m_service.answerEnvelope(kCheckPath, R"({"code":200,"data":[],"message":""})");
    dialog.onBtnCombineClicked();
    QTRY_COMPARE(browser.opened.size(), 1);
}

// An id missing from the cache ends the list instead of being skipped: of 1, 99, 2 only document 1
// remains, although 2 is cached.
void TestDocMerge::unknownDocumentEndsTheList()
{
    cacheDocuments({QStringLiteral("a.docx"), QStringLiteral("b.docx")});
    CDocCombineWidget dialog;
    dialog.setDocuments({1, 99, 2}, QVariantMap {{"parentId", 12}});
    QCOMPARE(dialog.orderedIds(), QList<qint64> {1});
}

void TestDocMerge::screenshotOfTheDialog()
{
    // The third title is much longer than the others, so the picture also shows how a row deals
    // with a name that may not fit.
    cacheDocuments({QStringLiteral("第一周周报.docx"), QStringLiteral("第二周周报.docx"),
        QStringLiteral("第三周周报（含项目进度、预算执行情况与下周工作安排的详细说明）.docx")});
    CDocCombineWidget dialog;
    dialog.setDocuments({1, 2, 3}, QVariantMap {{"parentId", 12}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_merge")));
}

ORV_TEST_CLASS(TestDocMerge, "net");
#include "tst_docmerge.moc"
