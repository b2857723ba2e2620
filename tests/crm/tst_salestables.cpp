// The paged sales tables and the customer lists on them, with the real
// CXsglManager on the loopback service: paging and totals, rows kept across
// answers, checks kept across pages and companies, stale and failed answers,
// the rights each list shows, exports and the take-out dialog, and cells
// that never run into the next column.
#include "salesfixture.h"

#include <core/formathelpers.h>
#include <crm/sales/lists/csalespages.h>
#include <crm/sales/lists/csalesrowwidget.h>
#include <crm/sales/lists/cxsgltables.h>
#include <crm/sales/lists/tcgpwidget.h>
#include <crm/sales/salesexport.h>
#include <data/business/cxsglmanager.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <support/failedanswers.h>
#include <support/screenshots.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/lists/ccommontablewidget.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <core/cwebservice.h>

using namespace salestest;

namespace {

// Paths that the cases give answers to or look up among the recorded requests. They have to be the
// paths the manager really calls: a wrong one leaves a route without effect, or a search through
// the requests empty.
const QString kInDiscsPath = QStringLiteral("/tc/saleService/inDiscs");
const QString kPutDiscsPath = QStringLiteral("/tc/saleService/putDiscs");
const QString kApprovalCustomerPath = QStringLiteral("/tc/saleService/approvalCustomer");
const QString kListTabPath = QStringLiteral("/tc/saleService/listTab");
const QString kMemberListPath = QStringLiteral("/tc/saleService/listCustomerMember");
const QString kDiskExcelPath = QStringLiteral("/tc/saleService/downCustomerDiskExcel");
const QString kOrderExcelPath = QStringLiteral("/tc/saleService/downCustomerOrderExcel");
// The personId that marks rows as the user's own. In the list of customers not closed, rows with
// 1001 can be checked by their owner, while rows with 1002 stand for another member's.
constexpr qint64 kMe = 1001;

// Builds n customers with ids counting up from firstId, so rowsOf(3, 0, 2) gives the ids 2, 3 and
// 4. The contact fields carry the id, which keeps the rows distinct. A personId left at 0 belongs
// to nobody the cases name.
QVariantList rowsOf(int n, int state, qint64 firstId, qint64 personId = 0)
{
    QVariantList rows = customers(n, state, firstId);
    for (int i = 0; i < rows.size(); ++i) {
        QVariantMap row = rows.at(i).toMap();
        row.insert(QStringLiteral("personId"), personId);
        row.insert(QStringLiteral("weChat"), QStringLiteral("wx_%1").arg(firstId + i));
        row.insert(QStringLiteral("email"), QStringLiteral("c%1@customer.example").arg(firstId + i));
        // Newest first by id: a later id was updated later.
        row.insert(QStringLiteral("updateDate"), QString::number(1760000000000LL + (firstId + i) * 60000));
        // Both dates get the same value, one minute per id, so ordering by either one gives the
        // same sequence. Id 2 is dated 60000 ms after id 1 and therefore stands above it in a list
        // sorted newest first.
        row.insert(
            QStringLiteral("distributionDate"), QString::number(1760000000000LL + (firstId + i) * 60000));
        rows[i] = row;
    }
    return rows;
}

// A table shown on screen for one company.
template <typename Table>
struct Shown
{
    // The table is shown before it gets its company and long before a query, because a hidden
    // table drops the answers that reach it. A case that queried first and showed later would wait
    // in vain.
    Shown(qint64 company)
    {
        table.resize(1400, 700);
        table.show();
        table.setCompanyId(company);
    }
    Table table;
};

// Asks for one page with no filter and waits until the table has settled. The page is set first
// because queryCustomers takes none itself. False after five seconds without an answer, so callers
// wrap it in QVERIFY.
bool query(CXsglTableWidget &table, int page = 1)
{
    table.setCurrentPage(page);
    table.queryCustomers(QDate(), QDate(), QString(), QString(), 0);
    return QTest::qWaitFor([&table] { return table.isSettled(); }, 5000);
}

// Checks a row as a user's click would. QAbstractButton's setChecked emits toggled but not
// clicked, so clicked is emitted by hand. The row needs a widget, which exists only around the
// view: choose ids near the top of the page. A failed QVERIFY2 leaves only this helper, and the
// calling case runs on with the failure recorded.
void check(CXsglTableWidget &table, qint64 id, bool checked = true)
{
    CSalesRowWidget *row = table.rowWidget(id);
    QVERIFY2(row, "the row is in view");
    row->checkBox()->setChecked(checked);
    emit row->checkBox()->clicked(checked);
}

// Gives an empty string when no tip is up, so a case can compare the text without first asking
// whether there is a tip.
QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// The checked ids across pages, not just those of the page shown. The cases compare them in
// ascending order, whatever order the rows were checked in: 30, 29 and 35 come back as 29, 30, 35.
QList<qint64> checkedIds(const CXsglTableWidget &table)
{
    QList<qint64> ids;
    table.checkedCustomerIds(ids);
    return ids;
}

} // namespace

class TestSalesTables : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row too, so every export name is built from the same moment. 09:07:02
    // on 5 March 2026 becomes the prefix 2026_03_05 09_07_02 in the file names expected further
    // down.
    void init()
    {
        salesexport::setClockForTesting(
            [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2), Qt::OffsetFromUTC, 8 * 3600); });
    }
    void cleanup()
    {
        // Popups left open by a case, often one that failed half way, would be found as the
        // current popup by the next. The loop relies on a deleted popup no longer being the
        // manager's current one; otherwise it would not end.
        while (QWidget *popup = CWidgetManager::instance()->currentPopup())
            delete popup;
        salesexport::setClockForTesting(nullptr);
    }

    // Bounds of the page size of 30: 30 customers fill one page, 31 need a second while the first
    // still shows 30. Nothing at all still counts as one page, never as zero.
    void totalsGiveThePagesAndTheEmptyPage_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("one page") << 30 << 1 << 30;
        QTest::newRow("one more") << 31 << 2 << 30;
    }
    void totalsGiveThePagesAndTheEmptyPage()
    {
        QFETCH(int, total);
        QFETCH(int, pages);
        QFETCH(int, rows);
        QVERIFY(start(m_service, rowsOf(total, 0, 1)));
        Shown<CXsglKplbTable> shown(kOwned);
        QVERIFY(query(shown.table));
        QCOMPARE(shown.table.rowCount(), rows);
        QCOMPARE(shown.table.totalCount(), total);
        // With no customers both the pager and the list are hidden, although the pager's page
        // count stays at 1. Visibility therefore has to follow the total and not the page count.
        QCOMPARE(shown.table.pager()->isVisible(), total != 0);
        QCOMPARE(shown.table.pager()->pageCount(), pages);
        QCOMPARE(shown.table.list()->isVisible(), total != 0);
        const QList<qint64> order = shown.table.rowOrder();
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(order.at(i - 1) > order.at(i), "newest first");
        if (total != 0)
            QCOMPARE(shown.table.list()->item(0)->text(), QStringLiteral("     1_"));
        // The paging values travel as request headers, which is why they are read with headerText
        // and not from the body. The size sent must agree with the 30 rows per page counted above.
        QCOMPARE(servicetest::headerText(m_service.server.lastRequestTo(kListCustomerPath), "pageSize"),
            QStringLiteral("30"));
        // The customer pool leaves the state out of its request altogether instead of sending it
        // as 0.
        QVERIFY(!servicetest::requestKeys(m_service.server.lastRequestTo(kListCustomerPath))
                     .contains(QStringLiteral("state")));
    }

    // A customer found in two answers in a row has to keep the very same row widget, with its
    // check, while the texts in it are brought up to date.
    void customerInTwoAnswersKeepsItsRowAndCheck()
    {
        QVERIFY(start(m_service, rowsOf(3, 0, 1)));
        Shown<CXsglKplbTable> shown(kOwned);
        QVERIFY(query(shown.table));
        CSalesRowWidget *kept = shown.table.rowWidget(2);
        QVERIFY(kept);
        check(shown.table, 2);

        // The customer 3 leaves, 2 stays with a new name, 4 arrives.
        QVariantList next = rowsOf(3, 0, 2);
        // The new answer starts as the ids 2, 3 and 4. Index 0 is customer 2, which gets the new
        // name, and removing index 1 drops customer 3. What is left is 2 and 4, shown as 4, 2.
        QVariantMap renamed = next.at(0).toMap();
        renamed.insert(QStringLiteral("name"), QStringLiteral("无锡新名称有限公司"));
        next[0] = renamed;
        next.removeAt(1);
        routeCustomers(m_service, next);
        QVERIFY(query(shown.table));
        QCOMPARE(shown.table.rowOrder(), (QList<qint64> {4, 2}));
        // Compares pointers, not contents: a row made anew with equal texts would fail here. The
        // check and the new name are then read from that same widget.
        QCOMPARE(shown.table.rowWidget(2), kept);
        QVERIFY(kept->isSelected());
        QCOMPARE(kept->columnText(QStringLiteral("khmc_label")), QStringLiteral("无锡新名称有限公司"));
        QVERIFY(!shown.table.rowItem(3));
    }

    // The service gives ids 1 to 30 as page 1 and 31 to 40 as page 2, and each page is sorted
    // newest first. So 30 and 29 top the first page and 35 is in view on the second.
    void checksSurvivePagingButNotASearchOrAnotherCompany()
    {
        QVERIFY(start(m_service, rowsOf(40, 0, 1)));
        Shown<CXsglKplbTable> shown(kOwned);
        QVERIFY(query(shown.table));
        check(shown.table, 30);
        check(shown.table, 29);
        QVERIFY(query(shown.table, 2));
        QCOMPARE(shown.table.rowCount(), 10);
        check(shown.table, 35);
        QCOMPARE(checkedIds(shown.table), (QList<qint64> {29, 30, 35}));

        // Back on page 1 the two rows are checked again; the header is no
        // customer.
        QVERIFY(query(shown.table, 1));
        QVERIFY(shown.table.rowWidget(30)->isSelected());
        QVERIFY(shown.table.rowWidget(29)->isSelected());
        QVERIFY(!shown.table.headerRow()->isSelected());
        // The header's box checks the whole page: the 30 ids of page 1, with 29 and 30 already
        // among them, plus 35 kept from page 2 make 31. A result of 32 would mean the header row
        // had been counted as a customer.
        emit shown.table.headerRow()->checkBox()->clicked(true);
        QCOMPARE(checkedIds(shown.table).size(), 31);
        QVERIFY(!checkedIds(shown.table).contains(0));
        QVERIFY(!CXsglManager::instance()->checkedCustomers(0).contains(0));
        QVERIFY(shown.table.headerRow()->isSelected());

        // A search starts a new list, so the old checks are dropped at once, before the answer is
        // there; that is why the test for emptiness comes ahead of the wait.
        shown.table.setCurrentPage(1);
        shown.table.searchCustomers(QStringLiteral("有限公司"));
        QVERIFY(checkedIds(shown.table).isEmpty());
        QTRY_VERIFY(shown.table.isSettled());

        // One check is set again so that the change of company has something to drop. The result
        // is read from the manager, which keeps the checks, and not through the table.
        check(shown.table, 30);
        shown.table.setCompanyId(kAdministered);
        QVERIFY(CXsglManager::instance()->checkedCustomers(0).isEmpty());
    }

    // The manager announces each list to whoever listens, so a table must recognise its own. Five
    // pool customers and seven of state 1 are on offer; a table that took a foreign answer would
    // show a count other than 5.
    void answersOfOthersOrForAHiddenTableAreIgnored()
    {
        QVERIFY(start(m_service, rowsOf(5, 0, 1) + rowsOf(7, 1, 100)));
        Shown<CXsglKplbTable> shown(kOwned);
        QVERIFY(query(shown.table));
        QCOMPARE(shown.table.rowCount(), 5);
        QSignalSpy lists(CXsglManager::instance(), &CXsglManager::signal_getxszykhxxlist);

        // Two requests the table did not make: the first for another company, the second for its
        // own company but with state 1. Each is waited for through the manager's signal, so the
        // answers have truly arrived before the rows are counted.
        CXsglManager::instance()->requestListCustomer(kAdministered, QDate(), QDate(), 0, 30, {}, {}, 0, 0);
        QVERIFY(lists.wait());
        CXsglManager::instance()->requestListCustomer(kOwned, QDate(), QDate(), 0, 30, {}, {}, 1, 0);
        QVERIFY(lists.wait());
        QCoreApplication::processEvents();
        QCOMPARE(shown.table.rowCount(), 5);

        // The answer with two customers comes while the table is hidden and is dropped. Shown
        // again, the table has its five old rows and is still loading: the lost answer does not
        // end the wait by itself.
        shown.table.hide();
        routeCustomers(m_service, rowsOf(2, 0, 1));
        shown.table.queryCustomers(QDate(), QDate(), QString(), QString(), 0);
        QVERIFY(lists.wait());
        shown.table.show();
        QCoreApplication::processEvents();
        QCOMPARE(shown.table.rowCount(), 5);
        QVERIFY(shown.table.isLoading());
    }

    // Two requests overlap and their answers come in the wrong order. The first, without a search
    // text, is held and would bring ids 1 to 30; the search gets 31 to 60. Row 60 present and row
    // 1 absent thus tells which answer is on screen.
    void onlyTheAnswerToTheLatestRequestIsShown()
    {
        QVERIFY(start(m_service));
        // The list with filters is held until the search is shown.
        m_service.server.route("POST", kListCustomerPath, [](const orvtest::RecordedRequest &request) {
            // True for the request without a search text, the one to be held back; the search
            // itself is answered at once.
            const bool filtered = servicetest::headerText(request, "searchStr").isEmpty();
            const QVariantList rows = rowsOf(30, 0, filtered ? 1 : 31);
            orvtest::Answer answer = orvtest::Answer::envelope(
                200, QVariantMap {{QStringLiteral("count"), 30}, {QStringLiteral("list"), rows}});
            return filtered ? answer.heldUntil("late") : answer;
        });
        Shown<CXsglKplbTable> shown(kOwned);
        // Set up before the requests so that both replies are counted. Reaching two proves that
        // the late answer did come in; without that, the checks after it would pass simply because
        // nothing had happened yet.
        servicetest::ReplyWatcher replies(&CWebService::signal_response_getxszykhxxlist);
        shown.table.queryCustomers(QDate(), QDate(), QString(), QString(), 0);
        shown.table.searchCustomers(QStringLiteral("有限公司"));
        QTRY_VERIFY(shown.table.isSettled());
        QVERIFY(shown.table.rowItem(60));
        m_service.server.release("late");
        QTRY_COMPARE(replies.count, 2);
        QCoreApplication::processEvents();
        QVERIFY(shown.table.rowItem(60));
        QVERIFY(!shown.table.rowItem(1));
    }

    // A refusal carries the service's own message and the tip repeats it. The malformed answer
    // claims success with code 200, but its data is an array where an object with count and list
    // is expected, so the tip falls back on the client's own text.
    void failedAnswerEndsTheWaitAndKeepsTheRows_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("tip");
        QTest::newRow("refused") << QByteArray(R"({"code":500,"message":"服务繁忙","data":null})")
                                 << QStringLiteral("服务繁忙");
        QTest::newRow("malformed") << QByteArray(R"({"code":200,"message":"","data":[1,2]})")
                                   << QStringLiteral("获取客户列表失败");
    }
    void failedAnswerEndsTheWaitAndKeepsTheRows()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, tip);
        QVERIFY(start(m_service, rowsOf(4, 0, 1)));
        Shown<CXsglKplbTable> shown(kOwned);
        QVERIFY(query(shown.table));
        m_service.answerEnvelope(kListCustomerPath, answer);
        shown.table.queryCustomers(QDate(), QDate(), QString(), QString(), 0);
        // Read straight after the query, before events run, so the wait is known to have begun.
        // Otherwise the next line could pass on a table that had never started loading.
        QVERIFY(shown.table.isLoading());
        QTRY_VERIFY(!shown.table.isLoading());
        // A failed reload must not cost the user the list: the four rows of the earlier answer
        // stay, and the list stays visible. Only a first load with nothing to keep shows the
        // failure page instead.
        QCOMPARE(shown.table.rowCount(), 4);
        QVERIFY(shown.table.list()->isVisible());
        QCOMPARE(currentTip(), tip);
    }

    // A first load that fails leaves no rows: the list's place says why and
    // 重新加载 asks for the same page again.
    void failedFirstLoadSaysWhyWithReload_data() { orvtest::addFailedAnswerRows(QString()); }
    void failedFirstLoadSaysWhyWithReload()
    {
        QFETCH(int, answer);
        QFETCH(QString, reason);
        QVERIFY(start(m_service, rowsOf(4, 0, 1)));
        const orvtest::FailedAnswerTimeout timeout(answer);
        m_service.server.route("POST", kListCustomerPath, orvtest::failedAnswer(answer));
        Shown<CXsglKplbTable> shown(kOwned);
        // The search text is there to be recognised later: after the reload the request must carry
        // it again, which proves that the button repeats the same question and not a plain one.
        shown.table.queryCustomers(QDate(), QDate(), QString(), QStringLiteral("恒通"), 0);
        // Waits up to 15 seconds instead of the usual five of QTRY_VERIFY, since some kinds of
        // failure are only noticed after a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.table.isLoading(), 15000);
        CLoadingBaseWidget *frame = shown.table.commonTableWidget()->loadingWidget();
        QVERIFY(frame->failurePageShown());
        QVERIFY(frame->retryButton()->isVisible());
        QCOMPARE(shown.table.rowCount(), 0);
        const QString shownReason = frame->findChild<QLabel *>(QStringLiteral("labelinfo"))->text();
        // An empty reason in the data row means that the wording is not fixed for that kind of
        // failure. The page must still say something, so the text is checked for not being empty
        // in either case.
        if (!reason.isEmpty())
            QCOMPARE(shownReason, reason);
        QVERIFY(!shownReason.isEmpty());
        if (answer == orvtest::RefusedAnswer)
            QVERIFY(orvtest::saveWindowShot(&shown.table, QStringLiteral("crm_sales_list_load_failed")));

        // The service is put right before the button is pressed, so the reload succeeds. The
        // failure page has to give way to the four rows.
        routeCustomers(m_service, rowsOf(4, 0, 1));
        QTest::mouseClick(frame->retryButton(), Qt::LeftButton);
        QVERIFY(shown.table.isLoading());
        QTRY_VERIFY(shown.table.isSettled());
        QCOMPARE(shown.table.rowCount(), 4);
        QVERIFY(!frame->failurePageShown());
        const orvtest::RecordedRequest again = m_service.server.lastRequestTo(kListCustomerPath);
        QCOMPARE(servicetest::headerText(again, "searchStr"), QStringLiteral("恒通"));
    }

    // A single answer with 2000 rows, far more than a page, shows that row widgets are made for
    // the part in view and not for each customer. The route answers with the whole list, whatever
    // page size is asked for.
    void rowsExistOnlyAroundTheView()
    {
        QVERIFY(start(m_service));
        const QVariantList rows = rowsOf(2000, 0, 1);
        m_service.server.route("POST", kListCustomerPath,
            orvtest::Answer::envelope(
                200, QVariantMap {{QStringLiteral("count"), rows.size()}, {QStringLiteral("list"), rows}}));
        Shown<CXsglKplbTable> shown(kOwned);
        QVERIFY(query(shown.table));
        QCOMPARE(shown.table.rowCount(), 2000);
        // Rows that fit in the viewport, plus one for a row partly in view. The limit below adds
        // kRowsAround rows above and as many below, with two to spare, so it does not grow with
        // the 2000 customers.
        const int inView = shown.table.list()->viewport()->height() / CXsglTableWidget::kRowHeight + 1;
        QTRY_VERIFY(shown.table.rowWidgetCount() > 1);
        QVERIFY(shown.table.rowWidgetCount() <= inView + 2 * CXsglTableWidget::kRowsAround + 2);

        // Checking the page checks the customers without a row widget too.
        emit shown.table.headerRow()->checkBox()->clicked(true);
        // Checks belong to customers and not to widgets, so the count is 2000 although few rows
        // have a widget at this point.
        QCOMPARE(checkedIds(shown.table).size(), 2000);
        shown.table.list()->scrollToBottom();
        // Customer 1 is the oldest and so the last row. Its widget appears only after the scroll
        // and must take its check from the stored ones, since nobody ever clicked it.
        QTRY_VERIFY(shown.table.rowWidget(1));
        QVERIFY(shown.table.rowWidget(1)->isSelected());
    }

    // Rows that scroll away give their widgets to the rows coming into view:
    // wherever the list stands, each widget sits on its own row and shows
    // that row's customer and check, and no more widgets are made; a check
    // outlives its row's widget and its page.
    void scrolledRowsShowTheirOwnCustomersAndChecks_data()
    {
        QTest::addColumn<bool>("publicPool");
        QTest::newRow("customer pool") << false;
        QTest::newRow("public pool") << true;
    }
    void scrolledRowsShowTheirOwnCustomersAndChecks()
    {
        QFETCH(bool, publicPool);
        QVERIFY(start(m_service));
        const QVariantList rows = rowsOf(300, 0, 1);
        m_service.server.route("POST", kListCustomerPath,
            orvtest::Answer::envelope(
                200, QVariantMap {{QStringLiteral("count"), rows.size()}, {QStringLiteral("list"), rows}}));
        // Both tables go through the same steps by way of their base class; the data row decides
        // which one is built.
        std::unique_ptr<CXsglTableWidget> owner;
        if (publicPool)
            owner = std::make_unique<CXsglGplbTable>();
        else
            owner = std::make_unique<CXsglKplbTable>();
        CXsglTableWidget &table = *owner;
        table.resize(1400, 700);
        table.show();
        table.setCompanyId(kOwned);
        QVERIFY(query(table));
        QCOMPARE(table.rowCount(), 300);
        // The third row from the top: with ids 300, 299, 298 and so on in order, this is customer
        // 298. It is in view at the start, as the helper for checking needs, and far out of view
        // once the list is scrolled down.
        const qint64 checkedId = table.rowOrder().value(2);
        check(table, checkedId);
        QCOMPARE(table.checkedIdsOnPage(), QList<qint64> {checkedId});

        // The names as the service sent them, by id. A widget handed on to another row without
        // being filled anew would show a name that differs from this map.
        QMap<qint64, QString> names;
        for (const QVariant &row : rows)
            names.insert(row.toMap().value(QStringLiteral("id")).toLongLong(),
                row.toMap().value(QStringLiteral("name")).toString());
        CListWidget *list = table.list();
        QScrollBar *bar = list->verticalScrollBar();
        int widgets = -1;
        // Jumps to the middle, the end, a third, the top and the end again, so widgets are handed
        // on in both directions and over long distances. No events are processed in between: the
        // rows must be right as soon as the scroll bar has moved.
        for (const int value : {bar->maximum() / 2, bar->maximum(), bar->maximum() / 3, 0, bar->maximum()}) {
            bar->setValue(value);
            int inView = 0;
            for (const qint64 id : table.rowOrder()) {
                CSalesRowWidget *row = table.rowWidget(id);
                const QRect rect = list->visualItemRect(table.rowItem(id));
                // A row may be without a widget only while it lies wholly outside the viewport; a
                // row even partly in view without one would be a blank gap on screen.
                if (!row) {
                    QVERIFY2(!rect.intersects(list->viewport()->rect()), "a row in view has its widget");
                    continue;
                }
                QVERIFY(row->isVisible());
                QCOMPARE(row->customerId(), id);
                // The widget must sit exactly on its item, since it is placed separately from it.
                // A widget reused without being moved would show the right customer in the wrong
                // place.
                QCOMPARE(row->geometry().top(), rect.top());
                QCOMPARE(row->columnText(QStringLiteral("khmc_label")), names.value(id));
                QCOMPARE(row->isSelected(), id == checkedId);
                inView += rect.intersects(list->viewport()->rect()) ? 1 : 0;
            }
            // Guards the loop itself: were no row found in view, the comparisons above would have
            // been skipped and the case would pass without having tested anything.
            QVERIFY(inView >= 5);
            // Widgets in use and spare ones together must stay the same from one position to the
            // next. The first position only sets the figure, which is why widgets starts at -1. A
            // growing sum would mean that scrolling makes new rows instead of reusing old ones.
            const int made = table.rowWidgetCount() + table.spareRowCount();
            if (widgets >= 0)
                QCOMPARE(made, widgets);
            widgets = made;
        }
        bar->setValue(0);
        QVERIFY(table.rowWidget(checkedId)->isSelected());
        QCOMPARE(table.checkedIdsOnPage(), QList<qint64> {checkedId});

        // Another page: the check stays in the store, no row of this page shows it.
        const QVariantList others = rowsOf(30, 0, 1001);
        m_service.server.route("POST", kListCustomerPath,
            orvtest::Answer::envelope(
                200, QVariantMap {{QStringLiteral("count"), 330}, {QStringLiteral("list"), others}}));
        QVERIFY(query(table, 2));
        QCOMPARE(table.rowCount(), 30);
        QList<qint64> ids;
        table.checkedCustomerIds(ids);
        QCOMPARE(ids, QList<qint64> {checkedId});
        for (CSalesRowWidget *row : table.rowWidgets())
            QVERIFY(!row->isSelected() || row->isHeader());
    }

    // The same page for an administrator and for a plain member. In the third row the page is
    // activated before the company's details are known, so the rights have to be corrected on a
    // page already on screen.
    void publicPoolRightsShowButtonsAndContacts_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("detailsLater"); // the company's details come after the page asked
        QTest::newRow("administrator") << kAdministered << true << false;
        QTest::newRow("member") << kMember << false << false;
        QTest::newRow("administrator, the details coming later") << kAdministered << true << true;
    }
    void publicPoolRightsShowButtonsAndContacts()
    {
        QFETCH(qint64, company);
        QFETCH(bool, admin);
        QFETCH(bool, detailsLater);
        QVERIFY(start(m_service, rowsOf(3, -1, 1)));
        if (!detailsLater)
            QVERIFY(loadCompany(company));
        CTeamGpglGplbPage page;
        page.resize(1300, 700);
        page.show();
        page.setTeamId(company);
        page.activate();
        if (detailsLater)
            QVERIFY(loadCompany(company));
        QTRY_COMPARE(page.table()->rowCount(), 3);
        QTRY_VERIFY(page.table()->isSettled());
        // The two kinds of user see opposite buttons: an administrator gets btnKhfp and the
        // export, a member gets btnTcgp to take customers out. The three must not show together.
        QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("btnKhfp"))->isVisible(), admin);
        QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("exportExcelButton"))->isVisible(), admin);
        QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("btnTcgp"))->isVisible(), !admin);
        // Phone, WeChat and mail are masked for a member and readable for an administrator. The
        // comparison is retried because the rows may have been filled before the rights were
        // known; the customer's name is never masked.
        for (const char *column : {"dh_label", "wx_label", "yx_label"})
            QTRY_COMPARE(
                page.table()->rowWidget(3)->columnText(QString::fromLatin1(column)) == CSalesRowWidget::kMask,
                !admin);
        QCOMPARE(page.table()->rowWidget(3)->columnText(QStringLiteral("khmc_label")),
            QStringLiteral("苏州恒通机电有限公司3"));
    }

    void pendingApprovalsOfferChecksOnlyToApprovers_data()
    {
        QTest::addColumn<int>("memberAuth");
        QTest::addColumn<bool>("checkable");
        QTest::newRow("approver") << 1 << true;
        QTest::newRow("may not approve") << 2 << false;
    }
    void pendingApprovalsOfferChecksOnlyToApprovers()
    {
        QFETCH(int, memberAuth);
        QFETCH(bool, checkable);
        QVERIFY(start(m_service, rowsOf(3, 3, 1)));
        CTeamGpglDsplbPage page;
        QVERIFY(showWithRole(page, kAdministered, memberAuth));
        QTRY_COMPARE(page.table()->rowCount(), 3);
        QTRY_VERIFY(page.table()->isSettled());
        // isVisibleTo asks whether the box would show if the table did, so the result depends on
        // the box's own setting and not on the state of the window. Rows and header have to agree.
        QCOMPARE(page.table()->rowWidget(2)->checkBox()->isVisibleTo(page.table()), checkable);
        QCOMPARE(page.table()->headerRow()->checkBox()->isVisibleTo(page.table()), checkable);
        QVERIFY(page.findChild<QWidget *>(QStringLiteral("kqTypeWidget"))->isVisible());
    }

    // Ownership and role decide together. With role 1, the owner and an administrator both get the
    // member box, but the owner has neither buttons nor checks. With role 2 there is no box to
    // choose a member, yet the marks and checks are there.
    void notClosedRightsFollowOwnerAndRole_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<int>("memberAuth");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<bool>("checks");
        QTest::addColumn<bool>("mark");
        QTest::newRow("owner") << kOwned << 1 << true << false << false << false;
        QTest::newRow("own customers only") << kMember << 2 << false << true << true << true;
        QTest::newRow("other member") << kAdministered << 1 << true << true << true << false;
    }
    void notClosedRightsFollowOwnerAndRole()
    {
        QFETCH(qint64, company);
        QFETCH(int, memberAuth);
        QFETCH(bool, box);
        QFETCH(bool, buttons);
        QFETCH(bool, checks);
        QFETCH(bool, mark);
        // Ids 1 and 2 belong to the user, 10 and 11 to member 1002. Rows 2 and 11 are later taken
        // as one example of each.
        QVERIFY(start(m_service, rowsOf(2, 1, 1, kMe) + rowsOf(2, 1, 10, 1002)));
        m_service.answer(kMemberListPath, servicetest::ServiceFixture::json(QVariantList()));
        CTeamKhglWcjkhPage page;
        QVERIFY(showWithRole(page, company, memberAuth));
        page.reloadList(true);
        QTRY_COMPARE(page.table()->rowCount(), 4);
        QTRY_VERIFY(page.table()->isSettled());
        QCOMPARE(page.memberBox()->isVisible(), box);
        QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("btnKhcj"))->isVisible(), buttons);
        QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("btnRgp"))->isVisible(), buttons);
        auto *mine = static_cast<CWcjkhItemWidget *>(page.table()->rowWidget(2));
        auto *theirs = static_cast<CWcjkhItemWidget *>(page.table()->rowWidget(11));
        QCOMPARE(mine->checkBox()->isVisibleTo(mine), checks);
        QCOMPARE(mine->markCell()->isVisibleTo(mine), mark);
        QCOMPARE(page.wcjkhTable()
                     ->headerRow()
                     ->findChild<QWidget *>(QStringLiteral("widget_khbj"))
                     ->isVisibleTo(page.table()),
            mark);
        // Where no member can be chosen, the page itself must name one in the request; the
        // memberId is expected there without the user having picked anything.
        if (!box)
            QCOMPARE(servicetest::headerText(m_service.server.lastRequestTo(kListCustomerPath), "memberId"),
                QStringLiteral("7"));
        if (!checks)
            return;
        QVERIFY(mine->checkBox()->isEnabled());
        QVERIFY(!theirs->checkBox()->isEnabled());
        // Checking the whole page takes the user's own customers 1 and 2 and passes over 10 and
        // 11, whose boxes are disabled. The header still counts as selected, since everything that
        // can be checked is checked.
        emit page.table()->headerRow()->checkBox()->clicked(true);
        QCOMPARE(checkedIds(*page.table()), (QList<qint64> {1, 2}));
        QVERIFY(page.table()->headerRow()->isSelected());
        // On screen too: the user's own row shows its tick, another member's shows none.
        QVERIFY(mine->checkBox()->isChecked());
        QVERIFY(!theirs->checkBox()->isChecked());
    }

    // Checks made on two pages have to go out together: 30 from the first page and 33 from the
    // second, which holds 31 to 35.
    void putIntoThePoolSendsTheChecksOfEveryPage()
    {
        QVERIFY(start(m_service, rowsOf(35, 1, 1, kMe)));
        // The role has to be answered before the page is activated, because activating is what
        // asks for it.
        m_service.answer(kListTabPath, servicetest::ServiceFixture::json(QVariantMap {{"memberAuth", 2}}));
        QVERIFY(loadCompany(kMember));
        CTeamKhglWcjkhPage page;
        page.resize(1300, 700);
        page.show();
        page.setTeamId(kMember);
        page.activate();
        QTRY_COMPARE(page.table()->rowCount(), 30);
        QTRY_VERIFY(page.table()->isSettled());
        check(*page.table(), 30);
        // Stands in for a click on the pager: the table is moved to page 2 and the page is then
        // told of the change, which makes it load the new rows.
        page.table()->setCurrentPage(2);
        page.onCurrentPageChanged(2);
        QTRY_COMPARE(page.table()->rowCount(), 5);
        QTRY_VERIFY(page.table()->isSettled());
        check(*page.table(), 33);

        // A deal takes exactly one checked row of the page shown.
        page.onBtnKhcjClicked();
        // Two customers are checked by now, but only 33 is on the page shown, so the deal still
        // opens its window. Customer 30 on page 1 does not count against it.
        QVERIFY(qobject_cast<QWidget *>(CWidgetManager::instance()->currentPopup()));
        // The window is removed so that the next current popup is surely the question asked by
        // onBtnRgpClicked.
        delete CWidgetManager::instance()->currentPopup();

        page.onBtnRgpClicked();
        auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(warn);
        // The spy is there before the question is confirmed, so an answer cannot slip past it.
        // Nothing is sent until the warning's ok signal comes.
        QSignalSpy done(CXsglManager::instance(), &CXsglManager::signal_customerInDiscs);
        emit warn->signal_okclicked();
        QVERIFY(done.wait());
        const orvtest::RecordedRequest sent = m_service.requestsTo(kInDiscsPath).last();
        // The body is a plain JSON list of ids. Going through toStringList makes the comparison
        // the same whether the ids were sent as numbers or as strings.
        QCOMPARE(QJsonDocument::fromJson(sent.body).toVariant().toStringList(),
            (QStringList {QStringLiteral("30"), QStringLiteral("33")}));
        // Once the service has accepted, the checks are gone; left in place they would be sent
        // again with the next action.
        QTRY_VERIFY(checkedIds(*page.table()).isEmpty());
    }

    void closedCustomersAskForTheirMembersOnlyWhenAllAreShown_data()
    {
        QTest::addColumn<int>("memberAuth");
        QTest::addColumn<bool>("asked");
        QTest::newRow("every member's customers") << 1 << true;
        QTest::newRow("own customers only") << 2 << false;
    }
    // The closed customers' 责任人 filter lists the members to choose from
    // only for a role that sees every member's customers.
    void closedCustomersAskForTheirMembersOnlyWhenAllAreShown()
    {
        QFETCH(int, memberAuth);
        QFETCH(bool, asked);
        QVERIFY(start(m_service, rowsOf(2, 2, 1)));
        m_service.answer(kMemberListPath, servicetest::ServiceFixture::json(QVariantList()));
        CTeamKhglYcjkhPage page;
        QVERIFY(showWithRole(page, kAdministered, memberAuth));
        // Waits until the replies have settled, since a request that is absent now could still be
        // on its way. Without this the row for own customers would pass too early.
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(!m_service.server.requestsTo(kMemberListPath).isEmpty(), asked);
    }

    void exportsSendTheChecksOfEveryPage_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::newRow("public pool") << -1 << kDiskExcelPath
                                     << QStringLiteral("2026_03_05 09_07_02 公盘列表.xls");
        QTest::newRow("closed") << 2 << kOrderExcelPath
                                << QStringLiteral("2026_03_05 09_07_02 已成交客户.xls");
    }
    // Both exports go through the same steps: check 30 on page 1 and 32 on page 2, then export.
    // What differs is the path, the proposed file name and the headers sent along.
    void exportsSendTheChecksOfEveryPage()
    {
        QFETCH(int, state);
        QFETCH(QString, path);
        QFETCH(QString, file);
        QVERIFY(start(m_service, rowsOf(33, state, 1)));
        m_service.server.route("POST", path, orvtest::Answer::envelope(200).withHeader("X-A", "1"));
        QVERIFY(loadCompany(kAdministered));
        QTemporaryDir dir;
        QString proposed;
        // Starts from the hooks already installed and replaces only the save dialog, so the others
        // keep working. The replacement notes the proposed name and returns a path in the
        // temporary directory, and no real dialog blocks the run.
        DocumentHelperHooks hooks = DocumentHelperHooks::installed();
        hooks.saveFileDialog = [&](const QString &, const QString &name, const QString &) {
            proposed = name;
            return dir.filePath(QStringLiteral("out.xls"));
        };
        DocumentHelperHooks::install(hooks);

        std::unique_ptr<CSalesCustomerPage> page;
        if (state == -1)
            page.reset(new CTeamGpglGplbPage);
        else
            page.reset(new CTeamKhglYcjkhPage);
        page->resize(1300, 700);
        page->show();
        page->setTeamId(kAdministered);
        page->activate();
        QTRY_COMPARE(page->table()->rowCount(), 30);
        QTRY_VERIFY(page->table()->isSettled());
        check(*page->table(), 30);
        page->table()->setCurrentPage(2);
        page->onCurrentPageChanged(2);
        QTRY_COMPARE(page->table()->rowCount(), 3);
        QTRY_VERIFY(page->table()->isSettled());
        check(*page->table(), 32);
        // The file's end is waited for, so that no later case meets it.
        int ended = 0;
        // Ties the connection to this case: when context is destroyed at the end, the lambda is
        // disconnected and can no longer touch the local counter.
        QObject context;
        connect(CDownLoader::instance(), &CDownLoader::signal_itemfinished, &context, [&ended] { ++ended; });
        // Called by name because page is held as its base class; the slot is looked up in the
        // class the object really has. A direct call, so the dialog has been asked and the name
        // noted when the next line runs.
        QMetaObject::invokeMethod(page.get(), "onBtnExportExcelClicked");
        QCOMPARE(proposed, file);
        const orvtest::RecordedRequest sent = m_service.requestsTo(path).last();
        // The public pool's export also names a type and the company, the latter under the header
        // taskId. For the closed customers just the path and the ids are checked.
        if (state == -1) {
            QCOMPARE(servicetest::headerText(sent, "type"), QStringLiteral("1"));
            QCOMPARE(servicetest::headerText(sent, "taskId"), QString::number(kAdministered));
        }
        QCOMPARE(QJsonDocument::fromJson(sent.body).toVariant().toStringList(),
            (QStringList {QStringLiteral("30"), QStringLiteral("32")}));
        QTRY_COMPARE(ended, 1);
    }

    void clearingTheDateFilterListsEveryCustomerAgain_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("dismissedFirst");
        QTest::newRow("客户池, 清空 at once") << 0 << false;
        QTest::newRow("客户池, 清空 after the filled date was kept") << 0 << true;
        QTest::newRow("公盘, 清空 after the filled date was kept") << -1 << true;
    }
    // Opening the empty date filter fills today; kept, the list asks for
    // today's customers (none here). 清空 empties the filter and the list
    // asks for every customer again.
    void clearingTheDateFilterListsEveryCustomerAgain()
    {
        QFETCH(int, state);
        QFETCH(bool, dismissedFirst);
        QVERIFY(start(m_service));
        const QVariantList rows = rowsOf(4, state, 1);
        // Plays a service on which nobody was entered today: any request with a startDate gets an
        // empty list, one without gets the four customers. The row count alone therefore tells
        // whether the date filter was applied.
        m_service.server.route("POST", kListCustomerPath, [rows](const orvtest::RecordedRequest &request) {
            const bool dated = !servicetest::headerText(request, "startDate").isEmpty();
            const QVariantList list = dated ? QVariantList() : rows;
            return orvtest::Answer::envelope(
                200, QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
        });
        QVERIFY(loadCompany(kAdministered));
        std::unique_ptr<CSalesCustomerPage> page;
        if (state == -1)
            page.reset(new CTeamGpglGplbPage);
        else
            page.reset(new CTeamKhglKplbPage);
        page->resize(1300, 700);
        page->show();
        page->setTeamId(kAdministered);
        page->activate();
        QTRY_COMPARE(page->table()->rowCount(), 4);
        QTRY_VERIFY(page->table()->isSettled());
        CDateEdit *edit = page->startEdit();
        // The line edit Qt places inside a date edit, found by the object name Qt gives it. The
        // calendar is opened by clicking there, as a user would.
        auto *text = edit->findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit"));
        QVERIFY(text);
        const auto open = [&] {
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(10, 10));
            return QTest::qWaitFor([edit] { return edit->calendarWidget()->isVisible(); }, 5000);
        };
        QVERIFY(open());
        QCOMPARE(edit->date(), serviceToday());
        if (dismissedFirst) {
            // Hiding the calendar's window is the same as clicking elsewhere: the date filled in
            // stays and takes effect, which the empty list and the startDate in the last request
            // confirm.
            edit->calendarWidget()->parentWidget()->hide();
            QTRY_COMPARE(page->table()->rowCount(), 0);
            QTRY_VERIFY(page->table()->isSettled());
            QVERIFY(!servicetest::headerText(m_service.requestsTo(kListCustomerPath).last(), "startDate")
                         .isEmpty());
            QVERIFY(open());
        }
        // The number of requests so far. After the date has taken effect, clearing it must send
        // one more; comparing with this figure keeps the earlier requests from being mistaken for
        // it.
        const int asked = m_service.requestsTo(kListCustomerPath).size();
        auto *clear = edit->calendarWidget()->findChild<QPushButton *>(QStringLiteral("clearButton"));
        QVERIFY(clear);
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(edit->isEmpty());
        QCOMPARE(edit->date(), QDate());
        // A new request is demanded only if the filled date had been applied. Cleared at once, the
        // list may still be the unfiltered one, and just the four rows and a last request without
        // a startDate are required.
        if (dismissedFirst)
            QTRY_VERIFY(m_service.requestsTo(kListCustomerPath).size() > asked);
        QTRY_COMPARE(page->table()->rowCount(), 4);
        QTRY_VERIFY(page->table()->isSettled());
        QVERIFY(
            servicetest::headerText(m_service.requestsTo(kListCustomerPath).last(), "startDate").isEmpty());
    }

    // An export that fails without a word from the service says so plainly.
    void anExportCutShortTellsItFailed()
    {
        QVERIFY(start(m_service, rowsOf(3, -1, 1)));
        // The answer announces 4096 bytes but breaks off after 1000, so there is no message from
        // the service to show. The client's own text must appear, and the part received must not
        // be left behind as a file.
        m_service.server.route(
            "POST", kDiskExcelPath, orvtest::Answer::cutShort(QByteArray(4096, 'x'), 1000));
        QTemporaryDir dir;
        int saved = 0;
        saveExportsIn(dir, &saved);
        orvtest::ShownTips recorder;
        QVERIFY(salesexport::exportCustomers(salesexport::CustomerList::PublicPool, kAdministered, {1}));
        QTRY_COMPARE(recorder.texts, QStringList {QStringLiteral("下载失败，请稍后重试")});
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out1.xls"))));
    }

    // Two exports in the queue: each tip tells how its own file ended, once,
    // a refused one with the service's reason.
    void eachExportTellsItsOwnEnd()
    {
        QVERIFY(start(m_service, rowsOf(3, -1, 1)));
        // The public pool's file is refused (an error envelope instead of the
        // file); the closed customers' arrives.
        m_service.server.route("POST", kDiskExcelPath,
            orvtest::Answer::envelope(500, QVariant(), QStringLiteral("导出太频繁")).withDelay(100));
        m_service.server.route("POST", kOrderExcelPath, orvtest::Answer::raw(QByteArray(2048, 'x')));
        QTemporaryDir dir;
        int saved = 0;
        saveExportsIn(dir, &saved);
        orvtest::ShownTips recorder;
        QVERIFY(salesexport::exportCustomers(salesexport::CustomerList::PublicPool, kAdministered, {1}));
        QVERIFY(salesexport::exportCustomers(salesexport::CustomerList::Closed, kAdministered, {2}));
        QTRY_COMPARE(recorder.texts.size(), 2);
        QCOMPARE(recorder.texts, (QStringList {QStringLiteral("导出太频繁"), QStringLiteral("导出成功")}));
        // The first path was handed out but must hold no file, as its answer was an error
        // envelope. The second file has the full 2048 bytes.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out1.xls"))));
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("out2.xls"))).size(), 2048);
        // No third tip comes later.
        QVERIFY(servicetest::flushRequests(m_service));
        QCoreApplication::processEvents();
        QCOMPARE(recorder.texts.size(), 2);
    }

    // Customers 30 and 40 are checked on different pages, and the dialog must list both, including
    // the one whose page is no longer shown. A member sees the phone masked here as in the pool,
    // and the rows have no boxes.
    void takeOutListsExactlyTheCheckedCustomersMasked()
    {
        QVERIFY(start(m_service, rowsOf(40, -1, 1)));
        QVERIFY(loadCompany(kMember));
        CTeamGpglGplbPage page;
        page.resize(1300, 700);
        page.show();
        page.setTeamId(kMember);
        page.activate();
        QTRY_COMPARE(page.table()->rowCount(), 30);
        QTRY_VERIFY(page.table()->isSettled());
        check(*page.table(), 30);
        page.table()->setCurrentPage(2);
        page.onCurrentPageChanged(2);
        QTRY_COMPARE(page.table()->rowCount(), 10);
        QTRY_VERIFY(page.table()->isSettled());
        check(*page.table(), 40);

        page.onBtnTcgpClicked();
        auto *dialog = qobject_cast<tcgpWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->table()->rowCount(), 2);
        QTRY_VERIFY(dialog->table()->rowWidget(30));
        QCOMPARE(
            dialog->table()->rowWidget(30)->columnText(QStringLiteral("dh_label")), CSalesRowWidget::kMask);
        QVERIFY(!dialog->table()->rowWidget(30)->checkBox()->isVisibleTo(dialog));
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("crm_tcgp")));

        // Refused: the dialog stays with the service's message.
        m_service.answerEnvelope(
            kPutDiscsPath, R"({"code":403,"message":"只能提出公盘中的客户","data":null})");
        // The dialog may delete itself when it closes. QPointer turns null in that case, so the
        // checks after the second click do not touch a dead object.
        QPointer<tcgpWidget> guard(dialog);
        dialog->okButton()->click();
        // The button is off while the answer is awaited, which keeps a second click from sending
        // the same take-out twice. A refusal turns it on again for another try.
        QVERIFY(!dialog->okButton()->isEnabled());
        QTRY_VERIFY(dialog->okButton()->isEnabled());
        QVERIFY(guard);
        QCOMPARE(currentTip(), QStringLiteral("只能提出公盘中的客户"));
        QCOMPARE(QJsonDocument::fromJson(m_service.requestsTo(kPutDiscsPath).last().body)
                     .toVariant()
                     .toStringList(),
            (QStringList {QStringLiteral("30"), QStringLiteral("40")}));

        // Accepted: it closes and the pool reloads without the checks.
        m_service.answerEnvelope(kPutDiscsPath, R"({"code":200,"message":"","data":null})");
        dialog->okButton()->click();
        // Closing may mean hidden or already deleted, and either is accepted here.
        QTRY_VERIFY(!guard || !guard->isVisible());
        QTRY_VERIFY(checkedIds(*page.table()).isEmpty());
    }

    void takeOutWaitsForItsOwnAnswer_data()
    {
        QTest::addColumn<int>("otherCode"); // what another company's take-out is answered
        QTest::addColumn<bool>("customers");
        QTest::newRow("another company accepted first") << 200 << true;
        QTest::newRow("another company refused first") << 403 << true;
        QTest::newRow("nothing to take out") << 200 << false;
    }
    // The manager's signals reach each open dialog, so this one must tell its own answer from
    // another company's, be it an acceptance or a refusal. With no customers nothing may be sent
    // at all.
    void takeOutWaitsForItsOwnAnswer()
    {
        QFETCH(int, otherCode);
        QFETCH(bool, customers);
        QVERIFY(start(m_service, rowsOf(2, -1, 1)));
        QVERIFY(loadCompany(kMember));
        // The dialog's own answer is held; another company's comes at once.
        m_service.server.route("POST", kPutDiscsPath, [otherCode](const orvtest::RecordedRequest &request) {
            // Answers by company: the dialog's own request never gets a reply, so any change seen
            // in the dialog can only come from the other company's answer.
            return servicetest::headerText(request, "taskId") == QString::number(kMember)
                ? orvtest::Answer::never()
                : orvtest::Answer::envelope(otherCode, QVariant(), QStringLiteral("别的公司的回答"));
        });
        tcgpWidget dialog;
        dialog.setCompanyId(kMember);
        SaleCustomerBean customer;
        customer.id = 30;
        dialog.setCustomers(customers ? QList<SaleCustomerBean> {customer} : QList<SaleCustomerBean>());
        dialog.show();
        const QString tipBefore = currentTip();
        dialog.okButton()->click();
        // With an empty list the click sends nothing and leaves the button on. The requests are
        // flushed first, because their absence proves little while one could still be under way.
        if (!customers) {
            QVERIFY(servicetest::flushRequests(m_service));
            QVERIFY(m_service.requestsTo(kPutDiscsPath).isEmpty());
            QVERIFY(dialog.okButton()->isEnabled());
            return;
        }
        // The dialog's request has to have reached the service before the other one is sent;
        // otherwise the foreign answer might arrive before the dialog is waiting.
        QVERIFY(m_service.server.waitForRequestsTo(kPutDiscsPath));
        CXsglManager *manager = CXsglManager::instance();
        QSignalSpy other(manager, &CXsglManager::signal_customerPutDiscs);
        QSignalSpy otherRefused(manager, &CXsglManager::signal_customerPutDiscsFailed);
        manager->requestPutDiscs(kOwned, {40});
        // Exactly one of the two signals is expected: the accepted one for code 200, the refused
        // one for 403.
        QTRY_VERIFY(other.count() + otherRefused.count() == 1);
        // Still waiting, as it was: open, its button off, nothing said.
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.okButton()->isEnabled());
        QCOMPARE(currentTip(), tipBefore);
    }

    void approvalRefusalShowsTheMessage()
    {
        QVERIFY(start(m_service, rowsOf(3, 3, 1)));
        m_service.answer(kListTabPath, servicetest::ServiceFixture::json(QVariantMap {{"memberAuth", 1}}));
        QVERIFY(loadCompany(kAdministered));
        CTeamGpglDsplbPage page;
        page.resize(1300, 700);
        page.show();
        page.setTeamId(kAdministered);
        // The spy must exist before the page is activated, as that is when the role is requested;
        // without the role the rows offer no checks.
        QSignalSpy role(CXsglManager::instance(), &CXsglManager::signal_getxsglrole);
        page.activate();
        QVERIFY(role.wait());
        QTRY_COMPARE(page.table()->rowCount(), 3);
        QTRY_VERIFY(page.table()->isSettled());
        // With nothing checked only the tip appears. The same click is made again once customer 2
        // is checked, and then it asks for confirmation before sending.
        page.onBtnQbtgClicked();
        QCOMPARE(currentTip(), QStringLiteral("请先选择客户!"));
        check(*page.table(), 2);
        m_service.answerEnvelope(
            kApprovalCustomerPath, R"({"code":403,"message":"只有公司管理员可以进行此操作","data":null})");
        page.onBtnQbtgClicked();
        auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(warn);
        emit warn->signal_okclicked();
        QTRY_COMPARE(currentTip(), QStringLiteral("只有公司管理员可以进行此操作"));
        QCOMPARE(servicetest::headerText(m_service.requestsTo(kApprovalCustomerPath).last(), "approvalType"),
            QStringLiteral("1"));
        // After a refusal the check stays, so the user can try again without searching for the
        // customer once more. An accepted action would clear it.
        QCOMPARE(checkedIds(*page.table()), (QList<qint64> {2}));
    }

    void cellsNeverRunIntoTheNextColumn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("public pool") << -1;
        QTest::newRow("customer pool") << 0;
        QTest::newRow("not closed") << 1;
        QTest::newRow("closed") << 2;
        QTest::newRow("pending approvals") << 3;
        QTest::newRow("take-out list") << 9;
    }

    // Long names and messages are cut short of the next column, the
    // service's message time shows whole, and the rows are as wide as their
    // cells, so the last columns are not cut off.
    void cellsNeverRunIntoTheNextColumn()
    {
        QFETCH(int, kind);
        // Kind is the customers' state for five of the tables. 9 only marks the take-out list,
        // which has no state of its own and is filled with public pool customers, state -1.
        QVariantList rows = rowsOf(2, kind == 9 ? -1 : kind, 1, kMe);
        for (int i = 0; i < rows.size(); ++i) {
            QVariantMap row = rows.at(i).toMap();
            row.insert(
                QStringLiteral("name"), QStringLiteral("武汉联创智能装备制造股份有限公司第%1分公司").arg(i));
            row.insert(QStringLiteral("phone"), QStringLiteral("13328596581"));
            row.insert(QStringLiteral("leavingDate"), QStringLiteral("2026-08-06 10:20"));
            row.insert(
                QStringLiteral("leavingMes"), QStringLiteral("想了解设备的交货周期和售后服务的具体安排"));
            row.insert(QStringLiteral("address"), QStringLiteral("湖北省武汉市东湖新技术开发区光谷大道77号"));
            row.insert(QStringLiteral("labelCustomerStr"), QStringLiteral("有意向/近期签约/需要上门演示"));
            rows[i] = row;
        }
        QVERIFY(start(m_service, rows));
        // As in the client: the application's font is smaller than the
        // cells' (the lists' own sheet sets theirs).
        const QFont before = QApplication::font();
        QFont small = before;
        small.setFamily(QStringLiteral("微软雅黑"));
        small.setPixelSize(12);
        QApplication::setFont(small);
        // Puts the application's font back however the case ends. A failing QVERIFY returns from
        // the middle of the function, and the small font would then stay for the cases that
        // follow.
        auto restore = qScopeGuard([&before] { QApplication::setFont(before); });
        std::unique_ptr<CXsglTableWidget> table;
        switch (kind) {
        case -1:
            table = std::make_unique<CXsglGplbTable>();
            break;
        case 0:
            table = std::make_unique<CXsglKplbTable>();
            break;
        case 1:
            table = std::make_unique<CXsglWcjkhlbTable>();
            break;
        case 2:
            table = std::make_unique<CXsglYcjkhlbTable>();
            break;
        case 3:
            table = std::make_unique<CXsglDsplbTable>();
            break;
        default:
            table = std::make_unique<CXsglTcgpTable>();
            break;
        }
        table->resize(1400, 700);
        table->show();
        table->setCompanyId(kOwned);
        // The take-out list makes no request; it is given its customers directly. The other tables
        // load theirs from the service.
        if (auto *takeOut = dynamic_cast<CXsglTcgpTable *>(table.get())) {
            QList<SaleCustomerBean> beans;
            for (const QVariant &row : rows) {
                SaleCustomerBean bean;
                bean.fromMap(row.toMap());
                beans << bean;
            }
            takeOut->setCustomers(beans);
        } else {
            QVERIFY(query(*table));
        }
        QTRY_VERIFY(table->rowWidget(1) && table->rowWidget(2));
        // The header is measured together with the two rows, since it has the same columns and its
        // titles could be cut off just as well.
        for (QWidget *row : {static_cast<QWidget *>(table->headerRow()),
                 static_cast<QWidget *>(table->rowWidget(1)), static_cast<QWidget *>(table->rowWidget(2))}) {
            auto *cells = static_cast<CColumnRowWidget *>(row);
            QTRY_VERIFY(row->width() >= cells->naturalWidth());
            // Each label that shows text must end inside its row, and its text must leave at least
            // six pixels free in the label: one 100 pixels wide may hold 94. Empty and hidden
            // labels are passed over, as they have nothing to run over.
            for (QLabel *label : row->findChildren<QLabel *>()) {
                if (label->text().isEmpty() || !label->isVisibleTo(row))
                    continue;
                // Every cell lies inside its row: none is cut off at its end.
                QVERIFY2(label->mapTo(row, QPoint(label->width(), 0)).x() <= row->width(),
                    qPrintable(label->objectName()));
                // Measured with the font the cell is drawn with.
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width() - 6,
                    qPrintable(label->objectName() + QLatin1Char(' ') + label->text()));
            }
        }
        CSalesRowWidget *first = table->rowWidget(1);
        // Not every table has the message time; where it exists, it must stand there in full and
        // not shortened.
        if (first->columnLabel(QStringLiteral("lysj_label")))
            QCOMPARE(
                first->columnLabel(QStringLiteral("lysj_label"))->text(), QStringLiteral("2026-08-06 10:20"));
        // A cut plain column shows its whole text as tool tip; a whole one
        // none.
        if (QLabel *label = first->columnLabel(QStringLiteral("khbq_label"))) {
            // The label holds the shortened text while columnText still gives the whole one, so a
            // difference between them proves that the cell was really cut.
            QVERIFY(label->text() != first->columnText(QStringLiteral("khbq_label")));
            QCOMPARE(label->toolTip(), QStringLiteral("有意向/近期签约/需要上门演示"));
        }
        // The phone number fits its column, so there is nothing for a tool tip to add.
        QCOMPARE(first->columnLabel(QStringLiteral("dh_label"))->toolTip(), QString());
        // A cut name keeps the whole name as tool tip and as its text.
        QCOMPARE(first->columnText(QStringLiteral("khmc_label")),
            QStringLiteral("武汉联创智能装备制造股份有限公司第0分公司"));
        QCOMPARE(first->columnLabel(QStringLiteral("khmc_label"))->toolTip(),
            QStringLiteral("武汉联创智能装备制造股份有限公司第0分公司"));
    }

    void listsShowTheirRowsOnScreen()
    {
        // More customers than a page holds, 36 of state 1, and eight closed ones that must not
        // appear in this list: the page shows 30 rows and has a second page for its pager.
        QVERIFY(start(m_service, rowsOf(36, 1, 1, kMe) + rowsOf(8, 2, 100)));
        QVERIFY(loadCompany(kAdministered));
        CTeamKhglWcjkhPage open;
        open.resize(1300, 700);
        open.show();
        open.setTeamId(kAdministered);
        open.activate();
        QTRY_COMPARE(open.table()->rowCount(), 30);
        QTRY_VERIFY(open.table()->isSettled());
        check(*open.table(), 30);
        // The pager's counts are laid out at the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(orvtest::saveWindowShot(&open, QStringLiteral("crm_list_open")));
    }

private:
    // The page shown for a company whose sales role is memberAuth (1 every
    // member's customers, 2 one's own), once the role came.
    bool showWithRole(CSalesCustomerPage &page, qint64 company, int memberAuth)
    {
        // The role's answer is set before the page asks for it. Tables are shown before they are
        // activated, because a hidden one would ignore its rows.
        m_service.answer(
            kListTabPath, servicetest::ServiceFixture::json(QVariantMap {{"memberAuth", memberAuth}}));
        if (!loadCompany(company))
            return false;
        page.resize(1300, 700);
        page.show();
        page.setTeamId(company);
        // Made before activate, which triggers the request, so the signal cannot be missed. The
        // result is false if no role arrives within QSignalSpy's five seconds; the list itself may
        // still be loading when this returns true.
        QSignalSpy role(CXsglManager::instance(), &CXsglManager::signal_getxsglrole);
        page.activate();
        return role.wait();
    }

    // Exports are saved as out1.xls, out2.xls, ... in `dir`, once earlier
    // cases' downloads have ended (their tips would be counted here).
    void saveExportsIn(const QTemporaryDir &dir, int *saved)
    {
        DocumentHelperHooks hooks = DocumentHelperHooks::installed();
        hooks.saveFileDialog = [&dir, saved](const QString &, const QString &, const QString &) {
            // Counts up before building the name, so a counter starting at 0 gives out1.xls first.
            // The counter belongs to the caller and has to outlive the exports that use it.
            return dir.filePath(QStringLiteral("out%1.xls").arg(++*saved));
        };
        DocumentHelperHooks::install(hooks);
        QTRY_VERIFY(
            CDownLoader::instance()->runningKey().isEmpty() && CDownLoader::instance()->pendingCount() == 0);
        // Delivers what the earlier downloads have already queued, such as their tips. The callers
        // create their recorder after this, so it starts with none of them.
        QCoreApplication::processEvents();
    }

    // One fixture shared by the cases. Each begins with start, which sets up the service and its
    // customers, and routes added later in a case replace or extend what start put there.
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestSalesTables, "net");
#include "tst_salestables.moc"
