// Assigning projects and exporting work hours against the real managers and
// download worker on the loopback service: which projects are offered, the
// summary of the ticks, what is sent, the tips when the service has answered,
// the export's keys and file names, and a workbook that only replaces the
// old file once it is whole.
#include "companyfixture.h"

#include <company/hr/cexportexcelwidget.h>
#include <company/hr/czpxmitemwidgets.h>
#include <company/hr/czpxmwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <core/formathelpers.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <data/organisation/cdepartmentmanager.h>
#include <support/screenshots.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace companytest;

namespace {

const QString kSchedulePath = QStringLiteral("/tc/taskStctisticsService/findTeamTaskSchedule");
const QString kAssignPath = QStringLiteral("/tc/taskMemberService/addTaskMember");
const QString kExcelPath = QStringLiteral("/tc/taskMemberService/downloadMemberDynamicExcel");

// Builds one project in the nested shape the schedule answer uses. Sub-projects are maps made by
// this same function and passed in as children, so their parent has to be built after them.
QVariantMap project(qint64 id, const QString &title, int state, const QList<qint64> &members,
    const QVariantList &children = {})
{
    QVariantList beans;
    // A member bean's own id is the project id times ten plus the member's last digit: project 62
    // with member 1005 gives 625. Two members of one project ending in the same digit would share
    // an id.
    for (qint64 member : members)
        beans << QVariantMap {
            {QStringLiteral("id"), id * 10 + member % 10}, {QStringLiteral("resourceId"), member}};
    return {{QStringLiteral("summaryBean"),
                QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
                    {QStringLiteral("tstate"), state}}},
        {QStringLiteral("memberBeans"), beans}, {QStringLiteral("subList"), children}};
}

// With no tip there is nothing to read and the result is an empty string, so comparing with
// QString() asks whether anything has been told yet.
QString tipText()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

} // namespace

// The managers, the current team, the tip and the document hooks are shared by the whole process,
// so init() and cleanup() bring them to a known state around each test.
class TestHrAssign : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and before each data row. A QVERIFY that fails
    // here skips the test itself, so the tests can take the company, departments and projects as
    // loaded.
    void init()
    {
        QVERIFY(start(m_service));
        QVERIFY(loadCompanies());
        QVERIFY(loadDepartments(kOwned));
        CTeamPageWidget::setCurrentTeam(kOwned);
        // Empties the tip, since one left by an earlier test would satisfy a wait for a tip too
        // early. The workbook test also compares with an empty tip right after its click.
        CTools::showTip(QString());
        const QVariantList children {project(611, QStringLiteral("知识库搭建"), 2, {}),
            project(612, QStringLiteral("满意度回访"), 2, {}),
            project(613, QStringLiteral("工单系统"), 2, {})};
        // The projects differ in state and members, the two things that decide whether they are
        // offered. Only 61 has sub-projects, and 62 stands before it in the answer.
        m_service.answer(kSchedulePath,
            servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"),
                QVariantList {project(62, QStringLiteral("设备管理平台移动端"), 2, {1005}),
                    project(61, QStringLiteral("客户成功平台建设"), 2, {1008}, children),
                    project(63, QStringLiteral("年度财务审计"), 3, {}),
                    project(64, QStringLiteral("官网改版"), 4, {}),
                    project(65, QStringLiteral("招聘计划"), 2, {1003})}}}));
        // The spy has to exist before the request. The tests look for rows straight after
        // setMembers(), without waiting, so the schedule must have arrived by the end of init().
        QSignalSpy schedule(CDepartmentManager::instance(), &CDepartmentManager::signal_response_gettdxmlist);
        CDepartmentManager::instance()->FindTeamTaskSchedule(kOwned);
        QVERIFY(schedule.wait());
    }
    void cleanup()
    {
        CTeamPageWidget::setCurrentTeam(0);
        // The hooks a test installs can hold references to its local variables. They are taken out
        // here, also after a failed test, before another dialog could call into variables that are
        // gone.
        DocumentHelperHooks::install({});
    }

    void onlyProjectsInProgressThatNoChosenMemberJoinedAreOffered()
    {
        CZpxmWidget dialog;
        // 1002 is in none of the projects and 1005 only in 62, so one joined member is enough to
        // withhold a project from the whole selection. Of the three projects in state 2, 61 and 65
        // remain.
        dialog.setMembers(kOwned, {1002, 1005});
        QCOMPARE(dialog.list()->count(), 2);
        QVERIFY(dialog.projectRow(61));
        QVERIFY(dialog.projectRow(65));
        QVERIFY(!dialog.projectRow(62)); // 1005 is in it
        QVERIFY(!dialog.projectRow(63)); // completed
        QVERIFY(!dialog.projectRow(64)); // suspended
        // This dialog is never shown, so isVisible() would be false for any child. isHidden()
        // tells whether the arrow itself was hidden, as it is for a project without sub-projects.
        QVERIFY(dialog.projectRow(65)->arrow()->isHidden());
    }

    void theSummaryNamesTheLastTickedProjectStillTicked()
    {
        CZpxmWidget dialog;
        // The dialog has to be on screen, because the checks of the summary below use isVisible(),
        // which is false as long as the window is not shown.
        dialog.show();
        dialog.setMembers(kOwned, {1002});
        CZpxmXmItemWidget *a = dialog.projectRow(61);
        CZpxmXmItemWidget *b = dialog.projectRow(65);
        QTest::mousePress(a->tick(), Qt::LeftButton);
        QTest::mousePress(b->tick(), Qt::LeftButton);
        QCOMPARE(dialog.projectTitleLabel()->text(), QStringLiteral("招聘计划"));
        QCOMPARE(dialog.memberNameLabel()->text(), QStringLiteral("林雨桐"));
        // Unticking the later project makes the summary fall back to the one ticked before it.
        // Unticking that one as well leaves nothing to name, and the summary goes.
        QTest::mousePress(b->tick(), Qt::LeftButton);
        QVERIFY(dialog.summary()->isVisible());
        QCOMPARE(dialog.projectTitleLabel()->text(), QStringLiteral("客户成功平台建设"));
        QTest::mousePress(a->tick(), Qt::LeftButton);
        QVERIFY(!dialog.summary()->isVisible());
        // Ticks without signals change the picture only.
        QSignalSpy checked(a, &CZpxmXmItemWidget::signal_checked);
        a->setSelected(true);
        QCOMPARE(checked.count(), 0);
    }

    void theAssignmentSendsSubProjectsFirstAndTellsWhenAccepted()
    {
        // The data is null both here and in the refusal test, so it is the code and message, not
        // the data, that tell success from refusal.
        m_service.answer(kAssignPath, "null");
        CZpxmWidget dialog;
        dialog.resize(720, 650);
        dialog.show();
        // The members are given out of numerical order on purpose of the check below, which
        // expects them to be sent in the order given. Neither is in 61 or 65, so both projects are
        // offered.
        dialog.setMembers(kOwned, {1009, 1002});
        CZpxmXmItemWidget *row = dialog.projectRow(61);
        QTest::mousePress(row->arrow(), Qt::LeftButton);
        // Opening the arrow has to enlarge the list item too, or the sub-projects would have no
        // room: 127 for the project and 72 for each of its three sub-projects make 343.
        QCOMPARE(dialog.list()->item(0)->sizeHint().height(), 127 + 3 * 72);
        // The ticks are made in the order 613, 611, 61, 65, while 611, 613, 61, 65 is expected.
        // The result follows the order of the rows, with the sub-projects before their project,
        // and not the order of the ticks.
        QTest::mousePress(row->subProjectRow(2)->tick(), Qt::LeftButton);
        QTest::mousePress(row->subProjectRow(0)->tick(), Qt::LeftButton);
        QTest::mousePress(row->tick(), Qt::LeftButton);
        QTest::mousePress(dialog.projectRow(65)->tick(), Qt::LeftButton);
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_assign_projects")));
        QCOMPARE(dialog.selectedProjectIds(), QList<qint64>({611, 613, 61, 65}));
        dialog.confirmButton()->click();
        const auto sent = m_service.requestsTo(kAssignPath);
        const QVariantMap body = QJsonDocument::fromJson(sent.first().body).toVariant().toMap();
        // Reading through toStringList() fixes the ids and their order, whichever way the JSON
        // writes the numbers.
        QCOMPARE(body.value(QStringLiteral("taskIds")).toStringList(),
            QStringList(
                {QStringLiteral("611"), QStringLiteral("613"), QStringLiteral("61"), QStringLiteral("65")}));
        QCOMPARE(body.value(QStringLiteral("members")).toStringList(),
            QStringList({QStringLiteral("1009"), QStringLiteral("1002")}));
        QVERIFY(!dialog.isVisible());
        QTRY_COMPARE(tipText(), QStringLiteral("指派项目成功"));
    }

    void aRefusedAssignmentSaysSoAndNothingTickedSendsNothing()
    {
        m_service.answer(kAssignPath, "null", 403, QStringLiteral("只有公司管理员可以进行此操作"));
        CZpxmWidget dialog;
        dialog.show();
        dialog.setMembers(kOwned, {1002});
        dialog.confirmButton()->click();
        // Time is given for replies to settle first; looking straight after the click could find
        // no request merely because it had not arrived yet.
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(m_service.server.requestsTo(kAssignPath).isEmpty());
        CZpxmWidget again;
        again.show();
        again.setMembers(kOwned, {1002});
        QTest::mousePress(again.projectRow(65)->tick(), Qt::LeftButton);
        again.confirmButton()->click();
        QTRY_COMPARE(tipText(), QStringLiteral("只有公司管理员可以进行此操作"));
    }

    // Two assignments sent one right after the other: one tip for each
    // answer, telling that assignment's own end, whichever comes first.
    void eachAssignmentTellsItsOwnAnswer()
    {
        // The answer depends on the body and not on the order of arrival: the assignment with
        // project 61 fails and the other succeeds, so a tip can be matched to its own request.
        m_service.server.route("POST", kAssignPath, [](const orvtest::RecordedRequest &request) {
            const QStringList projects = QJsonDocument::fromJson(request.body)
                                             .toVariant()
                                             .toMap()
                                             .value(QStringLiteral("taskIds"))
                                             .toStringList();
            return projects.contains(QStringLiteral("61"))
                ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("项目已归档"))
                : orvtest::Answer::envelope(200, true);
        });
        // tipText() knows only the current tip, and the second would hide the first. This collects
        // the texts, and has to be in place before the first click.
        orvtest::ShownTips tips;
        for (qint64 project : {61, 65}) {
            // The dialog is destroyed at the end of each turn, possibly before its answer is in,
            // so telling the outcome must not depend on the dialog still being there.
            CZpxmWidget dialog;
            dialog.show();
            dialog.setMembers(kOwned, {1002});
            QTest::mousePress(dialog.projectRow(project)->tick(), Qt::LeftButton);
            dialog.confirmButton()->click();
        }
        QTRY_COMPARE(tips.texts.size(), 2);
        QStringList seen = tips.texts;
        seen.sort();
        QStringList expected {QStringLiteral("指派项目成功"), QStringLiteral("项目已归档")};
        expected.sort();
        QCOMPARE(seen, expected);
        // The wait above ends as soon as there are two tips. Letting outstanding requests and
        // events run out afterwards brings a surplus third tip to light.
        QVERIFY(servicetest::flushRequests(m_service));
        QCoreApplication::processEvents();
        QCOMPARE(tips.texts.size(), 2);
    }

    void anAssignmentWithoutAnAnswerSaysSo()
    {
        m_service.server.route("POST", kAssignPath, orvtest::Answer::drop());
        orvtest::ShownTips tips;
        CZpxmWidget dialog;
        dialog.show();
        dialog.setMembers(kOwned, {1002});
        QTest::mousePress(dialog.projectRow(65)->tick(), Qt::LeftButton);
        dialog.confirmButton()->click();
        // Asks only that this text is among the tips, so another tip shown for the lost connection
        // does not fail the test.
        QTRY_VERIFY(tips.texts.contains(QStringLiteral("指派项目失败")));
    }

    void theExportAsksForTheChosenPeriodAndScope_data()
    {
        QTest::addColumn<bool>("year");
        QTest::addColumn<int>("scope");
        // The year and month picked in the boxes as a person reads them; 0 keeps what is shown.
        QTest::addColumn<int>("pickedYear");
        QTest::addColumn<int>("pickedMonth");
        QTest::addColumn<QString>("name");
        // The expected keys are written in alphabetical order, because the keys found in the
        // request are sorted before they are compared.
        QTest::addColumn<QStringList>("keys");
        const QString thisYear = QString::number(serviceToday().year());
        const QStringList monthKeys {
            QStringLiteral("month"), QStringLiteral("taskId"), QStringLiteral("year")};
        // The month follows the year without a leading zero: 2010 and 12 give 201012, while month
        // 1 adds a single digit. A yearly export's name ends with the year.
        QTest::newRow("month, everybody")
            << false << 0 << 0 << 0 << QStringLiteral("工时统计%1%2.xls").arg(thisYear, QStringLiteral("1"))
            << monthKeys;
        // The boxes end at the first year the service kept and at December.
        QTest::newRow("the last month of the first year")
            << false << 0 << 2010 << 12 << QStringLiteral("工时统计201012.xls") << monthKeys;
        QTest::newRow("year, a department")
            << true << 1 << 0 << 0 << QStringLiteral("工时统计%1.xls").arg(thisYear)
            << QStringList {QStringLiteral("dpmId"), QStringLiteral("taskId"), QStringLiteral("year")};
        QTest::newRow("the first year, a department")
            << true << 1 << 2010 << 0 << QStringLiteral("工时统计2010.xls")
            << QStringList {QStringLiteral("dpmId"), QStringLiteral("taskId"), QStringLiteral("year")};
    }
    void theExportAsksForTheChosenPeriodAndScope()
    {
        QFETCH(bool, year);
        QFETCH(int, scope);
        QFETCH(int, pickedYear);
        QFETCH(int, pickedMonth);
        QFETCH(QString, name);
        QFETCH(QStringList, keys);
        CExportExcelWidget dialog;
        dialog.show();
        dialog.setCompany(kOwned);
        QCOMPARE(dialog.scopeBox()->count(), 3);
        QCOMPARE(dialog.scopeBox()->itemText(0), QStringLiteral("全部成员"));
        // The year rows click the year button twice, here and again below, so the second click
        // meets a half that is already checked.
        if (year)
            dialog.yearButton()->click();
        // The checked half stays checked when clicked again.
        (year ? dialog.yearButton() : dialog.monthButton())->click();
        QVERIFY((year ? dialog.yearButton() : dialog.monthButton())->isChecked());
        QCOMPARE(dialog.monthBox()->isVisible(), !year);
        dialog.scopeBox()->setCurrentIndex(scope);
        // The box is searched by its whole text, so 1 does not match 12. A value that is not
        // offered leaves the box as it was and returns false, which fails the test with a message.
        const auto pick = [](QComboBox *box, int value) {
            const int index = box->findText(QString::number(value));
            if (index >= 0)
                box->setCurrentIndex(index);
            return index >= 0;
        };
        const int sentYear = pickedYear ? pickedYear : serviceToday().year();
        if (pickedYear)
            QVERIFY2(pick(dialog.yearBox(), pickedYear), "the year box does not offer that year");
        if (pickedMonth)
            QVERIFY2(pick(dialog.monthBox(), pickedMonth), "the month box does not offer that month");
        QString fileName;
        const MemberDynamicExport request = dialog.exportRequest(&fileName);
        QCOMPARE(fileName, name);
        QCOMPARE(request.companyId, kOwned);
        QCOMPARE(request.year, sentYear);
        // A yearly request carries month 0. A monthly one carries the picked month, or 1 when the
        // box was left alone.
        QCOMPARE(request.month, year ? 0 : (pickedMonth ? pickedMonth : 1));

        // The keys the service gets.
        QTemporaryDir dir;
        m_service.server.route("GET", kExcelPath, orvtest::Answer::raw("PK", "application/octet-stream"));
        DocumentHelperHooks hooks;
        QString proposed;
        // Stands in for the save dialog, which would wait for a person. It keeps the proposed name
        // for the check and puts the file in the temporary directory.
        hooks.saveFileDialog = [&](const QString &, const QString &name, const QString &) {
            proposed = name;
            return dir.filePath(name);
        };
        DocumentHelperHooks::install(hooks);
        int ended = 0;
        // The downloader outlives this test, and the lambda writes to a local counter. The
        // connection ends with this object, which is declared after the counter and so destroyed
        // before it.
        QObject context;
        connect(CDownLoader::instance(), &CDownLoader::signal_itemfinished, &context, [&ended] { ++ended; });
        dialog.exportButton()->click();
        QCOMPARE(proposed, name);
        const orvtest::RecordedRequest sent = m_service.requestsTo(kExcelPath).first();
        QStringList sentKeys = servicetest::requestKeys(sent).values();
        sentKeys.sort();
        QCOMPARE(sentKeys, keys);
        // For everybody no department is sent at all, which the key comparison above has already
        // checked; the second entry of the scope box stands for department 11.
        if (scope != 0)
            QCOMPARE(servicetest::headerText(sent, "dpmId"), QStringLiteral("11"));
        QCOMPARE(servicetest::headerText(sent, "year"), QString::number(sentYear));
        if (!year)
            QCOMPARE(servicetest::headerText(sent, "month"), QString::number(request.month));
        // Waits for the download to end before returning, since the temporary directory it writes
        // to is removed when this function is left.
        QTRY_COMPARE(ended, 1);
        // Only the first data row meets this condition, so the picture is taken once.
        if (!year && !pickedYear)
            QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_export")));
    }

    void theWorkbookReplacesTheOldFileOnlyWhenWhole_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("refused"); // else cut short
        QTest::addColumn<QString>("tip");
        QTest::newRow("whole workbook") << true << false << QStringLiteral("导出成功！");
        // The person reads the service's reason.
        QTest::newRow("refused by the service") << false << true << QStringLiteral("无权导出");
        QTest::newRow("cut short") << false << false << QStringLiteral("导出失败，请稍后重试");
    }
    void theWorkbookReplacesTheOldFileOnlyWhenWhole()
    {
        QFETCH(bool, served);
        QFETCH(bool, refused);
        QFETCH(QString, tip);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("工时统计.xls"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
        old.close();
        // The workbook is 4 + 4096 = 4100 bytes long and is later compared byte for byte, so a
        // partly written file cannot pass for a whole one.
        const QByteArray workbook = QByteArray("PK\x03\x04", 4) + QByteArray(4096, 'x');
        if (served)
            m_service.server.route(
                "GET", kExcelPath, orvtest::Answer::raw(workbook, "application/octet-stream"));
        else if (refused)
            m_service.server.route(
                "GET", kExcelPath, orvtest::Answer::envelope(403, QVariant(), QStringLiteral("无权导出")));
        else
            m_service.server.route("GET", kExcelPath, orvtest::Answer::cutShort(workbook, 1000));
        DocumentHelperHooks hooks;
        // Returns the path of the existing file whatever name is proposed, so each case aims the
        // export at the old workbook.
        hooks.saveFileDialog = [target](const QString &, const QString &, const QString &) { return target; };
        DocumentHelperHooks::install(hooks);
        CExportExcelWidget dialog;
        dialog.show();
        dialog.setCompany(kOwned);
        dialog.exportButton()->click();
        // Nothing is claimed before the worker is done.
        QCOMPARE(tipText(), QString());
        // Waits for any tip and not for the expected one, so that a wrong text shows up in the
        // comparison below instead of as a timeout. The file is read only after the outcome has
        // been told.
        QTRY_VERIFY(!tipText().isEmpty());
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(tipText(), tip);
        QCOMPARE(written.readAll(), served ? workbook : QByteArray("old workbook"));
        const auto sent = m_service.server.requestsTo(kExcelPath);
        // The scope box was not touched, so this export is for everybody: it names the company's
        // task id and no department.
        QCOMPARE(servicetest::headerText(sent.first(), "taskId"), QStringLiteral("501"));
        QVERIFY(!servicetest::requestKeys(sent.first()).contains(QStringLiteral("dpmId")));
    }

private:
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestHrAssign, "net");
#include "tst_hrassign.moc"
