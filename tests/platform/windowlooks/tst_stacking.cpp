// A window kept above another: transient for it once shown, its native
// window made when it is first shown (where its opener placed it), never
// earlier, and never one made for the window it stays above.
#include <platform/windowlooks/stacking.h>
#include <support/testregistry.h>

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <memory>

class TestStacking : public QObject
{
    Q_OBJECT
private slots:
    void aPlacedWindowIsMadeWhereItWasPlacedAndStaysAbove();
    void aWindowShownBeforeFollowsAtOnceAndALaterCallNamesAnother();
    void nothingToStayAboveLeavesTheWindowAlone_data();
    void nothingToStayAboveLeavesTheWindowAlone();
};

namespace {

std::unique_ptr<QWidget> shownWindow(const QPoint &at)
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(QRect(at, QSize(300, 200)));
    window->show();
    return window;
}

// Counts the show events it hears of itself.
class ToolWindow : public QWidget
{
public:
    ToolWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    {
        resize(120, 80);
    }
    int shows = 0;

protected:
    void showEvent(QShowEvent *) override { ++shows; }
};

std::unique_ptr<ToolWindow> toolWindow()
{
    return std::make_unique<ToolWindow>();
}

} // namespace

void TestStacking::aPlacedWindowIsMadeWhereItWasPlacedAndStaysAbove()
{
    std::unique_ptr<QWidget> main = shownWindow(QPoint(50, 50));
    QWidget inside(main.get());
    std::unique_ptr<ToolWindow> notice = toolWindow();
    // Named by a widget inside it: its window is meant.
    stacking::keepAbove(notice.get(), &inside);
    QVERIFY(!notice->testAttribute(Qt::WA_WState_Created));
    notice->move(1000, 700);
    QVERIFY(!notice->testAttribute(Qt::WA_WState_Created));
    notice->show();
    QVERIFY(notice->windowHandle());
    QCOMPARE(notice->windowHandle()->transientParent(), main->windowHandle());
    QCOMPARE(notice->windowHandle()->position(), QPoint(1000, 700));
    // The window itself still hears of it.
    QCOMPARE(notice->shows, 1);
    // Shown again, it still stays above.
    notice->hide();
    notice->show();
    QCOMPARE(notice->windowHandle()->transientParent(), main->windowHandle());
}

void TestStacking::aWindowShownBeforeFollowsAtOnceAndALaterCallNamesAnother()
{
    std::unique_ptr<QWidget> first = shownWindow(QPoint(50, 50));
    std::unique_ptr<QWidget> second = shownWindow(QPoint(400, 50));
    std::unique_ptr<ToolWindow> tip = toolWindow();
    tip->show();
    stacking::keepAbove(tip.get(), first.get());
    QCOMPARE(tip->windowHandle()->transientParent(), first->windowHandle());
    stacking::keepAbove(tip.get(), second.get());
    QCOMPARE(tip->windowHandle()->transientParent(), second->windowHandle());
    tip->hide();
    tip->show();
    QCOMPARE(tip->windowHandle()->transientParent(), second->windowHandle());
    // Asked twice, one watcher does the work.
    stacking::keepAbove(tip.get(), second.get());
    QCOMPARE(tip->children().size(), 1);
}

void TestStacking::nothingToStayAboveLeavesTheWindowAlone_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("no window") << 0;
    QTest::newRow("itself") << 1;
    QTest::newRow("a window gone before it shows") << 2;
    QTest::newRow("a window never shown") << 3;
}

void TestStacking::nothingToStayAboveLeavesTheWindowAlone()
{
    QFETCH(int, kind);
    std::unique_ptr<ToolWindow> window = toolWindow();
    auto other = std::make_unique<QWidget>();
    QPointer<QWidget> over = kind == 0 ? nullptr : kind == 1 ? window.get() : other.get();
    stacking::keepAbove(window.get(), over);
    if (kind == 2)
        other.reset();
    window->show();
    QVERIFY(window->windowHandle());
    QVERIFY(!window->windowHandle()->transientParent());
    // The window never shown is not made for it.
    if (kind == 3)
        QVERIFY(!other->testAttribute(Qt::WA_WState_Created));
}

ORV_TEST_CLASS(TestStacking);
#include "tst_stacking.moc"
