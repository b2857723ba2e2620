/*
 * Checks the pager by turning its visible buttons and separators into one string and comparing
 * that with the expected layout, besides testing clamping, signals, typed input and the two count
 * labels. Most layout tests set the page count first and the current page second, because a page
 * is clamped to the count in force at that moment. The second argument of setCurrentPage decides
 * whether signal_currentpagechanged is emitted, and a page that ends up equal to the current one
 * emits nothing.
 */
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/lists/cflipoverwidget.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Searches the whole widget tree below the pager. The assertion stops a debug build at a wrong
// name, before a null pointer reaches a caller.
QWidget *child(QWidget *pager, const char *name)
{
    auto *w = pager->findChild<QWidget *>(QLatin1String(name));
    Q_ASSERT(w);
    return w;
}

// The page buttons share one object name, so the enclosing group is what tells them apart. Hidden
// buttons are returned too, and callers must filter them.
QList<QPushButton *> groupButtons(QWidget *pager, const char *group)
{
    return child(pager, group)->findChildren<QPushButton *>(QStringLiteral("btnPage"));
}

// What the user sees, left to right: page numbers, "…" for a separator and
// the current page in brackets, e.g. "1 2 3 … [9] 10 11 … 18 19 20".
QString shownPages(QWidget *pager)
{
    QStringList parts;
    // Visibility is asked relative to the pager, so the string is correct even for a pager that
    // was never shown.
    auto addGroup = [&](const char *group) {
        if (!child(pager, group)->isVisibleTo(pager))
            return;
        for (QPushButton *button : groupButtons(pager, group)) {
            if (!button->isVisibleTo(pager))
                continue;
            parts << (button->isChecked() ? QStringLiteral("[%1]").arg(button->text()) : button->text());
        }
    };
    auto addSeparator = [&](const char *name) {
        if (child(pager, name)->isVisibleTo(pager))
            parts << QStringLiteral("…");
    };
    // The order of these calls is the order in the string; widget positions are not looked at.
    addGroup("leftPagesWidget");
    addSeparator("leftSeparateLabel");
    addGroup("centerPagesWidget");
    addSeparator("rightSeparateLabel");
    addGroup("rightPagesWidget");
    return parts.join(QLatin1Char(' '));
}

QLineEdit *pageEdit(QWidget *pager)
{
    return static_cast<QLineEdit *>(child(pager, "pageLineEdit"));
}

} // namespace

class TestFlipOverWidget : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void layoutExamples_data();
    void layoutExamples();
    void layoutForEveryCountAndPage();
    void pageCountEdges();
    void setCurrentPageClamps();
    void clicksAndKeys();
    void counters();
    void screenshot();
};

void TestFlipOverWidget::construction()
{
    CFlipOverWidget pager;
    QCOMPARE(pager.objectName(), QStringLiteral("CFlipOverWidget"));
    QCOMPARE(pager.currentPage(), 1);
    QCOMPARE(pager.pageCount(), 1);
    // All nine buttons exist from the start, though one page shows just one of them.
    QCOMPARE(shownPages(&pager), QStringLiteral("[1]"));
    QVERIFY(!child(&pager, "zys_widget")->isVisibleTo(&pager));
    QVERIFY(!child(&pager, "widget_zs")->isVisibleTo(&pager));
    QCOMPARE(pager.findChildren<QPushButton *>(QStringLiteral("btnPage")).size(), 9);
    QCOMPARE(child(&pager, "btnPrev")->property("page").toString(), QStringLiteral("true"));
}

// Up to 9 pages appear in full. Beyond that nine numbers remain, split by the current page: for 20
// pages, pages 1 to 5 give 6 + 3 numbers, 6 to 15 give 3 + 3 + 3 with the page in the middle, and
// 16 to 20 give 3 + 6. The rows at 5, 6, 15 and 16 sit on these borders.
void TestFlipOverWidget::layoutExamples_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("shown");
    QTest::newRow("7 pages") << 7 << 3 << QStringLiteral("1 2 [3] 4 5 6 7");
    QTest::newRow("9 pages") << 9 << 9 << QStringLiteral("1 2 3 4 5 6 7 8 [9]");
    // A separator may stand for a single page, here 7.
    QTest::newRow("10 pages at 1") << 10 << 1 << QStringLiteral("[1] 2 3 4 5 6 … 8 9 10");
    QTest::newRow("20 pages at 1") << 20 << 1 << QStringLiteral("[1] 2 3 4 5 6 … 18 19 20");
    QTest::newRow("20 pages at 5") << 20 << 5 << QStringLiteral("1 2 3 4 [5] 6 … 18 19 20");
    QTest::newRow("20 pages at 6") << 20 << 6 << QStringLiteral("1 2 3 … 5 [6] 7 … 18 19 20");
    QTest::newRow("20 pages at 10") << 20 << 10 << QStringLiteral("1 2 3 … 9 [10] 11 … 18 19 20");
    QTest::newRow("20 pages at 15") << 20 << 15 << QStringLiteral("1 2 3 … 14 [15] 16 … 18 19 20");
    QTest::newRow("20 pages at 16") << 20 << 16 << QStringLiteral("1 2 3 … 15 [16] 17 18 19 20");
    QTest::newRow("20 pages at 20") << 20 << 20 << QStringLiteral("1 2 3 … 15 16 17 18 19 [20]");
}

void TestFlipOverWidget::layoutExamples()
{
    QFETCH(int, count);
    QFETCH(int, page);
    QFETCH(QString, shown);
    CFlipOverWidget pager;
    // Has to come first: while the count is still 1, a page such as 3 would be clamped to 1.
    pager.setPageCount(count);
    pager.setCurrentPage(page, false);
    QCOMPARE(shownPages(&pager), shown);
}

// For every count 1 to 20 and every page: the numbers are increasing and
// unique, start at 1, end at the count, show min(count, 9) buttons, the
// current page is the one checked button, and a separator stands exactly
// where numbers are skipped.
void TestFlipOverWidget::layoutForEveryCountAndPage()
{
    // One pager serves all 210 combinations, so each layout is also reached from the one before
    // it, not from a fresh widget.
    CFlipOverWidget pager;
    for (int count = 1; count <= 20; ++count) {
        pager.setPageCount(count);
        for (int page = 1; page <= count; ++page) {
            pager.setCurrentPage(page, false);
            const QString shown = shownPages(&pager);
            const QStringList parts = shown.split(QLatin1Char(' '));
            QList<int> numbers;
            int checked = 0;
            int previous = 0;
            bool gapAhead = false;
            for (const QString &part : parts) {
                if (part == QStringLiteral("…")) {
                    // A separator may neither come first nor follow another one.
                    QVERIFY2(!gapAhead && previous > 0, qPrintable(shown));
                    gapAhead = true;
                    continue;
                }
                QString digits = part;
                if (part.startsWith(QLatin1Char('['))) {
                    ++checked;
                    // Strips the brackets: "[10]" has four characters, and the two from index 1
                    // are "10".
                    digits = part.mid(1, part.size() - 2);
                    QCOMPARE(digits.toInt(), page);
                }
                const int number = digits.toInt();
                QVERIFY2(number > previous, qPrintable(shown));
                // Works in both directions. In "3 … 9" the jump and the separator are both
                // present, in "3 4" both are absent. With previous at 0, the first number passes
                // without a separator only if it is 1.
                QCOMPARE(number > previous + 1, gapAhead);
                gapAhead = false;
                previous = number;
                numbers << number;
            }
            QCOMPARE(checked, 1);
            QCOMPARE(numbers.first(), 1);
            QCOMPARE(numbers.last(), count);
            QCOMPARE(numbers.size(), qMin(count, 9));
        }
    }
}

void TestFlipOverWidget::pageCountEdges()
{
    CFlipOverWidget pager;
    QSignalSpy changed(&pager, &CFlipOverWidget::signal_currentpagechanged);
    pager.setPageCount(0);
    // Zero is raised to 1, which is already the count, so the page stays and nothing is announced.
    QCOMPARE(pager.pageCount(), 1);
    QCOMPARE(changed.count(), 0);

    pager.setPageCount(12);
    pager.setCurrentPage(11, true);
    // The one signal comes from setCurrentPage(); growing from 1 to 12 pages leaves the current
    // page alone.
    QCOMPARE(changed.count(), 1);
    const QString before = shownPages(&pager);
    pager.setPageCount(12); // the same count: nothing at all
    QCOMPARE(shownPages(&pager), before);
    QCOMPARE(changed.count(), 1);

    pager.setPageCount(5); // below the current page: back to page 1, announced
    QCOMPARE(pager.currentPage(), 1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toInt(), 1);
    QCOMPARE(pageEdit(&pager)->text(), QStringLiteral("1"));
    QCOMPARE(shownPages(&pager), QStringLiteral("[1] 2 3 4 5"));
}

void TestFlipOverWidget::setCurrentPageClamps()
{
    CFlipOverWidget pager;
    pager.setPageCount(8);
    QSignalSpy changed(&pager, &CFlipOverWidget::signal_currentpagechanged);
    pager.setCurrentPage(4, true);
    pager.setCurrentPage(0, true);
    QCOMPARE(pager.currentPage(), 1);
    pager.setCurrentPage(13, true);
    QCOMPARE(pager.currentPage(), 8);
    QCOMPARE(pageEdit(&pager)->text(), QStringLiteral("8"));
    pager.setCurrentPage(8, true); // the current page: nothing emitted
    // The three signals are for 1 to 4, for 0 clamped to 1, and for 13 clamped to 8. Clamping
    // comes before the comparison with the current page, so the request for 8 changes nothing.
    QCOMPARE(changed.count(), 3);
    pager.setCurrentPage(2, false);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(pager.currentPage(), 2);
}

void TestFlipOverWidget::clicksAndKeys()
{
    CFlipOverWidget pager;
    pager.show();
    pager.setPageCount(10);
    QSignalSpy changed(&pager, &CFlipOverWidget::signal_currentpagechanged);
    QTest::mouseClick(child(&pager, "btnPrev"), Qt::LeftButton); // at page 1: clamps, nothing
    QCOMPARE(changed.count(), 0);
    QTest::mouseClick(child(&pager, "btnNext"), Qt::LeftButton);
    QCOMPARE(changed.last().at(0).toInt(), 2);
    // At page 2 of 10 the right group shows 8, 9 and 10. The same button is examined after the
    // click, so the new layout must keep it alive and still showing page 10.
    QPushButton *ten = groupButtons(&pager, "rightPagesWidget").last();
    QCOMPARE(ten->text(), QStringLiteral("10"));
    QTest::mouseClick(ten, Qt::LeftButton);
    QCOMPARE(pager.currentPage(), 10);
    QVERIFY(ten->isChecked());
    QVERIFY(!ten->isDown());
    QTest::mouseClick(child(&pager, "btnNext"), Qt::LeftButton); // last page: nothing
    // One signal for page 2 and one for page 10.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(shownPages(&pager), QStringLiteral("1 2 3 … 5 6 7 8 9 [10]"));

    // Typing 12 and Enter on a 10-page pager: the validator lets it through,
    // the pager clamps it.
    pager.setCurrentPage(3, false);
    QLineEdit *edit = pageEdit(&pager);
    // Typed digits are inserted into the text already there, so a number left in the field would
    // become part of the entry.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(pager.currentPage(), 10);
    QCOMPARE(edit->text(), QStringLiteral("10"));
    QCOMPARE(changed.last().at(0).toInt(), 10);
}

// A setter writes its number only while its label is shown; for a hidden label the text stays the
// bare word. That is why the counts are set again after the labels are switched on.
void TestFlipOverWidget::counters()
{
    CFlipOverWidget pager;
    auto *selected = static_cast<QLabel *>(child(&pager, "label_yx"));
    auto *total = static_cast<QLabel *>(child(&pager, "label_qb"));
    pager.setSelectedCount(4);
    pager.setTotalCount(30);
    QCOMPARE(selected->text(), QStringLiteral("已选"));
    QCOMPARE(total->text(), QStringLiteral("全部"));
    // The first flag belongs to the selected count, the second to the total.
    pager.setCountLabelsVisible(false, true);
    QVERIFY(child(&pager, "widget_zs")->isVisibleTo(&pager));
    QVERIFY(!selected->isVisibleTo(&pager));
    pager.setTotalCount(30);
    pager.setSelectedCount(4);
    QCOMPARE(total->text(), QStringLiteral("全部 30"));
    QCOMPARE(selected->text(), QStringLiteral("已选"));
    // The argument order is the reverse of setCountLabelsVisible(): the first prefix goes to the
    // total, the second to the selected count. The trailing space is part of the prefix, as no
    // other is put before the number.
    pager.setCountPrefixes(QStringLiteral("未完成 "), QStringLiteral("总任务 "));
    QCOMPARE(total->text(), QStringLiteral("全部 30")); // changes at the next update
    pager.setCountLabelsVisible(true, true);
    pager.setTotalCount(7);
    pager.setSelectedCount(2);
    QCOMPARE(total->text(), QStringLiteral("未完成 7"));
    QCOMPARE(selected->text(), QStringLiteral("总任务 2"));
    pager.setCountLabelsVisible(false, false);
    QVERIFY(!child(&pager, "widget_zs")->isVisibleTo(&pager));
}

void TestFlipOverWidget::screenshot()
{
    CFlipOverWidget pager;
    pager.resize(968, 61);
    // Precedes the counts, since a count set on a hidden label would not appear in the picture.
    pager.setCountLabelsVisible(true, true);
    pager.setSelectedCount(3);
    pager.setTotalCount(196);
    pager.setPageCount(20);
    pager.setCurrentPage(10, false);
    pager.show();
    // Delivers pending layout requests, so the grab shows the final arrangement.
    QCoreApplication::sendPostedEvents();
    const QImage image = pager.grab().toImage();
    QVERIFY(image.save(widgetstest::screenshotPath(QStringLiteral("cflipoverwidget"))));
    // A grab is measured in device pixels, so this equals the widget's size only at a device pixel
    // ratio of 1.
    QCOMPARE(image.size(), QSize(968, 61));
}

ORV_TEST_CLASS(TestFlipOverWidget);
#include "tst_cflipoverwidget.moc"
