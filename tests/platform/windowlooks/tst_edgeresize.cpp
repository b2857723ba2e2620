// The border band of a frameless window: which edges a point of it names,
// the resize cursor while the pointer is in it (and only while resizing is
// allowed), and the resize the window makes itself where the window system
// takes none over. The resize by the window manager is walked at a real X
// server (tests/e2e/desktop).
#include <platform/windowlooks/edgeresize.h>
#include <support/testregistry.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest>

Q_DECLARE_METATYPE(Qt::Edges)

namespace {

// A frameless window that counts the presses it gets.
class Frameless : public QWidget
{
public:
    Frameless()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        resize(400, 300);
        setMouseTracking(true);
    }
    int presses = 0;
    int releases = 0;
    int moves = 0;
    int leaves = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        ++releases;
        QWidget::mouseReleaseEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        ++moves;
        QWidget::mouseMoveEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        ++leaves;
        QWidget::leaveEvent(event);
    }
};

Qt::CursorShape overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

class TestEdgeResize : public QObject
{
    Q_OBJECT
private slots:
    void edgesOfAPoint_data();
    void edgesOfAPoint();
    void theBandShowsTheResizeCursorWhileAllowed_data();
    void theBandShowsTheResizeCursorWhileAllowed();
};

void TestEdgeResize::edgesOfAPoint_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Qt::Edges>("edges");
    const Qt::Edges none;
    QTest::newRow("inside") << QPoint(200, 150) << none;
    QTest::newRow("just inside the band") << QPoint(6, 150) << none;
    QTest::newRow("left") << QPoint(0, 150) << Qt::Edges(Qt::LeftEdge);
    QTest::newRow("left, band's inner pixel") << QPoint(5, 150) << Qt::Edges(Qt::LeftEdge);
    QTest::newRow("right") << QPoint(399, 150) << Qt::Edges(Qt::RightEdge);
    QTest::newRow("right, band's inner pixel") << QPoint(394, 150) << Qt::Edges(Qt::RightEdge);
    QTest::newRow("just inside the right band") << QPoint(393, 150) << none;
    QTest::newRow("top") << QPoint(200, 0) << Qt::Edges(Qt::TopEdge);
    QTest::newRow("bottom") << QPoint(200, 294) << Qt::Edges(Qt::BottomEdge);
    QTest::newRow("just inside the bottom band") << QPoint(200, 293) << none;
    QTest::newRow("top-left") << QPoint(0, 0) << (Qt::TopEdge | Qt::LeftEdge);
    // A corner reaches two bands along each edge.
    QTest::newRow("top-left, along the left") << QPoint(2, 11) << (Qt::TopEdge | Qt::LeftEdge);
    QTest::newRow("left, past the corner") << QPoint(2, 12) << Qt::Edges(Qt::LeftEdge);
    QTest::newRow("top-right, along the top") << QPoint(388, 3) << (Qt::TopEdge | Qt::RightEdge);
    QTest::newRow("bottom-right") << QPoint(399, 299) << (Qt::BottomEdge | Qt::RightEdge);
    QTest::newRow("bottom-left, along the bottom") << QPoint(11, 297) << (Qt::BottomEdge | Qt::LeftEdge);
    QTest::newRow("outside") << QPoint(400, 150) << none;
    QTest::newRow("above") << QPoint(200, -1) << none;
}

void TestEdgeResize::edgesOfAPoint()
{
    QFETCH(QPoint, point);
    QFETCH(Qt::Edges, edges);
    QCOMPARE(edgeresize::edgesAt(QSize(400, 300), point, 6), edges);
}

void TestEdgeResize::theBandShowsTheResizeCursorWhileAllowed_data()
{
    QTest::addColumn<bool>("nativeChild");
    QTest::newRow("the window's own") << false;
    // A web page inside makes native windows of the widgets above it: the
    // window system then gives the pointer to theirs, border included.
    QTest::newRow("a native child over the border") << true;
}

void TestEdgeResize::theBandShowsTheResizeCursorWhileAllowed()
{
    QFETCH(bool, nativeChild);
    Frameless window;
    bool allowed = true;
    edgeresize::install(&window, [&allowed] { return allowed; });
    if (nativeChild) {
        auto *cover = new QWidget(&window);
        cover->setGeometry(window.rect());
        cover->setAttribute(Qt::WA_NativeWindow);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow *handle = window.windowHandle();
    QVERIFY(handle);
    if (nativeChild) {
        handle = window.findChild<QWidget *>()->windowHandle();
        QVERIFY(handle && handle != window.windowHandle());
    }

    QTest::mouseMove(handle, QPoint(399, 150));
    QCOMPARE(overrideShape(), Qt::SizeHorCursor);
    QTest::mouseMove(handle, QPoint(2, 2));
    QCOMPARE(overrideShape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(handle, QPoint(398, 297));
    QCOMPARE(overrideShape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(handle, QPoint(2, 297));
    QCOMPARE(overrideShape(), Qt::SizeBDiagCursor);
    QTest::mouseMove(handle, QPoint(200, 298));
    QCOMPARE(overrideShape(), Qt::SizeVerCursor);
    // Inside, the window's own cursor again; the moves are the page's too.
    const int movesBefore = window.moves;
    QTest::mouseMove(handle, QPoint(200, 150));
    QVERIFY(!QGuiApplication::overrideCursor());
    if (!nativeChild)
        QVERIFY(window.moves > movesBefore);

    // Where the window system takes no resize (this one, and a press a
    // native child got), the window follows the pointer itself, the press is
    // not the page's, and it stops at the window's least size.
    window.setMinimumSize(300, 200);
    const QRect before = window.geometry();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(399, 150));
    QTest::mouseMove(handle, QPoint(459, 170));
    QCOMPARE(window.geometry(), before.adjusted(0, 0, 60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(459, 170));
    QCOMPARE(window.presses, 0);
    // Let go, the window no longer follows the pointer.
    QTest::mouseMove(handle, QPoint(470, 170));
    QCOMPARE(window.geometry(), before.adjusted(0, 0, 60, 0));
    handle = nativeChild ? window.findChild<QWidget *>()->windowHandle() : window.windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(handle, QPoint(400, 300));
    QCOMPARE(window.geometry(), QRect(before.right() + 61 - 300, before.bottom() + 1 - 200, 300, 200));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(400, 300));
    // Let go, the window's own presses are its own again.
    QTest::mouseMove(handle, QPoint(150, 100));
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(150, 100));
    QCOMPARE(window.presses, 1);
    QCOMPARE(window.releases, 1);
    QCOMPARE(window.size(), QSize(300, 200));

    // Another window's border is its own: the press there is that window's,
    // and this one keeps its size.
    // (It lies where this one lies, their borders on the same pixels.)
    Frameless other;
    other.setGeometry(window.geometry());
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    const QRect kept = window.geometry();
    QTest::mouseMove(other.windowHandle(), QPoint(299, 100));
    QVERIFY(!QGuiApplication::overrideCursor());
    QTest::mousePress(other.windowHandle(), Qt::LeftButton, {}, QPoint(299, 100));
    QTest::mouseMove(other.windowHandle(), QPoint(250, 100));
    QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, {}, QPoint(250, 100));
    QCOMPARE(other.presses, 1);
    QCOMPARE(window.geometry(), kept);
    other.hide();

    // Not allowed (the window fills the screen): no resize cursor.
    allowed = false;
    QTest::mouseMove(handle, QPoint(299, 140));
    QVERIFY(!QGuiApplication::overrideCursor());
    allowed = true;
    QTest::mouseMove(handle, QPoint(299, 130));
    QCOMPARE(overrideShape(), Qt::SizeHorCursor);
    // Leaving the window is the page's to hear too, and takes the cursor back.
    if (!nativeChild) {
        const int leavesBefore = window.leaves;
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(handle, &leave);
        QCOMPARE(window.leaves, leavesBefore + 1);
        QVERIFY(!QGuiApplication::overrideCursor());
        QTest::mouseMove(handle, QPoint(299, 130));
    }
    // A window that goes leaves no resize cursor behind.
    window.hide();
    QVERIFY(!QGuiApplication::overrideCursor());
}

ORV_TEST_CLASS(TestEdgeResize);
#include "tst_edgeresize.moc"
