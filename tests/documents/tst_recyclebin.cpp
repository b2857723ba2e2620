// The recycle bin against the real hub, the selection checks and the
// loopback service: pages, the pre-check per scope, the flows that act on the
// documents checked when they started, emptying.
#include "drivefixture.h"
#include "tipcheck.h"

#include <data/documents/crecandsenddocument.h>
#include <documents/cbuttonwidget.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/drive/crecyclebinexplorerwidget.h>
#include <documents/drive/crecyclebintablewidget.h>
#include <documents/drive/crecyclebinwidget.h>
#include <documents/explorerroles.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace drivetest;
using namespace doctest;

namespace {

// The bin list comes from two paths. The tests pair kBinPath with owner 0 and kind 12, and
// kProjectBinPath with a non-zero owner and kind 13; the answer has to be scripted for the path
// that the scope will ask.
const QString kBinPath = QStringLiteral("/tc/knowledgeService/showPersonalRecycleBin");
const QString kProjectBinPath = QStringLiteral("/tc/taskService/showTaskRecycleBin");
const QString kDeletePath = QStringLiteral("/tc/knowledgeService/deleteArcById");
const QString kClearPath = QStringLiteral("/tc/knowledgeService/clearPersonalRecycleBin");
const QString kContainsPath = QStringLiteral("/tc/taskService/isContainsOther");

// The total and the rows are set apart from each other, so a page can announce more documents than
// it carries. Ids count up from firstId: binPage(31, 100, 30) says 31 and lists 100 to 129.
QByteArray binPage(int total, qint64 firstId, int rows)
{
    QVariantList list;
    for (int i = 0; i < rows; ++i) {
        QVariantMap doc = docMap(firstId + i, QStringLiteral("已删除文件%1.docx").arg(i + 1), 2);
        doc.insert(QStringLiteral("ownerName"), QStringLiteral("陈思远"));
        list.append(doc);
    }
    return servicetest::ServiceFixture::json(
        QVariantMap {{QStringLiteral("count"), total}, {QStringLiteral("list"), list}});
}

// The cast gives null both when no popup is open and when the open one is of another class. A
// check for null therefore proves only that no CWarnWidget is the current popup.
CWarnWidget *currentWarning()
{
    return qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
}

// Checks a row as a user would, through its row widget. The item is scrolled to and the rows
// refreshed before ensureRow() is asked for the widget. The id must be on the page that is loaded.
// Earlier checks stay, so two calls select two documents.
void check(CRecycleBinExplorerWidget *list, qint64 id)
{
    QListWidgetItem *item = list->itemOf(id);
    list->listWidget()->scrollToItem(item);
    list->refreshRows();
    list->ensureRow(item)->setSelected(true, true);
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each starts
// with a fresh service. The document center, the popup manager and CRecAndSendDocument are single
// instances that outlive a test, which is why leftovers are cleared in those two slots.
class TestRecycleBin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagerFollowsTheTotal_data();
    void pagerFollowsTheTotal();
    void deleteForeverPrecheckPerScope_data();
    void deleteForeverPrecheckPerScope();
    void anotherPagesAnswerDoesNothing();
    void deleteActsOnTheDocumentsCheckedAtTheStart();
    void refusedPrecheckShowsTheReason();
    void deletingTheLastPageReturnsToPageOne();
    void emptyingReloadsOnlyWhenAgreed();
    void failedPageOffersToTryAgain_data();
    void failedPageOffersToTryAgain();
    void headerCellsShowTheHeadersBackground();
    void screenshotOfTheBin();

private:
    // Opens the bin of `owner` and waits for its first page.
    void open(CRecycleBinWidget &bin, qint64 owner, int kind, const QString &path, const QByteArray &page);
    servicetest::ServiceFixture m_service;
};

void TestRecycleBin::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    // The center is shared by the whole process; without the reset, state from an earlier test
    // could reach this one.
    CDocumentCenter::instance()->resetForTesting();
}

void TestRecycleBin::cleanup()
{
    // Some tests end with the question still open, as deleteForeverPrecheckPerScope does. Left
    // there, it would be found by the next test that expects no warning.
    if (CWarnWidget *warn = currentWarning())
        warn->close();
}

void TestRecycleBin::open(
    CRecycleBinWidget &bin, qint64 owner, int kind, const QString &path, const QByteArray &page)
{
    // The answer must be scripted before setScope() below, which is what sends the request for the
    // first page.
    m_service.answer(path, page);
    bin.table()->explorer()->setFillDelay(0);
    bin.show();
    // Laid out before the first answer, as the opened dialog is.
    QVERIFY(QTest::qWaitForWindowExposed(&bin));
    // wait() counts only signals that arrive after it is entered, so the fill has to come through
    // the event loop and not inside setScope().
    QSignalSpy filled(bin.table()->explorer(), &CRecycleBinExplorerWidget::signal_filled);
    bin.setScope(owner, kind);
    QVERIFY(filled.wait());
}

void TestRecycleBin::pagerFollowsTheTotal_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("pagerShown");
    QTest::addColumn<int>("pages");
    // A page holds 30 rows: 30 documents fit on one page and 31 need two, of which the first
    // carries 30. An empty bin still counts one page, but its pager is hidden.
    QTest::newRow("empty") << 0 << 0 << false << 1;
    QTest::newRow("one full page") << 30 << 30 << true << 1;
    QTest::newRow("one more") << 31 << 30 << true << 2;
}

void TestRecycleBin::pagerFollowsTheTotal()
{
    QFETCH(int, total);
    QFETCH(int, rows);
    QFETCH(bool, pagerShown);
    QFETCH(int, pages);
    CRecycleBinWidget bin;
    open(bin, 0, 12, kBinPath, binPage(total, 100, rows));
    CRecycleBinTableWidget *table = bin.table();
    QCOMPARE(table->pager()->isVisible(), pagerShown);
    QCOMPARE(table->pager()->pageCount(), pages);
    QCOMPARE(table->explorer()->documentCount(), rows);
    // Index 0 of the stack is the list itself; another index is expected exactly when there are no
    // rows. The trailing underscore keeps the name apart from the fetched column `pages`.
    auto *pages_ = table->explorer()->findChild<QStackedWidget *>(QStringLiteral("lstWgtStackedWidget"));
    QCOMPARE(pages_->currentIndex() != 0, rows == 0);
    // Paging travels in the request headers, and `start` is a row offset rather than a page
    // number: page 1 starts at 0, page 2 at 30.
    const auto asked = m_service.requestsTo(kBinPath);
    QCOMPARE(asked.first().header("start"), QByteArray("0"));
    QCOMPARE(asked.first().header("pageSize"), QByteArray("30"));
}

void TestRecycleBin::deleteForeverPrecheckPerScope_data()
{
    QTest::addColumn<qint64>("owner");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("precheck");
    // Only a project member without the administrator flag needs the service's word on the
    // contents first. The drive and the administrator go straight to the question.
    QTest::newRow("drive") << qint64(0) << 12 << false << false;
    QTest::newRow("project member") << qint64(801) << 13 << false << true;
    QTest::newRow("project administrator") << qint64(801) << 13 << true << false;
}

void TestRecycleBin::deleteForeverPrecheckPerScope()
{
    QFETCH(qint64, owner);
    QFETCH(int, kind);
    QFETCH(bool, admin);
    QFETCH(bool, precheck);
    // Scripted for every row, including those that must not ask. "true" is the answer that lets
    // the question open.
    m_service.answer(kContainsPath, "true");
    CRecycleBinWidget bin;
    bin.setAdminFlag(admin);
    open(bin, owner, kind, owner == 0 ? kBinPath : kProjectBinPath, binPage(2, 100, 2));
    CRecycleBinExplorerWidget *list = bin.table()->explorer();
    check(list, 100);
    // Emitting the signal directly stands in for the control that raises it. With 26 the bin
    // starts deleting the checked documents for good.
    emit list->signal_clicked(26);
    if (precheck) {
        // The body is a JSON array of ids written as strings, so document 100 goes out as "100".
        const auto asked = m_service.requestsTo(kContainsPath);
        QCOMPARE(QJsonDocument::fromJson(asked.first().body).toVariant(),
            QVariant(QVariantList {QStringLiteral("100")}));
        // Here the question depends on the reply, so it can appear only after the event loop has
        // run.
        QTRY_VERIFY(currentWarning());
    } else {
        // Without a pre-check the question must be open as soon as the signal returns, hence no
        // retry. Replies are settled before the sent paths are read, so that a late pre-check
        // would be noticed.
        QVERIFY(currentWarning());
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(!servicetest::sentPaths(m_service).contains(kContainsPath));
    }
}

void TestRecycleBin::anotherPagesAnswerDoesNothing()
{
    // "true" would open the question if the bin took the answer for its own, so the missing
    // warning really shows that the asker is compared.
    m_service.answer(kContainsPath, "true");
    CRecycleBinWidget bin;
    open(bin, 801, 13, kProjectBinPath, binPage(2, 100, 2));
    QSignalSpy answers(
        CRecAndSendDocument::instance(), &CRecAndSendDocument::signal_response_checkcontainsother);
    // The project tab (page 0) asks; its answer is not the bin's.
    CRecAndSendDocument::instance()->checkContainsOther({100}, 0, 0);
    QVERIFY(answers.wait());
    // Gives work queued by the answer a chance to run before the absence of a warning is checked.
    QCoreApplication::processEvents();
    QVERIFY(!currentWarning());
}

void TestRecycleBin::deleteActsOnTheDocumentsCheckedAtTheStart()
{
    // In the drive scope no pre-check comes between, so the deletion is the first request after
    // the question is agreed to.
    m_service.answer(kDeletePath, "true");
    CRecycleBinWidget bin;
    open(bin, 0, 12, kBinPath, binPage(3, 100, 3));
    CRecycleBinExplorerWidget *list = bin.table()->explorer();
    check(list, 100);
    check(list, 101);
    emit list->signal_clicked(26);
    CWarnWidget *warn = currentWarning();
    QVERIFY(warn);
    // Checked while the question is open: not part of the deletion.
    check(list, 102);
    // The reload must find its new answer ready, so the page is scripted again before OK is
    // clicked. It holds only document 102, as if 100 and 101 were gone.
    m_service.answer(kBinPath, binPage(1, 102, 1));
    QSignalSpy filled(list, &CRecycleBinExplorerWidget::signal_filled);
    QTest::mouseClick(warn->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    const auto deleted = m_service.requestsTo(kDeletePath);
    // The ids are sorted because their order in the request is not part of what is promised.
    QStringList ids = QJsonDocument::fromJson(deleted.first().body).toVariant().toStringList();
    ids.sort();
    QCOMPARE(ids, (QStringList {QStringLiteral("100"), QStringLiteral("101")}));
    // The answer reloads the page, which keeps the surviving row and its check.
    QVERIFY(filled.wait());
    QCOMPARE(list->documentCount(), 1);
    // The item is looked up again by id after the reload. Its check must have been carried over by
    // id, since 102 has moved from the third row to the first.
    QVERIFY(list->itemOf(102)->data(explorerrole::Checked).toBool());
}

void TestRecycleBin::refusedPrecheckShowsTheReason()
{
    m_service.answer(kContainsPath, "false");
    CRecycleBinWidget bin;
    open(bin, 801, 13, kProjectBinPath, binPage(2, 100, 2));
    // Puts a known text in place first, so a match below can come only from this flow and not from
    // an older tip.
    CTools::showTip(kNoTip);
    check(bin.table()->explorer(), 100);
    emit bin.table()->explorer()->signal_clicked(26);
    // A "false" reply is a successful answer that says no, so the bin supplies the wording itself.
    // In the second half the request is refused, and the service's own message is shown instead.
    QTRY_COMPARE(currentTip(), QStringLiteral("操作失败，该文件夹包含您没有操作权限的文件"));
    QVERIFY(!currentWarning());

    // Document 100 is still checked, so the second attempt needs no new selection.
    m_service.answerEnvelope(kContainsPath, R"({"code":500,"data":null,"message":"服务繁忙"})");
    emit bin.table()->explorer()->signal_clicked(26);
    QTRY_COMPARE(currentTip(), QStringLiteral("服务繁忙"));
    QVERIFY(!currentWarning());
}

void TestRecycleBin::deletingTheLastPageReturnsToPageOne()
{
    CRecycleBinWidget bin;
    // 31 documents with 30 on this page give the pager a second page to go to.
    open(bin, 0, 12, kBinPath, binPage(31, 100, 30));
    CRecycleBinTableWidget *table = bin.table();
    m_service.answer(kBinPath, binPage(31, 200, 1));
    QSignalSpy filled(table->explorer(), &CRecycleBinExplorerWidget::signal_filled);
    // Moving to page 2 sends the request for it, whose start is (2 - 1) * 30 = 30. The spy exists
    // already, so that fill is the one waited for.
    table->pager()->setCurrentPage(2, true);
    QVERIFY(filled.wait());
    QCOMPARE(m_service.requestsTo(kBinPath, 2).last().header("start"), QByteArray("30"));
    // The last row of page 2 goes: page 2 is asked again, its answer counts
    // 30, so the pager returns to page 1, which is asked for.
    m_service.answer(kDeletePath, "true");
    // This one answer serves both requests that follow. With a total of 30 there is one page left,
    // so page 2 no longer exists even though the reply carries rows.
    m_service.answer(kBinPath, binPage(30, 100, 30));
    check(table->explorer(), 200);
    emit table->explorer()->signal_clicked(26);
    QVERIFY(currentWarning());
    QTest::mouseClick(currentWarning()->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QTRY_COMPARE(table->pager()->currentPage(), 1);
    // The four requests in order are: page 1 on opening, page 2 from the pager, page 2 again after
    // the deletion, and page 1 after the fallback. Their starts are 0, 30, 30 and 0.
    const auto asked = m_service.requestsTo(kBinPath, 4);
    QCOMPARE(asked.at(2).header("start"), QByteArray("30"));
    QCOMPARE(asked.at(3).header("start"), QByteArray("0"));
    QTRY_COMPARE(table->explorer()->documentCount(), 30);
}

void TestRecycleBin::emptyingReloadsOnlyWhenAgreed()
{
    CRecycleBinWidget bin;
    open(bin, 0, 12, kBinPath, binPage(2, 100, 2));
    m_service.answerEnvelope(
        kClearPath, R"({"code":500,"data":null,"message":"回收站正在整理，请稍后再试"})");
    CTools::showTip(kNoTip);
    // btnExportExcel is the button that opens the emptying question here; agreeing to it sends the
    // request to kClearPath.
    QTest::mouseClick(bin.findChild<QPushButton *>(QStringLiteral("btnExportExcel")), Qt::LeftButton);
    QVERIFY(currentWarning());
    QTest::mouseClick(currentWarning()->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QTRY_COMPARE(currentTip(), QStringLiteral("回收站正在整理，请稍后再试"));
    // A reload started by mistake needs time to show up, so replies settle before counting. The
    // single request left is the one open() caused.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.requestsTo(kBinPath).size(), 1);

    m_service.answer(kClearPath, "true");
    // Scripted before the second attempt, because a successful emptying asks for the page again
    // and must then get an empty one.
    m_service.answer(kBinPath, binPage(0, 100, 0));
    QSignalSpy filled(bin.table()->explorer(), &CRecycleBinExplorerWidget::signal_filled);
    QTest::mouseClick(bin.findChild<QPushButton *>(QStringLiteral("btnExportExcel")), Qt::LeftButton);
    QTest::mouseClick(currentWarning()->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QVERIFY(filled.wait());
    QCOMPARE(bin.table()->explorer()->documentCount(), 0);
    QVERIFY(!bin.table()->pager()->isVisible());
}

void TestRecycleBin::failedPageOffersToTryAgain_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("failure"); // 0 refused, 1 HTTP error
    QTest::addColumn<QString>("text");
    // A refusal brings a message from the service, which is shown as it came. An HTTP error brings
    // none, so the list falls back to its own text.
    QTest::newRow("drive bin refused") << 12 << kBinPath << 0 << QStringLiteral("回收站暂不可用");
    QTest::newRow("project bin HTTP error")
        << 13 << kProjectBinPath << 1 << QStringLiteral("回收站加载失败，请检查网络");
}

// A page of the bin that does not come is said in the list, with "重试",
// which asks for the same page again.
void TestRecycleBin::failedPageOffersToTryAgain()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(int, failure);
    QFETCH(QString, text);
    CRecycleBinWidget bin;
    // The steps of open() are repeated by hand, since open() scripts a good page and waits for a
    // fill, while here the first answer has to fail.
    bin.table()->explorer()->setFillDelay(0);
    bin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bin));
    m_service.server.route("POST", path,
        failure == 0 ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("回收站暂不可用"))
                     : orvtest::Answer::httpStatus(500));
    bin.setScope(kind == 12 ? 0 : 4100, kind);
    CListWidget *list = bin.table()->explorer()->listWidget();
    // failureRow() is null until the failure has arrived, so it is polled before its widget is
    // taken.
    QTRY_VERIFY(list->failureRow());
    QWidget *row = list->itemWidget(list->failureRow());
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("failureText"))->text(), text);
    // From here the same path succeeds, and it must do so before the click on btnRetry sends the
    // request.
    m_service.answer(path, binPage(2, 100, 2));
    QSignalSpy filled(bin.table()->explorer(), &CRecycleBinExplorerWidget::signal_filled);
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnRetry")), Qt::LeftButton);
    QVERIFY(filled.wait());
    QCOMPARE(bin.table()->explorer()->documentCount(), 2);
    QVERIFY(!list->failureRow());
    QCOMPARE(m_service.requestsTo(path, 2).last().header("start"), QByteArray("0"));
}

// The dialog's white panel is named as the header buttons' clickable part
// is; the panel's colour stays on the panel, and every header cell shows the
// header's own background, as the gap after it does.
void TestRecycleBin::headerCellsShowTheHeadersBackground()
{
    CRecycleBinWidget bin;
    open(bin, 0, 12, kBinPath, binPage(0, 100, 0));
    const QList<CButtonWidget *> cells = bin.findChildren<CButtonWidget *>();
    QVERIFY(!cells.isEmpty());
    const QImage shot = bin.grab().toImage();
    // The grabbed image is in device pixels while widget positions are logical. At a ratio of 2
    // the logical point (10, 2) is the image pixel (20, 4).
    const qreal ratio = shot.devicePixelRatio();
    int looked = 0;
    for (CButtonWidget *cell : cells) {
        QWidget *part = cell->findChild<QWidget *>(QStringLiteral("widget"));
        // The second sample lies 2 pixels from the cell's right edge and needs a gap there. A cell
        // 100 wide with a part of 97 leaves 3 and is skipped; with a part of 96 it leaves 4 and is
        // sampled at x = 98.
        if (!cell->isVisible() || !part || cell->width() - part->width() < 4)
            continue;
        ++looked;
        const QPoint onPart = part->mapTo(&bin, QPoint(1, 2)) * ratio;
        const QPoint beside = cell->mapTo(&bin, QPoint(cell->width() - 2, 2)) * ratio;
        // name() gives the colour as #rrggbb without alpha, so only the visible colour is
        // compared.
        QCOMPARE(shot.pixelColor(onPart).name(), shot.pixelColor(beside).name());
    }
    // The loop may skip cells, so without this the test could pass having compared nothing.
    QVERIFY(looked >= 2);
}

void TestRecycleBin::screenshotOfTheBin()
{
    QVariantList list;
    const QStringList titles {QStringLiteral("旧版需求说明.docx"), QStringLiteral("2025 年会照片"),
        QStringLiteral("季度汇报草稿.pptx"), QStringLiteral("供应商名录.xlsx"),
        QStringLiteral("扫描件-合同.pdf"), QStringLiteral("会议速记.txt"), QStringLiteral("样机外观.png"),
        QStringLiteral("宣传片粗剪.mp4")};
    // Matched to the titles by index. The loop runs over the titles, so a title added there needs
    // a type here.
    const QList<int> types {2, 0, 4, 3, 5, 6, 7, 9};
    for (int i = 0; i < titles.size(); ++i) {
        QVariantMap doc = docMap(300 + i, titles.at(i), types.at(i));
        doc.insert(QStringLiteral("ownerName"), QStringLiteral("陈思远"));
        list.append(doc);
    }
    CRecycleBinWidget bin;
    // A total of 40 over pages of 30 makes two pages, so the pager is in the picture although only
    // eight rows are listed.
    open(bin, 0, 12, kBinPath,
        servicetest::ServiceFixture::json(
            QVariantMap {{QStringLiteral("count"), 40}, {QStringLiteral("list"), list}}));
    QVERIFY(QTest::qWaitForWindowExposed(&bin));
    QVERIFY(orvtest::saveWindowShot(&bin, QStringLiteral("documents_recycle_bin")));
}

ORV_TEST_CLASS(TestRecycleBin, "net");
#include "tst_recyclebin.moc"
