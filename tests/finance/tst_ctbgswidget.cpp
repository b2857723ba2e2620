// The work-hour filing dialog against the loopback service: one row per
// project (the later record wins), the only-filed mode, the day's total and
// overtime, the submit gates, an answer for another day not shown as the
// day on screen, the filing carrying the day on screen, and the success tip
// only after the service accepted.
#include <core/formathelpers.h>
#include <finance/approvals/ctbgsitemwidget.h>
#include <finance/approvals/ctbgswidget.h>

#include <data/managers/businessfixture.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/ccalendar.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QWindow>
#include <QtTest>
#include <data/business/capprovalmanager.h>

namespace {

// Each path is used in two directions: answer() sets what the service replies on it, and
// requestsTo() reads back what the dialog sent to it.
const QString kDay = QStringLiteral("/tc/taskMemberService/findPageTaskRecord");
const QString kEdit = QStringLiteral("/tc/taskMemberService/editTaskRecord");
const QString kDates = QStringLiteral("/tc/taskMemberService/getTaskRecordDates");
const qint64 kCompany = 3000001;

// A record of the day: project, hours, record code ("" not filed), approver.
QString record(qint64 project, const char *title, double hours, const char *code, bool approver,
    const char *day = "2026-12-14")
{
    // The markers are filled one after another, lowest number first, so a title or code must not
    // itself contain a marker such as %3. For project 4000001 with 3.5 hours and the code
    // "GS-0001" this gives recordId 4000101, manHaur 3.5 and recordType 1; an empty code gives
    // recordType 0. Without an approver both approver lists come out as empty arrays, not as
    // missing keys.
    return QStringLiteral(
        R"({"taskId":%1,"taskTitle":"%2","taskManagerName":"张伟","manHaur":%3,)"
        R"("recordCode":"%4","recordId":%5,"recordType":%6,"recordDate":"%7T00:00:00.000+0800",)"
        R"("approverNameList":[%8],"approverPIDList":[%9]})")
        .arg(project)
        .arg(QString::fromUtf8(title))
        .arg(hours)
        .arg(QString::fromLatin1(code))
        .arg(project + 100)
        .arg(*code ? 1 : 0)
        .arg(QString::fromLatin1(day))
        .arg(approver ? QStringLiteral("\"李娜\"") : QString())
        .arg(approver ? QStringLiteral("1000002") : QString());
}

// The records are finished JSON objects and are joined as they stand, in the given order, which
// the test of repeated projects relies on. No record gives an empty list, a day without rows.
QByteArray dayPage(const QStringList &records)
{
    return QStringLiteral(R"({"recordObj":{"list":[%1]},"attendanceBean":{}})")
        .arg(records.join(','))
        .toUtf8();
}

// With no tip up this is an empty string, so a missing tip fails a comparison with readable text
// instead of ending in a null pointer.
QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

} // namespace

class TestTbgsWidget : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and again before each data row, so every case
    // starts the service anew.
    void init();
    void rows_data();
    void rows();
    void totalAndOvertime_data();
    void totalAndOvertime();
    void nullDateIsToday();
    void anotherDaysAnswerIsNotShown();
    void submitGates_data();
    void submitGates();
    void filingCarriesTheDayAndWaitsForAcceptance();
    void refusedFilingKeepsTheDialog();
    void theCalendarStandsOverTheModalDialog();
    void screenshot();

private:
    // Shows the dialog for the day and waits until its rows are built.
    bool openDay(CTBGSWidget &dialog, const QByteArray &page, bool onlyFiled = false);
    servicetest::ServiceFixture m_service;
};

void TestTbgsWidget::init()
{
    QVERIFY(m_service.start());
    // Opening a day also asks for the dates that have records (nullDateIsToday reads that
    // request), so the answer is set here for every test, not only where it is looked at.
    m_service.answer(kDates, R"(["2026-12-01","2026-12-02","2026-12-03"])");
}

// The order matters: the answer is in place before the dialog asks, and the watcher exists before
// the request, or a quick reply would go uncounted. Returns false when no day's answer arrives
// within five seconds; callers wrap it in QVERIFY, so that a test stops before it reads rows that
// were not built.
bool TestTbgsWidget::openDay(CTBGSWidget &dialog, const QByteArray &page, bool onlyFiled)
{
    m_service.answer(kDay, page);
    servicetest::ReplyWatcher pages(&CWebService::signal_response_gettdxmrgslist);
    dialog.setDateAndMode(kCompany, onlyFiled, QDate(2026, 12, 14));
    dialog.show();
    if (!QTest::qWaitFor([&pages] { return pages.count >= 1; }, 5000))
        return false;
    dialog.repaint();
    return true;
}

void TestTbgsWidget::rows_data()
{
    QTest::addColumn<bool>("onlyFiled");
    QTest::addColumn<QStringList>("expected"); // "project:hours:height"
    // Project 4000001 comes twice, first with 1 hour and no code, then with 3 hours and GS-0001.
    // One row remains with the 3 hours. The heights tell the two kinds of row apart: 147 for the
    // filed one, 107 for the one without a code.
    QTest::newRow("every record, later one of a project wins")
        << false << QStringList {"4000001:3:147", "4000002:2:107"};
    // Project 4000002 has no record code and drops out, which leaves the filed record of 4000001.
    QTest::newRow("only filed records") << true << QStringList {"4000001:3:147"};
}

void TestTbgsWidget::rows()
{
    QFETCH(bool, onlyFiled);
    QFETCH(QStringList, expected);
    CTBGSWidget dialog;
    QVERIFY(openDay(dialog,
        dayPage({record(4000001, "智能网关 V3.0 研发", 1, "", true),
            record(4000002, "设备管理平台升级", 2, "", true),
            record(4000001, "智能网关 V3.0 研发", 3, "GS-0001", true)}),
        onlyFiled));
    QStringList shown;
    const auto rows = dialog.rows();
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
    // The rows are read from the list as displayed, not from rows(), so a row that is known to the
    // dialog but was never placed in the list is caught by the comparison.
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<CTbgsItemWidget *>(list->itemWidget(list->item(i)));
        shown << QStringLiteral("%1:%2:%3")
                     .arg(row->record().taskId)
                     .arg(double(row->hours()))
                     .arg(list->item(i)->sizeHint().height());
    }
    // The order of the rows is not under test, so both sides are compared sorted; the project
    // numbers have equal length and sort properly as text.
    shown.sort();
    QCOMPARE(shown, expected);
    QCOMPARE(rows.size(), expected.size());
}

void TestTbgsWidget::totalAndOvertime_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("overtime");
    // Overtime is what exceeds 8 hours: 6 + 3.5 = 9.5, so 1.5 over. The second row sits exactly on
    // the limit and must show 0.0, with its decimal.
    QTest::newRow("9.5 hours") << 6.0 << 3.5 << QStringLiteral("9.5") << QStringLiteral("1.5");
    QTest::newRow("8 hours") << 4.0 << 4.0 << QStringLiteral("8.0") << QStringLiteral("0.0");
}

void TestTbgsWidget::totalAndOvertime()
{
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(QString, total);
    QFETCH(QString, overtime);
    CTBGSWidget dialog;
    QVERIFY(openDay(dialog,
        dayPage({record(4000001, "智能网关 V3.0 研发", first, "", true),
            record(4000002, "设备管理平台升级", second, "", true)})));
    const QString expected = QStringLiteral("全天累计工作%1小时，加班%2小时").arg(total, overtime);
    // The total is rich text; going through a document strips the markup, so that only the words
    // and figures are compared.
    QTextDocument text;
    text.setHtml(dialog.totalText());
    QCOMPARE(text.toPlainText(), expected);

    // A row's change: the day grows past 24 hours is refused, a half hour more is taken.
    CTbgsItemWidget *row = dialog.rows().value(4000002);
    // In the first data row this enters 27.5 hours, a proper multiple of 0.5, so the sum for the
    // day is the only reason to refuse it.
    QVERIFY(!row->enterHours(second + 24));
    QCOMPARE(currentTip(), QStringLiteral("当日工时数总和不能超过24小时！"));
    // Here 3.8 hours would keep the day far below 24, so only the half-hour step can refuse it.
    QVERIFY(!row->enterHours(second + 0.3));
    QCOMPARE(currentTip(), QStringLiteral("只能输入0.5的倍数！"));
    QVERIFY(row->enterHours(second + 0.5));
    text.setHtml(dialog.totalText());
    // Had a refused entry been kept, the total would differ: for 6 and 3.5 it must read 10.0, the
    // accepted half hour alone added. The overtime part is left out by comparing only the start.
    QVERIFY(text.toPlainText().startsWith(
        QStringLiteral("全天累计工作%1小时").arg(first + second + 0.5, 0, 'f', 1)));
}

void TestTbgsWidget::nullDateIsToday()
{
    m_service.answer(kDay, dayPage({}));
    CTBGSWidget dialog;
    dialog.setDate(kCompany, QDate());
    QCOMPARE(dialog.filingDate(), serviceToday());
    // value(0) gives an empty request when none was sent, so the header comparison fails instead
    // of reading past the end of the list.
    const auto day = m_service.requestsTo(kDay).value(0);
    QCOMPARE(servicetest::headerText(day, "attendanceStr"),
        serviceToday().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000+0800"));
    const auto month = m_service.requestsTo(kDates).value(0);
    // The month travels as a plain number without a leading zero, March as "3".
    QCOMPARE(servicetest::headerText(month, "month"), QString::number(serviceToday().month()));
}

void TestTbgsWidget::anotherDaysAnswerIsNotShown()
{
    CTBGSWidget dialog;
    QVERIFY(openDay(dialog, dayPage({record(4000001, "智能网关 V3.0 研发", 2, "", true)})));
    // Another page of the same company asks for another day.
    m_service.answer(kDay, dayPage({record(4000003, "2026 春季新品发布会", 5, "", true)}));
    // A watcher of its own, because the one in openDay has gone; it counts from zero, so a count
    // of 1 below is the other day's answer.
    servicetest::ReplyWatcher pages(&CWebService::signal_response_gettdxmrgslist);
    // The request goes to the shared manager, past the dialog, for the 13th while the dialog shows
    // the 14th. Both answers come through the same signal, so the dialog has to tell the days
    // apart itself.
    CApprovalManager::instance()->requestFindPageTaskRecord(
        kCompany, QStringLiteral("2026-12-13T00:00:00.000+0800"), 0);
    QTRY_COMPARE(pages.count, 1);
    dialog.repaint();
    QCOMPARE(dialog.rows().keys(), (QList<qint64> {4000001}));
}

void TestTbgsWidget::submitGates_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("tip");
    QTest::newRow("no row") << QStringList() << QStringLiteral("暂无可提交数据！");
    // Hours and approver are each withheld in turn, so each refusal has a single cause. A missing
    // approver has its own message; zero hours with an approver gets the same message as a day
    // without rows.
    QTest::newRow("no approver though hours entered")
        << QStringList {record(4000001, "智能网关 V3.0 研发", 4, "", false)}
        << QStringLiteral("暂未设置审批人，请联系公司负责人或管理员设置审批人");
    QTest::newRow("approver but no hours") << QStringList {record(4000001, "智能网关 V3.0 研发", 0, "", true)}
                                           << QStringLiteral("暂无可提交数据！");
}

void TestTbgsWidget::submitGates()
{
    QFETCH(QStringList, records);
    QFETCH(QString, tip);
    CTBGSWidget dialog;
    QVERIFY(openDay(dialog, dayPage(records)));
    dialog.findChild<QPushButton *>(QStringLiteral("btnTj"))->click();
    QCOMPARE(currentTip(), tip);
    // Pending replies are let through first; a request still under way would otherwise escape the
    // check that nothing was filed.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(kEdit).isEmpty());
    QVERIFY(dialog.isVisible());
}

void TestTbgsWidget::filingCarriesTheDayAndWaitsForAcceptance()
{
    // On the heap, because WA_DeleteOnClose deletes the dialog when it closes; an object on the
    // stack would be destroyed twice. The guard turns null at that deletion.
    auto *dialog = new CTBGSWidget;
    QPointer<CTBGSWidget> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(openDay(*dialog,
        dayPage({record(4000001, "智能网关 V3.0 研发", 6, "GS-0001", true, "2026-12-10"),
            record(4000002, "设备管理平台升级", 2, "", false)})));
    m_service.answer(kEdit, "true");
    dialog->findChild<QPushButton *>(QStringLiteral("btnTj"))->click();
    // Checked before the event loop runs again: the dialog must count as submitting until the
    // answer is in.
    QVERIFY(dialog->isSubmitting());
    const auto sent = m_service.requestsTo(kEdit);
    QCOMPARE(servicetest::headerText(sent.value(0), "attendanceStr"),
        QStringLiteral("2026-12-14T00:00:00.000+0800"));
    const QVariantList entries = QJsonDocument::fromJson(sent.value(0).body).toVariant().toList();
    QCOMPARE(entries.size(), 1); // the row without an approver is not filed
    const QVariantMap entry = entries.first().toMap();
    QCOMPARE(entry.value(QStringLiteral("taskId")).toString(), QStringLiteral("4000001"));
    QCOMPARE(entry.value(QStringLiteral("manHaur")).toString(), QStringLiteral("6"));
    QCOMPARE(entry.value(QStringLiteral("recordCode")).toString(), QStringLiteral("GS-0001"));
    QCOMPARE(
        entry.value(QStringLiteral("recordDate")).toString(), QStringLiteral("2026-12-14T00:00:00.000+0800"));
    // The record's own date is kept as createDate, while recordDate takes the day on screen.
    QCOMPARE(
        entry.value(QStringLiteral("createDate")).toString(), QStringLiteral("2026-12-10T00:00:00.000+0800"));
    QCOMPARE(entry.value(QStringLiteral("creatorId")).toString(), QString::number(servicetest::kUserId));
    // The dialog closes only once the service has accepted, so the success tip is read after the
    // deletion.
    QTRY_VERIFY(!guard);
    QCOMPARE(currentTip(), QStringLiteral("工时提交成功"));
}

void TestTbgsWidget::refusedFilingKeepsTheDialog()
{
    CTBGSWidget dialog;
    QVERIFY(openDay(dialog, dayPage({record(4000001, "智能网关 V3.0 研发", 6, "", true)})));
    // The refusal carries its own message, which must reach the user word for word, with the
    // dialog open and the 6 hours still entered.
    m_service.answer(kEdit, "null", 500, QStringLiteral("该日工时已审批，不能修改"));
    dialog.findChild<QPushButton *>(QStringLiteral("btnTj"))->click();
    QTRY_VERIFY(!dialog.isSubmitting());
    QCOMPARE(currentTip(), QStringLiteral("该日工时已审批，不能修改"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(double(dialog.rows().value(4000001)->hours()), 6.0);
}

// The day's calendar, a window of its own, opened from the modal dialog:
// transient for it, so that it stands above it and takes its clicks (else it
// lay under the main window, blocked by the dialog).
void TestTbgsWidget::theCalendarStandsOverTheModalDialog()
{
    CTBGSWidget dialog;
    // Set before openDay shows the dialog: Qt applies a changed modality only when a window is
    // shown.
    dialog.setWindowModality(Qt::ApplicationModal);
    QVERIFY(openDay(dialog, dayPage({})));
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *open = dialog.findChild<QPushButton *>(QStringLiteral("btnDate"));
    QVERIFY(open);
    QTest::mouseClick(open, Qt::LeftButton);
    CCalendar *calendar = nullptr;
    // The calendar is a top-level window, not found among the dialog's children, so it is searched
    // for in the application; hidden calendars are passed over.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *shown = qobject_cast<CCalendar *>(window); shown && shown->isVisible())
            calendar = shown;
    }
    QVERIFY(calendar);
    QVERIFY(calendar->windowHandle());
    QCOMPARE(calendar->windowHandle()->transientParent(), dialog.windowHandle());
    // The window system writes the transient parent only of a window of a
    // transient kind (a normal window's is dropped, and it is placed at 0,0).
    QCOMPARE(calendar->windowType(), Qt::Tool);
    // Under the date it opens from, not where the window manager would put it.
    auto *selector = dialog.findChild<CDateSelectWidget *>();
    QVERIFY(selector);
    // The point is half way across the date selector and 40 pixels below its top, in screen
    // coordinates, since the calendar's geometry is in those too.
    QVERIFY(calendar->geometry().contains(selector->mapToGlobal(QPoint(selector->width() / 2, 40))));
    calendar->hide();
}

void TestTbgsWidget::screenshot()
{
    CTBGSWidget dialog;
    QVERIFY(openDay(dialog,
        dayPage({record(4000001, "智能网关 V3.0 研发", 4, "GS-20261214-01", true),
            record(4000002, "设备管理平台升级", 3.5, "", true),
            record(4000003, "2026 春季新品发布会", 2, "", false)})));
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("projects_ctbgswidget")));
}

ORV_TEST_CLASS(TestTbgsWidget, "net");

#include "tst_ctbgswidget.moc"
