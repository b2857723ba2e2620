// The four result pages over the loopback service: what a keyword sends,
// the answer to the page's own keyword only, rows reconciled by key, the
// filter and sort tables, the empty keyword, and hidden pages.
#include "searchfixture.h"

#include <apps/search/csearchpagewidget.h>
#include <apps/search/csearchrespages.h>
#include <apps/search/csearchrwitem.h>
#include <apps/search/csearchtxlitem.h>
#include <apps/search/csearchwjitem.h>
#include <apps/search/csearchxmtditem.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <data/csearchmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>
#include <widgets/inputs/csearchlineedit.h>

using namespace searchtest;

namespace {

QList<qint64> taskIds(CSearchResPage *page)
{
    QList<qint64> ids;
    for (QWidget *row : page->rows())
        ids << static_cast<CSearchRwItem *>(row)->hit().itemBean.id;
    return ids;
}

QList<qint64> fileIds(CSearchResPage *page)
{
    QList<qint64> ids;
    for (QWidget *row : page->rows())
        ids << static_cast<CSearchWjItem *>(row)->document().id;
    return ids;
}

QStringList contactNames(CSearchResPage *page)
{
    QStringList names;
    for (QWidget *row : page->rows())
        names << static_cast<CSearchTxlItem *>(row)->contact().name;
    return names;
}

// Tasks 1 to 4: 1 and 3 completed; created in the order 2, 4, 1, 3.
QByteArray fourTasks()
{
    const QStringList created {"1700000300000", "1700000100000", "1700000400000", "1700000200000"};
    QVariantList hits;
    for (int i = 0; i < 4; ++i)
        hits << taskHit(task(i + 1, QStringLiteral("项目任务%1").arg(i + 1), i % 2 == 0 ? 1 : 0, 0, 501, 601,
                            created.at(i)),
            QStringLiteral("网关研发"), QStringLiteral("第一阶段"));
    return list(hits);
}

// Counts the style changes of the widgets it watches.
class StyleChangeCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestSearchPages : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(start(m_service));
        m_window = openMainWindow();
        QVERIFY(m_window);
        m_page = CSearchPageWidget::instance();
        QVERIFY(m_page);
    }
    void cleanup()
    {
        CSearchPageWidget::closePage();
        m_window.reset();
        finish();
    }

    void theSameKeywordSendsNothingAnotherCaseSendsAgain()
    {
        CSearchResPage *page = m_page->resultPage(1);
        m_page->openTab(1);
        page->setKeyword(QStringLiteral("ota"));
        page->setKeyword(QStringLiteral("ota"));
        page->setKeyword(QStringLiteral("OTA"));
        // Waiting for its answer (this service has no route for it: its
        // failure ends the wait once it comes).
        QVERIFY(page->isLoading());
        QVERIFY(servicetest::settleReplies(m_service));
        const QList<orvtest::RecordedRequest> sent = m_service.requestsTo(kTasksPath, 2);
        QCOMPARE(sent.size(), 2);
        // The two requests travel on connections of their own: either may
        // arrive first.
        QStringList keywords {servicetest::headerText(sent.at(0), "searchStr"),
            servicetest::headerText(sent.at(1), "searchStr")};
        keywords.sort();
        QCOMPARE(keywords, QStringList({"OTA", "ota"}));
        QCOMPARE(servicetest::headerText(sent.at(0), "pageSize"), QStringLiteral("30"));
    }

    void onlyTheAnswerToThePagesKeywordIsShown()
    {
        answerBySearchText(m_service, kTasksPath,
            {{QStringLiteral("旧"), fourTasks()},
                {QStringLiteral("新"),
                    list({taskHit(
                        task(9, QStringLiteral("新任务")), QStringLiteral("网关"), QStringLiteral("一"))})}},
            {QStringLiteral("旧")});
        m_page->openTab(1);
        CSearchResPage *page = m_page->resultPage(1);
        ReplyWatcherList replies;
        page->setKeyword(QStringLiteral("旧"));
        QVERIFY(m_service.requestsTo(kTasksPath, 1).size() == 1);
        page->setKeyword(QStringLiteral("新"));
        QTRY_COMPARE(replies.count(), 1);
        m_service.server.release("slow");
        QTRY_COMPARE(replies.count(), 2);
        QTRY_COMPARE(taskIds(page), QList<qint64> {9});
        QCOMPARE(page->countLabel()->text(), QStringLiteral("共搜索到1条结果"));
    }

    void aSearchWithoutItsHitsEndsTheWaitAndRetries_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");
        const QString failed = QStringLiteral("搜索失败，请稍后重试");
        QTest::newRow("refused") << 0 << QStringLiteral("搜索服务繁忙");
        QTest::newRow("no answer") << 1 << failed;
        QTest::newRow("unreadable") << 2 << failed;
        QTest::newRow("accepted without the hits") << 3 << failed;
        QTest::newRow("never answered") << 4 << failed;
    }
    void aSearchWithoutItsHitsEndsTheWaitAndRetries()
    {
        QFETCH(int, answer);
        QFETCH(QString, shown);
        const QList<orvtest::Answer> answers {
            orvtest::Answer::envelope(500, QVariant(), QStringLiteral("搜索服务繁忙")),
            orvtest::Answer::drop(), orvtest::Answer::raw("{\"code\":200,\"data\":", "application/json"),
            orvtest::Answer::envelope(200, QVariantMap()), orvtest::Answer::never()};
        // Only the unanswered search needs a short time-out; the others must
        // end on their answer however long a loaded machine takes to give it.
        if (answer == 4)
            CWebService::instance()->setRequestTimeout(500);
        const auto restore = qScopeGuard(
            [] { CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs); });
        m_service.server.route("POST", kTasksPath, answers.at(answer));
        m_page->openTab(1);
        CSearchResPage *page = m_page->resultPage(1);
        page->setKeyword(QStringLiteral("网关"));
        QVERIFY(page->isLoading());
        QTRY_VERIFY(page->failureShown());
        QVERIFY(!page->isLoading());
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("nodatainfolabel"))->text(), shown);
        QVERIFY(page->retryButton()->isVisible());

        // The retry asks again for the same text and shows its hits.
        answerBySearchText(m_service, kTasksPath, {{QStringLiteral("网关"), fourTasks()}});
        page->retryButton()->click();
        QVERIFY(page->isLoading());
        QVERIFY(!page->failureShown());
        QTRY_COMPARE(taskIds(page).size(), 4);
        QVERIFY(!page->failureShown());
        QCOMPARE(servicetest::headerText(m_service.requestsTo(kTasksPath, 2).last(), "searchStr"),
            QStringLiteral("网关"));
    }

    void onlyTheFailureOfThePagesOwnSearchEndsItsWait_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ends");
        QTest::newRow("its own") << int(MethodType_SearchQjRw) << QStringLiteral("网关") << true;
        QTest::newRow("another page's") << int(MethodType_SearchQjXmtd) << QStringLiteral("网关") << false;
        QTest::newRow("an older text's") << int(MethodType_SearchQjRw) << QStringLiteral("网") << false;
    }
    void onlyTheFailureOfThePagesOwnSearchEndsItsWait()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, ends);
        // The page's own request stays unanswered while the test tells it
        // of a failure.
        m_service.server.route("POST", kTasksPath, orvtest::Answer::never());
        m_page->openTab(1);
        CSearchResPage *page = m_page->resultPage(1);
        page->setKeyword(QStringLiteral("网关"));
        QVERIFY(page->isLoading());
        emit CSearchManager::instance()->signal_request_refused(type, text, QStringLiteral("忙"));
        QCOMPARE(page->failureShown(), ends);
        QCOMPARE(page->isLoading(), !ends);
    }

    void theTaskFilterAndSortFollowTheirTables_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("all, newest first") << 0 << 0 << QList<qint64> {3, 1, 4, 2};
        QTest::newRow("all, oldest first") << 0 << 1 << QList<qint64> {2, 4, 1, 3};
        QTest::newRow("completed") << 1 << 0 << QList<qint64> {3, 1};
        QTest::newRow("open, oldest first") << 2 << 1 << QList<qint64> {2, 4};
    }
    void theTaskFilterAndSortFollowTheirTables()
    {
        QFETCH(int, filter);
        QFETCH(int, sort);
        QFETCH(QList<qint64>, shown);
        m_service.answer(kTasksPath, fourTasks());
        m_page->openTab(1);
        auto *page = static_cast<CSearchRwPage *>(m_page->resultPage(1));
        page->setKeyword(QStringLiteral("项目"));
        QTRY_COMPARE(page->rows().size(), 4);
        page->sortBox()->setCurrentIndex(sort);
        page->filterBox()->setCurrentIndex(filter);
        QTRY_COMPARE(taskIds(page), shown);
        QCOMPARE(page->countLabel()->text(), QStringLiteral("共搜索到%1条结果").arg(shown.size()));
    }

    void theFileFilterFollowsTheDateTypes_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("every source") << 0 << QList<qint64> {3, 2, 1};
        QTest::newRow("project files") << 1 << QList<qint64> {2};
        QTest::newRow("own drive") << 2 << QList<qint64> {1};
        QTest::newRow("company files") << 3 << QList<qint64> {3};
    }
    void theFileFilterFollowsTheDateTypes()
    {
        QFETCH(int, filter);
        QFETCH(QList<qint64>, shown);
        m_service.answer(kFilesPath,
            list({file(1, QStringLiteral("项目复盘记录.txt"), 1),
                file(2, QStringLiteral("项目计划书.md"), 2, 4001),
                file(3, QStringLiteral("项目管理制度.md"), 3, 3001)}));
        m_page->openTab(2);
        auto *page = static_cast<CSearchWjPage *>(m_page->resultPage(2));
        page->setKeyword(QStringLiteral("项目"));
        QTRY_COMPARE(page->rows().size(), 3);
        page->filterBox()->setCurrentIndex(filter);
        QTRY_COMPARE(fileIds(page), shown);
    }

    void contactRowsAreKeyedByPersonProjectAndGroup_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all results") << 0 << QStringList {"方明哲", "项目例会群"};
        QTest::newRow("my contacts") << 1 << QStringList {"方明哲"};
        QTest::newRow("my groups") << 2 << QStringList {"项目例会群"};
    }
    void contactRowsAreKeyedByPersonProjectAndGroup()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, shown);
        // A person and a chat group of one id are two rows; the person twice is one.
        m_service.answer(kContactsPath,
            list({person(1000041, QStringLiteral("方明")),
                chatGroup(1000041, QStringLiteral("项目例会群"), "6000304"),
                person(1000041, QStringLiteral("方明哲"))}));
        m_page->openTab(3);
        auto *page = static_cast<CSearchTxlPage *>(m_page->resultPage(3));
        page->setKeyword(QStringLiteral("项目"));
        QTRY_COMPARE(page->rows().size(), 2);
        page->filterBox()->setCurrentIndex(filter);
        QTRY_COMPARE(contactNames(page), shown);
    }

    void projectsSortByTheirCreationText()
    {
        m_service.answer(kProjectsPath,
            list({project(4001, QStringLiteral("项目甲"), 0, 0, "1700000000002"),
                project(4002, QStringLiteral("项目乙"), 5, 0, "1700000000009"),
                project(4001, QStringLiteral("项目甲改"), 0, 0, "1700000000002")}));
        auto *page = static_cast<CSearchXmtdPage *>(m_page->resultPage(0));
        page->setKeyword(QStringLiteral("项目"));
        QTRY_COMPARE(page->rows().size(), 2);
        auto title = [page](int row) {
            return static_cast<CSearchXmtdItem *>(page->rows().at(row))->project().title;
        };
        QCOMPARE(title(0), QStringLiteral("项目乙"));
        QCOMPARE(title(1), QStringLiteral("项目甲改"));
        page->sortBox()->setCurrentIndex(1);
        QCOMPARE(title(0), QStringLiteral("项目甲改"));
    }

    void anEmptyKeywordEmptiesThePageForGood()
    {
        m_service.answer(kTasksPath, fourTasks());
        m_page->openTab(1);
        auto *page = static_cast<CSearchRwPage *>(m_page->resultPage(1));
        page->setKeyword(QStringLiteral("项目"));
        QTRY_COMPARE(page->rows().size(), 4);
        page->setKeyword(QString());
        QCOMPARE(page->rows().size(), 0);
        QCOMPARE(page->countLabel()->text(), QStringLiteral("共搜索到0条结果"));
        QVERIFY(!page->isLoading());
        QVERIFY(CSearchManager::instance()->taskResults().isEmpty());
        // A filter change brings nothing back.
        page->filterBox()->setCurrentIndex(1);
        page->filterBox()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        QCOMPARE(page->rows().size(), 0);
        QCOMPARE(page->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), 0);
    }

    void aHiddenPageRebuildsOnlyWhenShownAgain()
    {
        m_service.answer(kTasksPath, fourTasks());
        m_page->openTab(1);
        auto *page = static_cast<CSearchRwPage *>(m_page->resultPage(1));
        QSignalSpy answered(CSearchManager::instance(), &CSearchManager::signal_searchqjrw);
        m_page->searchFor(QStringLiteral("项目"));
        m_page->onBtttonClicked(2);
        QVERIFY(!page->isVisible());
        QVERIFY(answered.wait());
        QCoreApplication::processEvents();
        QCOMPARE(page->rows().size(), 0);
        m_page->onBtttonClicked(1);
        QTRY_COMPARE(page->rows().size(), 4);
        QCOMPARE(m_service.requestsTo(kTasksPath, 1).size(), 1);
    }

    // A page of many hits keeps the rows that scroll away and shows in them
    // the hits coming into view: every row made sits over its own hit's item
    // and shows that hit, and about a screen's worth of rows is ever made.
    void scrollingFillsKeptRowsWithTheHitsComingIntoView_data()
    {
        QTest::addColumn<int>("pagesPerStep");
        QTest::newRow("page by page") << 1;
        QTest::newRow("jumps of five pages") << 5;
    }
    void scrollingFillsKeptRowsWithTheHitsComingIntoView()
    {
        QFETCH(int, pagesPerStep);
        constexpr int kHits = 400;
        // Task i + 1 is the i-th newest: the list shows them by id.
        QVariantList hits;
        for (int i = 0; i < kHits; ++i)
            hits << taskHit(task(i + 1, QStringLiteral("项目任务%1").arg(i + 1), i % 2, 0, 501, 601,
                                QString::number(1700000000000LL + qint64(kHits - i) * 60000)),
                QStringLiteral("网关研发"), QStringLiteral("第一阶段"));
        m_service.answer(kTasksPath, list(hits));
        m_page->openTab(1);
        auto *page = static_cast<CSearchRwPage *>(m_page->resultPage(1));
        page->setKeyword(QStringLiteral("项目"));
        QTRY_COMPARE(page->listWidget()->count(), kHits);
        QListWidget *view = page->listWidget();
        QScrollBar *bar = view->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QSet<QWidget *> made;
        for (int value = 0;; value = qMin(bar->maximum(), value + bar->pageStep() * pagesPerStep)) {
            bar->setValue(value);
            QCoreApplication::processEvents();
            const QList<QWidget *> rows = page->rows();
            QVERIFY(!rows.isEmpty());
            for (QWidget *row : rows) {
                made.insert(row);
                QVERIFY(row->isVisibleTo(view));
                QListWidgetItem *item = view->itemAt(row->geometry().center());
                QVERIFY(item);
                QCOMPARE(static_cast<CSearchRwItem *>(row)->hit().itemBean.id, qint64(view->row(item) + 1));
            }
            // The rows in view, first and last, all have theirs.
            const auto covered = [&](QListWidgetItem *item) {
                const QPoint centre = view->visualItemRect(item).center();
                for (QWidget *row : rows)
                    if (row->geometry().contains(centre))
                        return true;
                return false;
            };
            QVERIFY(covered(view->itemAt(QPoint(1, 1))));
            QListWidgetItem *last = view->itemAt(QPoint(1, view->viewport()->height() - 2));
            QVERIFY(covered(last ? last : view->item(view->count() - 1)));
            if (value == bar->maximum())
                break;
        }
        QVERIFY2(made.size() < 100, qPrintable(QString::number(made.size())));
    }

    // A kept row goes first to a hit of the state it shows (a completed
    // task's icon and title have styles of their own, and a new style costs
    // a refill as much as a new row): a jump restyles few rows (without the
    // preference, about half of them), and each row still shows its own
    // hit's state.
    void keptRowsAreRefilledForHitsOfTheirOwnState()
    {
        constexpr int kHits = 600;
        // Runs of three of one state, so that no order of the kept rows
        // matches the rows coming into view by chance.
        const auto completed = [](int i) { return (i / 3) % 2 == 1; };
        QVariantList hits;
        for (int i = 0; i < kHits; ++i)
            hits << taskHit(task(i + 1, QStringLiteral("项目任务%1").arg(i + 1), completed(i) ? 1 : 0, 0, 501,
                                601, QString::number(1700000000000LL + qint64(kHits - i) * 60000)),
                QStringLiteral("网关研发"), QStringLiteral("第一阶段"));
        m_service.answer(kTasksPath, list(hits));
        m_page->openTab(1);
        auto *page = static_cast<CSearchRwPage *>(m_page->resultPage(1));
        page->setKeyword(QStringLiteral("项目"));
        QTRY_COMPARE(page->listWidget()->count(), kHits);
        QScrollBar *bar = page->listWidget()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        StyleChangeCounter restyles;
        int refilled = 0;
        QSet<QWidget *> watched;
        for (int value = 0;; value = qMin(bar->maximum(), value + bar->pageStep() * 5)) {
            bar->setValue(value);
            QCoreApplication::processEvents();
            for (QWidget *row : page->rows()) {
                auto *task = static_cast<CSearchRwItem *>(row);
                const bool done = task->hit().itemBean.status == 1;
                QCOMPARE(done, completed(int(task->hit().itemBean.id) - 1));
                QCOMPARE(task->statusIcon()->styleSheet().contains(QStringLiteral("unfinished_a.png")), done);
                if (!watched.contains(row)) {
                    watched.insert(row);
                    task->statusIcon()->installEventFilter(&restyles);
                } else {
                    ++refilled;
                }
            }
            if (value == bar->maximum())
                break;
        }
        QVERIFY(refilled > 100);
        QVERIFY2(restyles.count * 5 < refilled,
            qPrintable(QStringLiteral("%1 restyles in %2 refills").arg(restyles.count).arg(refilled)));
    }

    void pagesLookRight()
    {
        m_service.answer(kOutlinePath, "[2,32,15,3]");
        m_service.answer(kProjectsPath,
            list({project(4000031, QStringLiteral("项目管理平台建设")),
                project(4000032, QStringLiteral("项目看板改版"), 0, 4000031),
                project(3000001, QStringLiteral("星河项目咨询有限公司"), 5)}));
        m_service.answer(kTasksPath, fourTasks());
        m_service.answer(kFilesPath,
            list({file(1, QStringLiteral("项目复盘记录.txt"), 1),
                file(2, QStringLiteral("项目计划书.md"), 2, 4001),
                file(3, QStringLiteral("项目管理制度.md"), 3, 3001)}));
        m_service.answer(kContactsPath,
            list({person(1000041, QStringLiteral("方明哲")), person(1000042, QStringLiteral("欧阳婧")),
                chatGroup(5000004, QStringLiteral("项目例会群"), "6000304")}));
        m_page->openTab(0);
        m_page->searchFor(QStringLiteral("项目"));
        const QStringList names {"projects", "tasks", "files", "contacts"};
        for (int tab = 0; tab < 4; ++tab) {
            m_page->tabButton(tab)->click();
            QTRY_VERIFY(m_page->resultPage(tab)->rows().size() >= 3);
            QTRY_COMPARE(m_page->tabButton(1)->text(), QStringLiteral("任务（32）"));
            QVERIFY(orvtest::saveWindowShot(m_window.get(), QStringLiteral("search_page_") + names.at(tab)));
        }
        m_service.answer(kContactsPath, list({}));
        m_page->lineEdit()->setText(QStringLiteral("没有的词"));
        emit m_page->lineEdit()->signal_search(QStringLiteral("没有的词"));
        QTRY_COMPARE(m_page->resultPage(3)->rows().size(), 0);
        QVERIFY(orvtest::saveWindowShot(m_window.get(), QStringLiteral("search_page_empty")));
    }

private:
    // The replies of the task search as the web service delivered them.
    struct ReplyWatcherList : servicetest::ReplyWatcher
    {
        ReplyWatcherList()
            : ReplyWatcher(&CWebService::signal_response_searchqjrw)
        {
        }
        int count() const { return ReplyWatcher::count; }
    };

    servicetest::ServiceFixture m_service;
    std::unique_ptr<CMainWindow> m_window;
    CSearchPageWidget *m_page = nullptr;
};

ORV_TEST_CLASS(TestSearchPages, "net");
#include "tst_searchpages.moc"
