// The activity tab against the loopback service: days newest first with
// each header above its rows, 26 rows a pass (60 records show 26, 26, 8 and
// no loading row after), the member filter with each member once, nothing
// shown twice, an answer that came while hidden rendered when shown, a failed
// or lost request ending in an error with a retry, and a pass that stops when
// the tab goes or a newer pass starts.
#include "membersfixture.h"

#include <projects/members/cprojectdynamicpage.h>

#include <projects/members/cmessagewidget.h>
#include <projects/members/ctimelinerowwidgets.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>

using namespace memberstest;

namespace {

constexpr qint64 kProject = 7001;

struct Record
{
    qint64 id;
    qint64 who;
    QString time; // "yyyy-MM-dd HH:mm:ss"
};

QVariantMap recordMap(const Record &r)
{
    return {{"id", r.id}, {"belongToResId", r.who}, {"belongToResType", 1},
        {"personName", r.who == 2001 ? QStringLiteral("李晓梅") : QStringLiteral("王大力")},
        {"descript", QStringLiteral("完成了任务「%1号货架验收」").arg(r.id)}, {"createTime", r.time}};
}

// n records, newest first, three a day, alternating between two members.
QList<Record> feed(int n)
{
    QList<Record> out;
    const QDateTime newest(QDate(2026, 12, 17), QTime(18, 0));
    for (int i = 0; i < n; ++i)
        out << Record {i + 1, i % 2 ? 2002 : 2001,
            newest.addSecs(-qint64(i) * 8 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    return out;
}

// The service pages the feed by "start" and "pageSize".
void routeFeed(servicetest::ServiceFixture &service, const QList<Record> &records)
{
    service.server.route("POST", kProcessPath, [records](const orvtest::RecordedRequest &request) {
        const int start = servicetest::headerText(request, "start").toInt();
        const int size = servicetest::headerText(request, "pageSize").toInt();
        QVariantList list;
        for (int i = start; i < records.size() && i < start + size; ++i)
            list << recordMap(records.at(i));
        return orvtest::Answer::envelope(200,
            QVariantMap {{"behSummaryBeanList", QVariantMap {{"count", records.size()}, {"list", list}}}});
    });
}

// Queues `action` when the first row of a pass enters the list, so that it
// runs right after that pass.
template <typename Action>
void queueOnFirstRow(CProjectDynamicPage &tab, Action action)
{
    auto done = std::make_shared<bool>(false);
    QObject::connect(tab.list()->model(), &QAbstractItemModel::rowsInserted, &tab, [done, action] {
        if (*done)
            return;
        *done = true;
        QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
    });
}

QStringList rowTexts(const CListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (auto *header = qobject_cast<CMessageWidget *>(list->itemWidget(item)))
            out << QStringLiteral("day ") + header->dayText();
        else
            out << item->data(CTimelineRowWidgets::TimeRole).toString();
    }
    return out;
}

// The names on the record rows.
QSet<QString> rowNames(const CListWidget *list)
{
    QSet<QString> out;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!qobject_cast<CMessageWidget *>(list->itemWidget(item)))
            out << item->data(CTimelineRowWidgets::NameRole).toString();
    }
    return out;
}

} // namespace

class TestProjectDynamicPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void daysNewestFirstWithHeadersAboveTheirRows();
    void passesOfTwentySixRows();
    void aLaterRecordNewerThanTheShownOnesTakesItsPlace();
    void filterListsEachMemberOnceAndNarrowsTheFeed();
    void aTabMadeAfterTheDetailsListsTheMembersCached();
    void answerWhileHiddenRenderedWhenShown();
    void emptyFeedAndFailuresEndTheLoadingState_data();
    void emptyFeedAndFailuresEndTheLoadingState();
    void passStopsWhenTheTabGoesOrANewerPassStarts();
    void answersDuringAPassNeverRunASecondWalkInsideIt();

private:
    void openProject(CProjectDynamicPage &tab, bool showFirst = true);
    servicetest::ServiceFixture m_service;
};

void TestProjectDynamicPage::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    QVERIFY(cacheProject(m_service,
        projectMap(kProject, servicetest::kUserId, {},
            {{servicetest::kUserId, "周建国", 1}, {2002, "王大力"}, {2001, "李晓梅"}, {2002, "王大力"}})));
}

void TestProjectDynamicPage::openProject(CProjectDynamicPage &tab, bool showFirst)
{
    tab.resize(700, 600);
    if (showFirst) {
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
    }
    tab.setProjectId(kProject);
    QVERIFY(tab.showsLoading());
    QSignalSpy process(CProjectManager::instance(), &CProjectManager::signal_response_getprojectprocess);
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kProject);
    CProjectManager::instance()->GetProjectProcess(kProject, 0, 999);
    QVERIFY(process.wait(5000));
    QVERIFY(detail.count() > 0 || detail.wait(5000));
}

void TestProjectDynamicPage::daysNewestFirstWithHeadersAboveTheirRows()
{
    routeFeed(m_service,
        {{1, 2001, "2026-12-17 09:15:00"}, {2, 2002, "2026-12-16 11:00:00"},
            {3, 2001, "2026-12-17 18:40:00"}});
    CProjectDynamicPage tab;
    openProject(tab);
    QTRY_COMPARE(tab.recordRowCount(), 3);
    QCOMPARE(
        rowTexts(tab.list()), QStringList({"day 2026-12-17", "18:40", "09:15", "day 2026-12-16", "11:00"}));
    // The rows in view have their widgets as soon as they are listed: a day
    // heading its item widget, a record a kept timeline row.
    for (int i = 0; i < tab.list()->count(); ++i) {
        QListWidgetItem *item = tab.list()->item(i);
        QVERIFY2(tab.list()->itemWidget(item) || CTimelineRowWidgets::of(tab.list())->widget(item),
            qPrintable(item->text()));
    }
    QCOMPARE(tab.stack()->currentIndex(), 1);
    QCOMPARE(tab.list()->item(1)->data(CTimelineRowWidgets::NameRole).toString(), QStringLiteral("李晓梅"));
    QVERIFY(orvtest::saveWindowShot(&tab, QStringLiteral("projects_activity_tab")));
}

void TestProjectDynamicPage::passesOfTwentySixRows()
{
    routeFeed(m_service, feed(60));
    CProjectDynamicPage tab;
    openProject(tab);
    QTRY_COMPARE(tab.recordRowCount(), 26);
    // A second answer for the same records (the project page asks too) shows
    // no further pass.
    {
        QSignalSpy again(CProjectManager::instance(), &CProjectManager::signal_response_getprojectprocess);
        CProjectManager::instance()->GetProjectProcess(kProject, 0, 999);
        QVERIFY(again.wait(5000));
        // The repaint, then the pass it queues.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(tab.recordRowCount(), 26);
    }
    for (int expected : {52, 60, 60}) {
        tab.list()->showLoadingRow();
        emit tab.list()->reachedBottom();
        QTRY_COMPARE(tab.recordRowCount(), expected);
        QVERIFY(!tab.list()->loadingRow());
    }
    // The same records again: nothing is shown twice.
    QSignalSpy process(CProjectManager::instance(), &CProjectManager::signal_response_getprojectprocess);
    CProjectManager::instance()->GetProjectProcess(kProject, 0, 999);
    QVERIFY(process.wait(5000));
    QTRY_VERIFY(!tab.list()->loadingRow());
    QCoreApplication::processEvents();
    QCOMPARE(tab.recordRowCount(), 60);
}

void TestProjectDynamicPage::aLaterRecordNewerThanTheShownOnesTakesItsPlace()
{
    // The third pass brings a record newer than every row shown.
    QList<Record> records = feed(60);
    records[55].time = QStringLiteral("2026-12-18 07:00:00");
    routeFeed(m_service, records);
    CProjectDynamicPage tab;
    openProject(tab);
    QTRY_COMPARE(tab.recordRowCount(), 26);
    for (int expected : {52, 60}) {
        tab.list()->showLoadingRow();
        emit tab.list()->reachedBottom();
        QTRY_COMPARE(tab.recordRowCount(), expected);
    }
    const QStringList texts = rowTexts(tab.list());
    QCOMPARE(texts.mid(0, 2), QStringList({"day 2026-12-18", "07:00"}));
    QCOMPARE(texts.count(QStringLiteral("day 2026-12-18")), 1);
    // Every row below its day, newest first, each record once.
    for (int i = 1; i < tab.list()->count(); ++i)
        QVERIFY2(
            tab.list()->item(i - 1)->text() >= tab.list()->item(i)->text(), qPrintable(QString::number(i)));
    QCOMPARE(texts.size() - texts.filter(QStringLiteral("day ")).size(), 60);
}

void TestProjectDynamicPage::filterListsEachMemberOnceAndNarrowsTheFeed()
{
    routeFeed(m_service, feed(10));
    CProjectDynamicPage tab;
    openProject(tab);
    QTRY_COMPARE(tab.filter()->count(), 4);
    QCOMPARE(tab.filter()->itemText(0), QStringLiteral("全部成员"));
    // By role first (the manager), then by name.
    QCOMPARE(tab.filter()->itemData(1).toLongLong(), servicetest::kUserId);
    QTRY_COMPARE(tab.recordRowCount(), 10);

    tab.filter()->setCurrentIndex(tab.filter()->findData(qlonglong(2001)));
    QTRY_COMPARE(tab.recordRowCount(), 5);
    QCOMPARE(rowNames(tab.list()), QSet<QString>({QStringLiteral("李晓梅")}));
    // A member without records: the empty state.
    tab.filter()->setCurrentIndex(tab.filter()->findData(qlonglong(servicetest::kUserId)));
    QTRY_VERIFY(tab.showsNoData());
    QCOMPARE(tab.recordRowCount(), 0);
}

// The tab is made when first chosen, often after the project's details
// came: its filter lists the cached members without waiting for another
// answer, never an empty box.
void TestProjectDynamicPage::aTabMadeAfterTheDetailsListsTheMembersCached()
{
    CProjectDynamicPage tab;
    tab.resize(700, 600);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    tab.setProjectId(kProject);
    QTRY_COMPARE(tab.filter()->count(), 4);
    QCOMPARE(tab.filter()->currentText(), QStringLiteral("全部成员"));
}

void TestProjectDynamicPage::answerWhileHiddenRenderedWhenShown()
{
    routeFeed(m_service, feed(4));
    CProjectDynamicPage tab;
    openProject(tab, false);
    QCoreApplication::processEvents();
    QCOMPARE(tab.recordRowCount(), 0);
    tab.show();
    QTRY_COMPARE(tab.recordRowCount(), 4);
}

void TestProjectDynamicPage::emptyFeedAndFailuresEndTheLoadingState_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("error");

    QTest::newRow("no activity") << 0 << false;
    QTest::newRow("refused") << 1 << true;
    QTest::newRow("no answer") << 2 << true;
}

void TestProjectDynamicPage::emptyFeedAndFailuresEndTheLoadingState()
{
    QFETCH(int, how);
    QFETCH(bool, error);
    if (how == 0)
        routeFeed(m_service, {});
    else if (how == 1)
        m_service.answer(kProcessPath, "null", 500, QStringLiteral("服务繁忙"));
    else
        m_service.server.route("POST", kProcessPath, orvtest::Answer::httpStatus(404));
    CProjectDynamicPage tab;
    tab.resize(700, 600);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    tab.setProjectId(kProject);
    CProjectManager::instance()->GetProjectProcess(kProject, 0, 999);
    QTRY_VERIFY(!tab.showsLoading());
    QCOMPARE(tab.showsError(), error);
    QCOMPARE(tab.showsNoData(), !error);
    if (!error)
        return;
    // The retry asks again; a good answer now fills the feed.
    routeFeed(m_service, feed(3));
    tab.findChild<QPushButton *>("retryButton")->click();
    QVERIFY(tab.showsLoading());
    QTRY_COMPARE(tab.recordRowCount(), 3);
}

void TestProjectDynamicPage::passStopsWhenTheTabGoesOrANewerPassStarts()
{
    routeFeed(m_service, feed(20));
    {
        CProjectDynamicPage tab;
        openProject(tab);
        QTRY_COMPARE(tab.filter()->count(), 4);
        QTRY_COMPARE(tab.recordRowCount(), 20);
        // A filter change while a pass runs: the old pass stops, the new one
        // shows only that member's records.
        tab.filter()->setCurrentIndex(0);
        queueOnFirstRow(
            tab, [&tab] { tab.filter()->setCurrentIndex(tab.filter()->findData(qlonglong(2001))); });
        tab.currentIndexChanged(0);
        QTRY_COMPARE(tab.filter()->currentData().toLongLong(), qlonglong(2001));
        QTRY_COMPARE(tab.recordRowCount(), 10);
        QCOMPARE(rowNames(tab.list()), QSet<QString>({QStringLiteral("李晓梅")}));
    }
    // The tab is destroyed by an event the pass lets through.
    auto *tab = new CProjectDynamicPage;
    QPointer<CProjectDynamicPage> alive(tab);
    queueOnFirstRow(*tab, [tab] { delete tab; });
    openProject(*tab);
    QTRY_VERIFY(!alive);
}

void TestProjectDynamicPage::answersDuringAPassNeverRunASecondWalkInsideIt()
{
    routeFeed(m_service, feed(60));
    CProjectDynamicPage tab;
    // The project record arrives as the first pass adds its rows: the filter
    // is rebuilt, which starts the feed over; one pass of 26 rows results.
    bool delivered = false;
    queueOnFirstRow(tab, [&delivered, &tab] {
        emit CProjectManager::instance()->signal_response_getprojectdetail(kProject);
        // The paint that follows rebuilds the filter.
        tab.repaint();
        delivered = true;
    });
    openProject(tab);
    QTRY_VERIFY(delivered);
    QTRY_COMPARE(tab.filter()->count(), 4);
    QTRY_COMPARE(tab.recordRowCount(), 26);
    QCoreApplication::processEvents();
    QCOMPARE(tab.recordRowCount(), 26);
}

ORV_TEST_CLASS(TestProjectDynamicPage, "net");

#include "tst_cprojectdynamicpage.moc"
