// The heap given back after windows close: a window closed or let go asks
// for it once the windows have been quiet for a moment; a child widget
// closed, a window only hidden and a window shown ask for nothing.
#include <app/startup/heapreturn.h>
#include <support/testregistry.h>

#include <QPointer>
#include <QtTest>

class TestHeapReturn : public QObject
{
    Q_OBJECT
private slots:
    void closedWindowsGiveTheHeapBackOnce_data();
    void closedWindowsGiveTheHeapBackOnce();
};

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

ORV_TEST_CLASS(TestHeapReturn);

#include "tst_heapreturn.moc"
