// CXmmbManager against the loopback service: the template requests as sent
// ("Id" only for renaming and deleting a category, ids left out when 0), the
// two category lists, the templates of a category, the opened template, and
// the tip after a project was saved as a template.
#include "businessfixture.h"

#include <core/methodtype.h>
#include <data/datahooks.h>
#include <data/projects/cxmmbmanager.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

using biztest::dataJson;
using biztest::keys;
using biztest::RequestCall;
using servicetest::ReplyWatcher;

namespace {

// Each path here serves twice, as the expected target of a row in requests_data() and as the route
// that a behaviour test answers. A changed path therefore has to be changed only here. The
// addTemplate path is written out in its row because it is used nowhere else.
const QString kAddClass = QStringLiteral("/tc/templateClassService/addTemplateClass");
const QString kRenameClass = QStringLiteral("/tc/templateClassService/updateTemplateClassName");
const QString kDeleteClass = QStringLiteral("/tc/templateClassService/deleteTemplateClassById");
const QString kPersonalClasses = QStringLiteral("/tc/templateClassService/getPersonalTemplateClass");
const QString kSystemClasses = QStringLiteral("/tc/templateClassService/getSysTemplateClass");
const QString kAllClasses = QStringLiteral("/tc/templateClassService/getTemplate");
const QString kEdit = QStringLiteral("/tc/templateService/editTemplate");
const QString kMove = QStringLiteral("/tc/templateService/updateTemplateClass");
const QString kDelete = QStringLiteral("/tc/templateService/deleteTemplateById");
const QString kDetail = QStringLiteral("/tc/templateService/getTemplateDetail");
const QString kPersonalTemplates = QStringLiteral("/tc/templateService/getPersonalTemplates");
const QString kSystemTemplates = QStringLiteral("/tc/templateService/getSysTemplates");
const QString kFromProject = QStringLiteral("/tc/taskService/projectToTemplate");

// The pointer must stay the same for the whole run: requests_data() stores it in lambdas before
// init() runs for a row, and requests() has them called only afterwards.
CXmmbManager *templates()
{
    return CXmmbManager::instance();
}

// Builds both sides of the "ids of 0 left out" rule at both levels: group 1 has an id and the
// second group none, and within group 1 one item has an id and the other none. The id
// 9007199254741019 is odd and above 2^53, so a detour through a double would turn it into
// 9007199254741020 and show up in the sent body.
QList<TemplateGroup> groups()
{
    TemplateItem saved;
    saved.id = 9007199254741019LL;
    saved.name = QStringLiteral("评审");
    TemplateItem fresh;
    fresh.name = QStringLiteral("新任务");
    TemplateGroup first;
    first.id = 1;
    first.name = QStringLiteral("需求");
    first.itemList = {saved, fresh};
    TemplateGroup second;
    second.name = QStringLiteral("新分组");
    return {first, second};
}

// Reduces a category list to its ids in order, so that one comparison covers content, count and
// order together. An empty list gives an empty result.
QList<qint64> categoryIds(const QList<TemplateCategoryInfo> &categories)
{
    QList<qint64> ids;
    for (const auto &category : categories)
        ids.append(category.id);
    return ids;
}

} // namespace

class TestXmmbManager : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs the private slots in the order declared here, with init() and cleanup() around
    // each test and each data row. A slot ending in _data is not a test itself but supplies the
    // rows of the slot it is named after.
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void categoryLists();
    void addRenameDeleteCategories();
    void templatesOfCategory();
    void savedMovedDeletedTemplates();
    void templateDetail();
    void projectSavedAsTemplateShowsTip();
    void failuresChangeNothing();
    void aListThatDoesNotComeIsToldAndKeepsWhatWasRead_data();
    void aListThatDoesNotComeIsToldAndKeepsWhatWasRead();

private:
    // Declared outside the slots section, otherwise QtTest would run this helper as a test of its
    // own.
    void loadAll();
    servicetest::ServiceFixture m_service;
};

// A failed check in init() makes QtTest skip the test function, so no test goes on to send
// requests without the service.
void TestXmmbManager::init()
{
    QVERIFY(m_service.start());
}

// projectSavedAsTemplateShowsTip() installs a lambda that refers to a local list. Resetting the
// hook here also covers the case where that test returns early from a failed check; otherwise a
// later tip would write into a list that no longer exists.
void TestXmmbManager::cleanup()
{
    datahooks::setTipFunction(nullptr);
}

// Brings the manager to the state the other tests count from: system category 1 with the template
// "通用", and personal categories 2 and 3, where 2 holds one template.
void TestXmmbManager::loadAll()
{
    m_service.answer(kAllClasses, dataJson(QStringLiteral("template_classes.json")));
    // The spy records only what is emitted after it was made, so it has to exist before the
    // request goes out.
    QSignalSpy spy(templates(), &CXmmbManager::signal_getxmmblmlist);
    templates()->requestGetXmmbAllLmList();
    QVERIFY(spy.wait());
}

// Each row gives the call, the path, the expected keys with their values, and the expected body,
// in the order of the columns added by addRequestColumns(). Ids are written as text because that
// is how they are expected in the request.
void TestXmmbManager::requests_data()
{
    biztest::addRequestColumns();
    // Captured by value in each lambda: the lambdas run after this function has returned, so a
    // reference to the local would dangle.
    auto *m = templates();
    const QByteArray none;
    QTest::newRow("new category") << RequestCall([m] { m->requestAddXmmbClass(QStringLiteral("我的模板")); })
                                  << kAddClass << keys({"name", "我的模板"}) << none;
    QTest::newRow("renamed category, capital Id")
        << RequestCall([m] { m->requestEditXmmbClass(9007199254741021LL, QStringLiteral("常用")); })
        << kRenameClass << keys({"Id", "9007199254741021", "name", "常用"}) << none;
    QTest::newRow("deleted category, capital Id")
        << RequestCall([m] { m->requestDeleteXmmbClass(3); }) << kDeleteClass << keys({"Id", "3"}) << none;
    QTest::newRow("personal categories")
        << RequestCall([m] { m->requestGetXmmbGrmbLmList(); }) << kPersonalClasses << keys({}) << none;
    QTest::newRow("system categories")
        << RequestCall([m] { m->requestGetXmmbXtmbLmList(); }) << kSystemClasses << keys({}) << none;
    QTest::newRow("all categories") << RequestCall([m] { m->requestGetXmmbAllLmList(); }) << kAllClasses
                                    << keys({}) << none;
    QTest::newRow("new template by name")
        << RequestCall([m] { m->requestAddXmmb(2, QStringLiteral("空模板")); })
        << QStringLiteral("/tc/templateService/addTemplate") << keys({"classId", "2", "name", "空模板"})
        << none;
    // Template id 0 means a new template, so "id" is missing from the keys. In the body the same
    // rule drops the id of "新任务" and of "新分组", while the empty itemList of "新分组" is still written.
    QTest::newRow("new template saved whole, ids of 0 left out")
        << RequestCall([m] { m->requestEditXmmb(0, groups(), QStringLiteral("软件项目"), 2, true); }) << kEdit
        << keys({"newName", "软件项目", "classId", "2", "scheduleEdited", "true"})
        << QByteArray(R"([{"id":"1","name":"需求","itemList":[{"id":"9007199254741019","name":"评审"},)"
                      R"({"name":"新任务"}]},{"name":"新分组","itemList":[]}])");
    // With a real template id the "id" key appears. An empty group list is sent as "[]" and
    // scheduleEdited as "false"; neither is dropped for being empty or false.
    QTest::newRow("existing template saved")
        << RequestCall([m] { m->requestEditXmmb(9007199254741017LL, {}, QStringLiteral("改名"), 2, false); })
        << kEdit
        << keys({"id", "9007199254741017", "newName", "改名", "classId", "2", "scheduleEdited", "false"})
        << QByteArray("[]");
    QTest::newRow("template moved") << RequestCall([m] { m->requestEditXmmbLm(100, 2); }) << kMove
                                    << keys({"id", "100", "classId", "2"}) << none;
    QTest::newRow("template deleted")
        << RequestCall([m] { m->requestDeleteXmmb(100); }) << kDelete << keys({"id", "100"}) << none;
    QTest::newRow("template opened") << RequestCall([m] { m->requestGetXmmbInfo(100); }) << kDetail
                                     << keys({"id", "100"}) << none;
    QTest::newRow("personal templates") << RequestCall([m] { m->requestGetXmmbGrmbList(2); })
                                        << kPersonalTemplates << keys({"classId", "2"}) << none;
    QTest::newRow("system templates") << RequestCall([m] { m->requestGetXmmbXtmbList(1); })
                                      << kSystemTemplates << keys({"classId", "1"}) << none;
    QTest::newRow("project saved as template")
        << RequestCall([m] { m->requestXmToXmmb(9007199254740995LL, QStringLiteral("项目模板"), 2); })
        << kFromProject << keys({"id", "9007199254740995", "name", "项目模板", "classId", "2"}) << none;
}

// Only the fixture is handed over; the shared helper takes the call and the expected values from
// QtTest's current row.
void TestXmmbManager::requests()
{
    biztest::checkRequestRow(m_service);
}

// The combined answer fills both lists at once. After that each single-list request must replace
// its own list and leave the other alone.
void TestXmmbManager::categoryLists()
{
    loadAll();
    const auto &lists = templates()->templateCategories();
    QCOMPARE(categoryIds(lists.system), (QList<qint64> {1}));
    QCOMPARE(categoryIds(lists.personal), (QList<qint64> {2, 3}));
    QCOMPARE(lists.system.first().templateList.first().imag, 9007199254741021LL);

    // Neither answer shares an id with the loaded state, so merging would be visible: the personal
    // list must go from {2, 3} to {4} rather than {2, 3, 4}, and the system list from {1} to {5,
    // 6}.
    m_service.answer(kPersonalClasses, R"([{"id":4,"name":"新的"}])");
    m_service.answer(kSystemClasses, R"([{"id":5,"name":"系统二"},{"id":6,"name":"系统三"}])");
    // Both single-list requests report through this one signal, so the same spy serves for both;
    // each wait() needs a further emission to succeed.
    QSignalSpy spy(templates(), &CXmmbManager::signal_getxmmblmlist);
    templates()->requestGetXmmbGrmbLmList();
    QVERIFY(spy.wait());
    QCOMPARE(categoryIds(templates()->templateCategories().personal), (QList<qint64> {4}));
    QCOMPARE(categoryIds(templates()->templateCategories().system), (QList<qint64> {1}));
    templates()->requestGetXmmbXtmbLmList();
    QVERIFY(spy.wait());
    QCOMPARE(categoryIds(templates()->templateCategories().system), (QList<qint64> {5, 6}));
}

// The steps build on each other. The personal ids go from {2, 3} to {2, 3, 7} by adding, to {2, 3,
// 7, 8} by renaming an unknown category, and to {2, 7, 8} by deleting 3.
void TestXmmbManager::addRenameDeleteCategories()
{
    loadAll();
    m_service.answer(kAddClass, R"({"id":7,"imag":0,"name":"我的模板"})");
    QSignalSpy lists(templates(), &CXmmbManager::signal_getxmmblmlist);
    templates()->requestAddXmmbClass(QStringLiteral("我的模板"));
    QVERIFY(lists.wait());
    QCOMPARE(categoryIds(templates()->templateCategories().personal), (QList<qint64> {2, 3, 7}));

    // A rename keeps the category's templates; an unknown id is appended.
    m_service.server.route("POST", kRenameClass,
        {orvtest::Answer::envelopeRaw(200, R"({"id":2,"name":"常用"})"),
            orvtest::Answer::envelopeRaw(200, R"({"id":8,"name":"别处建的"})")});
    // The route hands out its two answers in turn, so the rename of 2 has to be finished before
    // the rename of 8 is sent.
    templates()->requestEditXmmbClass(2, QStringLiteral("常用"));
    QVERIFY(lists.wait());
    const auto personal = templates()->templateCategories().personal;
    QCOMPARE(categoryIds(personal), (QList<qint64> {2, 3, 7}));
    QCOMPARE(personal.first().name, QStringLiteral("常用"));
    // The rename answer holds just an id and a name. The one template still being there shows that
    // the cached category was updated in place and not replaced by the answer.
    QCOMPARE(personal.first().templateList.size(), 1);
    templates()->requestEditXmmbClass(8, QStringLiteral("别处建的"));
    QVERIFY(lists.wait());
    QCOMPARE(categoryIds(templates()->templateCategories().personal), (QList<qint64> {2, 3, 7, 8}));

    // Deleting signals the lists, then the category, even for an id not cached.
    m_service.answer(kDeleteClass, "null");
    // Both signals write into one list because the order between them is what matters, and two
    // separate spies could not show it. It is declared before the listener, so the connections are
    // gone before the list is destroyed.
    QStringList order;
    QObject listener; // the connections end with this test
    connect(templates(), &CXmmbManager::signal_getxmmblmlist, &listener,
        [&order] { order << QStringLiteral("lists"); });
    connect(templates(), &CXmmbManager::signal_deletexmmblm, &listener,
        [&order](qint64 id) { order << QStringLiteral("deleted %1").arg(id); });
    templates()->requestDeleteXmmbClass(3);
    // Waiting for both entries of the first deletion keeps them from mixing with those of the
    // second, which would make the expected order meaningless.
    QTRY_COMPARE(order.size(), 2);
    templates()->requestDeleteXmmbClass(99);
    QTRY_COMPARE(order.size(), 4);
    QCOMPARE(order,
        (QStringList {QStringLiteral("lists"), QStringLiteral("deleted 3"), QStringLiteral("lists"),
            QStringLiteral("deleted 99")}));
    // Deleting 99 announced itself like any other deletion but took nothing out of the list; only
    // 3 is gone.
    QCOMPARE(categoryIds(templates()->templateCategories().personal), (QList<qint64> {2, 7, 8}));
}

// The first argument of templatesOfCategory() selects the system list when true and the personal
// list when false. The same category id is looked up in that list alone.
void TestXmmbManager::templatesOfCategory()
{
    loadAll();
    // One id comes as a number and one as text, and both must be read. The text form carries
    // 9007199254741023, which has to arrive with its last digit intact.
    m_service.answer(kPersonalTemplates, R"([{"id":201,"name":"甲"},{"id":"9007199254741023","name":"乙"}])");
    m_service.answer(kSystemTemplates, R"([{"id":101,"name":"通用二"}])");
    QSignalSpy spy(templates(), &CXmmbManager::signal_getxmmblist);
    templates()->requestGetXmmbGrmbList(2);
    QVERIFY(spy.wait());
    QCOMPARE(spy.first(), (QVariantList {qint64(2)}));
    const auto mine = templates()->templatesOfCategory(false, 2);
    QCOMPARE(mine.size(), 2);
    QCOMPARE(mine.at(1).id, 9007199254741023LL);

    // A personal list for an id that is only a system category changes nothing.
    ReplyWatcher replies(&CWebService::signal_response_getxmmbgrmblist);
    // No manager signal is expected here, so waiting on the spy would only time out. The watcher
    // on the service reply tells when the answer has come and the checks for "nothing changed"
    // mean something.
    templates()->requestGetXmmbGrmbList(1);
    QTRY_COMPARE(replies.count, 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(templates()->templatesOfCategory(true, 1).size(), 1);
    QCOMPARE(templates()->templatesOfCategory(true, 1).first().name, QStringLiteral("通用"));

    templates()->requestGetXmmbXtmbList(1);
    QVERIFY(spy.wait());
    QCOMPARE(templates()->templatesOfCategory(true, 1).first().name, QStringLiteral("通用二"));
    // Category 2 exists, but as a personal one. Asking for it among the system categories gives an
    // empty list and not the personal templates.
    QVERIFY(templates()->templatesOfCategory(true, 2).isEmpty());
}

// Saving, moving and deleting all report through signal_editxmmb with the template id and the
// category id. The answers hold no data, so both values have to come from the request.
void TestXmmbManager::savedMovedDeletedTemplates()
{
    m_service.answer(kEdit, "null");
    m_service.answer(kMove, "null");
    m_service.answer(kDelete, "null");
    QSignalSpy spy(templates(), &CXmmbManager::signal_editxmmb);
    templates()->requestEditXmmb(0, groups(), QStringLiteral("新模板"), 9007199254741021LL, true);
    QVERIFY(spy.wait());
    // A new template is reported with id 0, since the answer names no id for it.
    QCOMPARE(spy.last(), (QVariantList {qint64(0), 9007199254741021LL}));
    templates()->requestEditXmmbLm(100, 2);
    QVERIFY(spy.wait());
    QCOMPARE(spy.last(), (QVariantList {qint64(100), qint64(2)}));
    templates()->requestDeleteXmmb(100);
    QVERIFY(spy.wait());
    // A deletion has no target category, so the second value is 0.
    QCOMPARE(spy.last(), (QVariantList {qint64(100), qint64(0)}));
}

// The signal says only which template arrived. The content is then fetched with templateDetail(),
// which returns whether it has that id.
void TestXmmbManager::templateDetail()
{
    m_service.answer(kDetail, dataJson(QStringLiteral("template_detail.json")));
    QSignalSpy spy(templates(), &CXmmbManager::signal_getxmmbinfo);
    TemplateDetail detail;
    templates()->requestGetXmmbInfo(9007199254741017LL);
    QVERIFY(spy.wait());
    QCOMPARE(spy.first(), (QVariantList {9007199254741017LL}));
    QVERIFY(templates()->templateDetail(detail, 9007199254741017LL));
    QCOMPARE(detail.summaryList.size(), 2);
    QCOMPARE(detail.summaryList.first().itemList.size(), 2);
    // For an id that was not loaded the call returns false and must leave the caller's object as
    // it was, so a name set beforehand shows any write.
    TemplateDetail other;
    other.name = QStringLiteral("unchanged");
    QVERIFY(!templates()->templateDetail(other, 100));
    QCOMPARE(other.name, QStringLiteral("unchanged"));
}

// The same request is sent twice, first refused and then accepted. Comparing the whole list at the
// end proves that exactly one tip came and that it belongs to the second.
void TestXmmbManager::projectSavedAsTemplateShowsTip()
{
    QStringList tips;
    datahooks::setTipFunction([&tips](const QString &text) { tips << text; });
    m_service.server.route("POST", kFromProject,
        {orvtest::Answer::envelopeRaw(500, "null"), orvtest::Answer::envelopeRaw(200, "null")});
    ReplyWatcher replies(&CWebService::signal_response_xmtoxmmb);
    templates()->requestXmToXmmb(5, QStringLiteral("项目模板"), 2);
    QTRY_COMPARE(replies.count, 1);
    QVERIFY(tips.isEmpty());
    templates()->requestXmToXmmb(5, QStringLiteral("项目模板"), 2);
    QTRY_COMPARE(tips, (QStringList {QStringLiteral("生成模板成功")}));
}

// Loads a good state first, then lets seven kinds of request fail with code 500 and checks that
// neither signals nor cached lists moved.
void TestXmmbManager::failuresChangeNothing()
{
    loadAll();
    for (const QString &path :
        {kAddClass, kRenameClass, kDeleteClass, kPersonalClasses, kAllClasses, kDetail, kPersonalTemplates})
        m_service.answer(path, "null", 500);
    QSignalSpy lists(templates(), &CXmmbManager::signal_getxmmblmlist);
    QSignalSpy deleted(templates(), &CXmmbManager::signal_deletexmmblm);
    QSignalSpy detail(templates(), &CXmmbManager::signal_getxmmbinfo);
    QSignalSpy templatesChanged(templates(), &CXmmbManager::signal_getxmmblist);
    ReplyWatcher added(&CWebService::signal_response_addxmmbclass);
    ReplyWatcher renamed(&CWebService::signal_response_editxmmbclass);
    ReplyWatcher removed(&CWebService::signal_response_deletexmmbclass);
    ReplyWatcher personal(&CWebService::signal_response_getxmmbgrmblmlist);
    ReplyWatcher opened(&CWebService::signal_response_getxmmbinfo);
    ReplyWatcher all(&CWebService::signal_response_getxmmballlmlist);
    ReplyWatcher listed(&CWebService::signal_response_getxmmbgrmblist);
    templates()->requestAddXmmbClass(QStringLiteral("x"));
    templates()->requestEditXmmbClass(2, QStringLiteral("x"));
    templates()->requestDeleteXmmbClass(2);
    templates()->requestGetXmmbGrmbLmList();
    templates()->requestGetXmmbInfo(1);
    templates()->requestGetXmmbAllLmList();
    templates()->requestGetXmmbGrmbList(2);
    // Each of the seven requests has its own watcher, and their sum must reach 7 before the
    // absence of signals is checked. Checking sooner would pass merely because the answers had not
    // come yet.
    QTRY_COMPARE(added.count + renamed.count + removed.count + personal.count + opened.count + all.count
            + listed.count,
        7);
    QCOMPARE(lists.count() + deleted.count() + detail.count() + templatesChanged.count(), 0);
    QCOMPARE(categoryIds(templates()->templateCategories().personal), (QList<qint64> {2, 3}));
    QCOMPARE(templates()->templatesOfCategory(false, 2).size(), 1);
}

void TestXmmbManager::aListThatDoesNotComeIsToldAndKeepsWhatWasRead_data()
{
    // The number also picks the path in the test by position, so this order and the order of the
    // path list there have to stay the same.
    QTest::addColumn<int>("list"); // 0 own categories, 1 system ones, 2 both, 3 a category's templates
    QTest::addColumn<int>("answer"); // 0 refused, 1 no answer, 2 without the list
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("classId");
    const QList<QPair<int, QString>> answers = {{0, QStringLiteral("refused")},
        {1, QStringLiteral("no answer")}, {2, QStringLiteral("without list")}};
    // Three kinds of failure for two kinds of list give six rows; with the two rows added below
    // the test runs eight times. The last column is the category id expected in the signal, 2 for
    // templates and 0 for category lists.
    for (const auto &answer : answers) {
        QTest::addRow("own categories, %s", qPrintable(answer.second))
            << 0 << answer.first << int(MethodType_GetXmmbGrmbLmList) << qint64(0);
        QTest::addRow("a category's templates, %s", qPrintable(answer.second))
            << 3 << answer.first << int(MethodType_GetXmmbGrmbList) << qint64(2);
    }
    QTest::newRow("system categories without list")
        << 1 << 2 << int(MethodType_GetXmmbXtmbLmList) << qint64(0);
    QTest::newRow("both without a list") << 2 << 2 << int(MethodType_GetXmmbAllLmList) << qint64(0);
}

void TestXmmbManager::aListThatDoesNotComeIsToldAndKeepsWhatWasRead()
{
    QFETCH(int, list);
    QFETCH(int, answer);
    QFETCH(int, type);
    QFETCH(qint64, classId);
    // Has to come before the failing route is set: when both lists are requested, that route is
    // the same path loadAll() needs a good answer from.
    loadAll();
    const QString path
        = QList<QString> {kPersonalClasses, kSystemClasses, kAllClasses, kPersonalTemplates}.at(list);
    // Chooses the failure by the answer column, and for a missing list also by the request. List 2
    // with answer 2 gets an empty system list and no personal one: the manager must treat the
    // whole answer as failed, so even the system list it did receive may not empty the cache.
    const orvtest::Answer failure = answer == 0
        ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("忙"))
        : answer == 1 ? orvtest::Answer::httpStatus(502)
        : list == 2   ? orvtest::Answer::envelopeRaw(200, R"({"sysTemplateClass":[]})")
                      : orvtest::Answer::envelope(200, QVariant());
    m_service.server.route("POST", path, failure);
    const QList<qint64> systemBefore = categoryIds(templates()->templateCategories().system);
    QSignalSpy failed(templates(), &CXmmbManager::signal_xmmblistfailed);
    QSignalSpy lists(templates(), &CXmmbManager::signal_getxmmblmlist);
    QSignalSpy templatesChanged(templates(), &CXmmbManager::signal_getxmmblist);
    switch (list) {
    case 0:
        templates()->requestGetXmmbGrmbLmList();
        break;
    case 1:
        templates()->requestGetXmmbXtmbLmList();
        break;
    case 2:
        templates()->requestGetXmmbAllLmList();
        break;
    default:
        templates()->requestGetXmmbGrmbList(2);
    }
    QVERIFY(failed.wait());
    // One failed request gives exactly one signal, carrying the method type and the category id,
    // by which a listener can tell which of its lists did not come.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toInt(), type);
    QCOMPARE(failed.first().at(1).toLongLong(), classId);
    QCOMPARE(lists.count() + templatesChanged.count(), 0);
    QCOMPARE(categoryIds(templates()->templateCategories().personal), (QList<qint64> {2, 3}));
    QCOMPARE(categoryIds(templates()->templateCategories().system), systemBefore);
    QCOMPARE(templates()->templatesOfCategory(false, 2).size(), 1);
}

// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// its generated code needs the definition in view.
ORV_TEST_CLASS(TestXmmbManager, "net");
#include "tst_xmmbmanager.moc"
