// The work-hour filing row on its own: the buttons and typing against the
// day's total as one table (counted in half hours), the signal only on an
// accepted value, which records are editable, and what may be submitted.
#include <finance/approvals/ctbgsitemwidget.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// `approvers` cuts the ids and names to the first 0, 1 or 2, while the states are taken as given
// and may differ in number. The hours are stored as float; halves are exact in it, so the tests
// can compare them for equality.
WorkHourRecord record(double hours, const QList<int> &states, int approvers = 2)
{
    WorkHourRecord out;
    out.taskTitle = QStringLiteral("智能网关 V3.0 研发");
    out.taskManagerName = QStringLiteral("王建国");
    out.manHaur = float(hours);
    out.recordCode = QStringLiteral("GS-20261216-001");
    const QList<qint64> ids {1000002, 1000003};
    const QStringList names {QStringLiteral("林雨桐"), QStringLiteral("王建国")};
    out.approverPIDList = ids.mid(0, approvers);
    out.approverNameList = names.mid(0, approvers);
    out.recordTypeList = states;
    return out;
}

// Empty when there is no tip or when it is hidden, so an old tip that has gone is not mistaken for
// a new one.
QString tip()
{
    CTipPopWidget *shown = CTools::currentTip();
    return shown && shown->isVisible() ? shown->text() : QString();
}

} // namespace

// A row judges its hours against the day's total, which is kept outside the row and shared by all
// of them. Tests that depend on the limit set it themselves.
class TestCTbgsItemWidget : public QObject
{
    Q_OBJECT
private slots:
    // The total outlives the row, so it is put back to 0 or the next test would start with a
    // partly filled day.
    void cleanup() { setWorkHourDayTotal(0); }
    void hoursAgainstTheDayTotal_data();
    void hoursAgainstTheDayTotal();
    void editableByStates_data();
    void editableByStates();
    void approversShown();
    void canSubmit_data();
    void canSubmit();
};

// `others` is what the rest of the day holds. Beside 20 hours, 3.5 may step to 4, as 24 is
// allowed; beside 20.5 that would make 24.5 and is refused. Stepping down is allowed on a full
// day. At 0 and at 24 a step does nothing and sends nothing. Typing the value already there counts
// as accepted and is signalled.
void TestCTbgsItemWidget::hoursAgainstTheDayTotal_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("others");
    QTest::addColumn<QString>("action"); // "add", "sub" or the typed value
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<QString>("refusal");
    const QString day = QStringLiteral("当日工时数总和不能超过24小时！");
    QTest::newRow("step up to a day of 24") << 3.5 << 20.0 << "add" << 4.0 << true << "";
    QTest::newRow("step up past 24 refused") << 3.5 << 20.5 << "add" << 3.5 << false << day;
    QTest::newRow("step up at 24 stays") << 24.0 << 0.0 << "add" << 24.0 << false << "";
    QTest::newRow("step down") << 3.5 << 20.5 << "sub" << 3.0 << true << "";
    QTest::newRow("step down at 0 stays") << 0.0 << 0.0 << "sub" << 0.0 << false << "";
    QTest::newRow("typed 24 on an empty day") << 0.0 << 0.0 << "24" << 24.0 << true << "";
    QTest::newRow("typed 24 beside half an hour") << 0.0 << 0.5 << "24" << 0.0 << false << day;
    QTest::newRow("typed 2.3 refused")
        << 1.0 << 0.0 << "2.3" << 1.0 << false << QStringLiteral("只能输入0.5的倍数！");
    QTest::newRow("typed 2.5") << 1.0 << 0.0 << "2.5" << 2.5 << true << "";
    QTest::newRow("typed the same value") << 1.0 << 0.0 << "1" << 1.0 << true << "";
    // A day total a hair above 23.5 (float sums): half hours decide, not
    // the hair.
    QTest::newRow("day total with float error") << 3.5 << 20.00001 << "add" << 4.0 << true << "";
}

void TestCTbgsItemWidget::hoursAgainstTheDayTotal()
{
    QFETCH(double, start);
    QFETCH(double, others);
    QFETCH(QString, action);
    QFETCH(double, expected);
    QFETCH(bool, emitted);
    QFETCH(QString, refusal);
    CTbgsItemWidget row;
    row.setData(record(start, {}));
    // The day's total includes this row's own hours. A change replaces them instead of adding to
    // them: 23.5 - 3.5 + 4 = 24.
    setWorkHourDayTotal(float(start + others));
    // Created after the row was filled, so that just the action below is counted.
    QSignalSpy accepted(&row, &CTbgsItemWidget::signal_updatexmrgs);
    if (action == QLatin1String("add")) {
        row.addButton()->click();
    } else if (action == QLatin1String("sub")) {
        row.subButton()->click();
    } else {
        // Setting the box is not yet an entry; enterHours() judges the value and returns whether
        // it was accepted. One signal is expected in all, so setValue() must not send its own.
        row.hoursBox()->setValue(action.toDouble());
        QCOMPARE(row.enterHours(row.hoursBox()->value()), emitted);
    }
    QCOMPARE(double(row.hours()), expected);
    // After a refusal the box goes back to the hours kept: 2.3 typed over 1.0 leaves 1.0 in both.
    QCOMPARE(row.hoursBox()->value(), expected);
    QCOMPARE(accepted.count(), emitted ? 1 : 0);
    // An empty refusal leaves the tip unchecked.
    if (!refusal.isEmpty())
        QCOMPARE(tip(), refusal);
}

// A single refusal opens the record again, even beside an approval: {2, 3} is editable. {1, 2} is
// still in approval and {2, 2} is passed, so both are closed. Zeros or no states mean nothing was
// submitted yet.
void TestCTbgsItemWidget::editableByStates_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("editable");
    QTest::newRow("nothing submitted") << QList<int> {0, 0} << true;
    QTest::newRow("no states") << QList<int> {} << true;
    QTest::newRow("one refused") << QList<int> {2, 3} << true;
    QTest::newRow("in approval") << QList<int> {1, 2} << false;
    QTest::newRow("passed") << QList<int> {2, 2} << false;
}

void TestCTbgsItemWidget::editableByStates()
{
    QFETCH(QList<int>, states);
    QFETCH(bool, editable);
    CTbgsItemWidget row;
    row.resize(680, 147);
    // Shown before the checks, as isVisible() is false for children of a hidden row. The box and
    // buttons and the label labelTm take turns: one side is visible when the other is not.
    row.show();
    row.setData(record(3.5, states));
    QCOMPARE(row.isEditable(), editable);
    QCOMPARE(row.hoursBox()->isVisible(), editable);
    QCOMPARE(row.addButton()->isVisible(), editable);
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("labelTm"))->isVisible(), !editable);
    if (states == QList<int> {1, 2})
        QVERIFY(orvtest::saveWindowShot(&row, QStringLiteral("projects_filing_row_in_approval")));
    if (states == QList<int> {2, 3}) {
        QVERIFY(row.approverState(0)->text().contains(QStringLiteral("已通过")));
        QVERIFY(row.approverState(1)->text().contains(QStringLiteral("已驳回")));
        QVERIFY(orvtest::saveWindowShot(&row, QStringLiteral("projects_filing_row_refused")));
    }
}

void TestCTbgsItemWidget::approversShown()
{
    CTbgsItemWidget row;
    row.show();
    WorkHourRecord one = record(2, {1});
    // The id list is cut to one while both names stay, so the number of ids has to decide how many
    // blocks are shown.
    one.approverPIDList = {1000002};
    row.setData(one);
    // One id with two names: one approver.
    QVERIFY(row.approverBlock(0)->isVisible());
    QVERIFY(!row.approverBlock(1)->isVisible());
    QVERIFY(!row.findChild<QLabel *>(QStringLiteral("wszsprlabel"))->isVisible());
    // With no approvers at all the blocks give way to the label wszsprlabel.
    row.setData(record(2, {}, 0));
    QVERIFY(!row.approverBlock(0)->isVisible());
    QVERIFY(row.findChild<QLabel *>(QStringLiteral("wszsprlabel"))->isVisible());
}

// Submitting needs an editable record, an approver and hours above 0. Each of the last three rows
// breaks exactly one of these.
void TestCTbgsItemWidget::canSubmit_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<int>("approvers");
    QTest::addColumn<bool>("submit");
    QTest::newRow("editable with hours") << 2.0 << QList<int> {0, 0} << 2 << true;
    QTest::newRow("read-only") << 2.0 << QList<int> {1, 1} << 2 << false;
    QTest::newRow("no approver") << 2.0 << QList<int> {} << 0 << false;
    QTest::newRow("no hours") << 0.0 << QList<int> {0, 0} << 2 << false;
}

void TestCTbgsItemWidget::canSubmit()
{
    QFETCH(double, hours);
    QFETCH(QList<int>, states);
    QFETCH(int, approvers);
    QFETCH(bool, submit);
    CTbgsItemWidget row;
    row.setData(record(hours, states, approvers));
    QCOMPARE(row.canSubmit(), submit);
    // The record is handed out with its hours even when canSubmit() is false, so a caller has to
    // ask canSubmit() first.
    QCOMPARE(double(row.recordForSubmit().manHaur), hours);
}

ORV_TEST_CLASS(TestCTbgsItemWidget, "gui");

#include "tst_ctbgsitemwidget.moc"
