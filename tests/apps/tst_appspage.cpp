// The apps page: every entry shows its stack page with the entry's sub
// index, a navigation hands a document only to a document page, the file
// templates entry shows the one page registered for it (else the empty
// state), and the stretch button hides and shows the navigation panel.
#include "templatefixture.h"

#include <app/mainpages/cemptymainpage.h>
#include <apps/page/cyingyongitem.h>
#include <apps/page/cyingyongpagewidget.h>
#include <apps/page/cyingyongtreewidget.h>
#include <apps/stackpages/cyingyongpageregistry.h>
#include <apps/stackpages/idocpagebase.h>
#include <apps/stackpages/iyingyongpage.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/cstatebutton.h>

#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

// Stands in for a page of the stack and records what the apps page tells it.
class RecordingPage : public QWidget, public IYingyongPage, public IDocPageBase
{
public:
    explicit RecordingPage(bool documentPage)
        : m_documentPage(documentPage)
    {
    }
    void showPage(int subIndex) override { shown << subIndex; }
    void loadDocuments(qint64 documentId) override
    {
        // With the flag false the page still offers the document interface but drops the id, so
        // loaded stays empty.
        if (m_documentPage)
            loaded << documentId;
    }
    QList<int> shown;
    QList<qint64> loaded;

private:
    bool m_documentPage;
};

// A page that is no document page.
class PlainPage : public QWidget, public IYingyongPage
{
public:
    void showPage(int subIndex) override { shown << subIndex; }
    QList<int> shown;
};

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every case
// gets a new page with empty recorders. The service object is a member and is started again each
// time.
class TestAppsPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entriesShowTheirPage_data();
    void entriesShowTheirPage();
    void navigation_data();
    void navigation();
    void theFileTemplatesEntryShowsTheOnePageRegisteredForIt();
    void stretchButtonHidesAndShowsThePanel();
    void pageScreenshot();

private:
    servicetest::ServiceFixture m_service;
    std::unique_ptr<CYingyongPageWidget> m_page;
    // Both recorders belong to the page's stack once added; these pointers are valid only from
    // init() until cleanup() resets m_page.
    RecordingPage *m_documents = nullptr;
    PlainPage *m_mail = nullptr;
};

void TestAppsPage::init()
{
    QVERIFY(m_service.start());
    // The answers are in place before the page is created, so a request sent while it is being
    // built already finds them.
    m_service.answer(templatetest::kPersonalClasses,
        templatetest::categories({{11, QStringLiteral("产品研发")}, {12, QStringLiteral("市场推广")}}));
    m_service.answer(
        templatetest::kSystemClasses, templatetest::categories({{31, QStringLiteral("研发管理")}}));
    m_page = std::make_unique<CYingyongPageWidget>();
    m_page->resize(1100, 680);
    // The file templates and mail pages are replaced by recorders.
    QStackedWidget *stack = m_page->stack();
    // The higher index goes first. Deleting page 1 first would move page 2 down to 1; widget(2)
    // would then be null and the old mail page would stay in the stack.
    for (int index : {2, 1})
        delete stack->widget(index);
    m_documents = new RecordingPage(true);
    m_mail = new PlainPage;
    // addWidget() appends, so this order puts the document recorder at index 1 and the mail
    // recorder at index 2, the places just emptied.
    stack->addWidget(m_documents);
    stack->addWidget(m_mail);
    m_page->show();
}

void TestAppsPage::cleanup()
{
    m_page.reset();
}

void TestAppsPage::entriesShowTheirPage_data()
{
    // row is the entry's place in the tree, stackIndex the page it brings up. The first three
    // entries share page 0 and differ only in subIndex, where -1 and 0 both lead to kind 0 and 1
    // leads to kind 1.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("stackIndex");
    QTest::addColumn<int>("subIndex");
    QTest::newRow("项目模板") << 0 << 0 << -1;
    QTest::newRow("我的模板") << 1 << 0 << 0;
    QTest::newRow("系统模板") << 2 << 0 << 1;
    QTest::newRow("文件模板") << 3 << 1 << -1;
    QTest::newRow("邮件通知") << 4 << 2 << -1;
}

void TestAppsPage::entriesShowTheirPage()
{
    QFETCH(int, row);
    QFETCH(int, stackIndex);
    QFETCH(int, subIndex);
    CYingyongItem *entry = m_page->tree()->entry(row);
    QVERIFY(entry);
    // Start from a page other than the expected one, so that the index check below proves the
    // click switched it: from 2 when 0 is expected, otherwise from 0.
    m_page->stack()->setCurrentIndex(stackIndex == 0 ? 2 : 0);
    // Twice: a click on the current entry asks the page again.
    QTest::mouseClick(entry, Qt::LeftButton);
    QTest::mouseClick(entry, Qt::LeftButton);
    QCOMPARE(m_page->stack()->currentIndex(), stackIndex);
    QCOMPARE(m_page->tree()->currentItem(), m_page->tree()->topLevelItem(row));
    QVERIFY(entry->isSelected());
    if (stackIndex == 0) {
        auto *templates = qobject_cast<CXmmbPage *>(m_page->stack()->currentWidget());
        QVERIFY(templates);
        QCOMPARE(templates->kind(), subIndex == 1 ? 1 : 0);
    } else {
        const QList<int> shown = stackIndex == 1 ? m_documents->shown : m_mail->shown;
        // Two clicks must leave two equal entries, such as -1 and -1 for the mail page. The outer
        // parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(shown, (QList<int> {subIndex, subIndex}));
    }
}

void TestAppsPage::navigation_data()
{
    QTest::addColumn<int>("subId");
    QTest::addColumn<qint64>("objectId");
    QTest::addColumn<int>("stackIndex");
    QTest::addColumn<QList<qint64>>("loaded");
    QTest::newRow("file templates with a document") << 1 << qint64(8000001) << 1 << QList<qint64> {8000001};
    QTest::newRow("mail page ignores the document") << 2 << qint64(8000001) << 2 << QList<qint64>();
    // A subId of -1 selects nothing, so index 0, the page current after init(), is expected to
    // stay.
    QTest::newRow("navigation bar keeps the page") << -1 << qint64(0) << 0 << QList<qint64>();
}

void TestAppsPage::navigation()
{
    QFETCH(int, subId);
    QFETCH(qint64, objectId);
    QFETCH(int, stackIndex);
    QFETCH(QList<qint64>, loaded);
    NavigateParam param;
    param.navId = NavigateParam::kApps;
    param.subId = subId;
    param.objectId = objectId;
    m_page->navigate(param);
    QCOMPARE(m_page->stack()->currentIndex(), stackIndex);
    // Compared in every row: in the mail row it shows that the id did not reach the document page
    // behind the current one.
    QCOMPARE(m_documents->loaded, loaded);
    // Exactly one showPage() call is expected, and with -1: the subId picks the page and is not
    // passed on as its sub index.
    if (subId == 1)
        QCOMPARE(m_documents->shown, QList<int> {-1});
    if (subId == 2)
        QCOMPARE(m_mail->shown, QList<int> {-1});
}

void TestAppsPage::theFileTemplatesEntryShowsTheOnePageRegisteredForIt()
{
    constexpr int kFileTemplates = CYingyongPageRegistry::kFileTemplatesPage;
    // The registry is static and outlives a single test, so the slot is emptied first, whatever
    // was registered before.
    CYingyongPageRegistry::unregisterStackPage(kFileTemplates);
    {
        // A page of its own is needed, because init() has replaced the file templates page of
        // m_page with a recorder.
        CYingyongPageWidget page;
        QVERIFY(qobject_cast<CEmptyMainPage *>(page.stack()->widget(kFileTemplates)));
    }
    // Returns a factory whose pages carry the given name, which tells later which registration
    // took effect. The inner lambda keeps only the pointer, so pass string literals, which live as
    // long as the program.
    const auto named = [](const char *name) {
        return [name](QWidget *parent) -> QWidget * {
            auto *registered = new PlainPage;
            registered->setParent(parent);
            registered->setObjectName(QLatin1String(name));
            return registered;
        };
    };
    // Only the slot the page leaves open takes a page, and only one.
    QVERIFY(!CYingyongPageRegistry::registerStackPage(CYingyongPageRegistry::kTemplatesPage, named("other")));
    QVERIFY(!CYingyongPageRegistry::registerStackPage(CYingyongPageRegistry::kMailPage, named("other")));
    // An empty factory is tried while the slot is still free; after the next line the refusal
    // could just as well come from the slot being taken.
    QVERIFY(!CYingyongPageRegistry::registerStackPage(kFileTemplates, {}));
    QVERIFY(CYingyongPageRegistry::registerStackPage(kFileTemplates, named("first")));
    QVERIFY(!CYingyongPageRegistry::registerStackPage(kFileTemplates, named("second")));
    {
        CYingyongPageWidget page;
        QCOMPARE(page.stack()->count(), 3);
        QVERIFY(qobject_cast<CXmmbPage *>(page.stack()->widget(CYingyongPageRegistry::kTemplatesPage)));
        // The refused second registration must not have displaced the first.
        QCOMPARE(page.stack()->widget(kFileTemplates)->objectName(), QStringLiteral("first"));
    }
    // Leaves the slot empty for the tests that follow, and lets the next line check that an empty
    // slot creates no page.
    CYingyongPageRegistry::unregisterStackPage(kFileTemplates);
    QVERIFY(!CYingyongPageRegistry::createStackPage(kFileTemplates, nullptr));
}

void TestAppsPage::stretchButtonHidesAndShowsThePanel()
{
    // isVisible() is true only when the parents are shown too, so this relies on the show() in
    // init().
    QVERIFY(m_page->navigationPanel()->isVisible());
    QTest::mouseClick(m_page->stretchButton(), Qt::LeftButton);
    QVERIFY(!m_page->navigationPanel()->isVisible());
    // The button's state follows the panel: 1 while it is hidden, 0 while it is shown.
    QCOMPARE(m_page->stretchButton()->state(), 1);
    QTest::mouseClick(m_page->stretchButton(), Qt::LeftButton);
    QVERIFY(m_page->navigationPanel()->isVisible());
    QCOMPARE(m_page->stretchButton()->state(), 0);
}

void TestAppsPage::pageScreenshot()
{
    QTest::mouseClick(m_page->tree()->entry(1), Qt::LeftButton);
    auto *templates = qobject_cast<CXmmbPage *>(m_page->stack()->currentWidget());
    QVERIFY(templates);
    // The categories arrive from the service through the event loop, so the count is polled for up
    // to 5000 ms. Two rows are the personal categories 11 and 12; the system answer has just one,
    // so the count also shows that the right list was loaded before the picture is taken.
    QTRY_COMPARE_WITH_TIMEOUT(templates->categoryList()->count(), 2, 5000);
    QVERIFY(orvtest::saveWindowShot(m_page.get(), QStringLiteral("apps_page")));
}

ORV_TEST_CLASS(TestAppsPage, "net");
#include "tst_appspage.moc"
