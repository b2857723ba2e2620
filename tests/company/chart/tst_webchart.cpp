// The statistics chart view: its bridge driven directly (nothing reaches the
// page before it reports "Client connected", then the data and the height),
// and the real chart page in a web view, offscreen: it connects, draws the
// reply's counts and entries, shows the reply's texts only as text, follows
// its placeholder, and the data statistics page feeds it from the loopback
// service.
#include <company/chart/cconnectobject.h>
#include <company/chart/cwebchartwidget.h>
#include <company/statistics/cteamsjtjpage.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <webwidgets/webengineloader.h>
#include <widgets/calendar/calendarhelpers.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

const QString kDatePath = QStringLiteral("/tc/taskStctisticsService/findDateList");

// A week of figures as the service sends them, with `text` where the
// service puts texts (the period and the first day).
QString weekReply(const QString &text = QString())
{
    QVariantList days;
    const QDate monday(2026, 12, 14);
    for (int i = 0; i < 7; ++i) {
        const QDate day = monday.addDays(i);
        days << QVariantMap {{"date1", i == 0 && !text.isEmpty() ? text : day.toString(Qt::ISODate)},
            {"count", 52 + i}, {"doingNum", 30 + i}, {"finishedNum", 17}, {"suspendedNum", 5}};
    }
    const QVariantMap data {{"count", 58}, {"doingNum", 36}, {"finishedNum", 17}, {"suspendedNum", 5},
        {"taskNum", 0}, {"taskTeamNum", 0}, {"date1", text.isEmpty() ? QStringLiteral("2026-12-14") : text},
        {"date2", "2026-12-20"}, {"content", text}, {"outlineList", days}};
    return QString::fromUtf8(QJsonDocument::fromVariant(
        QVariantMap {{"code", 200}, {"data", data},
            {"message", "成功"}}).toJson());
}

// Runs a script in the chart page and waits for its result.
QVariant evaluate(const QString &script)
{
    // Kept by the callback, which may come after a time-out.
    auto result = std::make_shared<QVariantList>();
    CWebChartWidget::webView()->page()->runJavaScript(
        script, [result](const QVariant &value) { result->append(value); });
    if (!QTest::qWaitFor([&] { return !result->isEmpty(); }, 10000))
        return QStringLiteral("<no answer>");
    return result->first();
}

QJsonObject chartState()
{
    return QJsonDocument::fromJson(evaluate(QStringLiteral("window.chartState()")).toString().toUtf8())
        .object();
}

// A window with the chart below a bar whose height the test changes.
struct Host
{
    Host()
    {
        window.resize(820, 520);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        bar = new QLabel(QStringLiteral("项目统计"), &window);
        bar->setFixedHeight(30);
        layout->addWidget(bar);
        // The chart sits at the top of a panel, so a change above moves the
        // panel, not the chart inside it.
        auto *panel = new QWidget(&window);
        auto *panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        chart = new CWebChartWidget(panel);
        panelLayout->addWidget(chart);
        layout->addWidget(panel, 1);
    }

    QRect chartRect() const { return QRect(chart->mapTo(&window, QPoint(0, 0)), chart->size()); }

    QWidget window;
    QLabel *bar;
    CWebChartWidget *chart;
};

} // namespace

// The bridge without a page: the test speaks for the page.
class TestChartBridge : public QObject
{
    Q_OBJECT
private slots:
    void init() { CWebChartWidget::setPagePath(m_dir.filePath(QStringLiteral("missing.html"))); }
    void cleanupTestCase() { CWebChartWidget::setPagePath(QString()); }

    void nothingIsSentBeforeThePageConnects_data()
    {
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<bool>("connects");
        QTest::newRow("ready") << QStringLiteral("Client connected") << true;
        QTest::newRow("inside a longer text") << QStringLiteral("page: Client connected (v1)") << true;
        QTest::newRow("other case") << QStringLiteral("client connected") << false;
        QTest::newRow("other text") << QStringLiteral("chart drawn") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void nothingIsSentBeforeThePageConnects()
    {
        QFETCH(QString, pageText);
        QFETCH(bool, connects);
        Host host;
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        CConnectObject *bridge = host.chart->bridge();
        QVERIFY(bridge);
        QSignalSpy data(bridge, &CConnectObject::sendStringToHtmlSignal);
        QSignalSpy height(bridge, &CConnectObject::sendHeightToHtmlSignal);
        host.chart->setChartData(QStringLiteral("{\"code\":200}"));
        host.chart->resize(host.chart->width(), host.chart->height() + 10);
        QCOMPARE(data.count(), 0);
        QCOMPARE(height.count(), 0);
        // A missing page file leaves the view empty and out of sight.
        QVERIFY(CWebChartWidget::webView());
        QVERIFY(!CWebChartWidget::webView()->isVisible());

        bridge->recvStringFromHtmlSlot(pageText);
        QCOMPARE(CWebChartWidget::pageConnected(), connects);
        QCOMPARE(data.count(), connects ? 1 : 0);
        QCOMPARE(height.count(), connects ? 1 : 0);
        QCOMPARE(CWebChartWidget::webView()->isVisible(), connects);
        if (!connects)
            return;
        QCOMPARE(data.first().first().toString(), QStringLiteral("{\"code\":200}"));
        QCOMPARE(height.first().first().toInt(), host.chart->height() - 50);
        QCOMPARE(CWebChartWidget::webView()->geometry(), host.chartRect());
        // Once connected, new data goes at once.
        host.chart->setChartData(QStringLiteral("{}"));
        QCOMPARE(data.count(), 2);
        QCOMPARE(data.last().first().toString(), QStringLiteral("{}"));
    }

    void theHeightIsTheWidgetsLessFifty_data()
    {
        QTest::addColumn<int>("widgetHeight");
        QTest::addColumn<int>("sent");
        QTest::newRow("400") << 400 << 350;
        QTest::newRow("300") << 300 << 250;
        QTest::newRow("50") << 50 << 0;
    }
    void theHeightIsTheWidgetsLessFifty()
    {
        QFETCH(int, widgetHeight);
        QFETCH(int, sent);
        QWidget window;
        window.resize(600, 600);
        auto *chart = new CWebChartWidget(&window);
        chart->setGeometry(20, 40, 400, widgetHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy height(chart->bridge(), &CConnectObject::sendHeightToHtmlSignal);
        chart->bridge()->recvStringFromHtmlSlot(QStringLiteral("Client connected"));
        QCOMPARE(height.count(), 1);
        QCOMPARE(height.first().first().toInt(), sent);
        QCOMPARE(CWebChartWidget::webView()->geometry(), QRect(20, 40, 400, widgetHeight));
    }

    void theViewFollowsItsPlaceholderAndItsVisibility()
    {
        Host host;
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.chart->bridge()->recvStringFromHtmlSlot(QStringLiteral("Client connected"));
        QWebEngineView *view = CWebChartWidget::webView();
        QCOMPARE(view->geometry(), host.chartRect());
        // A layout change above the chart's panel moves the chart.
        const int top = host.chartRect().top();
        host.bar->setFixedHeight(90);
        QTRY_COMPARE(host.chartRect().top(), top + 60);
        QTRY_COMPARE(view->geometry(), host.chartRect());
        host.window.resize(700, 460);
        QTRY_COMPARE(view->geometry(), host.chartRect());

        host.chart->hide();
        QVERIFY(!view->isVisible());
        host.chart->show();
        QVERIFY(view->isVisible());
        QCOMPARE(view->geometry(), host.chartRect());

        // A chart widget that goes takes its bridge off the channel and the
        // view out of sight; the next one publishes its own.
        delete host.chart;
        QVERIFY(!view->isVisible());
        auto *next = new CWebChartWidget(&host.window);
        next->setGeometry(0, 0, 300, 200);
        next->show();
        QCOMPARE(CWebChartWidget::webView(), view);
        QVERIFY(!CWebChartWidget::pageConnected());
        next->bridge()->recvStringFromHtmlSlot(QStringLiteral("Client connected"));
        QVERIFY(view->isVisible());
    }

    // A chart that never showed (so never put its bridge on the channel)
    // leaves the shown chart's view alone when it goes.
    void aChartNeverShownLeavesTheViewAlone()
    {
        Host host;
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        host.chart->bridge()->recvStringFromHtmlSlot(QStringLiteral("Client connected"));
        QVERIFY(CWebChartWidget::viewWidget()->isVisible());
        delete new CWebChartWidget(&host.window);
        QVERIFY(CWebChartWidget::pageConnected());
        QVERIFY(CWebChartWidget::viewWidget()->isVisible());
        QSignalSpy data(host.chart->bridge(), &CConnectObject::sendStringToHtmlSignal);
        host.chart->setChartData(QStringLiteral("{}"));
        QCOMPARE(data.count(), 1);
    }

private:
    QTemporaryDir m_dir;
};

// The chart page itself, beside the program as the build puts it.
class TestChartPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(CWebChartWidget::pagePath()), qPrintable(CWebChartWidget::pagePath()));
        QVERIFY2(QFile::exists(QFileInfo(CWebChartWidget::pagePath()).dir().filePath("chart.min.js")),
            "the chart library is missing beside the page: install libjs-chart.js, then cmake again");
    }

    void thePageConnectsAndDrawsTheCountsAndEveryEntry()
    {
        Host host;
        host.chart->setChartData(weekReply());
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QSignalSpy height(host.chart->bridge(), &CConnectObject::sendHeightToHtmlSignal);
        QTRY_VERIFY_WITH_TIMEOUT(CWebChartWidget::pageConnected(), 30000);
        QVERIFY(height.count() >= 1);
        QJsonObject state;
        QTRY_VERIFY_WITH_TIMEOUT((state = chartState()).value("labels").toArray().size() == 7, 10000);
        QCOMPARE(state.value("labels").toArray().first().toString(), QStringLiteral("12-14 周一"));
        QCOMPARE(state.value("labels").toArray().last().toString(), QStringLiteral("12-20 周日"));
        QCOMPARE(state.value("totals").toVariant().toList(), QVariantList({58, 36, 17, 5}));
        QCOMPARE(state.value("series").toArray().at(0).toArray().at(6).toInt(), 58);
        QCOMPARE(state.value("period").toString(), QStringLiteral("统计周期：2026-12-14 至 2026-12-20"));
        QCOMPARE(state.value("type").toString(), QStringLiteral("bar"));
        QCOMPARE(state.value("height").toString(), QStringLiteral("%1px").arg(host.chart->height() - 50));

        // Hidden and shown again, the view comes back without a new load.
        QSignalSpy loads(CWebChartWidget::webView()->page(), &QWebEnginePage::loadStarted);
        host.window.hide();
        QVERIFY(!CWebChartWidget::webView()->isVisible());
        host.window.show();
        QVERIFY(CWebChartWidget::webView()->isVisible());
        QCOMPARE(loads.count(), 0);

        // The page paints asynchronously: wait until coloured bars show.
        QImage shot;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = host.window.grab().toImage();
                const QRect area = host.chartRect();
                int coloured = 0;
                for (int y = area.top() + 60; y < area.bottom(); y += 3)
                    for (int x = area.left(); x < area.right(); x += 3)
                        coloured += shot.pixelColor(x, y).saturation() > 120 ? 1 : 0;
                return coloured > 200;
            },
            20000));
        QVERIFY(orvtest::saveWindowShot(&host.window, QStringLiteral("company_statistics_chart")));

        // An empty text (a company change) empties the chart.
        host.chart->setChartData(QString());
        QTRY_VERIFY(chartState().value("empty").toBool());
    }

    void aMonthIsDrawnAsLines()
    {
        QVariantList days;
        for (int i = 1; i <= 31; ++i)
            days << QVariantMap {{"date1", QDate(2026, 12, i).toString(Qt::ISODate)}, {"count", 40 + i / 2}};
        Host host;
        host.chart->setChartData(QString::fromUtf8(QJsonDocument::fromVariant(
            QVariantMap {{"code", 200}, {"data", QVariantMap {{"count", 55}, {"outlineList", days}}}})
                                                       .toJson()));
        host.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(CWebChartWidget::pageConnected(), 30000);
        QJsonObject state;
        QTRY_VERIFY_WITH_TIMEOUT((state = chartState()).value("labels").toArray().size() == 31, 10000);
        QCOMPARE(state.value("labels").toArray().at(0).toString(), QStringLiteral("12-01"));
        QCOMPARE(state.value("type").toString(), QStringLiteral("line"));
        // Missing counts are drawn as 0.
        QCOMPARE(state.value("series").toArray().at(1).toArray().at(0).toInt(), 0);
    }

    // The page's helper process ends: the placeholder says so instead of a
    // blank or stale chart, and the next show loads the page again.
    void anEndedPageShowsAnErrorAndTheNextShowLoadsItAgain()
    {
        Host host;
        host.chart->setChartData(weekReply());
        host.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(CWebChartWidget::pageConnected(), 30000);
        QVERIFY(host.chart->errorText().isEmpty());
        const qint64 pid = CWebChartWidget::webView()->page()->renderProcessPid();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!host.chart->errorText().isEmpty(), 20000);
        QVERIFY(!CWebChartWidget::pageConnected());
        QVERIFY(!CWebChartWidget::viewWidget()->isVisible());
        QVERIFY(orvtest::saveWindowShot(&host.window, QStringLiteral("company_statistics_chart_ended")));

        host.chart->hide();
        host.chart->show();
        QTRY_VERIFY_WITH_TIMEOUT(CWebChartWidget::pageConnected(), 30000);
        QVERIFY(host.chart->errorText().isEmpty());
        QVERIFY(CWebChartWidget::viewWidget()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(chartState().value("labels").toArray().size() == 7, 10000);
    }

    void theReplysTextsStayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("bold") << QStringLiteral("<b>星河</b>智造");
        QTest::newRow("script") << QStringLiteral("<script>window.injected = 1</script>");
        QTest::newRow("picture") << QStringLiteral("<img src=x onerror=\"window.injected = 1\">");
    }
    void theReplysTextsStayText()
    {
        QFETCH(QString, text);
        Host host;
        host.chart->setChartData(weekReply(text));
        host.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(CWebChartWidget::pageConnected(), 30000);
        QJsonObject state;
        QTRY_VERIFY_WITH_TIMEOUT(
            (state = chartState()).value("period").toString().contains(QStringLiteral("20")), 10000);
        QCOMPARE(state.value("period").toString(), QStringLiteral("统计周期：%1 至 2026-12-20").arg(text));
        QCOMPARE(state.value("labels").toArray().first().toString(), text);
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('period').textContent")).toString(),
            QStringLiteral("统计周期：%1 至 2026-12-20").arg(text));
        QCOMPARE(
            evaluate(QStringLiteral("document.querySelectorAll('b, img, script:not([src])').length")).toInt(),
            0);
        QCOMPARE(evaluate(QStringLiteral("typeof window.injected")).toString(), QStringLiteral("undefined"));
    }
};

// The data statistics page with the real chart view, on the loopback service.
class TestDataStatisticsChart : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_service.start());
        calendar::setToday(QDate(2026, 12, 16));
    }
    void cleanup() { calendar::setToday(QDate()); }

    void theWeeksReplyReachesTheChart()
    {
        m_service.answerEnvelope(kDatePath, weekReply().toUtf8());
        QWidget window;
        window.resize(1100, 720);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new CTeamSJTJPage(&window);
        layout->addWidget(page);
        auto *chart = qobject_cast<CWebChartWidget *>(page->chartView());
        QVERIFY(chart);
        QCOMPARE(chart->objectName(), QStringLiteral("tableWidget"));
        window.show();
        page->setTeamId(501);
        QTRY_COMPARE(page->counter(0)->text(), QStringLiteral("58"));
        QTRY_VERIFY_WITH_TIMEOUT(CWebChartWidget::pageConnected(), 30000);
        QJsonObject state;
        QTRY_VERIFY_WITH_TIMEOUT((state = chartState()).value("labels").toArray().size() == 7, 10000);
        QCOMPARE(state.value("totals").toVariant().toList(), QVariantList({58, 36, 17, 5}));
        QCOMPARE(CWebChartWidget::webView()->geometry(),
            QRect(chart->mapTo(&window, QPoint(0, 0)), chart->size()));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QImage shot = window.grab().toImage();
                const QRect area(chart->mapTo(&window, QPoint(0, 60)), chart->size() - QSize(0, 60));
                int coloured = 0;
                for (int y = area.top(); y < area.bottom(); y += 3)
                    for (int x = area.left(); x < area.right(); x += 3)
                        coloured += shot.pixelColor(x, y).saturation() > 120 ? 1 : 0;
                return coloured > 200;
            },
            20000));
        QVERIFY(orvtest::saveWindowShot(&window, QStringLiteral("company_data_statistics")));
    }

private:
    servicetest::ServiceFixture m_service;
};

// A process whose web engine cannot be loaded: the chart says so in its
// place; the page around it works on.
class TestChartWithoutEngine : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { webengine::setPluginPath(QString()); }

    void theChartShowsWhyItCannotDraw()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        webengine::setPluginPath(dir.filePath(QStringLiteral("liborvwebengine.so")));
        Host host;
        host.chart->setChartData(weekReply());
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QVERIFY(!CWebChartWidget::webView());
        QVERIFY(!CWebChartWidget::pageConnected());
        QVERIFY(!host.chart->errorText().isEmpty());
        auto *label = host.chart->findChild<QLabel *>(QStringLiteral("label_bkg"));
        QVERIFY(label && label->isVisible());
        // Data and sizes keep coming without a view to take them.
        host.chart->setChartData(QString());
        host.window.resize(700, 400);
        QVERIFY(host.bar->isVisible());
    }
};

ORV_TEST_CLASS(TestChartBridge);
ORV_TEST_CLASS(TestChartWithoutEngine);
ORV_TEST_CLASS(TestChartPage);
ORV_TEST_CLASS(TestDataStatisticsChart, "net");
#include "tst_webchart.moc"
