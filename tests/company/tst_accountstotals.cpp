// The bookkeeping totals tab of the project overview dialog against the
// real expense manager on the loopback service: what it asks, the totals'
// texts and colours, a second list answer replacing the rows, answers about
// another project, a refused answer, and a click opening the entry.
#include "companyfixture.h"

#include <company/statistics/cxmgkwidget.h>
#include <core/cwebservice.h>
#include <data/business/cexpensemanager.h>
#include <finance/accounts/czmtjwidget.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/entryrowdelegate.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Not the companytest constant of the same name, which needs its qualifier here.
const QString kListPath = QStringLiteral("/tc/taskStctisticsService/listAccountRecord");
const QString kOutlinePath = QStringLiteral("/tc/taskStctisticsService/getAccountRecordOutline");
const QString kEntryPath = QStringLiteral("/tc/taskAccountService/getAccountRecord");

// Builds one record as the service would send it, always for project 300. The day is id % 9 + 1,
// which stays a single digit from 1 to 9 and so fits the zero already in the text: id 41 gives day
// 06.
QVariantMap entry(qint64 id, const char *type, double money, const QString &who, const QString &category)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("taskId"), 300},
        {QStringLiteral("recordType"), QLatin1String(type)}, {QStringLiteral("accountMoney"), money},
        {QStringLiteral("createName"), who}, {QStringLiteral("consumptionName"), category},
        {QStringLiteral("accountDate"), QStringLiteral("2026-12-0%1 09:30:00").arg(id % 9 + 1)},
        {QStringLiteral("participantNameList"), QVariantList {who, QStringLiteral("袁媛")}}};
}

// Type, name and amount are derived from the id, so a case can work out what a row must show. Id
// 11 has 11 % 3 = 2, the third type and name, and 11 % 7 + 1 = 5, an amount of 6002.50. Ids must
// not be negative, since the remainder indexes the arrays. The list keeps the order of the ids.
QByteArray entries(const QList<qint64> &ids)
{
    QVariantList list;
    const char *types[] = {"T00003", "T00004", "T00005"};
    const QStringList names {QStringLiteral("林雨桐"), QStringLiteral("王建国"), QStringLiteral("周浩然")};
    for (qint64 id : ids)
        list << entry(
            id, types[id % 3], 1200.5 * double(id % 7 + 1), names.at(int(id % 3)), QStringLiteral("差旅"));
    return servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), list}});
}

// Reads the ids in row order, so comparing with a list checks order, duplicates and count at once.
QList<qint64> rowIds(CZMTJWidget &tab)
{
    QList<qint64> ids;
    for (int row = 0; row < tab.list()->count(); ++row)
        ids << tab.list()->item(row)->data(CZMTJWidget::kEntryRole).toLongLong();
    return ids;
}

// The cells a row of the tab paints.
QVector<EntryRowDelegate::Cell> paintedCells(CZMTJWidget &tab, int row)
{
    // A row that does not exist gives no cells. Callers read cells with value(), which then
    // returns a default cell, so the comparison fails instead of the test crashing.
    QListWidgetItem *item = tab.list()->item(row);
    return item ? tab.rowDelegate()->cellsIn(tab.list(), tab.list()->model()->index(row, 0))
                : QVector<EntryRowDelegate::Cell>();
}

// The contract total travels as "moneyCount"; the three arguments follow the order of the tab's
// labels as the cases check them.
QByteArray outline(double expenditure, double income, double contract)
{
    return servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("expenditureCount"), expenditure},
        {QStringLiteral("incomeCount"), income}, {QStringLiteral("moneyCount"), contract}});
}

} // namespace

// Runs the tab against manager singletons that outlive each case. init() and cleanup() therefore
// bracket every case: the service is started and the expense manager reset before it, replies are
// settled and popups removed after it. A case sets its own answers before it gives the tab a
// project, because that is what sends the requests.
class TestAccountsTotals : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(companytest::start(m_service));
        // The manager is one instance for the whole run, so what an earlier case left in it must
        // go.
        CExpenseManager::instance()->resetForTesting();
    }
    void cleanup()
    {
        // A case's last answers are handled before the next case's server
        // starts: a list answer arriving late would stand for the next
        // case's own.
        QVERIFY(servicetest::settleReplies(m_service));
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        // Objects given to deleteLater() go only when their delete event is handled. Sending those
        // events here removes a closed popup before the next case looks for the current one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theProjectAsksForTotalsThenEntries()
    {
        CZMTJWidget tab;
        tab.setProjectId(300);
        // Requests are sent asynchronously, so the record is read only after they have settled.
        QVERIFY(servicetest::settleReplies(m_service));
        const QStringList sent = servicetest::sentPaths(m_service);
        QCOMPARE(sent.count(kOutlinePath), 1);
        QCOMPARE(sent.count(kListPath), 1);
        // The counts above show that both paths are present, so neither index can be -1 and pass
        // by accident.
        QVERIFY(sent.indexOf(kOutlinePath) < sent.indexOf(kListPath));
        QCOMPARE(
            servicetest::headerText(m_service.requestsTo(kListPath).last(), "taskId"), QStringLiteral("300"));
        QCOMPARE(servicetest::headerText(m_service.requestsTo(kOutlinePath).last(), "taskId"),
            QStringLiteral("300"));
    }

    void totalsReadTwoDecimalsInTheirColumnsColour_data()
    {
        QTest::addColumn<double>("expenditure");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("contract");
        QTest::addColumn<QStringList>("texts");
        // The texts stand in the order expenditure, income, contract. The million checks that
        // large sums are written out in full, without an exponent or group separators.
        QTest::newRow("plain") << 1234.5 << 0.0 << 1e6 << QStringList {"1234.50", "0.00", "1000000.00"};
        QTest::newRow("nothing booked") << 0.0 << 0.0 << 0.0 << QStringList {"0.00", "0.00", "0.00"};
        QTest::newRow("negative income")
            << 88.0 << -300.25 << 5.0 << QStringList {"88.00", "-300.25", "5.00"};
    }
    void totalsReadTwoDecimalsInTheirColumnsColour()
    {
        QFETCH(double, expenditure);
        QFETCH(double, income);
        QFETCH(double, contract);
        QFETCH(QStringList, texts);
        m_service.answer(kOutlinePath, outline(expenditure, income, contract));
        CZMTJWidget tab;
        tab.setProjectId(300);
        // Only the first label needs waiting for, as one outline answer carries all three totals.
        // Before an answer the labels read "--", so even the "0.00" row cannot pass too early.
        QTRY_COMPARE(tab.expenditureLabel()->text(), texts.at(0));
        QCOMPARE(tab.incomeLabel()->text(), texts.at(1));
        QCOMPARE(tab.contractLabel()->text(), texts.at(2));
        // The colour is the column's, whatever the sign.
        for (QLabel *label : {tab.expenditureLabel(), tab.incomeLabel(), tab.contractLabel()})
            label->ensurePolished();
        // The tab is never shown in this case, so the labels are polished by hand above; colours
        // from a style sheet reach a widget's palette only when it is polished.
        QCOMPARE(tab.expenditureLabel()->palette().color(QPalette::WindowText), QColor("#fc4b45"));
        QCOMPARE(tab.incomeLabel()->palette().color(QPalette::WindowText), QColor("#36C060"));
        QCOMPARE(tab.contractLabel()->palette().color(QPalette::WindowText), QColor("#409CF2"));
    }

    void aSecondListAnswerReplacesTheRows()
    {
        m_service.answer(kListPath, entries({11, 12, 13}));
        CZMTJWidget tab;
        QVERIFY(showLoaded(tab));
        QCOMPARE(rowIds(tab), (QList<qint64> {11, 12, 13}));
        QCOMPARE(tab.rowEntry(0).id, qint64(11));
        // Cell 1 holds the name: 11 % 3 = 2 picks the third one.
        QCOMPARE(paintedCells(tab, 0).value(1).text, QStringLiteral("周浩然"));

        // The same list again shows each entry once, not twice.
        QVERIFY(showLoaded(tab));
        QCOMPARE(rowIds(tab), (QList<qint64> {11, 12, 13}));

        // A changed list shows just what it holds, in its order.
        m_service.answer(kListPath, entries({14, 12}));
        QVERIFY(showLoaded(tab));
        QCOMPARE(rowIds(tab), (QList<qint64> {14, 12}));
        QCOMPARE(tab.rowEntry(0).id, qint64(14));
        // Cell 4 holds the amount: 14 % 7 + 1 = 1, so the base sum of 1200.5 appears once, with
        // two decimals.
        QCOMPARE(paintedCells(tab, 0).value(4).text, QStringLiteral("1200.50"));
        QCOMPARE(tab.list()->item(1)->data(CZMTJWidget::kProjectRole).toLongLong(), qint64(300));
    }

    // The rows are kept across answers and take the new answer's entries at
    // their places: a longer answer adds rows, a shorter one takes rows off
    // the end or, when it keeps fewer than half, empties the list first.
    void eachAnswerShowsExactlyItsEntries_data()
    {
        QTest::addColumn<QList<qint64>>("first");
        QTest::addColumn<QList<qint64>>("second");
        // Row 0 changes from 41 to 42 while 41 moves to row 2, so a row that kept its old entry
        // would be noticed.
        QTest::newRow("longer, the first kept in another order")
            << QList<qint64> {41, 42} << QList<qint64> {42, 43, 41, 44, 45};
        QTest::newRow("one fewer") << QList<qint64> {41, 42, 43, 44} << QList<qint64> {44, 41, 46};
        // Two entries out of five is below half, the case that empties the list first; three out
        // of four above only loses its last row.
        QTest::newRow("fewer than half") << QList<qint64> {41, 42, 43, 44, 45} << QList<qint64> {47, 43};
        QTest::newRow("none left") << QList<qint64> {41, 42, 43} << QList<qint64> {};
        QTest::newRow("from none") << QList<qint64> {} << QList<qint64> {48, 49};
    }
    void eachAnswerShowsExactlyItsEntries()
    {
        QFETCH(QList<qint64>, first);
        QFETCH(QList<qint64>, second);
        m_service.answer(kListPath, entries(first));
        CZMTJWidget tab;
        QVERIFY(showLoaded(tab));
        QCOMPARE(rowIds(tab), first);
        m_service.answer(kListPath, entries(second));
        QVERIFY(showLoaded(tab));
        QCOMPARE(rowIds(tab), second);
        const QStringList names {
            QStringLiteral("林雨桐"), QStringLiteral("王建国"), QStringLiteral("周浩然")};
        // Each row is checked for every derived value, so nothing of its former entry may remain.
        // In the first data row, row 0 goes from 41 (third name, 8403.50) to 42 (first name,
        // 1200.50), and both cells must follow.
        for (int row = 0; row < second.size(); ++row) {
            const qint64 id = second.at(row);
            QCOMPARE(tab.rowEntry(row).id, id);
            QCOMPARE(tab.list()->item(row)->data(CZMTJWidget::kProjectRole).toLongLong(), qint64(300));
            // Rows added later need the same height as those kept from the first answer.
            QCOMPARE(tab.list()->item(row)->sizeHint().height(), CZMTJWidget::kRowHeight);
            const QVector<EntryRowDelegate::Cell> cells = paintedCells(tab, row);
            QCOMPARE(cells.value(1).text, names.at(int(id % 3)));
            QCOMPARE(cells.value(4).text, QString::number(1200.5 * double(id % 7 + 1), 'f', 2));
        }
    }

    void answersAboutAnotherProjectLeaveTheTabAlone()
    {
        m_service.answer(kListPath, entries({21, 22}));
        m_service.answer(kOutlinePath, outline(10, 20, 30));
        CZMTJWidget tab;
        // Attached before the tab loads, because the totals are asked for ahead of the list and
        // could be answered before showLoaded() returns.
        QSignalSpy totals(CExpenseManager::instance(), &CExpenseManager::signal_accountOutline);
        QVERIFY(showLoaded(tab));
        // showLoaded() waits for the list only. Waiting here for project 300's totals makes the
        // second emission counted below the one for 301.
        QTRY_COMPARE(totals.count(), 1);

        // Another dialog's project: its answers reach every tab.
        m_service.answer(kListPath, entries({31}));
        m_service.answer(kOutlinePath, outline(1, 2, 3));
        QSignalSpy lists(CExpenseManager::instance(), &CExpenseManager::signal_accountlist);
        CExpenseManager::instance()->requestAccountOutline(301);
        CExpenseManager::instance()->requestListAccountRecordOutline(301);
        QVERIFY(lists.wait());
        QTRY_COMPARE(totals.count(), 2);
        QCOMPARE(lists.last().first().toLongLong(), qint64(301));
        // A pending rebuild would mean the tab had taken the foreign list and only not shown it
        // yet, so this is checked before the rows are compared.
        QVERIFY(!tab.rebuildPending());
        QCOMPARE(rowIds(tab), (QList<qint64> {21, 22}));
        QCOMPARE(tab.expenditureLabel()->text(), QStringLiteral("10.00"));
        QCOMPARE(tab.contractLabel()->text(), QStringLiteral("30.00"));
    }

    void aRefusedAnswerKeepsWhatTheTabShows()
    {
        m_service.answer(kOutlinePath, "null", 500, QStringLiteral("failed"));
        m_service.answer(kListPath, "null", 500, QStringLiteral("failed"));
        CZMTJWidget tab;
        // Spied on the web service, so the case does not depend on the expense manager passing a
        // refused answer on.
        QSignalSpy failed(CWebService::instance(), &CWebService::signal_response_accountList);
        tab.setProjectId(300);
        QVERIFY(failed.wait());
        QCOMPARE(tab.list()->count(), 0);
        // The placeholder must stay: "0.00" would claim that nothing is booked, which is what a
        // successful answer of zeros shows.
        QCOMPARE(tab.expenditureLabel()->text(), QStringLiteral("--"));
        QCOMPARE(tab.incomeLabel()->text(), QStringLiteral("--"));
    }

    void clickingAnEntryOpensItInTheEntryWindow()
    {
        m_service.answer(kListPath, entries({41, 42, 43}));
        CZMTJWidget tab;
        QVERIFY(showLoaded(tab));
        QTRY_COMPARE(tab.list()->count(), 3);
        // Item rectangles are in viewport coordinates and the viewport receives the mouse events,
        // so the click goes there and not to the list itself. Row 1 is entry 42.
        const QRect second = tab.list()->visualItemRect(tab.list()->item(1));
        QTest::mouseClick(tab.list()->viewport(), Qt::LeftButton, {}, second.center());
        // The cast gives null both when no popup is open and when it is of another kind. cleanup()
        // closes the window afterwards.
        auto *details = qobject_cast<CZmxqWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(details);
        QCOMPARE(details->accountId(), qint64(42));
        QCOMPARE(
            servicetest::headerText(m_service.requestsTo(kEntryPath).last(), "id"), QStringLiteral("42"));
    }

    void theOverviewDialogShowsTheTabAndLoadsIt()
    {
        m_service.answer(kListPath, entries({1, 2, 3, 4, 5, 6, 7, 8}));
        m_service.answer(kOutlinePath, outline(15234.5, 86000, 420000));
        CXmgkWidget dialog;
        auto *tab = qobject_cast<CZMTJWidget *>(dialog.accountsPage());
        QVERIFY(tab);
        // The tab must be embedded as a page of the dialog, not a window of its own.
        QVERIFY(!tab->isWindow());
        dialog.show();
        // The answers come while the first tab is shown; the rows are laid
        // out for the width they have once their tab is.
        QSignalSpy lists(CExpenseManager::instance(), &CExpenseManager::signal_accountlist);
        dialog.setProjectId(300);
        QVERIFY(lists.wait());
        dialog.tabButton(2)->click();
        QTRY_COMPARE(tab->list()->count(), 8);
        QTRY_COMPARE(tab->contractLabel()->text(), QStringLiteral("420000.00"));
        // Retried because the layout may settle only after the tab has become visible. A row left
        // at the width it had while hidden would fail here.
        QTRY_COMPARE(
            tab->list()->visualItemRect(tab->list()->item(0)).width(), tab->list()->viewport()->width());
        const QVector<EntryRowDelegate::Cell> cells = paintedCells(*tab, 0);
        QCOMPARE(cells.size(), 6);
        // Starts at the second cell, as each is compared with the one before. QRect::right() is
        // the last pixel inside, so touching cells pass: one at x 0 and 50 wide ends at 49, and
        // the next may begin at 50. The message counts columns from one.
        for (int column = 1; column < cells.size(); ++column)
            QVERIFY2(cells.at(column).rect.x() > cells.at(column - 1).rect.right(),
                qPrintable(QStringLiteral("column %1 overlaps the one before").arg(column + 1)));
        QVERIFY(cells.last().rect.right() < tab->list()->viewport()->width());
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_overview_accounts")));
    }

private:
    // Shows the tab, gives it project 300 and waits until the rows of the
    // list answer are built.
    static bool showLoaded(CZMTJWidget &tab)
    {
        // A fixed size keeps row and cell positions independent of the platform's default window
        // size.
        tab.resize(660, 600);
        tab.show();
        // Created for each call and before the project is set, so only a list signal emitted from
        // here on can end the wait.
        QSignalSpy lists(CExpenseManager::instance(), &CExpenseManager::signal_accountlist);
        tab.setProjectId(300);
        // The signal tells that the answer has arrived, not that the rows exist, hence the second
        // wait. If the first one times out, the second is skipped and the caller gets false.
        return lists.wait() && QTest::qWaitFor([&tab] { return !tab.rebuildPending(); });
    }

    // Shared by all cases; init() starts it again for each one.
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestAccountsTotals, "net");

#include "tst_accountstotals.moc"
