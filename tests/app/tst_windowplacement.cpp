// A window placed in the middle of the screen: centred in the available
// area, and kept inside it when it is as large or larger.
#include <app/startup/windowplacement.h>
#include <support/testregistry.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void windowStandsInTheMiddleAndInside_data()
    {
        QTest::addColumn<QSize>("grow"); // added to the available area's size
        QTest::addColumn<QSize>("fixed"); // or a size of its own
        QTest::newRow("small") << QSize() << QSize(300, 200);
        QTest::newRow("odd size") << QSize() << QSize(301, 199);
        QTest::newRow("exactly the area") << QSize(0, 0) << QSize();
        QTest::newRow("wider and taller") << QSize(400, 300) << QSize();
    }
    void windowStandsInTheMiddleAndInside()
    {
        QFETCH(QSize, grow);
        QFETCH(QSize, fixed);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window;
        window.resize(fixed.isValid() ? fixed : area.size() + grow);
        windowplacement::centreOnScreen(&window);
        QVERIFY(window.testAttribute(Qt::WA_Moved));
        const QRect placed = window.frameGeometry();
        if (placed.width() <= area.width() && placed.height() <= area.height()) {
            QVERIFY(area.contains(placed));
            QVERIFY(qAbs(placed.center().x() - area.center().x()) <= 1);
            QVERIFY(qAbs(placed.center().y() - area.center().y()) <= 1);
        } else {
            QCOMPARE(placed.topLeft(), area.topLeft());
        }
    }
};

ORV_TEST_CLASS(TestWindowPlacement);
#include "tst_windowplacement.moc"
