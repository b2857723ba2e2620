// The task-group dialog against the loopback service: the add and update
// bodies as a table (owner kinds, empty days as empty texts, the name as
// typed, an edit keeping the group's own manager), the 30-character limit,
// a blank name refused, the success tip only once the service accepted, a
// refusal keeping the dialog and its input, cancelling sending nothing.
#include <projects/pages/cnewplanwidget.h>

#include <core/formathelpers.h>
#include <data/managers/businessfixture.h>
#include <projects/csummarymanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kAdd = QStringLiteral("/tc/schedule/summaryService/add");
const QString kUpdate = QStringLiteral("/tc/schedule/summaryService/update");

// Looks the controls up by object name when it is built. It owns none of them, so a Form is valid
// as long as its dialog lives, and a temporary one is enough to reach a single control. The lookup
// works before prepareNew() or prepareEdit() as well.
struct Form
{
    explicit Form(CNewPlanWidget *dialog)
        : name(dialog->findChild<QLineEdit *>(QStringLiteral("lineName")))
        , start(dialog->findChild<CDateEdit *>(QStringLiteral("lineEditStartDate")))
        , end(dialog->findChild<CDateEdit *>(QStringLiteral("lineEditEndDate")))
        , apply(dialog->findChild<QPushButton *>(QStringLiteral("apply")))
        , cancel(dialog->findChild<QPushButton *>(QStringLiteral("cancel")))
    {
    }
    QLineEdit *name;
    CDateEdit *start;
    CDateEdit *end;
    QPushButton *apply;
    QPushButton *cancel;
};

// A group as the client would hold it after loading. An invalid end stands for a group without an
// end date. The manager is someone else on purpose: if an edit put the user in his place, the
// bodies below would show 1001 instead of 1000003.
ScheduleSummaryBo cachedGroup(const QDateTime &end)
{
    ScheduleSummaryBo group;
    group.summaryBean.id = 4200002;
    group.summaryBean.title = QStringLiteral("硬件设计");
    group.summaryBean.resourceType = 10010001;
    group.summaryBean.resourceId = 4000001;
    group.summaryBean.manager = 1000003; // not the user
    group.summaryBean.startDate = serviceDayStart(QDate(2026, 1, 5));
    group.summaryBean.endDate = end;
    return group;
}

// Empty when no tip is showing, so a missing tip fails the comparison with a readable text instead
// of a null pointer.
QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

} // namespace

class TestNewPlanWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void body_data();
    void body();
    void nameLimitAndBlankName();
    void refusalKeepsTheDialog();
    void cancelSendsNothing();
    void endNeverBeforeStart();
    void aNewGroupWaitsForItsOwnAnswer();
    void anEditedGroupWithoutAManagerTakesTheUser();
    void screenshots();

private:
    servicetest::ServiceFixture m_service;
};

void TestNewPlanWidget::init()
{
    QVERIFY(m_service.start());
    // The result isn't needed; the call makes sure the manager exists once the service is up and
    // before a dialog sends anything through it.
    CSummaryManager::instance();
}

void TestNewPlanWidget::body_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("ownerKind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("clearStart");
    QTest::addColumn<QDateTime>("groupEnd");
    QTest::addColumn<QByteArray>("expected");

    // Taken as the service's day, not the computer's, because a new group starts on that day and
    // the expected body has to carry the same date.
    const QByteArray today = serviceToday().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    // The spaces around the name must reach the service unchanged: blank names are refused, others
    // aren't trimmed.
    QTest::newRow("new in a project, name untrimmed")
        << false << 10010001 << QStringLiteral("  联调阶段 ") << false << QDateTime()
        << QByteArray(
               R"({"title":"  联调阶段 ","resourceType":"10010001","resourceId":"4000001","endDate":"",)"
               R"("startDate":")"
               + today + R"(T00:00:00.000+0800","manager":"1001"})");
    // A cleared start is sent as an empty text under its key. The key itself stays, as it does for
    // the missing end.
    QTest::newRow("new in a company, start cleared")
        << false << 40010001 << QStringLiteral("年度计划") << true << QDateTime()
        << QByteArray(R"({"title":"年度计划","resourceType":"40010001","resourceId":"4000001","endDate":"",)"
                      R"("startDate":"","manager":"1001"})");
    // Here the resourceType key is absent altogether rather than empty, while the owner's id is
    // still sent.
    QTest::newRow("new, other owner kind sends no resource type")
        << false << 5 << QStringLiteral("杂项") << true << QDateTime()
        << QByteArray(
               R"({"title":"杂项","resourceId":"4000001","endDate":"","startDate":"","manager":"1001"})");
    // An edit doesn't read the owner kind or the name column, so they are 0 and empty. Name,
    // resource type and manager come from the group itself, and the body gains the group's id.
    QTest::newRow("edit keeps its manager, no end")
        << true << 0 << QString() << false << QDateTime()
        << QByteArray(R"({"title":"硬件设计","resourceType":"10010001","resourceId":"4000001","endDate":"",)"
                      R"("startDate":"2026-01-05T00:00:00.000+0800","manager":"1000003","id":"4200002"})");
    QTest::newRow("edit with an end")
        << true << 0 << QString() << false << serviceDayStart(QDate(2026, 3, 31))
        << QByteArray(
               R"({"title":"硬件设计","resourceType":"10010001","resourceId":"4000001",)"
               R"("endDate":"2026-03-31T00:00:00.000+0800","startDate":"2026-01-05T00:00:00.000+0800",)"
               R"("manager":"1000003","id":"4200002"})");
}

void TestNewPlanWidget::body()
{
    QFETCH(bool, edit);
    QFETCH(int, ownerKind);
    QFETCH(QString, name);
    QFETCH(bool, clearStart);
    QFETCH(QDateTime, groupEnd);
    QFETCH(QByteArray, expected);

    // Created on the heap with WA_DeleteOnClose, so closing destroys it and the guarded pointer
    // turns null. That is what the end of the test waits for.
    auto *dialog = new CNewPlanWidget;
    QPointer<CNewPlanWidget> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    Form form(dialog);
    if (edit) {
        dialog->prepareEdit(cachedGroup(groupEnd), 4000001);
        // An end that isn't set must show as an empty field, not as some default date the user
        // would save without noticing.
        QCOMPARE(form.end->isEmpty(), !groupEnd.isValid());
    } else {
        dialog->prepareNew(4000001, ownerKind);
        form.name->setText(name);
    }
    // Has to come after prepareNew(), which fills in today as the start; clearing it earlier would
    // be overwritten.
    if (clearStart)
        form.start->setDate(QDate());
    dialog->show();
    const QString path = edit ? kUpdate : kAdd;
    // The answer is set before the click, so the request can't arrive at a service that has
    // nothing to say to it.
    m_service.answer(path,
        edit ? R"({"summaryBean":{"id":4200002,"title":"硬件设计","resourceId":4000001}})"
             : R"({"summaryBean":{"id":4200009,"resourceId":4000001},"itemList":[]})");
    form.apply->click();
    const auto sent = m_service.requestsTo(path);
    // One click, one request. The check also guards the first() calls below.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(biztest::bodyJson(sent.first()), biztest::compactJson(expected));
    QCOMPARE(biztest::requestKeys(sent.first()), QStringMap());
    // The success tip follows the service's acceptance, then the dialog goes.
    QTRY_VERIFY(!guard);
    // Read after the dialog is gone: the tip has to outlive the dialog that caused it.
    QCOMPARE(currentTip(), edit ? QStringLiteral("修改任务组成功") : QStringLiteral("新建任务组成功"));
}

void TestNewPlanWidget::nameLimitAndBlankName()
{
    CNewPlanWidget dialog;
    dialog.prepareNew(4000001, 10010001);
    dialog.show();
    Form form(&dialog);
    form.name->setFocus();
    // Types 31 characters, one more than the limit, as key presses through the field; the last one
    // must be dropped.
    QTest::keyClicks(form.name, QString(31, QLatin1Char('x')));
    QCOMPARE(form.name->text().size(), CNewPlanWidget::kNameLimit);
    // Three spaces count as no name, although spaces around a real name are accepted and sent.
    form.name->setText(QStringLiteral("   "));
    form.apply->click();
    QCOMPARE(currentTip(), QStringLiteral("任务组名称不能为空"));
    // Gives a request sent by mistake time to arrive, so that the empty list below means
    // something.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(kAdd).isEmpty());
    QVERIFY(dialog.isVisible());
}

void TestNewPlanWidget::refusalKeepsTheDialog()
{
    CNewPlanWidget dialog;
    dialog.prepareNew(4000001, 10010001);
    dialog.show();
    Form form(&dialog);
    form.name->setText(QStringLiteral("联调阶段"));
    m_service.answer(kAdd, "null", 500, QStringLiteral("任务组名称已存在"));
    form.apply->click();
    // Checked right after the click, before the event loop can deliver the answer. While the
    // request is under way the button is disabled, so a second click can't create the group twice.
    QVERIFY(dialog.isWaiting());
    QVERIFY(!form.apply->isEnabled());
    QTRY_VERIFY(!dialog.isWaiting());
    QCOMPARE(currentTip(), QStringLiteral("任务组名称已存在"));
    QVERIFY(dialog.isVisible());
    // The button must come back after a refusal, or the user couldn't correct the name and try
    // again. The second attempt below relies on it too.
    QVERIFY(form.apply->isEnabled());
    QCOMPARE(form.name->text(), QStringLiteral("联调阶段"));

    // No answer at all: the web service reports it, the input stays.
    QVERIFY(m_service.refuseConnections());
    form.apply->click();
    QTRY_VERIFY(!dialog.isWaiting());
    QVERIFY(dialog.isVisible());
}

void TestNewPlanWidget::cancelSendsNothing()
{
    // Both ways out are tried, each on a new dialog, because the first one is deleted when it
    // closes.
    for (const char *name : {"cancel", "btnClose"}) {
        auto *dialog = new CNewPlanWidget;
        QPointer<CNewPlanWidget> guard(dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->prepareNew(4000001, 10010001);
        dialog->show();
        // A real name is entered so that the form could be sent. With a blank one the refusal of
        // blank names would hide a wrong request.
        Form(dialog).name->setText(QStringLiteral("不发送"));
        dialog->findChild<QPushButton *>(QString::fromLatin1(name))->click();
        QTRY_VERIFY(!guard);
    }
    // Placed after the loop, so it covers requests from either dialog.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(kAdd).isEmpty());
}

void TestNewPlanWidget::endNeverBeforeStart()
{
    CNewPlanWidget dialog;
    Form form(&dialog);
    // Neither prepareNew() nor prepareEdit() has run: the limit is in place as soon as the dialog
    // is built.
    QCOMPARE(form.end->minimumDate(), serviceToday());
    form.start->setDate(QDate(2026, 5, 1));
    // The earliest end is the chosen start itself, even when that day lies before today.
    QCOMPARE(form.end->minimumDate(), QDate(2026, 5, 1));
}

// A board reloading another group while a new group is saved answers with
// the update's kind: the dialog goes on waiting for its own answer.
void TestNewPlanWidget::aNewGroupWaitsForItsOwnAnswer()
{
    auto *dialog = new CNewPlanWidget;
    QPointer<CNewPlanWidget> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->prepareNew(4000001, 10010001);
    dialog->show();
    Form(dialog).name->setText(QStringLiteral("第四阶段：量产"));
    // The service holds this answer back until release("add"), so the test decides that the other
    // group's answer comes first.
    m_service.server.route("POST", kAdd,
        orvtest::Answer::envelope(200, QVariantMap {{"summaryBean", QVariantMap {{"id", 4200011}}}})
            .heldUntil("add"));
    m_service.answer(QStringLiteral("/tc/schedule/summaryService/findBo"),
        R"({"summaryBean":{"id":4200003,"title":"第三阶段","resourceId":4000001}})");
    // Starts counting before either request goes out, so the other group's answer can't slip by
    // unseen.
    servicetest::ReplyWatcher other(&CWebService::signal_response_updaterwjh);
    Form(dialog).apply->click();
    CSummaryManager::instance()->findSummaryBo(4200003);
    // The other answer must really have arrived before the dialog is checked; otherwise it would
    // still be waiting simply because nothing had come in yet.
    QTRY_COMPARE(other.count, 1);
    QVERIFY(guard && guard->isVisible());
    QVERIFY(dialog->isWaiting());
    // Now its own answer comes through, and this one must close the dialog.
    m_service.server.release("add");
    QTRY_VERIFY(!guard);
    QCOMPARE(currentTip(), QStringLiteral("新建任务组成功"));
}

// A group saved without a person in charge gets the user who edits it.
void TestNewPlanWidget::anEditedGroupWithoutAManagerTakesTheUser()
{
    auto *dialog = new CNewPlanWidget;
    QPointer<CNewPlanWidget> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ScheduleSummaryBo group = cachedGroup(QDateTime());
    // 0 means that nobody is in charge. Everything else stays as in the cached group, so the
    // manager is the one thing that differs from an ordinary edit.
    group.summaryBean.manager = 0;
    dialog->prepareEdit(group, 4000001);
    dialog->show();
    m_service.answer(kUpdate, R"({"summaryBean":{"id":4200002,"title":"硬件设计","resourceId":4000001}})");
    Form(dialog).apply->click();
    const auto sent = m_service.requestsTo(kUpdate);
    // value(0) gives an empty request if nothing was sent, and the comparison then fails on an
    // empty text instead of reading past the list.
    QCOMPARE(QJsonDocument::fromJson(sent.value(0).body).toVariant().toMap().value("manager").toString(),
        QString::number(servicetest::kUserId));
    QTRY_VERIFY(!guard);
}

void TestNewPlanWidget::screenshots()
{
    CNewPlanWidget fresh;
    fresh.prepareNew(4000001, 10010001);
    Form(&fresh).name->setText(QStringLiteral("第三阶段：联调与试产"));
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QVERIFY(orvtest::saveWindowShot(&fresh, QStringLiteral("projects_cnewplanwidget_new")));

    CNewPlanWidget edit;
    // Given an end date, so the picture shows both date fields filled, unlike the new group's.
    edit.prepareEdit(cachedGroup(serviceDayStart(QDate(2026, 3, 31))), 4000001);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY(orvtest::saveWindowShot(&edit, QStringLiteral("projects_cnewplanwidget_edit")));
}

ORV_TEST_CLASS(TestNewPlanWidget, "net");

#include "tst_cnewplanwidget.moc"
