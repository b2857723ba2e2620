// The paging of a record list: the first page on reload, each further page
// after the records held when the bottom is reached, the end of the paging,
// answers and failures of a page other than the one asked last dropped, the
// failure pane of a first page that did not come (重新加载 asks again) and
// the failure row of a further page (重试 asks for the same page).
#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/failurepane.h>
#include <widgets/lists/pagedrecordlist.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QString kEmpty = QStringLiteral("你当前没有消息");
const QString kFallback = QStringLiteral("通知加载失败");

// A page as the notice lists build it: the list, and an empty page whose
// text stands in a row of its column.
struct Page
{
    Page()
    {
        list = new CListWidget;
        stack.addWidget(list);
        auto *empty = new QWidget;
        column = new QVBoxLayout(empty);
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        text = new QLabel(kEmpty, row);
        rowLayout->addWidget(text);
        column->addWidget(new QLabel(QStringLiteral("图标")));
        column->addWidget(row);
        column->addStretch();
        stack.addWidget(empty);
        paging = new PagedRecordList(list, &stack, 0, 1, text, column, kFallback);
        paging->setAsker([this](int start) { asked << start; });
        paging->setHeldCount([this] { return held; });
        stack.resize(400, 500);
        stack.show();
    }

    // The page's rows after an answer: `count` rows in all.
    void showRows(int count)
    {
        while (list->count() < count)
            list->addItem(QStringLiteral("行 %1").arg(list->count()));
        paging->showRows(count);
    }

    void reachBottom()
    {
        list->showLoadingRow();
        emit list->reachedBottom();
    }

    QStackedWidget stack;
    CListWidget *list = nullptr;
    QLabel *text = nullptr;
    QVBoxLayout *column = nullptr;
    PagedRecordList *paging = nullptr;
    QList<int> asked;
    int held = 0;
};

QPushButton *failureRowRetry(CListWidget *list)
{
    QWidget *row = list->failureRow() ? list->itemWidget(list->failureRow()) : nullptr;
    return row ? row->findChild<QPushButton *>(QStringLiteral("btnRetry")) : nullptr;
}

} // namespace

class TestPagedRecordList : public QObject
{
    Q_OBJECT
private slots:
    void furtherPagesStartAfterTheRecordsHeldUntilOneBringsNothing();
    void aServiceWithNoMoreEndsThePaging();
    void anAnswerToAnOlderRequestIsDropped_data();
    void anAnswerToAnOlderRequestIsDropped();
    void aFirstPageThatFailsSaysWhyAndAsksAgain_data();
    void aFirstPageThatFailsSaysWhyAndAsksAgain();
    void aFurtherPageThatFailsOffersTheSamePageAgain();
    void theFailurePaneSaysWhyAsPlainTextAndAsksAgain();
};

void TestPagedRecordList::furtherPagesStartAfterTheRecordsHeldUntilOneBringsNothing()
{
    Page page;
    QCOMPARE(page.stack.currentIndex(), 1);
    page.paging->reload();
    QCOMPARE(page.asked, (QList<int> {0}));
    page.held = 20;
    QVERIFY(page.paging->takePage(0, 20));
    page.showRows(20);
    QCOMPARE(page.stack.currentIndex(), 0);
    QCOMPARE(page.paging->askedStart(), -1);

    page.reachBottom();
    QCOMPARE(page.asked, (QList<int> {0, 20}));
    page.held = 25;
    QVERIFY(page.paging->takePage(20, 25));
    QVERIFY(!page.list->loadingRow());
    page.showRows(25);
    QCOMPARE(page.list->count(), 25);
    QVERIFY(!page.paging->isExhausted());

    // A page that brings nothing new ends the paging...
    page.reachBottom();
    QCOMPARE(page.asked.last(), 25);
    QVERIFY(page.paging->takePage(25, 25));
    QVERIFY(page.paging->isExhausted());
    QVERIFY(!page.list->loadingRow());
    page.reachBottom();
    QCOMPARE(page.asked, (QList<int> {0, 20, 25}));
    QVERIFY(!page.list->loadingRow());

    // ...until the next reload.
    page.paging->reload();
    QCOMPARE(page.asked.last(), 0);
    QVERIFY(!page.paging->isExhausted());
    QVERIFY(page.paging->takePage(0, 20));
    QVERIFY(!page.paging->isExhausted());
}

void TestPagedRecordList::aServiceWithNoMoreEndsThePaging()
{
    Page page;
    bool more = true;
    page.paging->setHasMore([&more] { return more; });
    page.paging->reload();
    page.held = 20;
    QVERIFY(page.paging->takePage(0, 20));
    page.showRows(20);
    page.reachBottom();
    QCOMPARE(page.asked, (QList<int> {0, 20}));
    QVERIFY(page.paging->takePage(20, 40));
    more = false;
    page.reachBottom();
    QCOMPARE(page.asked.size(), 2);
    QVERIFY(!page.list->loadingRow());
}

void TestPagedRecordList::anAnswerToAnOlderRequestIsDropped_data()
{
    QTest::addColumn<bool>("failed");
    QTest::newRow("a page") << false;
    QTest::newRow("a failure") << true;
}

// A further page asked, then a reload: what comes for the further page says
// nothing about the reload, which still waits.
void TestPagedRecordList::anAnswerToAnOlderRequestIsDropped()
{
    QFETCH(bool, failed);
    Page page;
    page.paging->reload();
    page.held = 20;
    QVERIFY(page.paging->takePage(0, 20));
    page.showRows(20);
    page.reachBottom();
    page.paging->reload();
    QCOMPARE(page.asked, (QList<int> {0, 20, 0}));
    // A page that would have ended the paging, or a failure that would
    // have put the failure row up.
    QVERIFY(failed ? !page.paging->takeFailure(20, QStringLiteral("超时")) : !page.paging->takePage(20, 20));
    QCOMPARE(page.paging->askedStart(), 0);
    QVERIFY(!page.paging->isExhausted());
    QVERIFY(!page.list->failureRow());
    QVERIFY(page.list->loadingRow());
    // The answer asked for is taken.
    QVERIFY(page.paging->takePage(0, 20));
    QCOMPARE(page.paging->askedStart(), -1);
    QVERIFY(!page.list->loadingRow());
    // An answer nobody waits for any more is dropped too.
    QVERIFY(!page.paging->takePage(20, 40));
}

void TestPagedRecordList::aFirstPageThatFailsSaysWhyAndAsksAgain_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no reason") << QString() << kFallback;
    QTest::newRow("the service's") << QStringLiteral("服务繁忙，请稍后再试")
                                   << QStringLiteral("服务繁忙，请稍后再试");
    QTest::newRow("markup") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
}

void TestPagedRecordList::aFirstPageThatFailsSaysWhyAndAsksAgain()
{
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    Page page;
    page.paging->reload();
    QVERIFY(page.paging->takeFailure(0, reason));
    QCOMPARE(page.paging->askedStart(), -1);
    QCOMPARE(page.stack.currentIndex(), 1);
    QCOMPARE(page.text->text(), shown);
    QCOMPARE(page.text->textFormat(), Qt::PlainText);
    QPushButton *retry = page.stack.findChild<QPushButton *>(QStringLiteral("retryButton"));
    QVERIFY(retry);
    QVERIFY(retry->isVisible());
    QVERIFY(page.paging->showsFailure());
    // Right under the row that holds the text (after the icon).
    QCOMPARE(page.column->indexOf(retry), 2);

    retry->click();
    QCOMPARE(page.asked, (QList<int> {0, 0}));
    QCOMPARE(page.text->text(), kEmpty);
    QVERIFY(!retry->isVisible());
    page.held = 3;
    QVERIFY(page.paging->takePage(0, 3));
    page.showRows(3);
    QCOMPARE(page.stack.currentIndex(), 0);

    // A reload that fails over the rows shown leaves them as they are.
    page.paging->reload();
    QVERIFY(!page.paging->takeFailure(0, reason));
    QCOMPARE(page.stack.currentIndex(), 0);
    QVERIFY(!page.paging->showsFailure());
    QCOMPARE(page.paging->askedStart(), -1);
}

void TestPagedRecordList::aFurtherPageThatFailsOffersTheSamePageAgain()
{
    Page page;
    page.paging->reload();
    page.held = 20;
    QVERIFY(page.paging->takePage(0, 20));
    page.showRows(20);
    page.reachBottom();
    QVERIFY(page.paging->takeFailure(20, QString()));
    QVERIFY(!page.list->loadingRow());
    QWidget *row = page.list->itemWidget(page.list->failureRow());
    QVERIFY(row);
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("failureText"))->text(), kFallback);
    QCOMPARE(page.list->count(), 21);

    failureRowRetry(page.list)->click();
    QTRY_COMPARE(page.asked, (QList<int> {0, 20, 20}));
    page.held = 25;
    QVERIFY(page.paging->takePage(20, 25));
    QVERIFY(!page.list->loadingRow() && !page.list->failureRow());

    // Cleared: nothing waits, the empty page shows.
    page.reachBottom();
    page.paging->clear();
    QCOMPARE(page.paging->askedStart(), -1);
    QVERIFY(!page.list->loadingRow());
    QCOMPARE(page.stack.currentIndex(), 1);
}

void TestPagedRecordList::theFailurePaneSaysWhyAsPlainTextAndAsksAgain()
{
    FailurePane pane(QStringLiteral("公司列表加载失败"));
    pane.show();
    QCOMPARE(pane.text(), QStringLiteral("公司列表加载失败"));
    pane.setText(QStringLiteral("<b>x</b>"));
    QCOMPARE(pane.textLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(pane.retryButton()->text(), QStringLiteral("重新加载"));
    QSignalSpy retried(&pane, &FailurePane::retryClicked);
    QTest::mouseClick(pane.retryButton(), Qt::LeftButton);
    QCOMPARE(retried.size(), 1);
}

ORV_TEST_CLASS(TestPagedRecordList);

#include "tst_pagedrecordlist.moc"
