// The task dynamics: rows from the message store, newest first and never
// twice, one rebuild per paint; paging from the bottom that starts after the
// cached actions and stops once a page brings nothing; a pending click that
// sends one request and takes only the answer for its own row; what a task
// and a task-group row open; clearing; row widgets only near the view.
#include "notifyfixture.h"

#include <contacts/cnewsitemwidget.h>
#include <contacts/ctaskdynamicwidget.h>
#include <core/cwebservice.h>
#include <data/im/cmessagedb.h>
#include <projects/csummarymanager.h>
#include <projects/pages/cplanstatistics.h>
#include <projects/task/ctaskinfowidget.h>
#include <support/failedanswers.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctipmessage.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace notifytest;
using servicetest::headerText;

namespace {

// The role under which a row keeps its notice id.
constexpr int kId = CTaskDynamicWidget::kMessageIdRole;

// Paths as the test server sees them. The tests script answers by these strings and count requests
// by them, so they must match what the page's requests use.
const QString kDynamicsPath = QStringLiteral("/tc/systemMessageService/findScheduleActionMessage");
const QString kCanOpenPath = QStringLiteral("/tc/schedule/itemService/isGetIntoItem");
const QString kGroupPath = QStringLiteral("/tc/schedule/summaryService/findBo");
constexpr int kGroupType = CTaskDynamicWidget::kTaskGroupType;

// One action as the service would send it. Each field is worked out from the id, so a test can
// tell from a row's id what the row must hold: id 5 gives user 1001, the second name and text,
// task 305, group 505 and item 705. The three id ranges lie apart, so mixing up two roles shows as
// a wrong number.
QVariantMap action(qint64 id, int resourceType = 40030001, int category = 0)
{
    static const QStringList people {
        QStringLiteral("王磊"), QStringLiteral("刘佳怡"), QStringLiteral("周婷婷"), QStringLiteral("陈思远")};
    static const QStringList texts {QStringLiteral("完成了任务「整理客户回访清单」"),
        QStringLiteral("把任务「新品发布会场地预订」的截止时间改为12月20日"),
        QStringLiteral("在任务组「第四季度市场活动」中新建了任务「撰写活动总结」"),
        QStringLiteral("评论了任务「年度预算初稿」：数字请再核对一遍")};
    return QVariantMap {
        {QStringLiteral("id"), id},
        {QStringLiteral("resourceType"), resourceType},
        {QStringLiteral("belongToResId"), 1000 + id % 4},
        {QStringLiteral("personName"), people.at(int(id % people.size()))},
        {QStringLiteral("descript"), texts.at(int(id % texts.size()))},
        {QStringLiteral("createDate"), kBaseTime + id * 7 * 60000},
        {QStringLiteral("tCategory"), category},
        {QStringLiteral("taskId"), 300 + id},
        {QStringLiteral("summaryId"), 500 + id},
        {QStringLiteral("itemId"), 700 + id},
    };
}

// A page reply holding count actions with rising ids from first: actions(21, 5) holds 21 to 25. A
// higher id has a later createDate, by seven minutes a step, so the reply runs oldest first and
// the page has to turn the order round.
QByteArray actions(qint64 first, int count)
{
    QVariantList list;
    for (qint64 id = first; id < first + count; ++id)
        list << action(id);
    return servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), list}});
}

// The page under test with its rebuilds counted. The count goes up before the base rebuild runs,
// and reloadPage still does its full work.
class CountingPage : public CTaskDynamicWidget
{
public:
    void reloadPage(int a, int b) override
    {
        ++reloads;
        CTaskDynamicWidget::reloadPage(a, b);
    }
    int reloads = 0;
};

} // namespace

// Each test drives a real page against a scripted local service. Signal spies and request counts
// tell when an answer has come and how often the page asked.
class TestTaskDynamicWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void anEmptyStoreShowsTheEmptyPage();
    void rowsComeNewestFirstOnceEachOneRebuildPerPaint();
    void bottomAsksAfterTheCachedActionsAndStopsWhenAPageAddsNothing();
    void firstNoticesThatDoNotComeSayWhy_data();
    void firstNoticesThatDoNotComeSayWhy();
    void aFurtherPageThatDoesNotComeOffersItselfAgain_data();
    void aFurtherPageThatDoesNotComeOffersItselfAgain();
    void aPendingClickSendsOneRequestAndTakesOnlyItsOwnAnswer();
    void taskRowsOpenTheTaskWithTheirSource_data();
    void taskRowsOpenTheTaskWithTheirSource();
    void groupRowsOpenTheStatisticsOrTellTheGroupIsGone();
    void clearingEmptiesTheListAndTheService();
    void onlyRowsNearTheViewHaveWidgets();
    void aSelectedRowStaysReadable();
    void rowWidgetsScrolledAwayShowTheRowsComingIntoView();

private:
    // Returns a shown page filled from reply, or null if the load or the rebuild did not come in
    // time. QVERIFY returns without a value and so cannot be used inside it; callers check the
    // pointer instead.
    std::unique_ptr<CountingPage> loadedPage(const QByteArray &reply);

    servicetest::ServiceFixture m_service;
    // Set only by the tests that open a task or a group. As a member it outlives the page those
    // tests hold as a local, and cleanup() destroys it afterwards.
    std::unique_ptr<CMainWindow> m_window;
};

// The message store and the summary manager are singletons that outlive a single test. Without the
// reset, actions cached by one test would show up as rows in the next and shift the start of its
// paging.
void TestTaskDynamicWidget::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    CMessageDB::instance()->resetForTesting();
    CSummaryManager::instance()->resetForTesting();
}

void TestTaskDynamicWidget::cleanup()
{
    m_window.reset();
    closeWindows();
}

std::unique_ptr<CountingPage> TestTaskDynamicWidget::loadedPage(const QByteArray &reply)
{
    // The answer is scripted before activatePage sends the request, and the spy below is made
    // before it too, so neither the request nor the signal can slip past.
    m_service.answer(kDynamicsPath, reply);
    auto view = std::make_unique<CountingPage>();
    view->resize(400, 570);
    view->show();
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_gettaskdynamicmessage);
    view->activatePage(1);
    if (!loaded.wait())
        return nullptr;
    // The signal only says that the store has the actions; the rows follow with the rebuild at the
    // next paint. Waiting for a first reload lets callers read the rows at once.
    if (!QTest::qWaitFor([&] { return view->reloads > 0; }))
        return nullptr;
    return view;
}

// Calls reloadPage directly, with no activation and no request, so the result depends only on the
// store that init() emptied.
void TestTaskDynamicWidget::anEmptyStoreShowsTheEmptyPage()
{
    CTaskDynamicWidget view;
    view.reloadPage(0, 0);
    QVERIFY(view.showsEmptyPage());
    QCOMPARE(view.unreadCount(), 0);
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("label_2"))->text(), QStringLiteral("你当前没有消息"));
}

void TestTaskDynamicWidget::rowsComeNewestFirstOnceEachOneRebuildPerPaint()
{
    auto view = loadedPage(actions(1, 6));
    QVERIFY(view);
    QVERIFY(!view->showsEmptyPage());
    QCOMPARE(rowIds(*view, kId), (QList<qint64> {6, 5, 4, 3, 2, 1}));
    QCOMPARE(view->unreadCount(), 6);
    QListWidgetItem *item = itemOf(*view, 4, kId);
    // Row 4 must carry its own three ids: 300 + 4, 500 + 4 and 700 + 4, as action() made them.
    QCOMPARE(item->data(CTaskDynamicWidget::kTaskIdRole).toLongLong(), qint64(304));
    QCOMPARE(item->data(CTaskDynamicWidget::kSummaryIdRole).toLongLong(), qint64(504));
    QCOMPARE(item->data(CTaskDynamicWidget::kItemIdRole).toLongLong(), qint64(704));
    QCOMPARE(item->sizeHint().height(), 58);

    // Two reports before a paint: one rebuild, and no row twice.
    const int before = view->reloads;
    emit CMessageDB::instance()->signal_gettaskdynamicmessage();
    emit CMessageDB::instance()->signal_gettaskdynamicmessage();
    // repaint() paints at once, without waiting for the event loop. The first one does the rebuild
    // for both reports, and the second shows that none is left over.
    view->repaint();
    view->repaint();
    QCOMPARE(view->reloads, before + 1);
    QCOMPARE(rowIds(*view, kId).size(), 6);

    // The store starting again from its first page drops actions; their
    // rows stay until the page is cleared.
    m_service.answer(kDynamicsPath, actions(5, 3));
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_gettaskdynamicmessage);
    view->activatePage(1);
    QVERIFY(loaded.wait());
    QTRY_COMPARE(rowIds(*view, kId), (QList<qint64> {7, 6, 5, 4, 3, 2, 1}));
}

void TestTaskDynamicWidget::bottomAsksAfterTheCachedActionsAndStopsWhenAPageAddsNothing()
{
    auto view = loadedPage(actions(1, 20));
    QVERIFY(view);
    // With nothing cached the first request starts at 0. Each later start is the number of actions
    // cached by then: 20 after this page, 25 after the next.
    QCOMPARE(headerText(m_service.requestsTo(kDynamicsPath).at(0), "start"), QStringLiteral("0"));

    m_service.answer(kDynamicsPath, actions(21, 5));
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_gettaskdynamicmessage);
    // Puts the list by hand in the state of a user who has scrolled to the end, so the test does
    // not depend on scroll positions.
    view->listWidget()->showLoadingRow();
    emit view->listWidget()->reachedBottom();
    QVERIFY(loaded.wait());
    QTRY_COMPARE(rowIds(*view, kId).size(), 25);
    QVERIFY(!view->listWidget()->loadingRow());
    QCOMPARE(headerText(m_service.requestsTo(kDynamicsPath, 2).at(1), "start"), QStringLiteral("20"));

    // A page that brings nothing new takes the loading row away...
    m_service.answer(kDynamicsPath, actions(24, 2));
    // Listens to the web service's reply rather than to the store's signal, since this page leaves
    // the store with nothing new to report.
    QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_gettaskdynamicmessage);
    view->listWidget()->showLoadingRow();
    emit view->listWidget()->reachedBottom();
    QVERIFY(replies.wait());
    QTRY_VERIFY(!view->listWidget()->loadingRow());
    QCOMPARE(headerText(m_service.requestsTo(kDynamicsPath, 3).at(2), "start"), QStringLiteral("25"));

    // ...and the bottom asks no more.
    view->listWidget()->showLoadingRow();
    emit view->listWidget()->reachedBottom();
    // Checked without waiting: once paging is over, the loading row has to go within the signal
    // itself, as no reply will come to remove it.
    QVERIFY(!view->listWidget()->loadingRow());
    // Lets outstanding requests finish before counting; a wrong fourth request might otherwise
    // arrive only after the check.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kDynamicsPath).size(), 3);
    QCOMPARE(rowIds(*view, kId).size(), 25);
}

void TestTaskDynamicWidget::firstNoticesThatDoNotComeSayWhy_data()
{
    orvtest::addFailedAnswerRows(QStringLiteral("动态加载失败"));
}

// The first notices that do not come: the empty page says why (not that
// there are none) and 重新加载 asks again.
void TestTaskDynamicWidget::firstNoticesThatDoNotComeSayWhy()
{
    QFETCH(int, answer);
    QFETCH(QString, reason);
    // Lives until the end of the test, so it covers both the first load and the later reload that
    // fails.
    const orvtest::FailedAnswerTimeout timeout(answer);
    m_service.server.route("POST", kDynamicsPath, orvtest::failedAnswer(answer));
    CTaskDynamicWidget view;
    view.resize(400, 570);
    view.show();
    view.activatePage(1);
    auto *text = view.findChild<QLabel *>(QStringLiteral("label_2"));
    auto *retry = view.findChild<QPushButton *>(QStringLiteral("retryButton"));
    QVERIFY(retry);
    QTRY_VERIFY(retry->isVisible());
    QVERIFY(view.showsEmptyPage());
    QCOMPARE(text->text(), reason);

    m_service.answer(kDynamicsPath, actions(1, 6));
    retry->click();
    QTRY_COMPARE(rowIds(view, kId).size(), 6);
    QVERIFY(!view.showsEmptyPage());
    QVERIFY(!retry->isVisible());
    // The label that gave the reason must be back to its usual text, or a later empty page would
    // still show the old failure.
    QCOMPARE(text->text(), QStringLiteral("你当前没有消息"));

    // Over the rows shown, a reload that does not come leaves them.
    m_service.server.route("POST", kDynamicsPath, orvtest::failedAnswer(answer));
    QSignalSpy refused(CMessageDB::instance(), &CMessageDB::signal_request_refused);
    QSignalSpy failed(CMessageDB::instance(), &CMessageDB::signal_request_failed);
    view.activatePage(1);
    // Which of the two signals comes depends on the kind of failure in the data row, so either one
    // will do.
    QTRY_VERIFY(refused.count() + failed.count() > 0);
    // Runs what the failure may have queued, so the checks below see the page after it has
    // reacted.
    QCoreApplication::processEvents();
    QVERIFY(!view.showsEmptyPage());
    QCOMPARE(rowIds(view, kId).size(), 6);
}

void TestTaskDynamicWidget::aFurtherPageThatDoesNotComeOffersItselfAgain_data()
{
    orvtest::addFailedAnswerRows(QStringLiteral("动态加载失败"));
}

// The loading row of a further page gives way to the reason and 重试 (the
// rows stay, the paging is not over); 重试 asks for the same page again.
void TestTaskDynamicWidget::aFurtherPageThatDoesNotComeOffersItselfAgain()
{
    QFETCH(int, answer);
    QFETCH(QString, reason);
    auto view = loadedPage(actions(1, 20));
    QVERIFY(view);
    // Made after loadedPage, so the first page loads before it is in force.
    const orvtest::FailedAnswerTimeout timeout(answer);
    m_service.server.route("POST", kDynamicsPath, orvtest::failedAnswer(answer));
    view->listWidget()->showLoadingRow();
    emit view->listWidget()->reachedBottom();
    QTRY_VERIFY(view->listWidget()->failureRow());
    QVERIFY(!view->listWidget()->loadingRow());
    auto *row = view->listWidget()->itemWidget(view->listWidget()->failureRow());
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("failureText"))->text(), reason);
    QCOMPARE(rowIds(*view, kId).size(), 20);

    m_service.answer(kDynamicsPath, actions(21, 5));
    row->findChild<QPushButton *>(QStringLiteral("btnRetry"))->click();
    QTRY_COMPARE(rowIds(*view, kId).size(), 25);
    QTRY_VERIFY(!view->listWidget()->loadingRow() && !view->listWidget()->failureRow());
    const auto asked = m_service.requestsTo(kDynamicsPath, 3);
    // Request 0 loaded the first page, request 1 failed and request 2 is the retry. It must start
    // at 20 again: the failed page added nothing, and starting further on would skip actions.
    QCOMPARE(headerText(asked.at(2), "start"), QStringLiteral("20"));
}

void TestTaskDynamicWidget::aPendingClickSendsOneRequestAndTakesOnlyItsOwnAnswer()
{
    m_window = shownMainWindow();
    QVERIFY(m_window);
    auto view = loadedPage(actions(1, 3));
    QVERIFY(view);
    QSignalSpy answers(CSummaryManager::instance(), &CSummaryManager::signal_response_isgointorw);
    m_service.answer(kCanOpenPath, R"({"itemBean":{"id":"702"},"taskBean":{"isGetInto":1}})");
    view->onListWidgetItemClicked(itemOf(*view, 2, kId));
    // This second click comes before the event loop has run, so the first request is still
    // unanswered and must hold it back.
    view->onListWidgetItemClicked(itemOf(*view, 2, kId));
    // An answer about another task (asked by someone else) is dropped.
    emit CSummaryManager::instance()->signal_response_isgointorw(703, 0);
    QVERIFY(!view->taskInfo());
    // wait() needs a signal emitted after the call, so the one sent by hand above does not satisfy
    // it.
    QVERIFY(answers.wait());
    QTRY_VERIFY(view->taskInfo());
    auto *task = qobject_cast<CTaskInfoWidget *>(view->taskInfo());
    QVERIFY(task);
    QCOMPARE(task->taskId(), qint64(702));
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kCanOpenPath).size(), 1);

    // The answer came: the same row may ask again.
    view->onListWidgetItemClicked(itemOf(*view, 2, kId));
    QCOMPARE(m_service.requestsTo(kCanOpenPath, 2).size(), 2);
}

void TestTaskDynamicWidget::taskRowsOpenTheTaskWithTheirSource_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("may open") << QByteArray(R"({"itemBean":{"id":"701"},"taskBean":{"isGetInto":1}})")
                              << true;
    QTest::newRow("task deleted") << QByteArray("{}") << false;
    // An empty answer marks the case in which the service replies with status 500. The deleted
    // task is the two characters {}, which is not empty and goes out as a normal reply.
    QTest::newRow("no answer envelope") << QByteArray() << false;
}

void TestTaskDynamicWidget::taskRowsOpenTheTaskWithTheirSource()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, opens);
    m_window = shownMainWindow();
    QVERIFY(m_window);
    auto view = loadedPage(actions(1, 2));
    QVERIFY(view);
    if (answer.isEmpty())
        m_service.answer(kCanOpenPath, "null", 500, QStringLiteral("服务器错误"));
    else
        m_service.answer(kCanOpenPath, answer);
    QSignalSpy answers(CSummaryManager::instance(), &CSummaryManager::signal_response_isgointorw);
    view->onListWidgetItemClicked(itemOf(*view, 1, kId));
    QVERIFY(answers.wait());
    // The id of the asked item, 700 + 1, comes with the signal in the failed cases too; a pending
    // click can be matched and ended only by that id.
    QCOMPARE(answers.at(0).at(0).toLongLong(), qint64(701));
    QCoreApplication::processEvents();
    QCOMPARE(bool(view->taskInfo()), opens);
    if (opens) {
        QVERIFY(view->taskInfo()->isVisible());
        // The centre closing closes the task it opened.
        view->onCentreClosed();
        // The task may be destroyed or merely hidden after closing, and either counts as closed.
        QTRY_VERIFY(!view->taskInfo() || !view->taskInfo()->isVisible());
    }
}

void TestTaskDynamicWidget::groupRowsOpenTheStatisticsOrTellTheGroupIsGone()
{
    m_window = shownMainWindow();
    QVERIFY(m_window);
    // Both rows are of the group type, so a click asks for the group by summaryId: 501 for the
    // first and 502 for the second.
    QVariantList list {action(1, kGroupType), action(2, kGroupType)};
    auto view = loadedPage(servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), list}}));
    QVERIFY(view);
    QSignalSpy groups(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhinfo);

    m_service.answer(kGroupPath, R"({"summaryBean":{"id":"501","title":"第四季度市场活动"}})");
    view->onListWidgetItemClicked(itemOf(*view, 1, kId));
    QVERIFY(groups.wait());
    QCOMPARE(headerText(m_service.requestsTo(kGroupPath).at(0), "id"), QStringLiteral("501"));
    QTRY_VERIFY(qobject_cast<CPlanStatistics *>(CWidgetManager::instance()->currentPopup()));
    auto *statistics = qobject_cast<CPlanStatistics *>(CWidgetManager::instance()->currentPopup());
    QCOMPARE(statistics->findChild<QLabel *>(QStringLiteral("label_taskName"))->text(),
        QStringLiteral("第四季度市场活动"));
    // Closed before the second click, so that the statistics of the first group are no longer open
    // when the missing group is reported.
    statistics->close();

    m_service.answer(kGroupPath, R"({"summaryBean":null})");
    view->onListWidgetItemClicked(itemOf(*view, 2, kId));
    QVERIFY(groups.wait());
    QTRY_VERIFY(CTools::currentTipMessage());
    QCOMPARE(CTools::currentTipMessage()->text(), QStringLiteral("无法访问，因为当前任务组已被删除！"));
}

void TestTaskDynamicWidget::clearingEmptiesTheListAndTheService()
{
    auto view = loadedPage(actions(1, 4));
    QVERIFY(view);
    view->clearAll();
    QVERIFY(view->showsEmptyPage());
    QCOMPARE(view->unreadCount(), 0);
    QCOMPARE(view->listWidget()->count(), 0);
    QVERIFY(CMessageDB::instance()->taskDynamics().isEmpty());
    // Clearing reaches beyond the page: the store is emptied and the service is told exactly once
    // to delete.
    QCOMPARE(
        m_service.requestsTo(QStringLiteral("/tc/systemMessageService/deleteMyScheduleActions")).size(), 1);
}

void TestTaskDynamicWidget::aSelectedRowStaysReadable()
{
    auto view = loadedPage(actions(1, 3));
    QVERIFY(view);
    QListWidgetItem *item = itemOf(*view, 2, kId);
    QVERIFY(item);
    // Lightness runs from 0 to 255, so the limit of 230 demands a nearly white background.
    QVERIFY2(selectedRowBackground(*view, item).lightness() > 230,
        "the clicked row turns dark under its blue name");
}

void TestTaskDynamicWidget::onlyRowsNearTheViewHaveWidgets()
{
    auto view = loadedPage(actions(1, 200));
    QVERIFY(view);
    QCOMPARE(rowIds(*view, kId).size(), 200);
    QVERIFY(view->rowWidgetCount() > 0);
    // The page is 570 high and a row 58, so about ten rows fit. The limit of 40 leaves room for a
    // margin around the view but fails if all 200 rows get widgets.
    QVERIFY2(view->rowWidgetCount() < 40, qPrintable(QString::number(view->rowWidgetCount())));
    view->listWidget()->scrollToBottom();
    // The last of 200 rows, newest first, is the oldest action, id 1. Its widget appears only some
    // time after the scroll, hence the wait.
    const qint64 last = view->listWidget()->item(199)->data(CTaskDynamicWidget::kMessageIdRole).toLongLong();
    QTRY_VERIFY(view->rowWidget(last));
    QCOMPARE(view->rowWidget(last)->id(), last);
    QVERIFY(view->rowWidgetCount() < 80);
}

// A jump refills the widgets of the rows left with the actions of the rows
// coming into view: each shows its own action, none is made anew.
void TestTaskDynamicWidget::rowWidgetsScrolledAwayShowTheRowsComingIntoView()
{
    auto view = loadedPage(actions(1, 300));
    QVERIFY(view);
    CListWidget *list = view->listWidget();
    QTRY_VERIFY(view->rowWidget(300));
    // The widgets made for the first view, kept for the comparison at the end; it is taken once
    // the top row, id 300, has its widget.
    const QList<CNewsItemWidget *> madeFirst = list->viewport()->findChildren<CNewsItemWidget *>();
    QScrollBar *bar = list->verticalScrollBar();
    // Jumps down, back up, far down and to the top again, so widgets are refilled in both
    // directions.
    for (const int value : {bar->maximum() / 2, bar->maximum() / 3, bar->maximum() * 4 / 5, 0}) {
        bar->setValue(value);
        QTRY_VERIFY(view->rowWidgetCount() > 0);
        int shown = 0;
        for (int i = 0; i < list->count(); ++i) {
            const qint64 id = list->item(i)->data(kId).toLongLong();
            CNewsItemWidget *row = view->rowWidget(id);
            // A row away from the view has no widget, which is normal; only rows that have one are
            // checked.
            if (!row)
                continue;
            ++shown;
            QCOMPARE(row->id(), id);
            QVERIFY(row->isVisible());
            QCOMPARE(row->userId(), 1000 + id % 4);
            const QVariantMap wire = action(id);
            // Id, user and name are checked apart, because a refilled widget could take the new id
            // and still show the person of its former row.
            QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelName"))->toolTip(),
                wire.value(QStringLiteral("personName")).toString());
        }
        // If the page counts more widgets than the rows account for, some widget is still kept
        // under an id that no row has.
        QCOMPARE(shown, view->rowWidgetCount());
    }
    // Looks at all row widgets under the viewport, including those not in use, so one made during
    // any of the jumps is found here.
    for (CNewsItemWidget *row : list->viewport()->findChildren<CNewsItemWidget *>())
        QVERIFY(madeFirst.contains(row));
}

ORV_TEST_CLASS(TestTaskDynamicWidget);

#include "tst_ctaskdynamicwidget.moc"
