// Row widgets kept and refilled as a list scrolls: each one sits where the
// view puts an item widget (whatever the list's item style), shows its own
// row after any jump, is made anew only for a row of another kind, and is
// kept, not lost, when its row goes or the list is emptied. Short jumps take
// the widgets of far rows rather than making more; a refilled widget is laid
// out before the view paints it; a pinned widget keeps its row.
#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/sortkeyitem.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

namespace {

constexpr int kRowHeight = 40;
constexpr int kKindRole = Qt::UserRole + 7;

// A list of `count` rows "row N"; every `otherEvery`-th row (when set) is of
// a second kind. Widgets are labels named after their kind that show their
// row's text (made in the viewport, or without a parent when `parentless`);
// `made` and `refilled` count the factory's and refill's work.
struct KeptRows
{
    explicit KeptRows(
        int count, int otherEvery = 0, const QString &sheet = QString(), bool parentless = false)
    {
        list.resize(400, 10 * kRowHeight + 2 * list.frameWidth());
        list.setStyleSheet(sheet);
        for (int i = 0; i < count; ++i) {
            auto *item = new QListWidgetItem(QStringLiteral("row %1").arg(i));
            item->setSizeHint(QSize(0, kRowHeight));
            item->setData(kKindRole, otherEvery > 0 && i % otherEvery == 0 ? "other" : "plain");
            list.addItem(item);
        }
        rows = new LazyRowWidgets(&list, kRowHeight, [this, parentless](QListWidgetItem *item) {
            ++made;
            auto *label = new QLabel(item->text(), parentless ? nullptr : list.viewport());
            label->setObjectName(item->data(kKindRole).toString());
            return label;
        });
        rows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
            if (widget->objectName() != item->data(kKindRole).toString())
                return false;
            ++refilled;
            static_cast<QLabel *>(widget)->setText(item->text());
            return true;
        });
        list.show();
        rows->refresh();
    }

    // The made widgets that show another row's text or kind, or are hidden.
    QStringList wrongRows() const
    {
        QStringList wrong;
        for (QListWidgetItem *item : rows->madeItems()) {
            auto *label = qobject_cast<QLabel *>(rows->widget(item));
            if (!label || label->text() != item->text() || label->isHidden()
                || label->parentWidget() != list.viewport()
                || label->objectName() != item->data(kKindRole).toString())
                wrong << item->text();
        }
        return wrong;
    }

    QListWidget list;
    LazyRowWidgets *rows = nullptr;
    int made = 0;
    int refilled = 0;
};

// Counts the hide events of the widgets it watches.
struct HideCounter : QObject
{
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        return QObject::eventFilter(watched, event);
    }
    int hides = 0;
};

} // namespace

class TestLazyRowWidgets : public QObject
{
    Q_OBJECT
private slots:
    void keptWidgetsSitWhereTheViewPutsItemWidgets_data();
    void keptWidgetsSitWhereTheViewPutsItemWidgets();
    void jumpsRefillKeptWidgetsWithTheirOwnRows_data();
    void jumpsRefillKeptWidgetsWithTheirOwnRows();
    void aJumpRefillsTheWidgetsItLeaves_data();
    void aJumpRefillsTheWidgetsItLeaves();
    void goneRowsKeepTheirWidgetsForNewRows();
    void hiddenRowHidesItsWidget();
    void shortJumpsRefillTheWidgetsOfFarRows();
    void aRowMadeOnDemandGoesOnceFarUnlessPinned();
    void aRefilledWidgetIsLaidOutBeforeThePaint();
    void aWidgetDeletedElsewhereIsForgotten();
    void widgetsGoneWithTheViewportAreNoRowsAnyMore();
    void rowsOfTheirOwnWidthsSitAsItemWidgetsDo();
    void aFitRefillsTheKeptWidgetThatChangesLeast();
    void rowsReplacedAreRefilledOnce_data();
    void rowsReplacedAreRefilledOnce();
};

void TestLazyRowWidgets::keptWidgetsSitWhereTheViewPutsItemWidgets_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("no item style") << QString();
    QTest::newRow("item padding and margin") << QStringLiteral("QListWidget::item{padding:5px;margin:2px;}");
    QTest::newRow("item bottom border")
        << QStringLiteral("QListWidget{border:none;}QListWidget::item{border-bottom:1px solid #ddd;}");
}

void TestLazyRowWidgets::keptWidgetsSitWhereTheViewPutsItemWidgets()
{
    QFETCH(QString, sheet);
    KeptRows kept(100, 0, sheet);
    // The same rows with item widgets the view places itself.
    QListWidget placed;
    placed.resize(kept.list.size());
    placed.setStyleSheet(sheet);
    placed.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (int i = 0; i < kept.list.count(); ++i) {
        auto *item = new QListWidgetItem(kept.list.item(i)->text());
        item->setSizeHint(QSize(0, kRowHeight));
        placed.addItem(item);
    }
    placed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    QVERIFY(QTest::qWaitForWindowExposed(&placed));
    const auto sitAlike = [&] {
        QTRY_VERIFY(kept.rows->madeCount() > 0);
        for (QListWidgetItem *item : kept.rows->madeItems()) {
            const int row = kept.list.row(item);
            auto *own = new QWidget;
            placed.setItemWidget(placed.item(row), own);
            QTRY_COMPARE(kept.rows->widget(item)->geometry(), own->geometry());
        }
    };
    for (const int scrolled : {0, 37 * kRowHeight + 13}) {
        for (const int width : {400, 560}) {
            kept.list.resize(width, kept.list.height());
            placed.resize(width, placed.height());
            kept.list.verticalScrollBar()->setValue(scrolled);
            placed.verticalScrollBar()->setValue(scrolled);
            sitAlike();
            if (QTest::currentTestFailed())
                return;
        }
    }
    // Rows that come in above the view move the rows in view and their
    // widgets with them.
    for (int i = 0; i < 3; ++i) {
        for (QListWidget *list : {&kept.list, &placed}) {
            auto *item = new QListWidgetItem(QStringLiteral("new row %1").arg(i));
            item->setSizeHint(QSize(0, kRowHeight));
            item->setData(kKindRole, "plain");
            list->insertItem(30, item);
        }
    }
    // As a list does after it changed its rows (and the queued refresh
    // would): rows in view without widgets take those of far rows.
    kept.rows->refresh();
    sitAlike();
}

void TestLazyRowWidgets::jumpsRefillKeptWidgetsWithTheirOwnRows_data()
{
    QTest::addColumn<int>("otherEvery");
    QTest::addColumn<bool>("parentless");
    QTest::newRow("rows of one kind") << 0 << false;
    QTest::newRow("every seventh row of another kind") << 7 << false;
    QTest::newRow("widgets made without a parent") << 0 << true;
}

void TestLazyRowWidgets::jumpsRefillKeptWidgetsWithTheirOwnRows()
{
    QFETCH(int, otherEvery);
    QFETCH(bool, parentless);
    KeptRows kept(5000, otherEvery, QString(), parentless);
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    QScrollBar *bar = kept.list.verticalScrollBar();
    const QList<int> stops {
        bar->maximum() / 2, bar->maximum(), 0, bar->maximum() / 3, bar->maximum() / 3 + 25};
    for (const int value : stops) {
        bar->setValue(value);
        QVERIFY(kept.rows->madeCount() >= 10);
        QCOMPARE(kept.wrongRows(), QStringList());
    }
    for (int value = 0; value <= bar->maximum(); value += bar->maximum() / 50)
        bar->setValue(value);
    QCOMPARE(kept.wrongRows(), QStringList());
    // A screen and its margins of each kind, not a screen per jump.
    const int screen = 10 + 2 * LazyRowWidgets::kAround + 2;
    QVERIFY2(kept.made <= (otherEvery ? 2 : 1) * (screen + 2 * LazyRowWidgets::kKeep),
        qPrintable(QString::number(kept.made)));
    QVERIFY(kept.refilled > 50 * 10);
    QCOMPARE(kept.rows->madeCount() + kept.rows->spareCount(), kept.made);
    const QList<QLabel *> labels = kept.list.viewport()->findChildren<QLabel *>();
    QCOMPARE(labels.size(), kept.made);
    int shown = 0;
    for (QLabel *label : labels)
        shown += label->isVisible() ? 1 : 0;
    QCOMPARE(shown, kept.rows->madeCount());
}

void TestLazyRowWidgets::aJumpRefillsTheWidgetsItLeaves_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("keep");
    // Fractions of the scroll range (of 5,000 rows, 10 in view); rows kept
    // beyond the view (0: as many as by default).
    QTest::newRow("the first jump, from the top") << 0.0 << 0.5 << 0;
    QTest::newRow("from the top to the end") << 0.0 << 1.0 << 0;
    QTest::newRow("from the end to the top") << 1.0 << 0.0 << 0;
    QTest::newRow("from the end to the middle") << 1.0 << 0.4 << 0;
    QTest::newRow("20 rows down, keeping only the rows made") << 0.0 << 0.004 << int(LazyRowWidgets::kAround);
    QTest::newRow("20 rows up, keeping only the rows made") << 0.5 << 0.496 << int(LazyRowWidgets::kAround);
}

void TestLazyRowWidgets::aJumpRefillsTheWidgetsItLeaves()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, keep);
    KeptRows kept(5000);
    if (keep > 0)
        kept.rows->setKeep(keep);
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    QScrollBar *bar = kept.list.verticalScrollBar();
    bar->setValue(int(from * bar->maximum()));
    const int made = kept.made;
    HideCounter counter;
    for (QLabel *label : kept.list.viewport()->findChildren<QLabel *>())
        label->installEventFilter(&counter);
    bar->setValue(int(to * bar->maximum()));
    // The widgets made where the jump started are enough where it lands,
    // and go there without being hidden and shown.
    QCOMPARE(kept.made, made);
    QCOMPARE(kept.rows->spareCount(), 0);
    QCOMPARE(counter.hides, 0);
    QCOMPARE(kept.wrongRows(), QStringList());
}

void TestLazyRowWidgets::goneRowsKeepTheirWidgetsForNewRows()
{
    KeptRows kept(50);
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    const int made = kept.made;
    QListWidgetItem *first = kept.list.item(0);
    QPointer<QWidget> firstWidget = kept.rows->widget(first);
    QVERIFY(firstWidget);
    kept.rows->forget(first);
    delete first;
    // The row that came into view took it.
    QTRY_COMPARE(kept.rows->spareCount(), 0);
    QVERIFY(firstWidget);
    QCOMPARE(kept.made, made);
    QCOMPARE(kept.wrongRows(), QStringList());

    kept.list.clear();
    kept.rows->forgetAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(firstWidget);
    QCOMPARE(kept.rows->madeCount(), 0);
    QCOMPARE(kept.rows->spareCount(), kept.made);

    for (int i = 0; i < 30; ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("again %1").arg(i));
        item->setSizeHint(QSize(0, kRowHeight));
        item->setData(kKindRole, "plain");
        kept.list.addItem(item);
    }
    QTRY_VERIFY(kept.rows->madeCount() > 0);
    QCOMPARE(kept.wrongRows(), QStringList());
    QCOMPARE(kept.made, made);
}

void TestLazyRowWidgets::hiddenRowHidesItsWidget()
{
    KeptRows kept(30);
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    QWidget *second = kept.rows->widget(kept.list.item(1));
    QWidget *third = kept.rows->widget(kept.list.item(2));
    QVERIFY(second && third);
    kept.list.setRowHidden(1, true);
    kept.rows->refresh();
    QVERIFY(second->isHidden());
    QCOMPARE(third->geometry().top(), kept.list.visualItemRect(kept.list.item(2)).top());
    QCOMPARE(third->geometry().top(), kRowHeight);
}

// Jumps of a few rows at a time used to keep every widget within the rows
// kept and make new ones for the rows coming into view: a list scrolled by
// the wheel held some 70 widgets, each made and styled during a scroll.
void TestLazyRowWidgets::shortJumpsRefillTheWidgetsOfFarRows()
{
    KeptRows kept(5000);
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    QScrollBar *bar = kept.list.verticalScrollBar();
    for (int step = 0; step < 200 && bar->value() < bar->maximum(); ++step) {
        bar->setValue(bar->value() + 7 * kRowHeight);
        QCOMPARE(kept.wrongRows(), QStringList());
    }
    // The view (ten rows, eleven cut), its margins and those the top adds.
    const int screen = 11 + 3 * LazyRowWidgets::kAround;
    QVERIFY2(kept.made <= screen, qPrintable(QString::number(kept.made)));
    QCOMPARE(kept.rows->madeCount() + kept.rows->spareCount(), kept.made);
    for (int step = 0; step < 50; ++step) {
        bar->setValue(bar->value() - 13 * kRowHeight);
        QCOMPARE(kept.wrongRows(), QStringList());
    }
    QVERIFY2(kept.made <= screen, qPrintable(QString::number(kept.made)));
}

void TestLazyRowWidgets::aRowMadeOnDemandGoesOnceFarUnlessPinned()
{
    KeptRows kept(3000);
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    QListWidgetItem *far = kept.list.item(2000);
    QWidget *widget = kept.rows->ensure(far);
    QVERIFY(widget);
    QCOMPARE(kept.rows->ensure(far), widget);
    QCOMPARE(kept.rows->itemOf(widget), far);
    QCOMPARE(static_cast<QLabel *>(widget)->text(), far->text());
    QCOMPARE(widget->geometry().top(), kept.list.visualItemRect(far).top());
    // A loading row keeps the widget its list gives it.
    auto *loading = new QListWidgetItem;
    loading->setData(CListWidget::LoadingRowRole, true);
    kept.list.addItem(loading);
    QVERIFY(!kept.rows->ensure(loading));
    // Nor does a row that is not the list's (taken from it, or never in it).
    QListWidgetItem *taken = kept.list.takeItem(kept.list.count() - 2);
    QVERIFY(taken);
    QVERIFY(!kept.rows->ensure(taken));
    delete taken;

    kept.rows->refresh();
    QVERIFY(!kept.rows->widget(far));
    QVERIFY(!kept.rows->itemOf(widget) || kept.rows->itemOf(widget) != far);

    QWidget *pinned = kept.rows->ensure(far);
    kept.rows->setPinned([pinned](QWidget *candidate) { return candidate == pinned; });
    QScrollBar *bar = kept.list.verticalScrollBar();
    for (const int value : {bar->maximum(), 0, bar->maximum() / 3}) {
        bar->setValue(value);
        QCOMPARE(kept.rows->widget(far), pinned);
        QCOMPARE(static_cast<QLabel *>(pinned)->text(), far->text());
        QCOMPARE(pinned->geometry().top(), kept.list.visualItemRect(far).top());
        QCOMPARE(kept.wrongRows(), QStringList());
    }
    kept.rows->setPinned({});
    kept.rows->refresh();
    QVERIFY(!kept.rows->widget(far));
}

// Each widget shows its row's text in a cell of its own layout that is as
// wide as the text: a refill changes the text, which the cell's layout
// follows only once it runs. The view paints right after a scroll, so the
// cells must be laid out by then, not by the layout requests the event loop
// sends later (which made every row paint twice per scroll).
void TestLazyRowWidgets::aRefilledWidgetIsLaidOutBeforeThePaint()
{
    QListWidget list;
    list.resize(400, 10 * kRowHeight + 2 * list.frameWidth());
    for (int i = 0; i < 3000; ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("行 %1 ").arg(i) + QString(i % 7, QLatin1Char('x')));
        item->setSizeHint(QSize(0, kRowHeight));
        list.addItem(item);
    }
    auto *rows = new LazyRowWidgets(&list, kRowHeight, [&list](QListWidgetItem *item) {
        auto *row = new QWidget(list.viewport());
        auto *rowLayout = new QHBoxLayout(row);
        auto *cell = new QWidget(row);
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(item->text(), cell);
        label->setObjectName(QStringLiteral("text"));
        cellLayout->addWidget(label);
        rowLayout->addWidget(cell);
        rowLayout->addStretch();
        return row;
    });
    rows->setRefill([](QWidget *widget, QListWidgetItem *item) {
        widget->findChild<QLabel *>(QStringLiteral("text"))->setText(item->text());
        return true;
    });
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    rows->refresh();
    QScrollBar *bar = list.verticalScrollBar();
    for (const int value : {bar->maximum() / 2, bar->maximum() / 2 + 3 * kRowHeight, bar->maximum()}) {
        bar->setValue(value);
        QHash<QListWidgetItem *, QRect> placed;
        for (QListWidgetItem *item : rows->madeItems()) {
            auto *label = rows->widget(item)->findChild<QLabel *>(QStringLiteral("text"));
            QCOMPARE(label->text(), item->text());
            placed.insert(item, label->geometry());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QListWidgetItem *item : rows->madeItems())
            QCOMPARE(rows->widget(item)->findChild<QLabel *>(QStringLiteral("text"))->geometry(),
                placed.value(item));
    }
}

void TestLazyRowWidgets::aWidgetDeletedElsewhereIsForgotten()
{
    KeptRows kept(200);
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    QListWidgetItem *first = kept.list.item(0);
    const int made = kept.rows->madeCount();
    delete kept.rows->widget(first);
    QVERIFY(!kept.rows->widget(first));
    QCOMPARE(kept.rows->madeCount(), made - 1);
    kept.rows->refresh();
    QVERIFY(kept.rows->widget(first));
    QCOMPARE(kept.wrongRows(), QStringList());
    // A kept widget deleted while between rows is not handed out again.
    QScrollBar *bar = kept.list.verticalScrollBar();
    bar->setValue(bar->maximum());
    const QList<QLabel *> labels = kept.list.viewport()->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->isHidden())
            delete label;
    }
    bar->setValue(0);
    QCOMPARE(kept.wrongRows(), QStringList());
}

void TestLazyRowWidgets::widgetsGoneWithTheViewportAreNoRowsAnyMore()
{
    // A list being destroyed deletes its viewport (and the kept widgets in
    // it) before it empties its rows: an owner that lets the widgets go as
    // the rows are emptied touches none of them.
    auto *kept = new KeptRows(100);
    QVERIFY(QTest::qWaitForWindowExposed(&kept->list));
    QTRY_VERIFY(kept->rows->madeCount() > 0);
    LazyRowWidgets *rows = kept->rows;
    int leftOver = -1;
    QObject::connect(kept->list.model(), &QAbstractItemModel::modelAboutToBeReset, rows, [&] {
        rows->forgetAll();
        leftOver = rows->madeCount() + rows->spareCount();
    });
    delete kept;
    QCOMPARE(leftOver, 0);
}

void TestLazyRowWidgets::rowsOfTheirOwnWidthsSitAsItemWidgetsDo()
{
    // Rows of differing heights and widths, some wider than a list without
    // a horizontal scroll bar: the view gives its item widgets the widest
    // row's width, so the kept widgets take it too, also once a wider row
    // comes.
    const auto fill = [](QListWidget &list, int count, int from) {
        for (int i = from; i < from + count; ++i) {
            auto *item = new QListWidgetItem(QStringLiteral("row %1").arg(i));
            item->setSizeHint(i % 3 == 0 ? QSize(800, 60) : QSize(709, 124));
            item->setData(kKindRole, i % 3 == 0 ? "heading" : "plain");
            list.addItem(item);
        }
    };
    QListWidget kept;
    QListWidget placed;
    for (QListWidget *list : {&kept, &placed}) {
        list->resize(700, 500);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        fill(*list, 30, 0);
        list->show();
    }
    auto *rows = new LazyRowWidgets(&kept, [&kept](QListWidgetItem *item) -> QWidget * {
        if (item->data(kKindRole).toString() != QLatin1String("plain"))
            return nullptr;
        return new QLabel(item->text(), kept.viewport());
    });
    rows->setRefill([](QWidget *widget, QListWidgetItem *item) {
        if (item->data(kKindRole).toString() != QLatin1String("plain"))
            return false;
        static_cast<QLabel *>(widget)->setText(item->text());
        return true;
    });
    rows->refresh();
    QVERIFY(QTest::qWaitForWindowExposed(&kept));
    const auto sitAlike = [&] {
        QTRY_VERIFY(rows->madeCount() > 0);
        // The view's own item widgets follow its layout.
        placed.doItemsLayout();
        for (QListWidgetItem *item : rows->madeItems()) {
            QListWidgetItem *twin = placed.item(kept.row(item));
            if (!placed.itemWidget(twin))
                placed.setItemWidget(twin, new QWidget);
            QTRY_COMPARE(rows->widget(item)->geometry(), placed.itemWidget(twin)->geometry());
        }
    };
    sitAlike();
    if (QTest::currentTestFailed())
        return;
    for (QListWidget *list : {&kept, &placed}) {
        auto *wider = new QListWidgetItem(QStringLiteral("wider"));
        wider->setSizeHint(QSize(900, 60));
        wider->setData(kKindRole, "heading");
        list->addItem(wider);
    }
    sitAlike();
}

void TestLazyRowWidgets::aFitRefillsTheKeptWidgetThatChangesLeast()
{
    // Rows of two looks, one after the other: a kept widget shows another
    // look only after a restyle, which the fit counts.
    KeptRows kept(5000);
    int restyled = 0;
    int refilled = 0;
    const auto lookOf = [](QListWidgetItem *item) { return item->listWidget()->row(item) % 2; };
    kept.rows->setRefill([&](QWidget *widget, QListWidgetItem *item) {
        if (widget->property("look").isValid() && widget->property("look").toInt() != lookOf(item))
            ++restyled;
        ++refilled;
        widget->setProperty("look", lookOf(item));
        static_cast<QLabel *>(widget)->setText(item->text());
        return true;
    });
    kept.rows->setFit([&](QWidget *widget, QListWidgetItem *item) {
        return widget->property("look").isValid() && widget->property("look").toInt() != lookOf(item) ? 1 : 0;
    });
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    QScrollBar *bar = kept.list.verticalScrollBar();
    int jumps = 0;
    for (int step = 1; step <= 20; ++step, ++jumps) {
        bar->setValue(step * bar->maximum() / 20 + (step % 3) * kRowHeight);
        QCOMPARE(kept.wrongRows(), QStringList());
    }
    // As many of each look leave as come: at most one restyle a jump, not
    // one for every other row refilled.
    QVERIFY2(restyled <= jumps, qPrintable(QString::number(restyled)));
    QVERIFY(refilled > 10 * jumps);
}

void TestLazyRowWidgets::rowsReplacedAreRefilledOnce_data()
{
    QTest::addColumn<double>("at");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("how");
    // Where the list was scrolled (a fraction of its range), the new rows,
    // and how they come: 0 replaceRowsInOrder (the place kept), 1 emptied
    // and added one by one with the place kept, 2 the same left to the
    // view's own layout.
    QTest::newRow("at the top, as many rows") << 0.0 << 5000 << 0;
    QTest::newRow("in the middle, as many rows") << 0.5 << 5000 << 0;
    QTest::newRow("in the middle, a third of the rows") << 0.5 << 1700 << 0;
    QTest::newRow("at the end, a third of the rows") << 1.0 << 1700 << 0;
    QTest::newRow("in the middle, more rows") << 0.5 << 8000 << 0;
    QTest::newRow("in the middle, added one by one") << 0.5 << 5000 << 1;
    QTest::newRow("in the middle, laid out by the view") << 0.5 << 3000 << 2;
}

void TestLazyRowWidgets::rowsReplacedAreRefilledOnce()
{
    QFETCH(double, at);
    QFETCH(int, rows);
    QFETCH(int, how);
    KeptRows kept(5000);
    QVERIFY(QTest::qWaitForWindowExposed(&kept.list));
    QScrollBar *bar = kept.list.verticalScrollBar();
    bar->setValue(int(at * bar->maximum()));
    QCoreApplication::processEvents();
    const int made = kept.made;
    kept.refilled = 0;
    kept.rows->forgetAll();
    QVector<QListWidgetItem *> items;
    for (int i = 0; i < rows; ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("new %1").arg(i));
        item->setSizeHint(QSize(0, kRowHeight));
        item->setData(kKindRole, "plain");
        items << item;
    }
    const int scrolled = bar->value();
    if (how == 0) {
        SortKeyItem::replaceRowsInOrder(&kept.list, items);
    } else {
        kept.list.clear();
        for (QListWidgetItem *item : qAsConst(items))
            kept.list.addItem(item);
        if (how == 1) {
            kept.list.doItemsLayout();
            bar->setValue(scrolled);
        }
    }
    kept.rows->refresh();
    QTRY_VERIFY(kept.rows->madeCount() > 0);
    QCoreApplication::processEvents();
    QCOMPARE(kept.wrongRows(), QStringList());
    // Every kept widget took one row of the new ones: none was filled
    // first for a row at a place the list had only while it was replaced.
    QCOMPARE(kept.made, made);
    QCOMPARE(kept.refilled, kept.rows->madeCount());
    if (how != 2)
        QCOMPARE(bar->value(), qMin(scrolled, bar->maximum()));
}

ORV_TEST_CLASS(TestLazyRowWidgets);

#include "tst_lazyrowwidgets.moc"
