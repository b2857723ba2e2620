/*
 * Drives the cloud drive's document list the way a user and the service would, and checks what its
 * items, row widgets, tag picker and hover buttons then hold. A case builds a list, has
 * serveAndFill put documents on a loopback service, lets the shared document hub fetch them, and
 * loads the list from the hub's cache. Serving the same folder again plays a refresh; loading
 * another folder plays navigation. The hub and the tag picker outlive a case, so init resets the
 * one and cleanup hides the other.
 */
#include "explorerfixture.h"

#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <documents/cbuttonwidget.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/cselectcolorwidget.h>
#include <documents/cypfileinfoitemwidget.h>
#include <documents/explorerroles.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QCheckBox>
#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QWindow>
#include <QtTest>

using namespace doctest;

namespace {

// The loopback service is told its routes by path, so the scheme, host and query of a service
// address are dropped here.
QString pathOf(const QString &url)
{
    return QUrl(url).path();
}

// One document as the service would list it, with values derived from the id so that cases can
// predict them. Ids and dates travel as text, while type, tag and size stay numbers.
QVariantMap docMap(
    qint64 id, const QString &title, int atype, int tag = 0, qint64 size = 0, qint64 parent = 1)
{
    // Size 0 means "not given" and becomes id * 100, so document 12 gets 1200 bytes and a
    // zero-byte file can't be made this way. The stored file id is id + 50000. The modified time
    // grows by a minute per id, so a higher id is also the more recently modified document.
    return {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("title"), title},
        {QStringLiteral("atype"), atype}, {QStringLiteral("parentId"), QString::number(parent)},
        {QStringLiteral("tag"), tag}, {QStringLiteral("asize"), size == 0 ? id * 100 : size},
        {QStringLiteral("resource"), QString::number(id + 50000)},
        {QStringLiteral("createDate"), QString::number(1765000000000 + id * 1000)},
        {QStringLiteral("operateDate"), QString::number(1765000000000 + id * 60000)}};
}

// A click on the tag cell that toggles the shared picker: the press goes to the cell, but the
// release is handed straight to the row.
void pressTagCell(CFileInfoItemWidget *row)
{
    QWidget *cell = row->findChild<QWidget *>(QStringLiteral("widget_tag"));
    QTest::mousePress(cell, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, which is why the event can live on the stack and
    // callers can check the picker on their next line.
    QCoreApplication::sendEvent(row, &release);
}

} // namespace

// QtTest runs the private slots as cases, with init and cleanup around every run, including each
// data row; a slot ending in _data supplies the rows of the case it is named after. serveAndFill
// sits in a plain private section so that it isn't taken for a case.
class TestCloudDriveList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sameFolderKeepsItemsAndUpdatesThemInPlace();
    void checkAllChecksRowsAddedLater();
    void anotherFolderStartsEmpty();
    void headerOrderHoldsAfterEveryFill();
    void aPressOnTheCaptionSortsAsTheArrowsDo_data();
    void aPressOnTheCaptionSortsAsTheArrowsDo();
    void aRefreshMovesOnlyTheRowsWhoseKeyChanged();
    void emptiedFolderShowsTheEmptyDrivePage();
    void checkedStoredFileIdsFollowRowOrder();
    void colourPickerIsSharedAndToggled();
    void colourChoiceChangesTheRowOnlyWhenConfirmed_data();
    void colourChoiceChangesTheRowOnlyWhenConfirmed();
    void cellsAreCutToTheirLaidOutWidthOnTheFirstFill();
    void rowsFollowTheListWhenItNarrows();
    void hoverButtonsGoWhenThePointerIsOnAnotherRowOrAway();
    void hoverButtonsGoWhenThePointerIsTakenOffTheRow_data();
    void hoverButtonsGoWhenThePointerIsTakenOffTheRow();
    void screenshotOfTheDriveRoot();

private:
    // The hub fetches `docs` for folder `folder` from the loopback service;
    // then the list fills from its cache.
    void serveAndFill(CMyDocExplorerWidget &list, const QVariantList &docs, qint64 folder = 1);

    servicetest::ServiceFixture m_service;
};

void TestCloudDriveList::init()
{
    // The service must be up before a case fills its list. If it doesn't start, the failed check
    // in init makes QtTest skip the case.
    QVERIFY(m_service.start());
    // The hub is one instance for the whole program. Without the reset, folder 1 could still hold
    // the previous case's documents, since nearly all cases use that folder.
    CDocumentCenter::instance()->resetForTesting();
}

// Runs after a failed case too. A picker left open would turn the next case's first press on a tag
// cell into a close instead of an open.
void TestCloudDriveList::cleanup()
{
    CYpFileInfoItemWidget::sharedPicker()->hide();
}

// Returns once the list has reported its fill, so callers can check rows directly. The answer is
// set by path alone: the folder argument decides what is requested and loaded, not what the
// service sends back.
void TestCloudDriveList::serveAndFill(CMyDocExplorerWidget &list, const QVariantList &docs, qint64 folder)
{
    m_service.answer(pathOf(g_url_knowledgeService_findArcSummarys),
        servicetest::ServiceFixture::json(
            QVariantMap {{QStringLiteral("count"), docs.size()}, {QStringLiteral("list"), docs}}));
    CDocumentCenter *hub = CDocumentCenter::instance();
    // The spy has to exist before the request, or a quick reply could be missed. wait() counts
    // signals that arrive while it runs, so the reply must come through the event loop and not
    // from inside the request call.
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getdocument);
    hub->requestSortedFolderDocuments(1, 10000003, servicetest::kUserId, folder, 0, 100);
    QVERIFY(listed.wait());
    // Made after the hub has its listing and before the load, so it sees the fill that loadItems
    // starts. Loading earlier would read a cache that doesn't yet hold these documents.
    QSignalSpy filled(&list, &CMyDocExplorerWidget::signal_filled);
    list.loadItems(folder);
    QVERIFY(filled.wait());
}

void TestCloudDriveList::sameFolderKeepsItemsAndUpdatesThemInPlace()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.show();
    serveAndFill(list,
        {docMap(11, QStringLiteral("预算.xlsx"), 3), docMap(12, QStringLiteral("计划.docx"), 2),
            docMap(13, QStringLiteral("旧稿.txt"), 6)});
    QCOMPARE(list.documentCount(), 3);
    // The pointer is kept to tell an updated item from a new one with the same id.
    QListWidgetItem *kept = list.itemOf(12);
    list.refreshRows();
    list.ensureRow(kept)->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();

    // Against the first listing, 11 has a new name, tag and size, 12 is unchanged, 13 is gone and
    // 14 is new. The count is 3 both times, so it can't show the exchange by itself; the lookups
    // by id do.
    serveAndFill(list,
        {docMap(11, QStringLiteral("预算（终稿）.xlsx"), 3, 4, 98765),
            docMap(12, QStringLiteral("计划.docx"), 2), docMap(14, QStringLiteral("新建.pptx"), 4)});
    QCOMPARE(list.documentCount(), 3);
    // Compares addresses: the item must be the same object, because its check mark and its row
    // widget hang on it.
    QCOMPARE(list.itemOf(12), kept);
    QVERIFY(kept->data(explorerrole::Checked).toBool());
    QVERIFY(!list.itemOf(13));
    QVERIFY(list.itemOf(14));
    QListWidgetItem *renamed = list.itemOf(11);
    QCOMPARE(renamed->data(explorerrole::Title).toString(), QStringLiteral("预算（终稿）.xlsx"));
    QCOMPARE(renamed->data(explorerrole::ColorTag).toInt(), 4);
    QCOMPARE(renamed->data(explorerrole::Size).toLongLong(), 98765);
    // The item's data and the row widget hold their own copies of name and tag, so both are
    // checked. An update that reached the item alone would leave the old text on screen.
    auto *row = qobject_cast<CYpFileInfoItemWidget *>(list.ensureRow(renamed));
    QCOMPARE(row->fileName(), QStringLiteral("预算（终稿）.xlsx"));
    QCOMPARE(row->colorTag(), 4);
    // The size is shown in units of 1024 with two decimals: 98765 / 1024 = 96.4502, hence 96.45KB.
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelSecond"))->text(), QStringLiteral("96.45KB"));
    // The check survived the refill and the selection header counts it.
    QCOMPARE(list.viewMode(), 1);
}

void TestCloudDriveList::checkAllChecksRowsAddedLater()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.show();
    serveAndFill(list, {docMap(21, QStringLiteral("一.txt"), 6), docMap(22, QStringLiteral("二.txt"), 6)});
    list.findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
    // Rows have a box called "checkBox" as well. This check proves that the click above landed on
    // the header's box and not on the box of a single row.
    QVERIFY(list.isCheckAll());
    // The same folder again with 23 added. "Check all" works as a state of the folder, so a row
    // that arrives later takes it on without being clicked.
    serveAndFill(list,
        {docMap(21, QStringLiteral("一.txt"), 6), docMap(22, QStringLiteral("二.txt"), 6),
            docMap(23, QStringLiteral("三.txt"), 6)});
    QVERIFY(list.itemOf(23)->data(explorerrole::Checked).toBool());
    QSignalSpy checks(list.ensureRow(list.itemOf(23)), &CFileInfoItemWidget::signal_checkstatechanged);
    QVERIFY(list.rowWidget(list.itemOf(23))->isSelected());
    QCOMPARE(checks.count(), 0);
    QPoint top;
    QList<qint64> ids;
    // The top position and the ids come back through the two arguments; the three ids show that
    // the late row counts as selected and isn't merely drawn as checked.
    list.selectedIds(top, ids);
    QCOMPARE(ids.size(), 3);
}

void TestCloudDriveList::anotherFolderStartsEmpty()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.show();
    serveAndFill(list, {docMap(31, QStringLiteral("甲"), 0), docMap(32, QStringLiteral("乙.txt"), 6)});
    list.findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
    // Nothing has been served for folder 31 yet, and no wait follows. The old rows and the "check
    // all" state must therefore be gone when loadItems returns, before any fill.
    list.loadItems(31);
    QCOMPARE(list.documentCount(), 0);
    QVERIFY(!list.isCheckAll());
    // The new folder's file must come in unchecked, which shows that "check all" ended with the
    // folder it was set in.
    serveAndFill(list, {docMap(33, QStringLiteral("甲里的文件.txt"), 6, 0, 0, 31)}, 31);
    QCOMPARE(list.documentCount(), 1);
    QVERIFY(!list.itemOf(33)->data(explorerrole::Checked).toBool());
}

void TestCloudDriveList::headerOrderHoldsAfterEveryFill()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.setHeaderColumns(
        {{1, QStringLiteral("标记"), 0}, {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}},
        false);
    list.show();
    // The number in a header button's name is the column's position counted from 0, while the sort
    // key is the first value of its entry. The size column is third here, so it is label_2 with
    // key 3.
    auto *bySize = list.findChild<CButtonWidget *>(QStringLiteral("label_2"));
    // The first press on a column gives sort state 1 and the second gives state 0, which puts the
    // largest first. Both come before the first fill, so the order has to be applied to rows that
    // don't exist yet.
    QTest::mousePress(bySize->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
    QTest::mousePress(bySize->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
    QCOMPARE(list.sortKey(), 3);
    QCOMPARE(list.sortState(), 0);
    serveAndFill(list,
        {docMap(41, QStringLiteral("小.txt"), 6, 0, 10), docMap(42, QStringLiteral("大.txt"), 6, 0, 9000),
            docMap(43, QStringLiteral("中.txt"), 6, 0, 500)});
    auto order = [&] {
        QList<qint64> ids;
        for (int i = 0; i < list.listWidget()->count(); ++i)
            ids << list.listWidget()->item(i)->data(explorerrole::Id).toLongLong();
        return ids;
    };
    // Served as 41, 42, 43 with sizes 10, 9000 and 500, so largest first gives 42, 43, 41.
    QCOMPARE(order(), (QList<qint64> {42, 43, 41}));
    serveAndFill(list,
        {docMap(41, QStringLiteral("小.txt"), 6, 0, 10), docMap(42, QStringLiteral("大.txt"), 6, 0, 9000),
            docMap(43, QStringLiteral("中.txt"), 6, 0, 500),
            docMap(44, QStringLiteral("巨.txt"), 6, 0, 99999)});
    QCOMPARE(order(), (QList<qint64> {44, 42, 43, 41}));
    // A kept document that grew moves, among new ones.
    serveAndFill(list,
        {docMap(41, QStringLiteral("小.txt"), 6, 0, 10), docMap(42, QStringLiteral("大.txt"), 6, 0, 9000),
            docMap(43, QStringLiteral("中.txt"), 6, 0, 500000),
            docMap(44, QStringLiteral("巨.txt"), 6, 0, 99999),
            docMap(45, QStringLiteral("新.txt"), 6, 0, 700)});
    // Document 43 grew from 500 to 500000 and passes 99999 and 9000, while the new 45 with 700
    // falls between 9000 and 10. That gives 43, 44, 42, 45, 41.
    QCOMPARE(order(), (QList<qint64> {43, 44, 42, 45, 41}));
}

// The header's layout depends on the list's width, so the caption is pressed at a narrow and at a
// wide size.
void TestCloudDriveList::aPressOnTheCaptionSortsAsTheArrowsDo_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("a restored window's list") << 1000;
    QTest::newRow("a maximised window's list") << 1400;
}

// The caption is the column's button as much as its arrows: a press on the
// widget found under the caption's middle sorts the list by that column.
void TestCloudDriveList::aPressOnTheCaptionSortsAsTheArrowsDo()
{
    QFETCH(int, width);
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(width, 500);
    list.setHeaderColumns(
        {{1, QStringLiteral("标记"), 0}, {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}},
        false);
    list.show();
    // The captions need their final geometry: before the window is shown and laid out, the mapped
    // middle could point at another widget.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QList<CButtonWidget *> columns {list.findChild<CButtonWidget *>(QStringLiteral("label_1")),
        list.findChild<CButtonWidget *>(QStringLiteral("label_2"))};
    const QList<int> keys {2, 3};
    for (int i = 0; i < columns.size(); ++i) {
        auto *caption = columns.at(i)->findChild<QLabel *>(QStringLiteral("label"));
        QVERIFY(caption);
        const QPoint middle = caption->mapTo(&list, caption->contentsRect().center());
        // The press goes to whatever lies on top at that point, as a real click would. Pressing
        // the label directly would pass even with another widget covering it; on a mismatch the
        // failure names the class found there.
        QWidget *under = list.childAt(middle);
        QVERIFY2(under == caption, under ? under->metaObject()->className() : "nothing");
        QTest::mousePress(under, Qt::LeftButton, {}, under->mapFrom(&list, middle));
        QCOMPARE(list.sortKey(), keys.at(i));
        // State 1 is expected in both rounds: moving to another column starts its cycle afresh and
        // doesn't carry on from the previous column.
        QCOMPARE(list.sortState(), 1);
    }
}

// A refresh of the same folder moves the rows whose key changed to their
// new places and leaves the others where they were: rows of one key never
// change places among themselves (a full sort would shuffle them), and a
// list put out of order in between is put back in order.
void TestCloudDriveList::aRefreshMovesOnlyTheRowsWhoseKeyChanged()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.setHeaderColumns({{2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}}, false);
    list.show();
    // With two columns set, the size column is second, so its button is label_1 here although its
    // key is still 3.
    auto *bySize = list.findChild<CButtonWidget *>(QStringLiteral("label_1"));
    QTest::mousePress(bySize->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
    QTest::mousePress(bySize->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
    QCOMPARE(list.sortKey(), 3);
    // Sixty documents, ids 100 to 159, with the same name and size 700. The one whose id equals
    // the argument gets 99999; 0 matches none, so docs(0) is sixty equal keys.
    auto docs = [](qint64 grown) {
        QVariantList list;
        for (qint64 id = 100; id < 160; ++id)
            list << docMap(id, QStringLiteral("同名.txt"), 6, 0, id == grown ? 99999 : 700);
        return list;
    };
    auto order = [&] {
        QList<qint64> ids;
        for (int i = 0; i < list.listWidget()->count(); ++i)
            ids << list.listWidget()->item(i)->data(explorerrole::Id).toLongLong();
        return ids;
    };
    serveAndFill(list, docs(0));
    // Read from the list and not assumed, because rows with equal keys have no order that the key
    // dictates. The refresh must keep this order, whatever it is.
    QList<qint64> before = order();
    QCOMPARE(before.size(), 60);
    serveAndFill(list, docs(131));
    // The expected order is the old one with 131 lifted to the front. The other 59 rows must keep
    // their places relative to one another.
    before.removeOne(131);
    before.prepend(131);
    QCOMPARE(order(), before);
    // Out of order in between: the next fill sorts.
    DocumentRecord outOfOrder;
    outOfOrder.fromMap(docMap(170, QStringLiteral("巨.txt"), 6, 0, 9999999));
    // Adding a record directly appends it without sorting, so the largest document ends up last.
    // This is the disorder that the next fill has to repair.
    list.addDocumentItem(outOfOrder);
    QCOMPARE(order().last(), 170);
    QVariantList more = docs(131);
    more << docMap(170, QStringLiteral("巨.txt"), 6, 0, 9999999);
    // Now 170 with 9999999 comes first and 131 with 99999 second. Neither size changed since the
    // list last saw it, so moving changed rows alone wouldn't be enough.
    serveAndFill(list, more);
    QCOMPARE(order().first(), 170);
    QCOMPARE(order().at(1), 131);
}

void TestCloudDriveList::emptiedFolderShowsTheEmptyDrivePage()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.show();
    serveAndFill(list, {docMap(51, QStringLiteral("最后一个.txt"), 6)});
    // Page 0 of the stack holds the rows and page 2 is the one shown for the emptied drive. The
    // case goes from 0 to 2 and back, so the empty page must also give way again.
    auto *pages = list.findChild<QStackedWidget *>(QStringLiteral("lstWgtStackedWidget"));
    QCOMPARE(pages->currentIndex(), 0);
    serveAndFill(list, {});
    QCOMPARE(list.documentCount(), 0);
    QCOMPARE(pages->currentIndex(), 2);
    serveAndFill(list, {docMap(52, QStringLiteral("又有了.txt"), 6)});
    QCOMPARE(pages->currentIndex(), 0);
}

void TestCloudDriveList::checkedStoredFileIdsFollowRowOrder()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.show();
    serveAndFill(list,
        {docMap(61, QStringLiteral("a.docx"), 2), docMap(62, QStringLiteral("b.docx"), 2),
            docMap(63, QStringLiteral("c.docx"), 2)});
    list.refreshRows();
    // Checked from 63 to 61 on purpose: if the ids came back in the order of checking, and that
    // differed from the row order, the comparison below would fail.
    list.ensureRow(list.itemOf(63))->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
    list.ensureRow(list.itemOf(61))->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
    QList<qint64> stored;
    list.checkedStoredFileIds(stored);
    QList<qint64> expected;
    // The expected ids are built by walking the rows, so the case doesn't depend on how the list
    // sorts. Unchecked 62 is left out, and 50000 is added because stored file ids are wanted,
    // 50061 and 50063, not document ids.
    for (int i = 0; i < list.listWidget()->count(); ++i) {
        const qint64 id = list.listWidget()->item(i)->data(explorerrole::Id).toLongLong();
        if (id != 62)
            expected << id + 50000;
    }
    QCOMPARE(stored, expected);
}

void TestCloudDriveList::colourPickerIsSharedAndToggled()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.show();
    serveAndFill(
        list, {docMap(71, QStringLiteral("甲.txt"), 6, 2), docMap(72, QStringLiteral("乙.txt"), 6, 5)});
    auto *rowA = qobject_cast<CYpFileInfoItemWidget *>(list.ensureRow(list.itemOf(71)));
    auto *rowB = qobject_cast<CYpFileInfoItemWidget *>(list.ensureRow(list.itemOf(72)));
    CSelectColorWidget *picker = CYpFileInfoItemWidget::sharedPicker();
    pressTagCell(rowA);
    QVERIFY(picker->isVisible());
    // One picker serves both rows, so on opening it must take over the id and the current tag of
    // the row that was pressed.
    QCOMPARE(picker->documentId(), 71);
    QCOMPARE(picker->currentTag(), 2);
    QWidget *cell = rowA->findChild<QWidget *>(QStringLiteral("widget_tag"));
    // The picker opens 20 pixels right of the cell's left edge and 10 above its bottom edge, so it
    // overlaps the cell slightly.
    QCOMPARE(picker->pos(), cell->mapToGlobal(QPoint(0, 0)) + QPoint(20, cell->height() - 10));
    // It stands over the list's window, not under it.
    QVERIFY(picker->windowHandle());
    QCOMPARE(picker->windowHandle()->transientParent(), list.windowHandle());
    // The picker is still open for the first row, so this press on the second row just closes it.
    // A further press is needed to open it there, now with document 72 and tag 5.
    pressTagCell(rowB);
    QVERIFY(!picker->isVisible());
    pressTagCell(rowB);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->documentId(), 72);
    QCOMPARE(picker->currentTag(), 5);
    // Escape puts it away, the tag unchanged; another key does not.
    QTest::keyClick(picker, Qt::Key_A);
    QVERIFY(picker->isVisible());
    QTest::keyClick(picker, Qt::Key_Escape);
    QVERIFY(!picker->isVisible());
    QCOMPARE(rowB->colorTag(), 5);
}

// A button's number isn't its tag: btnC1 sends 6 and btnC4 sends 3. The tag is text because it is
// compared with a request header. The document starts with tag 2, so each of these choices would
// be a visible change.
void TestCloudDriveList::colourChoiceChangesTheRowOnlyWhenConfirmed_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sentTag");
    QTest::addColumn<bool>("refused");
    QTest::newRow("red") << "btnC1"
                         << "6" << false;
    QTest::newRow("grey is no colour") << "btnC0"
                                       << "0" << false;
    QTest::newRow("refused by the service") << "btnC4"
                                            << "3" << true;
}

void TestCloudDriveList::colourChoiceChangesTheRowOnlyWhenConfirmed()
{
    QFETCH(QString, button);
    QFETCH(QString, sentTag);
    QFETCH(bool, refused);
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.show();
    serveAndFill(list, {docMap(81, QStringLiteral("标记我.txt"), 6, 2)});
    const QString tagPath = pathOf(g_url_knowledgeService_updateArcTag);
    if (refused)
        m_service.answer(tagPath, "null", 500, QStringLiteral("<b>无权</b>修改标记"));
    else
        m_service.server.route(
            "POST", tagPath, orvtest::Answer::envelope(200, QVariant(), QStringLiteral("ok")).withDelay(100));
    auto *row = qobject_cast<CYpFileInfoItemWidget *>(list.ensureRow(list.itemOf(81)));
    pressTagCell(row);
    CSelectColorWidget *picker = CYpFileInfoItemWidget::sharedPicker();
    // Set up before the click so that the confirmation can't slip past it.
    QSignalSpy confirmed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_updatefilecolortag);
    picker->findChild<QPushButton *>(button)->click();
    QVERIFY(!picker->isVisible());
    // The choice has been made but the service hasn't answered, so the row must still show tag 2.
    QCOMPARE(row->colorTag(), 2);
    const auto requests = m_service.requestsTo(tagPath);
    QCOMPARE(servicetest::headerText(requests.first(), "arcId"), QStringLiteral("81"));
    QCOMPARE(servicetest::headerText(requests.first(), "tag"), sentTag);
    if (refused) {
        // The refusal arrives later through the event loop, so the tip is polled for.
        QTRY_VERIFY(CTools::currentTip() && CTools::currentTip()->isVisible());
        auto *text = CTools::currentTip()->findChild<QLabel *>();
        QCOMPARE(text->text(), QStringLiteral("<b>无权</b>修改标记"));
        // The service's message contains markup on purpose. As plain text it is shown with its
        // tags, and a message can't format the tip.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(list.itemOf(81)->data(explorerrole::ColorTag).toInt(), 2);
        QCOMPARE(row->colorTag(), 2);
        return;
    }
    QVERIFY(confirmed.wait());
    // Once confirmed, the new tag must be in the item's data and in the row widget; the item's
    // copy is what survives if a row widget is made anew.
    QCOMPARE(list.itemOf(81)->data(explorerrole::ColorTag).toInt(), sentTag.toInt());
    QCOMPARE(row->colorTag(), sentTag.toInt());
}

// The first frame after a fill (and a grab of it) shows names and dates cut
// to the cells' real widths, not to the width a new label has before layout.
void TestCloudDriveList::cellsAreCutToTheirLaidOutWidthOnTheFirstFill()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1100, 560);
    list.setHeaderColumns(
        {{1, QStringLiteral("标记"), 0}, {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}},
        false);
    list.show();
    serveAndFill(list, {docMap(71, QStringLiteral("阅读笔记-第一季度项目复盘.txt"), 6)});
    CFileInfoItemWidget *row = list.rowWidget(list.itemOf(71));
    QVERIFY(row);
    // The name cell and the first column's cell are checked at once, without polling, because a
    // later correction would hide a badly cut first frame.
    for (const char *name : {"labelFileName", "labelFirst"}) {
        auto *label = row->findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label->width() > 150, name);
        // The tooltip holds the full text. At this width both texts fit, so a label that differs
        // from its tooltip was cut to a smaller width than it now has.
        QCOMPARE(label->text(), label->toolTip());
    }
}

// A window made smaller (a maximised main window restored) narrows the
// rows with the list: the size column stays whole inside the view.
void TestCloudDriveList::rowsFollowTheListWhenItNarrows()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1400, 560);
    list.setHeaderColumns(
        {{1, QStringLiteral("标记"), 0}, {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}},
        false);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Forty documents with ids 71 to 110, more than the view can show, so that rows outside it
    // exist as well.
    QVariantList docs;
    for (int i = 0; i < 40; ++i)
        docs << docMap(71 + i, QStringLiteral("季度总结-%1.txt").arg(i), 6);
    serveAndFill(list, docs);
    list.resize(1030, 560);
    QWidget *viewport = list.listWidget()->viewport();
    // The size cell of the row in view, inside the view.
    const auto sizeInView = [&](qint64 id) {
        CFileInfoItemWidget *row = list.rowWidget(list.itemOf(id));
        auto *size = row ? row->findChild<QLabel *>(QStringLiteral("labelSecond")) : nullptr;
        return size && size->isVisible() && row->width() <= viewport->width()
            && viewport->rect().contains(QRect(size->mapTo(viewport, QPoint(0, 0)), size->size()));
    };
    // Polled, because the rows follow the resize through later layout events. By docMap's dates
    // 110 and 109 are the newest documents, and they are looked for without scrolling.
    QTRY_VERIFY(sizeInView(110));
    QTRY_VERIFY(sizeInView(109));
}

// The hover buttons show on the row the pointer is on, and on no other:
// entering a row leaves the one before even where Qt told it nothing (the
// row menu's pop-up takes the enter and leave tracking), and the row a menu
// was opened on keeps no hover buttons once the menu closed with the
// pointer elsewhere.
void TestCloudDriveList::hoverButtonsGoWhenThePointerIsOnAnotherRowOrAway()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    serveAndFill(
        list, {docMap(91, QStringLiteral("预算.xlsx"), 3), docMap(92, QStringLiteral("计划.docx"), 2)});
    CFileInfoItemWidget *first = list.ensureRow(list.itemOf(91));
    CFileInfoItemWidget *second = list.ensureRow(list.itemOf(92));
    QVERIFY(first && second);
    // The download button speaks for the hover buttons. A row makes them when it first shows them,
    // so ask this of a row that has been entered before; otherwise findChild has nothing to
    // return.
    const auto hoverShown = [](CFileInfoItemWidget *row) {
        return row->findChild<QWidget *>(QStringLiteral("downloadBtn"))->isVisible();
    };
    const auto enter = [](QWidget *row) {
        QEnterEvent event(QPointF(5, 5), row->mapTo(row->window(), QPointF(5, 5).toPoint()),
            row->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(row, &event);
    };
    enter(first);
    QVERIFY(hoverShown(first));
    // No Leave is sent to the first row. Its buttons must go because the second row was entered.
    enter(second);
    QVERIFY(!hoverShown(first));
    QVERIFY(hoverShown(second));

    // The menu of the second row, closed with the pointer beside the list.
    QMenu *menu = nullptr;
    // The list builds the menu itself, so the signal is the way to get hold of it. The menu must
    // be opened without blocking, since the case goes on to close it.
    connect(&list, &CExplorerWidget::signal_rowmenushown, this, [&menu](QMenu *shown) { menu = shown; });
    QListWidget *rows = list.listWidget();
    emit rows->customContextMenuRequested(second->mapTo(rows->viewport(), QPoint(20, 20)));
    QVERIFY(menu);
    // The pointer is moved away before the menu closes, so that it is already off the row when the
    // list looks where it is.
    QCursor::setPos(list.mapToGlobal(QPoint(-50, -50)));
    menu->close();
    QTRY_VERIFY(!hoverShown(second));
}

// What takes the pointer off a row without a Leave reaching it: a window
// opened over the row, the row's window giving the keyboard to another, the
// row hidden. A window opened elsewhere, the pointer still on the row,
// leaves the buttons drawn.
void TestCloudDriveList::hoverButtonsGoWhenThePointerIsTakenOffTheRow_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a window over the row, not active") << QStringLiteral("windowOver") << false;
    QTest::newRow("another window activated") << QStringLiteral("activated") << false;
    QTest::newRow("the list hidden") << QStringLiteral("hidden") << false;
    QTest::newRow("a window elsewhere, not active") << QStringLiteral("elsewhere") << true;
}

void TestCloudDriveList::hoverButtonsGoWhenThePointerIsTakenOffTheRow()
{
    QFETCH(QString, what);
    QFETCH(bool, kept);
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1000, 500);
    list.move(0, 0);
    list.show();
    list.activateWindow();
    // The list must really be active first: one row of the data tests losing activation, and the
    // kept case checks that it was not lost.
    QVERIFY(QTest::qWaitForWindowActive(&list));
    serveAndFill(list, {docMap(93, QStringLiteral("周报.docx"), 2)});
    CFileInfoItemWidget *row = list.ensureRow(list.itemOf(93));
    QVERIFY(row);
    const QPoint onRow = row->mapToGlobal(QPoint(20, row->height() / 2));
    // The real pointer and the synthetic enter are put at the same point. The event brings the
    // buttons up, and the pointer's position is what decides later whether they may stay.
    QCursor::setPos(onRow);
    QEnterEvent enter(
        QPointF(20, row->height() / 2), row->mapTo(row->window(), QPoint(20, row->height() / 2)), onRow);
    QCoreApplication::sendEvent(row, &enter);
    // The row makes its hover buttons when it first shows them.
    QPushButton *download = row->findChild<QPushButton *>(QStringLiteral("downloadBtn"));
    QVERIFY(download);
    // Drawn on the row, whether or not the row itself is shown.
    const auto drawn = [row, download] { return download->isVisibleTo(row); };
    QVERIFY(drawn());

    QWidget other;
    other.resize(200, 120);
    // Showing the second window must not activate it, or the cases with an inactive window would
    // test the change of activation instead. The "activated" case asks for activation explicitly.
    other.setAttribute(Qt::WA_ShowWithoutActivating);
    if (what == QLatin1String("windowOver")) {
        other.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        // The window is 200 by 120, so moving it back by (100, 60) centres it on the pointer.
        other.move(onRow - QPoint(100, 60));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
    } else if (what == QLatin1String("activated")) {
        other.move(list.geometry().bottomRight() + QPoint(50, 50));
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else if (what == QLatin1String("hidden")) {
        // Hides the rows while the window stays open and active. This is why drawn() uses
        // isVisibleTo: isVisible would turn false through the hidden parent even if the row had
        // done nothing.
        list.listWidget()->hide();
    } else {
        other.setWindowFlags(Qt::ToolTip);
        other.move(list.geometry().bottomRight() + QPoint(50, 50));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
    }
    if (kept) {
        // The queued look at the pointer has run once the loop turned.
        QCoreApplication::processEvents();
        // Polling can't show that something stays: drawn() is true already and would pass before
        // the queued look has run. So the loop is turned by hand first.
        QCoreApplication::processEvents();
        // Confirms that the second window took no activation, so that the buttons were kept under
        // the conditions the case names.
        QVERIFY(list.isActiveWindow());
        QVERIFY(drawn());
    } else {
        QTRY_VERIFY(!drawn());
    }
}

void TestCloudDriveList::screenshotOfTheDriveRoot()
{
    CMyDocExplorerWidget list;
    list.setFillDelay(0);
    list.resize(1100, 560);
    list.setHeaderColumns(
        {{1, QStringLiteral("标记"), 0}, {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}},
        false);
    list.show();
    // Two folders and six files of different types and tags, one with a name too long for its
    // cell, so that the picture covers icons, colours and a cut name.
    serveAndFill(list,
        {docMap(91, QStringLiteral("项目资料"), 0, 0), docMap(92, QStringLiteral("合同扫描件"), 0, 1),
            docMap(93, QStringLiteral("年度预算表.xlsx"), 3, 3, 48213),
            docMap(94, QStringLiteral("需求说明书（第三版，含附录与评审意见汇总，供全体成员阅读）.docx"), 2,
                6, 1203334),
            docMap(95, QStringLiteral("发布会方案.pptx"), 4, 5, 5533000),
            docMap(96, QStringLiteral("产品照片.png"), 7, 2, 204800),
            docMap(97, QStringLiteral("使用手册.pdf"), 6, 0, 3300000),
            docMap(98, QStringLiteral("宣传短片.mp4"), 9, 4, 9800000)});
    auto *longName = list.rowWidget(list.itemOf(94))->findChild<QLabel *>(QStringLiteral("labelFileName"));
    // Waits until the long name is cut to its laid-out width, with 3 pixels of tolerance as the
    // row allows. Grabbing the window earlier could record a cut made for another width.
    QTRY_COMPARE(longName->text(),
        longName->fontMetrics().elidedText(longName->toolTip(), Qt::ElideRight, longName->width() + 3));
    QVERIFY(orvtest::saveWindowShot(&list, QStringLiteral("documents_cloud_drive_list")));
    pressTagCell(list.rowWidget(list.itemOf(96)));
    CSelectColorWidget *picker = CYpFileInfoItemWidget::sharedPicker();
    QVERIFY(picker->isVisible());
    QVERIFY(orvtest::saveWindowShot(picker, QStringLiteral("documents_colour_picker")));
}

ORV_TEST_CLASS(TestCloudDriveList, "net");
#include "tst_clouddrivelist.moc"
