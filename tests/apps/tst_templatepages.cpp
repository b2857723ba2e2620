// The project templates page on the real template manager and the loopback
// service: the category list (one synchronisation per burst, rows kept by
// id across a rename and sorted descending, row widgets only near the view
// for thousands of categories, a kind switch that empties the list without
// choosing, the menu only in the member's own kind, a delete
// sending "Id"), the grid (the create card first and creating in the
// category shown, cards kept by id, answers for another category or while
// hidden ignored, a card asking once for its picture) and the category
// dialog's name check.
#include "templatefixture.h"

#include <apps/templates/categoryrowdelegate.h>
#include <apps/templates/cxjmbtypewidget.h>
#include <apps/templates/cxmmbitem.h>
#include <apps/templates/cxmmbitemswidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypeitem.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <apps/templates/cydxmmbwidget.h>
#include <core/methodtype.h>
#include <data/cbitmapmanager.h>
#include <data/projects/cxmmbmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cards/ccardgridview.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace templatetest;

namespace {

// Gives the names in row order, so a comparison checks the sorting as well as the content. It
// reads the items and not what is painted, so rows scrolled out of view count too.
QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Ids in the order the grid holds its cards. The create card has template id 0, so a grid with two
// templates reads {0, 21, 22}.
QList<qint64> cardIds(const CXmmbItemsWidget *grid)
{
    QList<qint64> ids;
    for (const CXmmbItem *card : grid->cards())
        ids << card->templateId();
    return ids;
}

// A plain 188 x 146 picture encoded in memory. It has to be a real PNG, since the tests wait for
// the card to report that it has a picture.
QByteArray pngBytes()
{
    QImage image(188, 146, QImage::Format_RGB32);
    image.fill(QColor(64, 156, 242));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each test gets a fresh service and a fresh page, but CXmmbManager and CWidgetManager are reached
// through instance() and outlive both. Tests therefore settle replies and compare counters with a
// value taken beforehand, instead of expecting absolute counts.
class TestTemplatePages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void burstOfAnnouncementsGivesOneSynchronisation();
    void rowsKeepTheirIdAcrossRenameAndSortDescending();
    void anAnswerOfAsManyIdsStillDropsTheRowsItLacks();
    void thousandsOfCategoriesArePaintedWithoutWidgets();
    void paintedCategoryLooksLikeTheRowWidget_data();
    void paintedCategoryLooksLikeTheRowWidget();
    void categoryToolTipShowsTheNameAsWritten();
    void kindSwitchEmptiesTheListWithoutChoosing();
    void menuOnlyInOwnKind_data();
    void menuOnlyInOwnKind();
    void deleteAsksFirstThenSendsCapitalId();
    void createCardComesFirstAndCreatesInShownCategory();
    void cardsStayByIdAcrossRefreshes();
    void ignoredTemplateLists_data();
    void ignoredTemplateLists();
    void emptySystemCategoryShowsNoData();
    void listsThatDoNotComeSayWhyAndComeOnRetry_data();
    void listsThatDoNotComeSayWhyAndComeOnRetry();
    void kindSwitchDropsTheFailureRowWithTheRows();
    void cardAsksOnceForItsPictureAndShowsIt();
    void cardsShownAgainForOtherTemplatesShowOnlyTheirOwn();
    void moveLeavesOutTheCurrentCategory_data();
    void moveLeavesOutTheCurrentCategory();
    void categoryNameCheck_data();
    void categoryNameCheck();
    void pageScreenshot();

private:
    void loadOwnCategories(const QList<QPair<qint64, QString>> &rows);
    void showTemplates(qint64 categoryId, const QList<Template> &rows);
    // Declared before the page, so that on destruction the page goes first and the service it
    // talks to is still there.
    servicetest::ServiceFixture m_service;
    std::unique_ptr<CXmmbPage> m_page;
};

// The empty answers are routed before the page is made, because the page loads categories by
// itself at the start. The page must also be really showing: the grid ignores lists announced
// while it is hidden.
void TestTemplatePages::init()
{
    QVERIFY(m_service.start());
    m_service.answer(kPersonalClasses, "[]");
    m_service.answer(kSystemClasses, "[]");
    m_page = std::make_unique<CXmmbPage>();
    m_page->resize(1000, 640);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

// A test that stops half way can leave its dialog open. It is closed here, or the next test would
// find it through currentPopup() and take it for its own.
void TestTemplatePages::cleanup()
{
    m_page.reset();
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

// Puts the given categories in the list through a full round trip: new answer on the service,
// showPage(0) to ask for it, then a wait for the list to follow. Order is left to the caller, so
// both sides are sorted before they are compared.
void TestTemplatePages::loadOwnCategories(const QList<QPair<qint64, QString>> &rows)
{
    CXmmbTypeListWidget *list = m_page->categoryList();
    // A late answer to an earlier load (the page's first, under load) must not
    // pass for this one: let it land first, then wait for these rows.
    QVERIFY(servicetest::settleReplies(m_service));
    const int before = list->syncCount();
    m_service.answer(kPersonalClasses, categories(rows));
    m_page->showPage(0);
    QStringList expected;
    for (const auto &row : rows)
        expected << row.second;
    expected.sort();
    const auto shown = [list] {
        QStringList texts = rowTexts(list);
        texts.sort();
        return texts;
    };
    // Both conditions are needed. Loading the same rows twice makes the texts match before the
    // answer is in, so the counter must move; the counter alone could move for a synchronisation
    // that does not yet hold these rows.
    QTRY_VERIFY_WITH_TIMEOUT(list->syncCount() > before && shown() == expected, 5000);
}

// Shows a category by asking the grid directly, so no row of the category list needs to be chosen.
// The route follows the page's current kind, so a test of system templates has to switch the page
// before calling this.
void TestTemplatePages::showTemplates(qint64 categoryId, const QList<Template> &rows)
{
    CXmmbItemsWidget *grid = m_page->grid();
    QVERIFY(servicetest::settleReplies(m_service));
    const int before = grid->refreshCount();
    m_service.answer(m_page->kind() == 0 ? kPersonalTemplates : kSystemTemplates, templates(rows));
    grid->showCategory(categoryId);
    // Exactly one refresh is expected per answer. Earlier replies were settled above, so a count
    // of before + 2 means the grid refreshed twice for one list.
    QTRY_COMPARE_WITH_TIMEOUT(grid->refreshCount(), before + 1, 5000);
}

void TestTemplatePages::burstOfAnnouncementsGivesOneSynchronisation()
{
    loadOwnCategories({{11, QStringLiteral("研发")}});
    CXmmbTypeListWidget *list = m_page->categoryList();
    // Taken after the load has finished, so that the load's own synchronisation is not counted
    // with the burst.
    const int before = list->syncCount();
    // The signal is emitted straight from the manager, with no request behind it. If the list
    // synchronised on each signal, the counter would already be at before + 3 when it is first
    // compared below.
    for (int i = 0; i < 3; ++i)
        emit CXmmbManager::instance()->signal_getxmmblmlist();
    QTRY_COMPARE(list->syncCount(), before + 1);
    // The timer is single-shot: nothing restarts it after the burst.
    emit CXmmbManager::instance()->signal_getxmmblmlist();
    QTRY_COMPARE(list->syncCount(), before + 2);
}

void TestTemplatePages::rowsKeepTheirIdAcrossRenameAndSortDescending()
{
    loadOwnCategories({{11, QStringLiteral("A 研发")}, {12, QStringLiteral("B 市场")}});
    CXmmbTypeListWidget *list = m_page->categoryList();
    QCOMPARE(rowTexts(list), (QStringList {QStringLiteral("B 市场"), QStringLiteral("A 研发")}));
    // The item's address is kept, to tell a row that was updated from one that was removed and
    // made again under the same id.
    QListWidgetItem *renamed = list->rowItem(11);
    QVERIFY(renamed);

    // Id 11 goes from "A" to "C" and so has to move from below "B" to above it, while staying the
    // same item.
    loadOwnCategories({{11, QStringLiteral("C 客服")}, {12, QStringLiteral("B 市场")}});
    QCOMPARE(list->rowItem(11), renamed);
    QCOMPARE(list->shownName(11), QStringLiteral("C 客服"));
    QCOMPARE(rowTexts(list), (QStringList {QStringLiteral("C 客服"), QStringLiteral("B 市场")}));

    // Id 11 is missing from this answer, so its row must go and the lookup by id must return null.
    loadOwnCategories({{12, QStringLiteral("B 市场")}});
    QCOMPARE(rowTexts(list), QStringList {QStringLiteral("B 市场")});
    QVERIFY(!list->rowItem(11));
}

// The same answer twice changes nothing; one that repeats an id in place of
// another still drops that other's row.
void TestTemplatePages::anAnswerOfAsManyIdsStillDropsTheRowsItLacks()
{
    loadOwnCategories({{11, QStringLiteral("A 研发")}, {12, QStringLiteral("B 市场")}});
    CXmmbTypeListWidget *list = m_page->categoryList();
    // Row 1 is id 11 here, as "B" sorts above "A". The identical load that follows must leave this
    // choice where it is.
    list->setCurrentRow(1);
    loadOwnCategories({{11, QStringLiteral("A 研发")}, {12, QStringLiteral("B 市场")}});
    QCOMPARE(rowTexts(list), (QStringList {QStringLiteral("B 市场"), QStringLiteral("A 研发")}));
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(servicetest::settleReplies(m_service));
    const int before = list->syncCount();
    // Two entries, as many as the rows shown, but both are id 11. Comparing the number of entries
    // with the number of rows would miss that id 12 is gone. The load is written out here because
    // loadOwnCategories would wait for two rows, while the repeated id gives one.
    m_service.answer(
        kPersonalClasses, categories({{11, QStringLiteral("A 研发")}, {11, QStringLiteral("A 研发")}}));
    m_page->showPage(0);
    QTRY_VERIFY_WITH_TIMEOUT(list->syncCount() > before && !list->rowItem(12), 5000);
    QCOMPARE(rowTexts(list), QStringList {QStringLiteral("A 研发")});
}

void TestTemplatePages::thousandsOfCategoriesArePaintedWithoutWidgets()
{
    // A widget per row made the view lay out every row after each insertion:
    // 2,000 categories took seconds and 10,000 never showed.
    const int total = 2000;
    QList<QPair<qint64, QString>> rows;
    // The number is padded to four digits so that text order is number order. Index 0 is id 10000
    // with 类目0000 and ends up last; index 1999 is id 11999 with 类目1999 and comes first.
    for (int i = 0; i < total; ++i)
        rows.append({10000 + i, QStringLiteral("类目%1").arg(i, 4, 10, QLatin1Char('0'))});
    loadOwnCategories(rows);
    CXmmbTypeListWidget *list = m_page->categoryList();
    QCOMPARE(list->count(), total);
    QCOMPARE(list->item(0)->text(), QStringLiteral("类目1999"));
    QCOMPARE(list->item(total - 1)->text(), QStringLiteral("类目0000"));
    // No row widget may exist, not even for the rows in view. shownName() below still has to
    // answer for the top row, from what is painted.
    QVERIFY(list->findChildren<CXmmbTypeItem *>().isEmpty());
    QCOMPARE(list->shownName(11999), QStringLiteral("类目1999"));

    // The last row chosen while out of view shows chosen once it is scrolled
    // to, and the first row no longer does.
    QSignalSpy chosen(list, &CXmmbTypeListWidget::signal_xmmbtypeclicked);
    list->setCurrentRow(0);
    QVERIFY(list->shownChosen(11999));
    list->setCurrentRow(total - 1);
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.last().first().toLongLong(), qint64(10000));
    QVERIFY(!list->shownChosen(11999));
    list->scrollToBottom();
    QVERIFY(list->shownChosen(10000));
    QCOMPARE(list->shownName(10000), QStringLiteral("类目0000"));

    // Half the categories go and the chosen one is renamed: it stays chosen
    // and sorts to the top, where its widget shows the new name.
    rows = rows.mid(0, total / 2);
    rows[0].second = QStringLiteral("类目X");
    loadOwnCategories(rows);
    QCOMPARE(list->count(), total / 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("类目X"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("类目0999"));
    // The choice is checked by record id, because the row number changes: a choice kept by row
    // would now point at another category or past the end.
    QCOMPARE(list->currentItem()->data(CListWidget::RecordIdRole).toLongLong(), qint64(10000));
    QVERIFY(!list->rowItem(11999));
    list->scrollToTop();
    QCOMPARE(list->shownName(10000), QStringLiteral("类目X"));
    QVERIFY(list->shownChosen(10000));
}

// The long name is there to make both sides shorten it, so that the place of the cut is compared
// as well as the colours.
void TestTemplatePages::paintedCategoryLooksLikeTheRowWidget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("plain") << QStringLiteral("研发") << false;
    QTest::newRow("chosen") << QStringLiteral("市场推广") << true;
    QTest::newRow("cut") << QStringLiteral("一个名字非常非常长的项目模板类目") << false;
}

// The list paints its rows; pixel for pixel they are the row widget's once
// its name has been cut to fit.
void TestTemplatePages::paintedCategoryLooksLikeTheRowWidget()
{
    QFETCH(QString, name);
    QFETCH(bool, chosen);
    CXmmbTypeItem row;
    // The widget and the image must have the same size, since the comparison is pixel for pixel
    // and the cut of the name depends on the width.
    row.resize(205, 60);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    row.setCategoryName(name);
    row.setSelected(chosen);

    QListWidget list;
    list.addItem(name);
    CategoryRowDelegate delegate;
    // The grabbed widget is converted to this same format below; images of different formats do
    // not compare equal.
    QImage painted(row.size(), QImage::Format_RGB32);
    // A new QImage has undefined content. With black below, a pixel the delegate leaves out shows
    // up as a difference from the widget.
    painted.fill(Qt::black);
    QPainter painter(&painted);
    QStyleOptionViewItem option;
    option.rect = painted.rect();
    // A chosen row widget is compared with a row painted in the mouse-over state, so the two looks
    // must stay the same.
    if (chosen)
        option.state |= QStyle::State_MouseOver;
    delegate.paint(&painter, option, list.model()->index(0, 0));
    painter.end();
    // Retried because the widget may shorten its name some time after setCategoryName(); until
    // then its label still differs from the painted text.
    QTRY_COMPARE(row.grab().toImage().convertToFormat(QImage::Format_RGB32), painted);
    QCOMPARE(CategoryRowDelegate::shownName(name, painted.rect()), row.findChild<QLabel *>()->text());
}

// The name looks like markup on purpose. A tool tip shows text that looks like rich text as such,
// so an unescaped name would come out bold with an image instead of as written.
void TestTemplatePages::categoryToolTipShowsTheNameAsWritten()
{
    const QString name = QStringLiteral("<b>研发</b><img src=\"x.png\">");
    loadOwnCategories({{11, name}});
    CXmmbTypeListWidget *list = m_page->categoryList();
    const QModelIndex index = list->model()->index(0, 0);
    const QRect shown = CategoryRowDelegate::nameRect(list->rowDelegate()->rowRect(list, index));
    QWidget *viewport = list->viewport();
    // The event goes straight to the viewport, so neither the mouse pointer nor the tool tip delay
    // plays a part. The position is the middle of the name's rectangle, within which a tip is due.
    QHelpEvent help(QEvent::ToolTip, shown.center(), viewport->mapToGlobal(shown.center()));
    QCoreApplication::sendEvent(viewport, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tip must hold the escaped form, in which <b> has become &lt;b&gt;.
    QVERIFY2(QToolTip::text().contains(name.toHtmlEscaped()), qPrintable(QToolTip::text()));
    QCOMPARE(
        list->shownName(11), CategoryRowDelegate::shownName(name, list->rowDelegate()->rowRect(list, index)));
    // Hiding a tip can take a moment. Without the wait, the last check of this test could see the
    // old tip and fail.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    // On the row's margin beside the name: no tip.
    const QRect row = list->rowDelegate()->rowRect(list, index);
    const QPoint beside(row.left() + 1, row.center().y());
    // Guards the test itself: the point has to be in the row yet outside the name. If the row's
    // layout changes so that the name reaches the edge, this fails instead of the tip check below
    // giving a misleading result.
    QVERIFY(row.contains(beside) && !shown.contains(beside));
    QHelpEvent elsewhere(QEvent::ToolTip, beside, viewport->mapToGlobal(beside));
    QCoreApplication::sendEvent(viewport, &elsewhere);
    QVERIFY(!QToolTip::isVisible());
}

// 研发 sorts above 市场 in descending order, so row 0 is id 11.
void TestTemplatePages::kindSwitchEmptiesTheListWithoutChoosing()
{
    loadOwnCategories({{11, QStringLiteral("研发")}, {12, QStringLiteral("市场")}});
    CXmmbTypeListWidget *list = m_page->categoryList();
    QSignalSpy chosen(list, &CXmmbTypeListWidget::signal_xmmbtypeclicked);
    list->setCurrentRow(0);
    QCOMPARE(chosen.size(), 1);
    // takeFirst() also empties the spy, so the check after the switch sees just the signals the
    // switch itself caused.
    QCOMPARE(chosen.takeFirst().first().toLongLong(), qint64(11));

    m_page->showPage(1);
    // Checked without waiting: the old rows must be gone when showPage() returns, not when the
    // other kind's answer comes. Removing rows can move the current row, and that must not be
    // announced as a choice.
    QCOMPARE(list->count(), 0);
    QVERIFY(chosen.isEmpty());
    QVERIFY(!m_page->addHeader()->isVisible());
}

void TestTemplatePages::menuOnlyInOwnKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("menu");
    QTest::newRow("own categories") << 0 << true;
    QTest::newRow("system categories") << 1 << false;
}

// The same single category is served for either kind, so the kind is the one thing that can decide
// whether the menu opens.
void TestTemplatePages::menuOnlyInOwnKind()
{
    QFETCH(int, kind);
    QFETCH(bool, menu);
    const QByteArray rows = categories({{11, QStringLiteral("研发")}});
    m_service.answer(kind == 0 ? kPersonalClasses : kSystemClasses, rows);
    CXmmbTypeListWidget *list = m_page->categoryList();
    const int before = list->syncCount();
    m_page->showPage(kind);
    // The page's first, empty load may land in between.
    QTRY_VERIFY_WITH_TIMEOUT(list->syncCount() > before && list->count() == 1, 5000);
    list->setCurrentRow(0);
    // Rectangles from visualItemRect() are in viewport coordinates, which is why the event is sent
    // to the viewport and not to the list.
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &event);
    // Read as soon as sendEvent() returns, so the menu has to open without blocking; a menu run in
    // its own event loop would hold the test up at the line above.
    QCOMPARE(list->menu()->isVisible(), menu);
    if (menu) {
        QCOMPARE(list->menu()->actions().size(), 2);
        list->menu()->close();
    }
}

// The order matters: the question first, with no request yet, and the request after the
// confirmation. The category route still answers with id 11, so the row has to leave because of
// the delete; a fresh load would bring it back.
void TestTemplatePages::deleteAsksFirstThenSendsCapitalId()
{
    loadOwnCategories({{11, QStringLiteral("研发")}});
    CXmmbTypeListWidget *list = m_page->categoryList();
    list->setCurrentRow(0);
    m_service.answer(kDeleteClass, "true");
    list->onActionClicked(CXmmbTypeListWidget::DeleteAction);
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    QVERIFY(m_service.server.requestsTo(kDeleteClass).isEmpty());
    // Stands for a click on the confirming button. The warning is closed by hand at the end of the
    // test.
    emit warn->signal_okclicked();
    const auto requests = m_service.requestsTo(kDeleteClass);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(servicetest::headerText(requests.first(), "Id"), QStringLiteral("11"));
    // The row goes with the next synchronisation.
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 0, 5000);
    warn->close();
}

void TestTemplatePages::createCardComesFirstAndCreatesInShownCategory()
{
    loadOwnCategories({{11, QStringLiteral("研发")}, {12, QStringLiteral("市场")}});
    CXmmbItemsWidget *grid = m_page->grid();
    // The third value of a template is its picture id; 0 means it has none.
    showTemplates(11, {{21, QStringLiteral("敏捷迭代"), 0}, {22, QStringLiteral("缺陷修复"), 0}});
    QCOMPARE(cardIds(grid), (QList<qint64> {0, 21, 22}));
    CXmmbItem *create = grid->card(0);
    QVERIFY(create->isCreateCard());
    QCOMPARE(create->categoryId(), qint64(11));

    showTemplates(12, {{23, QStringLiteral("新品发布"), 0}});
    QCOMPARE(cardIds(grid), (QList<qint64> {0, 23}));
    // The create card is the same object in both categories and just takes on the new category id.
    // If it kept 11, a template created from here would land in the category shown before.
    QCOMPARE(grid->card(0), create);
    QCOMPARE(create->categoryId(), qint64(12));
    QCOMPARE(grid->card(23)->templateName(), QStringLiteral("新品发布"));
}

void TestTemplatePages::cardsStayByIdAcrossRefreshes()
{
    loadOwnCategories({{11, QStringLiteral("研发")}});
    CXmmbItemsWidget *grid = m_page->grid();
    showTemplates(11, {{21, QStringLiteral("甲"), 0}, {22, QStringLiteral("乙"), 0}});
    CXmmbItem *first = grid->card(21);
    CXmmbItem *second = grid->card(22);
    // The answer lists 22, 24, 21, which differs from the order on screen. The known cards keep
    // their places and objects, 22 takes its new name, and 24 is added at the end.
    showTemplates(
        11, {{22, QStringLiteral("乙二"), 0}, {24, QStringLiteral("丁"), 0}, {21, QStringLiteral("甲"), 0}});
    QCOMPARE(grid->card(21), first);
    QCOMPARE(grid->card(22), second);
    QCOMPARE(second->templateName(), QStringLiteral("乙二"));
    // New cards go after the ones already there.
    QCOMPARE(cardIds(grid), (QList<qint64> {0, 21, 22, 24}));
}

// One reason to ignore the list per row: in the first the page is visible but the category is
// wrong, in the second the category is right but the page is hidden.
void TestTemplatePages::ignoredTemplateLists_data()
{
    QTest::addColumn<bool>("otherCategory");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("another category") << true << false;
    QTest::newRow("while hidden") << false << true;
}

void TestTemplatePages::ignoredTemplateLists()
{
    QFETCH(bool, otherCategory);
    QFETCH(bool, hidden);
    loadOwnCategories({{11, QStringLiteral("研发")}, {12, QStringLiteral("市场")}});
    CXmmbItemsWidget *grid = m_page->grid();
    showTemplates(11, {{21, QStringLiteral("甲"), 0}});
    const int before = grid->refreshCount();
    if (hidden)
        m_page->hide();
    // Announced without a request, and the signal carries the category id. Id 12 exists in the
    // list but is not the category the grid shows.
    emit CXmmbManager::instance()->signal_getxmmblist(otherCategory ? 12 : 11);
    // Lets a refresh that was queued rather than run at once take place before the counter is
    // compared.
    QCoreApplication::processEvents();
    QCOMPARE(grid->refreshCount(), before);
    QCOMPARE(cardIds(grid), (QList<qint64> {0, 21}));
}

void TestTemplatePages::emptySystemCategoryShowsNoData()
{
    m_service.answer(kSystemClasses, categories({{31, QStringLiteral("行政事务")}}));
    CXmmbTypeListWidget *list = m_page->categoryList();
    const int before = list->syncCount();
    m_page->showPage(1);
    // The page's first, empty load may land in between.
    QTRY_VERIFY_WITH_TIMEOUT(list->syncCount() > before && list->count() == 1, 5000);
    // The page is on kind 1 now, so the helper serves this empty list on the system route.
    showTemplates(31, {});
    // Not even the create card is there: system categories offer none, so an empty one leaves no
    // cards and the scroll area stays hidden.
    QVERIFY(m_page->grid()->cards().isEmpty());
    QVERIFY(!m_page->grid()->scrollWidget()->isVisible());
}

void TestTemplatePages::listsThatDoNotComeSayWhyAndComeOnRetry_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("refused") << 0;
    QTest::newRow("no answer") << 1;
    QTest::newRow("accepted without the list") << 2;
}

void TestTemplatePages::listsThatDoNotComeSayWhyAndComeOnRetry()
{
    QFETCH(int, answer);
    // Three ways for a list not to come: the service refuses with code 500 and a message, HTTP
    // itself fails with 502, or the reply says 200 but carries no data. The last must count as a
    // failure too and not as an empty list.
    const orvtest::Answer failure = answer == 0
        ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("忙"))
        : answer == 1 ? orvtest::Answer::httpStatus(502)
                      : orvtest::Answer::envelope(200, QVariant());
    CXmmbTypeListWidget *list = m_page->categoryList();
    CXmmbItemsWidget *grid = m_page->grid();

    // The categories: an empty list says why and asks again on 重试.
    m_service.server.route("POST", kPersonalClasses, failure);
    m_page->showPage(0);
    QTRY_VERIFY(list->failureRow());
    m_service.answer(kPersonalClasses, categories({{11, QStringLiteral("研发")}}));
    // The test puts the loading row up itself and then stands in for the click on the retry row,
    // so that the check below proves the answer takes the loading row away again.
    list->showLoadingRow();
    emit list->retryRequested();
    QTRY_COMPARE(rowTexts(list), QStringList {QStringLiteral("研发")});
    QVERIFY(!list->failureRow());
    QVERIFY(!list->loadingRow());
    // Once shown they stay when a later list does not come.
    m_service.server.route("POST", kPersonalClasses, failure);
    // Connected before the request goes out, so the failure cannot slip by unseen. Its first
    // argument names the request that failed.
    QSignalSpy failed(CXmmbManager::instance(), &CXmmbManager::signal_xmmblistfailed);
    m_page->showPage(0);
    QVERIFY(failed.wait());
    QCOMPARE(failed.last().at(0).toInt(), int(MethodType_GetXmmbGrmbLmList));
    QCOMPARE(rowTexts(list), QStringList {QStringLiteral("研发")});
    QVERIFY(!list->failureRow());
    // The manager keeps the last good list as well; otherwise the next synchronisation would drop
    // the row the list has just kept.
    QCOMPARE(CXmmbManager::instance()->templateCategories().personal.size(), 1);

    // The templates of a category: the grid's wait ends in the failure.
    m_service.answer(kPersonalTemplates, templates({{21, QStringLiteral("周报"), 0}}));
    grid->showCategory(11);
    // Another category's or the other kind's failure is not this wait's.
    emit CXmmbManager::instance()->signal_xmmblistfailed(MethodType_GetXmmbGrmbList, 12);
    emit CXmmbManager::instance()->signal_xmmblistfailed(MethodType_GetXmmbXtmbList, 11);
    QVERIFY(grid->loadingWidget()->loadingPageShown());
    QTRY_VERIFY(grid->card(21));
    // The grid behaves differently from the category list: although card 21 was shown, a failed
    // load replaces the cards with the failure page.
    m_service.server.route("POST", kPersonalTemplates, failure);
    grid->showCategory(11);
    QTRY_VERIFY(grid->loadingWidget()->failurePageShown());
    QVERIFY(orvtest::saveWindowShot(m_page.get(), QStringLiteral("apps_templates_failed")));
    m_service.answer(kPersonalTemplates, templates({{22, QStringLiteral("月报"), 0}}));
    QTest::mouseClick(grid->loadingWidget()->retryButton(), Qt::LeftButton);
    // Card 22 is in the new answer alone, so seeing it proves that the button sent a fresh request
    // for the same category.
    QTRY_VERIFY(grid->card(22));
    QVERIFY(!grid->loadingWidget()->failurePageShown());
}

// The failure row goes with the rows a switch of kind drops: the list must
// not hold on to it (its next load would reach the deleted row).
void TestTemplatePages::kindSwitchDropsTheFailureRowWithTheRows()
{
    CXmmbTypeListWidget *list = m_page->categoryList();
    m_service.server.route(
        "POST", kPersonalClasses, orvtest::Answer::envelope(500, QVariant(), QStringLiteral("忙")));
    m_page->showPage(0);
    QTRY_VERIFY(list->failureRow());
    m_service.answer(kSystemClasses, categories({{31, QStringLiteral("行政事务")}}));
    m_page->showPage(1);
    // Checked right after the switch, before the system categories can have come, so it is the
    // switch and not the next synchronisation that has to let go of the row.
    QVERIFY(!list->failureRow());
    QTRY_COMPARE(rowTexts(list), QStringList {QStringLiteral("行政事务")});
    QVERIFY(!list->loadingRow());
}

void TestTemplatePages::cardAsksOnceForItsPictureAndShowsIt()
{
    // Routed by prefix, so a picture request is answered whatever follows the prefix in its path.
    // This must be in place before the card is shown and asks.
    m_service.server.routePrefix("GET", kPicturePrefix, orvtest::Answer::raw(pngBytes(), "image/png"));
    loadOwnCategories({{11, QStringLiteral("研发")}});
    showTemplates(11, {{21, QStringLiteral("有封面"), 8000101}});
    CXmmbItem *card = m_page->grid()->card(21);
    QVERIFY(card);
    QTRY_VERIFY_WITH_TIMEOUT(card->hasPicture(), 5000);
    // repaint() paints at once, while update() could merge the two calls into one. A card that
    // asks whenever it is painted would send more requests here.
    card->repaint();
    card->repaint();
    // Gives a surplus request time to reach the service before the requests are counted.
    QVERIFY(servicetest::settleReplies(m_service));
    int pictureRequests = 0;
    for (const auto &request : m_service.server.requests())
        pictureRequests += request.decodedPath().startsWith(kPicturePrefix) ? 1 : 0;
    QCOMPARE(pictureRequests, 1);
}

void TestTemplatePages::cardsShownAgainForOtherTemplatesShowOnlyTheirOwn()
{
    m_service.server.routePrefix("GET", kPicturePrefix, orvtest::Answer::raw(pngBytes(), "image/png"));
    loadOwnCategories({{11, QStringLiteral("研发")}});
    QList<Template> rows;
    // Ids run from 100 to 699, far more than fit in view, and just index 1, which is id 101, has a
    // picture.
    for (int i = 0; i < 600; ++i)
        rows.append({100 + i, QStringLiteral("模板%1").arg(i), i == 1 ? 8000101 : 0});
    showTemplates(11, rows);
    CXmmbItemsWidget *grid = m_page->grid();
    QTRY_VERIFY_WITH_TIMEOUT(grid->card(101) && grid->card(101)->hasPicture(), 5000);
    const auto verifyCards = [grid] {
        QVERIFY(!grid->cards().isEmpty());
        for (CXmmbItem *card : grid->cards()) {
            if (card->isCreateCard()) {
                QCOMPARE(card->templateId(), qint64(0));
                QCOMPARE(card->findChild<QLabel *>(QStringLiteral("label_title"))->text(),
                    QStringLiteral("创建模板"));
                continue;
            }
            // The name follows from the id: card 345 must read 模板245. A reused card that took the
            // new id but kept its old name or picture fails here.
            QCOMPARE(card->templateName(), QStringLiteral("模板%1").arg(card->templateId() - 100));
            QCOMPARE(card->pictureId(), card->templateId() == 101 ? qint64(8000101) : qint64(0));
            QVERIFY(card->templateId() == 101 || !card->hasPicture());
        }
    };
    // Far down, the cards made at the top show other templates, without the
    // picture one of them showed; back at the top each shows its own again.
    QScrollBar *bar = grid->scrollWidget()->verticalScrollBar();
    bar->setValue(bar->maximum());
    verifyCards();
    // At the bottom the create card is out of reach and must not be held, which shows that cards
    // exist for the part near the view and not for the whole list.
    QVERIFY(!grid->card(0));
    bar->setValue(0);
    verifyCards();
    QVERIFY(grid->card(0) && grid->card(0)->isCreateCard());
    // Retried because the card for id 101 may have to fetch or decode its picture again after
    // having shown other templates.
    QTRY_VERIFY_WITH_TIMEOUT(grid->card(101)->hasPicture(), 5000);
}

// The template moved belongs to category 11, 研发, so that name must be missing from the targets.
// With one category nothing is left to offer.
void TestTemplatePages::moveLeavesOutTheCurrentCategory_data()
{
    QTest::addColumn<int>("categoryCount");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("one category") << 1 << QStringList();
    QTest::newRow("two categories") << 2 << QStringList {QStringLiteral("市场")};
    QTest::newRow("three categories") << 3 << QStringList {QStringLiteral("市场"), QStringLiteral("客服")};
}

void TestTemplatePages::moveLeavesOutTheCurrentCategory()
{
    QFETCH(int, categoryCount);
    QFETCH(QStringList, targets);
    const QList<QPair<qint64, QString>> all
        = {{11, QStringLiteral("研发")}, {12, QStringLiteral("市场")}, {13, QStringLiteral("客服")}};
    loadOwnCategories(all.mid(0, categoryCount));
    showTemplates(11, {{21, QStringLiteral("敏捷迭代"), 0}});
    CXmmbItem *card = m_page->grid()->card(21);
    card->moveButton()->click();
    auto *dialog = qobject_cast<CYdxmmbWidget *>(CWidgetManager::instance()->currentPopup());
    // With no target the click must open no dialog and show a tip instead. The cast gives null
    // both when there is no popup and when the popup is of another type.
    if (targets.isEmpty()) {
        QVERIFY(!dialog);
        QVERIFY(CTools::currentTip());
        QCOMPARE(CTools::currentTip()->text(), QStringLiteral("没有可移动的类目"));
        return;
    }
    QVERIFY(dialog);
    // The box may be filled after the dialog opens, so the test waits for the number of entries
    // before reading their texts.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->categoryBox()->count(), targets.size(), 5000);
    QStringList shown;
    for (int i = 0; i < dialog->categoryBox()->count(); ++i)
        shown << dialog->categoryBox()->itemText(i);
    QCOMPARE(shown, targets);
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("apps_move_dialog")));
    dialog->close();
}

// "kept" is the length of the text left in the field. Three blanks stay as typed but do not enable
// the button; 40 characters are cut to 30 and do.
void TestTemplatePages::categoryNameCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("kept");
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("blanks") << QStringLiteral("   ") << false << 3;
    QTest::newRow("a name") << QStringLiteral("研发") << true << 2;
    QTest::newRow("longer than 30") << QString(40, QLatin1Char('x')) << true << 30;
}

void TestTemplatePages::categoryNameCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(int, kept);
    CXjmbTypeWidget dialog;
    QVERIFY(!dialog.okButton()->isEnabled());
    dialog.setCategoryName(text);
    QCOMPARE(dialog.okButton()->isEnabled(), enabled);
    QCOMPARE(dialog.nameEdit()->text().size(), kept);

    // Enter in the field saves as 确定 would, and only when 确定 could.
    const QString addClass = QStringLiteral("/tc/templateClassService/addTemplateClass");
    m_service.answer(addClass, "true");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.nameEdit()->setFocus();
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
    // A valid name closes the dialog on Enter, and an invalid one leaves it open, hence the
    // negation.
    QCOMPARE(dialog.isVisible(), !enabled);
    if (!enabled) {
        // Absence can be judged only once requests under way have arrived; checking at once would
        // pass even if Enter had sent one.
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(m_service.server.requestsTo(addClass).isEmpty());
        return;
    }
    const auto requests = m_service.requestsTo(addClass);
    QCOMPARE(requests.size(), 1);
    // Compared with the field and not with the input, so the 40-character case expects the 30
    // characters that were kept.
    QCOMPARE(servicetest::headerText(requests.first(), "name"), dialog.nameEdit()->text());
}

// The names vary in length and one template has a picture, so the saved images show a shortened
// title and both forms of a card. The wait for the picture comes first, or the shot could be taken
// without it.
void TestTemplatePages::pageScreenshot()
{
    m_service.server.routePrefix("GET", kPicturePrefix, orvtest::Answer::raw(pngBytes(), "image/png"));
    loadOwnCategories({{11, QStringLiteral("产品研发")}, {12, QStringLiteral("市场推广")},
        {13, QStringLiteral("客户服务")}, {14, QStringLiteral("我的常用")}});
    m_page->categoryList()->setCurrentRow(1);
    showTemplates(11,
        {{21, QStringLiteral("需求分析与评审"), 8000101}, {22, QStringLiteral("版本迭代计划"), 0},
            {23, QStringLiteral("缺陷修复流程"), 0},
            {24, QStringLiteral("一个名字很长很长很长的项目模板"), 0}});
    QTRY_VERIFY_WITH_TIMEOUT(m_page->grid()->card(21)->hasPicture(), 5000);
    QVERIFY(orvtest::saveWindowShot(m_page.get(), QStringLiteral("apps_templates_page")));

    CXjmbTypeWidget dialog;
    // Setting a category id turns the dialog from creating into renaming, which the title checked
    // below shows.
    dialog.setCategoryId(11);
    dialog.setCategoryName(QStringLiteral("产品研发"));
    dialog.show();
    QCOMPARE(dialog.title(), QStringLiteral("修改类目名"));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("apps_category_dialog")));
}

ORV_TEST_CLASS(TestTemplatePages, "net");
#include "tst_templatepages.moc"
