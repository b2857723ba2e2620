// The project cards of a project list: the days text and bar by state and
// days (none without an end date), the sub-project rows kept by id across
// fills (added once, refreshed in place, removed when their id leaves),
// folding that only unfolds rows there are, the month header's height, the
// unread dot re-read on every team message, and presses passed on as the
// project's id.
#include "settingsfixture.h"

#include <projects/settings/cprojectcinfoitem.h>
#include <projects/settings/cprojectinfoitem.h>

#include <data/im/cmessagemanager.h>
#include <data/im/imhostrecords.h>
#include <support/machinezone.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QProgressBar>

using namespace settingstest;

namespace {

constexpr qint64 kProject = 7501;

// A record as the list hands it to a card, with the sub-project ids given.
TaskBo cardRecord(qint64 id, const QString &title, const QList<qint64> &children = {})
{
    TaskBo record;
    record.fromMap(shapedProject(id, Shape()));
    TaskSummaryBean &s = record.summaryBean;
    s.title = title;
    s.createDate = QDateTime(QDate(2026, 5, 12), QTime(9, 30), Qt::OffsetFromUTC, 8 * 3600);
    s.endDate = QDate(2026, 12, 31);
    s.daysRemaining = QStringLiteral("14");
    s.progress = 40;
    for (qint64 child : children)
        record.childIds.insert(child);
    return record;
}

bool cacheSubProject(
    servicetest::ServiceFixture &service, qint64 id, const QString &title, qint64 manager = kMe)
{
    Shape sub;
    sub.parentId = kProject;
    sub.manager = manager;
    sub.extra = {{"title", title}, {"isGetInto", 1}};
    return cacheShaped(service, id, sub);
}

QStringList rowTitles(const CProjectInfoItem &card)
{
    QStringList titles;
    for (CProjectCInfoItem *row : card.subProjectRows())
        titles << row->project().summaryBean.title;
    return titles;
}

void teamMessage(qint64 projectId)
{
    HostChatMessage message;
    message.sessionType = 1;
    message.senderId = "2002";
    message.sessionId = "8800";
    message.content = "王大力: 货架图纸已更新";
    message.teamTaskId = projectId;
    CMessageManager::instance()->onNewMessage(message);
}

} // namespace

class TestProjectCards : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void daysTextAndBar_data();
    void daysTextAndBar();
    void aNarrowCardKeepsTheNameWholeAndTheDaysClearOfTheBar_data();
    void aNarrowCardKeepsTheNameWholeAndTheDaysClearOfTheBar();
    void subProjectRowsAreKeptById();
    void foldingUnfoldsOnlyRowsThereAre();
    void monthHeaderAddsItsHeight();
    void theStartIsTheCreationDayAtTheService_data();
    void theStartIsTheCreationDayAtTheService();
    void unreadDotFollowsTeamMessages();
    void pressesNameTheProject();
    void screenshot();

private:
    servicetest::ServiceFixture m_service;
};

void TestProjectCards::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    addPeople({{kMe, "周建国"}, {2001, "李晓梅"}, {2002, "王大力"}});
}

void TestProjectCards::daysTextAndBar_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overdue");

    QTest::newRow("five days overdue") << 2 << "-5" << true << "超期5天" << true;
    QTest::newRow("seriously overdue") << 2 << "-120" << true << "严重超期" << true;
    QTest::newRow("far away") << 2 << "1500" << true << "剩余999+天" << false;
    QTest::newRow("no days from the service") << 2 << "" << true << "剩余--天" << false;
    QTest::newRow("finished") << 3 << "12" << true << "历时12天" << false;
    QTest::newRow("no end date") << 2 << "10" << false << "剩余10天" << false;
}

void TestProjectCards::daysTextAndBar()
{
    QFETCH(int, state);
    QFETCH(QString, days);
    QFETCH(bool, dated);
    QFETCH(QString, text);
    QFETCH(bool, overdue);
    TaskBo record = cardRecord(kProject, QStringLiteral("城南仓储中心改造"));
    record.summaryBean.tstate = state;
    record.summaryBean.daysRemaining = days;
    if (!dated)
        record.summaryBean.endDate = QDate();
    CProjectInfoItem card;
    // A card that showed an overdue project first keeps nothing of it.
    TaskBo before = cardRecord(kProject, QStringLiteral("城南仓储中心改造"));
    before.summaryBean.daysRemaining = QStringLiteral("-3");
    card.setProjectInfo(before);
    card.setProjectInfo(record);

    QCOMPARE(card.daysLabel()->isHidden(), !dated);
    QCOMPARE(card.progressBar()->isHidden(), !dated);
    QCOMPARE(card.daysLabel()->text(), text);
    QVERIFY(card.daysLabel()->styleSheet().contains(overdue ? "#fc4c45" : "#333333"));
    QCOMPARE(card.progressBar()->value(), overdue ? 100 : 40);
    QCOMPARE(card.progressBar()->styleSheet().contains("rgba(146, 126, 250, 255)"), overdue);
}

// The company's projects in a maximised window (about 1010 px a card) and
// in a 1280 x 800 one (about 640): a short name is never cut, the days text
// is whole and no part of the card is drawn over another.
void TestProjectCards::aNarrowCardKeepsTheNameWholeAndTheDaysClearOfTheBar_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("bar");
    QTest::newRow("maximised: the form's layout") << 1010 << true;
    QTest::newRow("just the form's width") << CProjectInfoItem::kFullWidth << true;
    QTest::newRow("1280 x 800") << 640 << false;
    QTest::newRow("1280 x 800, then maximised again") << -1010 << true;
}

void TestProjectCards::aNarrowCardKeepsTheNameWholeAndTheDaysClearOfTheBar()
{
    QFETCH(int, width);
    QFETCH(bool, bar);
    const QString title = QStringLiteral("设备管理平台升级");
    TaskBo record = cardRecord(kProject, title);
    record.summaryBean.daysRemaining = QStringLiteral("102");
    CProjectInfoItem card;
    card.setProjectInfo(record);
    card.resize(width < 0 ? 640 : width, card.expandedHeight());
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    if (width < 0)
        card.resize(-width, card.expandedHeight());
    QTRY_COMPARE(card.progressBar()->isVisible(), bar);
    card.body()->layout()->activate();
    QVERIFY(card.daysLabel()->isVisible());
    QCOMPARE(card.daysLabel()->text(), QStringLiteral("剩余102天"));
    // The name is cut again once the layout has settled.
    QTRY_COMPARE(card.titleLabel()->text(), title);
    QVERIFY(card.titleLabel()->width() >= card.titleLabel()->fontMetrics().horizontalAdvance(title));
    QVERIFY(card.daysLabel()->width()
        >= card.daysLabel()->fontMetrics().horizontalAdvance(card.daysLabel()->text()));
    // Every shown part in its own room inside the card.
    QList<QWidget *> parts {card.titleLabel(), card.managerLabel(), card.daysLabel()};
    if (bar)
        parts << card.progressBar();
    for (int i = 0; i < parts.size(); ++i) {
        const QRect a(parts.at(i)->mapTo(card.body(), QPoint()), parts.at(i)->size());
        QVERIFY2(card.body()->rect().contains(a), qPrintable(parts.at(i)->objectName()));
        for (int j = i + 1; j < parts.size(); ++j) {
            const QRect b(parts.at(j)->mapTo(card.body(), QPoint()), parts.at(j)->size());
            QVERIFY2(!a.intersects(b),
                qPrintable(parts.at(i)->objectName() + QStringLiteral(" over ") + parts.at(j)->objectName()));
        }
    }
}

void TestProjectCards::subProjectRowsAreKeptById()
{
    QVERIFY(cacheSubProject(m_service, 7603, QStringLiteral("C区消防验收")));
    QVERIFY(cacheSubProject(m_service, 7601, QStringLiteral("A区货架安装")));
    QVERIFY(cacheSubProject(m_service, 7602, QStringLiteral("B区照明改造")));
    CProjectInfoItem card;
    // 7604 is not held by the projects manager: no row for it.
    card.setProjectInfo(cardRecord(kProject, QStringLiteral("城南仓储中心改造"), {7602, 7604, 7601, 7603}));
    QCOMPARE(rowTitles(card), (QStringList {"A区货架安装", "B区照明改造", "C区消防验收"}));
    QVERIFY(!card.footer()->isHidden());
    CProjectCInfoItem *second = card.subProjectRow(7602);
    QVERIFY(second);

    // The sub-project is renamed: its row shows the new name, and stays the same row.
    QVERIFY(cacheSubProject(m_service, 7602, QStringLiteral("B区照明与监控改造")));
    QCOMPARE(card.subProjectRow(7602), second);
    QCOMPARE(second->nameLabel()->toolTip(), QStringLiteral("B区照明与监控改造"));
    card.setProjectInfo(cardRecord(kProject, QStringLiteral("城南仓储中心改造"), {7602, 7603}));
    QCOMPARE(rowTitles(card), (QStringList {"B区照明与监控改造", "C区消防验收"}));
    QCOMPARE(card.subProjectRow(7602), second);
    QVERIFY(!card.subProjectRow(7601));

    // The last sub-project leaves: no rows, no footer.
    card.setProjectInfo(cardRecord(kProject, QStringLiteral("城南仓储中心改造")));
    QVERIFY(card.subProjectRows().isEmpty());
    QVERIFY(card.footer()->isHidden());
    QVERIFY(card.childPage()->isHidden());
}

void TestProjectCards::foldingUnfoldsOnlyRowsThereAre()
{
    CProjectInfoItem card;
    // Sub-projects the manager does not hold: the footer shows, nothing to unfold.
    card.setProjectInfo(cardRecord(kProject, QStringLiteral("城南仓储中心改造"), {7611}));
    card.show();
    QSignalSpy expand(&card, &CProjectInfoItem::signal_expand);
    QTest::mousePress(card.foldArrow(), Qt::LeftButton);
    QCOMPARE(expand.count(), 1);
    QCOMPARE(expand.first(), (QVariantList {kProject, 1}));
    QVERIFY(card.foldArrow()->styleSheet().contains("pingjia_close"));
    // No row to show: the fold-out page is not even made.
    QVERIFY(!card.childPage());
    QTest::mousePress(card.foldArrow(), Qt::LeftButton);
    QCOMPARE(expand.last(), (QVariantList {kProject, 0}));

    QVERIFY(cacheSubProject(m_service, 7611, QStringLiteral("A区货架安装")));
    QVERIFY(cacheSubProject(m_service, 7612, QStringLiteral("B区照明改造")));
    card.setProjectInfo(cardRecord(kProject, QStringLiteral("城南仓储中心改造"), {7611, 7612}));
    QTest::mousePress(card.foldArrow(), Qt::LeftButton);
    QVERIFY(card.isExpanded());
    QVERIFY(!card.childPage()->isHidden());
    QCOMPARE(card.childPage()->maximumHeight(), 2 * CProjectInfoItem::kSubRowHeight + 1);
    // The page made late still unfolds between the card's body and its footer.
    QTRY_VERIFY(card.childPage()->geometry().top() >= card.body()->geometry().bottom()
        && card.childPage()->geometry().bottom() < card.footer()->geometry().top());
    // A new fill folds again without telling the list.
    expand.clear();
    card.setProjectInfo(cardRecord(kProject, QStringLiteral("城南仓储中心改造"), {7611, 7612}));
    QVERIFY(!card.isExpanded());
    QVERIFY(card.childPage()->isHidden());
    QVERIFY(card.foldArrow()->styleSheet().contains("pingjia_open"));
    QCOMPARE(expand.count(), 0);
}

void TestProjectCards::monthHeaderAddsItsHeight()
{
    CProjectInfoItem card;
    card.setProjectInfo(cardRecord(kProject, QStringLiteral("城南仓储中心改造")));
    QCOMPARE(card.expandedHeight(), 135);
    // Not asked for: the header is not even made.
    card.setExpandButtonVisible(true, false);
    QVERIFY(!card.monthLabel());
    card.setExpandButtonVisible(true, true);
    QCOMPARE(card.expandedHeight(), 168);
    QCOMPARE(card.monthLabel()->text(), QStringLiteral("2026年5月"));
    QCOMPARE(card.startDate(), QDate(2026, 5, 12));
    card.setExpandButtonVisible(true, false);
    QCOMPARE(card.expandedHeight(), 135);
}

void TestProjectCards::theStartIsTheCreationDayAtTheService_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("created");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("month");
    const QDateTime firstMorning(QDate(2026, 6, 1), QTime(0, 30), Qt::OffsetFromUTC, 8 * 3600);
    const QDateTime lastEvening(QDate(2026, 5, 31), QTime(23, 30), Qt::OffsetFromUTC, 8 * 3600);
    QTest::newRow("a month's first morning, a machine a day behind")
        << QByteArray(orvtest::kDayBehindZone) << firstMorning << QDate(2026, 6, 1) << "2026年6月";
    QTest::newRow("a month's first morning, New York")
        << QByteArray("America/New_York") << firstMorning << QDate(2026, 6, 1) << "2026年6月";
    QTest::newRow("a month's last evening, a machine ahead near the date line")
        << QByteArray("Pacific/Kiritimati") << lastEvening << QDate(2026, 5, 31) << "2026年5月";
    QTest::newRow("a month's first morning, the service's zone")
        << QByteArray("Asia/Shanghai") << firstMorning << QDate(2026, 6, 1) << "2026年6月";
}

void TestProjectCards::theStartIsTheCreationDayAtTheService()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, created);
    const orvtest::MachineZone machine(zone);
    TaskBo record = cardRecord(kProject, QStringLiteral("城南仓储中心改造"));
    record.summaryBean.createDate = created.toLocalTime();
    CProjectInfoItem card;
    card.setProjectInfo(record);
    card.setExpandButtonVisible(true, true);
    QTEST(card.startDate(), "start");
    QTEST(card.monthLabel()->text(), "month");
}

void TestProjectCards::unreadDotFollowsTeamMessages()
{
    QVERIFY(cacheSubProject(m_service, 7621, QStringLiteral("A区货架安装")));
    CProjectInfoItem card;
    card.setProjectInfo(cardRecord(kProject, QStringLiteral("城南仓储中心改造"), {7621}));
    QVERIFY(card.unreadDot()->isHidden());
    teamMessage(7621);
    QVERIFY(card.unreadDot()->isHidden());
    QVERIFY(!card.subProjectRow(7621)->unreadDot()->isHidden());
    teamMessage(kProject);
    QVERIFY(!card.unreadDot()->isHidden());
    CMessageManager::instance()->clearMessage(1, kProject);
    // Another group's message: every card reads its own count again.
    teamMessage(7999);
    QVERIFY(card.unreadDot()->isHidden());
}

void TestProjectCards::pressesNameTheProject()
{
    QVERIFY(cacheSubProject(m_service, 7631, QStringLiteral("A区货架安装")));
    CProjectInfoItem card;
    card.setProjectInfo(cardRecord(kProject, QStringLiteral("城南仓储中心改造"), {7631}));
    card.show();
    QSignalSpy clicked(&card, &CProjectInfoItem::signal_projectClicked);
    QTest::mousePress(card.body(), Qt::LeftButton);
    QTest::mousePress(card.subProjectRow(7631)->nameLabel(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).first().toLongLong(), kProject);
    QCOMPARE(clicked.at(1).first().toLongLong(), qint64(7631));
}

// Three cards in a list the way a projects panel holds them: the first with
// its month header, pinned, urgent and overdue, with unread chat and two
// sub-projects unfolded; a company project; a finished one without an end
// date that the user may no longer enter.
void TestProjectCards::screenshot()
{
    QVERIFY(cacheSubProject(m_service, 7641, QStringLiteral("A区货架安装与验收"), 2001));
    QVERIFY(cacheSubProject(m_service, 7642, QStringLiteral("B区照明改造"), 2002));
    teamMessage(kProject);
    teamMessage(7642);

    QListWidget list;
    list.setFrameShape(QFrame::NoFrame);
    list.setStyleSheet(QStringLiteral("QListWidget{background:rgb(238, 239, 244);}"));
    list.resize(900, 560);
    auto addCard = [&list](const TaskBo &record, bool month, bool unfold) {
        auto *card = new CProjectInfoItem;
        card->setProjectInfo(record);
        card->setExpandButtonVisible(false, month);
        auto *item = new QListWidgetItem(&list);
        list.setItemWidget(item, card);
        if (unfold)
            QTest::mousePress(card->foldArrow(), Qt::LeftButton);
        const int rows = card->isExpanded() ? card->subProjectRows().size() : 0;
        item->setSizeHint(QSize(0, card->expandedHeight() + rows * CProjectInfoItem::kSubRowHeight));
        return card;
    };
    TaskBo first = cardRecord(
        kProject, QStringLiteral("城南仓储中心改造工程第二期：货架分拣线与消防系统整体升级"), {7641, 7642});
    first.summaryBean.important = 2;
    first.summaryBean.topId = 88;
    first.summaryBean.daysRemaining = QStringLiteral("-5");
    CProjectInfoItem *top = addCard(first, true, true);

    TaskBo second = cardRecord(7502, QStringLiteral("智慧园区安防平台"));
    second.summaryBean.important = 1;
    second.summaryBean.ownerType = 40010001;
    second.summaryBean.progress = 65;
    second.summaryBean.daysRemaining = QStringLiteral("36");
    addCard(second, false, false);

    TaskBo third = cardRecord(7503, QStringLiteral("年度客户满意度调研"));
    third.summaryBean.tstate = 4;
    third.summaryBean.manager = 2001;
    third.summaryBean.managerName = QStringLiteral("李晓梅");
    third.summaryBean.endDate = QDate();
    third.memberBeans.clear();
    addCard(third, false, false);

    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The names are cut to the widths the layout gave them.
    const auto cutToWidth = [](CElidedLabel *label) {
        return label->text()
            == label->fontMetrics().elidedText(label->toolTip(), Qt::ElideRight, label->width() + 3);
    };
    QTRY_VERIFY(cutToWidth(top->titleLabel()));
    QTRY_VERIFY(cutToWidth(top->subProjectRow(7641)->nameLabel()));
    QVERIFY(top->titleLabel()->text().endsWith(QChar(0x2026)));
    QCOMPARE(top->titleLabel()->toolTip(), first.summaryBean.title);
    QVERIFY(!top->pinnedMark()->isHidden());
    QCOMPARE(top->stripe()->property("status").toString(), QStringLiteral("exigence"));
    QVERIFY(orvtest::saveWindowShot(&list, QStringLiteral("projects_project_cards")));
}

ORV_TEST_CLASS(TestProjectCards, "net");

#include "tst_projectcards.moc"
