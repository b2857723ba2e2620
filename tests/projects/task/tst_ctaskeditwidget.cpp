// The task edit page against the loopback service: the create posted at
// once, the body a save sends (participants, dates, urgency, visibility),
// "done" only once the service accepted, a refusal keeping the input, at most
// ten attachments, the draft stored once and offered once, a create answer
// for another group, and a save surviving the dialog closing while the
// editor's text is fetched.
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>

#include "taskfixture.h"

#include <core/formathelpers.h>
#include <documents/documentopeners.h>

#include <support/screenshots.h>
#include <support/service/manualtimeouts.h>
#include <support/testregistry.h>
#include <webwidgets/ctexteditor.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/ccylineedit.h>
#include <widgets/datawidgets/pickers/ctaskparticipant.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

using namespace tasktest;

namespace {

template <typename T>
T *child(QWidget *page, const char *name)
{
    return page->findChild<T *>(QString::fromLatin1(name));
}

QVariantMap bodyOf(const orvtest::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).toVariant().toMap();
}

QByteArray createdReply(qint64 group)
{
    return servicetest::ServiceFixture::json(QVariantMap {{"itemBean",
        QVariantMap {{"id", kTask}, {"title", ""}, {"resourceId", group}, {"resourceType", 10010001}}}});
}

// The page's editor, loaded, so that the description is the page's own.
bool editorReady(QWidget *page)
{
    auto *editor = child<CTextEditor>(page, "textEdit_3");
    QSignalSpy init(editor, &CTextEditor::signal_initFinished);
    editor->loadEditorPage(false);
    return init.wait(20000);
}

} // namespace

class TestTaskEditWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void bothDaysOpenTheirCalendarAndEmptyWithClear_data();
    void bothDaysOpenTheirCalendarAndEmptyWithClear();
    void newTaskSavesItsBody_data();
    void newTaskSavesItsBody();
    void refusedSaveKeepsTheInput();
    void existingTaskKeepsItsUrgency();
    void tenAttachmentsAtMost_data();
    void tenAttachmentsAtMost();
    void aRemovedAttachmentLeavesItsRowOnly();
    void anAttachmentDialogKeepsThePageDisabledUntilItCloses_data();
    void anAttachmentDialogKeepsThePageDisabledUntilItCloses();
    void draftIsStoredOnceAndOfferedOnce();
    void createAnswerForAnotherGroupIsIgnored();
    void anEarlierDialogsEmptyTaskIsNotTaken();
    void saveSurvivesTheDialogClosingMeanwhile();
    void aTaskCreatedBySaveIsFetchedForTheLists();
    void documentsFromTheDriveShowOnTheirTasksPage_data();
    void documentsFromTheDriveShowOnTheirTasksPage();
    void aSaveWithoutAnAnswerGivesTheButtonBack();
    void aLostFirstCreateLetsTheQueuedSaveGoOn();
    void aNewTaskLeftUnsavedLeavesNoTaskBehind_data();
    void aNewTaskLeftUnsavedLeavesNoTaskBehind();
    void theDialogsCloseButtonKeepsTheTypedDraft_data();
    void theDialogsCloseButtonKeepsTheTypedDraft();

private:
    servicetest::ServiceFixture m_service;
    servicetest::ManualTimeouts m_timeouts;
    QString m_oldDir;
};

void TestTaskEditWidget::initTestCase()
{
    // The program installs the documents' openers (the attachment upload) at its start.
    documentopeners::install();
    // The editor page is opened relative to the working folder.
    m_oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
}

void TestTaskEditWidget::cleanupTestCase()
{
    QDir::setCurrent(m_oldDir);
}

void TestTaskEditWidget::init()
{
    QVERIFY(m_service.start());
    knownPeople();
    CSummaryManager::instance()->setDraftItem(ScheduleItemBean());
}

void TestTaskEditWidget::cleanup()
{
    while (QWidget *popup = CWidgetManager::instance()->currentPopup()) {
        popup->close();
        QCoreApplication::processEvents();
        if (popup == CWidgetManager::instance()->currentPopup())
            break;
    }
    // A closed dialog goes with its deferred deletion, and what it sends as
    // it goes (the delete of a new task left unsaved) reaches this case's
    // server, not the next case's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(servicetest::settleReplies(m_service));
}

void TestTaskEditWidget::bothDaysOpenTheirCalendarAndEmptyWithClear_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("开始时间") << "lineEditStartDate";
    QTest::newRow("结束时间, empty at first") << "lineEditEndDate";
}

// A click anywhere on either day opens its calendar (its text takes no
// caret), 清空 empties it, and the form's look of the field stays on the
// field: its calendar looks as a day field's calendar alone does (a rule
// without a selector cut the weekdays to "…" and clipped 清空).
void TestTaskEditWidget::bothDaysOpenTheirCalendarAndEmptyWithClear()
{
    QFETCH(QString, edit);
    CTaskEditWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *day = page.findChild<CDateEdit *>(edit);
    QVERIFY(day);
    auto *text = day->findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit"));
    QVERIFY(text->isReadOnly());
    QCOMPARE(day->focusPolicy(), Qt::NoFocus);
    QCOMPARE(text->focusPolicy(), Qt::NoFocus);

    QCalendarWidget *calendar = day->calendarWidget();
    QVERIFY(calendar);
    auto *clear = calendar->findChild<QAbstractButton *>(QStringLiteral("clearButton"));
    QVERIFY2(clear, "no 清空 under the calendar");
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(10, text->height() / 2));
    QTRY_VERIFY(calendar->isVisible());
    QVERIFY(day->date().isValid()); // opening an empty day fills today
    QTest::mouseClick(clear, Qt::LeftButton);
    QTRY_VERIFY(!calendar->isVisible());
    QVERIFY(day->isEmpty());

    CDateEdit alone;
    alone.setCalendarPopup(true);
    alone.setupCalendarPopup();
    alone.calendarWidget()->setCurrentPage(calendar->yearShown(), calendar->monthShown());
    auto *aloneClear = alone.calendarWidget()->findChild<QAbstractButton *>(QStringLiteral("clearButton"));
    const auto month = [](QCalendarWidget *c) {
        auto *button = c->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        button->ensurePolished();
        return button->sizeHint();
    };
    clear->ensurePolished();
    aloneClear->ensurePolished();
    QCOMPARE(clear->font(), aloneClear->font());
    QCOMPARE(clear->sizeHint(), aloneClear->sizeHint());
    QCOMPARE(month(calendar), month(alone.calendarWidget()));
}

void TestTaskEditWidget::newTaskSavesItsBody_data()
{
    QTest::addColumn<QList<qint64>>("participants");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("urgency");
    QTest::addColumn<bool>("participantsOnly");
    QTest::addColumn<QStringList>("sentParticipants");
    QTest::addColumn<QString>("sentStart");
    QTest::addColumn<QString>("sentEnd");
    // The end may not be before today: a day a month ahead of the service's
    // today is one a person can pick at any hour of the run.
    const QDate end = serviceToday().addDays(30);
    const QString endText = end.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000+0800");
    QTest::newRow("no participants: the executor alone, no end date")
        << QList<qint64> {} << QDate(2026, 12, 1) << QDate() << 1 << false << QStringList {"1001"}
        << QStringLiteral("2026-12-01T00:00:00.000+0800") << QString();
    QTest::newRow("two participants in picking order, only they see it")
        << QList<qint64> {2002, 2001} << QDate(2026, 12, 1) << end << 2 << true
        << QStringList {"2002", "2001"} << QStringLiteral("2026-12-01T00:00:00.000+0800") << endText;
    QTest::newRow("emptied start date goes empty") << QList<qint64> {2003} << QDate() << end << 0 << false
                                                   << QStringList {"2003"} << QString() << endText;
}

void TestTaskEditWidget::newTaskSavesItsBody()
{
    QFETCH(QList<qint64>, participants);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, urgency);
    QFETCH(bool, participantsOnly);
    QFETCH(QStringList, sentParticipants);
    QFETCH(QString, sentStart);
    QFETCH(QString, sentEnd);
    m_service.answer(itemPath("add"), createdReply(kGroup));
    m_service.answer(itemPath("update"), taskReply());
    CTaskEditWidget page;
    QVERIFY(editorReady(&page));
    page.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    // The create goes at once, before anything is typed.
    const auto created = m_service.requestsTo(itemPath("add"));
    QCOMPARE(created.size(), 1);
    QCOMPARE(bodyOf(created.first()),
        (QVariantMap {{"resourceType", "40020001"}, {"resourceId", QString::number(kGroup)}}));
    QTRY_VERIFY(page.exists());

    child<QLineEdit>(&page, "lineEdit")->setText(QStringLiteral("编写联调报告"));
    child<CCYLineEdit>(&page, "cyrWidget")->setMembers(participants);
    child<CDateEdit>(&page, "lineEditStartDate")->setDate(start);
    child<CDateEdit>(&page, "lineEditEndDate")->setDate(end);
    child<QComboBox>(&page, "comboBox")->setCurrentIndex(urgency);
    if (participantsOnly)
        child<QPushButton>(&page, "readOnly")->click();
    child<CTextEditor>(&page, "textEdit_3")->setHtml(QStringLiteral("<p>联调结果</p>"));
    QSignalSpy closed(&page, &CTaskEditWidget::signal_close);
    child<QPushButton>(&page, "apply")->click();
    const QVariantMap body = bodyOf(m_service.requestsTo(itemPath("update")).value(0));
    QCOMPARE(body.value("id").toString(), QString::number(kTask));
    QCOMPARE(body.value("title").toString(), QStringLiteral("编写联调报告"));
    QCOMPARE(body.value("manager").toString(), QStringLiteral("1001"));
    QCOMPARE(body.value("participant").toStringList(), sentParticipants);
    QCOMPARE(body.value("startDate").toString(), sentStart);
    QCOMPARE(body.value("endDate").toString(), sentEnd);
    QCOMPARE(body.value("emergencyGrade").toString(), QString::number(urgency));
    QCOMPARE(body.value("visibilityType").toString(),
        participantsOnly ? QStringLiteral("1") : QStringLiteral("0"));
    QVERIFY(body.value("description").toString().contains(QStringLiteral("联调结果")));
    QVERIFY(closed.wait(5000));
    QCOMPARE(currentTip(), QStringLiteral("新建任务成功"));
}

void TestTaskEditWidget::refusedSaveKeepsTheInput()
{
    m_service.answer(itemPath("add"), createdReply(kGroup));
    m_service.answer(itemPath("update"), "null", 500, QStringLiteral("任务组已归档，不能修改"));
    CTaskEditWidget page;
    QVERIFY(editorReady(&page));
    page.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    QTRY_VERIFY(page.exists());
    child<QLineEdit>(&page, "lineEdit")->setText(QStringLiteral("编写联调报告"));
    QSignalSpy closed(&page, &CTaskEditWidget::signal_close);
    servicetest::ReplyWatcher replies(&CWebService::signal_response_updateSummaryItem);
    child<QPushButton>(&page, "apply")->click();
    QTRY_COMPARE(replies.count, 1);
    QTRY_COMPARE(currentTip(), QStringLiteral("任务组已归档，不能修改"));
    QCOMPARE(closed.count(), 0);
    QCOMPARE(child<QLineEdit>(&page, "lineEdit")->text(), QStringLiteral("编写联调报告"));

    // Empty title and no executor send nothing.
    child<QLineEdit>(&page, "lineEdit")->setText(QStringLiteral("  "));
    child<QPushButton>(&page, "apply")->click();
    QCOMPARE(currentTip(), QStringLiteral("任务名称不能为空"));
    QCOMPARE(m_service.server.requestsTo(itemPath("update")).size(), 1);
}

void TestTaskEditWidget::existingTaskKeepsItsUrgency()
{
    m_service.answer(itemPath("update"), taskReply());
    QVERIFY(loadTask(m_service));
    CTaskEditWidget page;
    QVERIFY(editorReady(&page));
    page.loadTask(cachedTask());
    QCOMPARE(child<QComboBox>(&page, "comboBox")->currentText(), QStringLiteral("优先解决"));
    QCOMPARE(child<QLabel>(&page, "label_2")->text(), QStringLiteral("编辑任务"));
    QCOMPARE(child<CCYLineEdit>(&page, "cyrWidget")->memberIds(), (QList<qint64> {2001, 2002}));
    QSignalSpy back(&page, &CTaskEditWidget::signal_show);
    child<QPushButton>(&page, "apply")->click();
    const QVariantMap body = bodyOf(m_service.requestsTo(itemPath("update")).value(0));
    QCOMPARE(body.value("emergencyGrade").toString(), QStringLiteral("2"));
    QCOMPARE(body.value("participant").toStringList(), (QStringList {"2001", "2002"}));
    QVERIFY(back.wait(5000));
    QCOMPARE(currentTip(), QStringLiteral("保存成功"));
}

void TestTaskEditWidget::tenAttachmentsAtMost_data()
{
    QTest::addColumn<int>("attached");
    QTest::addColumn<bool>("opens");
    QTest::newRow("nine: one more may come") << 9 << true;
    QTest::newRow("ten: no more") << 10 << false;
}

void TestTaskEditWidget::tenAttachmentsAtMost()
{
    QFETCH(int, attached);
    QFETCH(bool, opens);
    QVariantList arcs;
    for (int i = 0; i < attached; ++i)
        arcs << QVariantMap {{"id", 4120101 + i}, {"title", QStringLiteral("附件%1.txt").arg(i)},
            {"atype", 6}, {"asize", 100}, {"taskId", kTask}};
    m_service.answer(QStringLiteral("/tc/knowledgeService/findArcSummarys"),
        servicetest::ServiceFixture::json(QVariantMap {{"list", arcs}}));
    servicetest::ReplyWatcher arcsIn(&CWebService::signal_response_gettaskdocument);
    CSummaryManager::instance()->findArcSummarys(kTask);
    QTRY_COMPARE(arcsIn.count, 1);
    QVERIFY(loadTask(m_service));
    CTaskEditWidget page;
    page.loadTask(cachedTask());
    auto *list = child<QListWidget>(&page, "listWidget");
    QCOMPARE(list->count(), attached);
    QCOMPARE(list->height(), attached * 60 + 2);
    child<QPushButton>(&page, "Btn_UploadFile")->click();
    QCOMPARE(page.isEnabled(), !opens);
    if (!opens)
        QCOMPARE(currentTip(), QStringLiteral("您最多能上传10个文件"));
}

// A removed attachment takes its own row away (another document's removal
// none of the page's); the list stays shown while it holds one and hides
// with the last.
void TestTaskEditWidget::aRemovedAttachmentLeavesItsRowOnly()
{
    const QVariantList arcs {QVariantMap {{"id", 4120101}, {"title", QStringLiteral("附件一.txt")},
                                 {"atype", 6}, {"asize", 100}, {"taskId", kTask}},
        QVariantMap {{"id", 4120102}, {"title", QStringLiteral("附件二.txt")}, {"atype", 6}, {"asize", 100},
            {"taskId", kTask}}};
    m_service.answer(QStringLiteral("/tc/knowledgeService/findArcSummarys"),
        servicetest::ServiceFixture::json(QVariantMap {{"list", arcs}}));
    servicetest::ReplyWatcher arcsIn(&CWebService::signal_response_gettaskdocument);
    CSummaryManager::instance()->findArcSummarys(kTask);
    QTRY_COMPARE(arcsIn.count, 1);
    QVERIFY(loadTask(m_service));
    CTaskEditWidget page;
    page.loadTask(cachedTask());
    auto *list = child<QListWidget>(&page, "listWidget");
    QCOMPARE(list->count(), 2);
    emit CSummaryManager::instance()->signal_response_deleteArcItem(4120199);
    QCOMPARE(list->count(), 2);
    emit CSummaryManager::instance()->signal_response_deleteArcItem(4120101);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->data(CTaskBase::kArcIdRole).toLongLong(), qint64(4120102));
    QVERIFY(list->isVisibleTo(&page));
    emit CSummaryManager::instance()->signal_response_deleteArcItem(4120102);
    QCOMPARE(list->count(), 0);
    QVERIFY(!list->isVisibleTo(&page));
}

void TestTaskEditWidget::anAttachmentDialogKeepsThePageDisabledUntilItCloses_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("local files") << QStringLiteral("Btn_UploadFile");
    QTest::newRow("cloud files") << QStringLiteral("Btn_online");
}

// The page waits for the dialog it opened, and not longer: closing the dialog
// gives the page back (the cloud-file chooser once left it disabled).
void TestTaskEditWidget::anAttachmentDialogKeepsThePageDisabledUntilItCloses()
{
    QFETCH(QString, button);
    QVERIFY(loadTask(m_service));
    CTaskEditWidget page;
    page.loadTask(cachedTask());
    child<QPushButton>(&page, button.toLatin1().constData())->click();
    QPointer<QWidget> dialog = CWidgetManager::instance()->currentPopup();
    QVERIFY(dialog);
    QVERIFY(!page.isEnabled());
    child<QPushButton>(dialog, "btnClose")->click();
    QTRY_VERIFY(!dialog);
    QVERIFY(page.isEnabled());
}

void TestTaskEditWidget::draftIsStoredOnceAndOfferedOnce()
{
    m_service.answer(itemPath("add"), createdReply(kGroup));
    {
        CTaskEditWidget first;
        QVERIFY(editorReady(&first));
        first.setDraftEnabled(true);
        first.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
        child<CTextEditor>(&first, "textEdit_3")->setHtml(QStringLiteral("<p>只写了描述</p>"));
        first.saveDraft();
        child<QLineEdit>(&first, "lineEdit")->setText(QStringLiteral("后来的标题"));
        first.saveDraft(); // once per page
    }
    const ScheduleItemBean draft = *CSummaryManager::instance()->draftItem();
    QVERIFY(draft.title.isEmpty());
    QVERIFY(draft.description.contains(QStringLiteral("只写了描述")));

    CTaskEditWidget second;
    second.setDraftEnabled(true);
    second.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    auto *question = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(question);
    QVERIFY(question->findChildren<QLabel *>().size() > 0);
    emit question->signal_cancel();
    QVERIFY(CSummaryManager::instance()->draftItem()->description.isEmpty());
    question->close();
    QCoreApplication::processEvents();

    CTaskEditWidget third;
    third.setDraftEnabled(true);
    QWidget *before = CWidgetManager::instance()->currentPopup();
    third.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    QVERIFY(!qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup())
        || CWidgetManager::instance()->currentPopup() == before);
}

void TestTaskEditWidget::createAnswerForAnotherGroupIsIgnored()
{
    m_service.answer(itemPath("add"), "null", 500, QStringLiteral("不可用"));
    CTaskEditWidget page;
    page.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    QVariantMap reply {{"code", 200}, {"data", QVariantMap {{"itemBean", QVariantMap {{"id", 777}}}}}};
    emit CWebService::instance()->signal_response_createSummaryItem(qint64(kGroup + 1), reply);
    QCoreApplication::processEvents();
    QVERIFY(!page.exists());
    QCOMPARE(page.task().id, qint64(0));
}

// The dialog opened again on the same group while the empty task made for
// the one before was still unanswered: that task is not taken for this one's
// (the closed dialog's task is deleted as left unsaved).
void TestTaskEditWidget::anEarlierDialogsEmptyTaskIsNotTaken()
{
    m_service.server.route("POST", itemPath("add"),
        {orvtest::Answer::envelope(200, QVariantMap {{"itemBean", QVariantMap {{"id", 777}}}})
                .heldUntil("first"),
            orvtest::Answer::never()});
    m_service.answer(itemPath("delete"), "true");
    CWebService::instance()->setReplyTimeoutFactory(m_timeouts.factory());
    auto restore = qScopeGuard([] { CWebService::instance()->setReplyTimeoutFactory(nullptr); });
    auto first = std::make_unique<CTaskEditWidget>();
    first->prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    QCOMPARE(m_service.requestsTo(itemPath("add"), 1).size(), 1);
    servicetest::ReplyWatcher created(&CWebService::signal_response_createSummaryItem);
    first.reset();
    CTaskEditWidget page;
    page.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    QCOMPARE(m_service.requestsTo(itemPath("add"), 2).size(), 2);
    m_service.server.release("first");
    QTRY_COMPARE(created.count, 1);
    QVERIFY(!page.exists());
    QCOMPARE(page.task().id, qint64(0));
    const auto deleted = m_service.requestsTo(itemPath("delete"));
    QCOMPARE(servicetest::headerText(deleted.value(0), "id"), QStringLiteral("777"));
    // This dialog's own empty task gets no answer: the wait ends.
    m_timeouts.expireRequestsTo(itemPath("add"));
}

void TestTaskEditWidget::saveSurvivesTheDialogClosingMeanwhile()
{
    m_service.answer(itemPath("add"), createdReply(kGroup));
    m_service.answer(itemPath("update"), taskReply());
    QPointer<CTaskInfoWidget> dialog = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("新建任务")));
    QVERIFY(dialog);
    dialog->setProjectId(kProject);
    dialog->showTaskEditor(kGroup, CSummaryManager::kProjectOwner, false);
    CTaskEditWidget *page = dialog->editPage();
    QVERIFY(editorReady(page));
    QTRY_VERIFY(page->exists());
    child<QLineEdit>(page, "lineEdit")->setText(QStringLiteral("关窗时保存"));
    // The dialog is closed while the page waits for the editor's text.
    QMetaObject::invokeMethod(dialog, "close", Qt::QueuedConnection);
    child<QPushButton>(page, "apply")->click();
    QCOMPARE(bodyOf(m_service.requestsTo(itemPath("update")).value(0)).value("title").toString(),
        QStringLiteral("关窗时保存"));
    QTRY_VERIFY(!dialog);
    QTRY_COMPARE(currentTip(), QStringLiteral("新建任务成功"));
    // The accepted update of a draft-keeping page empties the draft.
    QTRY_VERIFY(CSummaryManager::instance()->draftItem()->title.isEmpty());
}

// The first create was refused, so the save creates the task: the lists
// learn of it only through a fetch of the new task.
void TestTaskEditWidget::documentsFromTheDriveShowOnTheirTasksPage_data()
{
    QTest::addColumn<qint64>("attachedTo");
    QTest::addColumn<int>("rows");
    QTest::newRow("the page's task: the row comes") << kTask << 1;
    QTest::newRow("another task: the page stays empty") << kTask + 7 << 0;
}

// The cloud-file chooser attaches documents through the task manager; the
// page shows them as soon as the manager has them, for its own task only.
void TestTaskEditWidget::documentsFromTheDriveShowOnTheirTasksPage()
{
    QFETCH(qint64, attachedTo);
    QFETCH(int, rows);
    QVERIFY(loadTask(m_service));
    CTaskEditWidget page;
    page.loadTask(cachedTask());
    auto *list = child<QListWidget>(&page, "listWidget");
    QCOMPARE(list->count(), 0);
    m_service.answer(itemPath("uploadOnlineArc"),
        servicetest::ServiceFixture::json(
            QVariantList {QVariantMap {{"id", 4120201}, {"title", QStringLiteral("需求说明书.docx")},
                {"atype", 2}, {"asize", 2048}, {"taskId", attachedTo}}}));
    QSignalSpy added(CSummaryManager::instance(), &CSummaryManager::signal_response_addrwfjs);
    CSummaryManager::instance()->uploadOnlineArc(attachedTo, {8000003});
    QVERIFY(added.wait(5000));
    QCOMPARE(list->count(), rows);
    QCOMPARE(list->isVisibleTo(&page), rows > 0);
}

void TestTaskEditWidget::aTaskCreatedBySaveIsFetchedForTheLists()
{
    m_service.answer(itemPath("add"), "null", 500, QStringLiteral("不可用"));
    CTaskEditWidget page;
    QVERIFY(editorReady(&page));
    servicetest::ReplyWatcher created(&CWebService::signal_response_createSummaryItem);
    page.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    QTRY_COMPARE(created.count, 1);
    QVERIFY(!page.exists());
    m_service.answer(itemPath("add"), createdReply(kGroup));
    m_service.answer(itemPath("findBo"), taskReply());
    child<QLineEdit>(&page, "lineEdit")->setText(QStringLiteral("编写联调报告"));
    QSignalSpy stored(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem);
    child<QPushButton>(&page, "apply")->click();
    const auto fetched = m_service.requestsTo(itemPath("findBo"));
    QCOMPARE(servicetest::headerText(fetched.value(0), "id"), QString::number(kTask));
    QVERIFY(stored.wait(5000));
    QCOMPARE(stored.first().at(0).toLongLong(), kGroup);
    QCOMPARE(stored.first().at(1).toLongLong(), kTask);
}

// The button waits with the save; a save that gets no answer at all says so
// and can be sent again.
void TestTaskEditWidget::aSaveWithoutAnAnswerGivesTheButtonBack()
{
    m_service.answer(itemPath("add"), createdReply(kGroup));
    m_service.server.route("POST", itemPath("update"), orvtest::Answer::drop());
    CTaskEditWidget page;
    QVERIFY(editorReady(&page));
    page.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    QTRY_VERIFY(page.exists());
    child<QLineEdit>(&page, "lineEdit")->setText(QStringLiteral("编写联调报告"));
    auto *apply = child<QPushButton>(&page, "apply");
    apply->click();
    QVERIFY(!apply->isEnabled());
    QTRY_COMPARE(currentTip(), QStringLiteral("网络异常，请稍后重试"));
    QVERIFY(apply->isEnabled());
    m_service.answer(itemPath("update"), taskReply());
    QSignalSpy closed(&page, &CTaskEditWidget::signal_close);
    apply->click();
    QVERIFY(closed.wait(5000));
    QCOMPARE(currentTip(), QStringLiteral("新建任务成功"));
}

// The save was asked for while the first create was still out; that create
// got no answer: the save goes on as a create of its own.
void TestTaskEditWidget::aLostFirstCreateLetsTheQueuedSaveGoOn()
{
    m_service.server.route("POST", itemPath("add"),
        {orvtest::Answer::never(),
            orvtest::Answer::envelope(200, QVariantMap {{"itemBean", QVariantMap {{"id", kTask}}}})});
    m_service.answer(itemPath("findBo"), taskReply());
    CWebService::instance()->setReplyTimeoutFactory(m_timeouts.factory());
    auto restore = qScopeGuard([] { CWebService::instance()->setReplyTimeoutFactory(nullptr); });
    CTaskEditWidget page;
    QVERIFY(editorReady(&page));
    page.prepareNewTask(kGroup, CSummaryManager::kProjectOwner, false);
    // The first create is under way and gets no answer.
    QCOMPARE(m_service.requestsTo(itemPath("add"), 1).size(), 1);
    child<QLineEdit>(&page, "lineEdit")->setText(QStringLiteral("编写联调报告"));
    QSignalSpy closed(&page, &CTaskEditWidget::signal_close);
    child<QPushButton>(&page, "apply")->click();
    m_timeouts.expireRequestsTo(itemPath("add"));
    QVERIFY(closed.wait(10000));
    QCOMPARE(currentTip(), QStringLiteral("新建任务成功"));
    const auto creates = m_service.requestsTo(itemPath("add"), 2);
    QCOMPARE(bodyOf(creates.value(1)).value("title").toString(), QStringLiteral("编写联调报告"));
}

// The task created when a new-task page opens is the user's only once saved:
// leaving without a save deletes it again, also when its create is answered
// only after the dialog closed, and also when the page is prepared for
// another task instead. A saved task stays.
void TestTaskEditWidget::aNewTaskLeftUnsavedLeavesNoTaskBehind_data()
{
    QTest::addColumn<bool>("createHeld"); // answered only once the dialog closed
    QTest::addColumn<QString>("leave"); // "close", "save", "refused" or "another"
    QTest::addColumn<bool>("deleted");
    QTest::newRow("closed after the create was answered") << false << "close" << true;
    QTest::newRow("closed before the create was answered") << true << "close" << true;
    QTest::newRow("prepared for another new task") << false << "another" << true;
    QTest::newRow("closed by its save") << false << "save" << false;
    QTest::newRow("closed after its save was refused") << false << "refused" << true;
}

void TestTaskEditWidget::aNewTaskLeftUnsavedLeavesNoTaskBehind()
{
    QFETCH(bool, createHeld);
    QFETCH(QString, leave);
    QFETCH(bool, deleted);
    orvtest::Answer created = orvtest::Answer::envelopeRaw(200, createdReply(kGroup));
    m_service.server.route("POST", itemPath("add"), createHeld ? created.heldUntil("create") : created);
    if (leave == QLatin1String("refused"))
        m_service.answer(itemPath("update"), "null", 500, QStringLiteral("保存失败"));
    else
        m_service.answer(itemPath("update"), taskReply());
    m_service.answer(itemPath("delete"), "true");
    QPointer<CTaskInfoWidget> dialog = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("新建任务")));
    QVERIFY(dialog);
    dialog->setProjectId(kProject);
    dialog->showTaskEditor(kGroup, CSummaryManager::kProjectOwner, false);
    CTaskEditWidget *page = dialog->editPage();
    if (!createHeld)
        QTRY_VERIFY(page->exists());
    if (leave == QLatin1String("refused")) {
        QVERIFY(editorReady(page));
        child<QLineEdit>(page, "lineEdit")->setText(QStringLiteral("整理联调问题"));
        child<QPushButton>(page, "apply")->click();
        QTRY_COMPARE(currentTip(), QStringLiteral("保存失败"));
        QVERIFY(dialog);
        dialog->close();
        QTRY_VERIFY(!dialog);
    } else if (leave == QLatin1String("save")) {
        QVERIFY(editorReady(page));
        child<QLineEdit>(page, "lineEdit")->setText(QStringLiteral("整理联调问题"));
        child<QPushButton>(page, "apply")->click();
        QTRY_VERIFY(!dialog);
    } else if (leave == QLatin1String("another")) {
        dialog->showTaskEditor(kGroup, CSummaryManager::kProjectOwner, false);
        // The other new task exists before the case ends, so the close in
        // cleanup deletes it at once, within this case.
        QTRY_VERIFY(page->exists());
    } else {
        dialog->close();
        QTRY_VERIFY(!dialog);
    }
    m_service.server.release("create");
    if (deleted) {
        const auto deletes = m_service.requestsTo(itemPath("delete"));
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(servicetest::headerText(deletes.first(), "id"), QString::number(kTask));
    } else {
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(m_service.server.requestsTo(itemPath("delete")).isEmpty());
    }
}

// The dialog shown by the window registry, closed by its own close button:
// what was typed for a new task stays as the draft for the next one; an
// existing task's edit left unsaved leaves no draft.
void TestTaskEditWidget::theDialogsCloseButtonKeepsTheTypedDraft_data()
{
    QTest::addColumn<bool>("registry"); // shown by the window registry, else a window of its own
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("draft");
    QTest::newRow("a new task") << true << false << QStringLiteral("关窗前写的标题");
    QTest::newRow("a new task in a window of its own") << false << false << QStringLiteral("关窗前写的标题");
    QTest::newRow("an existing task's edit") << true << true << QString();
}

void TestTaskEditWidget::theDialogsCloseButtonKeepsTheTypedDraft()
{
    QFETCH(bool, registry);
    QFETCH(bool, existing);
    QFETCH(QString, draft);
    m_service.answer(itemPath("add"), createdReply(kGroup));
    m_service.answer(itemPath("delete"), "true");
    QPointer<CTaskInfoWidget> dialog;
    if (registry) {
        dialog = qobject_cast<CTaskInfoWidget *>(
            ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("新建任务")));
    } else {
        dialog = new CTaskInfoWidget;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    }
    QVERIFY(dialog);
    dialog->setProjectId(kProject);
    dialog->showTaskEditor(kGroup, CSummaryManager::kProjectOwner, false);
    CTaskEditWidget *page = dialog->editPage();
    QVERIFY(editorReady(page));
    if (existing) {
        QVERIFY(loadTask(m_service));
        page->loadTask(cachedTask());
    }
    child<QLineEdit>(page, "lineEdit")->setText(QStringLiteral("关窗前写的标题"));
    child<QPushButton>(page, "btnClose")->click();
    // An edit goes back to the details first; they close the dialog.
    if (existing && dialog)
        child<QPushButton>(dialog, "btnClose_2")->click();
    QTRY_VERIFY(!dialog);
    QCOMPARE(CSummaryManager::instance()->draftItem()->title, draft);
}

ORV_TEST_CLASS(TestTaskEditWidget, "net");

#include "tst_ctaskeditwidget.moc"
