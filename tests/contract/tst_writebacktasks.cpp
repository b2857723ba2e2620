// Task groups, tasks, their status, evaluations, copies, order and
// attachments, written through the task manager as the task pages do and
// read back through the kinds and readers those pages show them with.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <projects/csummarymanager.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <utility>

using namespace writeback;
using namespace personvalues;

namespace {

CSummaryManager *tasks()
{
    return CSummaryManager::instance();
}

// The id of the record a create answer carries in "data" (or its `inner` object).
qint64 createdId(const QSignalSpy &spy, const char *inner = nullptr)
{
    // No answer gives 0, the same result as an answer without an id, so callers need a single
    // check.
    if (spy.isEmpty())
        return 0;
    // The last answer recorded counts. With `inner` set to "itemBean" the id is taken from
    // data.itemBean.id, without it from data.id.
    QVariantMap data = readerutil::toObject(spy.last().at(1).toMap().value(QStringLiteral("data")));
    if (inner)
        data = readerutil::toObject(data.value(QLatin1String(inner)));
    return readerutil::toInt64(data.value(QStringLiteral("id")));
}

} // namespace

// Drafts go out through the task manager, and the read helpers fetch the record again before it is
// compared with the draft. Tasks need a group to stand in, so initTestCase makes one and the cases
// share it through m_groupId. Group ids come from the manager's own signal, task ids from the
// service's answer by way of createdId(). Urgencies are collected by noteGrade() and judged last
// by compareGrades(), so a case that notes them must end with that call.
class TestWriteBackTasks : public QObject
{
    Q_OBJECT
    Fixture m_fixture;
    qint64 m_groupId = 0; // a group of the user's own project, for the tasks
    // The task the status rows share; 0 until the first of them has made it.
    qint64 m_statusTaskId = 0;

    // A group of the user's project, made through the group dialog's save.
    qint64 newGroup(const QString &title)
    {
        // No id is set in the draft, which makes this a new group; the dates are left unset too.
        TaskGroupDraft draft;
        draft.title = title;
        draft.ownerKind = CSummaryManager::kProjectOwner;
        draft.ownerId = kWarehouseProject;
        draft.manager = kMe;
        // This signal carries the new group's id as its first argument, so createdId(), which
        // expects a whole reply, is not used here.
        QSignalSpy created(tasks(), &CSummaryManager::signal_response_addrwjh);
        if (!m_fixture.run([&] { tasks()->saveGroup(draft); }) || created.isEmpty())
            return 0;
        return created.last().first().toLongLong();
    }

    // The group as the group dialog reads it: its record fetched again.
    bool readGroup(qint64 id, ScheduleSummaryBean &out)
    {
        // Reset before the request, so the group found afterwards comes from this answer. out is
        // written only on success.
        tasks()->resetForTesting();
        ScheduleSummaryBo bo;
        if (!m_fixture.run([&] { tasks()->findSummaryBo(id); }) || !tasks()->findItem(id, bo))
            return false;
        out = bo.summaryBean;
        return true;
    }

    // The task as the task dialog reads it: its record fetched again.
    bool readTask(qint64 id, ScheduleItemBean &out)
    {
        tasks()->resetForTesting();
        return m_fixture.run([&] { tasks()->findItemBo(id); }) && tasks()->containsItem(id, out);
    }

    // Sets every field compareTask() looks at, so a draft and its record can be compared without
    // exceptions.
    static TaskDraft draftOf(
        qint64 groupId, const QString &text, int grade, const QDate &start, const QDate &end, bool readOnly)
    {
        TaskDraft task;
        task.groupId = groupId;
        task.title = text;
        // The description is HTML, so the text is escaped before it goes in: the title <b>x</b>
        // appears here as &lt;b&gt;x&lt;/b&gt;. The bold second paragraph is real markup, which
        // has to be kept as such.
        task.description = QStringLiteral("<p>%1</p><p><b>第二段</b></p>").arg(text.toHtmlEscaped());
        task.emergencyGrade = grade;
        task.startDate = start;
        task.endDate = end;
        task.executor = kColleague;
        task.participants = {kMe, 1000003};
        task.readOnly = readOnly;
        return task;
    }

    // Pairs the draft's names with the record's: the group is resourceId, the executor is manager,
    // and readOnly becomes visibilityType 1 or 0. The urgency is left out on purpose and goes
    // through noteGrade(). A check that fails marks the case as failed but returns only from this
    // helper.
    void compareTask(const ScheduleItemBean &read, const TaskDraft &sent)
    {
        QCOMPARE(read.title, sent.title);
        QCOMPARE(read.description, sent.description);
        QCOMPARE(read.resourceId, sent.groupId);
        QCOMPARE(serviceDay(read.startDate), sent.startDate);
        QCOMPARE(serviceDay(read.endDate), sent.endDate);
        QCOMPARE(read.manager, sent.executor);
        // The participants are compared in order as well, so they must be read in the order in
        // which they were sent.
        QCOMPARE(read.participant, sent.participants);
        QCOMPARE(read.visibilityType, sent.readOnly ? 1 : 0);
    }

    // The urgencies read back beside those sent, compared once at the end of
    // a case, so that a known fault there ends nothing else.
    QList<int> m_sentGrades;
    QList<int> m_readGrades;
    // Adds to both lists together, so equal positions belong to the same save.
    void noteGrade(const ScheduleItemBean &read, const TaskDraft &sent)
    {
        m_sentGrades << sent.emergencyGrade;
        m_readGrades << read.emergencyGrade;
    }
    void compareGrades(int writeKind)
    {
        // Taking the lists leaves both empty, so the next case starts without these values.
        const QList<int> sent = std::exchange(m_sentGrades, {});
        const QList<int> read = std::exchange(m_readGrades, {});
        // A defect listed for this kind turns the comparison below into an expected failure; with
        // none listed it is an ordinary check. Should a listed defect no longer show, QTest
        // reports an unexpected pass, which counts as a failure.
        if (const char *defect = defectOf(writeKind))
            QEXPECT_FAIL("", defect, Abort);
        QCOMPARE(read, sent);
    }

private slots:
    void initTestCase()
    {
        // The fixture must be running before newGroup() can send anything. If either step fails,
        // QTest runs none of the cases, so they use m_groupId without checking it.
        QVERIFY(m_fixture.start());
        m_groupId = newGroup(QStringLiteral("写回任务组"));
        QVERIFY2(m_groupId != 0, qPrintable(m_fixture.refusals()));
    }

    // The group dialog takes 30 characters.
    void taskGroupsReadBackAsSent_data() { addTextRows(QStringLiteral("组"), 30); }
    void taskGroupsReadBackAsSent()
    {
        QFETCH(QString, text);
        TaskGroupDraft draft;
        draft.title = text;
        draft.ownerKind = CSummaryManager::kProjectOwner;
        draft.ownerId = kWarehouseProject;
        draft.startDate = firstDay();
        draft.endDate = lastDay();
        draft.manager = kMe;
        QSignalSpy created(tasks(), &CSummaryManager::signal_response_addrwjh);
        QVERIFY(m_fixture.run([&] { tasks()->saveGroup(draft); }));
        QVERIFY2(
            !created.isEmpty() && created.last().first().toLongLong() != 0, qPrintable(m_fixture.refusals()));
        // From here on the draft carries its id, so the saves in the loop change this group and do
        // not make another.
        draft.id = created.last().first().toLongLong();

        // The first round checks the group as it was made and then edits it; the second checks
        // that edit with the same comparisons. The new name is built from text and not from
        // draft.title, so it stays the same in both rounds.
        for (int round = 0; round < 2; ++round) {
            ScheduleSummaryBean read;
            QVERIFY(readGroup(draft.id, read));
            QCOMPARE(read.title, draft.title);
            QCOMPARE(read.resourceId, draft.ownerId);
            QCOMPARE(read.resourceType, draft.ownerKind);
            QCOMPARE(serviceDay(read.startDate), draft.startDate);
            QCOMPARE(serviceDay(read.endDate), draft.endDate);
            QCOMPARE(read.manager, draft.manager);
            // Edited in the dialog: another name, other days, another manager.
            draft.title = edited(text, 30);
            draft.startDate = lastDay().addDays(-30);
            draft.endDate = lastDay();
            draft.manager = kColleague;
            QVERIFY(m_fixture.run([&] { tasks()->saveGroup(draft); }));
        }
    }

    void tasksReadBackAsSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("grade");
        QTest::addColumn<bool>("readOnly");
        const QString stem = QStringLiteral("任务");
        // The urgency combo's every entry (一般, 紧急, 非常紧急), both visibilities.
        QTest::newRow("chinese, ordinary") << stem + QStringLiteral("季度合同资料") << 0 << false;
        QTest::newRow("emoji, urgent") << stem + QString::fromUcs4(U"进度\U0001F680") << 1 << true;
        // The task dialog takes 30 characters.
        QTest::newRow("30 characters, very urgent") << longText(stem, 30) << 2 << false;
        // The title has to keep these characters as they are, while draftOf() escapes the same
        // text for the description.
        QTest::newRow("markup") << QStringLiteral("<b>x</b>") << 1 << false;
        QTest::newRow("leading mark") << QChar(0xFEFF) + stem << 2 << true;
    }
    void tasksReadBackAsSent()
    {
        QFETCH(QString, text);
        QFETCH(int, grade);
        QFETCH(bool, readOnly);
        TaskDraft sent = draftOf(m_groupId, text, grade, firstDay(), lastDay(), readOnly);
        // Tasks are answered through CWebService, unlike groups, whose id the manager's own signal
        // brings.
        QSignalSpy created(CWebService::instance(), &CWebService::signal_response_createSummaryItem);
        QVERIFY(m_fixture.run([&] { tasks()->createItem(sent); }));
        const qint64 id = createdId(created, "itemBean");
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        ScheduleItemBean read;
        QVERIFY(readTask(id, read));
        compareTask(read, sent);
        // Noted and not compared yet, so that the save below is still tested if the urgency is
        // known to come back wrong.
        noteGrade(read, sent);

        // Saved again from the dialog with every field changed.
        sent = draftOf(
            m_groupId, text + QStringLiteral("改"), (grade + 1) % 3, lastDay(), lastDay(), !readOnly);
        // The roles change hands: the user now carries out the task and the colleague takes part.
        // This differs from draftOf(), which sets them the other way round.
        sent.executor = kMe;
        sent.participants = {kColleague};
        QVERIFY(m_fixture.run([&] { tasks()->saveItem(id, sent, id); }));
        QVERIFY(readTask(id, read));
        compareTask(read, sent);
        noteGrade(read, sent);
        // Both saves are judged here together. A row starting at grade 2 sent {2, 0}, since (2 +
        // 1) % 3 is 0, and must have read the same pair.
        compareGrades(MethodType_CreateSummaryItem);
    }

    // The board's check box: every status, back and forth.
    void taskStatusReadsBackAsSent_data()
    {
        QTest::addColumn<int>("status");
        // The order matters: the first row sets the shared task to 1, so the second one really
        // takes it back to 0.
        QTest::newRow("done") << 1;
        QTest::newRow("open again") << 0;
    }
    void taskStatusReadsBackAsSent()
    {
        QFETCH(int, status);
        // A reference, so the id assigned below is kept in the member for the next row.
        qint64 &id = m_statusTaskId;
        if (id == 0) {
            QSignalSpy created(CWebService::instance(), &CWebService::signal_response_createSummaryItem);
            QVERIFY(m_fixture.run([&] {
                tasks()->createItem(
                    draftOf(m_groupId, QStringLiteral("状态任务"), 0, firstDay(), lastDay(), false));
            }));
            id = createdId(created, "itemBean");
            QVERIFY(id != 0);
        }
        QVERIFY(m_fixture.run([&] { tasks()->updateItemStatus(m_groupId, id, status); }));
        ScheduleItemBean read;
        QVERIFY(readTask(id, read));
        QCOMPARE(read.status, status);
    }

    void evaluationsReadBackAsSent_data() { addTextRows(QStringLiteral("评价")); }
    void evaluationsReadBackAsSent()
    {
        QFETCH(QString, text);
        QSignalSpy created(CWebService::instance(), &CWebService::signal_response_createSummaryItem);
        // Each row evaluates a task of its own, so no evaluation from another row is in the list
        // read below.
        QVERIFY(m_fixture.run([&] {
            tasks()->createItem(
                draftOf(m_groupId, QStringLiteral("评价任务"), 0, firstDay(), lastDay(), false));
        }));
        const qint64 taskId = createdId(created, "itemBean");
        QVERIFY(taskId != 0);

        QSignalSpy estimated(tasks(), &CSummaryManager::signal_response_estimateTask);
        QVERIFY(m_fixture.run([&] { tasks()->estimateItem(taskId, text, {kColleague}); }));
        QVERIFY2(!estimated.isEmpty(), qPrintable(m_fixture.refusals()));
        // The second signal argument is the evaluation's id; it is needed both to find the entry
        // and to change it.
        const qint64 actionId = estimated.last().at(1).toLongLong();

        // Evaluations are fetched by task and then picked out by their own id, so both ids take
        // part.
        auto readAction = [&](ActionBean &out) {
            tasks()->resetForTesting();
            return m_fixture.run([&] { tasks()->findActionList(taskId); })
                && tasks()->findAction(actionId, out);
        };
        ActionBean read;
        QVERIFY(readAction(read));
        QCOMPARE(read.descript, text);
        QCOMPARE(read.resourceId, taskId);

        // This local name hides the helper function edited() for the rest of the case.
        const QString edited = text + QStringLiteral("（已修改）");
        QVERIFY(m_fixture.run([&] { tasks()->updateActionItem(actionId, edited, {kColleague}); }));
        QVERIFY(readAction(read));
        QCOMPARE(read.descript, edited);
    }

    // A task copied to another group keeps what it says.
    void aCopiedTaskReadsBackAsItsOriginal()
    {
        // Leading mark, highest urgency and read-only are chosen so that a copy falling back to
        // plain values would be noticed.
        const TaskDraft sent = draftOf(
            m_groupId, QChar(0xFEFF) + QStringLiteral("复制的任务"), 2, firstDay(), lastDay(), true);
        QSignalSpy created(CWebService::instance(), &CWebService::signal_response_createSummaryItem);
        QVERIFY(m_fixture.run([&] { tasks()->createItem(sent); }));
        const qint64 id = createdId(created, "itemBean");
        QVERIFY(id != 0);
        // A group made just for this, so the single task expected in it below can only be the
        // copy.
        const qint64 target = newGroup(QStringLiteral("复制目标组"));
        QVERIFY(target != 0);
        QVERIFY(m_fixture.run([&] { tasks()->copyItem(id, target); }));

        // The target group's tasks, as the board lists them.
        tasks()->resetForTesting();
        QVERIFY(m_fixture.run([&] { tasks()->findItemListBySummary(0, target, SummaryListFilter(), 0, 0); }));
        ScheduleSummaryBean group;
        const QList<ScheduleItemBean> copies = tasks()->summaryItems(target, group);
        QCOMPARE(copies.size(), 1);
        ScheduleItemBean read;
        // The list serves to find the copy's id; the comparison uses the full record, fetched by
        // that id.
        QVERIFY(readTask(copies.first().id, read));
        // The copy is named after its original ("…（副本）").
        QVERIFY2(read.title.startsWith(sent.title), qPrintable(read.title));
        // The copy should equal the original except for group and title. The title is taken from
        // the copy itself, since the check above has already tested how it begins.
        TaskDraft expected = sent;
        expected.groupId = target;
        expected.title = read.title;
        compareTask(read, expected);
        noteGrade(read, expected);
        // Judged under the copying kind, so a defect listed for creating tasks does not excuse one
        // made in copying.
        compareGrades(MethodType_CopyTaskToPlan);
    }

    // Groups dragged into another order come back in that order.
    void groupOrderReadsBackAsSent()
    {
        const qint64 first = newGroup(QStringLiteral("顺序一"));
        const qint64 second = newGroup(QStringLiteral("顺序二"));
        QVERIFY(first != 0 && second != 0);
        auto order = [&] {
            tasks()->resetForTesting();
            QList<qint64> ids;
            if (!m_fixture.run(
                    [&] { tasks()->findSummaryList(kWarehouseProject, CSummaryManager::kProjectOwner); }))
                return ids;
            // The board shows the groups by their place.
            QList<ScheduleSummaryBean> groups = tasks()->summariesOfProject(kWarehouseProject);
            // A stable sort, so groups with the same orderNo keep the order in which they were
            // answered.
            std::stable_sort(
                groups.begin(), groups.end(), [](const ScheduleSummaryBean &a, const ScheduleSummaryBean &b) {
                    return a.orderNo < b.orderNo;
                });
            for (const ScheduleSummaryBean &group : qAsConst(groups)) {
                // The project holds other groups as well, such as the one from initTestCase; only
                // the order of these two matters.
                if (group.id == first || group.id == second)
                    ids << group.id;
            }
            return ids;
        };
        // Confirms the starting order, without which the reversed one below would not prove that
        // the move did anything.
        QCOMPARE(order(), QList<qint64>({first, second}));
        // Names the group moved first and then the group whose place it takes: {first, second}
        // becomes {second, first}.
        QVERIFY(m_fixture.run([&] { tasks()->changeSummaryOrder(second, first); }));
        QCOMPARE(order(), QList<qint64>({second, first}));
    }

    // A drive document attached to a task is listed with the task.
    void anAttachedDocumentReadsBackWithItsTask()
    {
        QSignalSpy created(CWebService::instance(), &CWebService::signal_response_createSummaryItem);
        QVERIFY(m_fixture.run([&] {
            tasks()->createItem(
                draftOf(m_groupId, QStringLiteral("附件任务"), 0, firstDay(), lastDay(), false));
        }));
        const qint64 id = createdId(created, "itemBean");
        QVERIFY(id != 0);
        constexpr qint64 kDriveDocument = 8200006; // 产品需求说明书.docx in the user's drive
        // Attaches by document id, while the check at the end goes by title.
        QVERIFY(m_fixture.run([&] { tasks()->uploadOnlineArc(id, {kDriveDocument}); }));
        tasks()->resetForTesting();
        // The attachments have a request of their own, asked after the reset, so what itemArcs()
        // gives does not stem from the upload call.
        QVERIFY(m_fixture.run([&] { tasks()->findArcSummarys(id); }));
        const QList<DocumentNode> attached = tasks()->itemArcs(id);
        QVERIFY2(!attached.isEmpty(), qPrintable(m_fixture.refusals()));
        QStringList titles;
        for (const DocumentNode &node : attached)
            titles << node.record.title;
        QVERIFY2(titles.contains(QStringLiteral("产品需求说明书.docx")), qPrintable(titles.join(", ")));
    }
};

ORV_TEST_CLASS(TestWriteBackTasks, "net");
#include "tst_writebacktasks.moc"
