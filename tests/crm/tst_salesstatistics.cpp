// The customer statistics against the loopback service with the real web
// service and sales manager: the period filter's requests, the rates and
// the row order, the answer of the latest request only, refusals, the
// creator box of its own company, and the drill-down window.
#include "salesfixture.h"

#include <core/formathelpers.h>
#include <crm/sales/cgjjlmenuwidget.h>
#include <crm/sales/cqdzylistwidget.h>
#include <crm/sales/lists/csalesrowwidget.h>
#include <crm/sales/statistics/cstatisticspages.h>
#include <crm/sales/statistics/cstatisticsrows.h>
#include <crm/sales/statistics/cstatisticstables.h>
#include <data/business/cxsglmanager.h>
#include <data/documents/documenthelpers.h>
#include <support/failedanswers.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace salestest;

namespace {

const QString kWorkPath = QStringLiteral("/tc/saleService/listWorkStatistics");
const QString kChannelPath = QStringLiteral("/tc/saleService/listChannelStatistics");
const QString kOutlinePath = QStringLiteral("/tc/saleService/getChannelStatisticsOutLine");
const QString kCreatorPath = QStringLiteral("/tc/saleService/ListCreatorStatistics");
const QString kCreatorsPath = QStringLiteral("/tc/saleService/listCustomerCreator");
const QString kChannelCustomersPath = QStringLiteral("/tc/saleService/listStatisticsCustomer");
const QString kWorkCustomersPath = QStringLiteral("/tc/saleService/listWorkStatisticsCustomer");
const QString kCreatorCustomersPath = QStringLiteral("/tc/saleService/listStatisticsCreatorCustomer");

// totalNum is 7 more than valid and invalid together, which gives away a rate taken from it: 1
// valid and 2 invalid make a total of 10, so that rate would be 10% where the tests expect 33%.
QVariantMap workRow(
    const QString &person, const QString &channel, int valid, int invalid, qint64 member = 9001)
{
    return {{"ersonLiable", person}, {"channelName", channel}, {"departmentName", QStringLiteral("销售一部")},
        {"memberId", member}, {"effectiveNum", valid}, {"invalidNum", invalid},
        {"totalNum", valid + invalid + 7}};
}

// The total stays at 40 whatever the counts, and the percentages are the caller's. Neither has to
// fit valid and invalid, so a test can tell which of them a row uses.
QVariantMap sourceRow(const QString &name, int valid, int invalid, int validPercent)
{
    return {{"id", 1001}, {"name", name}, {"depart", QStringLiteral("市场部")},
        {"channel", QStringLiteral("展会")}, {"total", 40}, {"valid", valid}, {"invalid", invalid},
        {"validPercent", validPercent}, {"invalidPercent", 100 - validPercent}};
}

// The count is the length of the list, so each answer describes one complete result with no
// further pages.
orvtest::Answer page(const QVariantList &rows)
{
    return orvtest::Answer::envelope(200, QVariantMap {{"count", rows.size()}, {"list", rows}});
}

// Every statistics path answers an empty page unless a test routes it.
void routeStatistics(servicetest::ServiceFixture &service)
{
    for (const QString &path : {kWorkPath, kChannelPath, kCreatorPath, kChannelCustomersPath,
             kWorkCustomersPath, kCreatorCustomersPath})
        service.server.route("POST", path, page({}));
    // These two do not answer with a page: the totals are a single map and the creators a bare
    // list, so they need empty answers of their own shape.
    service.server.route("POST", kOutlinePath, orvtest::Answer::envelope(200, QVariantMap()));
    service.server.route("POST", kCreatorsPath, orvtest::Answer::envelope(200, QVariantList()));
}

// Sorted, so that a comparison tells which keys were sent without depending on their order.
// Expected lists have to be sorted too.
QStringList keysOf(const orvtest::RecordedRequest &request)
{
    QStringList keys = servicetest::requestKeys(request).values();
    keys.sort();
    return keys;
}

// The page is shown and given its company but not activated, so a test can still set the filter
// first and have the activation ask for exactly that. The caller owns the page.
template <class Page>
std::unique_ptr<Page> shownPage(qint64 company)
{
    auto page = std::make_unique<Page>();
    page->resize(1300, 760);
    page->show();
    page->setTeamId(company);
    return page;
}

} // namespace

class TestSalesStatistics : public QObject
{
    Q_OBJECT
private slots:
    // Each test function and data row gets the service started anew and the default routes put
    // back, so no answer routed by one test is left for the next.
    void init()
    {
        QVERIFY(start(m_service));
        routeStatistics(m_service);
    }
    void cleanup()
    {
        // Popups can lie on top of each other, so this goes on until none is left. It relies on a
        // deleted popup no longer being reported as the current one.
        while (QWidget *popup = CWidgetManager::instance()->currentPopup())
            delete popup;
    }

    // The period as the controls show it, for administrators with a
    // department chosen and for plain members (no department ever).
    void periodFilterSendsTheKeysOfWhatTheControlsShow_data()
    {
        QTest::addColumn<qint64>("company");
        // The row of the kind box: 0 all data, 1 a year, 2 a month, 3 a day. Each step adds its
        // key to those of the step before.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("chooseDepartment");
        QTest::addColumn<QStringList>("keys");
        // What each request carries whatever the filter says; taskId is the company's id.
        const QStringList base = {"pageSize", "start", "taskId"};
        QTest::newRow("all data") << kOwned << 0 << false << base;
        QTest::newRow("a year") << kOwned << 1 << false << base + QStringList {"year"};
        QTest::newRow("a month") << kOwned << 2 << false << base + QStringList {"month", "year"};
        QTest::newRow("a day") << kOwned << 3 << false << base + QStringList {"day", "month", "year"};
        QTest::newRow("a department") << kOwned << 0 << true << base + QStringList {"departmentId"};
        QTest::newRow("member, a month") << kMember << 2 << false << base + QStringList {"month", "year"};
    }
    void periodFilterSendsTheKeysOfWhatTheControlsShow()
    {
        QFETCH(qint64, company);
        QFETCH(int, kind);
        QFETCH(bool, chooseDepartment);
        QFETCH(QStringList, keys);
        // The extra keys were appended to the base, so the list is brought into the order that
        // keysOf returns.
        keys.sort();
        QVERIFY(loadCompany(company));
        QVERIFY(companytest::loadDepartments(company));
        CTeamKhtjGztjPage page;
        page.setTeamId(company);
        page.filter()->kindBox()->setCurrentRow(kind);
        // Year, month and date are set for each kind, also where they do not apply. A key sent for
        // a control that the kind ignores would therefore turn up in the comparison.
        page.filter()->yearBox()->setCurrentRow(1);
        page.filter()->monthBox()->setCurrentRow(2);
        page.filter()->dateEdit()->setDate(QDate(2026, 3, 9));
        // Activation runs before the page is on screen: it still asks for
        // what the controls show.
        page.activate();
        // The department box is filled only once the page is on screen, and more than one entry
        // means a department has joined the entry that stands for no choice. Clearing the requests
        // before choosing keeps the older ones out of the way.
        if (chooseDepartment) {
            page.resize(1300, 760);
            page.show();
            QTRY_VERIFY(page.filter()->selectorBox()->count() > 1);
            m_service.server.clearRequests();
            page.filter()->selectorBox()->setCurrentRow(1);
        }
        // A request of the activation may still arrive after the clearing:
        // the latest one is the choice's own once it came.
        QTRY_COMPARE(keysOf(m_service.requestsTo(kWorkPath).last()), keys);
        // A copy held by name, because the reference taken from it below would dangle if it
        // pointed into a temporary list.
        const auto sent = m_service.requestsTo(kWorkPath);
        const orvtest::RecordedRequest &r = sent.last();
        QCOMPARE(servicetest::headerText(r, "start"), QStringLiteral("0"));
        QCOMPARE(servicetest::headerText(r, "pageSize"), QStringLiteral("30"));
        // Row 0 of the year box is the current year, so row 1 is the year before. The month box
        // counts from January, which makes row 2 month 3.
        if (kind == 1 || kind == 2)
            QCOMPARE(servicetest::headerText(r, "year"), QString::number(serviceToday().year() - 1));
        if (kind == 2)
            QCOMPARE(servicetest::headerText(r, "month"), QStringLiteral("3"));
        // For a day all three values come from the date edit and not from the year and month
        // boxes, and they are sent without leading zeros: 9 March 2026 gives 2026, 3 and 9.
        if (kind == 3)
            QCOMPARE(QStringList({servicetest::headerText(r, "year"), servicetest::headerText(r, "month"),
                         servicetest::headerText(r, "day")}),
                QStringList({"2026", "3", "9"}));
        // Compares isHidden and not isVisible, as most data rows never show the page and isVisible
        // would then be false for administrators too.
        QVERIFY(!page.filter()->selectorBox()->isHidden() == (company != kMember));
    }

    void unchangedQuerySendsNothingPagingAndCompanySwitchAlwaysSend()
    {
        QVERIFY(loadCompany(kOwned));
        m_service.server.route("POST", kWorkPath,
            page({workRow(QStringLiteral("林雨桐"), QStringLiteral("展会"), 1, 1)}).withHeader("X", "1"));
        auto pageWidget = shownPage<CTeamKhtjGztjPage>(kOwned);
        pageWidget->activate();
        QCOMPARE(m_service.requestsTo(kWorkPath).size(), 1);
        QTRY_VERIFY(pageWidget->table()->isSettled());
        // The same filter row again, and a year box change while the kind
        // ignores the year: nothing to ask.
        pageWidget->filter()->kindBox()->setCurrentRow(0);
        pageWidget->filter()->yearBox()->setCurrentRow(3);
        pageWidget->reloadStatistics(false);
        // Proving that nothing was sent needs the flush: a request already on its way has to reach
        // the service before the requests are counted.
        QVERIFY(servicetest::flushRequests(m_service));
        QCOMPARE(m_service.server.requestsTo(kWorkPath).size(), 1);
        // A page change sends although the filter is the same as in the request before.
        pageWidget->onCurrentPageChanged(1);
        QCOMPARE(m_service.requestsTo(kWorkPath, 2).size(), 2);
        // The company ends up where it began and the filter has not moved, yet the reload has to
        // send again, so a switch must discard the memory of the last query.
        pageWidget->setTeamId(kAdministered);
        pageWidget->setTeamId(kOwned);
        pageWidget->reloadStatistics(false);
        QCOMPARE(m_service.requestsTo(kWorkPath, 3).size(), 3);
    }

    void channelPageAsksForTableAndTotalsOnEveryReload()
    {
        QVERIFY(loadCompany(kOwned));
        m_service.server.route("POST", kOutlinePath,
            orvtest::Answer::envelope(200, QVariantMap {{"invalidNum", 2}, {"effectiveNum", 1}}));
        auto pageWidget = shownPage<CTeamKhtjQdzytjPage>(kOwned);
        pageWidget->filter()->kindBox()->setCurrentRow(1);
        pageWidget->activate();
        const auto outline = m_service.requestsTo(kOutlinePath);
        // The totals cover the whole period, so their request has no start and no pageSize; apart
        // from these it matches the table's.
        QCOMPARE(keysOf(outline.first()), QStringList({"taskId", "year"}));
        QCOMPARE(keysOf(m_service.requestsTo(kChannelPath).first()),
            QStringList({"pageSize", "start", "taskId", "year"}));
        // The cards read invalid, valid, invalid rate, valid rate. From 2 invalid and 1 valid that
        // is 2/3 rounded to 67% and 1/3 rounded to 33%.
        QTRY_COMPARE(pageWidget->cardTexts(), QStringList({"2", "1", "67%", "33%"}));
        // Turning a page changes only the table's start, but the totals are asked for again as
        // well.
        pageWidget->onCurrentPageChanged(1);
        QCOMPARE(m_service.requestsTo(kOutlinePath, 2).size(), 2);
        QCOMPARE(m_service.requestsTo(kChannelPath, 2).size(), 2);
    }

    void ratesComeFromTheCounts_data()
    {
        QTest::addColumn<int>("valid");
        QTest::addColumn<int>("invalid");
        QTest::addColumn<QString>("validRate");
        QTest::addColumn<QString>("invalidRate");
        // Rates are shares of valid plus invalid, rounded to whole percents: 1/3 is 33% and 2/3 is
        // 67%.
        QTest::newRow("one of three") << 1 << 2 << "33%"
                                      << "67%";
        // With both counts at 0 there is nothing to divide by, and both rates have to read 0% and
        // not add up to 100%.
        QTest::newRow("nothing") << 0 << 0 << "0%"
                                 << "0%";
        QTest::newRow("three of four") << 3 << 1 << "75%"
                                       << "25%";
    }
    void ratesComeFromTheCounts()
    {
        QFETCH(int, valid);
        QFETCH(int, invalid);
        QFETCH(QString, validRate);
        QFETCH(QString, invalidRate);
        // The rows are filled directly from beans, without a page or a request. The work and the
        // channel row take the same bean, the source row has its own.
        CGztjlbItemWidget work;
        ChannelStatBean w;
        w.fromMap(workRow(QStringLiteral("甲"), QStringLiteral("展会"), valid, invalid));
        work.setData(w);
        CQdzytjlbItemWidget channel;
        channel.setData(w);
        CKhlytjlbItemWidget source;
        CustomerSourceStatBean s;
        // The service's own percentage is never what the row shows.
        s.fromMap(sourceRow(QStringLiteral("乙"), valid, invalid, 10));
        source.setData(s);
        // All three kinds of row name their rate labels alike, so one loop over the base class
        // checks them: yxl_label is the valid rate, wxl_label the invalid one.
        for (CColumnRowWidget *row : std::initializer_list<CColumnRowWidget *> {&work, &channel, &source}) {
            QCOMPARE(row->columnText(QStringLiteral("yxl_label")), validRate);
            QCOMPARE(row->columnText(QStringLiteral("wxl_label")), invalidRate);
        }
    }

    void paintedRowsLookLikeTheRowWidgets_data()
    {
        QTest::addColumn<bool>("header");
        QTest::addColumn<QString>("person");
        QTest::newRow("header") << true << QString();
        QTest::newRow("record") << false << QStringLiteral("林雨桐");
        // Too long for its column, so the delegate has to cut the text just as the label does and
        // offer the same tooltip.
        QTest::newRow("record, cut name") << false << QStringLiteral("一位名字非常非常长的销售人员");
    }
    // The tables paint their rows; pixel for pixel they are the row widget's.
    void paintedRowsLookLikeTheRowWidgets()
    {
        QFETCH(bool, header);
        QFETCH(QString, person);
        ChannelStatBean record;
        record.fromMap(workRow(person, QStringLiteral("官网咨询"), 3, 1));
        CGztjlbItemWidget widget;
        // The list's style sheet is set on the widget itself, because it stands alone here and has
        // no list to inherit it from.
        widget.setStyleSheet(CColumnRowWidget::listStyleSheet());
        widget.resize(CGztjlbItemWidget::kRowWidth, CXsglStatTableWidget::kRowHeight);
        if (header)
            widget.setHeaderStyle(true);
        else
            widget.setData(record);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Both images use RGB32, since images of different formats do not compare equal even when
        // they look the same.
        const QImage expected = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);

        const QList<RecordColumn<ChannelStatBean>> &columns = statisticscolumns::work();
        const QStringList texts
            = header ? statisticscolumns::captionsOf(columns) : statisticscolumns::textsOf(columns, record);
        // Both callbacks ignore the index they are given, so the delegate can paint an invalid
        // QModelIndex and no model is needed.
        ColumnRowDelegate delegate(
            ColumnRowDelegate::columnsOf(columns), ColumnRowDelegate::Fit::Gap,
            [texts](const QModelIndex &) { return texts; }, [header](const QModelIndex &) { return header; },
            nullptr);
        QImage painted(expected.size(), QImage::Format_RGB32);
        // Black shows up any spot the delegate leaves unpainted, because the row widget's picture
        // would differ there.
        painted.fill(Qt::black);
        QPainter painter(&painted);
        QStyleOptionViewItem option;
        option.rect = painted.rect();
        delegate.paint(&painter, option, QModelIndex());
        painter.end();
        QCOMPARE(painted, expected);
        // The pixels cannot show a tooltip, so texts and tooltips are compared column by column
        // with the labels.
        const QVector<ColumnRowDelegate::Cell> cells = delegate.cells(texts, option.rect, header);
        QCOMPARE(cells.size(), columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QLabel *label = widget.columnLabel(QString::fromLatin1(columns.at(i).objectName));
            QCOMPARE(cells.at(i).text, label->text());
            QCOMPARE(cells.at(i).toolTip, label->toolTip());
        }
    }

    // Rows by responsible person, channel or creator, descending, the
    // header on top; a press on a row (not on the header) drills down.
    void rowsSortDescendingUnderTheHeaderAndOpenTheirCustomers()
    {
        QVERIFY(loadCompany(kOwned));
        m_service.server.route("POST", kWorkPath,
            page({workRow(QStringLiteral("Alice"), QStringLiteral("展会"), 1, 2, 9001),
                workRow(QStringLiteral("Carol"), QStringLiteral("官网咨询"), 4, 0, 9003),
                workRow(QStringLiteral("Bob"), QStringLiteral("招投标"), 0, 0, 9002)}));
        auto pageWidget = shownPage<CTeamKhtjGztjPage>(kOwned);
        pageWidget->filter()->kindBox()->setCurrentRow(2);
        pageWidget->activate();
        CXsglGztjlbTable *table = pageWidget->workTable();
        // Four items for three records: the header is an item of the same list and takes the first
        // place.
        QTRY_VERIFY(table->isSettled() && table->list()->count() == 4);
        // shownOrder gives positions in the service's answer. That answer was Alice 0, Carol 1,
        // Bob 2, so descending by person reads Carol, Bob, Alice, or 1, 2, 0.
        QCOMPARE(table->shownOrder(), QList<int>({1, 2, 0}));
        QVERIFY(table->isHeaderRow(0));
        QCOMPARE(table->paintedCells(0).value(1).text, QStringLiteral("责任人"));
        QCOMPARE(table->paintedCells(1).value(1).text, QStringLiteral("Carol"));
        QVERIFY(orvtest::saveWindowShot(pageWidget.get(), QStringLiteral("crm_statistics_work")));

        QWidget *viewport = table->list()->viewport();
        // The header is pressed first, while no window is open, so a popup found after the second
        // press can come only from the record.
        QTest::mousePress(
            viewport, Qt::LeftButton, {}, table->list()->visualItemRect(table->list()->item(0)).center());
        QVERIFY(!CWidgetManager::instance()->currentPopup());
        QTest::mousePress(
            viewport, Qt::LeftButton, {}, table->list()->visualItemRect(table->list()->item(1)).center());
        auto *detail = qobject_cast<CQdzyListWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(detail);
        QCOMPARE(detail->title(), QStringLiteral("工作统计详情"));
        const orvtest::RecordedRequest r = m_service.requestsTo(kWorkCustomersPath).first();
        // Item 1 is Carol, so her member id and channel are sent. The period goes along from the
        // page's filter: the year and month boxes were left on their first rows, the current year
        // and January, and a month has no day.
        QCOMPARE(servicetest::headerText(r, "memberId"), QStringLiteral("9003"));
        QCOMPARE(servicetest::headerText(r, "channel"), QStringLiteral("官网咨询"));
        QCOMPARE(servicetest::headerText(r, "year"), QString::number(serviceToday().year()));
        QCOMPARE(servicetest::headerText(r, "month"), QStringLiteral("1"));
        QVERIFY(!servicetest::requestKeys(r).contains(QStringLiteral("day")));
    }

    // The answer of an older request never replaces the figures of the
    // newer one, in the table or in the totals.
    // Wherever the list is scrolled, each row in view paints and reports its
    // own record, and only the top row is the header.
    void scrolledRowsShowAndReportTheirOwnRecords()
    {
        CXsglGztjlbTable table;
        table.resize(1000, 600);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QList<ChannelStatBean> records;
        // Each value is made from the index: record 42 is 成员1042 on 渠道42 with 42 valid customers
        // and member id 5042. A row showing or reporting another record is noticed at once.
        for (int i = 0; i < 300; ++i) {
            ChannelStatBean record;
            record.fromMap(workRow(
                QStringLiteral("成员%1").arg(1000 + i), QStringLiteral("渠道%1").arg(i), i, 1, 5000 + i));
            records << record;
        }
        table.showRecords(records, records.size());
        QTRY_VERIFY(table.isSettled() && table.list()->count() == 301);
        QSignalSpy clicked(&table, &CXsglStatTableWidget::signal_itemclicked);
        const QList<int> order = table.shownOrder();
        QScrollBar *bar = table.list()->verticalScrollBar();
        QWidget *viewport = table.list()->viewport();
        // Jumps to the middle, the end, back to the top and to a third, so rows come into view
        // from both directions.
        for (const int value : {bar->maximum() / 2, bar->maximum(), 0, bar->maximum() / 3}) {
            bar->setValue(value);
            int shown = 0;
            for (int row = 0; row < table.list()->count(); ++row) {
                // Only rows that touch the viewport are examined, since the test is about what is
                // painted at this scroll position.
                if (!table.list()->visualItemRect(table.list()->item(row)).intersects(viewport->rect()))
                    continue;
                QCOMPARE(table.isHeaderRow(row), row == 0);
                if (row == 0)
                    continue;
                ++shown;
                // The header takes row 0, so list row n shows the record at position n - 1 of the
                // order.
                const int index = order.at(row - 1);
                const QVector<ColumnRowDelegate::Cell> cells = table.paintedCells(row);
                QCOMPARE(cells.value(1).text, QStringLiteral("成员%1").arg(1000 + index));
                QCOMPARE(cells.value(4).text, QString::number(index));
            }
            // Guards the loop above, which would pass without checking anything if no row were
            // found in view.
            QVERIFY(shown >= 5);
        }
        bar->setValue(0);
        // Row 2 is the second record, hence order.at(1) below. The signal carries the member id
        // first and the channel second.
        QTest::mousePress(
            viewport, Qt::LeftButton, {}, table.list()->visualItemRect(table.list()->item(2)).center());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().at(0).toLongLong(), 5000 + order.at(1));
        QCOMPARE(clicked.first().at(1).toString(), QStringLiteral("渠道%1").arg(order.at(1)));
    }

    void onlyTheLatestAnswerIsShown()
    {
        QVERIFY(loadCompany(kOwned));
        // The first request asks for all data and so has no year; that is how the two are told
        // apart. Its answer is held back until the test releases it, while the request with a year
        // is answered at once.
        auto byYear = [](const orvtest::RecordedRequest &r, const QVariant &old, const QVariant &latest) {
            const bool first = servicetest::headerText(r, "year").isEmpty();
            return first ? orvtest::Answer::envelope(200, old).heldUntil("first")
                         : orvtest::Answer::envelope(200, latest);
        };
        m_service.server.route("POST", kChannelPath, [byYear](const orvtest::RecordedRequest &r) {
            const QVariantMap old {{"count", 1}, {"list", QVariantList {workRow("x", "旧渠道", 1, 1)}}};
            const QVariantMap latest {{"count", 1}, {"list", QVariantList {workRow("x", "新渠道", 5, 0)}}};
            return byYear(r, old, latest);
        });
        // The totals get the same treatment. If the older answer won, the cards would read 9, 0,
        // 100% and 0% and not 0, 5, 0% and 100%.
        m_service.server.route("POST", kOutlinePath, [byYear](const orvtest::RecordedRequest &r) {
            return byYear(r, QVariantMap {{"invalidNum", 9}}, QVariantMap {{"effectiveNum", 5}});
        });
        auto pageWidget = shownPage<CTeamKhtjQdzytjPage>(kOwned);
        // Set up before the activation, so that the count includes the answer to the very first
        // request.
        servicetest::ReplyWatcher answers(&CWebService::signal_response_getxsglqdzytjxx);
        pageWidget->activate();
        pageWidget->filter()->kindBox()->setCurrentRow(1);
        // The latest answer in, then the first one, held until now.
        QTRY_COMPARE(answers.count, 1);
        // Released only now, so that the older answer is sure to arrive after the newer one.
        m_service.server.release("first");
        // The late answer must have come in before anything is compared; without this wait the
        // test could pass simply by looking too early.
        QTRY_COMPARE(answers.count, 2);
        QTRY_VERIFY(pageWidget->table()->isSettled());
        QCOMPARE(pageWidget->channelTable()->statistics().value(0).channelName, QStringLiteral("新渠道"));
        QTRY_COMPARE(pageWidget->cardTexts(), QStringList({"0", "5", "0%", "100%"}));
        QVERIFY(orvtest::saveWindowShot(pageWidget.get(), QStringLiteral("crm_statistics_channels")));
    }

    // However the next figures fail to come, the wait ends with the reason
    // and the figures of the last answer stay.
    void aFailedAnswerEndsTheWaitKeepsTheFiguresAndTellsWhy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("reason");
        const QString network = QStringLiteral("网络异常，请稍后重试");
        // A refusal shows the service's own text. A well-formed answer without data gets the
        // page's message, and the failures of transport or format share the network message.
        QTest::newRow("refused") << int(orvtest::RefusedAnswer) << orvtest::refusalText();
        QTest::newRow("http 500") << int(orvtest::Http500Answer) << network;
        QTest::newRow("malformed") << int(orvtest::MalformedAnswer) << network;
        QTest::newRow("without data") << int(orvtest::DatalessAnswer) << QStringLiteral("统计数据读取失败");
        QTest::newRow("dropped") << int(orvtest::DroppedAnswer) << network;
        QTest::newRow("never answered") << int(orvtest::NeverAnswered) << network;
    }
    void aFailedAnswerEndsTheWaitKeepsTheFiguresAndTellsWhy()
    {
        QFETCH(int, answer);
        QFETCH(QString, reason);
        QVERIFY(loadCompany(kOwned));
        // Shortens the wait for the request that is never answered. The web service is shared by
        // all tests, so the guard puts the default back even when a check returns early.
        CWebService::instance()->setRequestTimeout(500);
        const auto restore = qScopeGuard(
            [] { CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs); });
        // The answers are used in turn: the first request gets one creator's figures, the next one
        // the failure.
        m_service.server.route("POST", kCreatorPath,
            QList<orvtest::Answer> {
                page({sourceRow(QStringLiteral("周杰"), 3, 1, 75)}), orvtest::failedAnswer(answer)});
        auto pageWidget = shownPage<CTeamKhtjKhlytjPage>(kOwned);
        pageWidget->activate();
        QTRY_VERIFY(pageWidget->table()->isSettled() && pageWidget->table()->recordCount() == 1);
        // Changing the kind is what sends the second request, and the table has to show its wait
        // immediately, before any answer can have come.
        pageWidget->filter()->kindBox()->setCurrentRow(1);
        QVERIFY(pageWidget->table()->isLoading());
        QTRY_VERIFY(!pageWidget->table()->isLoading());
        QTRY_VERIFY(CTools::currentTip());
        QCOMPARE(CTools::currentTip()->text(), reason);
        QCOMPARE(pageWidget->sourceTable()->records().value(0).name, QStringLiteral("周杰"));
        // The header and the one record of the first answer.
        QCOMPARE(pageWidget->table()->list()->count(), 2);
    }

    // The creators of another company never reach the box; a creator that
    // is still listed stays selected on the next list.
    void creatorBoxFillsOnlyFromItsOwnCompany()
    {
        QVERIFY(loadCompany(kOwned));
        // Answers by the taskId in the request, so each company has its own creators and the
        // foreign name can come from nowhere else.
        m_service.server.route("POST", kCreatorsPath, [](const orvtest::RecordedRequest &r) {
            const bool own = servicetest::headerText(r, "taskId") == QString::number(kOwned);
            return orvtest::Answer::envelope(200,
                own ? QVariantList {QVariantMap {{"id", 11}, {"name", QStringLiteral("周杰")}},
                    QVariantMap {{"id", 12}, {"name", QStringLiteral("林雨桐")}}}
                    : QVariantList {QVariantMap {{"id", 99}, {"name", QStringLiteral("别家公司的人")}}});
        });
        auto pageWidget = shownPage<CTeamKhtjKhlytjPage>(kOwned);
        pageWidget->activate();
        CComboBox *box = pageWidget->filter()->selectorBox();
        // An entry without a creator comes first, followed by the two creators, which puts id 11
        // at row 1 and id 12 at row 2.
        QTRY_COMPARE(box->count(), 3);
        box->setCurrentRow(2);
        QSignalSpy creators(CXsglManager::instance(), &CXsglManager::signal_getxsglkhcjrlist);
        // The manager is shared and signals each list it receives, so the page hears of this one
        // too and has to disregard it by its company.
        CXsglManager::instance()->requestListCustomerCreator(kAdministered, QString());
        QVERIFY(creators.wait());
        // The second activation asks for the page's own creators again. The refilled box must
        // still count 3 and have id 12 selected, not jump back to the first entry.
        pageWidget->activate();
        QVERIFY(creators.wait());
        QTRY_COMPARE(box->count(), 3);
        QCOMPARE(box->currentItemData().toLongLong(), qint64(12));
        QCOMPARE(box->itemDataAt(1).toLongLong(), qint64(11));
        // The kept selection has to reach the statistics request as well, not just the box.
        QCOMPARE(servicetest::headerText(m_service.requestsTo(kCreatorPath).last(), "creator"),
            QStringLiteral("12"));
    }

    void drillDownChoosesTitleRequestAndIdentity_data()
    {
        // The kind decides under which key the id 9005 is sent: not at all for channels, as
        // memberId for work and as creator for creators.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("identity");
        QTest::newRow("channels") << 0 << QStringLiteral("渠道资源统计详情") << kChannelCustomersPath
                                  << QString();
        QTest::newRow("work") << 1 << QStringLiteral("工作统计详情") << kWorkCustomersPath << "memberId";
        QTest::newRow("creators") << 2 << QStringLiteral("客户来源统计详情") << kCreatorCustomersPath
                                  << "creator";
    }
    void drillDownChoosesTitleRequestAndIdentity()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, path);
        QFETCH(QString, identity);
        QVERIFY(loadLabels());
        m_service.server.route("POST", path, page(customers(3, 1, 41)));
        auto *detail = qobject_cast<CQdzyListWidget *>(
            ShowWidgetByName<CQdzyListWidget>(QStringLiteral("CQdzyListWidget"), QStringLiteral("新建")));
        // Sets the window up and sends the request in one step, so the route has to be in place
        // before. The last three values are year, month and day; a day of 0 means none, and no day
        // key is expected.
        detail->setParams(kind, kOwned, 9005, QStringLiteral("展会"), 2026, 5, 0);
        QCOMPARE(detail->title(), title);
        QStringList keys {"channel", "month", "pageSize", "start", "taskId", "year"};
        if (!identity.isEmpty())
            keys << identity;
        keys.sort();
        QCOMPARE(keysOf(m_service.requestsTo(path).first()), keys);
        CQdzyListWidgetTable *table = detail->table();
        // Three customers and the header row.
        QTRY_VERIFY(table->isSettled() && table->rowWidgetCount() == 4);
        // No check box anywhere and nothing opens.
        QVERIFY(!table->headerRow()->checkBox()->isVisibleTo(table));
        CSalesRowWidget *row = table->rowWidget(table->rowOrder().first());
        QVERIFY(!row->checkBox()->isVisibleTo(table));
        QTest::mousePress(row->background(), Qt::LeftButton);
        // The window itself is still the topmost popup, so the press has opened nothing over it.
        QCOMPARE(CWidgetManager::instance()->currentPopup(), detail);
        if (kind == 0)
            QVERIFY(orvtest::saveWindowShot(detail, QStringLiteral("crm_statistics_detail")));

        // Choosing a label asks the same path again, now with the label's code added.
        detail->labelMenu()->onActionClicked(QStringLiteral("A1"));
        QCOMPARE(
            servicetest::headerText(m_service.requestsTo(path, 2).last(), "labelcode"), QStringLiteral("A1"));
    }

    // The drill-down's list scrolls both ways in its 720 px window: where
    // the two scroll bars meet the list shows its own white, not a box of
    // its own drawn in the corner.
    void drillDownScrollBarsMeetOnTheListsWhite()
    {
        QVERIFY(loadLabels());
        m_service.server.route("POST", kChannelCustomersPath, page(customers(10, 1, 41)));
        auto *detail = qobject_cast<CQdzyListWidget *>(
            ShowWidgetByName<CQdzyListWidget>(QStringLiteral("CQdzyListWidget"), QStringLiteral("新建")));
        detail->setParams(0, kOwned, 9005, QStringLiteral("展会"), 2026, 5, 0);
        CQdzyListWidgetTable *table = detail->table();
        QTRY_VERIFY(table->isSettled() && table->rowWidgetCount() == 11);
        QListWidget *list = table->list();
        // Both bars are needed before their meeting point can be measured, and they appear only
        // once the rows have been laid out.
        QTRY_VERIFY(list->verticalScrollBar()->isVisible() && list->horizontalScrollBar()->isVisible());
        // The bars' positions are relative to their own parents, so they are mapped into the list,
        // the widget that is grabbed below.
        const QRect vertical(
            list->verticalScrollBar()->mapTo(list, QPoint(0, 0)), list->verticalScrollBar()->size());
        const QRect horizontal(
            list->horizontalScrollBar()->mapTo(list, QPoint(0, 0)), list->horizontalScrollBar()->size());
        // Takes its left edge and width from the vertical bar, its top and height from the
        // horizontal one: the square that neither of them covers.
        const QRect corner(vertical.left(), horizontal.top(), vertical.width(), horizontal.height());
        QVERIFY(!corner.isEmpty());
        const QImage shot = list->grab().toImage();
        const QColor white = QColor(Qt::white);
        for (int y = corner.top(); y <= corner.bottom(); ++y) {
            for (int x = corner.left(); x <= corner.right(); ++x) {
                // The rectangle is in logical pixels but the picture in device pixels. At a ratio
                // of 2 the point 700,400 is read at 1400,800.
                const QColor at = shot.pixelColor(x * shot.devicePixelRatio(), y * shot.devicePixelRatio());
                QVERIFY2(at == white, qPrintable(QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(at.name())));
            }
        }
        detail->close();
    }

    // However the drill-down's list fails to come, the wait ends with the
    // reason and no row is made (an answer without its data map, or none
    // at all, used to leave it turning for ever).
    void drillDownEndsItsWaitWhenTheListDoesNotCome_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("reason");
        const QString network = QStringLiteral("网络异常，请稍后重试");
        QTest::newRow("refused") << int(orvtest::RefusedAnswer) << orvtest::refusalText();
        QTest::newRow("http 500") << int(orvtest::Http500Answer) << network;
        QTest::newRow("without data") << int(orvtest::DatalessAnswer) << QStringLiteral("客户列表读取失败");
        QTest::newRow("dropped") << int(orvtest::DroppedAnswer) << network;
        QTest::newRow("never answered") << int(orvtest::NeverAnswered) << network;
        // -1 is no failedAnswer kind but stands for an envelope whose data is a list where a map
        // is expected. It has to end like an answer without data.
        QTest::newRow("a list for data") << -1 << QStringLiteral("客户列表读取失败");
    }
    void drillDownEndsItsWaitWhenTheListDoesNotCome()
    {
        QFETCH(int, answer);
        QFETCH(QString, reason);
        // The same short timeout and restoring guard as for the statistics page, for the request
        // that gets no answer.
        CWebService::instance()->setRequestTimeout(500);
        const auto restore = qScopeGuard(
            [] { CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs); });
        m_service.server.route("POST", kChannelCustomersPath,
            answer < 0 ? orvtest::Answer::envelope(200, QVariantList {1, 2}) : orvtest::failedAnswer(answer));
        auto *detail = qobject_cast<CQdzyListWidget *>(
            ShowWidgetByName<CQdzyListWidget>(QStringLiteral("CQdzyListWidget"), QStringLiteral("新建")));
        detail->setParams(0, kOwned, 0, QStringLiteral("展会"), 0, 0, 0);
        // Checked straight after setParams, so that the end of the wait below is known to follow a
        // wait that had begun.
        QVERIFY(detail->table()->isLoading());
        QTRY_VERIFY(!detail->table()->isLoading());
        QCOMPARE(detail->table()->rowCount(), 0);
        QTRY_VERIFY(CTools::currentTip());
        QCOMPARE(CTools::currentTip()->text(), reason);
        detail->close();
    }

    void drillDownExportTypeChoosesTheServicePath_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("channels") << 0 << QStringLiteral("/tc/saleService/downStatisticsCustomerExcel");
        QTest::newRow("work") << 1 << QStringLiteral("/tc/saleService/downWorkStatisticsCustomerExcel");
        QTest::newRow("creators") << 2 << QStringLiteral("/tc/saleService/downCreatorCustomerExcel");
    }
    void drillDownExportTypeChoosesTheServicePath()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        m_service.server.route("POST", path, orvtest::Answer::raw("xls bytes", "application/vnd.ms-excel"));
        QTemporaryDir dir;
        QString proposed;
        // Starts from the hooks already installed and replaces just the file dialog, which would
        // otherwise block the test. The replacement notes the proposed name and answers with a
        // path in the temporary folder.
        DocumentHelperHooks hooks = DocumentHelperHooks::installed();
        hooks.saveFileDialog = [&](const QString &, const QString &name, const QString &) {
            proposed = name;
            return dir.filePath(QStringLiteral("out.xls"));
        };
        DocumentHelperHooks::install(hooks);
        auto *detail = qobject_cast<CQdzyListWidget *>(
            ShowWidgetByName<CQdzyListWidget>(QStringLiteral("CQdzyListWidget"), QStringLiteral("新建")));
        // A period of all zeros, as when the page shows all data; the kind alone selects the
        // export path.
        detail->setParams(kind, kOwned, 9005, QStringLiteral("展会"), 0, 0, 0);
        detail->onBtnExportExcelClicked();
        QCOMPARE(m_service.requestsTo(path).size(), 1);
        // Only the two ends of the proposed name are fixed: the window's title with a space, and
        // the extension. What stands between them is left open.
        QVERIFY(proposed.startsWith(detail->title() + QLatin1Char(' ')));
        QVERIFY(proposed.endsWith(QStringLiteral(".xls")));
    }

private:
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestSalesStatistics, "net");
#include "tst_salesstatistics.moc"
