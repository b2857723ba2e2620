// "复制任务" as a person uses it, against the live local service: a task
// made in the task dialog with every field filled, copied from its details
// page into another task group of the project; the copy opened from its new
// group shows every field as typed, and the task it was copied from is
// unchanged, whatever zone the machine is in.
#include <projects/liveforms.h>
#include <projects/task/ccopytaskwidget.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>

#include <core/formathelpers.h>
#include <projects/csummarymanager.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <webwidgets/ctexteditor.h>
#include <widgets/datawidgets/pickers/ccylineedit.h>
#include <widgets/datawidgets/pickers/ctaskparticipant.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using namespace liveforms;
using formsteps::waitClosed;
using formsteps::waitForPopup;

namespace {

// Fills in a new task, copies it through its details page, then follows the copy through the
// service's store, the group lists and a reopened dialog. The data rows supply the field values
// and the target group, and the checks expect those same values back. One service and one
// CSummaryManager serve the whole run, so the copy is found as the difference between two sets of
// task ids rather than by a total. Requests are settled before the store is read, because a row
// can only be compared once the answers are in.
constexpr qint64 kProject = 4000001; // 智能网关 V3.0 研发
constexpr qint64 kSourceGroup = 4200002; // 第二阶段：开发与联调
constexpr qint64 kDesigner = 1000005; // 李梦瑶
constexpr qint64 kEngineer = 1000010; // 孙志强
const QString kTasks = QStringLiteral("schedule");

// Covers just the two people used in the data rows: an id other than kDesigner yields the
// engineer's name. A new participant needs a branch here, or the wrong person is picked.
QString nameOf(qint64 id)
{
    return id == kDesigner ? QStringLiteral("李梦瑶") : QStringLiteral("孙志强");
}

// An invalid QDate stands for "no date" throughout the test, and the details page shows it as
// dashes.
QString dayShown(const QDate &day)
{
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("-- -- --");
}

// The store's form of a picked day: milliseconds since the epoch as decimal text, or an empty
// string for no date. The comparison is made on strings, so a missing end date compares equal to
// the empty one.
QString dayStored(const QDate &day)
{
    return day.isValid() ? QString::number(serviceDayStart(day).toMSecsSinceEpoch()) : QString();
}

} // namespace

class TestTaskCopyForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    QString m_oldDir;

    // Called before and after the copy. Subtracting the first set from the second leaves just the
    // ids created in between.
    QSet<qint64> taskIds()
    {
        QSet<qint64> ids;
        for (const QVariantMap &row : m_live.store().rows(kTasks))
            ids.insert(row.value(QStringLiteral("id")).toLongLong());
        return ids;
    }

    // Gives null if the dialog can't be opened, the service doesn't settle, or the details page
    // hasn't loaded this task within five seconds. The wait on the id matters because the dialog
    // exists before its data arrives. Callers must check the result before using a page.
    CTaskInfoWidget *openTask(qint64 group, qint64 taskId)
    {
        CTaskInfoWidget *dialog = CTaskInfoWidget::open(
            QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, group, taskId);
        if (!dialog || !m_live.settle())
            return nullptr;
        return QTest::qWaitFor([dialog, taskId] { return dialog->detailsPage()->task().id == taskId; }, 5000)
            ? dialog
            : nullptr;
    }

private slots:
    void initTestCase()
    {
        // The editor page is opened relative to the working folder.
        m_oldDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
        QVERIFY(m_live.start());
        // The project's groups, as its page asks for them when opened.
        CSummaryManager::instance()->findSummaryList(kProject, CSummaryManager::kProjectOwner);
        QVERIFY(m_live.settle());
        // The copy dialog's combo box is later expected to offer the same four groups, so a wrong
        // count here explains a failure there.
        QCOMPARE(CSummaryManager::instance()->summariesOfProject(kProject).size(), 4);
    }
    void cleanupTestCase()
    {
        // Dialogs are closed while the service is still running; the saved working folder is
        // restored last.
        closePopups();
        m_live.stop();
        QDir::setCurrent(m_oldDir);
    }
    // The draft lives in the shared manager, so it is replaced by a default item before each data
    // row and nothing typed in one row carries over to the next.
    void init() { CSummaryManager::instance()->setDraftItem(ScheduleItemBean()); }
    void cleanup()
    {
        closePopups();
        QVERIFY(m_live.settle());
    }

    void aCopiedTaskComesBackWholeInTheOtherGroup_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("grade");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QList<qint64>>("participants");
        QTest::addColumn<bool>("participantsOnly");
        QTest::addColumn<qint64>("target");
        QTest::newRow("Chinese, idle, the ends of a year, one participant, to the first group")
            << chinese() << 0 << QDate(2026, 1, 1) << QDate(2026, 12, 31) << QList<qint64> {kDesigner}
            << false << qint64(4200001);
        // The engineer is picked first although his id is the higher one. Participants are
        // compared as ordered lists, so a result sorted by id would fail.
        QTest::newRow("an emoji, urgent, the ends of a month, two participants who alone see it")
            << emoji() << 2 << QDate(2027, 1, 31) << QDate(2027, 2, 28)
            << QList<qint64> {kEngineer, kDesigner} << true << qint64(4200003);
        QTest::newRow("markup stays text, normal, no end date")
            << markup() << 1 << QDate(2026, 6, 15) << QDate() << QList<qint64> {} << false << qint64(4200004);
        // The target is the source's own group, so that group must end up holding both tasks.
        // Start and end are the same day.
        QTest::newRow("a leading byte-order mark, one day, to its own group")
            << leadingMark() << 2 << QDate(2026, 12, 31) << QDate(2026, 12, 31) << QList<qint64> {kEngineer}
            << false << kSourceGroup;
        // The length separates the two pages: the details page shows 25 of these characters, the
        // edit page all 30. Visibility is also restricted here with no participants picked.
        QTest::newRow("30 characters, the most the field keeps")
            << longName(30) << 0 << QDate(2026, 2, 28) << QDate(2026, 3, 1) << QList<qint64> {} << true
            << qint64(4200001);
    }
    void aCopiedTaskComesBackWholeInTheOtherGroup()
    {
        QFETCH(QString, title);
        QFETCH(int, grade);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QList<qint64>, participants);
        QFETCH(bool, participantsOnly);
        QFETCH(qint64, target);
        // The row's tag goes into the text, so a description left over from another row can't
        // match.
        const QString description
            = QStringLiteral("<p><b>%1</b>：联调结果见附件 🧪</p>").arg(QTest::currentDataTag());

        // The task, as a task group column's new-task button makes it.
        QPointer<CTaskInfoWidget> dialog = qobject_cast<CTaskInfoWidget *>(
            ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("新建任务")));
        // The QPointer turns null when the dialog is deleted, which is how the test later sees
        // that saving has closed it.
        QVERIFY(dialog);
        dialog->setProjectId(kProject);
        dialog->showTaskEditor(kSourceGroup, CSummaryManager::kProjectOwner, false);
        dialog->show();
        CTaskEditWidget *edit = dialog->editPage();
        QVERIFY(m_live.settle());
        QVERIFY(edit->exists());
        typeInto(child<QLineEdit>(edit, "lineEdit"), title);
        child<CTextEditor>(edit, "textEdit_3")->setHtml(description);
        child<QComboBox>(edit, "comboBox")->setCurrentIndex(grade);
        QVERIFY(setDay(child<CDateEdit>(edit, "lineEditStartDate"), start));
        QVERIFY(setDay(child<CDateEdit>(edit, "lineEditEndDate"), end));
        for (qint64 id : participants)
            QVERIFY(pickPerson(child<CCYLineEdit>(edit, "cyrWidget")->completer(), nameOf(id)));
        // The button is a toggle and is clicked only for the restricted rows; the others rely on a
        // new task starting out visible to all members.
        if (participantsOnly)
            QTest::mouseClick(child<QPushButton>(edit, "readOnly"), Qt::LeftButton);
        // Read before saving, because the edit page goes away with its dialog. The task already
        // has its final id here: the stored row is looked up by it below.
        const qint64 sourceId = edit->task().id;
        QTest::mouseClick(child<QPushButton>(edit, "apply"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);
        QVERIFY(m_live.settle());
        // The whole row is kept, to be compared again after the copy. The title check also proves
        // that a row was found, since an empty map would give an empty title.
        const QVariantMap source = m_live.store().row(kTasks, sourceId);
        QCOMPARE(source.value(QStringLiteral("title")).toString(), title);
        // Taken once the source is stored, so that the source doesn't count as newly made.
        const QSet<qint64> before = taskIds();

        // Copied from its details page into the target group.
        QPointer<CTaskInfoWidget> details = openTask(kSourceGroup, sourceId);
        QVERIFY(details);
        auto *copyButton = child<QPushButton>(details->detailsPage(), "Btn_copy");
        QVERIFY(copyButton->isVisibleTo(details));
        QTest::mouseClick(copyButton, Qt::LeftButton);
        auto *copy = waitForPopup<CCopyTaskWidget>();
        QVERIFY(copy);
        auto *groups = child<QComboBox>(copy, "comboBox");
        QCOMPARE(groups->count(), 4);
        // findData gives -1 when the group isn't offered. Without the check below, that index
        // would clear the selection instead of choosing the target.
        const int index = groups->findData(target);
        QVERIFY(index >= 0);
        groups->setCurrentIndex(index);
        QTest::mouseClick(child<QPushButton>(copy, "apply"), Qt::LeftButton);
        // Two windows have to go after the copy is applied: the copy dialog, then the details
        // dialog it was opened from.
        QVERIFY(waitClosed(copy, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(!details, 10000);
        QVERIFY(m_live.settle());

        const QSet<qint64> made = taskIds() - before;
        // The size is checked before begin() is dereferenced, which would be undefined on an empty
        // set. It also rules out a copy made twice.
        QCOMPARE(made.size(), 1);
        const qint64 copyId = *made.begin();
        const QVariantMap stored = m_live.store().row(kTasks, copyId);
        // In a stored row summaryId is the task group and taskId is the project; the task's own id
        // is under "id".
        QCOMPARE(stored.value(QStringLiteral("summaryId")).toLongLong(), target);
        QCOMPARE(stored.value(QStringLiteral("taskId")).toLongLong(), kProject);
        QCOMPARE(stored.value(QStringLiteral("title")).toString(), title);
        QCOMPARE(stored.value(QStringLiteral("emergencyGrade")).toInt(), grade);
        QCOMPARE(stored.value(QStringLiteral("startDate")).toString(), dayStored(start));
        QCOMPARE(stored.value(QStringLiteral("endDate")).toString(), dayStored(end));
        QCOMPARE(stored.value(QStringLiteral("visibilityType")).toInt(), participantsOnly ? 1 : 0);
        // The task it came from is as it was.
        QCOMPARE(m_live.store().row(kTasks, sourceId), source);

        // The target group's list, as its board column asks for it, holds
        // the copy; the source's group still holds the source.
        CSummaryManager *tasks = CSummaryManager::instance();
        for (const qint64 group : {target, kSourceGroup}) {
            tasks->findItemListBySummary(CSummaryManager::kProjectOwner, group, SummaryListFilter(), 0, 0);
            QVERIFY(m_live.settle());
        }
        ScheduleSummaryBean summary;
        // True only if the group's list has the id and the title under it matches; a missing task
        // and a changed title both give false.
        const auto holds = [&](qint64 group, qint64 id) {
            for (const ScheduleItemBean &task : tasks->summaryItems(group, summary)) {
                if (task.id == id)
                    return task.title == title;
            }
            return false;
        };
        QVERIFY(holds(target, copyId));
        QVERIFY(holds(kSourceGroup, sourceId));
        // For target 4200001 the copy must be absent from the source group 4200002; when the
        // target is 4200002 itself it must be present.
        QCOMPARE(holds(kSourceGroup, copyId), target == kSourceGroup);

        // The copy opened from its group shows every field as typed.
        CTaskInfoWidget *again = openTask(target, copyId);
        QVERIFY(again);
        CTaskDetailsWidget *shown = again->detailsPage();
        QCOMPARE(child<QLineEdit>(shown, "label_taskName")->text(), title.left(25));
        QCOMPARE(child<QLabel>(shown, "label_startDate")->text(), dayShown(start));
        QCOMPARE(child<QLabel>(shown, "label_endDate")->text(), dayShown(end));
        // The copy's executor is the seeded user, who is running the program, and the participants
        // keep their picking order.
        QCOMPARE(child<CTaskParticipant>(shown, "label_manager")->memberIds(),
            QList<qint64> {livetest::kSeededUserId});
        QCOMPARE(child<CCYLineEdit>(shown, "participant_2")->memberIds(), participants);
        QCOMPARE(shown->task().description, description);
        QCOMPARE(shown->task().status, 0);
        QTest::mouseClick(child<QPushButton>(shown, "Btn_edit"), Qt::LeftButton);
        // Page 0 is the details and page 1 the editor, which holds the full title and the
        // visibility that the details checks above don't cover.
        QCOMPARE(again->currentPage(), 1);
        CTaskEditWidget *copyEdit = again->editPage();
        QCOMPARE(child<QLineEdit>(copyEdit, "lineEdit")->text(), title);
        QCOMPARE(child<QComboBox>(copyEdit, "comboBox")->currentIndex(), grade);
        QCOMPARE(child<CDateEdit>(copyEdit, "lineEditStartDate")->date(), start);
        QCOMPARE(child<CDateEdit>(copyEdit, "lineEditEndDate")->date(), end);
        QCOMPARE(child<CCYLineEdit>(copyEdit, "cyrWidget")->memberIds(), participants);
        QCOMPARE(child<QPushButton>(copyEdit, "readOnly")->isChecked(), participantsOnly);
        QCOMPARE(child<CTextEditor>(copyEdit, "textEdit_3")->html(), description);
        closePopups();

        // The source, opened again, too.
        CTaskInfoWidget *original = openTask(kSourceGroup, sourceId);
        QVERIFY(original);
        QCOMPARE(child<QLineEdit>(original->detailsPage(), "label_taskName")->text(), title.left(25));
        QCOMPARE(child<QLabel>(original->detailsPage(), "label_startDate")->text(), dayShown(start));
        QCOMPARE(child<QLabel>(original->detailsPage(), "label_endDate")->text(), dayShown(end));
        QCOMPARE(child<CCYLineEdit>(original->detailsPage(), "participant_2")->memberIds(), participants);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the generated .moc has to be included
// after it for the meta-object code to be compiled.
ORV_TEST_CLASS(TestTaskCopyForms, "net,form");
#include "tst_taskcopyforms.moc"
