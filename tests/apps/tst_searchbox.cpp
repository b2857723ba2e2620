// The title-bar search box in a real main window: the quick results of the
// text in the box (never an older text's), the blocks' heights and rows, the
// search page opened by Return or "更多搜索结果>", and what closes the box.
#include "searchfixture.h"

#include <app/mainwindow/cnavigatebarwidget.h>
#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/csearchpagewidget.h>
#include <apps/search/csearchrespage.h>
#include <apps/search/csearchresultitem.h>
#include <apps/search/csearchresultpanel.h>
#include <apps/search/csearchtippanel.h>
#include <data/csearchmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/inputs/csearchlineedit.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using namespace searchtest;

namespace {

QVariantList projects(int n)
{
    QVariantList hits;
    for (int i = 0; i < n; ++i)
        hits << project(4001 + i, QStringLiteral("项目%1号").arg(i + 1));
    return hits;
}

QVariantList tasks(const QList<qint64> &ids)
{
    QVariantList hits;
    for (qint64 id : ids)
        hits << task(id, QStringLiteral("项目任务%1").arg(id));
    return hits;
}

// Types as the keyboard does, one character at a time (QTest's key clicks
// take Latin-1 only).
void typeText(QLineEdit *line, const QString &text)
{
    for (const QChar ch : text)
        line->insert(QString(ch));
}

QList<qint64> rowIds(CSearchResultPanel *panel)
{
    QList<qint64> ids;
    for (QWidget *row : panel->rows())
        ids << static_cast<CSearchRwResultItem *>(row)->hit().id;
    return ids;
}

} // namespace

class TestSearchBox : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(start(m_service));
        m_window = openMainWindow();
        QVERIFY(m_window);
        m_box = CSearchControllerPanle::activeBox();
        QVERIFY(m_box);
        QVERIFY(m_window->isAncestorOf(m_box));
    }
    void cleanup()
    {
        m_window.reset();
        finish();
    }

    void typingShowsTheQuickResultsOfTheTextInTheBox()
    {
        answerBySearchText(m_service, kQuickPath,
            {{QStringLiteral("项"), quick(projects(4), tasks({1, 2}), {}, {})},
                {QStringLiteral("项目"),
                    quick(projects(2), tasks({3}), {file(9001, "项目计划书.md", 2)}, {})}},
            {QStringLiteral("项")});
        m_box->onBtnSearchClicked();
        QVERIFY(m_box->isOpen());
        QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_searchyss);
        typeText(m_box->lineEdit(), QStringLiteral("项"));
        CSearchTipPanel *tip = CSearchTipPanel::existing();
        QVERIFY(tip && tip->isVisible());
        QCOMPARE(tip->parentWidget(), m_window.get());
        QVERIFY(!tip->testAttribute(Qt::WA_NativeWindow));
        QCOMPARE(tip->y(), 60);
        // Under the line, its shadow just outside the line's left edge.
        QCOMPARE(tip->x(), m_box->lineEdit()->mapTo(m_window.get(), QPoint()).x() - 5);
        QVERIFY(imCalls().contains(QStringLiteral("session 0")));
        typeText(m_box->lineEdit(), QStringLiteral("目"));
        // The answer to "项" arrives last and is dropped.
        QTRY_COMPARE(answered.size(), 1);
        m_service.server.release("slow");
        QTRY_COMPARE(answered.size(), 2);
        QCoreApplication::processEvents();
        const QList<CSearchResultPanel *> panels = tip->panels();
        QCOMPARE(panels.at(0)->keyword(), QStringLiteral("项目"));
        QCOMPARE(panels.at(0)->rows().size(), 2);
        QCOMPARE(rowIds(panels.at(1)), QList<qint64> {3});
        QCOMPARE(panels.at(2)->rows().size(), 1);
        QCOMPARE(panels.at(3)->rows().size(), 0);
        QCOMPARE(tip->height(), 145 + 95 + 95 + 95 + 10);
        QVERIFY(orvtest::saveWindowShot(m_window.get(), QStringLiteral("search_quick_results")));

        // Deleting every character hides the panel and sends nothing.
        QVERIFY(servicetest::settleReplies(m_service));
        const int sent = m_service.server.requestsTo(kQuickPath).size();
        m_box->lineEdit()->clear();
        QVERIFY(!tip->isVisible());
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kQuickPath).size(), sent);
    }

    void blocksGrowWithTheirRowsAndKeepRowsInPlace()
    {
        answerBySearchText(m_service, kQuickPath,
            {{QStringLiteral("a"), quick({}, tasks({1, 2}), {}, {})},
                {QStringLiteral("ab"), quick(projects(3), tasks({1, 5, 6, 7}), {}, {})},
                {QStringLiteral("abc"), quick({}, {}, {}, {})}});
        m_box->onBtnSearchClicked();
        QSignalSpy answered(CSearchManager::instance(), &CSearchManager::signal_searchyss);
        typeText(m_box->lineEdit(), QStringLiteral("a"));
        QVERIFY(answered.wait());
        CSearchTipPanel *tip = CSearchTipPanel::existing();
        CSearchResultPanel *projectBlock = tip->panels().at(0);
        CSearchResultPanel *taskBlock = tip->panels().at(1);
        QCOMPARE(projectBlock->panelHeight(), 95);
        QVERIFY(projectBlock->moreButton()->isHidden());
        QCOMPARE(taskBlock->panelHeight(), 145);
        QPointer<QWidget> kept = taskBlock->rows().first();

        typeText(m_box->lineEdit(), QStringLiteral("b"));
        QVERIFY(answered.wait());
        QCOMPARE(projectBlock->panelHeight(), 195);
        QVERIFY(projectBlock->moreButton()->isHidden());
        QCOMPARE(taskBlock->panelHeight(), 195);
        QVERIFY(!taskBlock->moreButton()->isHidden());
        // Task 1 stays first, 2 is gone, the new ones follow in answer order.
        QCOMPARE(rowIds(taskBlock), (QList<qint64> {1, 5, 6}));
        QCOMPARE(taskBlock->rows().first(), kept.data());

        typeText(m_box->lineEdit(), QStringLiteral("c"));
        QVERIFY(answered.wait());
        QCOMPARE(taskBlock->panelHeight(), 95);
        QVERIFY(taskBlock->moreButton()->isHidden());
        QTRY_VERIFY(!kept);
    }

    void returnOpensTheSearchPageOnItsFirstTab()
    {
        m_service.answer(kOutlinePath, "[2,32,15,3]");
        m_box->onBtnSearchClicked();
        m_box->lineEdit()->setText(QStringLiteral("项目"));
        QTest::keyClick(m_box->lineEdit(), Qt::Key_Return);
        QVERIFY(!m_box->isOpen());
        QVERIFY(CSearchPageWidget::exists());
        CSearchPageWidget *page = CSearchPageWidget::instance();
        QCOMPARE(page->parentWidget(), m_window.get());
        QCOMPARE(page->currentTab(), 0);
        QCOMPARE(page->lineEdit()->text(), QStringLiteral("项目"));
        QCOMPARE(page->resultPage(0)->keyword(), QStringLiteral("项目"));
        QTRY_COMPARE(page->tabButton(1)->text(), QStringLiteral("任务（32）"));
        QCOMPARE(page->tabButton(0)->text(), QStringLiteral("项目/公司（2）"));
        QCOMPARE(page->tabButton(2)->text(), QStringLiteral("文件（15）"));
        QCOMPARE(page->tabButton(3)->text(), QStringLiteral("通讯录（3）"));
        QCOMPARE(page->resultPage(3)->countLabel()->text(), QStringLiteral("共搜索到3条结果"));
    }

    void returnOnAnEmptyLineOnlyClosesTheBox()
    {
        m_box->onBtnSearchClicked();
        QTest::keyClick(m_box->lineEdit(), Qt::Key_Return);
        QVERIFY(!m_box->isOpen());
        QVERIFY(!CSearchPageWidget::exists());
    }

    void moreResultsOpensThePageOnTheTabOfItsKind()
    {
        answerBySearchText(m_service, kQuickPath, {{QStringLiteral("项目"), quick({}, {}, {}, {})}});
        m_box->onBtnSearchClicked();
        QSignalSpy answered(CSearchManager::instance(), &CSearchManager::signal_searchyss);
        typeText(m_box->lineEdit(), QStringLiteral("项目"));
        QVERIFY(answered.wait());
        CSearchTipPanel::existing()->panels().at(2)->moreButton()->click();
        QVERIFY(!m_box->isOpen());
        CSearchPageWidget *page = CSearchPageWidget::instance();
        QCOMPARE(page->currentTab(), 2);
        QVERIFY(page->tabButton(2)->isChecked());
        QVERIFY(!page->tabButton(0)->isChecked());
        QCOMPARE(page->resultPage(2)->keyword(), QStringLiteral("项目"));
        QCOMPARE(page->resultPage(0)->keyword(), QString());
    }

    void countsOfAnotherTextOrFewerThanFourAreIgnored()
    {
        answerBySearchText(m_service, kOutlinePath,
            {{QStringLiteral("甲"), QByteArrayLiteral("[1,2]")},
                {QStringLiteral("乙"), QByteArrayLiteral("[5,6,7,8]")}});
        CSearchPageWidget *page = CSearchPageWidget::instance();
        page->openTab(0);
        QSignalSpy counts(CSearchManager::instance(), &CSearchManager::signal_searchqjppsl);
        page->searchFor(QStringLiteral("甲"));
        QVERIFY(counts.wait());
        QCOMPARE(page->tabButton(0)->text(), QStringLiteral("项目/公司（0）"));
        page->searchFor(QStringLiteral("乙"));
        QVERIFY(counts.wait());
        QCOMPARE(page->tabButton(3)->text(), QStringLiteral("通讯录（8）"));
        // An empty text gives four zeros without asking.
        page->lineEdit()->clear();
        emit page->lineEdit()->signal_search(QString());
        QCOMPARE(page->tabButton(1)->text(), QStringLiteral("任务（0）"));
    }

    void thePageFitsTheWindowByOneRule_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("maximised") << true;
        QTest::newRow("restored") << false;
    }
    void thePageFitsTheWindowByOneRule()
    {
        QFETCH(bool, maximised);
        if (!maximised)
            m_window->onBtnMaxClicked();
        QTRY_COMPARE(m_window->pos() == QPoint(0, 0), maximised);
        CSearchPageWidget *page = CSearchPageWidget::instance();
        const QSize expected = maximised ? QSize(m_window->width(), m_window->height() - 60)
                                         : QSize(m_window->width() - 6, m_window->height() - 71);
        QCOMPARE(page->size(), expected);
        QCOMPARE(page->pos(), m_window->pageOrigin());
        m_window->resize(m_window->size() + QSize(40, 30));
        const QSize refit = maximised ? QSize(m_window->width(), m_window->height() - 60)
                                      : QSize(m_window->width() - 6, m_window->height() - 71);
        QCOMPARE(page->size(), refit);
    }

    void anyNavigationOrTheBackButtonClosesThePage()
    {
        CSearchPageWidget::instance();
        NavigateParam param;
        param.navId = NavigateParam::kProjects;
        m_window->postNavigate(param);
        QTRY_VERIFY(!CSearchPageWidget::exists());
        CSearchPageWidget *page = CSearchPageWidget::instance();
        QPointer<CSearchPageWidget> watched = page;
        page->backButton()->click();
        QVERIFY(!CSearchPageWidget::exists());
        QTRY_VERIFY(!watched);
    }

    void clicksInTheLineOrTheTipPanelKeepTheBoxOthersCloseIt_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("keptOpen");
        QTest::newRow("the line") << "line" << true;
        QTest::newRow("the tip panel") << "tip" << true;
        QTest::newRow("elsewhere in the main window") << "window" << false;
        QTest::newRow("another window") << "other" << false;
        QTest::newRow("the application loses the activation") << "deactivate" << false;
    }
    void clicksInTheLineOrTheTipPanelKeepTheBoxOthersCloseIt()
    {
        QFETCH(QString, where);
        QFETCH(bool, keptOpen);
        answerBySearchText(m_service, kQuickPath, {{QStringLiteral("项"), quick(projects(1), {}, {}, {})}});
        m_box->onBtnSearchClicked();
        QSignalSpy answered(CSearchManager::instance(), &CSearchManager::signal_searchyss);
        typeText(m_box->lineEdit(), QStringLiteral("项"));
        QVERIFY(answered.wait());
        CSearchTipPanel *tip = CSearchTipPanel::existing();
        QVERIFY(tip->isVisible());
        QWidget other;
        if (where == QLatin1String("line")) {
            QTest::mouseClick(m_box->lineEdit(), Qt::LeftButton);
        } else if (where == QLatin1String("tip")) {
            QTest::mouseClick(
                tip->panels().at(0)->findChild<QWidget *>(QStringLiteral("widgetTitleBj")), Qt::LeftButton);
        } else if (where == QLatin1String("window")) {
            QTest::mouseClick(m_window->navigateBar(), Qt::LeftButton, {}, QPoint(10, 300));
        } else if (where == QLatin1String("other")) {
            other.resize(200, 100);
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            QTest::mouseClick(&other, Qt::LeftButton);
        } else {
            CCapturerManager::instance()->dispatchCaptureChanged(nullptr);
        }
        QCOMPARE(m_box->isOpen(), keptOpen);
        QCOMPARE(tip->isVisible(), keptOpen);
    }

private:
    servicetest::ServiceFixture m_service;
    std::unique_ptr<CMainWindow> m_window;
    CSearchControllerPanle *m_box = nullptr;
};

ORV_TEST_CLASS(TestSearchBox, "net");
#include "tst_searchbox.moc"
