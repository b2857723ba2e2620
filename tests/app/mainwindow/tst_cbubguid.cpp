// Bubble guides: bubGuid.ini (due until marked, written on first read, made
// with every guide due only when missing), the bubble's dress and size by
// its text, its place by side, the overlay's parent and the clicks through
// a guide.
#include "mainwindowfixture.h"

#include <app/guide/cbubguiditem.h>
#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <app/guide/cbubwidget.h>
#include <support/testregistry.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

using Wrapper = bool (CBubGuidManager::*)();
using Marker = bool (CBubGuidManager::*)(bool);

// Keys come back with their group, as in HOME/HOME_Home, so a test can compare whole paths. A
// missing file reads as an empty list.
QStringList allKeys()
{
    QSettings settings(CBubGuidManager::filePath(), QSettings::IniFormat);
    return settings.allKeys();
}

// A key that is not in the file gives an invalid QVariant, whose text is empty. Comparing that
// text with "true" or "false" therefore fails on a missing key instead of passing by accident.
QVariant stored(const QString &groupKey)
{
    QSettings settings(CBubGuidManager::filePath(), QSettings::IniFormat);
    return settings.value(groupKey);
}

// Both events go straight to the given widget, with no search for what lies under the pointer.
// This shows what a widget does with a click, not whether a click would reach it; the tests about
// delivery click the QWindow instead. The widget must outlive its own press, because the release
// uses the same raw pointer.
void pressOn(QWidget *widget, const QPoint &at = QPoint(5, 5))
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// QFETCH takes its values out of QVariant, which accepts a pointer to member only once its type is
// declared. The macro has to stand at global scope, so it comes after the unnamed namespace that
// holds the aliases.
Q_DECLARE_METATYPE(Wrapper)
Q_DECLARE_METATYPE(Marker)

class TestBubGuid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theFileLiesInTheTestsOwnDataFolder();
    void aGuideIsDueUntilMarkedAndItsKeyIsWrittenOnFirstRead_data();
    void aGuideIsDueUntilMarkedAndItsKeyIsWrittenOnFirstRead();
    void resetWritesAllTwelveKeysOnlyWhenTheFileIsMissing_data();
    void resetWritesAllTwelveKeysOnlyWhenTheFileIsMissing();
    void bubbleTextAreaWidensAfterFiftyCharacters_data();
    void bubbleTextAreaWidensAfterFiftyCharacters();
    void bubbleStandsBySideOfItsPoint_data();
    void bubbleStandsBySideOfItsPoint();
    void bubbleNearTheEdgeStaysInsideTheWindow_data();
    void bubbleNearTheEdgeStaysInsideTheWindow();
    void clicksWalkTheStepsAndTheLastOneAsksToClose();
    void aClickBesideTheBubbleEndsTheGuideAndStillActs_data();
    void aClickBesideTheBubbleEndsTheGuideAndStillActs();
    void aClickInAnotherWindowActsAndLeavesTheGuide();
    void theOverlayCoversTheShadeWhileADialogIsOpen();
    void aNativeOverlayLetsTheWindowSystemsClicksThrough();
    void aGuideWithoutWindowOrStepsEndsAtOnce();
    void aGuideEndsWhenItsPageIsHidden_data();
    void aGuideEndsWhenItsPageIsHidden();

private:
    // Host of the guides under test, made anew by init() and destroyed by cleanup(). Overlays,
    // tabs and buttons given to it as children go with it.
    std::unique_ptr<QWidget> m_window;
};

// Qt Test runs this before each test function and each data row, so no row sees the bubGuid.ini or
// the window of the row before it.
void TestBubGuid::init()
{
    QFile::remove(CBubGuidManager::filePath());
    m_window = std::make_unique<QWidget>();
    // The style sheet selects by this name, so the background applies to the host alone and is not
    // passed on to the overlay, bubble or other child widgets.
    m_window->setObjectName(QStringLiteral("guideHost"));
    m_window->setStyleSheet(QStringLiteral("QWidget#guideHost{background:#f8f8f8;}"));
    m_window->resize(900, 600);
    auto *layout = new QVBoxLayout(m_window.get());
    auto *label = new QLabel(QStringLiteral("项目主页：任务、文档与成员"), m_window.get());
    label->setObjectName(QStringLiteral("anchorLabel"));
    // The alignment keeps the label at its own size in the corner. Without it the label would fill
    // the layout, and the point below its bottom edge would lie at the foot of the window.
    layout->addWidget(label, 0, Qt::AlignLeft | Qt::AlignTop);
    m_window->move(40, 30);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A guide made without a parent finds its window through this manager;
    // aGuideWithoutWindowOrStepsEndsAtOnce() sets it to null to show the other case.
    CWidgetManager::instance()->setMainWindow(m_window.get());
}

// The shared reset runs first, while the window that init() registered still exists; the window
// itself is destroyed after it.
void TestBubGuid::cleanup()
{
    mwtest::resetWindows();
    m_window.reset();
}

void TestBubGuid::theFileLiesInTheTestsOwnDataFolder()
{
    const QString path = CBubGuidManager::filePath();
    QVERIFY2(
        path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)), qPrintable(path));
    // In test mode QStandardPaths puts a qttest folder into its locations. Were it absent, the
    // remove in init() would delete the guide file of whoever runs the tests.
    QVERIFY2(path.contains(QStringLiteral("qttest")), qPrintable(path));
    QVERIFY(path.endsWith(QStringLiteral("/bubGuid.ini")));
}

// Each row pairs a query with its marker and the one key both must use, so a pair that read one
// key and wrote another would fail. The four rows come from four different groups.
void TestBubGuid::aGuideIsDueUntilMarkedAndItsKeyIsWrittenOnFirstRead_data()
{
    QTest::addColumn<Wrapper>("query");
    QTest::addColumn<Marker>("mark");
    QTest::addColumn<QString>("groupKey");

    QTest::newRow("home") << &CBubGuidManager::needsHomeGuide << &CBubGuidManager::setHomeGuide
                          << "HOME/HOME_Home";
    QTest::newRow("notification centre") << &CBubGuidManager::needsMessageHomeGuide
                                         << &CBubGuidManager::setMessageHomeGuide << "MESSAGE/MESSAGE_Home";
    QTest::newRow("gantt") << &CBubGuidManager::needsProjectGanttGuide
                           << &CBubGuidManager::setProjectGanttGuide << "PROJECT/PROJECT_Gantt";
    QTest::newRow("sales settings") << &CBubGuidManager::needsTeamXsszGuide
                                    << &CBubGuidManager::setTeamXsszGuide << "TEAM/TEAM_XSSZ";
}

// Follows one key from missing, to written as true by the first question, to false after marking.
// The last check takes the user bits out of the permissions, since QFile can report the current
// user's rights beside the owner's; what remains must be exactly owner read and owner write, with
// nothing for group or others.
void TestBubGuid::aGuideIsDueUntilMarkedAndItsKeyIsWrittenOnFirstRead()
{
    QFETCH(Wrapper, query);
    QFETCH(Marker, mark);
    QFETCH(QString, groupKey);
    CBubGuidManager *guides = CBubGuidManager::instance();

    QVERIFY(!QFile::exists(CBubGuidManager::filePath()));
    // The inner parentheses are needed, because a call binds more tightly than the ->* operator.
    QVERIFY((guides->*query)());
    // The question itself has written its key, and that key alone; the other guides stay absent
    // until they are asked about or reset.
    QCOMPARE(allKeys(), QStringList {groupKey});
    QCOMPARE(stored(groupKey).toString(), QStringLiteral("true"));
    // Now the key exists and is read back. Asking twice does not count as having shown the guide.
    QVERIFY((guides->*query)());
    // The value passed is whether the guide is still due, not whether it was seen, so false is
    // what marks it as shown.
    QVERIFY((guides->*mark)(false));
    QVERIFY(!(guides->*query)());
    QCOMPARE(stored(groupKey).toString(), QStringLiteral("false"));
    // What the user has seen is the user's alone.
    QCOMPARE(QFile::permissions(CBubGuidManager::filePath()) & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
}

void TestBubGuid::resetWritesAllTwelveKeysOnlyWhenTheFileIsMissing_data()
{
    QTest::addColumn<QByteArray>("existing"); // "-": no file
    QTest::addColumn<int>("keys");

    QTest::newRow("missing file") << QByteArray("-") << 12;
    // The file's existence decides, not its content: an empty file stays empty and gets none of
    // the twelve keys.
    QTest::newRow("empty file") << QByteArray() << 0;
    // One key goes in and one comes out. The reset neither turns it back to true nor adds the
    // eleven others.
    QTest::newRow("a shown guide stays shown") << QByteArray("[HOME]\nHOME_Home=false\n") << 1;
}

void TestBubGuid::resetWritesAllTwelveKeysOnlyWhenTheFileIsMissing()
{
    QFETCH(QByteArray, existing);
    QFETCH(int, keys);
    if (existing != "-") {
        // The block ends the file's life before the reset runs. QFile buffers its writes, and the
        // destructor flushes and closes, so the manager finds the complete text.
        QFile file(CBubGuidManager::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(existing);
    }
    CBubGuidManager::instance()->resetAllGuides(true);
    // Read before the needsHomeGuide() question further down, since a question writes its key when
    // that is missing and could change the count.
    const QStringList written = allKeys();
    QCOMPARE(written.size(), keys);
    // True for the missing file alone: twelve keys spread over four groups, each of them due.
    if (keys == 12) {
        QSettings settings(CBubGuidManager::filePath(), QSettings::IniFormat);
        QCOMPARE(settings.childGroups().size(), 4);
        for (const QString &key : written)
            QCOMPARE(settings.value(key).toString(), QStringLiteral("true"));
    }
    if (existing.contains("HOME_Home=false"))
        QVERIFY(!CBubGuidManager::instance()->needsHomeGuide());
}

// The first two rows stand on either side of the limit: 50 characters still get the 200 wide text
// area, 51 get 250. Together the rows also go through the four sides, 0 to 3, which name the
// arrow's edge as left, top, right and bottom.
void TestBubGuid::bubbleTextAreaWidensAfterFiftyCharacters_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("minimumWidth");
    QTest::addColumn<QString>("status");

    QTest::newRow("50 characters") << 50 << 1 << 200 << "top";
    QTest::newRow("51 characters") << 51 << 0 << 250 << "left";
    QTest::newRow("short, right") << 12 << 2 << 200 << "right";
    QTest::newRow("long, bottom") << 80 << 3 << 250 << "bottom";
}

void TestBubGuid::bubbleTextAreaWidensAfterFiftyCharacters()
{
    QFETCH(int, length);
    QFETCH(int, side);
    QFETCH(int, minimumWidth);
    QFETCH(QString, status);

    CBubGuidItem bubble;
    // Repeats one character, so the length is exact. It takes three bytes in UTF-8, so a limit
    // counted in bytes would already widen the bubble at 17 characters.
    const QString text = QString(length, QChar(0x4efb)); // 任
    // The bubble is never shown here, so its size has to be right as soon as setStep() returns,
    // without waiting for a layout pass on show.
    bubble.setStep(side, text);
    QCOMPARE(bubble.textAreaMinimumWidth(), minimumWidth);
    QCOMPARE(bubble.status(), status);
    QCOMPARE(bubble.text(), text);
    // The bubble holds its text area and the margins that clear the arrow.
    QVERIFY(bubble.width() >= minimumWidth + 20);
    QVERIFY(bubble.height() > 35);
}

void TestBubGuid::bubbleStandsBySideOfItsPoint_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("arrow left") << 0;
    QTest::newRow("arrow top") << 1;
    QTest::newRow("arrow right") << 2;
    QTest::newRow("arrow bottom") << 3;
}

void TestBubGuid::bubbleStandsBySideOfItsPoint()
{
    QFETCH(int, side);
    // The arithmetic, as in the guide tables: 240 x 81, halves toward zero.
    const QPoint p(500, 300);
    // Half of 240 is 120 and half of 81 is 40. Arrow left: x stays 500, y is 300 - 40 = 260. Arrow
    // top: x is 500 - 120 = 380, y stays 300. Arrow right: x is 500 - 240 = 260, y is 260. Arrow
    // bottom: x is 380, y is 300 - 81 = 219.
    const QList<QPoint> expected {{500, 260}, {380, 300}, {260, 260}, {380, 219}};
    QCOMPARE(CBubGuidWidget::bubbleTopLeft(p, QSize(240, 81), side), expected.at(side));

    // On screen: the bubble's corner is there in screen terms.
    const QPoint point = m_window->mapToGlobal(QPoint(450, 300));
    CBubGuidWidget guide;
    // Steps carry screen coordinates, hence the mapping above. The point is the centre of the 900
    // x 600 host, which leaves room on all four sides, so the shift that keeps bubbles inside the
    // window does not come into play.
    guide.setGuideSteps({{point.x(), point.y(), QStringLiteral("点击这里新建项目"), side}});
    CBubGuidItem *bubble = guide.bubble();
    QVERIFY(bubble && bubble->isVisible());
    // Uses the bubble's real size, which depends on the text and font, not the 240 x 81 of the
    // worked table.
    QCOMPARE(bubble->mapToGlobal(QPoint(0, 0)), CBubGuidWidget::bubbleTopLeft(point, bubble->size(), side));
}

// Each point lies 5 pixels from an edge, with the side that would push the bubble across it. A
// bubble with this text is at least 220 wide, so with the arrow on top at x = 895 it would reach
// to 1005 or more in a window 900 wide.
void TestBubGuid::bubbleNearTheEdgeStaysInsideTheWindow_data()
{
    QTest::addColumn<QPoint>("point"); // in the window
    QTest::addColumn<int>("side");
    QTest::newRow("right edge, arrow top") << QPoint(895, 40) << 1;
    QTest::newRow("left edge, arrow top") << QPoint(5, 40) << 1;
    QTest::newRow("bottom edge, arrow left") << QPoint(300, 595) << 0;
    QTest::newRow("top edge, arrow bottom") << QPoint(300, 5) << 3;
}

void TestBubGuid::bubbleNearTheEdgeStaysInsideTheWindow()
{
    QFETCH(QPoint, point);
    QFETCH(int, side);
    const QPoint global = m_window->mapToGlobal(point);
    CBubGuidWidget guide;
    guide.setGuideSteps(
        {{global.x(), global.y(), QStringLiteral("此处可新建子项目，子项目与主项目数据完全独立"), side}});
    CBubGuidItem *bubble = guide.bubble();
    QVERIFY(bubble && bubble->isVisible());
    // Goes through screen coordinates because the bubble sits in the overlay, so its own position
    // is not relative to the host.
    const QRect inWindow(m_window->mapFromGlobal(bubble->mapToGlobal(QPoint(0, 0))), bubble->size());
    QVERIFY2(m_window->rect().contains(inWindow),
        qPrintable(QStringLiteral("%1,%2 %3x%4")
                       .arg(inWindow.x())
                       .arg(inWindow.y())
                       .arg(inWindow.width())
                       .arg(inWindow.height())));
}

void TestBubGuid::clicksWalkTheStepsAndTheLastOneAsksToClose()
{
    auto *anchor = m_window->findChild<QLabel *>(QStringLiteral("anchorLabel"));
    // Middle of the label's bottom edge, so a bubble with its arrow on top hangs directly below
    // the text.
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    QList<BubGuidStep> steps {
        {below.x(), below.y(),
            QStringLiteral(
                "当和你有关的项目、公司有新的动态时，例如你被加入到某公司，你都可以在此接收到通知"),
            1},
        {below.x() + 200, below.y() + 150, QStringLiteral("第二步：拖动进度条调整任务进度"), 0},
    };
    auto *guide = new CBubGuidWidget;
    // The spy is attached before the steps are set, so that a signal sent while the guide starts
    // would be counted too.
    QSignalSpy closed(guide, &CBubGuidWidget::signal_close);
    guide->setGuideSteps(steps);
    // The overlay belongs to the guide's workings and may be deleted by it; QPointer then turns
    // null instead of dangling. The same holds for the first bubble below.
    QPointer<CBubWidget> overlay = guide->overlay();
    QVERIFY(overlay && overlay->isVisible());
    QCOMPARE(overlay->parentWidget(), m_window.get());
    QCOMPARE(overlay->size(), m_window->size());
    QPointer<CBubGuidItem> first = guide->bubble();
    QVERIFY(first->text().startsWith(QStringLiteral("当和你有关的项目")));
    orvtest::saveWindowShot(m_window.get(), QStringLiteral("mainwindow_bubble_guide"));

    pressOn(first);
    // The old bubble may be deleted later from the event loop, so this waits for it to go. The
    // guide then already has another bubble carrying the second text.
    QTRY_VERIFY(!first);
    QCOMPARE(guide->bubble()->text(), steps.at(1).text);
    QCOMPARE(closed.count(), 0);

    pressOn(guide->bubble(), QPoint(30, 20));
    QCOMPARE(closed.count(), 1);
    // The last step does not end on a press: each press asks again and the bubble stays. Whoever
    // owns the guide has to answer signal_close, here by deleting it.
    pressOn(guide->bubble());
    QCOMPARE(closed.count(), 2);
    QVERIFY(guide->bubble() && guide->bubble()->isVisible());

    delete guide;
    // Either outcome will do, deleted with the guide or left hidden, as long as nothing stays on
    // the page.
    QVERIFY(!overlay || !overlay->isVisible());
}

void TestBubGuid::aClickBesideTheBubbleEndsTheGuideAndStillActs_data()
{
    QTest::addColumn<bool>("onBubble");
    QTest::newRow("on the bubble: next step, the button under it untouched") << true;
    QTest::newRow("on a button beside it: the guide ends, the button is clicked") << false;
}

// The guide may end on clicks in the window it covers, but a click in a separate top-level window
// must act there and leave the guide running.
void TestBubGuid::aClickInAnotherWindowActsAndLeavesTheGuide()
{
    auto *guide = new CBubGuidWidget;
    const QPoint point = m_window->mapToGlobal(QPoint(200, 100));
    guide->setGuideSteps({{point.x(), point.y(), QStringLiteral("在此切换公司"), 1}});
    QPointer<CBubWidget> overlay = guide->overlay();
    QVERIFY(overlay && overlay->isVisible());
    // A window of its own (a tip, a chat), not the one the guide covers.
    QWidget other;
    // The button belongs to the window on the stack and goes with it at the end of the test.
    auto *button = new QPushButton(QStringLiteral("发送"), &other);
    button->setGeometry(10, 10, 100, 40);
    other.resize(200, 80);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QSignalSpy clicked(button, &QPushButton::clicked);
    // Sent to the QWindow, so Qt finds the target itself. The point (50, 30) lies inside the
    // button, which spans 10 to 110 across and 10 to 50 down.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!guide->hasEnded());
    QVERIFY(overlay->isVisible());
    delete guide;
}

void TestBubGuid::aClickBesideTheBubbleEndsTheGuideAndStillActs()
{
    QFETCH(bool, onBubble);
    // A button of the window, under the overlay, and a bubble over part of it.
    auto *button = new QPushButton(QStringLiteral("新建项目"), m_window.get());
    // Placed by hand and not added to the host's layout, which therefore leaves it here. The host
    // is already visible, so the child needs its own show() below.
    button->setGeometry(300, 250, 200, 120);
    button->show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    // The button's top middle, (400, 250) in the window. With side 1 the bubble hangs down from
    // there and covers part of the button, leaving its lower right corner free for the other row.
    const QPoint point = button->mapToGlobal(QPoint(100, 0));
    auto *guide = new CBubGuidWidget;
    QSignalSpy closed(guide, &CBubGuidWidget::signal_close);
    guide->setGuideSteps({{point.x(), point.y(), QStringLiteral("点击这里新建项目"), 1},
        {point.x(), point.y() + 200, QStringLiteral("第二步：选择项目所属"), 1}});
    QPointer<CBubWidget> overlay = guide->overlay();
    QPointer<CBubGuidItem> bubble = guide->bubble();
    QVERIFY(overlay && overlay->isVisible() && bubble);

    // Clicked as the window system delivers it: to whatever lies under the
    // pointer in the window.
    const QPoint at = onBubble
        ? m_window->mapFromGlobal(bubble->mapToGlobal(QPoint(20, bubble->height() - 12)))
        : m_window->mapFromGlobal(button->mapToGlobal(QPoint(190, 110)));
    // Both points must lie on the button. Otherwise a count of no clicks on the bubble row would
    // prove nothing.
    QVERIFY(button->geometry().contains(at));
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    if (onBubble) {
        // The bubble took the click: the button below it heard nothing and the guide moved on
        // without asking to close.
        QCOMPARE(clicked.count(), 0);
        QTRY_VERIFY(!bubble);
        QCOMPARE(guide->bubble()->text(), QStringLiteral("第二步：选择项目所属"));
        QVERIFY(overlay->isVisible());
        QCOMPARE(closed.count(), 0);
        delete guide;
    } else {
        QCOMPARE(clicked.count(), 1);
        // The state and the overlay change during the click itself, whereas the signal may follow
        // from the event loop, which is why only the count below is waited for.
        QVERIFY(guide->hasEnded());
        QVERIFY(!overlay->isVisible());
        QTRY_COMPARE(closed.count(), 1);
        delete guide;
        // Nothing of the guide takes the next click.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(clicked.count(), 2);
    }
}

// While a shade is shown the guide lays its overlay on the shade instead of on the main window,
// and takes the shade's size. The guide is on the stack, so it is gone before cleanup() runs.
void TestBubGuid::theOverlayCoversTheShadeWhileADialogIsOpen()
{
    QWidget *shade = CWidgetManager::instance()->showShade(true, nullptr);
    QVERIFY(shade && shade->isVisible());
    CBubGuidWidget guide;
    const QPoint point = m_window->mapToGlobal(QPoint(100, 100));
    guide.setGuideSteps({{point.x(), point.y(), QStringLiteral("在此切换公司"), 1}});
    QCOMPARE(guide.overlay()->parentWidget(), shade);
    QCOMPARE(guide.overlay()->size(), shade->size());
}

// Beside a native sibling Qt gives the overlay a window of its own, and the
// window system hands that window every click over the page, whatever the
// overlay's attributes: its window lets input through.
void TestBubGuid::aNativeOverlayLetsTheWindowSystemsClicksThrough()
{
    CBubGuidWidget guide;
    const QPoint point = m_window->mapToGlobal(QPoint(100, 100));
    guide.setGuideSteps({{point.x(), point.y(), QStringLiteral("在此切换公司"), 1}});
    // A plain child widget has no window of its own. This pins the starting point, so the handle
    // found below is known to come from winId().
    QVERIFY(guide.overlay() && !guide.overlay()->windowHandle());
    // Forces a native window after the guide has set up its overlay. The transparent flag must
    // therefore also reach a window created late, not just one that exists when the guide starts.
    guide.overlay()->winId();
    QVERIFY(guide.overlay()->windowHandle());
    QVERIFY(guide.overlay()->windowHandle()->flags() & Qt::WindowTransparentForInput);
}

void TestBubGuid::aGuideWithoutWindowOrStepsEndsAtOnce()
{
    CBubGuidWidget noSteps;
    QSignalSpy closedNoSteps(&noSteps, &CBubGuidWidget::signal_close);
    noSteps.setGuideSteps({});
    // QSignalSpy::wait() succeeds on a signal that arrives while it waits. The close must thus
    // come from the event loop after setGuideSteps() has returned, which leaves the caller time to
    // connect. The second half relies on the same.
    QVERIFY(closedNoSteps.wait(5000));

    CWidgetManager::instance()->setMainWindow(nullptr);
    CBubGuidWidget noWindow;
    QSignalSpy closed(&noWindow, &CBubGuidWidget::signal_close);
    noWindow.setGuideSteps({{10, 10, QStringLiteral("无窗口"), 0}});
    // With no parent and no main window there is nothing to cover, so no overlay is made and the
    // guide just reports its end.
    QVERIFY(!noWindow.overlay());
    QVERIFY(closed.wait(5000));
}

void TestBubGuid::aGuideEndsWhenItsPageIsHidden_data()
{
    // How the guide knows its page: its parent widget (a chart tab starts
    // its guide so) or a named page (the home page's guide has no parent).
    QTest::addColumn<bool>("pageIsParent");
    // Whether the page is already hidden when the guide starts.
    QTest::addColumn<bool>("hiddenAtStart");
    QTest::newRow("parent, tab left") << true << false;
    QTest::newRow("named page, tab left") << false << false;
    QTest::newRow("parent, hidden at start") << true << true;
    QTest::newRow("named page, hidden at start") << false << true;
}

void TestBubGuid::aGuideEndsWhenItsPageIsHidden()
{
    QFETCH(bool, pageIsParent);
    QFETCH(bool, hiddenAtStart);
    // Two tabs of a page, as the project page holds the Gantt chart.
    auto *tabs = new QStackedWidget(m_window.get());
    auto *chartTab = new QWidget;
    auto *otherTab = new QWidget;
    // The first widget added becomes the current one, so the chart's tab is in front unless the
    // row switches it. Both tabs now belong to the stack.
    tabs->addWidget(chartTab);
    tabs->addWidget(otherTab);
    auto *chart = new QLabel(QStringLiteral("甘特图"), chartTab);
    m_window->layout()->addWidget(tabs);
    tabs->show();
    if (hiddenAtStart)
        tabs->setCurrentWidget(otherTab);
    // isVisible() takes the ancestors into account: the label is never hidden itself, only its tab
    // is. A guide watching its page must notice this case as well.
    QCOMPARE(chart->isVisible(), !hiddenAtStart);

    QPointer<CBubGuidWidget> guide = pageIsParent ? new CBubGuidWidget(chart) : new CBubGuidWidget;
    if (!pageIsParent)
        guide->setPage(chart);
    // Both ways of naming the page have to end in the same page(), and before the steps are set,
    // since that is when a page already hidden must be noticed.
    QCOMPARE(guide->page(), chart);
    // The guide deletes itself on its own signal, as its owner would arrange. deleteLater() puts
    // this off until the signal has reached the spy, and the QPointer shows when it has happened.
    connect(guide, &CBubGuidWidget::signal_close, guide, &QObject::deleteLater);
    QSignalSpy closed(guide, &CBubGuidWidget::signal_close);
    const QPoint point = chart->mapToGlobal(QPoint(10, 10));
    guide->setGuideSteps(
        {{point.x(), point.y(), QStringLiteral("左右拖动进度条，可更改任务组、任务的起止时间"), 1},
            {point.x(), point.y() + 40, QStringLiteral("第二步"), 0}});
    QPointer<CBubWidget> overlay = guide->overlay();
    if (hiddenAtStart) {
        // Nothing is laid over the other tab.
        QVERIFY(!overlay || !overlay->isVisible());
    } else {
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(closed.count(), 0);
        // The user opens the other tab: the bubble goes at once.
        tabs->setCurrentWidget(otherTab);
        // Checked without turning the event loop: the overlay has to go during the tab change, or
        // the bubble would stand over the other tab for a moment.
        QVERIFY(!overlay->isVisible());
        QVERIFY(guide->hasEnded());
    }
    QVERIFY(closed.wait(5000));
    // Exactly one close, even though the guide had a second step left.
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(!guide);

    // Back on the chart tab no bubble of that guide shows again.
    tabs->setCurrentWidget(chartTab);
    // With the overlay deleted the list is empty and the loop passes; one that is still there has
    // to stay hidden.
    for (CBubWidget *left : m_window->findChildren<CBubWidget *>())
        QVERIFY(!left->isVisible());
}

ORV_TEST_CLASS(TestBubGuid);

#include "tst_cbubguid.moc"
