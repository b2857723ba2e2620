/*
 * Tests a page stack that slides between its pages and a tab widget that swaps tab pictures and
 * tells its pages which one is active. A slide runs on the event loop and the current index
 * changes only at its end, so the stack tests wait for signal_slideFinished before they read the
 * result. Solid page colours let the painting test tell from single pixels which page is where.
 * The tab tests use pages that record the calls they get, and compare rendered icons with the
 * picture paths the tab widget reports.
 */
#include <support/testregistry.h>
#include <widgets/containers/cstackedwidget.h>
#include <widgets/containers/ctabwidget.h>
#include <widgets/containers/itabwidget.h>

#include <QPointer>
#include <QTabBar>
#include <QtTest>

namespace {

// Without autoFillBackground a plain child widget would not paint its palette colour. The page has
// no parent yet; addWidget() gives it one.
QWidget *colouredPage(const QColor &color)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, color);
    page->setPalette(palette);
    return page;
}

// The position is the page index, and slidePaintsBothPages() relies on green being page 1 between
// red and blue.
const QColor pageColors[] = {Qt::red, Qt::green, Qt::blue};

// The caller owns the stack. It is already shown at 200 by 100, which the visibility check and the
// sampled pixels depend on.
CStackedWidget *threePages(int duration = 50)
{
    auto *stack = new CStackedWidget;
    for (const QColor &color : pageColors)
        stack->addWidget(colouredPage(color));
    stack->setDuration(duration);
    stack->resize(200, 100);
    stack->show();
    return stack;
}

// Keeps every setTabActive() value in order, so a test sees how often a page was told as well as
// what.
class TabPage : public QWidget, public ITabWidget
{
public:
    void setProjectId(qint64 projectId) override { this->projectId = projectId; }
    void setTabActive(bool active) override { activeCalls << active; }
    qint64 projectId = 0;
    QList<bool> activeCalls;
};

// QIcon has no equality operator, so both icons are rendered at the tab icon size and compared
// pixel by pixel.
bool tabShows(CTabWidget &tabs, int index, const QString &path)
{
    const QSize size(50, 34);
    return tabs.tabIcon(index).pixmap(size).toImage() == QIcon(path).pixmap(size).toImage();
}

} // namespace

class TestStackedWidget : public QObject
{
    Q_OBJECT
private slots:
    void slidesWrapAround_data();
    void slidesWrapAround();
    void secondCallDuringSlideIgnored();
    void slidePaintsBothPages_data();
    void slidePaintsBothPages();
    void deletingMidSlideIsSafe();
    void emptyStackDoesNothing();

    void tabIcons();
    void tabClickActivatesOnlyItsPage();
    void selectTabAndProjectId();
};

void TestStackedWidget::slidesWrapAround_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("forwardDirection");
    QTest::addColumn<int>("target");
    // next() goes one page up and forward() one page down, both wrapping over three pages: next
    // from 2 gives 0, forward from 0 gives 2.
    QTest::newRow("next from 0") << 0 << false << 1;
    QTest::newRow("next on the last page") << 2 << false << 0;
    QTest::newRow("forward on page 0") << 0 << true << 2;
    QTest::newRow("forward from 2") << 2 << true << 1;
}

void TestStackedWidget::slidesWrapAround()
{
    QFETCH(int, start);
    QFETCH(bool, forwardDirection);
    QFETCH(int, target);
    std::unique_ptr<CStackedWidget> stack(threePages());
    stack->setCurrentIndex(start);
    QSignalSpy finished(stack.get(), &CStackedWidget::signal_slideFinished);
    if (forwardDirection)
        stack->forward();
    else
        stack->next();
    // The call returns at once; the slide ends on the event loop.
    QVERIFY(stack->isAnimating());
    // Still the old page: code that reads the index right after next() or forward() does not get
    // the target.
    QCOMPARE(stack->currentIndex(), start);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.last().at(0).toInt(), target);
    QCOMPARE(stack->currentIndex(), target);
    QVERIFY(!stack->isAnimating());
    QVERIFY(stack->currentWidget()->isVisible());
}

void TestStackedWidget::secondCallDuringSlideIgnored()
{
    std::unique_ptr<CStackedWidget> stack(threePages());
    QSignalSpy finished(stack.get(), &CStackedWidget::signal_slideFinished);
    // All three calls come before the event loop runs. Only the first counts, so the stack goes
    // from 0 to 1 and the others are dropped.
    stack->next();
    stack->next();
    stack->forward();
    QVERIFY(finished.wait(5000));
    QCOMPARE(stack->currentIndex(), 1);
    QCOMPARE(finished.count(), 1);
    stack->next(); // a new slide once the first is over
    QVERIFY(finished.wait(5000));
    QCOMPARE(stack->currentIndex(), 2);
}

void TestStackedWidget::slidePaintsBothPages_data()
{
    QTest::addColumn<bool>("forwardDirection");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    // From page 1 (green): next brings blue in from the right, forward red
    // in from the left.
    QTest::newRow("next") << false << QColor(Qt::green) << QColor(Qt::blue);
    QTest::newRow("forward") << true << QColor(Qt::red) << QColor(Qt::green);
}

void TestStackedWidget::slidePaintsBothPages()
{
    QFETCH(bool, forwardDirection);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    // A minute-long slide hardly moves by itself during the test, so the position set by hand
    // below is the one painted.
    std::unique_ptr<CStackedWidget> stack(threePages(60000));
    stack->setCurrentIndex(1);
    if (forwardDirection)
        stack->forward();
    else
        stack->next();
    // Feeds in a position in place of an animation tick. The samples at x 30 and x 130 need only
    // the seam between the pages to lie between them.
    stack->valueChanged_slot(QVariant(60.0));
    const QImage image = stack->grab().toImage();
    QCOMPARE(image.pixelColor(30, 50), left);
    QCOMPARE(image.pixelColor(130, 50), right);
}

void TestStackedWidget::deletingMidSlideIsSafe()
{
    // QPointer turns null when its object is destroyed, which the check after the delete uses.
    QPointer<CStackedWidget> doomed = threePages(30);
    doomed->next();
    QVERIFY(doomed->isAnimating());
    delete doomed;
    QVERIFY(doomed.isNull());
    // A slide that outlasts the deleted one: by its end the deleted stack's
    // animation would have finished too.
    std::unique_ptr<CStackedWidget> clock(threePages(120));
    QSignalSpy finished(clock.get(), &CStackedWidget::signal_slideFinished);
    clock->next();
    // The wait keeps the event loop running, so a leftover tick of the deleted stack would arrive
    // here.
    QVERIFY(finished.wait(5000));
    QCOMPARE(clock->currentIndex(), 1);
}

void TestStackedWidget::emptyStackDoesNothing()
{
    CStackedWidget stack;
    QSignalSpy finished(&stack, &CStackedWidget::signal_slideFinished);
    stack.next();
    stack.forward();
    QVERIFY(!stack.isAnimating());
    QCOMPARE(finished.count(), 0);
}

void TestStackedWidget::tabIcons()
{
    CTabWidget tabs;
    QCOMPARE(tabs.iconSize(), QSize(50, 34));
    QVERIFY(tabs.currentIcon(0).endsWith(QStringLiteral("Project details_file_hover.png")));
    QVERIFY(tabs.normalIcon(1).endsWith(QStringLiteral("Project details_dynamic.png")));
    QVERIFY(tabs.currentIcon(2).endsWith(QStringLiteral("Project details_chat_hover.png")));
    // Tab 5 has one picture for both looks, and index 9 gets the same normal picture as 6.
    QCOMPARE(tabs.currentIcon(5), tabs.normalIcon(5));
    QCOMPARE(tabs.normalIcon(9), tabs.normalIcon(6));
    QVERIFY(!QIcon(tabs.currentIcon(0)).pixmap(QSize(50, 34)).isNull()); // the pictures are built in
}

void TestStackedWidget::tabClickActivatesOnlyItsPage()
{
    CTabWidget tabs;
    TabPage *pages[3];
    // A reference to the array slot, so the assignment fills pages; the tab widget owns the pages
    // once added.
    for (TabPage *&page : pages) {
        page = new TabPage;
        tabs.addTab(page, QString());
    }
    tabs.setupTabIcons(); // the project page runs it again after adding its tabs
    tabs.resize(500, 300);
    tabs.show();
    QVERIFY(tabShows(tabs, 0, tabs.currentIcon(0)));
    // The click goes through the tab bar, so the widget must be sized and shown first for
    // tabRect(1) to be a real target.
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, Qt::NoModifier, tabs.tabBar()->tabRect(1).center());
    QCOMPARE(tabs.currentIndex(), 1);
    QVERIFY(tabShows(tabs, 0, tabs.normalIcon(0)));
    QVERIFY(tabShows(tabs, 1, tabs.currentIcon(1)));
    QVERIFY(tabShows(tabs, 2, tabs.normalIcon(2)));
    // One entry each: adding tabs, setting icons and showing told the pages nothing, and the click
    // also sends false to page 2, which was never active.
    QCOMPARE(pages[0]->activeCalls, QList<bool> {false});
    QCOMPARE(pages[1]->activeCalls, QList<bool> {true});
    QCOMPARE(pages[2]->activeCalls, QList<bool> {false});
}

void TestStackedWidget::selectTabAndProjectId()
{
    CTabWidget tabs;
    auto *page = new TabPage;
    tabs.addTab(page, QString());
    tabs.addTab(new QWidget, QString()); // not a project tab
    // With two tabs the valid indexes are 0 and 1, so 2 is ignored and no page is told anything.
    tabs.selectTab(2);
    QCOMPARE(tabs.currentIndex(), 0);
    QVERIFY(page->activeCalls.isEmpty());
    tabs.selectTab(1);
    QCOMPARE(tabs.currentIndex(), 1);
    // The plain widget now in front is skipped, while the project page still learns that it is
    // inactive.
    QCOMPARE(page->activeCalls, QList<bool> {false});
    tabs.setTabActiveAt(0, true);
    QCOMPARE(page->activeCalls.last(), true);
    tabs.setProjectId(4711);
    QCOMPARE(page->projectId, 4711);
    // The tab widget gives this name itself; the test never sets one.
    QCOMPARE(tabs.widget(1)->objectName(), QStringLiteral("centerWidget"));
    QVERIFY(tabShows(tabs, 1, tabs.currentIcon(1)));
}

ORV_TEST_CLASS(TestStackedWidget);
#include "tst_cstackedwidget.moc"
