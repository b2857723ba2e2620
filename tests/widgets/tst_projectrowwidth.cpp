// The project rows' layout by width: the form's gaps, stretch and progress
// bar at its width and wider, the row closed up below it, and the bar and the
// days only for a project with an end date.
#include <support/testregistry.h>
#include <widgets/lists/projectrowwidth.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

class TestProjectRowWidth : public QObject
{
    Q_OBJECT
private slots:
    void theRowClosesUpOnlyBelowItsFormsWidth_data();
    void theRowClosesUpOnlyBelowItsFormsWidth();
};

void TestProjectRowWidth::theRowClosesUpOnlyBelowItsFormsWidth_data()
{
    QTest::addColumn<QList<int>>("widths"); // the row's widths, in order
    QTest::addColumn<bool>("dated");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<int>("lays"); // how often the row's own parts were laid out
    QTest::newRow("wider than the form") << QList<int> {1010} << true << false << true << 1;
    QTest::newRow("the form's width") << QList<int> {800} << true << false << true << 1;
    QTest::newRow("1280 x 800") << QList<int> {640} << true << true << false << 2;
    QTest::newRow("narrow, then wide again") << QList<int> {640, 700, 1010} << true << false << true << 3;
    QTest::newRow("no end date, wide") << QList<int> {1010} << false << false << false << 1;
    QTest::newRow("no end date, narrow") << QList<int> {640} << false << true << false << 2;
}

void TestProjectRowWidth::theRowClosesUpOnlyBelowItsFormsWidth()
{
    QFETCH(QList<int>, widths);
    QFETCH(bool, dated);
    QFETCH(bool, narrow);
    QFETCH(bool, bar);
    QFETCH(int, lays);
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setSpacing(27);
    auto *name = new QLabel(QStringLiteral("设备管理平台升级"), &row);
    auto *time = new QWidget(&row);
    auto *timeRow = new QHBoxLayout(time);
    auto *progress = new QProgressBar(time);
    auto *days = new QLabel(QStringLiteral("剩余102天"), time);
    timeRow->addWidget(progress);
    timeRow->addWidget(days);
    layout->addWidget(name, 1);
    layout->addWidget(time, 1);
    int laid = 0;
    bool lastNarrow = false;
    ProjectRowWidth::Parts parts;
    parts.row = layout;
    parts.spacing = 27;
    parts.timePart = time;
    parts.timeStretch = 1;
    parts.bar = progress;
    parts.days = days;
    parts.more = [&](bool closed) {
        ++laid;
        lastNarrow = closed;
    };
    ProjectRowWidth width(800, std::move(parts));
    width.setDated(dated);
    for (int w : widths)
        width.resized(w);
    QCOMPARE(width.isNarrow(), narrow);
    QCOMPARE(lastNarrow, narrow);
    QCOMPARE(laid, lays);
    QCOMPARE(layout->spacing(), narrow ? ProjectRowWidth::kNarrowSpacing : 27);
    QCOMPARE(layout->stretch(1), narrow ? 0 : 1);
    QCOMPARE(progress->isVisibleTo(&row), bar);
    QCOMPARE(days->isVisibleTo(&row), dated);
}

ORV_TEST_CLASS(TestProjectRowWidth);
#include "tst_projectrowwidth.moc"
