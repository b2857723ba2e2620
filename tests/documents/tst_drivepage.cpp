// The cloud-drive page through the real hub, its dialogs and the loopback
// service: activation, opening at paint, the operations, paging and deletes.
#include "drivefixture.h"
#include "tipcheck.h"

#include <data/documents/cdownloader.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/documenthelpers.h>
#include <documents/cexplorerwidget.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/documentdialogs.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <documents/explorerroles.h>
#include <support/browserrecorder.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace drivetest;
using namespace doctest;

namespace {

// One scripted answer on this path serves whichever folder is listed next, so a test replaces it
// before it opens another folder.
const QString kListPath = QStringLiteral("/tc/knowledgeService/findArcSummarys");
const QString kBinPath = QStringLiteral("/tc/knowledgeService/moveArcToPersonalRecycleBin");
const QString kPathPath = QStringLiteral("/tc/knowledgeService/getArcCatalogById");

// Reads the names from the path bar's stored nodes, from the outermost folder to the current one.
QStringList pathNames(CYunpanPageWidget &page)
{
    QStringList names;
    for (const DirPathNode &node : page.pathBar()->storedPath())
        names << node.name;
    return names;
}

// The root's documents: folders 31 合同 and 34 归档, then files 101...
QVariantList rootDocuments(int files)
{
    // The two folders come first, so file number i (from 0) sits at index 2 + i with id 101 + i.
    // Index 2 is therefore document 101, which other tests rely on when they change or remove an
    // entry.
    QVariantList docs {docMap(31, QStringLiteral("合同"), 0), docMap(34, QStringLiteral("归档"), 0)};
    const QStringList names {QStringLiteral("季度报告.docx"), QStringLiteral("年度预算表.xlsx"),
        QStringLiteral("产品使用手册.pdf"), QStringLiteral("会议纪要.txt"), QStringLiteral("路演.pptx"),
        QStringLiteral("产品草图.png")};
    // Parallel to the names: 101 is the docx with type 2, 102 the xlsx with type 3, 103 the pdf
    // with type 5 and 104 the txt with type 6. Both lists wrap after six entries, and the number
    // in front of the name keeps repeated titles apart.
    const QList<int> types {2, 3, 5, 6, 4, 7};
    for (int i = 0; i < files; ++i)
        docs.append(docMap(101 + i, QStringLiteral("%1-").arg(i + 1) + names.at(i % names.size()),
            types.at(i % types.size())));
    return docs;
}

// Adds the rows to the selection without clearing it: a second call with {102} after one with
// {101} leaves two documents selected. The ids must already be listed, since the item found for
// them is used unchecked.
void checkRows(CMyDocExplorerWidget *list, const QList<qint64> &ids)
{
    for (qint64 id : ids) {
        QListWidgetItem *item = list->itemOf(id);
        // Scrolling and refreshing come before the row widget is asked for, so that the row is in
        // view when it is selected.
        list->listWidget()->scrollToItem(item);
        list->refreshRows();
        list->ensureRow(item)->setSelected(true, true);
    }
}

// Gives the class name of the popup on screen, or an empty string when there is none or it is
// hidden. An empty expected name in a data table thus means that no dialog may open.
QString popupClass()
{
    QWidget *popup = CWidgetManager::instance()->currentPopup();
    return popup && popup->isVisible() ? QString::fromLatin1(popup->metaObject()->className()) : QString();
}

// The current popup belongs to a process-wide manager, so one left open would still be found by
// the next test.
void closePopup()
{
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each test
// function and each of its data rows. A test typically scripts the service's answers, brings up
// the page through activate(), then emits the explorer's signals as a user's click would and
// checks the page, the requests received or the popup. Answers have to be scripted before the
// action that asks for them.
class TestDrivePage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { closePopup(); }
    void laterActivationsReturnToTheRoot();
    void openingAtPaint_data();
    void openingAtPaint();
    void operationOpensItsDialog_data();
    void operationOpensItsDialog();
    void compareOpensTheStoredFilesInReversedOrder();
    void deleteAnswerRefreshesOnlyBelowAPage_data();
    void deleteAnswerRefreshesOnlyBelowAPage();
    void navigationWithADocumentLocatesIt();
    void bottomOfTheListAsksForTheNextPage();
    void bottomWithEverythingLoadedAsksNothing();
    void failedPageEndsTheLoadingRowAndRetries_data();
    void failedPageEndsTheLoadingRowAndRetries();
    void refusedRenameTakesTheNameBack();
    void rowMenuOffersTheOperationsAndVersions_data();
    void rowMenuOffersTheOperationsAndVersions();
    void downloadAsksWhereOverTheWindowAndFetches_data();
    void downloadAsksWhereOverTheWindowAndFetches();
    void screenshotOfTheDrive();

private:
    // Shows the page, activates it and waits for the root's rows.
    void activate(CYunpanPageWidget &page, const QVariantList &docs, int count = -1);
    // Shared by the tests and started by init(); it holds the scripted answers and records the
    // requests that the tests count.
    servicetest::ServiceFixture m_service;
};

void TestDrivePage::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    QVERIFY(configureWebPages(m_service));
    // The document center is a singleton, so what it learned in one test would otherwise carry
    // over into the next.
    CDocumentCenter::instance()->resetForTesting();
}

// A negative count means that the documents given are all there are. A larger one, such as 35 for
// 30 documents, tells the page that more can be loaded. A failed check in here leaves only this
// helper, and the calling test goes on.
void TestDrivePage::activate(CYunpanPageWidget &page, const QVariantList &docs, int count)
{
    m_service.answer(kListPath,
        servicetest::ServiceFixture::json(QVariantMap {
            {QStringLiteral("count"), count < 0 ? docs.size() : count}, {QStringLiteral("list"), docs}}));
    // Without a fill delay the rows are not held back, which keeps the waits short.
    page.explorer()->setFillDelay(0);
    page.resize(1100, 700);
    page.show();
    // Laid out before the first answer, as the main window shows it.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The spy has to exist before the activation, or a quick answer could fill the list unnoticed.
    QSignalSpy filled(page.explorer(), &CMyDocExplorerWidget::signal_filled);
    page.activate(0);
    QVERIFY(filled.wait());
}

void TestDrivePage::laterActivationsReturnToTheRoot()
{
    CYunpanPageWidget page;
    activate(page, rootDocuments(3));
    // Three files and the two folders.
    QCOMPARE(page.explorer()->documentCount(), 5);
    // Scripted before the folder is opened, so its single entry tells the folder's rows from the
    // root's five.
    m_service.answer(
        kListPath, R"({"count":1,"list":[{"id":"41","title":"2025","atype":0,"parentId":"31"}]})");
    QSignalSpy filled(page.explorer(), &CMyDocExplorerWidget::signal_filled);
    emit page.explorer()->signal_openfileclicked(31);
    QTRY_COMPARE(page.currentFolderId(), 31);
    // wait() counts only signals emitted while it runs, so this relies on the folder id changing
    // before the new rows are filled in.
    QVERIFY(filled.wait());
    QCOMPARE(page.explorer()->documentCount(), 1);
    m_service.answer(kListPath,
        servicetest::ServiceFixture::json(
            QVariantMap {{QStringLiteral("count"), 5}, {QStringLiteral("list"), rootDocuments(3)}}));
    // Activated from inside folder 31, the page goes back to the root, whose folder id is 1, and
    // lists it again.
    page.activate(0);
    QTRY_COMPARE(page.currentFolderId(), 1);
    QVERIFY(filled.wait());
    QCOMPARE(page.explorer()->documentCount(), 5);
    QCOMPARE(pathNames(page), QStringList {QStringLiteral("我的云盘")});
    // Already at the root: another activation asks for nothing.
    QVERIFY(servicetest::settleReplies(m_service));
    // Counted only after outstanding replies have settled, so that a late request from the
    // previous step is not taken for one of the next activation.
    const int asked = m_service.requestsTo(kListPath).size();
    page.activate(0);
    // Gives an unwanted request the time to arrive; comparing at once would pass even if one were
    // on its way.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.requestsTo(kListPath).size(), asked);
}

// Ids 101 and up come from rootDocuments(), while 41 and 78 are known only through the folders
// served in the test.
void TestDrivePage::openingAtPaint_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("page"); // the browser page opened, empty for a folder
    QTest::newRow("folder below a folder")
        << qint64(41)
        << QStringList {QStringLiteral("我的云盘"), QStringLiteral("合同"), QStringLiteral("2025")}
        << QString();
    // The root itself is not cached: a one-node path stands alone.
    QTest::newRow("folder under the root") << qint64(31) << QStringList {QStringLiteral("合同")} << QString();
    // Folder 78 lies in 77, which is served by its id alone and has no name to show, so the path
    // starts at 78 itself.
    QTest::newRow("folder of unknown parents")
        << qint64(78) << QStringList {QStringLiteral("外部资料")} << QString();
    QTest::newRow("pdf") << qint64(103) << QStringList {QStringLiteral("我的云盘")} << QStringLiteral("pdf");
    QTest::newRow("text") << qint64(104) << QStringList {QStringLiteral("我的云盘")} << QStringLiteral("pdf");
    // Document 102 is the xlsx: it goes to the editor, whereas the pdf and the text file go to the
    // preview.
    QTest::newRow("spreadsheet") << qint64(102) << QStringList {QStringLiteral("我的云盘")}
                                 << QStringLiteral("edit");
}

void TestDrivePage::openingAtPaint()
{
    QFETCH(qint64, id);
    QFETCH(QStringList, path);
    QFETCH(QString, page);
    orvtest::BrowserRecorder browser;
    CYunpanPageWidget drive;
    activate(drive, rootDocuments(4));
    // Folder 41 is served as a child of 31, which is what lets the expected path run from the root
    // through 合同 to 2025.
    QVERIFY(serveFolder(m_service, 31, {docMap(41, QStringLiteral("2025"), 0, 31)}));
    QVERIFY(serveFolder(m_service, 77, {docMap(78, QStringLiteral("外部资料"), 0, 77)}));
    // The opened folder may be empty, since only the folder id and the path are checked. This
    // replaces the root's answer, so it has to follow the activation.
    m_service.answer(kListPath, R"({"count":0,"list":[]})");
    emit drive.explorer()->signal_openfileclicked(id);
    if (page.isEmpty()) {
        // Opening a folder stays inside the page: the current folder changes and the browser is
        // left alone.
        QTRY_COMPARE(drive.currentFolderId(), id);
        QVERIFY(browser.opened.isEmpty());
    } else if (page == QLatin1String("pdf")) {
        QTRY_COMPARE(browser.opened.size(), 1);
        QCOMPARE(browser.opened.first(), office::pdfPreviewUrl(id));
    } else {
        // The editor opens once the office service has checked the document.
        const auto checks = m_service.requestsTo(pathOf(g_url_officeOnline_officeCheck));
        // The check must name the document by its id, so 102 is expected as the text "102".
        QCOMPARE(checks.first().header("arcId"), QByteArray::number(id));
        QCOMPARE(checks.first().header("openType"), QByteArray("1"));
    }
    // Opening a file does not move the page: it stays at the root, id 1, with the root as its
    // whole path.
    QCOMPARE(drive.currentFolderId(), page.isEmpty() ? id : 1);
    QCOMPARE(pathNames(drive), path);
}

// The operation is the number carried by the explorer's signal_clicked. An empty dialog means that
// no popup opens, and an empty tip that no tip is shown.
void TestDrivePage::operationOpensItsDialog_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("tip");
    QTest::newRow("version") << 4 << 1 << QStringLiteral("CVersionWidget") << QString();
    QTest::newRow("share link") << 5 << 2 << QStringLiteral("CShareLinkWidget") << QString();
    QTest::newRow("send to project") << 6 << 2 << QStringLiteral("CSendFileWidget") << QString();
    // Ten documents are the most a merge takes: ten open the dialog, eleven open none and show the
    // tip instead.
    QTest::newRow("merge ten") << 7 << 10 << QStringLiteral("CDocCombineWidget") << QString();
    QTest::newRow("merge eleven") << 7 << 11 << QString()
                                  << QStringLiteral("超出合并数量！你最多可以合并10个文档");
    QTest::newRow("move") << 8 << 2 << QStringLiteral("CMoveFileWidget") << QString();
    QTest::newRow("copy to") << 11 << 2 << QStringLiteral("CCopyToWidget") << QString();
    QTest::newRow("send to contacts") << 12 << 2 << QStringLiteral("CContactSelectFrom") << QString();
    // Deleting only opens the confirmation here; the request follows its OK button, as the delete
    // test shows.
    QTest::newRow("delete") << 1 << 2 << QStringLiteral("CWarnWidget") << QString();
    QTest::newRow("lock does nothing here") << 9 << 2 << QString() << QString();
}

void TestDrivePage::operationOpensItsDialog()
{
    QFETCH(int, operation);
    QFETCH(int, checked);
    QFETCH(QString, dialog);
    QFETCH(QString, tip);
    CYunpanPageWidget page;
    // Twelve files give ids 101 to 112, enough for the eleven that the largest row selects.
    activate(page, rootDocuments(12));
    QList<qint64> ids;
    for (int i = 0; i < checked; ++i)
        ids << 101 + i;
    checkRows(page.explorer(), ids);
    // The marker text and the closed popup give a known start. A tip or dialog left from before
    // would otherwise look like the result of this operation.
    CTools::showTip(kNoTip);
    closePopup();
    emit page.explorer()->signal_clicked(operation);
    // Compared without waiting, so the dialog has to be open by the time the signal's handlers
    // return.
    QCOMPARE(popupClass(), dialog);
    QCOMPARE(currentTip(), tip.isEmpty() ? kNoTip : tip);
}

void TestDrivePage::compareOpensTheStoredFilesInReversedOrder()
{
    orvtest::BrowserRecorder browser;
    CYunpanPageWidget page;
    activate(page, rootDocuments(4));
    checkRows(page.explorer(), {101});
    // A comparison needs two documents; with 101 alone the operation opens nothing.
    emit page.explorer()->signal_clicked(24);
    QCoreApplication::processEvents();
    QVERIFY(browser.opened.isEmpty());
    // Adds 102 to the selection that already holds 101.
    checkRows(page.explorer(), {102});
    QList<qint64> stored;
    page.explorer()->checkedStoredFileIds(stored);
    QCOMPARE(stored.size(), 2);
    emit page.explorer()->signal_clicked(24);
    QTRY_COMPARE(browser.opened.size(), 1);
    // The second stored file goes first into the address and the first one second. Swapping them
    // would exchange the two sides of the comparison.
    QCOMPARE(browser.opened.first(), office::officeCompareUrl(stored.at(1), stored.at(0)));
}

// The two folders count as well: 20 files make 22 rows and leave 21 after the delete, below the 30
// of a page, so the list is asked for again. 30 files make 32 rows and leave 31, which is enough
// to go without.
void TestDrivePage::deleteAnswerRefreshesOnlyBelowAPage_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("reload");
    QTest::newRow("fewer than 30 left") << 20 << true;
    QTest::newRow("30 or more left") << 30 << false;
}

void TestDrivePage::deleteAnswerRefreshesOnlyBelowAPage()
{
    QFETCH(int, files);
    QFETCH(bool, reload);
    CYunpanPageWidget page;
    // The total exceeds the files + 2 rows shown by eight, so the service still has documents that
    // a reload could bring in.
    activate(page, rootDocuments(files), files + 10);
    m_service.answer(kBinPath, "true");
    checkRows(page.explorer(), {101});
    QVariantList rest = rootDocuments(files);
    // Index 2 is document 101, the one being deleted. The shortened list is scripted before the
    // confirmation because a reload may follow straight after the delete's answer.
    rest.removeAt(2);
    m_service.answer(kListPath,
        servicetest::ServiceFixture::json(
            QVariantMap {{QStringLiteral("count"), files + 9}, {QStringLiteral("list"), rest}}));
    emit page.explorer()->signal_clicked(1);
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    QVERIFY(servicetest::settleReplies(m_service));
    // The baseline is taken before OK is clicked, so that only requests caused by the delete are
    // counted.
    const int listed = m_service.requestsTo(kListPath).size();
    // Watches before the click, so the answer cannot slip past unseen.
    QSignalSpy deleted(CDocumentCenter::instance(), &CDocumentCenter::signal_response_deletedocument);
    QTest::mouseClick(warn->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QVERIFY(deleted.wait());
    QTRY_VERIFY(!page.explorer()->itemOf(101));
    // Needed for the row without a reload: only after settling does an unchanged count show that
    // no request was made.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.requestsTo(kListPath).size(), listed + (reload ? 1 : 0));
}

void TestDrivePage::navigationWithADocumentLocatesIt()
{
    CYunpanPageWidget page;
    activate(page, rootDocuments(2));
    // The answer is the chain from the outer folder down to the document itself, so the folder to
    // open is the entry before the last: 31, with 41 inside it.
    m_service.answer(kPathPath,
        servicetest::ServiceFixture::json(
            QVariantList {docMap(31, QStringLiteral("合同"), 0), docMap(41, QStringLiteral("2025"), 0, 31)}));
    m_service.answer(kListPath, R"({"count":0,"list":[]})");
    NavigateParam param;
    param.navId = NavigateParam::kCloudDrive;
    // 41 has type 0, as the folders do, yet the page opens its parent 31 and not 41 itself.
    param.objectId = 41;
    page.navigate(param);
    QCOMPARE(m_service.requestsTo(kPathPath).first().header("arcId"), QByteArray("41"));
    // The folder that holds the document opens.
    QTRY_COMPARE(page.currentFolderId(), 31);
    QCOMPARE(pathNames(page), QStringList {QStringLiteral("合同")});
}

void TestDrivePage::bottomOfTheListAsksForTheNextPage()
{
    CYunpanPageWidget page;
    // 28 files and two folders make 30 rows of a total of 35, so one more page of five remains.
    activate(page, rootDocuments(28), 35);
    emit page.explorer()->signal_reachedbottom();
    const auto asked = m_service.requestsTo(kListPath, 2);
    // The next page starts at the number of documents already listed, folders included: 30, not
    // 28.
    QCOMPARE(asked.last().header("start"), QByteArray("30"));
}

void TestDrivePage::bottomWithEverythingLoadedAsksNothing()
{
    CYunpanPageWidget page;
    activate(page, rootDocuments(3));
    // Puts up the loading row by hand, to show that reaching the bottom removes it even when
    // nothing is left to load.
    page.explorer()->showLoading();
    QVERIFY(servicetest::settleReplies(m_service));
    const int before = m_service.requestsTo(kListPath).size();
    emit page.explorer()->signal_reachedbottom();
    QVERIFY(servicetest::settleReplies(m_service));
    // The total of five equals the documents listed, so no request may go out.
    QCOMPARE(m_service.requestsTo(kListPath).size(), before);
    // The loading row went: only the documents are left.
    QCOMPARE(page.explorer()->listWidget()->count(), 5);
}

// The failure column is an index into the list of answers in the test. A refusal shows the
// service's own message; a malformed answer, an HTTP error and a dropped connection share the
// network text.
void TestDrivePage::failedPageEndsTheLoadingRowAndRetries_data()
{
    QTest::addColumn<int>("failure"); // 0 refused, 1 malformed, 2 HTTP error, 3 dropped
    QTest::addColumn<bool>("firstPage");
    QTest::addColumn<QString>("text");
    const QString network = QStringLiteral("文件列表加载失败，请检查网络");
    QTest::newRow("first page refused") << 0 << true << QStringLiteral("文件夹不存在");
    QTest::newRow("first page malformed") << 1 << true << network;
    QTest::newRow("first page HTTP error") << 2 << true << network;
    QTest::newRow("next page dropped") << 3 << false << network;
    QTest::newRow("next page refused") << 0 << false << QStringLiteral("文件夹不存在");
}

void TestDrivePage::failedPageEndsTheLoadingRowAndRetries()
{
    QFETCH(int, failure);
    QFETCH(bool, firstPage);
    QFETCH(QString, text);
    CYunpanPageWidget page;
    activate(page, rootDocuments(28), 35);
    // The order must match the failure column: 0 refused, 1 an array where the list object
    // belongs, 2 status 500, 3 a dropped connection.
    const QList<orvtest::Answer> answers {
        orvtest::Answer::envelope(500, QVariant(), QStringLiteral("文件夹不存在")),
        orvtest::Answer::envelopeRaw(200, "[]"), orvtest::Answer::httpStatus(500), orvtest::Answer::drop()};
    m_service.server.route("POST", kListPath, answers.at(failure));
    CListWidget *list = page.explorer()->listWidget();
    // A first page is asked for by a refresh, a next one by reaching the bottom with the loading
    // row up. Both have to end in the same failure row.
    if (firstPage) {
        page.refresh();
    } else {
        page.explorer()->showLoading();
        emit page.explorer()->signal_reachedbottom();
    }
    QTRY_VERIFY(list->failureRow());
    // The failure row takes the place of the loading row; the two must not stand together.
    QVERIFY(!list->loadingRow());
    QWidget *failed = list->itemWidget(list->failureRow());
    QCOMPARE(failed->findChild<QLabel *>(QStringLiteral("failureText"))->text(), text);
    // The documents already shown stay.
    QCOMPARE(page.explorer()->documentCount(), 30);

    // Settled first, so that the request counted as asked + 1 below can only be the retry.
    QVERIFY(servicetest::settleReplies(m_service));
    const int asked = m_service.requestsTo(kListPath).size();
    // The first 30 entries equal those already shown. The last five, from index 30 on, are files
    // 129 to 133, so the next page repeats no id.
    const QVariantList more = rootDocuments(33); // 35 with the two folders
    m_service.answer(kListPath,
        servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("count"), 35},
            {QStringLiteral("list"), firstPage ? more.mid(0, 30) : more.mid(30)}}));
    QTest::mouseClick(failed->findChild<QPushButton *>(QStringLiteral("btnRetry")), Qt::LeftButton);
    const auto retried = m_service.requestsTo(kListPath, asked + 1);
    // The retry repeats the page that failed: a first page starts at 0 again, a next one at 30.
    QCOMPARE(retried.last().header("start"), firstPage ? QByteArray("0") : QByteArray("30"));
    // A retried first page replaces the rows and leaves 30, while a retried next page is added to
    // them and makes 35.
    QTRY_COMPARE(page.explorer()->documentCount(), firstPage ? 30 : 35);
    QTRY_VERIFY(!list->failureRow());
}

// The list shows a new name at once; when the service refuses it, the
// folder is listed again and the old name comes back.
void TestDrivePage::refusedRenameTakesTheNameBack()
{
    CYunpanPageWidget page;
    activate(page, rootDocuments(3));
    // The rename is refused with code 500, while the list path keeps the answer from activate(),
    // which still has the old title.
    m_service.answer(
        QStringLiteral("/tc/knowledgeService/updateArcTitle"), "null", 500, QStringLiteral("名称已被占用"));
    QVERIFY(servicetest::settleReplies(m_service));
    const int listed = m_service.requestsTo(kListPath).size();
    emit page.explorer()->signal_editingfinished(QVariantMap {
        {QStringLiteral("Name"), QStringLiteral("新名字.docx")}, {QStringLiteral("Id"), qint64(101)}});
    // Waits for the listing that follows the refusal; without it the title could be compared too
    // early.
    m_service.requestsTo(kListPath, listed + 1);
    // Index 2 of the scripted list is document 101, so the title expected is 1-季度报告.docx.
    QTRY_COMPARE(page.explorer()->itemOf(101)->data(explorerrole::Title).toString(),
        rootDocuments(3).at(2).toMap().value(QStringLiteral("title")).toString());
}

// The expected texts are written as one comma-separated string and split. The two rows differ only
// in 版本, which stands after 编辑 when the file has more than one version.
void TestDrivePage::rowMenuOffersTheOperationsAndVersions_data()
{
    QTest::addColumn<int>("versions");
    QTest::addColumn<QStringList>("actions"); // the menu's texts, "|" a separator
    const QString bar = QStringLiteral("下载,分享,发送,复制到,|,编辑");
    QTest::newRow("a file saved three times")
        << 3 << (QStringLiteral("打开,|,") + bar + QStringLiteral(",版本,|,移动,重命名,删除")).split(',');
    QTest::newRow("a file of one version")
        << 1 << (QStringLiteral("打开,|,") + bar + QStringLiteral(",|,移动,重命名,删除")).split(',');
}

// A right click on a row selects it and offers what the bar offers for it,
// the versions of a file saved again among them; 版本 opens its versions.
void TestDrivePage::rowMenuOffersTheOperationsAndVersions()
{
    QFETCH(int, versions);
    QFETCH(QStringList, actions);
    QVariantList docs = rootDocuments(3);
    // Entry 2 is document 101. The map is a copy, so it has to be put back into the list after the
    // version is set.
    QVariantMap report = docs.at(2).toMap();
    report.insert(QStringLiteral("version"), versions);
    docs[2] = report;
    CYunpanPageWidget page;
    activate(page, docs);
    // Another row is selected first, so the test can tell that the right click replaces the
    // selection and does not add to it.
    checkRows(page.explorer(), {102});
    QListWidgetItem *item = page.explorer()->itemOf(101);
    page.explorer()->listWidget()->scrollToItem(item);
    page.explorer()->refreshRows();
    CFileInfoItemWidget *row = page.explorer()->ensureRow(item);
    // A guarded pointer: it becomes null if the menu is deleted, so the check below cannot pass on
    // a dead menu.
    QPointer<QMenu> menu;
    connect(page.explorer(), &CExplorerWidget::signal_rowmenushown, this,
        [&menu](QMenu *shown) { menu = shown; });
    // The event goes to the icon label, as a real click there would. Qt hands a context menu event
    // on to the parent widget while nobody accepts it, which is how it can reach the row.
    QWidget *icon = row->findChild<QLabel *>(QStringLiteral("labelIcon"));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), icon->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(icon, &click);
    QTRY_VERIFY(menu);
    // The row clicked alone is selected.
    QPoint top;
    QList<qint64> selected;
    page.explorer()->selectedIds(top, selected);
    QCOMPARE(selected, QList<qint64> {101});
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(texts, actions);
    // With a single version there is no 版本 entry to trigger, so the row ends here.
    if (versions < 2) {
        menu->close();
        return;
    }
    // Scripted before the action runs, because the version dialog asks for its list when it opens.
    m_service.answer(QStringLiteral("/tc/taskService/findArcVersion"), R"({"list":[]})");
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("版本"))
            action->trigger();
    }
    menu->close();
    QCOMPARE(popupClass(), QStringLiteral("CVersionWidget"));
}

// One file proposes its own title, a single folder its name with .zip, and several documents a
// fixed archive name.
void TestDrivePage::downloadAsksWhereOverTheWindowAndFetches_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("one file") << QList<qint64> {101} << QStringLiteral("1-季度报告.docx");
    QTest::newRow("a folder") << QList<qint64> {31} << QStringLiteral("合同.zip");
    QTest::newRow("several") << QList<qint64> {101, 102} << QStringLiteral("打包下载.zip");
}

// 下载 asks where to save in the program's own save dialog, which stands over
// the drive's window, and the documents are fetched into the chosen file.
void TestDrivePage::downloadAsksWhereOverTheWindowAndFetches()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, proposed);
    // The hooks are global, so the installed ones are kept and put back after the download.
    // Resetting to defaults first leaves only what documentdialogs sets up.
    const DocumentHelperHooks before = DocumentHelperHooks::installed();
    DocumentHelperHooks::install(DocumentHelperHooks());
    documentdialogs::install();
    CYunpanPageWidget page;
    activate(page, rootDocuments(3));
    QVERIFY(QTest::qWaitForWindowActive(&page));
    checkRows(page.explorer(), ids);
    // The directory and the downloaded file in it are removed when the test returns.
    QTemporaryDir target;
    const QString chosen = target.filePath(QStringLiteral("下载结果.bin"));
    bool shown = false;
    QString offered;
    QWidget *parent = nullptr;
    // The save dialog is modal and holds up the emit below until it closes. The timer therefore
    // has to run beforehand, and answers the dialog from inside its event loop.
    QTimer driver;
    connect(&driver, &QTimer::timeout, &driver, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Ticks before the dialog appears and after it has been answered do nothing, so it is
        // filled in only once.
        if (!dialog || shown)
            return;
        shown = true;
        parent = dialog->parentWidget();
        // Only the file name is compared, since the folder proposed depends on the machine.
        offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        // As a person types it: selectFile leaves the name field alone once
        // it has the focus, which the dialog gives it as soon as it is active.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(chosen);
        // Queued, so that this handler returns before the dialog closes.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    driver.start(10);
    const QString batch = QStringLiteral("/tc/spaceService/downloadFileBatch");
    m_service.server.route("POST", batch, orvtest::Answer::raw("PK-not-really-a-zip"));
    // Returns once the dialog has been answered, so shown, parent and offered are set when the
    // checks below read them.
    emit page.explorer()->signal_clicked(0);
    driver.stop();
    DocumentHelperHooks::install(before);
    QVERIFY(shown);
    QCOMPARE(parent, &page);
    QCOMPARE(offered, proposed);
    const auto asked = m_service.requestsTo(batch);
    // The batch request must carry as many ids as were selected, also when it is only one.
    QCOMPARE(servicetest::headerTexts(asked.first(), "arcIds").size(), ids.size());
    QTRY_VERIFY(QFileInfo::exists(chosen));
    // The downloader is shared by the process; waiting until it is idle keeps a transfer from
    // running on into the removal of the directory or the next test.
    QTRY_COMPARE(CDownLoader::instance()->pendingCount(), 0);
}

void TestDrivePage::screenshotOfTheDrive()
{
    CYunpanPageWidget page;
    // Shows 30 rows of a total of 35, a full first page with more to load.
    activate(page, rootDocuments(28), 35);
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("documents_drive_page")));
}

ORV_TEST_CLASS(TestDrivePage, "net");
#include "tst_drivepage.moc"
