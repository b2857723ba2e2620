// Projects: made, set up, copied, pinned, finished and handed over, and a
// member's evaluation, written through the project manager as the project
// dialogs do and read back through the project record and evaluation the
// pages show.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/records/statisticsrecords.h>
#include <data/managerchange.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace writeback;
using namespace personvalues;

namespace {

CProjectManager *projects()
{
    return CProjectManager::instance();
}

// These numbers are sent as they are to UpdateTaskTState and expected unchanged in the record's
// tstate.
constexpr int kInProgress = 2;
constexpr int kFinished = 3;
constexpr int kStopped = 4;

} // namespace

// Most cases make a project of their own with newProject(), change it through the project manager
// and compare it with what readProject() fetches. The create helper returns 0 when no id was
// obtained, so cases check the id before using it. Two cases work otherwise: the state rows share
// one project kept in m_stateProject, and evaluations are written to a member of the existing
// kWarehouseProject.
class TestWriteBackProjects : public QObject
{
    Q_OBJECT
    Fixture m_fixture;

    // The project as its settings dialog reads it: its record fetched again.
    bool readProject(qint64 id, TaskSummaryBean &out)
    {
        // Reset, request, getter, in that order, so that the record handed out belongs to this
        // request. Both the request and the lookup must succeed, else out stays as it was.
        projects()->resetForTesting();
        TaskBo project;
        if (!m_fixture.run([id] { projects()->GetProjectDetail(id); })
            || !projects()->projectById(project, id, false))
            return false;
        // Only the summary is passed on; cases that need the member list fetch the whole TaskBo
        // themselves.
        out = project.summaryBean;
        return true;
    }

    // Gives the new project's id, or 0 if the request fails, no answer signal arrives or the
    // answer holds no usable id.
    qint64 newProject(const NewProject &project)
    {
        // Listens to the project manager itself, whereas the copy case further down listens to
        // CWebService. The spy must exist before CreateProject is called.
        QSignalSpy created(projects(), &CProjectManager::signal_response_createproject);
        if (!m_fixture.run([&] { projects()->CreateProject(QStringLiteral("writeback"), project); })
            || created.isEmpty())
            return 0;
        // The second signal argument is the reply; the id stands in its "data" object.
        const QVariantMap reply = created.last().at(1).toMap();
        return readerutil::toInt64(
            readerutil::toObject(reply.value(QStringLiteral("data"))).value(QStringLiteral("id")));
    }

    // Fills in what the cases have in common, so that a case changes only the field it is about.
    // The description is derived from the title: 项目 gives 项目的说明.
    static NewProject companyProject(const QString &title, int importance)
    {
        NewProject project;
        project.title = title;
        project.description = title + QStringLiteral("的说明");
        project.startDate = firstDay();
        project.endDate = lastDay();
        project.importance = importance;
        project.ownerType = CProjectManager::kOwnerTypeCompany;
        project.ownerId = kCompany;
        return project;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    void projectsReadBackAsSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("importance");
        const QString stem = QStringLiteral("项目");
        // The importance drop-down's every entry: 普通, 重要, 非常重要.
        QTest::newRow("chinese, normal") << stem + QStringLiteral("季度合同资料") << 0;
        // The rocket lies beyond U+FFFF and takes two QChars in a QString, so this row shows
        // whether such a pair survives the way there and back.
        QTest::newRow("emoji, important") << stem + QString::fromUcs4(U"进度\U0001F680") << 1;
        QTest::newRow("30 characters, very important") << longText(stem, 30) << 2;
        // Has to come back as these very characters, neither stripped nor escaped.
        QTest::newRow("markup") << QStringLiteral("<b>x</b>") << 1;
        // U+FEFF at the start of a text is the byte order mark, which decoders are apt to drop;
        // here it is part of the title and must be kept.
        QTest::newRow("leading mark") << QChar(0xFEFF) + stem << 2;
    }
    void projectsReadBackAsSent()
    {
        QFETCH(QString, text);
        QFETCH(int, importance);
        const NewProject sent = companyProject(text, importance);
        const qint64 id = newProject(sent);
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        TaskSummaryBean read;
        QVERIFY(readProject(id, read));
        QCOMPARE(read.title, sent.title);
        QCOMPARE(read.description, sent.description);
        QCOMPARE(read.startDate, sent.startDate);
        QCOMPARE(read.endDate, sent.endDate);
        QCOMPARE(read.important, sent.importance);
        QCOMPARE(read.ownerType, sent.ownerType);
        QCOMPARE(read.ownerId, sent.ownerId);
        // The request names no manager; the user who makes the project becomes it.
        QCOMPARE(read.manager, kMe);

        // The settings dialog saves every field changed.
        ProjectSettings settings;
        // The id ties the settings to the project made above, so the second reading below uses the
        // same id.
        settings.projectId = id;
        settings.title = edited(text, 30);
        settings.description = QStringLiteral("<b>说明</b>") + QString::fromUcs4(U"\U0001F600");
        // One day before the end, so the range stays in order while both dates lie at the end of
        // the period.
        settings.startDate = lastDay().addDays(-1);
        settings.endDate = lastDay();
        // Sent back as it was read. The owner and the manager are likewise sent with the values
        // they already have.
        settings.teamManager = read.teamManager;
        settings.manager = kMe;
        // Steps to the next entry and wraps round: 0 becomes 1, 1 becomes 2 and 2 becomes 0. The
        // value thus differs from the first one and stays within the drop-down's range.
        settings.importance = (importance + 1) % 3;
        settings.ownerType = CProjectManager::kOwnerTypeCompany;
        settings.ownerId = kCompany;
        QVERIFY(m_fixture.run([&] { projects()->ModifyProject(settings); }));
        QVERIFY(readProject(id, read));
        QCOMPARE(read.title, settings.title);
        QCOMPARE(read.description, settings.description);
        QCOMPARE(read.startDate, settings.startDate);
        QCOMPARE(read.endDate, settings.endDate);
        QCOMPARE(read.important, settings.importance);
        QCOMPARE(read.ownerType, settings.ownerType);
        QCOMPARE(read.ownerId, settings.ownerId);
        QCOMPARE(read.manager, settings.manager);
    }

    // An open-ended project keeps no end day.
    void aProjectWithoutEndDayReadsBackWithout()
    {
        NewProject sent = companyProject(QStringLiteral("无结束日期的项目"), 0);
        // A default QDate is invalid, which is how a missing day is written here and how it is
        // expected to be read.
        sent.endDate = QDate();
        const qint64 id = newProject(sent);
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        TaskSummaryBean read;
        QVERIFY(readProject(id, read));
        QCOMPARE(read.startDate, sent.startDate);
        QVERIFY2(!read.endDate.isValid(), qPrintable(read.endDate.toString(Qt::ISODate)));
    }

    void aCopiedProjectReadsBackWithItsNewTitle_data() { addTextRows(QStringLiteral("副本"), 30); }
    void aCopiedProjectReadsBackWithItsNewTitle()
    {
        QFETCH(QString, text);
        // The row's tag goes into the title, so the sources made by the different rows can be told
        // apart.
        const qint64 original = newProject(
            companyProject(QStringLiteral("复制源") + QString::fromLatin1(QTest::currentDataTag()), 1));
        QVERIFY(original != 0);
        ProjectCopy copy;
        copy.projectId = original;
        copy.title = text;
        copy.ownerType = CProjectManager::kOwnerTypeCompany;
        copy.ownerId = kCompany;
        copy.copyGroups = true;
        copy.copyMembers = true;
        // The copy's id is known only from this answer, so the spy is in place before CopyXm is
        // called.
        QSignalSpy copied(CWebService::instance(), &CWebService::signal_response_copyxm);
        QVERIFY(m_fixture.run([&] { projects()->CopyXm(copy); }));
        QVERIFY2(!copied.isEmpty(), qPrintable(m_fixture.refusals()));
        const qint64 id = readerutil::toInt64(
            readerutil::toObject(copied.last().at(1).toMap().value(QStringLiteral("data")))
                .value(QStringLiteral("id")));
        // The id must also differ from the source's; otherwise the checks below would be reading
        // the original project.
        QVERIFY2(id != 0 && id != original, qPrintable(m_fixture.refusals()));
        TaskSummaryBean read;
        QVERIFY(readProject(id, read));
        // The copy carries the title it was given, not the source's, which begins with 复制源.
        QCOMPARE(read.title, copy.title);
        QCOMPARE(read.ownerType, copy.ownerType);
        QCOMPARE(read.ownerId, copy.ownerId);
    }

    // Every state the state dialog sets: finished, stopped, going on again.
    void projectStateReadsBackAsSent_data()
    {
        QTest::addColumn<int>("state");
        // The rows build on one another: they run in this order on one project, and the last one
        // is a return to work only because the project was finished and stopped before it.
        QTest::newRow("finished") << kFinished;
        QTest::newRow("stopped") << kStopped;
        QTest::newRow("in progress again") << kInProgress;
    }
    void projectStateReadsBackAsSent()
    {
        QFETCH(int, state);
        // Made by whichever row runs first and kept for the later ones; a failed attempt leaves 0,
        // so the check below stops the row.
        if (m_stateProject == 0)
            m_stateProject = newProject(companyProject(QStringLiteral("状态项目"), 0));
        QVERIFY(m_stateProject != 0);
        QVERIFY(m_fixture.run([&] { projects()->UpdateTaskTState(m_stateProject, state); }));
        TaskSummaryBean read;
        QVERIFY(readProject(m_stateProject, read));
        QVERIFY2(read.tstate == state,
            qPrintable(QStringLiteral("%1 %2").arg(read.tstate).arg(m_fixture.refusals())));
    }

    // Pinned and unpinned from the settings dialog (0 pins, 1 unpins).
    void aPinReadsBackAsSent()
    {
        const qint64 id = newProject(companyProject(QStringLiteral("置顶项目"), 0));
        QVERIFY(id != 0);
        TaskSummaryBean read;
        QVERIFY(m_fixture.run([&] { projects()->SetProjectTop(id, 0); }));
        QVERIFY(readProject(id, read));
        // A pinned project shows the id of the user who pinned it, not a yes or no; 0 means that
        // it is not pinned.
        QCOMPARE(read.topId, kMe);
        QVERIFY(m_fixture.run([&] { projects()->SetProjectTop(id, 1); }));
        QVERIFY(readProject(id, read));
        QCOMPARE(read.topId, qint64(0));
    }

    // A project handed to a colleague, the user staying.
    void aProjectHandedOverReadsBackWithItsNewManager()
    {
        NewProject sent = companyProject(QStringLiteral("移交项目"), 0);
        const qint64 id = newProject(sent);
        QVERIFY(id != 0);
        // The third argument lists the people who join, the fourth those who leave. The colleague
        // joins first, so the project is handed to one of its members.
        QVERIFY(m_fixture.run([&] { projects()->UpdateProjectMember(0, id, {kColleague}, {}); }));
        ManagerChange change;
        change.taskId = id;
        change.managerId = kColleague;
        QVERIFY(m_fixture.run([&] { projects()->DeedProject(change); }));
        TaskSummaryBean read;
        QVERIFY(readProject(id, read));
        QVERIFY2(read.manager == kColleague, qPrintable(m_fixture.refusals()));
    }

    // Members and administrators picked in the project's header, added and
    // taken away again.
    void membersAndAdministratorsReadBackAsSent()
    {
        const qint64 id = newProject(companyProject(QStringLiteral("成员项目"), 0));
        QVERIFY(id != 0);
        constexpr qint64 kOther = 1000003;
        // Gives the members, sorted, and the administrators, as answered. It fetches anew at each
        // call, so the two halves used below come from separate requests; a failed one yields two
        // empty lists.
        auto members = [&] {
            projects()->resetForTesting();
            TaskBo project;
            QList<qint64> ids;
            if (m_fixture.run([id] { projects()->GetProjectDetail(id); })
                && projects()->projectById(project, id, false)) {
                for (const TaskMemberBean &member : qAsConst(project.memberBeans))
                    ids << member.resourceId;
            }
            std::sort(ids.begin(), ids.end());
            return qMakePair(ids, project.summaryBean.adminGroups);
        };
        QVERIFY(m_fixture.run([&] { projects()->UpdateProjectMember(0, id, {kColleague, kOther}, {}); }));
        // The expected list has to be written in ascending id order, because the ids read are
        // sorted.
        QCOMPARE(members().first, QList<qint64>({kMe, kColleague, kOther}));
        // The administrators before the change are the baseline, so the case need not know whom a
        // new project starts with. The check below makes sure the colleague is not yet one of
        // them.
        const QList<qint64> admins = members().second;
        QVERIFY(!admins.contains(kColleague));
        QVERIFY(m_fixture.run([&] { projects()->UpdateProjectAdmin(0, id, {kColleague}, {}); }));
        // Compared in order, unlike the members: the new administrator is expected behind the
        // earlier ones.
        QCOMPARE(members().second, admins + QList<qint64>({kColleague}));
        QVERIFY(m_fixture.run([&] { projects()->UpdateProjectAdmin(0, id, {}, {kColleague}); }));
        // Taking the colleague away must restore the baseline exactly, order included.
        QCOMPARE(members().second, admins);
        QVERIFY(m_fixture.run([&] { projects()->UpdateProjectMember(0, id, {}, {kOther}); }));
        // Only kOther goes; losing the administrator's role above has not cost the colleague the
        // membership.
        QCOMPARE(members().first, QList<qint64>({kMe, kColleague}));
    }

    // A member who leaves a project is no longer among its members.
    void aMemberWhoLeavesIsNoLongerListed()
    {
        const qint64 id = newProject(companyProject(QStringLiteral("退出项目"), 0));
        QVERIFY(id != 0);
        QVERIFY(m_fixture.run([&] { projects()->UpdateProjectMember(0, id, {kColleague}, {}); }));
        ManagerChange change;
        change.taskId = id;
        change.managerId = kColleague;
        // The user starts as the project's manager, so it is handed over before the user leaves
        // it.
        QVERIFY(m_fixture.run([&] { projects()->DeedProject(change); }));
        auto listsMe = [&] {
            projects()->resetForTesting();
            TaskBo project;
            if (!m_fixture.run([id] { projects()->GetProjectDetail(id); })
                || !projects()->projectById(project, id, false))
                return false; // refused: no longer a member
            for (const TaskMemberBean &member : qAsConst(project.memberBeans)) {
                if (member.resourceId == kMe)
                    return true;
            }
            return false;
        };
        // Checked before leaving too: listsMe also answers false to a refused request, so without
        // this the result after ExitProject would say little.
        QVERIFY(listsMe());
        QVERIFY(m_fixture.run([&] { projects()->ExitProject(id); }));
        QVERIFY2(!listsMe(), qPrintable(m_fixture.refusals()));
    }

    void evaluationsReadBackAsSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("attitude");
        // The two scores at both ends of what the dialog allows (100 in all).
        QTest::newRow("chinese, lowest") << QStringLiteral("工作认真负责") << 0 << 0;
        // 50 and 50 make up the full 100 between them.
        QTest::newRow("emoji, highest") << QString::fromUcs4(U"非常好\U0001F44D") << 50 << 50;
        QTest::newRow("200 characters") << longText(QStringLiteral("评价"), 200) << 30 << 40;
        // Unequal scores show a mix-up that 50 and 50 would hide: with the two exchanged, 5 and 45
        // would be read for 45 and 5.
        QTest::newRow("markup") << QStringLiteral("<b>x</b>") << 45 << 5;
        QTest::newRow("leading mark") << QChar(0xFEFF) + QStringLiteral("评价") << 1 << 99;
    }
    void evaluationsReadBackAsSent()
    {
        QFETCH(QString, text);
        QFETCH(int, quality);
        QFETCH(int, attitude);
        // Filled by position: quality, attitude, text. The first two are both whole numbers, so
        // the compiler would not notice them being exchanged.
        const MemberAssessment sent {quality, attitude, text};
        // The rows all write to the same member of the same project, so each one must replace what
        // the row before it left.
        QVERIFY(m_fixture.run([&] { projects()->EditAssess(kWarehouseProject, kColleague, sent); }));
        // Set up after the write and before the query, since the evaluation is taken from the
        // answer itself and not from a getter of the manager.
        QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_cxcypj);
        QVERIFY(m_fixture.run([&] { projects()->GetMemberAssessInfo(kWarehouseProject, kColleague); }));
        QVERIFY(!answered.isEmpty());
        MemberAssessBean read;
        read.fromMap(readerutil::toObject(answered.last().at(1).toMap().value(QStringLiteral("data")))
                         .value(QStringLiteral("assessBean"))
                         .toMap());
        QCOMPARE(read.assessContent, sent.content);
        // The two scores have other names in the record: quality is read as efficiency, and
        // attitude as performance.
        QCOMPARE(read.efficiency, sent.quality);
        QCOMPARE(read.performance, sent.attitude);
    }

private:
    // 0 until a state row has made the project. QTest runs the rows on the same object, so the id
    // lasts from one row to the next.
    qint64 m_stateProject = 0;
};

ORV_TEST_CLASS(TestWriteBackProjects, "net");
#include "tst_writebackprojects.moc"
