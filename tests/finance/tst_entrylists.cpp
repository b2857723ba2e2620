// The entry table and the account totals show their entries in one kind of
// list: rows painted from the owner's entries, which a press opens and
// nothing selects, focuses, edits or drags.
#include <finance/bookkeeping/entryrowdelegate.h>

#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>

#include <QtTest>

// Checks what EntryRowDelegate::installOn() does to a plain CListWidget and what the installed
// delegate then yields for a row. One case reads the list's settings straight after the install.
// The other is data driven: it fills a hash of entries, installs the delegate on it, adds one row
// that carries an id under RecordIdRole and asks cells() what would be painted there.
class TestEntryLists : public QObject
{
    Q_OBJECT
private slots:
    void listLooksAndBehaviour();
    void rowsReadTheOwnersEntries_data();
    void rowsReadTheOwnersEntries();
};

void TestEntryLists::listLooksAndBehaviour()
{
    // Declared before the list, so it is destroyed after it: the delegate works from this hash's
    // address, and the hash has to outlive it.
    QHash<qint64, AccountRecordBean> entries;
    CListWidget list;
    EntryRowDelegate *delegate = EntryRowDelegate::installOn(&list, CListWidget::RecordIdRole, &entries);
    QVERIFY(delegate);
    QCOMPARE(list.itemDelegate(), delegate);
    // The list is the delegate's parent and deletes it, so no case here does.
    QCOMPARE(delegate->parent(), &list);
    QCOMPARE(list.selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(list.focusPolicy(), Qt::NoFocus);
    QVERIFY(!list.dragEnabled());
    QCOMPARE(list.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    QCOMPARE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(list.uniformItemSizes());
    QCOMPARE(list.frameShape(), QFrame::NoFrame);
    // The items' key texts never show under the painted rows.
    QVERIFY(list.styleSheet().contains(QStringLiteral("QListWidget::item{color:rgba(255,255,255,0);}")));
}

void TestEntryLists::rowsReadTheOwnersEntries_data()
{
    QTest::addColumn<qint64>("rowId");
    QTest::addColumn<bool>("addedAfter");
    QTest::addColumn<bool>("painted");
    QTest::newRow("an entry the owner holds") << qint64(7001) << false << true;
    QTest::newRow("an entry the owner gets later") << qint64(7002) << true << true;
    QTest::newRow("an id the owner does not know") << qint64(9999) << false << false;
}

void TestEntryLists::rowsReadTheOwnersEntries()
{
    QFETCH(qint64, rowId);
    QFETCH(bool, addedAfter);
    QFETCH(bool, painted);
    QHash<qint64, AccountRecordBean> entries;
    AccountRecordBean held;
    held.id = 7001;
    held.recordType = QStringLiteral("T00003");
    held.accountMoney = 12.5;
    held.createName = QStringLiteral("周建国");
    entries.insert(held.id, held);
    CListWidget list;
    EntryRowDelegate *delegate = EntryRowDelegate::installOn(&list, CListWidget::RecordIdRole, &entries);
    // This insert comes after the install on purpose. A delegate that had copied the hash would
    // know 7001 only and give no cells for 7002. The second name differs, so a match cannot come
    // from the first entry.
    if (addedAfter) {
        AccountRecordBean later = held;
        later.id = 7002;
        later.createName = QStringLiteral("李晓梅");
        entries.insert(later.id, later);
    }
    auto *item = new QListWidgetItem(QStringLiteral("key"), &list);
    item->setData(CListWidget::RecordIdRole, rowId);
    const QVector<EntryRowDelegate::Cell> cells
        = delegate->cells(list.model()->index(0, 0), QRect(0, 0, 900, 50));
    // An unknown id such as 9999 must give no cells at all, not cells filled from a default entry.
    QCOMPARE(!cells.isEmpty(), painted);
    if (painted) {
        const QString creator = entries.value(rowId).createName;
        bool found = false;
        for (const EntryRowDelegate::Cell &cell : cells)
            found = found || cell.fullText == creator;
        QVERIFY2(found, qPrintable(creator));
    }
}

ORV_TEST_CLASS(TestEntryLists);
#include "tst_entrylists.moc"
