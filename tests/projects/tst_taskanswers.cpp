// The answers of the changes a task page waits on, through the loopback
// service: each change (a group made, saved, deleted; a task made, saved,
// copied, deleted; a comment) ends with one signal_taskAnswer carrying its
// kind and tag, whether the service took it, the task a create or copy made
// and the refusal's words; a request without an answer ends the same way,
// not answered; and the manager's caches are written before the answer. The
// task pages' waiter takes only its own answer, once, and words a refusal.
#include "summaryfixture.h"

#include <core/methodtype.h>
#include <projects/taskreply.h>

#include <QtTest>
#include <support/testregistry.h>

using summarytest::groupEntry;
using summarytest::groupPath;
using summarytest::itemPath;
using summarytest::loadGroups;
using summarytest::manager;

namespace {

// Travels through the test table as an int column and is cast back before ask(), which spares
// declaring it to Qt's meta-type system.
enum Change { NewGroup, SaveGroup, DeleteGroup, NewTask, SaveTask, CopyTask, DeleteTask, Comment };

// saveItem() takes its tag from the caller, unlike the other changes here, whose tags are plain
// numbers. A map shows that the tag comes back whole and not just as an id.
const QVariantMap kSaveTag {{QStringLiteral("id"), qlonglong(32)}, {QStringLiteral("cached"), 0}};

// Makes the one manager call that belongs to a change. The ids used here are the ones the table's
// tags, paths and cache entries expect, for example group 20 for a new task and group 21 for the
// copy, so the two must be changed together.
void ask(Change change)
{
    TaskGroupDraft group;
    group.title = QStringLiteral("第三阶段 😀");
    group.ownerKind = CSummaryManager::kProjectOwner;
    group.ownerId = 2;
    TaskDraft task;
    task.groupId = 20;
    task.title = QStringLiteral("编写联调报告");
    switch (change) {
    case NewGroup:
        manager()->saveGroup(group);
        break;
    case SaveGroup:
        // saveGroup() serves both cases: with an id it goes to "update", without one, as in
        // NewGroup, to "add".
        group.id = 23;
        manager()->saveGroup(group);
        break;
    case DeleteGroup:
        manager()->deleteSummary(20);
        break;
    case NewTask:
        manager()->createItem(task);
        break;
    case SaveTask:
        manager()->saveItem(32, task, kSaveTag);
        break;
    case CopyTask:
        manager()->copyItem(31, 21);
        break;
    case DeleteTask:
        manager()->deleteItem(31);
        break;
    case Comment:
        manager()->estimateItem(31, QStringLiteral("好 😀"), {});
        break;
    }
}

// "group N ..." or "task N ...": whether the manager holds it.
bool cached(const QString &what)
{
    // The number is the second word: "group 22 in" gives 22. The last word is not looked at here;
    // the caller compares it with the result.
    const qint64 id = what.section(QLatin1Char(' '), 1, 1).toLongLong();
    return what.startsWith(QLatin1String("group")) ? manager()->cachedGroup(id) != nullptr
                                                   : manager()->cachedItem(id) != nullptr;
}

} // namespace

// The table test follows a change from the call to its answer through the loopback service. The
// other two work on answers made by hand: one for the waiter that picks its own answer out of the
// signal, one for the words shown after a refusal.
class TestTaskAnswers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void everyChangeEndsWithItsAnswer_data();
    void everyChangeEndsWithItsAnswer();
    void aWaitTakesOnlyItsOwnAnswerOnce();
    void refusalText_data();
    void refusalText();

private:
    servicetest::ServiceFixture m_service;
};

void TestTaskAnswers::init()
{
    QVERIFY(m_service.start());
}

// Crosses the eight changes with the ways a request can end: accepted, refused and without an
// answer, plus "not done" for the two deletions. That makes 8 x 3 + 2 = 26 rows.
void TestTaskAnswers::everyChangeEndsWithItsAnswer_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code"); // 0: the connection is refused
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("tag");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("taskId");
    // What the manager holds by the time the answer is heard: "group N in",
    // "task N out"; empty when nothing is checked.
    QTest::addColumn<QString>("cache");

    // What one change expects whatever its outcome (path, kind, tag) and what it expects when
    // accepted (data, task id, cache). taskId stays 0 unless the change makes a task.
    struct Kind
    {
        const char *name;
        Change change;
        QString path;
        int kind;
        QVariant tag;
        QByteArray accepted;
        qlonglong taskId;
        QString cache;
    };
    // The tags follow the arguments of ask(): 0 for a group that has no id yet, the group's id for
    // a saved or deleted group, the receiving group for a new or copied task, and the task's id
    // for a deletion or a comment.
    const QList<Kind> kinds {
        {"new group", NewGroup, groupPath("add"), MethodType_CreateSummary, QVariant(0),
            R"({"summaryBean":{"id":22,"title":"第三阶段 😀","resourceId":2},"itemList":[],"memberList":[]})",
            0, QStringLiteral("group 22 in")},
        {"saved group", SaveGroup, groupPath("update"), MethodType_UpdateSummary, QVariant(qlonglong(23)),
            R"({"summaryBean":{"id":23,"title":"第三阶段 😀","resourceId":2}})", 0,
            QStringLiteral("group 23 in")},
        {"deleted group", DeleteGroup, groupPath("delete"), MethodType_DeleteSummary, QVariant(qlonglong(20)),
            "true", 0, QStringLiteral("group 20 out")},
        {"new task", NewTask, itemPath("add"), MethodType_CreateSummaryItem, QVariant(qlonglong(20)),
            R"({"itemBean":{"id":41,"title":"编写联调报告","resourceId":20}})", 41, QString()},
        {"saved task", SaveTask, itemPath("update"), MethodType_UpdateSummaryItem, QVariant(kSaveTag),
            R"({"itemBean":{"id":32,"title":"编写联调报告","resourceId":20}})", 0,
            QStringLiteral("task 32 in")},
        {"copied task", CopyTask, itemPath("copy"), MethodType_CopyTaskToPlan, QVariant(qlonglong(21)),
            R"({"itemBean":{"id":40,"title":"联调副本","resourceId":21},"memberList":[]})", 40,
            QStringLiteral("task 40 in")},
        {"deleted task", DeleteTask, itemPath("delete"), MethodType_DeleteSummaryItem,
            QVariant(qlonglong(31)), "true", 0, QStringLiteral("task 31 out")},
        {"comment", Comment, itemPath("estimateItem"), MethodType_EstimateTask, QVariant(qlonglong(31)),
            R"({"id":77,"resourceId":31,"content":"好 😀"})", 0, QString()},
    };
    // Holds markup, so the row fails if the text is escaped or stripped on its way into the
    // answer.
    const QString refusal = QStringLiteral("任务组已归档，不能修改 <b>x</b>");
    // In the "not done" row the cache text is turned round: "group 20 out" loses its last 4
    // characters, " out", and gets " in", so the entry must still be held after a deletion
    // answered with false.
    for (const Kind &k : kinds) {
        QTest::addRow("%s, accepted", k.name) << int(k.change) << k.path << 200 << k.accepted << QString()
                                              << k.kind << k.tag << true << k.taskId << k.cache;
        // A refusal carries no task, so the id is 0 whatever the change; the empty cache text
        // skips the look at the cache.
        QTest::addRow("%s, refused", k.name)
            << int(k.change) << k.path << 500 << QByteArray("null") << refusal << k.kind << k.tag << false
            << qlonglong(0) << QString();
        QTest::addRow("%s, no answer", k.name) << int(k.change) << k.path << 0 << QByteArray() << QString()
                                               << k.kind << k.tag << false << qlonglong(0) << QString();
        // A deletion the service accepted but did not do is no deletion.
        if (k.accepted == "true")
            QTest::addRow("%s, not done", k.name)
                << int(k.change) << k.path << 200 << QByteArray("false") << QString() << k.kind << k.tag
                << false << qlonglong(0) << k.cache.chopped(4) + QStringLiteral(" in");
    }
}

// Loads the groups, sets up the service's reply, listens, and then makes the change. The order
// matters: the loading needs a service that still answers, and the listeners must be connected
// before the request is made.
void TestTaskAnswers::everyChangeEndsWithItsAnswer()
{
    QFETCH(int, change);
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QFETCH(int, kind);
    QFETCH(QVariant, tag);
    QFETCH(bool, ok);
    QFETCH(qlonglong, taskId);
    QFETCH(QString, cache);
    // Puts groups 20 and 21 and task 31 into the manager, so that the deletions and the copy have
    // something to work on.
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {31}) + "," + groupEntry(21, 2)));
    if (code == 0)
        QVERIFY(m_service.refuseConnections());
    else
        m_service.answer(path, data, code, message);

    // Filled in while the signal is being emitted, not after the wait. A manager that wrote its
    // cache after answering would be caught by this, while a look at the end could come too late
    // to notice.
    bool cachedAtAnswer = false;
    QObject context; // the look at the cache ends with the case
    QSignalSpy answers(manager(), &CSummaryManager::signal_taskAnswer);
    connect(manager(), &CSummaryManager::signal_taskAnswer, &context,
        [&](const TaskAnswer &) { cachedAtAnswer = !cache.isEmpty() && cached(cache); });
    ask(Change(change));
    // wait() counts just the signals that come after it is called, so the answer has to arrive
    // after ask() has returned, also when the connection is refused.
    QVERIFY(answers.wait(5000));
    QCOMPARE(answers.size(), 1);
    const auto answer = answers.first().first().value<TaskAnswer>();
    QCOMPARE(answer.kind, kind);
    QCOMPARE(answer.tag, tag);
    // A refusal with code 500 still counts as answered; just the refused connection, code 0, does
    // not.
    QCOMPARE(answer.answered, code != 0);
    QCOMPARE(answer.ok, ok);
    QCOMPARE(answer.task.id, taskId);
    QCOMPARE(answer.message, message);
    if (!cache.isEmpty())
        QCOMPARE(cachedAtAnswer, cache.endsWith(QLatin1String(" in")));
}

// Four answers are sent by hand: one with another tag, one with another kind, the right one, and
// the right one again. Just the third may reach the callback.
void TestTaskAnswers::aWaitTakesOnlyItsOwnAnswerOnce()
{
    QObject context;
    QList<TaskAnswer> heard;
    taskreply::await(&context, MethodType_DeleteSummaryItem, qlonglong(31),
        [&](const TaskAnswer &answer) { heard << answer; });
    // Builds an answer with the two values the waiter matches, kind and tag; the message tells
    // afterwards which one was taken.
    const auto answer = [](int kind, qlonglong tag, const QString &message) {
        TaskAnswer a;
        a.kind = kind;
        a.tag = tag;
        a.answered = true;
        a.message = message;
        return a;
    };
    // Nothing waits between the emits and the checks, so the test counts on the callback running
    // during the emit itself.
    emit manager()->signal_taskAnswer(
        answer(MethodType_DeleteSummaryItem, 32, QStringLiteral("another task")));
    emit manager()->signal_taskAnswer(answer(MethodType_CopyTaskToPlan, 31, QStringLiteral("another kind")));
    QVERIFY(heard.isEmpty());
    emit manager()->signal_taskAnswer(answer(MethodType_DeleteSummaryItem, 31, QStringLiteral("mine")));
    // Same kind and tag as before: the waiter must have let go after its first match, or heard
    // would hold two.
    emit manager()->signal_taskAnswer(answer(MethodType_DeleteSummaryItem, 31, QStringLiteral("again")));
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().message, QStringLiteral("mine"));
}

// The service's words are trimmed at both ends and otherwise kept, markup included. Words of
// blanks alone count as none and give the general text; without an answer the network text is
// used.
void TestTaskAnswers::refusalText_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("the service's words")
        << true << QStringLiteral(" 任务组已归档 <b>x</b> ") << QStringLiteral("任务组已归档 <b>x</b>");
    QTest::newRow("no words") << true << QStringLiteral("  ") << QStringLiteral("操作失败，请稍后重试");
    QTest::newRow("no answer") << false << QString() << QStringLiteral("网络异常，请稍后重试");
}

// Just answered and message are set, because the wording depends on nothing else in these rows.
void TestTaskAnswers::refusalText()
{
    QFETCH(bool, answered);
    QFETCH(QString, message);
    TaskAnswer answer;
    answer.answered = answered;
    answer.message = message;
    QTEST(taskreply::refusalText(answer), "text");
}

ORV_TEST_CLASS(TestTaskAnswers, "net");

#include "tst_taskanswers.moc"
