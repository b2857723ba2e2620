// The company project list against the real managers on the loopback
// service: the project rows' looks, the department timeline with its
// request built from the filter panel, the panel's one-choice lists, the
// department list and the navigation to a clicked project.
#include <company/organization/orgnavigate.h>
#include <company/projectlist/cteambmxmpage.h>
#include <company/projectlist/cteamprojectitem.h>
#include <company/projectlist/cteamprojectwidget.h>
#include <company/projectlist/cteamxmfilterwidget.h>
#include <core/cnavigatemanager.h>
#include <core/cwebservice.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/failedanswers.h>
#include <support/machinezone.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

// The paths the loopback service is told to answer and the cases count requests on. init answers
// the first two; the member path is answered by the cases that need members, which reuse
// departments() for it.
const QString kProjectsPath = QStringLiteral("/tc/taskService/findProjectBoByDpmId");
const QString kDepartmentsPath = QStringLiteral("/tc/taskDepartmentService/findProjectDepartmentList");
const QString kMembersPath = QStringLiteral("/tc/taskDepartmentService/findDepartmentList");
// The company every page is opened for. Requests carry it as the text "501" in their taskId
// header.
constexpr qint64 kCompany = 501;

// 09:00 of a day at the service's UTC+8, the instant the service sends.
qint64 msOf(int year, int month, int day, const QTime &time = QTime(9, 0))
{
    // The fixed offset of 8 hours makes the instant independent of the machine's zone. 00:30 on 1
    // January 2027 gives 16:30 UTC on 31 December 2026, so a reader using another zone can land in
    // another day, month and year.
    return QDateTime(QDate(year, month, day), time, Qt::OffsetFromUTC, 8 * 3600).toMSecsSinceEpoch();
}

// One project as the service writes it, with ids and instants as strings. Sub-project ids are the
// parent's times ten plus the position: project 12 with three has 120, 121 and 122. Their
// isGetInto alternates 0, 1, 0, which lets the scrolling case tell the icons apart by position.
QJsonObject project(qint64 id, const QString &title, qint64 created, int subProjects = 0)
{
    QJsonObject map {{"id", QString::number(id)}, {"title", title}, {"tstate", 2}, {"important", 1},
        {"progress", 40}, {"createDate", QString::number(created)}, {"endDate", "2027-03-01"},
        {"daysRemaining", "74"}, {"isGetInto", 1}, {"managerName", QStringLiteral("王建国")}};
    QJsonArray subs;
    for (int i = 0; i < subProjects; ++i)
        subs.append(QJsonObject {{"id", QString::number(id * 10 + i)},
            {"title", QStringLiteral("%1 子项目%2").arg(title).arg(i + 1)}, {"isGetInto", i % 2},
            {"managerName", QStringLiteral("林雨桐")}});
    // A project without sub-projects has no such key at all, rather than an empty list.
    if (subProjects > 0)
        map.insert("subProjectList", QJsonObject {{"count", subProjects}, {"list", subs}});
    return map;
}

// The count always equals the length of the list, so every answer is one complete page.
QByteArray page(const QJsonArray &projects)
{
    return QJsonDocument(QJsonObject {{"count", projects.size()}, {"list", projects}})
        .toJson(QJsonDocument::Compact);
}

// Three projects of two months of 2026 and one of 2025, the second with
// three sub-projects.
QJsonArray timeline()
{
    // Newest first, the order the rows are expected in. The creation dates decide the strips: 11
    // opens the list, 12 shares its month, 13 starts another month and 14 another year.
    return {project(11, QStringLiteral("智能网关 V3.0 研发"), msOf(2026, 11, 20)),
        project(12, QStringLiteral("边缘计算平台"), msOf(2026, 11, 3), 3),
        project(13, QStringLiteral("产线数字孪生"), msOf(2026, 8, 15)),
        project(14, QStringLiteral("仓储机器人二期"), msOf(2025, 12, 1))};
}

// 300 projects, ids 1000 on, a month every 7, every fifth with two
// sub-projects.
QJsonArray manyProjects()
{
    // Integer division puts seven projects on one day, and each group lies 31 days before the one
    // above. No month is longer than 31 days, so each group falls into an earlier month. The last
    // project with sub-projects is 1295, as 295 is the highest multiple of five below 300.
    QJsonArray many;
    for (int i = 0; i < 300; ++i)
        many.append(project(1000 + i, QStringLiteral("项目%1").arg(i),
            msOf(2026, 12, 1) - qint64(i / 7) * 31 * 86400000LL, i % 5 == 0 ? 2 : 0));
    return many;
}

// Serves as the department list and, on the other path, as the member list. The departments are
// out of order on purpose, so that a sorted list proves the sorting. Four departments with two
// members each make eight members.
QByteArray departments()
{
    // Member ids are the department's times 100 plus 1 or 2, and the name carries the department:
    // "成员3甲" is 301 and "成员3乙" is 302. The member case works the id back out of the name.
    auto department
        = [](qint64 id, const QString &name, int defaultType, int counter, const QString &manager) {
              return QJsonObject {{"id", QString::number(id)}, {"name", name},
                  {"taskId", QString::number(kCompany)}, {"defaultType", defaultType}, {"counter", counter},
                  {"managerName", manager},
                  {"memberList",
                      QJsonArray {QJsonObject {{"id", QString::number(id * 100 + 1)},
                                      {"pname", QStringLiteral("成员%1甲").arg(id)}},
                          QJsonObject {{"id", QString::number(id * 100 + 2)},
                              {"pname", QStringLiteral("成员%1乙").arg(id)}}}}};
          };
    // Department 0 stands for all departments. Only 3 and 5 have a manager, which is what the
    // heading's manager group depends on.
    return QJsonDocument(QJsonObject {{"list",
                             QJsonArray {department(3, QStringLiteral("研发中心"), 0, 18, "王建国"),
                                 department(0, QStringLiteral("所有部门"), 1, 60, ""),
                                 department(4, QStringLiteral("市场部"), 0, 9, ""),
                                 department(5, QStringLiteral("总经办"), 1, 4, "陈思远")}}})
        .toJson(QJsonDocument::Compact);
}

// Header texts travel as percent-encoded UTF-8; they are decoded here so that cases can compare
// with plain strings.
QString header(const orvtest::RecordedRequest &request, const char *name)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(request.header(name)));
}

} // namespace

// Every case gets a freshly started service with default answers, and mostly a widget from
// openWidget. Cases that count requests settle the earlier ones, note the count, act, and ask the
// fixture for one more, so a late opening request is not taken for theirs. Cards exist for rows
// near the view, so heights are read from the list's items and looks from rowOf, which may be
// null.
class TestCompanyProjects : public QObject
{
    Q_OBJECT
private slots:
    // A failure here makes QtTest skip the case. The answers are set before any page exists, as a
    // page asks as soon as it is activated.
    void init()
    {
        QVERIFY(m_service.start());
        m_service.answer(kProjectsPath, page(timeline()));
        m_service.answer(kDepartmentsPath, departments());
        // One object runs all the cases, so ids recorded by an earlier one would otherwise still
        // be there.
        m_navigated.clear();
        // Navigation is caught here: the target's id is noted and nothing is opened.
        orgnavigate::setNavigator([this](const NavigateParam &param) { m_navigated << param.objectId; });
    }
    void cleanup()
    {
        // Removed first, so that replies handled while settling cannot reach the recorder any
        // more.
        orgnavigate::setNavigator(nullptr);
        // What the case's page still asked is answered by this case's server:
        // a request left queued for a server the next case replaces ends
        // only at the client's time-out, which the next settle would wait for.
        QVERIFY(servicetest::settleReplies(m_service));
    }

    // ------------------------------------------------------------- rows

    void aRowShowsStateLevelAndTimeFromTheRecord_data()
    {
        // "time" is the status expected of both the bar and the days text, and "dated" whether the
        // two are shown. "runing" is spelled as the row's property has it; the comparison is
        // exact.
        QTest::addColumn<int>("tstate");
        QTest::addColumn<int>("important");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("dated");
        QTest::newRow("running, important") << 3 << 1 << "20"
                                            << "2027-01-10"
                                            << "runing"
                                            << "general" << 40 << "normal" << true;
        QTest::newRow("finished, urgent") << 2 << 2 << "5"
                                          << "2027-01-10"
                                          << "finish"
                                          << "exigence" << 40 << "normal" << true;
        QTest::newRow("stopped, plain") << 4 << 0 << "5"
                                        << "2027-01-10"
                                        << "stop"
                                        << "normal" << 40 << "normal" << true;
        // The record says 40 percent, as in the other rows; the negative days alone turn it into
        // 100 and "outTime".
        QTest::newRow("overdue fills the bar") << 0 << 0 << "-12"
                                               << "2026-12-01"
                                               << "runing"
                                               << "normal" << 100 << "outTime" << true;
        // State 9 and level 7 have no look of their own, so the ones of the first record, running
        // and general, stay.
        QTest::newRow("unknown values keep the looks") << 9 << 7 << "5"
                                                       << "2027-01-10"
                                                       << "runing"
                                                       << "general" << 40 << "normal" << true;
        // An empty text gives an invalid QDate. The bar still holds 40 and its normal status; it
        // is merely not shown.
        QTest::newRow("no end date hides the time") << 3 << 1 << ""
                                                    << ""
                                                    << "runing"
                                                    << "general" << 40 << "normal" << false;
    }
    void aRowShowsStateLevelAndTimeFromTheRecord()
    {
        QFETCH(int, tstate);
        QFETCH(int, important);
        QFETCH(QString, days);
        QFETCH(QString, endDate);
        // Every row starts from a running important project, so that an
        // unknown value shows what it keeps.
        CTeamProjectItem row;
        TaskBo first;
        first.summaryBean.id = 1;
        first.summaryBean.tstate = 3;
        first.summaryBean.important = 1;
        // A row is filled again and again in the list, so the case fills it twice; the checks are
        // about what the second record changes.
        row.setProject(first);
        TaskBo record;
        record.summaryBean.id = 7;
        // With automatic text format this title would come out bold and lose its tags; the last
        // check asks for plain text.
        record.summaryBean.title = QStringLiteral("<b>智能网关</b>");
        record.summaryBean.tstate = tstate;
        record.summaryBean.important = important;
        record.summaryBean.progress = 40;
        record.summaryBean.daysRemaining = days;
        record.summaryBean.endDate = QDate::fromString(endDate, Qt::ISODate);
        record.summaryBean.isGetInto = 1;
        row.resize(900, row.sizeHint().height());
        row.show();
        // Filled after show, so the looks must change on a row that is already visible.
        row.setProject(record);
        QTEST(row.stateLabel()->property("status").toString(), "state");
        QTEST(row.levelBar()->property("status").toString(), "level");
        QTEST(row.progressBar()->value(), "progress");
        QTEST(row.progressBar()->property("status").toString(), "time");
        QTEST(row.daysLabel()->property("status").toString(), "time");
        // isVisibleTo asks for the label's own state within the row, independent of whether the
        // window is on screen.
        QTEST(row.progressBar()->isVisibleTo(&row), "dated");
        QTEST(row.daysLabel()->isVisibleTo(&row), "dated");
        QCOMPARE(row.titleLabel()->textFormat(), Qt::PlainText);
    }

    // A row of the list in a maximised window (about 1010 px) and in a
    // 1280 x 800 one (about 640): a short title is never cut, the days text
    // is whole and no part of the row is drawn over another.
    void aNarrowRowKeepsTheTitleWholeAndTheDaysClearOfTheBar_data()
    {
        QTest::addColumn<int>("width"); // negative: first narrow, then this wide
        QTest::addColumn<bool>("bar");
        QTest::newRow("maximised") << 1010 << true;
        // The boundary itself: at exactly kFullWidth the bar must still be there.
        QTest::newRow("just wide enough") << CTeamProjectItem::kFullWidth << true;
        QTest::newRow("1280 x 800") << 640 << false;
        // Minus 1010 means 640 first, then 1010. It catches a bar that was hidden in the narrow
        // row and does not come back.
        QTest::newRow("1280 x 800, then maximised") << -1010 << true;
    }
    void aNarrowRowKeepsTheTitleWholeAndTheDaysClearOfTheBar()
    {
        QFETCH(int, width);
        QFETCH(bool, bar);
        const QString title = QStringLiteral("设备管理平台升级");
        CTeamProjectItem row;
        // The style normally comes from the list. A row standing alone needs it set, or its fonts
        // and sizes, and so the fit, would be different.
        row.setStyleSheet(CTeamProjectItem::listStyle());
        TaskBo record;
        record.summaryBean.id = 7;
        record.summaryBean.title = title;
        record.summaryBean.tstate = 2;
        record.summaryBean.progress = 40;
        record.summaryBean.daysRemaining = QStringLiteral("102");
        record.summaryBean.endDate = QDate(2027, 3, 31);
        record.summaryBean.isGetInto = 1;
        row.setProject(record);
        row.resize(width < 0 ? 640 : width, row.sizeHint().height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Widened after the window is exposed, so the change reaches a row that has already been
        // laid out narrow.
        if (width < 0)
            row.resize(-width, row.sizeHint().height());
        QTRY_COMPARE(row.progressBar()->isVisible(), bar);
        // A layout change is normally carried out later, from the event loop; activating it now
        // makes the geometry read below current.
        row.projectBlock()->layout()->activate();
        QVERIFY(row.daysLabel()->isVisible());
        QCOMPARE(row.daysLabel()->text(), QStringLiteral("剩余102天"));
        // The title is cut again once the layout has settled.
        QTRY_COMPARE(row.titleLabel()->text(), title);
        QLabel *days = row.daysLabel();
        // Compares the label's width with the width its text needs in its own font, so a cut days
        // text fails even where nothing overlaps.
        QVERIFY(days->width() >= days->fontMetrics().horizontalAdvance(days->text()));
        QList<QWidget *> parts {row.titleLabel(), row.managerLabel(), days};
        // A hidden bar keeps whatever geometry it had last, which would give false overlaps, so it
        // takes part only where it is expected to show.
        if (bar)
            parts << row.progressBar();
        QWidget *block = row.projectBlock();
        for (int i = 0; i < parts.size(); ++i) {
            // The parts may have different parents; mapping each to the block gives rectangles
            // that can be compared.
            const QRect a(parts.at(i)->mapTo(block, QPoint()), parts.at(i)->size());
            QVERIFY2(block->rect().contains(a), qPrintable(parts.at(i)->objectName()));
            // Starting at i + 1 compares each pair once and never a part with itself.
            for (int j = i + 1; j < parts.size(); ++j) {
                const QRect b(parts.at(j)->mapTo(block, QPoint()), parts.at(j)->size());
                QVERIFY2(!a.intersects(b),
                    qPrintable(
                        parts.at(i)->objectName() + QStringLiteral(" over ") + parts.at(j)->objectName()));
            }
        }
    }

    void theToggleOpensTheSubProjectsAndAPressReportsTheProject()
    {
        CTeamProjectItem row;
        TaskBo record;
        record.summaryBean.id = 12;
        // The project itself may not be entered. It must still open, close and report presses, and
        // only its title is greyed.
        record.summaryBean.isGetInto = 0;
        for (int i = 0; i < 3; ++i) {
            TaskBo sub;
            sub.summaryBean.id = 120 + i;
            sub.summaryBean.title = QString(80, QChar(0x957f)); // longer than the 306 px it gets
            record.subList << sub;
        }
        row.setProject(record);
        row.show();
        QVERIFY(row.toggleBar()->isVisible());
        QSignalSpy expand(&row, &CTeamProjectItem::signal_expand);
        QSignalSpy clicked(&row, &CTeamProjectItem::signal_projectClicked);
        QTest::mousePress(row.toggle(), Qt::LeftButton);
        // The arguments are the project and 1 for opened, 0 for closed. takeFirst also empties the
        // spy, so the next check sees the next signal.
        QCOMPARE(expand.takeFirst(), QVariantList({Q_INT64_C(12), 1}));
        // Three sub-projects at 60 each, plus 1. The list's item grows by the same 60 a row in the
        // timeline case.
        QCOMPARE(row.childPage()->height(), 181);
        // The property names what the next press does: it is "close" while the sub-projects are
        // open.
        QCOMPARE(row.toggle()->property("status").toString(), QStringLiteral("close"));
        QTest::mousePress(row.toggle(), Qt::LeftButton);
        QCOMPARE(expand.takeFirst(), QVariantList({Q_INT64_C(12), 0}));
        QVERIFY(!row.childPage()->isVisible());
        // A project the user may not enter is greyed but still reports.
        QVERIFY(!row.titleLabel()->isEnabled());
        QTest::mousePress(row.projectBlock(), Qt::LeftButton);
        QCOMPARE(clicked.takeFirst().at(0).toLongLong(), Q_INT64_C(12));
        // A sub-project reports through its project row, cut with its title whole as tip.
        auto *sub = qobject_cast<CTeamCProjectItem *>(row.childList()->itemWidget(row.childList()->item(1)));
        QVERIFY(sub);
        QVERIFY(sub->nameLabel()->text().endsWith(QChar(0x2026)));
        QCOMPARE(sub->nameLabel()->toolTip(), record.subList.at(1).summaryBean.title);
        // The press lands on the inner row, yet the signal checked is the outer row's, so whoever
        // listens needs a single connection for projects and sub-projects alike.
        QTest::mousePress(sub, Qt::LeftButton);
        QCOMPARE(clicked.takeFirst().at(0).toLongLong(), Q_INT64_C(121));
        // Without sub-projects there is no toggle.
        row.setProject(TaskBo());
        // The same row, filled with an empty record, must drop the toggle it had for three
        // sub-projects.
        QVERIFY(!row.toggleBar()->isVisible());
    }

    // ---------------------------------------------------- department page

    void theTimelineGroupsByMonthAndExpandingGrowsTheRow()
    {
        auto widget = openWidget();
        CTeamBmXmPage *bm = widget->departmentPage();
        QListWidget *list = bm->list();
        QCOMPARE(list->count(), 4);
        auto heightOf = [&](int row) { return list->item(row)->sizeHint().height(); };
        // First row: both strips; same month: none (with sub-projects +30);
        // another month: the month strip; another year: both.
        QCOMPARE(heightOf(0), 171);
        QCOMPARE(heightOf(1), 135);
        QCOMPARE(heightOf(2), 138);
        QCOMPARE(heightOf(3), 171);
        QCOMPARE(bm->titleLabel()->text(), QStringLiteral("所有部门（4）"));
        // "所有部门" has no manager to name, so the group is hidden.
        QVERIFY(!bm->managerGroup()->isVisible());
        CTeamProjectItem *row = bm->rowOf(12);
        QVERIFY(row);
        QVERIFY(!row->yearStrip()->isVisible());
        QTest::mousePress(row->toggle(), Qt::LeftButton);
        // The list does not measure its rows by itself: the item's size hint has to follow the
        // card, here from 135 to 315, or the opened rows would be drawn over the next project.
        QCOMPARE(heightOf(1), 135 + 3 * 60);
        // Polled, because a title may be cut at first and shown whole once the layout has its
        // final width.
        QTRY_COMPARE(bm->rowOf(11)->titleLabel()->text(), QStringLiteral("智能网关 V3.0 研发"));
        QVERIFY(orvtest::saveWindowShot(widget.get(), QStringLiteral("company_projects")));
    }

    void theHeadingsAreTheCreationMonthsAtTheService_data()
    {
        // New York and Kiritimati lie on either side of UTC+8, so a heading taken from machine
        // time goes wrong in opposite directions. The last row is the control, where both readings
        // agree.
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("a machine a day behind") << QByteArray(orvtest::kDayBehindZone);
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("a machine ahead near the date line") << QByteArray("Pacific/Kiritimati");
        QTest::newRow("the service's zone") << QByteArray("Asia/Shanghai");
    }

    // Projects made just after and just before midnight at UTC+8 on a
    // month's first day stand under their own months in any zone.
    void theHeadingsAreTheCreationMonthsAtTheService()
    {
        QFETCH(QByteArray, zone);
        // A named object, so that the zone holds until the case ends, through the opening of the
        // page and every check.
        const orvtest::MachineZone machine(zone);
        // At UTC-5 in New York, project 21 would count as 31 December 2026 and 23 as 30 November.
        // At UTC+14 in Kiritimati, project 22 would count as 1 January 2027. Each of these would
        // move a strip.
        m_service.answer(kProjectsPath,
            page({project(21, QStringLiteral("新年首日项目"), msOf(2027, 1, 1, QTime(0, 30))),
                project(22, QStringLiteral("岁末项目"), msOf(2026, 12, 31, QTime(23, 30))),
                project(23, QStringLiteral("同月项目"), msOf(2026, 12, 1, QTime(0, 10)))}));
        // Without the wait for rows, since openWidget waits for the four of timeline() and this
        // answer has three.
        auto widget = openWidget(false);
        CTeamBmXmPage *bm = widget->departmentPage();
        QListWidget *list = bm->list();
        QTRY_COMPARE(list->count(), 3);
        // Another year: both strips; the same month: none.
        QCOMPARE(list->item(0)->sizeHint().height(), 171);
        // 31 December follows 1 January in the list: another year, so both strips, although the
        // two instants are only an hour apart.
        QCOMPARE(list->item(1)->sizeHint().height(), 171);
        QCOMPARE(list->item(2)->sizeHint().height(), 105);
        const QList<std::pair<qint64, QDate>> made {
            {21, QDate(2027, 1, 1)}, {22, QDate(2026, 12, 31)}, {23, QDate(2026, 12, 1)}};
        for (const auto &[id, day] : made) {
            CTeamProjectItem *row = bm->rowOf(id);
            QVERIFY(row);
            // The date, the year text and the month text are checked separately, so a right date
            // with a wrong heading is noticed too.
            QCOMPARE(row->createDate(), day);
            QCOMPARE(row->yearLabel()->text(), QString::number(day.year()));
            QCOMPARE(row->monthLabel()->text(), QStringLiteral("%1月").arg(day.month()));
        }
    }

    void aNewAnswerClosesTheCardsInViewAndKeepsOthersOpen()
    {
        auto widget = openManyProjects();
        QVERIFY(widget);
        CTeamBmXmPage *bm = widget->departmentPage();
        QListWidget *list = bm->list();
        // Heights are compared with the item's own earlier one, so the case does not depend on
        // which strips the row carries.
        const int closedHeight = bm->itemOf(1000)->sizeHint().height();
        QTest::mousePress(bm->rowOf(1000)->toggle(), Qt::LeftButton);
        const int openHeight = bm->itemOf(1000)->sizeHint().height();
        QVERIFY(openHeight > closedHeight);
        // Out of view, and another card opened in view.
        QScrollBar *bar = list->verticalScrollBar();
        // A card exists only near the view. At the bottom, 1000 has none, and what is remembered
        // of its being open must live apart from the card.
        bar->setValue(bar->maximum());
        // 1295 is the last project with sub-projects and among the last five rows, so it is in
        // view at the bottom and has a toggle.
        QTRY_VERIFY(bm->rowOf(1295));
        QVERIFY(!bm->rowOf(1000));
        const int lastClosed = bm->itemOf(1295)->sizeHint().height();
        QTest::mousePress(bm->rowOf(1295)->toggle(), Qt::LeftButton);
        QVERIFY(bm->itemOf(1295)->sizeHint().height() > lastClosed);
        QSignalSpy answered(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getgsxmbmxmlist);
        // Stands for a changed filter: the page asks for the list again.
        bm->onResponseSxChanged();
        QVERIFY(answered.wait());
        // The rows are rebuilt some time after the answer, not within its signal. All three
        // conditions are needed: no rebuild waiting, the full list, and the card in view made.
        QTRY_VERIFY(!bm->rebuildPending() && list->count() == 300 && bm->rowOf(1295));
        // 1000 was out of view when the answer came and keeps its open height, while 1295, in
        // view, has gone back to the closed one.
        QCOMPARE(bm->itemOf(1000)->sizeHint().height(), openHeight);
        QCOMPARE(bm->itemOf(1295)->sizeHint().height(), lastClosed);
        QVERIFY(!bm->rowOf(1295)->isExpanded());
        // Scrolling back gives 1000 a card again, which must come up open to match the height its
        // item kept.
        bar->setValue(0);
        QTRY_VERIFY(bm->rowOf(1000));
        QVERIFY(bm->rowOf(1000)->isExpanded());
    }

    // Asking again empties the department manager's page until the answer:
    // an answer the page had not shown yet when it asked again is never
    // rebuilt from the emptied page, so no repaint meanwhile shows the list
    // empty, scrolled back to the top, its open cards closed.
    void askingAgainBeforeAnAnswerIsShownKeepsRowsPlaceAndOpenCards()
    {
        auto widget = openManyProjects();
        QVERIFY(widget);
        CTeamBmXmPage *bm = widget->departmentPage();
        QListWidget *list = bm->list();
        // No opening answer may still be on its way, or it would set off a rebuild in the middle
        // of the steps below.
        QVERIFY(servicetest::settleReplies(m_service));
        QTest::mousePress(bm->rowOf(1000)->toggle(), Qt::LeftButton);
        const int openHeight = bm->itemOf(1000)->sizeHint().height();
        QScrollBar *bar = list->verticalScrollBar();
        // Half-way down, both a jump to the top and a shortened list would change the bar's value.
        bar->setValue(bar->maximum() / 2);
        QTRY_VERIFY(!bm->rowOf(1000));
        // The place to hold, once before the new answer and once after it.
        const int scrolled = bar->value();

        // An answer in, not painted yet; then the page asks again.
        emit CDepartmentManager::instance()->signal_response_getgsxmbmxmlist(kCompany);
        QVERIFY(bm->rebuildPending());
        // Made after the signal above, so it counts just the answer to the request that follows.
        QSignalSpy answered(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getgsxmbmxmlist);
        bm->onResponseSxChanged();
        // repaint draws at once, without returning to the event loop. The next three checks
        // therefore see the page as it is between the question and the answer.
        bm->repaint();
        QCOMPARE(list->count(), 300);
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(bm->itemOf(1000)->sizeHint().height(), openHeight);

        // The real answer brings the same 300 projects, so the rebuild must leave count, place and
        // open card as they were.
        QVERIFY(answered.wait());
        QTRY_VERIFY(!bm->rebuildPending());
        QCOMPARE(list->count(), 300);
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(bm->itemOf(1000)->sizeHint().height(), openHeight);
    }

    // The rows are kept across answers: after a later answer every row,
    // and every card in view, is what a page that had only that answer
    // shows, whether the answer holds more projects, one fewer, far fewer,
    // the same ones or others (other months, so other strips and heights).
    void aLaterAnswerLeavesTheRowsAsAFreshPageShowsThem_data()
    {
        // The second answer's ids start at 3000 plus the shift. "one fewer, others" goes from 3000
        // to 3029 over to 3003 to 3031, so rows have to change their project and not just be cut
        // off at the end.
        QTest::addColumn<int>("firstCount");
        QTest::addColumn<int>("secondCount");
        QTest::addColumn<int>("shift");
        QTest::newRow("more") << 20 << 45 << 0;
        QTest::newRow("one fewer, others") << 30 << 29 << 3;
        QTest::newRow("far fewer") << 40 << 9 << 1;
        QTest::newRow("the same") << 25 << 25 << 0;
        // Shift 30 starts 7 x 31 = 217 days back, in April 2026. Project 3044, the fifteenth row,
        // is 341 days back and the first of 2025, so a year strip is needed in the middle of the
        // list.
        QTest::newRow("as many, others, a new year half-way") << 25 << 25 << 30;
    }
    void aLaterAnswerLeavesTheRowsAsAFreshPageShowsThem()
    {
        QFETCH(int, firstCount);
        QFETCH(int, secondCount);
        QFETCH(int, shift);
        // A month every 4 projects (shifted, so months fall elsewhere),
        // every third with two sub-projects.
        auto answer = [](int count, int shift) {
            // Everything follows from n, not from the position i: the same project has the same
            // title, date and sub-projects in both answers, while the shift moves the month
            // borders to other rows.
            QJsonArray many;
            for (int i = 0; i < count; ++i) {
                const int n = i + shift;
                many.append(project(3000 + n, QStringLiteral("项目%1").arg(n),
                    msOf(2026, 12, 1) - qint64(n / 4) * 31 * 86400000LL, n % 3 == 0 ? 2 : 0));
            }
            return page(many);
        };
        // What one row shows, copied out, so that the two pages can be compared after both have
        // gone on working.
        struct Row
        {
            qint64 id;
            int height;
            QString title;
            bool year;
            bool month;
        };
        // Goes through the items, which exist for every row. The title is empty where a row has no
        // card, so equal titles also mean that both pages made cards for the same rows.
        auto rowsOf = [](CTeamBmXmPage *bm) {
            QList<Row> rows;
            for (int i = 0; i < bm->list()->count(); ++i) {
                QListWidgetItem *item = bm->list()->item(i);
                // The item keeps the project's id in this role, and whether a year and a month
                // strip belong to it in the next two.
                const qint64 id = item->data(Qt::UserRole + 1).toLongLong();
                CTeamProjectItem *card = bm->rowOf(id);
                // The strips a card shows when it comes into view.
                rows.append({id, item->sizeHint().height(), card ? card->titleLabel()->text() : QString(),
                    item->data(Qt::UserRole + 2).toBool(), item->data(Qt::UserRole + 3).toBool()});
            }
            return rows;
        };
        m_service.answer(kProjectsPath, answer(firstCount, 0));
        auto widget = openWidget(false);
        CTeamBmXmPage *bm = widget->departmentPage();
        QTRY_COMPARE(bm->list()->count(), firstCount);
        // 3000 is the first project, so its card shows that the first answer has been turned into
        // rows before it is replaced.
        QTRY_VERIFY(bm->rowOf(3000));
        // Every answer to the opening requests is in: the next one is ours.
        QVERIFY(servicetest::settleReplies(m_service));
        m_service.answer(kProjectsPath, answer(secondCount, shift));
        QSignalSpy answered(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getgsxmbmxmlist);
        bm->onResponseSxChanged();
        QVERIFY(answered.wait());
        // With equal counts the list's size says nothing, so the wait also asks that no rebuild is
        // pending and that cards have been made.
        QTRY_VERIFY(!bm->rebuildPending() && bm->list()->count() == secondCount && bm->madeRowCount() > 0);
        QCoreApplication::processEvents();
        // Copied before the second page opens: both listen to the same department manager, and the
        // second one's requests make it announce again.
        const QList<Row> kept = rowsOf(bm);

        // The measure for the comparison: a page made now has had nothing but the second answer.
        auto fresh = openWidget(false);
        CTeamBmXmPage *other = fresh->departmentPage();
        QTRY_COMPARE(other->list()->count(), secondCount);
        QTRY_VERIFY(other->madeRowCount() > 0);
        QCoreApplication::processEvents();
        const QList<Row> expected = rowsOf(other);
        QCOMPARE(kept.size(), expected.size());
        for (int i = 0; i < kept.size(); ++i) {
            QCOMPARE(kept.at(i).id, expected.at(i).id);
            QCOMPARE(kept.at(i).height, expected.at(i).height);
            QCOMPARE(kept.at(i).title, expected.at(i).title);
            QCOMPARE(kept.at(i).year, expected.at(i).year);
            QCOMPARE(kept.at(i).month, expected.at(i).month);
            // Cards are compared beyond what the items hold, for a refilled card could keep a
            // strip, sub-projects or a height from its earlier project.
            if (CTeamProjectItem *card = bm->rowOf(kept.at(i).id)) {
                CTeamProjectItem *twin = other->rowOf(kept.at(i).id);
                // A row in view on one page must be in view on the other as well; a missing twin
                // fails here instead of being passed over.
                QVERIFY(twin);
                QCOMPARE(card->monthStrip()->isVisibleTo(card), twin->monthStrip()->isVisibleTo(twin));
                QCOMPARE(card->yearStrip()->isVisibleTo(card), twin->yearStrip()->isVisibleTo(twin));
                QCOMPARE(card->subProjectCount(), twin->subProjectCount());
                QCOMPARE(card->height(), twin->height());
            }
        }
    }

    void scrolledRowsShowTheirOwnProjectsStripsAndSubProjects()
    {
        auto widget = openManyProjects();
        QVERIFY(widget);
        CTeamBmXmPage *bm = widget->departmentPage();
        QListWidget *list = bm->list();
        // One open project, to see that its open state does not wander to other projects along
        // with the reused card.
        QTest::mousePress(bm->rowOf(1000)->toggle(), Qt::LeftButton);
        // The icons of a sub-project the user may not enter and of one they may.
        QStringList icons;
        // The icons are collected in the order not enterable, enterable. Sub-project s of a
        // project has isGetInto s % 2, so icons.at(s) is the one it must show.
        for (const int enterable : {0, 1}) {
            TaskBo sub;
            sub.summaryBean.isGetInto = enterable;
            CTeamCProjectItem fresh;
            fresh.setProject(sub);
            icons << fresh.iconLabel()->styleSheet();
        }
        // If the two icons were the same, the comparisons below would prove nothing.
        QVERIFY(icons.at(0) != icons.at(1));
        QScrollBar *bar = list->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // The most cards that showed projects with sub-projects at once.
        int heldWithSubProjects = 0;
        // Jumps down and up again, ending at the top, so cards are refilled from both directions
        // and the opened project comes back into view.
        for (const int value : {bar->maximum() / 2, bar->maximum(), bar->maximum() / 3, 0}) {
            bar->setValue(value);
            QTRY_VERIFY(bm->madeRowCount() > 0);
            int shown = 0;
            int withSubProjects = 0;
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem *item = list->item(i);
                const qint64 id = item->data(Qt::UserRole + 1).toLongLong();
                CTeamProjectItem *row = bm->rowOf(id);
                // Far from the view a project has no card; only the ones that have are checked.
                if (!row)
                    continue;
                ++shown;
                withSubProjects += (id - 1000) % 5 == 0 ? 1 : 0;
                // The card must have been filled for the very project it is placed on, not left
                // with its former one.
                QCOMPARE(row->projectId(), id);
                QCOMPARE(row->titleLabel()->text(), QStringLiteral("项目%1").arg(id - 1000));
                // Polled, as a card is moved to its place after the scrolling; its top must then
                // be that of its item.
                QTRY_COMPARE(row->geometry().top(), list->visualItemRect(item).top());
                QCOMPARE(row->height(), item->sizeHint().height());
                // Every fifth project has two sub-projects and the others none, counted from id
                // 1000. A card that held two before must answer 0 after a refill without any.
                QCOMPARE(row->subProjectCount(), (id - 1000) % 5 == 0 ? 2 : 0);
                QCOMPARE(row->toggleBar()->isVisibleTo(row), row->subProjectCount() > 0);
                // Seven projects share a month, so the strip belongs to the first of every seven:
                // 1000, 1007, 1014 and so on.
                QCOMPARE(row->monthStrip()->isVisibleTo(row), i == 0 || (id - 1000) % 7 == 0);
                // Only the first project was opened.
                QCOMPARE(row->isExpanded(), id == 1000);
                QCOMPARE(row->childPage()->isVisibleTo(row), id == 1000);
                // Its own sub-project rows, all shown, each with the icon
                // of whether the user may enter it.
                int subRows = 0;
                // A refilled card may hold rows it does not need now, as long as they are hidden,
                // so the hidden ones are left out of the count.
                for (int s = 0; s < row->childList()->count(); ++s)
                    subRows += row->childList()->item(s)->isHidden() ? 0 : 1;
                QCOMPARE(subRows, row->subProjectCount());
                for (int s = 0; s < row->subProjectCount(); ++s) {
                    auto *sub = qobject_cast<CTeamCProjectItem *>(
                        row->childList()->itemWidget(row->childList()->item(s)));
                    // The ids come from the parent's, 10050 and 10051 for project 1005, so a row
                    // left over from another project is noticed.
                    QCOMPARE(sub->projectId(), id * 10 + s);
                    QCOMPARE(sub->iconLabel()->styleSheet(), icons.at(s));
                }
            }
            // Guards the loop above, which would pass without checking anything if no card were
            // found.
            QVERIFY(shown >= 3);
            heldWithSubProjects = qMax(heldWithSubProjects, withSubProjects);
        }
        // Kept and refilled, not a screen of new rows per jump.
        const int cards = list->viewport()->findChildren<CTeamProjectItem *>().size();
        QVERIFY(cards < 80);
        // A project with sub-projects takes a card that has their rows: not
        // every card makes rows of its own as jumps refill it.
        const int subRows = list->viewport()->findChildren<CTeamCProjectItem *>().size();
        // If every card had made rows for two sub-projects there would be twice as many rows as
        // cards; there must even be fewer rows than cards.
        QVERIFY(subRows < cards);
        // However the kept cards lie, a project without sub-projects takes
        // a card without rows while there is one: rows are made only for as
        // many sub-projects as were on cards at once.
        QVERIFY2(subRows <= 2 * heldWithSubProjects,
            qPrintable(QStringLiteral("%1 rows for %2 cards").arg(subRows).arg(heldWithSubProjects)));
    }

    void theRequestCarriesTheFilterPanelsChoices_data()
    {
        // The last three columns are the decoded headers of the request; an empty text means that
        // nothing was chosen in that list.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("clicks"); // (list, row) pairs
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("important");
        QTest::addColumn<QString>("state");
        QTest::newRow("nothing chosen") << "" << QList<int>() << "create_date desc"
                                        << ""
                                        << "";
        // List 0 is the time order. Its row 1 drops the "desc", and the spaces around the name
        // must not be sent.
        QTest::newRow("oldest first, trimmed name") << "  网关 " << QList<int>({0, 1}) << "create_date"
                                                    << ""
                                                    << "";
        // Level row 1 is clicked, then row 0: only the later one is sent, as "2".
        QTest::newRow("a second level moves the choice")
            << "" << QList<int>({1, 1, 1, 0}) << "create_date desc"
            << "2"
            << "";
        // Level row 0 clicked twice sends no level, while row 1 of the states goes out as "3";
        // clearing one list leaves the others alone.
        QTest::newRow("a second click clears it")
            << "" << QList<int>({1, 0, 1, 0, 2, 1}) << "create_date desc"
            << ""
            << "3";
    }
    void theRequestCarriesTheFilterPanelsChoices()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, clicks);
        auto widget = openWidget();
        // The opening requests travel beside the flush and may arrive after
        // it: all answered before the count of the ones sent starts.
        QVERIFY(servicetest::settleReplies(m_service));
        CTeamXmFilterWidget *filter = widget->filterWidget();
        widget->departmentPage()->onBtnSxClicked();
        QVERIFY(filter->isVisible());
        filter->nameEdit()->setText(name);
        // The order gives the first number of each click pair its meaning: 0 time, 1 level, 2
        // state. The members, at 3, are here for the check of the clearing.
        const QList<CListWidget *> lists
            = {filter->timeList(), filter->levelList(), filter->stateList(), filter->memberList()};
        // Takes the numbers two at a time; with an empty list the body does not run.
        for (int i = 0; i + 1 < clicks.size(); i += 2) {
            QListWidget *list = lists.at(clicks.at(i));
            QListWidgetItem *item = list->item(clicks.at(i + 1));
            // A real click at the middle of the row, since the second click that clears a choice
            // depends on the mouse handling and not on the current row alone.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        }
        const int before = m_service.server.requestsTo(kProjectsPath).size();
        QTest::mouseClick(filter->okButton(), Qt::LeftButton);
        const auto sent = m_service.requestsTo(kProjectsPath, before + 1);
        const orvtest::RecordedRequest &request = sent.last();
        // The field keeps the text as typed; the trimming shows in the request.
        QCOMPARE(header(request, "taskName"), name.trimmed());
        QTEST(header(request, "sort"), "sort");
        QTEST(header(request, "important"), "important");
        QTEST(header(request, "state"), "state");
        // With no member chosen the header is left out altogether, not sent empty.
        QVERIFY(!request.hasHeader("memberIds"));
        QVERIFY(filter->isVisible());
        // "清除" clears every choice and sends nothing.
        QTest::mouseClick(filter->clearButton(), Qt::LeftButton);
        QVERIFY(filter->nameEdit()->text().isEmpty());
        for (QListWidget *list : lists)
            QVERIFY(!list->currentItem());
        // Settled before counting, so that a request wrongly sent by the clear button would have
        // arrived by now.
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kProjectsPath).size(), before + 1);
    }

    // The chosen option is told from a hovered one by a blue check mark
    // (both rows are the same pale grey); the others carry none.
    void theChosenOptionCarriesABlueCheckMark()
    {
        auto widget = openWidget();
        CTeamXmFilterWidget *filter = widget->filterWidget();
        widget->departmentPage()->onBtnSxClicked();
        // The click below needs the panel's window on screen, wherever the panel is parented.
        QVERIFY(QTest::qWaitForWindowExposed(filter->window()));
        CListWidget *levels = filter->levelList();
        QTest::mouseClick(
            levels->viewport(), Qt::LeftButton, {}, levels->visualItemRect(levels->item(0)).center());
        // Counts the blue pixels in a picture of the row. The limits ask for strong blue with
        // little red, so the pale grey ground, whose channels are all high, does not count; nor
        // does white.
        auto blueDots = [levels](int row) {
            QWidget *option = levels->itemWidget(levels->item(row));
            const QImage picture = option->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int count = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    count += c.blue() > 200 && c.red() < 140 && c.green() < 190;
                }
            }
            return count;
        };
        // Ten pixels at least, so that a stray blue one at the edge of a letter is not taken for a
        // mark. The other two rows must have none at all.
        QVERIFY2(blueDots(0) >= 10, "the chosen 非常重要 shows no check mark");
        QCOMPARE(blueDots(1), 0);
        QCOMPARE(blueDots(2), 0);
    }

    // The member picked in the panel goes with the request; a second click
    // on it takes it back, a click on another moves the choice.
    void theChosenMemberGoesWithTheRequest_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("chosen"); // the row whose member is sent, -1 for none
        // The numbers are rows of the member list. The expected id is worked out from the name in
        // the chosen row, so the case does not depend on how the names are sorted.
        QTest::newRow("one member") << QList<int> {2} << 2;
        QTest::newRow("clicked twice") << QList<int> {2, 2} << -1;
        QTest::newRow("another moves the choice") << QList<int> {2, 5} << 5;
    }
    void theChosenMemberGoesWithTheRequest()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, chosen);
        // Set before the page opens, because init gives this path no answer.
        m_service.answer(kMembersPath, departments());
        auto widget = openWidget();
        CTeamXmFilterWidget *filter = widget->filterWidget();
        widget->departmentPage()->onBtnSxClicked();
        CListWidget *members = filter->memberList();
        // The members come by a request of their own; clicking earlier would find no rows.
        QTRY_COMPARE(members->count(), 8);
        for (int row : rows)
            QTest::mouseClick(members->viewport(), Qt::LeftButton, {},
                members->visualItemRect(members->item(row)).center());
        const int before = m_service.server.requestsTo(kProjectsPath).size();
        QTest::mouseClick(filter->okButton(), Qt::LeftButton);
        // A copy, not a reference: the list it is taken from is a temporary that ends with this
        // statement.
        const orvtest::RecordedRequest request = m_service.requestsTo(kProjectsPath, before + 1).last();
        if (chosen < 0) {
            QVERIFY(!request.hasHeader("memberIds"));
            return;
        }
        // "成员<department>甲" is member <department>01, "乙" <department>02.
        const QString name = members->item(chosen)->text();
        // For "成员5乙", mid(2, 1) is "5", so the id is 5 x 100 + 2 = 502. Taking the length less
        // three also covers departments with more than one digit.
        const qint64 id
            = name.mid(2, name.size() - 3).toLongLong() * 100 + (name.endsWith(QStringLiteral("甲")) ? 1 : 2);
        QCOMPARE(servicetest::headerTexts(request, "memberIds"), QStringList {QString::number(id)});
    }

    void theDepartmentListIsSortedAndAPickClearsTheFilter()
    {
        auto widget = openWidget();
        CListWidget *list = widget->departmentList();
        QTRY_COMPARE(list->count(), 4);
        QStringList keys;
        for (int i = 0; i < list->count(); ++i)
            keys << list->item(i)->text();
        // The item's text is its sort key. The first number is 0 for department 0 and 1 for the
        // rest, the second is 0 where defaultType is 1, and the name decides last, so 总经办 comes
        // before the two ordinary departments.
        QCOMPARE(keys,
            QStringList({QStringLiteral("0_0_所有部门"), QStringLiteral("1_0_总经办"),
                QStringLiteral("1_1_市场部"), QStringLiteral("1_1_研发中心")}));
        // Kept to be compared after later answers: the same pointer means that the row was not
        // made anew.
        QListWidgetItem *research = widget->departmentItem(3);
        // A choice of the panel goes with a new department.
        CTeamXmFilterWidget *filter = widget->filterWidget();
        filter->levelList()->setCurrentRow(0);
        const int before = m_service.server.requestsTo(kProjectsPath).size();
        widget->onResponseBmClicked(3);
        // Checked right after the call, so the choice is cleared as part of changing the
        // department and cannot go with its request.
        QVERIFY(!filter->levelList()->currentItem());
        const auto sent = m_service.requestsTo(kProjectsPath, before + 1);
        QCOMPARE(header(sent.last(), "dpmId"), QStringLiteral("3"));
        CTeamBmXmPage *bm = widget->departmentPage();
        QTRY_COMPARE(bm->titleLabel()->text(), QStringLiteral("研发中心（4）"));
        // 研发中心 has a manager and 市场部, picked next, has an empty name, so the group must show and
        // then hide again.
        QVERIFY(bm->managerGroup()->isVisible());
        widget->onResponseBmClicked(4);
        QTRY_COMPARE(bm->titleLabel()->text(), QStringLiteral("市场部（4）"));
        QVERIFY(!bm->managerGroup()->isVisible());
        // Two replies within the delay rebuild once; kept rows stay.
        CDepartmentManager::instance()->FindProjectDepartmentList(kCompany, 0, 0);
        // Asked twice in a row, so that the second answer can arrive while the first one's delay
        // still runs.
        CDepartmentManager::instance()->FindProjectDepartmentList(kCompany, 0, 0);
        // The timer has to be seen running first; waiting only for it to be idle would pass before
        // any answer had come.
        QTRY_VERIFY(widget->refreshTimer()->isActive());
        QTRY_VERIFY(!widget->refreshTimer()->isActive());
        QCOMPARE(widget->departmentItem(3), research);
        // The same company again neither clears nor asks (counted once every
        // list asked above has come back).
        QVERIFY(servicetest::settleReplies(m_service));
        const int asked = m_service.server.requestsTo(kDepartmentsPath).size();
        widget->setTeamId(kCompany);
        // Looked at directly after the call, when a list that had been cleared would still be
        // empty.
        QCOMPARE(list->count(), 4);
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kDepartmentsPath).size(), asked);
    }

    // A project made in this company brings its page and departments again;
    // one made in another company leaves them.
    void aProjectMadeInTheCompanyAsksAgain_data()
    {
        // "asked" is the number of further requests expected on each of the two paths.
        QTest::addColumn<qint64>("owner");
        QTest::addColumn<int>("asked");
        QTest::newRow("this company") << kCompany << 1;
        QTest::newRow("another company") << qint64(777) << 0;
    }
    void aProjectMadeInTheCompanyAsksAgain()
    {
        QFETCH(qint64, owner);
        QFETCH(int, asked);
        auto widget = openWidget();
        // openWidget has settled the opening requests, so these counts are stable starting points.
        const int pages = m_service.server.requestsTo(kProjectsPath).size();
        const int departmentLists = m_service.server.requestsTo(kDepartmentsPath).size();
        // The service repeats the owner it was given, so the page can tell from the record whether
        // the project is one of its own.
        m_service.answer(QStringLiteral("/tc/taskService/addTaskByTemplate"),
            QJsonDocument(
                QJsonObject {{"id", "9001"}, {"title", QStringLiteral("新项目")},
                    {"ownerType", CProjectManager::kOwnerTypeCompany}, {"ownerId", QString::number(owner)}})
                .toJson(QJsonDocument::Compact));
        QSignalSpy made(CProjectManager::instance(), &CProjectManager::signal_response_addgsxm);
        NewProject project;
        project.title = QStringLiteral("新项目");
        project.ownerType = CProjectManager::kOwnerTypeCompany;
        project.ownerId = owner;
        CProjectManager::instance()->CreateProject(QVariant(), project);
        QVERIFY(made.wait());
        // Needed above all for the other company, where the proof is that nothing more was sent:
        // it gives a wrong request time to arrive.
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kProjectsPath).size() - pages, asked);
        QCOMPARE(m_service.server.requestsTo(kDepartmentsPath).size() - departmentLists, asked);
    }

    void aHiddenPageAsksOnlyWhenActivated()
    {
        CTeamProjectWidget widget;
        widget.activate(); // no company yet: nothing
        widget.setTeamId(kCompany);
        // Setting the company on a page not yet shown or activated sends nothing; settling first
        // makes the two zeros mean that.
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kDepartmentsPath).size(), 0);
        QCOMPARE(m_service.server.requestsTo(kProjectsPath).size(), 0);
        widget.resize(1200, 720);
        widget.show();
        widget.activate();
        QCOMPARE(header(m_service.requestsTo(kDepartmentsPath).first(), "taskId"), QStringLiteral("501"));
        // Before any department is picked the page asks for department 0, all departments.
        QCOMPARE(header(m_service.requestsTo(kProjectsPath).first(), "dpmId"), QStringLiteral("0"));
        QTRY_COMPARE(widget.departmentList()->count(), 4);
    }

    void theFilterOffersTheCompanysMembersOnceByName()
    {
        m_service.answer(kMembersPath, departments());
        auto widget = openWidget();
        CTeamXmFilterWidget *filter = widget->filterWidget();
        widget->departmentPage()->onBtnSxClicked();
        QTRY_COMPARE(filter->memberList()->count(), 8);
        QStringList names;
        for (int i = 0; i < filter->memberList()->count(); ++i)
            names << filter->memberList()->item(i)->text();
        // Sorted by QString's own comparison, which goes by code units and not by a language's
        // rules, so the panel must use the same order.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QVERIFY(orvtest::saveWindowShot(widget.get(), QStringLiteral("company_projects_filter")));
        // A press elsewhere hides the panel, one inside keeps it.
        filter->handleCapturedWindow(filter->okButton());
        QVERIFY(filter->isVisible());
        filter->handleCapturedWindow(widget->departmentList());
        QVERIFY(!filter->isVisible());
    }

    void onlyTheLastClickedProjectNavigates_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<qint64>>("navigated");
        // The code is the service's answer for project 12: 0 lets the user in, and 5 is one that
        // does not.
        QTest::newRow("may enter") << 0 << QList<qint64>({12});
        QTest::newRow("refused") << 5 << QList<qint64>();
    }
    void onlyTheLastClickedProjectNavigates()
    {
        QFETCH(int, code);
        CTeamBmXmPage bm;
        bm.setTeamId(kCompany);
        bm.onProjectClicked(11);
        bm.onProjectClicked(12);
        // The answer for 11 comes after 12 was clicked. It allows entry but must lead nowhere, as
        // a later click replaces the earlier one.
        bm.onResponseIsGoIntoXm(11, 0);
        bm.onResponseIsGoIntoXm(12, code);
        // The first answer for 12 ends the wait whatever its code. In the "refused" row this later
        // 0 would otherwise still open the project.
        bm.onResponseIsGoIntoXm(12, 0); // nothing pending any more
        QTEST(m_navigated, "navigated");
    }

    void activationsWithinTheDebounceAskOnce_data()
    {
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<int>("requests");
        // The limit lies somewhere between 300 and 600 ms; the case does not pin it down more
        // closely.
        QTest::newRow("300 ms") << Q_INT64_C(300) << 1;
        QTest::newRow("600 ms") << Q_INT64_C(600) << 2;
    }
    void activationsWithinTheDebounceAskOnce()
    {
        QFETCH(qint64, gap);
        qint64 now = 1000000;
        CTeamBmXmPage bm;
        // The page reads the time from this variable, by reference, so moving it forward takes the
        // place of sleeping.
        bm.setClock([&now] { return now; });
        bm.setTeamId(kCompany);
        // The first activation always asks; the second does so only when the gap is long enough.
        bm.activate();
        now += gap;
        bm.activate();
        QVERIFY(servicetest::settleReplies(m_service));
        // The cast gives the value the type of the "requests" column, which QTEST needs in order
        // to compare the two.
        QTEST(int(m_service.server.requestsTo(kProjectsPath).size()), "requests");
    }

    void anEmptyAnswerSaysThereAreNoProjects()
    {
        m_service.answer(kProjectsPath, page({}));
        // openWidget is told not to wait for rows, as none will come.
        auto widget = openWidget(false);
        CLoadingBaseWidget *frame = widget->departmentPage()->frame();
        QTRY_VERIFY(hasVisibleText(frame, QStringLiteral("暂无项目")));
        // Empty is an answer: the page says there are no projects and must not offer the failure
        // page with its button.
        QVERIFY(!frame->failurePageShown());
        QCOMPARE(widget->departmentPage()->list()->count(), 0);
    }

    // A list that does not come ends the loading with the reason and
    // 重新加载, which asks again; projects already shown stay.
    void aListThatDoesNotComeSaysWhy_data() { orvtest::addFailedAnswerRows(QStringLiteral("项目加载失败")); }
    void aListThatDoesNotComeSaysWhy()
    {
        QFETCH(int, answer);
        QFETCH(QString, reason);
        // Made before the page asks and kept to the end of the case, because the same failing
        // answer is used again for the second list.
        const orvtest::FailedAnswerTimeout timeout(answer);
        m_service.server.route("POST", kProjectsPath, orvtest::failedAnswer(answer));
        auto widget = openWidget(false);
        CLoadingBaseWidget *frame = widget->departmentPage()->frame();
        QTRY_VERIFY(frame->failurePageShown());
        // On failure the message prints the text the page does show, which is more use than a bare
        // false.
        QVERIFY2(hasVisibleText(frame, reason),
            qPrintable(frame->findChild<QLabel *>(QStringLiteral("labelinfo"))->text()));
        QCOMPARE(widget->departmentPage()->list()->count(), 0);

        // The service works again before the button is pressed, so the four rows can only come
        // from the repeated request.
        m_service.answer(kProjectsPath, page(timeline()));
        frame->retryButton()->click();
        QTRY_COMPARE(widget->departmentPage()->list()->count(), 4);
        QVERIFY(!frame->failurePageShown());

        // Shown projects stay when the next list does not come.
        m_service.server.route("POST", kProjectsPath, orvtest::failedAnswer(answer));
        const int asked = m_service.server.requestsTo(kProjectsPath).size();
        widget->departmentPage()->onResponseSxChanged();
        // Makes sure that the new request has gone out; without it, the check for the end of the
        // loading could pass before the loading began.
        m_service.requestsTo(kProjectsPath, asked + 1);
        QTRY_VERIFY(!frame->loadingPageShown());
        // With rows on screen the failure page would take them away, so this time the old four
        // stay and no failure page appears.
        QCOMPARE(widget->departmentPage()->list()->count(), 4);
        QVERIFY(!frame->failurePageShown());
    }

private:
    // Takes exact texts, and only from labels that are visible now, so a message waiting on a
    // hidden page does not count.
    static bool hasVisibleText(QWidget *root, const QString &text)
    {
        for (QLabel *label : root->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == text)
                return true;
        return false;
    }

    // Shown before it is activated, and given its company first, as activate asks nothing without
    // one. Pass false when the answer does not hold exactly four projects.
    std::unique_ptr<CTeamProjectWidget> openWidget(bool waitForRows = true)
    {
        auto widget = std::make_unique<CTeamProjectWidget>();
        widget->resize(1200, 720);
        widget->show();
        widget->setTeamId(kCompany);
        widget->activate();
        // The QtTest macros leave their function with a bare return, which a function with a
        // result cannot have; the lambda gives them one. A failure inside marks the case as failed
        // but still goes on to return the widget.
        if (waitForRows)
            [&] { QTRY_COMPARE(widget->departmentPage()->list()->count(), 4); }();
        // The opening requests are all answered before a test counts its own:
        // sent is not yet received (they travel on several connections).
        [&] { QVERIFY(servicetest::settleReplies(m_service)); }();
        return widget;
    }

    // The page showing manyProjects(), its first card made; none when it
    // never showed them.
    std::unique_ptr<CTeamProjectWidget> openManyProjects()
    {
        // Replaces the answer set by init before the page asks, so the page never holds the four
        // projects of timeline().
        m_service.answer(kProjectsPath, page(manyProjects()));
        auto widget = openWidget(false);
        CTeamBmXmPage *bm = widget->departmentPage();
        [&] {
            QTRY_COMPARE(bm->list()->count(), 300);
            QTRY_VERIFY(bm->rowOf(1000));
        }();
        // The lambda swallows the early return of the macros, so the failure is asked for here;
        // callers get null and check it before they use the page.
        if (QTest::currentTestFailed())
            return nullptr;
        return widget;
    }

    // Started anew by init for every case, so its recorded requests belong to the running case.
    servicetest::ServiceFixture m_service;
    // The ids of the projects navigated to, in order, filled by the navigator that init installs.
    QList<qint64> m_navigated;
};

ORV_TEST_CLASS(TestCompanyProjects, "net");
#include "tst_companyprojects.moc"
