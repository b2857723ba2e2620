// The card view over a key model: places from the row alone (columns from
// the width, gaps, margins), cards made only near the view and let go far
// from it, cards that follow their rows through insertions, removals and
// resets, the end of scrolling announced on every arrival, and the key
// model's batches and look-ups.
#include <support/testregistry.h>
#include <widgets/cards/ccardgridview.h>
#include <widgets/lists/ckeylistmodel.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int kCardWidth = 100;
constexpr int kCardHeight = 50;

// A view of `count` keys (1 .. count) whose cards carry their key as
// object name, sized to hold `columns` cards side by side and `lines` lines.
struct Grid
{
    explicit Grid(int count, int columns = 3, int lines = 4)
    {
        QVector<qint64> keys;
        for (int i = 1; i <= count; ++i)
            keys << i;
        model.append(keys);
        view.setModel(&model);
        view.setCardSize(QSize(kCardWidth, kCardHeight));
        view.setSpacing(20, 10);
        view.setCardMargins(QMargins(5, 7, 5, 7));
        view.setCardFactory([this](const QModelIndex &index) {
            auto *card = new QWidget;
            card->setObjectName(QString::number(index.data(CKeyListModel::KeyRole).toLongLong()));
            ++made;
            return card;
        });
        view.resize(5 + columns * kCardWidth + (columns - 1) * 20 + 5 + 10, 7 + lines * 60 - 10 + 7);
        view.show();
        view.refreshCards();
    }
    qint64 keyOf(int row) const
    {
        QWidget *card = view.cardWidget(row);
        return card ? card->objectName().toLongLong() : -1;
    }
    CKeyListModel model;
    CCardGridView view;
    int made = 0;
};

} // namespace

class TestCardGridView : public QObject
{
    Q_OBJECT
private slots:
    void placesFollowFromTheRow_data();
    void placesFollowFromTheRow();
    void cardsAreMadeOnlyNearTheView();
    void scrollingMakesAndLetsGoCards();
    void filledCardsAreUsedAgainForRowsFarAway();
    void cardsMoveToTheirNewRowsWithoutHiding_data();
    void cardsMoveToTheirNewRowsWithoutHiding();
    void cardsFollowTheirRows();
    void removedRowsTakeTheirCardsAlong();
    void aCardMayAskForItsOwnRemoval();
    void resetLetsEveryCardGo();
    void reachedBottomOnEveryArrival();
    void scrollToBringsTheCardIntoView_data();
    void scrollToBringsTheCardIntoView();
    void keysMoveThroughTheGrid_data();
    void keysMoveThroughTheGrid();
    void keyModelBatchesAndLooksUp();
    void keyModelPassesTheTester();
};

void TestCardGridView::placesFollowFromTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QRect>("place");
    // Three a line: x = 5 + column * 120, y = 7 + line * 60.
    QTest::newRow("first") << 0 << QRect(5, 7, kCardWidth, kCardHeight);
    QTest::newRow("third") << 2 << QRect(245, 7, kCardWidth, kCardHeight);
    QTest::newRow("fourth starts a line") << 3 << QRect(5, 67, kCardWidth, kCardHeight);
    QTest::newRow("eighth") << 7 << QRect(125, 127, kCardWidth, kCardHeight);
}

void TestCardGridView::placesFollowFromTheRow()
{
    QFETCH(int, row);
    QFETCH(QRect, place);
    Grid grid(10);
    QCOMPARE(grid.view.columnCount(), 3);
    QCOMPARE(grid.view.visualRect(grid.model.index(row)), place);
    QCOMPARE(grid.view.indexAt(place.center()).row(), row);
    // The gaps between cards and the margins are no card.
    QVERIFY(!grid.view.indexAt(QPoint(115, 20)).isValid());
    QVERIFY(!grid.view.indexAt(QPoint(105, 20)).isValid());
    QCOMPARE(grid.view.indexAt(QPoint(104, 56)).row(), 0);
    QVERIFY(!grid.view.indexAt(QPoint(50, 62)).isValid());
    QVERIFY(!grid.view.indexAt(QPoint(2, 20)).isValid());
    QCOMPARE(grid.view.cardWidget(row)->geometry(), place);
}

void TestCardGridView::cardsAreMadeOnlyNearTheView()
{
    Grid grid(30000);
    // The lines that reach into the view or a screen below it (nothing is
    // above the top): lines 0 to 8 of 3 cards.
    QCOMPARE(grid.view.madeCount(), 27);
    QCOMPARE(grid.made, 27);
    QCOMPARE(grid.view.itemCount(), 30000);
    const int lines = 10000;
    QCOMPARE(
        grid.view.verticalScrollBar()->maximum(), 7 + lines * 60 - 10 + 7 - grid.view.viewport()->height());
    // A wider view holds more cards a line.
    grid.view.resize(grid.view.width() + 120, grid.view.height());
    QCOMPARE(grid.view.columnCount(), 4);
    QCOMPARE(grid.view.visualRect(grid.model.index(3)), QRect(365, 7, kCardWidth, kCardHeight));
}

void TestCardGridView::scrollingMakesAndLetsGoCards()
{
    Grid grid(30000);
    QPointer<QWidget> first = grid.view.cardWidget(0);
    QVERIFY(first);
    grid.view.scrollTo(grid.model.index(15000), QAbstractItemView::PositionAtTop);
    QCOMPARE(grid.view.visualRect(grid.model.index(15000)).top(), 7);
    QCOMPARE(grid.keyOf(15000), qint64(15001));
    QCOMPARE(grid.view.cardWidget(15000)->geometry(), grid.view.visualRect(grid.model.index(15000)));
    QVERIFY(!grid.view.cardWidget(0));
    // Let go cards are deleted later.
    QVERIFY(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    // The lines from a screen above to a screen below: 4995 to 5008.
    QCOMPARE(grid.view.madeCount(), 42);
    QCOMPARE(grid.made, 27 + 42);
}

void TestCardGridView::filledCardsAreUsedAgainForRowsFarAway()
{
    CKeyListModel model;
    QVector<qint64> keys;
    for (int i = 1; i <= 30000; ++i)
        keys << i;
    model.append(keys);
    CCardGridView view;
    view.setModel(&model);
    view.setCardSize(QSize(kCardWidth, kCardHeight));
    view.setSpacing(20, 10);
    view.setCardMargins(QMargins(5, 7, 5, 7));
    int made = 0;
    int refused = 0;
    view.setCardFactory(
        [&made](const QModelIndex &) {
            ++made;
            return new QWidget;
        },
        [&refused](QWidget *card, const QModelIndex &index) {
            const QString key = QString::number(index.data(CKeyListModel::KeyRole).toLongLong());
            // The first row takes only a card that showed nothing yet.
            if (key == QLatin1String("1") && !card->objectName().isEmpty()) {
                ++refused;
                return false;
            }
            card->setObjectName(key);
            return true;
        });
    view.resize(5 + 3 * kCardWidth + 2 * 20 + 5 + 10, 7 + 4 * 60 - 10 + 7);
    view.show();
    view.refreshCards();
    QCOMPARE(made, 27);
    QPointer<QWidget> first = view.cardWidget(0);
    // A jump far down: the 27 cards are filled again, 15 more are made.
    view.scrollTo(model.index(15000), QAbstractItemView::PositionAtTop);
    QCOMPARE(made, 27 + 15);
    QCOMPARE(view.madeCount(), 42);
    for (int row = 4995 * 3; row <= 5008 * 3 + 2; ++row)
        QCOMPARE(view.cardWidget(row)->objectName(), QString::number(row + 1));
    QVERIFY(first && first->isVisible());
    // Back at the top: the card offered for the first row is refused and a
    // new one made; every card in view shows its own row.
    view.scrollTo(model.index(0), QAbstractItemView::PositionAtTop);
    QCOMPARE(refused, 1);
    QCOMPARE(made, 27 + 15 + 1);
    for (int row = 0; row < 27; ++row) {
        QCOMPARE(view.cardWidget(row)->objectName(), QString::number(row + 1));
        QVERIFY(view.cardWidget(row)->isVisible());
        QCOMPARE(view.cardWidget(row)->geometry(), view.visualRect(model.index(row)));
    }
}

void TestCardGridView::cardsMoveToTheirNewRowsWithoutHiding_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("hidden");
    // From the top, the 27 cards go to the jump's rows and 15 are made; back
    // at the top, 27 of the 42 are needed and the others are put away.
    QTest::newRow("down from the top") << 0 << 15000 << 0;
    QTest::newRow("back to the top") << 15000 << 0 << 15;
}

void TestCardGridView::cardsMoveToTheirNewRowsWithoutHiding()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, hidden);
    Grid grid(30000);
    grid.view.setCardFactory(
        [&grid](const QModelIndex &) {
            ++grid.made;
            return new QWidget;
        },
        [](QWidget *card, const QModelIndex &index) {
            card->setObjectName(QString::number(index.data(CKeyListModel::KeyRole).toLongLong()));
            return true;
        });
    grid.view.refreshCards();
    grid.view.scrollTo(grid.model.index(from), QAbstractItemView::PositionAtTop);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    struct Hides : QObject
    {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                ++count;
            return QObject::eventFilter(watched, event);
        }
        int count = 0;
    } hides;
    for (QWidget *card : grid.view.madeCards())
        card->installEventFilter(&hides);
    grid.view.scrollTo(grid.model.index(to), QAbstractItemView::PositionAtTop);
    QCOMPARE(hides.count, hidden);
    const int first = to / 3 * 3;
    for (int row = first; row < first + 12; ++row) {
        QCOMPARE(grid.keyOf(row), qint64(row + 1));
        QVERIFY(grid.view.cardWidget(row)->isVisible());
        QCOMPARE(grid.view.cardWidget(row)->geometry(), grid.view.visualRect(grid.model.index(row)));
    }
}

void TestCardGridView::cardsFollowTheirRows()
{
    Grid grid(5);
    QWidget *third = grid.view.cardWidget(2);
    QVERIFY(grid.model.insert(0, 100));
    QVERIFY(!grid.model.insert(3, 100));
    QCOMPARE(grid.model.count(), 6);
    QCOMPARE(grid.view.cardWidget(3), third);
    QTRY_COMPARE(grid.keyOf(0), qint64(100));
    QCOMPARE(third->geometry(), grid.view.visualRect(grid.model.index(3)));
    QCOMPARE(grid.model.rowOf(3), 3);
    QCOMPARE(grid.model.rowOf(100), 0);
    QCOMPARE(grid.view.madeCards().size(), 6);
    QCOMPARE(grid.view.madeCards().at(3), third);
}

void TestCardGridView::removedRowsTakeTheirCardsAlong()
{
    Grid grid(8);
    QPointer<QWidget> second = grid.view.cardWidget(1);
    QWidget *fifth = grid.view.cardWidget(4);
    QSignalSpy removed(&grid.model, &QAbstractItemModel::rowsRemoved);
    // Two runs of rows: two removals.
    grid.model.remove({2, 3, 6, 7, 99});
    QCOMPARE(removed.size(), 2);
    QCOMPARE(grid.model.keys(), (QVector<qint64> {1, 4, 5, 8}));
    QVERIFY(second && second->isHidden());
    QCOMPARE(grid.view.cardWidget(2), fifth);
    QCOMPARE(grid.model.rowOf(5), 2);
    QCOMPARE(grid.model.rowOf(2), -1);
    grid.model.keepOnly({1, 8});
    QCOMPARE(grid.model.keys(), (QVector<qint64> {1, 8}));
    QCOMPARE(grid.view.madeCount(), 2);
    QCOMPARE(grid.view.itemCount(), 2);
}

void TestCardGridView::aCardMayAskForItsOwnRemoval()
{
    Grid grid(3);
    QPointer<QWidget> card = grid.view.cardWidget(1);
    auto *button = new QObject(card);
    connect(button, &QObject::objectNameChanged, &grid.model, [&grid] { grid.model.remove({2}); });
    // The card's own slot removes its row: the card lives on to the event loop.
    button->setObjectName(QStringLiteral("pressed"));
    QVERIFY(card);
    QCOMPARE(grid.model.keys(), (QVector<qint64> {1, 3}));
    QTRY_VERIFY(!card);
}

void TestCardGridView::resetLetsEveryCardGo()
{
    Grid grid(6);
    QCOMPARE(grid.view.madeCount(), 6);
    grid.model.clear();
    QCOMPARE(grid.view.madeCount(), 0);
    QCOMPARE(grid.view.verticalScrollBar()->maximum(), 0);
    grid.model.append({7, 8});
    grid.view.refreshCards();
    QCOMPARE(grid.keyOf(1), qint64(8));
}

void TestCardGridView::reachedBottomOnEveryArrival()
{
    Grid grid(60);
    QSignalSpy bottom(&grid.view, &CCardGridView::reachedBottom);
    QScrollBar *bar = grid.view.verticalScrollBar();
    bar->setValue(bar->maximum());
    QCOMPARE(bottom.size(), 1);
    bar->setValue(bar->maximum() - 10);
    bar->setValue(bar->maximum());
    QCOMPARE(bottom.size(), 2);

    // A content that fits never announces it.
    Grid few(3);
    QSignalSpy none(&few.view, &CCardGridView::reachedBottom);
    few.view.verticalScrollBar()->setValue(few.view.verticalScrollBar()->maximum());
    QCOMPARE(none.size(), 0);
}

void TestCardGridView::scrollToBringsTheCardIntoView_data()
{
    // 3 a line, lines 60 px apart from y 7, a view 244 px high; the view
    // starts scrolled to 600 (lines 10 to 13 in view).
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("top");
    QTest::newRow("above, ensure visible: at the top") << 15 << int(QAbstractItemView::EnsureVisible) << 7;
    QTest::newRow("below, ensure visible: at the bottom")
        << 60 << int(QAbstractItemView::EnsureVisible) << 244 - 7 - 50;
    QTest::newRow("in view, ensure visible: stays") << 33 << int(QAbstractItemView::EnsureVisible) << 67;
    QTest::newRow("at the top") << 60 << int(QAbstractItemView::PositionAtTop) << 7;
    QTest::newRow("at the bottom") << 15 << int(QAbstractItemView::PositionAtBottom) << 244 - 7 - 50;
    QTest::newRow("at the centre") << 60 << int(QAbstractItemView::PositionAtCenter) << 122 - 24;
}

void TestCardGridView::scrollToBringsTheCardIntoView()
{
    QFETCH(int, row);
    QFETCH(int, hint);
    QFETCH(int, top);
    Grid grid(300);
    grid.view.verticalScrollBar()->setValue(600);
    QCOMPARE(grid.view.visualRect(grid.model.index(30)).top(), 7);
    grid.view.scrollTo(grid.model.index(row), QAbstractItemView::ScrollHint(hint));
    QCOMPARE(grid.view.visualRect(grid.model.index(row)).top(), top);
    QCOMPARE(grid.view.cardWidget(row)->geometry(), grid.view.visualRect(grid.model.index(row)));
}

void TestCardGridView::keysMoveThroughTheGrid_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("right") << int(Qt::Key_Right) << 4 << 5;
    QTest::newRow("left") << int(Qt::Key_Left) << 4 << 3;
    QTest::newRow("left at the first") << int(Qt::Key_Left) << 0 << 0;
    QTest::newRow("down a line") << int(Qt::Key_Down) << 4 << 7;
    QTest::newRow("up a line") << int(Qt::Key_Up) << 4 << 1;
    QTest::newRow("down past the last") << int(Qt::Key_Down) << 28 << 29;
    QTest::newRow("page down: four lines") << int(Qt::Key_PageDown) << 4 << 16;
    QTest::newRow("home") << int(Qt::Key_Home) << 17 << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 4 << 29;
}

void TestCardGridView::keysMoveThroughTheGrid()
{
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    Grid grid(30);
    grid.view.setFocusPolicy(Qt::StrongFocus);
    grid.view.setCurrentIndex(grid.model.index(from));
    QTest::keyClick(&grid.view, Qt::Key(key));
    QCOMPARE(grid.view.currentIndex().row(), to);
}

void TestCardGridView::keyModelBatchesAndLooksUp()
{
    CKeyListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Keys already shown, or twice in the batch, are left out.
    model.append({5, 6, 5, 7});
    model.append({6, 8});
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(model.keys(), (QVector<qint64> {5, 6, 7, 8}));
    QCOMPARE(model.index(2).data(CKeyListModel::KeyRole).toLongLong(), qint64(7));
    QVERIFY(!model.index(2).data(Qt::DisplayRole).isValid());
    model.append({});
    QCOMPARE(inserted.size(), 2);
    QVERIFY(model.insert(-3, 4));
    QVERIFY(model.insert(99, 9));
    QCOMPARE(model.keys(), (QVector<qint64> {4, 5, 6, 7, 8, 9}));
    for (int row = 0; row < model.count(); ++row)
        QCOMPARE(model.rowOf(model.key(row)), row);
    QCOMPARE(model.key(-1), qint64(0));
    QCOMPARE(model.key(6), qint64(0));
    QVERIFY(!model.contains(10));
    // The first row goes as any other.
    model.remove({4});
    QCOMPARE(model.keys(), (QVector<qint64> {5, 6, 7, 8, 9}));
    QCOMPARE(model.rowOf(5), 0);
}

void TestCardGridView::keyModelPassesTheTester()
{
    CKeyListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append({1, 2, 3, 4, 5});
    model.insert(2, 9);
    model.remove({1, 4});
    model.keepOnly({9, 5});
    model.clear();
    model.append({3});
    QCOMPARE(model.rowCount(), 1);
}

ORV_TEST_CLASS(TestCardGridView);
#include "tst_ccardgridview.moc"
