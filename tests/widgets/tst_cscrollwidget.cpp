/*
 * Checks two card layouts and the scrolling view built on one of them by exact numbers: positions,
 * scene size, size hints, counts and signals. The layout cases insert items of known size, call
 * setGeometry or sizeHint and compare the result with rows worked out by hand. Ownership decides
 * how a case ends: CFlowLayout deletes its items in clearItems, FlowLayout leaves them to the
 * test, and CScrollWidget deletes the widgets given to it. The view cases let the event loop run
 * before they read positions or the scroll range.
 */
#include <support/testregistry.h>
#include <widgets/cards/cflowlayout.h>
#include <widgets/cards/cgraphicswidget.h>
#include <widgets/cards/cscrollwidget.h>
#include <widgets/cards/flowlayout.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A layout item of a fixed preferred size.
QGraphicsWidget *card(qreal w, qreal h)
{
    auto *item = new QGraphicsWidget;
    item->setPreferredSize(w, h);
    // Half the preferred size as minimum leaves room to narrow a card: a QGraphicsWidget does not
    // shrink below its minimum, so a 400 wide card can still take the 300 expected in
    // overWideCards.
    item->setMinimumSize(w / 2, h / 2);
    return item;
}

// The widget has no parent, so whoever takes it must delete it; the tests here give each one to a
// CScrollWidget.
QWidget *widgetCard(int w, int h)
{
    auto *widget = new QWidget;
    widget->setFixedSize(w, h);
    return widget;
}

} // namespace

class TestScrollWidget : public QObject
{
    Q_OBJECT
private slots:
    void rowsOfEqualCards();
    void overWideCards();
    void unequalHeightsNeverOverlap();
    void emptyLayoutSizesScene();
    void insertIndexOutsideAppends();
    void sizeHintIgnoresConstraint();
    void removeAndClear();
    void reachedBottomEveryArrival();
    void cardsAddedLaterAreLaidOut();
    void flowLayoutSizes_data();
    void flowLayoutSizes();
    void flowLayoutEmptyAndOtherHints();
    void flowLayoutNeverDeletes();
};

// Two cards take 100 + 30 + 100 = 230 of the 300 available. The third would end at 360, so it
// wraps to y = 50 + 30 = 80, and the scene grows to 80 + 50 = 130 although setGeometry was given
// 100.
void TestScrollWidget::rowsOfEqualCards()
{
    QGraphicsScene scene;
    CFlowLayout layout;
    layout.setContentsMargins(0, 0, 0, 0);
    layout.setSpacing(Qt::Horizontal | Qt::Vertical, 30);
    layout.setContentSize(QSizeF(300, 100));
    layout.setScene(&scene);
    std::vector<std::unique_ptr<QGraphicsWidget>> cards;
    for (int i = 0; i < 3; ++i) {
        cards.emplace_back(card(100, 50));
        layout.insertItem(-1, cards.back().get());
    }
    layout.setGeometry(QRectF(0, 0, 300, 100));
    QCOMPARE(cards[0]->geometry(), QRectF(0, 0, 100, 50));
    QCOMPARE(cards[1]->geometry(), QRectF(130, 0, 100, 50));
    QCOMPARE(cards[2]->geometry(), QRectF(0, 80, 100, 50));
    QCOMPARE(scene.sceneRect(), QRectF(0, 0, 300, 130)); // the height used
    // clearItems deletes the cards, so the unique_ptrs must then let go without deleting again.
    // Until here they free the cards when a failed comparison returns early.
    layout.clearItems(); // the layout owns what it holds
    for (auto &c : cards)
        c.release();
}

// Tops follow from the heights above and the gap of 10: 60 + 10 = 70, then 70 + 40 + 10 = 120,
// then 120 + 30 + 10 = 160. Narrowing changes the width and leaves the preferred height.
void TestScrollWidget::overWideCards()
{
    CFlowLayout layout;
    layout.setContentsMargins(0, 0, 0, 0);
    layout.setSpacing(Qt::Horizontal | Qt::Vertical, 10);
    QGraphicsWidget *wide = card(400, 60);
    QGraphicsWidget *small = card(100, 40);
    QGraphicsWidget *wideLater = card(350, 30);
    QGraphicsWidget *after = card(50, 20);
    for (QGraphicsWidget *c : {wide, small, wideLater, after})
        layout.insertItem(-1, c);
    layout.setGeometry(QRectF(0, 0, 300, 100));
    // Too wide: narrowed to the available width where it stands, no band above.
    QCOMPARE(wide->geometry(), QRectF(0, 0, 300, 60));
    // The card after it starts a new row.
    QCOMPARE(small->geometry(), QRectF(0, 70, 100, 40));
    // A later over-wide card moves to a new row below the whole previous row.
    QCOMPARE(wideLater->geometry(), QRectF(0, 120, 300, 30));
    QCOMPARE(after->geometry(), QRectF(0, 160, 50, 20));
    layout.clearItems();
}

// Cards of different heights: the next row starts below the tallest card of
// the row before, never over it.
void TestScrollWidget::unequalHeightsNeverOverlap()
{
    CFlowLayout layout;
    layout.setContentsMargins(0, 0, 0, 0);
    layout.setSpacing(Qt::Horizontal | Qt::Vertical, 10);
    // With 250 available, cards 0 and 1 share the first row (100 + 10 + 100 = 210) and card 2
    // would reach 320. The row is as high as card 1, so card 2 starts at 90 + 10 = 100 and not at
    // 40, just below card 0.
    const QList<QSizeF> sizes = {{100, 30}, {100, 90}, {100, 20}, {120, 10}, {60, 70}, {200, 15}, {90, 40}};
    QList<QGraphicsWidget *> cards;
    for (const QSizeF &size : sizes) {
        cards << card(size.width(), size.height());
        layout.insertItem(-1, cards.last());
    }
    layout.setGeometry(QRectF(0, 0, 250, 100));
    for (int i = 0; i < cards.size(); ++i) {
        QVERIFY(cards[i]->geometry().right() <= 250);
        for (int j = i + 1; j < cards.size(); ++j)
            QVERIFY2(!cards[i]->geometry().intersects(cards[j]->geometry()),
                qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
    }
    QCOMPARE(cards[2]->geometry().topLeft(), QPointF(0, 100)); // below the 90 px card
    layout.clearItems();
}

// Without items the scene takes the rectangle given to setGeometry, 321 by 222, and not the
// fractional content size.
void TestScrollWidget::emptyLayoutSizesScene()
{
    QGraphicsScene scene;
    CFlowLayout layout;
    layout.setScene(&scene);
    layout.setContentSize(QSizeF(321.7, 222.2));
    layout.setGeometry(QRectF(0, 0, 321, 222));
    QCOMPARE(scene.sceneRect(), QRectF(0, 0, 321, 222));
}

// An index below zero or past the end appends. The order grows as a, then a b, then c a b, then c
// a b d; itemAt answers null outside 0 to 3.
void TestScrollWidget::insertIndexOutsideAppends()
{
    CFlowLayout layout;
    QGraphicsWidget *a = card(10, 10);
    QGraphicsWidget *b = card(10, 10);
    QGraphicsWidget *c = card(10, 10);
    QGraphicsWidget *d = card(10, 10);
    layout.insertItem(-1, a);
    layout.insertItem(5, b);
    layout.insertItem(0, c);
    layout.insertItem(-7, d);
    QCOMPARE(layout.count(), 4);
    QCOMPARE(layout.itemAt(0), c);
    QCOMPARE(layout.itemAt(1), a);
    QCOMPARE(layout.itemAt(2), b);
    QCOMPARE(layout.itemAt(3), d);
    QCOMPARE(layout.itemAt(4), nullptr);
    QCOMPARE(layout.itemAt(-1), nullptr);
    QCOMPARE(a->parentLayoutItem(), &layout);
    layout.clearItems();
}

// Ten cards of 100 by 100 cannot fit in 300 by 50, and still the content size comes back for the
// three hints asked, constrained or not.
void TestScrollWidget::sizeHintIgnoresConstraint()
{
    CFlowLayout layout;
    layout.setContentSize(QSizeF(300, 50));
    for (int i = 0; i < 10; ++i)
        layout.insertItem(-1, card(100, 100));
    QCOMPARE(layout.sizeHint(Qt::PreferredSize, QSizeF(120, -1)), QSizeF(300, 50));
    QCOMPARE(layout.sizeHint(Qt::MinimumSize), QSizeF(300, 50));
    QCOMPARE(layout.sizeHint(Qt::MaximumSize, QSizeF(5, 5)), QSizeF(300, 50));
    layout.clearItems();
}

void TestScrollWidget::removeAndClear()
{
    CScrollWidget scroll;
    QCOMPARE(scroll.objectName(), QStringLiteral("CScrollWidget"));
    // QPointers turn null when their widget is deleted, which lets the test see a deletion without
    // touching freed memory.
    QPointer<QWidget> first = widgetCard(100, 50);
    QPointer<QWidget> second = widgetCard(100, 50);
    QPointer<QWidget> third = widgetCard(100, 50);
    scroll.addItemWidget(first);
    scroll.addItemWidget(second);
    scroll.addItemWidget(third, 0);
    QCOMPARE(scroll.itemCount(), 3);

    // A widget the view does not hold. It lives on the stack, so removeItemWidget must neither
    // count it nor delete it.
    QWidget stranger;
    scroll.removeItemWidget(&stranger);
    QCOMPARE(scroll.itemCount(), 3);

    scroll.removeItemWidget(second);
    // No events run between the call and this check, so the widget has to be deleted at once and
    // not by deleteLater.
    QVERIFY(second.isNull());
    QCOMPARE(scroll.itemCount(), 2);
    scroll.removeItemWidget(second); // gone already: nothing
    QCOMPARE(scroll.itemCount(), 2);

    scroll.clearItems();
    QCOMPARE(scroll.itemCount(), 0);
    QVERIFY(first.isNull());
    QVERIFY(third.isNull());

    // A card deleted by its owner leaves the layout as well.
    QWidget *owned = widgetCard(100, 50);
    scroll.addItemWidget(owned);
    QCOMPARE(scroll.itemCount(), 1);
    // Deletes the graphics item directly, past the removal methods of the view, so the count drops
    // only if the layout lets go of an item that is being destroyed.
    delete scroll.graphicsWidget()->flowLayout()->itemAt(0)->graphicsItem();
    QCOMPARE(scroll.itemCount(), 0);

    // Deleting the scroll widget deletes its cards.
    QPointer<QWidget> kept = widgetCard(100, 50);
    auto *other = new CScrollWidget;
    other->addItemWidget(kept);
    delete other;
    QVERIFY(kept.isNull());
}

void TestScrollWidget::reachedBottomEveryArrival()
{
    CScrollWidget scroll;
    scroll.setSpacing(Qt::Horizontal | Qt::Vertical, 30);
    scroll.resize(400, 300);
    scroll.show();
    QSignalSpy bottom(&scroll, &CScrollWidget::reachedBottom);
    for (int i = 0; i < 3; ++i)
        scroll.addItemWidget(widgetCard(100, 60));
    QCoreApplication::processEvents();
    auto *bar = scroll.findChild<QGraphicsView *>(QStringLiteral("graphicsView"))->verticalScrollBar();
    // Even stacked in one column the three cards need 3 * 60 + 2 * 30 = 240 of the 300 pixels.
    QCOMPARE(bar->maximum(), 0); // fits: never emits
    QCOMPARE(bottom.count(), 0);

    // At most three cards fit beside each other in 400, since four need 490. The 33 cards make at
    // least 11 rows, 11 * 60 + 10 * 30 = 960 high, which forces a scroll range.
    for (int i = 0; i < 30; ++i)
        scroll.addItemWidget(widgetCard(100, 60));
    scroll.resize(400, 301); // the flow follows the next resize
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QCOMPARE(bottom.count(), 1);
    // A scroll bar reports a value only when it changes, so the bar must leave the end before it
    // can arrive there again.
    bar->setValue(bar->maximum() - 10);
    bar->setValue(bar->maximum());
    QCOMPARE(bottom.count(), 2);
}

void TestScrollWidget::cardsAddedLaterAreLaidOut()
{
    CScrollWidget scroll;
    scroll.setSpacing(Qt::Horizontal | Qt::Vertical, 30);
    scroll.resize(400, 300);
    scroll.show();
    QCoreApplication::processEvents();
    QList<QWidget *> cards;
    for (int i = 0; i < 4; ++i) {
        cards << widgetCard(100, 60);
        scroll.addItemWidget(cards.last());
    }
    CFlowLayout *layout = scroll.graphicsWidget()->flowLayout();
    // Four cards need 4 * 100 + 3 * 30 = 490 of the 400 pixels, so the last one wraps and gets a y
    // above zero once the layout has run. No resize is made after the cards are added.
    QTRY_VERIFY(layout->itemAt(3)->geometry().y() > 0);
    QCOMPARE(layout->itemAt(1)->geometry().x() - layout->itemAt(0)->geometry().x(), 130.0);
}

void TestScrollWidget::flowLayoutSizes_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("flowWidth");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");
    // 630 is the six cards side by side with gaps (6 * 100 + 5 * 6) and 56 one card's height plus
    // a gap. The root is about 238.9: two cards fit in a row (206), three do not (312), so three
    // rows give 3 * 50 + 2 * 6 = 162.
    QTest::newRow("six, golden block") << 6 << 0 << std::sqrt(630.0 * 56.0 * 1.61803399) << 162.0;
    QTest::newRow("six, flow width 300") << 6 << 300 << 300.0 << 162.0;
    // The root is about 95.2, less than the 100 of the card, yet the width is not raised to the
    // card's and the height stays one row.
    QTest::newRow("one, narrower than it") << 1 << 0 << std::sqrt(100.0 * 56.0 * 1.61803399) << 50.0;
}

void TestScrollWidget::flowLayoutSizes()
{
    QFETCH(int, items);
    QFETCH(int, flowWidth);
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    FlowLayout layout;
    layout.setContentsMargins(0, 0, 0, 0);
    layout.setFlowWidth(flowWidth);
    // FlowLayout does not delete its items, so the test owns them. Declared after the layout, they
    // are destroyed before it.
    std::vector<std::unique_ptr<QGraphicsWidget>> cards;
    for (int i = 0; i < items; ++i) {
        cards.emplace_back(card(100, 50));
        layout.insertItem(-1, cards.back().get());
    }
    const QSizeF preferred = layout.sizeHint(Qt::PreferredSize);
    QVERIFY2(qAbs(preferred.width() - width) < 0.01, qPrintable(QString::number(preferred.width())));
    QCOMPARE(preferred.height(), height);
    QCOMPARE(layout.spacing(Qt::Horizontal), 6.0);
    // Maximum: the items side by side and stacked.
    QCOMPARE(layout.sizeHint(Qt::MaximumSize),
        QSizeF(100 * items + 6 * (items - 1), 50 * items + 6 * (items - 1)));
    // Minimum without constraint: the largest minimum of the items.
    QCOMPARE(layout.sizeHint(Qt::MinimumSize), QSizeF(50, 25));
    // A constraint on the height alone gives an empty minimum size, not the 50 by 25 of the
    // unconstrained call.
    QCOMPARE(layout.sizeHint(Qt::MinimumSize, QSizeF(-1, 40)), QSizeF(0, 0));
}

// An empty layout is as large as its margins: 3 + 5 = 8 wide and 4 + 6 = 10 high. For a hint such
// as the descent the constraint comes back unchanged.
void TestScrollWidget::flowLayoutEmptyAndOtherHints()
{
    FlowLayout layout;
    layout.setContentsMargins(3, 4, 5, 6);
    QCOMPARE(layout.sizeHint(Qt::PreferredSize), QSizeF(8, 10));
    QCOMPARE(layout.sizeHint(Qt::MaximumSize), QSizeF(8, 10));
    QCOMPARE(layout.sizeHint(Qt::MinimumDescent, QSizeF(12, 34)), QSizeF(12, 34));
}

void TestScrollWidget::flowLayoutNeverDeletes()
{
    auto layout = std::make_unique<FlowLayout>();
    QPointer<QGraphicsWidget> item = card(10, 10);
    layout->insertItem(-1, item);
    layout->removeAt(0);
    QCOMPARE(layout->count(), 0);
    // The layout is empty by now, so this index is out of range and must be ignored.
    layout->removeAt(3);
    layout->insertItem(-1, item);
    // The layout is destroyed while it still holds the item. It must clear the item's parent
    // pointer, or the later delete of the item would reach into a dead layout.
    layout.reset();
    QVERIFY(!item.isNull());
    QCOMPARE(item->parentLayoutItem(), nullptr);
    delete item;
}

ORV_TEST_CLASS(TestScrollWidget);
#include "tst_cscrollwidget.moc"
