// The heap given back after windows close: a window closed or let go asks
// for it once the windows have been quiet for a moment; a child widget
// closed, a window only hidden and a window shown ask for nothing. A window
// hidden lets its image go a moment later, and paints itself whole into an
// image of its size when it is shown again.
#include <app/startup/heapreturn.h>
#include <support/testregistry.h>

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QtTest>

class TestHeapReturn : public QObject
{
    Q_OBJECT
private slots:
    void closedWindowsGiveTheHeapBackOnce_data();
    void closedWindowsGiveTheHeapBackOnce();
    void hiddenWindowsLetTheirImagesGo();
};

namespace {

// A window that notes where it was painted.
class PaintedWindow : public QWidget
{
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        QPainter(this).fillRect(event->rect(), Qt::white);
    }
};

} // namespace

void TestHeapReturn::closedWindowsGiveTheHeapBackOnce_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("returns");
    QTest::newRow("a window closed") << QStringLiteral("close") << 1;
    QTest::newRow("a window let go") << QStringLiteral("delete later") << 1;
    QTest::newRow("three windows closed one after another") << QStringLiteral("three") << 1;
    QTest::newRow("a child widget closed") << QStringLiteral("child") << 0;
    QTest::newRow("a window only hidden") << QStringLiteral("hide") << 0;
}

void TestHeapReturn::closedWindowsGiveTheHeapBackOnce()
{
    QFETCH(QString, what);
    QFETCH(int, returns);
    CHeapReturn heap;
    auto *window = new QWidget;
    auto *child = new QWidget(window);
    window->show();
    if (what == QLatin1String("close")) {
        window->close();
    } else if (what == QLatin1String("delete later")) {
        window->deleteLater();
        window = nullptr;
    } else if (what == QLatin1String("three")) {
        for (int i = 0; i < 3; ++i) {
            QWidget other;
            other.show();
            other.close();
        }
    } else if (what == QLatin1String("child")) {
        child->close();
    } else {
        window->hide();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (returns == 0) {
        // Nothing asked: no give-back is due.
        QVERIFY(!heap.isPending());
    } else {
        QVERIFY(heap.isPending());
        QSignalSpy given(&heap, &CHeapReturn::givenBack);
        QVERIFY(given.wait(CHeapReturn::kQuietMs * 10));
        QCOMPARE(heap.returnCount(), returns);
        QVERIFY(!heap.isPending());
    }
    delete window;
}

void TestHeapReturn::hiddenWindowsLetTheirImagesGo()
{
    CHeapReturn heap;
    PaintedWindow hidden;
    hidden.resize(400, 300);
    QWidget shown;
    shown.resize(300, 200);
    for (QWidget *window : {static_cast<QWidget *>(&hidden), &shown}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(window->backingStore()->size(), window->size());
    }
    // Shown and painted windows ask for nothing: a release asked at every
    // event would be put off for as long as the program is busy.
    QVERIFY(!heap.isImageReleasePending());
    hidden.hide();
    // Hiding asks for no heap give-back, only for the images.
    QVERIFY(!heap.isPending());
    QVERIFY(heap.isImageReleasePending());
    QSignalSpy released(&heap, &CHeapReturn::imagesReleased);
    QVERIFY(released.wait(CHeapReturn::kQuietMs * 10));
    QCOMPARE(released.first().first().toInt(), 1);
    QCOMPARE(hidden.backingStore()->size(), QSize(1, 1));
    QCOMPARE(shown.backingStore()->size(), shown.size());

    hidden.painted = QRegion();
    hidden.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden));
    QTRY_COMPARE(hidden.backingStore()->size(), hidden.size());
    QTRY_VERIFY(QRegion(hidden.rect()).subtracted(hidden.painted).isEmpty());
}

ORV_TEST_CLASS(TestHeapReturn);

#include "tst_heapreturn.moc"
