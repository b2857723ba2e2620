// The dialog base grows a dialog whose form got taller as far as the screen
// allows (or its parent, where it is drawn inside it): never smaller than it
// was, never past its own maximum, never off the screen's work area, its
// middle kept where the room allows.
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class TestUserDialog : public QObject
{
    Q_OBJECT
private slots:
    void growsAsFarAsTheScreenAllows_data();
    void growsAsFarAsTheScreenAllows();
    void drawnInsideItsParentItGrowsAsFarAsTheParentAllows();
};

void TestUserDialog::growsAsFarAsTheScreenAllows_data()
{
    // Heights as fractions of the screen's work area, so that any screen
    // size of the platform serves.
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("wanted");
    QTest::addColumn<double>("maximum"); // 0: none
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("keepsMiddle");
    QTest::newRow("room for it") << 0.4 << 0.3 << 0.6 << 0.0 << 0.6 << true;
    QTest::newRow("smaller than now") << 0.5 << 0.25 << 0.3 << 0.0 << 0.5 << true;
    QTest::newRow("taller than the screen") << 0.5 << 0.25 << 1.5 << 0.0 << 1.0 << false;
    QTest::newRow("near the bottom") << 0.3 << 0.65 << 0.6 << 0.0 << 0.6 << false;
    QTest::newRow("its own maximum") << 0.3 << 0.3 << 0.8 << 0.5 << 0.5 << true;
}

void TestUserDialog::growsAsFarAsTheScreenAllows()
{
    QFETCH(double, start);
    QFETCH(double, top);
    QFETCH(double, wanted);
    QFETCH(double, maximum);
    QFETCH(double, expected);
    QFETCH(bool, keepsMiddle);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const auto px = [&work](double share) { return int(work.height() * share); };
    CUserDialog dialog;
    dialog.setWindowFlags(dialog.windowFlags() | Qt::FramelessWindowHint);
    if (maximum > 0)
        dialog.setMaximumHeight(px(maximum));
    dialog.setGeometry(work.left() + 20, work.top() + px(top), 300, px(start));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int middle = dialog.geometry().center().y();
    dialog.growHeightTo(px(wanted));
    QCOMPARE(dialog.height(), px(expected));
    QCOMPARE(dialog.width(), 300);
    QVERIFY2(work.contains(dialog.geometry()) || px(start) > work.height(), "the dialog left the work area");
    if (keepsMiddle)
        QVERIFY(qAbs(dialog.geometry().center().y() - middle) <= 1);
}

void TestUserDialog::drawnInsideItsParentItGrowsAsFarAsTheParentAllows()
{
    QWidget parent;
    parent.resize(500, 300);
    CUserDialog dialog(&parent);
    dialog.setWindowFlags(Qt::Widget);
    dialog.setGeometry(50, 100, 300, 120);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    dialog.growHeightTo(200);
    QCOMPARE(dialog.geometry(), QRect(50, 59, 300, 200));
    dialog.growHeightTo(2000);
    QCOMPARE(dialog.geometry(), QRect(50, 0, 300, 300));
    // A window of its own over that parent has the screen for its room.
    CUserDialog window(&parent);
    window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    window.resize(300, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.growHeightTo(400);
    QCOMPARE(window.height(), qMin(400, QGuiApplication::primaryScreen()->availableGeometry().height()));
}

ORV_TEST_CLASS(TestUserDialog, "gui");
#include "tst_cuserdialog.moc"
