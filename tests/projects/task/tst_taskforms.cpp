// The task dialog filled as a person fills it, against the live local
// service: a new task, an edited task and a click on the status icon are
// saved through the dialog's own pages, and the dialog opened again shows
// every field as it was entered, whatever zone the machine is in.
#include <projects/liveforms.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>

#include <core/formathelpers.h>
#include <projects/csummarymanager.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <webwidgets/ctexteditor.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>
#include <widgets/datawidgets/pickers/ccylineedit.h>
#include <widgets/datawidgets/pickers/ctaskparticipant.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace liveforms;

namespace {

// Saves tasks through the dialog in three ways, by creating one, editing a seeded one and pressing
// the status icon, and checks each result in the store and in a dialog opened afresh. The first
// two tests describe their input in an Entered value and hand it to the compare helpers, so the
// details page, the edit page and the stored row are held to the same expectation. The store lives
// as long as the service, so changes made by one test remain for the next; the edit and the status
// test therefore work on different seeded tasks.
constexpr qint64 kProject = 4000001; // 智能网关 V3.0 研发
constexpr qint64 kGroup = 4200002; // 第二阶段：开发与联调
constexpr qint64 kSeededTask = 4110101; // 网关远程配置界面, the seeded user executes it
constexpr qint64 kOpenTask = 4110006; // 管理后台接口联调, open, his too
constexpr qint64 kUser = livetest::kSeededUserId; // 陈思远
constexpr qint64 kLeader = 1000003; // 王建国
constexpr qint64 kDesigner = 1000005; // 李梦瑶
constexpr qint64 kEngineer = 1000010; // 孙志强

// The default branch answers with the seeded user's name, so a new id needs its own case, or a
// picker would be given the wrong person.
QString nameOf(qint64 id)
{
    switch (id) {
    case kLeader:
        return QStringLiteral("王建国");
    case kDesigner:
        return QStringLiteral("李梦瑶");
    case kEngineer:
        return QStringLiteral("孙志强");
    default:
        return QStringLiteral("陈思远");
    }
}

// The details page's words for an urgency; the edit page's combo index is
// the grade itself.
QString urgencyShown(int grade)
{
    const QStringList words {
        QStringLiteral("闲置处理"), QStringLiteral("正常处理"), QStringLiteral("优先处理")};
    // value() gives an empty string for a grade outside 0 to 2 instead of failing on the index.
    // Grade 2, for example, gives the third phrase.
    return words.value(grade);
}

// A date left empty is an invalid QDate, and the page shows dashes for it.
QString dayShown(const QDate &day)
{
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("-- -- --");
}

// Gives an empty string when no tip is up, so it can be polled while one is still awaited.
QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// What a person entered, and what the pages then show.
struct Entered
{
    QString title; // as kept: the field takes 30 characters
    QString description;
    int grade = 1;
    QDate start;
    // Stays invalid when the task has no end date; the helpers then expect dashes on the page and
    // empty text in the store.
    QDate end;
    // The new-task test leaves this default alone, and so also checks that a new task gets the
    // seeded user as its executor.
    qint64 executor = kUser;
    QList<qint64> participants; // besides the executor, in picking order
    bool participantsOnly = false;
};

} // namespace

class TestTaskForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    QString m_oldDir;

    CTaskInfoWidget *openTask(qint64 taskId);
    // A failed QCOMPARE returns from the function it stands in. In these three helpers that ends
    // the helper and marks the test failed, while the calling test goes on.
    void compareDetails(CTaskInfoWidget *dialog, const Entered &entered);
    void compareEditPage(CTaskInfoWidget *dialog, const Entered &entered);
    void compareStored(qint64 taskId, const Entered &entered);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void aNewTaskComesBackAsTyped_data();
    void aNewTaskComesBackAsTyped();
    void anEditedTaskShowsItsPeopleAtOnceAndComesBack();
    void aStatusClickKeepsTheDaysAndTheUrgency();
};

void TestTaskForms::initTestCase()
{
    // The editor page is opened relative to the working folder.
    m_oldDir = QDir::currentPath();
    // Done before any dialog is opened, since the editor page is looked up from the current
    // folder. The old folder is put back in cleanupTestCase.
    QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    QVERIFY(m_live.start());
}

void TestTaskForms::cleanupTestCase()
{
    closePopups();
    m_live.stop();
    QDir::setCurrent(m_oldDir);
}

void TestTaskForms::init()
{
    // The manager outlives each test, so its draft is reset to a default item; otherwise a
    // new-task dialog could start from what an earlier case left.
    CSummaryManager::instance()->setDraftItem(ScheduleItemBean());
}

void TestTaskForms::cleanup()
{
    closePopups();
    // Requests still running are finished here, so they can't reach into the next test.
    QVERIFY(m_live.settle());
}

// Null means that the dialog didn't open, the service didn't settle, or the task wasn't loaded in
// time, so each caller verifies the pointer first. The group is fixed to kGroup: a task in another
// group can't be opened with this helper.
CTaskInfoWidget *TestTaskForms::openTask(qint64 taskId)
{
    CTaskInfoWidget *dialog = CTaskInfoWidget::open(
        QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, kGroup, taskId);
    if (!dialog || !m_live.settle())
        return nullptr;
    // A dialog can be there while its page is still empty, so the task's id is what tells that the
    // data has arrived.
    return QTest::qWaitFor([dialog, taskId] { return dialog->detailsPage()->task().id == taskId; }, 5000)
        ? dialog
        : nullptr;
}

// Expects the details page to be in front. It is used both right after a save and on a reopened
// dialog, so it reads what the page shows at that moment and waits for nothing.
void TestTaskForms::compareDetails(CTaskInfoWidget *dialog, const Entered &entered)
{
    CTaskDetailsWidget *details = dialog->detailsPage();
    QCOMPARE(dialog->currentPage(), 0);
    // The details show 25 characters of a title.
    QCOMPARE(child<QLineEdit>(details, "label_taskName")->text(), entered.title.left(25));
    // Despite its name, this label shows the urgency; whether the task is finished is read from
    // task().status.
    QCOMPARE(child<QLabel>(details, "label_status")->text(), urgencyShown(entered.grade));
    QCOMPARE(child<QLabel>(details, "label_startDate")->text(), dayShown(entered.start));
    QCOMPARE(child<QLabel>(details, "label_endDate")->text(), dayShown(entered.end));
    QCOMPARE(
        child<CTaskParticipant>(details, "label_manager")->memberIds(), QList<qint64> {entered.executor});
    QCOMPARE(child<CCYLineEdit>(details, "participant_2")->memberIds(), entered.participants);
    // The participants' row is shown only if someone besides the executor takes part. isVisibleTo
    // asks about the row within the page, whether or not the window itself is on screen.
    QCOMPARE(child<QWidget>(details, "widget_10")->isVisibleTo(details), !entered.participants.isEmpty());
    QCOMPARE(details->task().description, entered.description);
}

// The caller switches to the edit page first. The title is compared in full here, where the
// details page is held to its first 25 characters.
void TestTaskForms::compareEditPage(CTaskInfoWidget *dialog, const Entered &entered)
{
    CTaskEditWidget *edit = dialog->editPage();
    QCOMPARE(child<QLineEdit>(edit, "lineEdit")->text(), entered.title);
    QCOMPARE(child<QComboBox>(edit, "comboBox")->currentIndex(), entered.grade);
    QCOMPARE(child<CDateEdit>(edit, "lineEditStartDate")->date(), entered.start);
    QCOMPARE(child<CDateEdit>(edit, "lineEditEndDate")->date(), entered.end);
    QCOMPARE(child<CTaskParticipant>(edit, "zxrWidget")->memberIds(), QList<qint64> {entered.executor});
    QCOMPARE(child<CCYLineEdit>(edit, "cyrWidget")->memberIds(), entered.participants);
    QCOMPARE(child<QPushButton>(edit, "readOnly")->isChecked(), entered.participantsOnly);
    // The label beside the toggle has to agree with its state, so the text and the checked flag
    // are verified separately.
    QCOMPARE(child<QLabel>(edit, "label_7")->text(),
        entered.participantsOnly ? QStringLiteral("仅参与人可见") : QStringLiteral("所有成员可见"));
    QCOMPARE(child<CTextEditor>(edit, "textEdit_3")->html(), entered.description);
}

void TestTaskForms::compareStored(qint64 taskId, const Entered &entered)
{
    const QVariantMap stored = m_live.store().row(QStringLiteral("schedule"), taskId);
    QCOMPARE(stored.value(QStringLiteral("title")).toString(), entered.title);
    QCOMPARE(stored.value(QStringLiteral("emergencyGrade")).toInt(), entered.grade);
    // The picked days are kept as their start at UTC+8.
    QCOMPARE(stored.value(QStringLiteral("startDate")).toString(),
        QString::number(serviceDayStart(entered.start).toMSecsSinceEpoch()));
    QCOMPARE(stored.value(QStringLiteral("endDate")).toString(),
        entered.end.isValid() ? QString::number(serviceDayStart(entered.end).toMSecsSinceEpoch())
                              : QString());
    // The executor is stored under "manager", and visibility as 1 for participants only and 0 for
    // all members.
    QCOMPARE(stored.value(QStringLiteral("manager")).toLongLong(), entered.executor);
    QCOMPARE(stored.value(QStringLiteral("visibilityType")).toInt(), entered.participantsOnly ? 1 : 0);
}

// "typed" and "kept" are separate columns because the title field cuts long input; they differ
// only in the last row.
void TestTaskForms::aNewTaskComesBackAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QList<qint64>>("participants");
    QTest::addColumn<bool>("participantsOnly");
    QTest::newRow("Chinese, idle, the ends of a month, one participant")
        << chinese() << chinese() << 0 << QDate(2026, 1, 31) << QDate(2026, 2, 28)
        << QList<qint64> {kDesigner} << false;
    // The higher id comes first, so participants returned in id order instead of picking order
    // would fail.
    QTest::newRow("an emoji, normal, the ends of a year, two participants who alone see it")
        << emoji() << emoji() << 1 << QDate(2026, 1, 1) << QDate(2026, 12, 31)
        << QList<qint64> {kEngineer, kDesigner} << true;
    QTest::newRow("markup stays text, urgent, no end date, the executor alone")
        << markup() << markup() << 2 << QDate(2026, 6, 15) << QDate() << QList<qint64> {} << false;
    QTest::newRow("a leading byte-order mark, one day")
        << leadingMark() << leadingMark() << 2 << QDate(2027, 3, 1) << QDate(2027, 3, 1)
        << QList<qint64> {kLeader} << false;
    // All 200 characters are typed, but the field, the store and the edit page must hold 30, and
    // the details page 25 of those. The dates also cross from one year into the next.
    QTest::newRow("200 characters typed, 30 kept")
        << longName(200) << longName(30) << 1 << QDate(2026, 12, 31) << QDate(2027, 1, 1) << QList<qint64> {}
        << true;
}

void TestTaskForms::aNewTaskComesBackAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, grade);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QList<qint64>, participants);
    QFETCH(bool, participantsOnly);
    Entered entered;
    entered.title = kept;
    // The tag makes the description differ from row to row, so a text left from an earlier row is
    // noticed.
    entered.description = QStringLiteral("<p>%1：联调结果见附件</p>").arg(QTest::currentDataTag());
    entered.grade = grade;
    entered.start = start;
    entered.end = end;
    entered.participants = participants;
    entered.participantsOnly = participantsOnly;

    // As a task group column's new-task button opens it.
    QPointer<CTaskInfoWidget> dialog = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("新建任务")));
    // The cast gives null for a widget of another type. Later the QPointer becomes null when the
    // dialog is deleted after saving.
    QVERIFY(dialog);
    dialog->setProjectId(kProject);
    dialog->showTaskEditor(kGroup, CSummaryManager::kProjectOwner, false);
    dialog->show();
    CTaskEditWidget *edit = dialog->editPage();
    // Lets the requests begun by opening the editor finish before its fields are filled.
    QVERIFY(m_live.settle());
    QVERIFY(edit->exists());

    typeInto(child<QLineEdit>(edit, "lineEdit"), typed);
    child<CTextEditor>(edit, "textEdit_3")->setHtml(entered.description);
    child<QComboBox>(edit, "comboBox")->setCurrentIndex(grade);
    QVERIFY(setDay(child<CDateEdit>(edit, "lineEditStartDate"), start));
    QVERIFY(setDay(child<CDateEdit>(edit, "lineEditEndDate"), end));
    auto *people = child<CCYLineEdit>(edit, "cyrWidget");
    for (qint64 id : participants)
        QVERIFY2(pickPerson(people->completer(), nameOf(id)), qPrintable(nameOf(id)));
    // Checked before saving, so a fault in picking shows up here and isn't mistaken for one in the
    // save.
    QCOMPARE(people->memberIds(), participants);
    if (participantsOnly)
        QTest::mouseClick(child<QPushButton>(edit, "readOnly"), Qt::LeftButton);
    // Must be read now: once the save closes the dialog, the edit page is gone with it. The task
    // keeps this id, under which it is then stored and reopened.
    const qint64 taskId = edit->task().id;
    QTest::mouseClick(child<QPushButton>(edit, "apply"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);
    // The tip is reached through CTools and not through the dialog, so it can still be read after
    // the dialog has gone.
    QCOMPARE(currentTip(), QStringLiteral("新建任务成功"));
    QVERIFY(m_live.settle());
    compareStored(taskId, entered);

    CTaskInfoWidget *again = openTask(taskId);
    QVERIFY(again);
    compareDetails(again, entered);
    QTest::mouseClick(child<QPushButton>(again->detailsPage(), "Btn_edit"), Qt::LeftButton);
    QCOMPARE(again->currentPage(), 1);
    compareEditPage(again, entered);
}

// The details follow the save at once: the executor and the participants
// the person just picked, not those the dialog opened with.
void TestTaskForms::anEditedTaskShowsItsPeopleAtOnceAndComesBack()
{
    QPointer<CTaskInfoWidget> dialog = openTask(kSeededTask);
    QVERIFY(dialog);
    QTest::mouseClick(child<QPushButton>(dialog->detailsPage(), "Btn_edit"), Qt::LeftButton);
    QCOMPARE(dialog->currentPage(), 1);
    CTaskEditWidget *edit = dialog->editPage();
    QVERIFY(m_live.settle());

    Entered entered;
    entered.title = QStringLiteral("网关远程配置界面（二期）");
    // This test doesn't touch the description, so the expected text is the one the page loaded; it
    // is read only after the service has settled.
    entered.description = edit->task().description;
    entered.grade = 0;
    entered.start = QDate(2026, 11, 30);
    entered.end = QDate(2027, 1, 31);
    entered.executor = kLeader;
    entered.participants = {kEngineer};
    typeInto(child<QLineEdit>(edit, "lineEdit"), entered.title);
    child<QComboBox>(edit, "comboBox")->setCurrentIndex(entered.grade);
    QVERIFY(setDay(child<CDateEdit>(edit, "lineEditStartDate"), entered.start));
    QVERIFY(setDay(child<CDateEdit>(edit, "lineEditEndDate"), entered.end));
    auto *executor = child<CTaskParticipant>(edit, "zxrWidget");
    // Makes sure that the single chip removed next belongs to the seeded user.
    QCOMPARE(executor->memberIds(), QList<qint64> {kUser});
    QTest::mouseClick(child<QPushButton>(executor->chips().value(0), "pushButton"), Qt::LeftButton);
    // The old executor has to be gone before the new one is picked, as the field is expected to
    // end with exactly one person.
    QVERIFY(executor->memberIds().isEmpty());
    QVERIFY(pickPerson(executor->completer(), nameOf(kLeader)));
    // The list is read again on each pass because every deletion changes it; the loop ends when
    // nobody is left.
    auto *people = child<CCYLineEdit>(edit, "cyrWidget");
    // The seeded participants go, one other comes.
    while (!people->memberIds().isEmpty())
        people->onDeleteItem(people->memberIds().first());
    QVERIFY(pickPerson(people->completer(), nameOf(kEngineer)));
    QTest::mouseClick(child<QPushButton>(edit, "apply"), Qt::LeftButton);
    // Unlike a new task, an edited one leaves its dialog open and returns to the details page.
    QTRY_COMPARE(dialog->currentPage(), 0);
    QCOMPARE(currentTip(), QStringLiteral("保存成功"));
    // Compared before the service is settled and without reopening, so the page must already show
    // the new values by itself.
    compareDetails(dialog, entered);
    QVERIFY(m_live.settle());
    compareStored(kSeededTask, entered);

    dialog->close();
    // Waits until the old dialog is really deleted, so the next one is built from the service's
    // data and not from this page.
    QTRY_VERIFY(!dialog);
    CTaskInfoWidget *again = openTask(kSeededTask);
    QVERIFY(again);
    compareDetails(again, entered);
}

// The status click sends the whole task back: its days and its urgency stay
// as they were, the first click finishes it, the second opens it again.
void TestTaskForms::aStatusClickKeepsTheDaysAndTheUrgency()
{
    // Taken once, ahead of both clicks. The second pass is compared with the original row too, so
    // a small shift at each save couldn't pass unnoticed.
    const QVariantMap before = m_live.store().row(QStringLiteral("schedule"), kOpenTask);
    // The order relies on the task starting out unfinished: the first press gives 1, the second 0,
    // which leaves it as it was found.
    for (int status : {1, 0}) {
        CTaskInfoWidget *dialog = openTask(kOpenTask);
        QVERIFY(dialog);
        CTaskDetailsWidget *details = dialog->detailsPage();
        // The texts are read before the press and compared with a new dialog's, so the test needs
        // no fixed dates for the seeded task.
        const QString start = child<QLabel>(details, "label_startDate")->text();
        const QString end = child<QLabel>(details, "label_endDate")->text();
        const QString urgency = child<QLabel>(details, "label_status")->text();
        // Only a press is sent, without a release; that alone has to change the status.
        QTest::mousePress(child<QLabel>(details, "label"), Qt::LeftButton);
        QTRY_COMPARE(details->task().status, status);
        // The tip follows the same answer; a tip of the case before may
        // still be up while it is handled.
        QTRY_COMPARE(currentTip(),
            QStringLiteral("任务状态更新为：%1")
                .arg(status ? QStringLiteral("已完成") : QStringLiteral("未完成")));
        QVERIFY(m_live.settle());
        closePopups();

        dialog = openTask(kOpenTask);
        QVERIFY(dialog);
        // The pointer is taken again because the earlier details page belonged to the dialog just
        // closed.
        details = dialog->detailsPage();
        QCOMPARE(details->task().status, status);
        QCOMPARE(child<QLabel>(details, "label_startDate")->text(), start);
        QCOMPARE(child<QLabel>(details, "label_endDate")->text(), end);
        QCOMPARE(child<QLabel>(details, "label_status")->text(), urgency);
        // A finished task has its title struck through; an open one must not, so the second pass
        // also proves that the line is removed.
        QCOMPARE(
            child<QLineEdit>(details, "label_taskName")->styleSheet().contains("line-through"), status != 0);
        const QVariantMap stored = m_live.store().row(QStringLiteral("schedule"), kOpenTask);
        // The status is left out because it is meant to change. A field lost from the row sent
        // back would differ from the snapshot here.
        for (const char *key : {"startDate", "endDate", "emergencyGrade", "title", "manager"})
            QCOMPARE(stored.value(QLatin1String(key)), before.value(QLatin1String(key)));
        closePopups();
    }
}

// Q_OBJECT is used in a .cpp file, so the .moc include has to follow the class definition.
ORV_TEST_CLASS(TestTaskForms, "net,form");
#include "tst_taskforms.moc"
