// Discussion groups: made with their members, renamed, made into a project
// and left, written through the project and discussion-group managers as
// the group dialogs do and read back through the group list and record the
// address book and chat page show.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <data/im/cchatgroupmanager.h>
#include <data/managerchange.h>
#include <data/projects/cprojectmanager.h>
#include <data/projects/projectrequests.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace writeback;
using namespace personvalues;

namespace {

CChatGroupManager *groups()
{
    return CChatGroupManager::instance();
}

} // namespace

class TestWriteBackChatGroups : public QObject
{
    Q_OBJECT
    Fixture m_fixture;

    // The user's discussion groups as the address book lists them.
    QMap<qint64, TaskBo> groupList()
    {
        groups()->resetForTesting();
        if (!m_fixture.run([] { groups()->reloadChatGroups(); }))
            return {};
        return groups()->chatGroupMap();
    }

    qint64 groupNamed(const QString &title)
    {
        const QMap<qint64, TaskBo> list = groupList();
        for (const TaskBo &group : list) {
            if (group.summaryBean.title == title)
                return group.summaryBean.id;
        }
        return 0;
    }

    // The group's record as its information window reads it.
    bool readGroup(qint64 id, TaskBo &out)
    {
        groupList();
        return m_fixture.run([id] { groups()->FindTaskBOById(id); }) && groups()->chatGroupById(id, out);
    }

    qint64 newGroup(const QString &title, const QList<qint64> &members)
    {
        if (!m_fixture.run(
                [&] { CProjectManager::instance()->CreateChatGroup(QStringLiteral("g"), title, members); }))
            return 0;
        return groupNamed(title);
    }

    static QList<qint64> memberIds(const TaskBo &group)
    {
        QList<qint64> ids;
        for (const TaskMemberBean &member : group.memberBeans)
            ids << member.resourceId;
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    // The new-group dialog takes 30 characters.
    void groupsReadBackAsSent_data() { addTextRows(QStringLiteral("讨论组"), 30); }
    void groupsReadBackAsSent()
    {
        QFETCH(QString, text);
        const qint64 id = newGroup(text, {kColleague, 1000003});
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        TaskBo read;
        QVERIFY(readGroup(id, read));
        QCOMPARE(read.summaryBean.title, text);
        QCOMPARE(memberIds(read), QList<qint64>({kMe, kColleague, 1000003}));

        // Renamed in the group's information window; the rest stays.
        GroupRename rename;
        rename.groupId = id;
        rename.title = edited(text, 30);
        QVariant people;
        toIdVariantList(read.summaryBean.participant, people);
        rename.participants = people;
        rename.description = read.summaryBean.description;
        rename.manager = read.summaryBean.manager;
        QVERIFY(m_fixture.run([&] { groups()->RenameGroup(rename); }));
        TaskBo renamed;
        QVERIFY(readGroup(id, renamed));
        QCOMPARE(renamed.summaryBean.title, rename.title);
        QCOMPARE(memberIds(renamed), memberIds(read));
    }

    // A group made into a project keeps its members and takes the project's fields.
    void aGroupMadeIntoAProjectReadsBackAsSent()
    {
        const qint64 id = newGroup(QStringLiteral("转项目的讨论组"), {kColleague});
        QVERIFY(id != 0);
        GroupToProject change;
        change.groupId = id;
        change.title = QChar(0xFEFF) + QStringLiteral("讨论组转成的项目");
        change.description = QString::fromUcs4(U"<b>说明</b>\U0001F680");
        change.startDate = firstDay();
        change.endDate = lastDay();
        change.participants = QVariantList {QString::number(kMe), QString::number(kColleague)};
        change.importance = 2;
        change.ownerType = CProjectManager::kOwnerTypeCompany;
        change.ownerId = kCompany;
        QVERIFY(m_fixture.run([&] { groups()->TurnIntoProject(change); }));
        CProjectManager::instance()->resetForTesting();
        TaskBo project;
        QVERIFY(m_fixture.run([id] { CProjectManager::instance()->GetProjectDetail(id); }));
        QVERIFY2(
            CProjectManager::instance()->projectById(project, id, false), qPrintable(m_fixture.refusals()));
        const TaskSummaryBean &read = project.summaryBean;
        QCOMPARE(read.title, change.title);
        QCOMPARE(read.description, change.description);
        QCOMPARE(read.startDate, change.startDate);
        QCOMPARE(read.endDate, change.endDate);
        QCOMPARE(read.important, change.importance);
        QCOMPARE(read.ownerType, change.ownerType);
        QCOMPARE(read.ownerId, change.ownerId);
        QVERIFY2(read.tcategory != 4, qPrintable(QString::number(read.tcategory)));
        QCOMPARE(memberIds(project), QList<qint64>({kMe, kColleague}));
    }

    // A group the user leaves is no longer among his groups.
    void aGroupLeftIsNoLongerListed()
    {
        const qint64 id = newGroup(QStringLiteral("要退出的讨论组"), {kColleague, 1000003});
        QVERIFY(id != 0);
        TaskBo group;
        QVERIFY(readGroup(id, group));
        if (group.summaryBean.manager == kMe) {
            // The one who made it hands it over first, as the window asks.
            ManagerChange change;
            change.taskId = id;
            change.managerId = kColleague;
            QVERIFY(m_fixture.run([&] { CProjectManager::instance()->DeedProject(change); }));
        }
        QVERIFY(m_fixture.run([&] { groups()->QuitChatGroup(id); }));
        QVERIFY2(!groupList().contains(id), qPrintable(m_fixture.refusals()));
    }
};

ORV_TEST_CLASS(TestWriteBackChatGroups, "net");
#include "tst_writebackchatgroups.moc"
