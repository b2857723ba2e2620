// The member management dialog and its picker against the loopback service:
// the link's remaining validity under an injected clock, expiry by time and
// by the service, answers of other projects ignored, the reset confirmed only
// by the service, copying, "确认" with the user once and in front, and the
// picker's first rows per mode (fixed, protected with their reasons, the
// manager never a candidate), clearing, and a second reload adding nothing.
#include "membersfixture.h"

#include <projects/members/cxmcyglwidget.h>
#include <projects/members/cxmitemselectwidget.h>

#include <core/cconfigmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

using namespace memberstest;

namespace {

// Drives the member management dialog against a loopback service whose answers each test scripts
// before the action that asks for them. init gives each test a fresh clock, openDialog caches the
// project and waits until the picker holds rows, and openLink, which needs an opened dialog,
// switches to the link page and waits for its answer. The clock the dialog reads is the shared
// m_now, so a test moves time by assigning it. Answers arrive as signals of the manager
// singletons, which is why the spies are created before the click or call that sends a request.
constexpr qint64 kProject = 7001;
const qint64 kMe = servicetest::kUserId;
// The instant from which link ages are calculated. With the dialog reading m_now instead of the
// system clock, a link made 90 minutes before this has 46 hours 30 minutes left whenever the test
// runs.
const QDateTime kNow(QDate(2026, 12, 17), QTime(10, 0));

// Gives a null string when no tip is up, so it can be read before the first tip has appeared.
QString tipText()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// The username is a fixed prefix followed by the id: 2001 gives 13900002001.
QVariantMap person(qint64 id, const QString &name)
{
    return {{"id", id}, {"name", name}, {"username", QStringLiteral("1390000%1").arg(id)}};
}

// The member-picker answer: one company with one department.
QByteArray pickerData()
{
    // 2006 is in the company but not among the members openDialog caches for the project. That
    // makes it the one person here a test can add as new.
    const QVariantList department {person(2001, "李晓梅"), person(2002, "王大力"), person(2006, "孙悟")};
    // These three hang directly on the company, outside the department, so the answer covers both
    // places where people can appear.
    const QVariantList rest {person(kMe, "周建国"), person(2003, "陈小春"), person(2004, "赵敏")};
    return servicetest::ServiceFixture::json(
        QVariantMap {{"companys",
                         QVariantList {QVariantMap {{"id", 3001}, {"name", QStringLiteral("星河建设")},
                             {"depatmentList",
                                 QVariantList {QVariantMap {{"id", 3101}, {"name", QStringLiteral("工程部")},
                                     {"memberList", department}}}},
                             {"memlist", rest}}}},
            {"currentMembers", QVariantList()}, {"contactTeamList", QVariantList()}});
}

// The url is relative; the dialog puts g_webUrl and "/tc_web/" in front of it. The creation time
// goes out as a string of milliseconds. With isExpire left at 0, expiry is decided by the link's
// age alone.
QVariantMap linkData(qint64 id, const QDateTime &created, int isExpire = 0)
{
    return {{"id", id}, {"url", QStringLiteral("invite/ab%1").arg(id)},
        {"createDate", QString::number(created.toMSecsSinceEpoch())}, {"isExpire", isExpire}};
}

} // namespace

// Since this Q_OBJECT class is declared in a .cpp, the generated .moc has to be included at the
// end, after the class; without it the meta-object code would be missing.
class TestXmCyglWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void leftTimeText_data();
    void leftTimeText();
    void linkValidityFollowsTheClockUntilItExpires();
    void linkExpiredByTheServiceAndAnswersOfOtherProjects();
    void resetIsConfirmedOnlyByTheService_data();
    void resetIsConfirmedOnlyByTheService();
    void confirmPutsTheUserInFrontOnce_data();
    void confirmPutsTheUserInFrontOnce();
    void pickerFirstRowsPerMode_data();
    void pickerFirstRowsPerMode();
    void clearKeepsFixedAndProtectedRowsAndDuplicatesAreRefused();
    void aLinkThatDoesNotComeIsSaid_data();
    void aLinkThatDoesNotComeIsSaid();

private:
    // The user manages the project by default. Tests pass 2004 as manager to see the dialog as
    // someone who does not manage it, which changes the rows that are protected.
    void openDialog(CXmCyglWidget &dialog, bool administrators, qint64 manager = kMe);
    void openLink(CXmCyglWidget &dialog, const QVariantMap &link);
    servicetest::ServiceFixture m_service;
    QDateTime m_now;
};

// Qt Test calls this before each test function and each data row, so a clock moved forward by one
// test does not reach the next.
void TestXmCyglWidget::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    addPeople({{kMe, "周建国"}, {2001, "李晓梅"}, {2002, "王大力"}, {2003, "陈小春"}, {2004, "赵敏"}});
    g_webUrl = QStringLiteral("http://127.0.0.1:9/web");
    m_now = kNow;
}

// Each row gives the link's age; creation is kNow minus that age and a link lives 48 hours. For 90
// minutes, 48:00 less 1:30 leaves 46 hours 30 minutes.
void TestXmCyglWidget::leftTimeText_data()
{
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expired");

    QTest::newRow("made 90 minutes ago") << qint64(90 * 60000) << "46小时30分" << false;
    // Thirty seconds remain. They are cut down to zero minutes, yet the link still counts as
    // valid, so a zero text alone does not mean expired.
    QTest::newRow("47 h 59 min 30 s old")
        << qint64((47 * 3600 + 59 * 60 + 30) * 1000LL) << "0小时0分" << false;
    // The limit is inclusive: 48 x 3600 x 1000 = 172800000 ms is still valid, and one millisecond
    // more, the next row, is expired with the text held at zero instead of going negative.
    QTest::newRow("exactly 48 hours") << qint64(172800000) << "0小时0分" << false;
    QTest::newRow("just past 48 hours") << qint64(172800001) << "0小时0分" << true;
    // A creation time five minutes ahead, as with clocks that disagree, would leave 48 hours 5
    // minutes; the text is capped at the full 48 hours.
    QTest::newRow("made in the future") << qint64(-5 * 60000) << "48小时0分" << false;
}

// leftTimeText is static and takes both times as arguments, so no dialog or service answer is
// involved. expired starts as false, so the row past the limit proves that the function sets it.
void TestXmCyglWidget::leftTimeText()
{
    QFETCH(qint64, ageMs);
    bool expired = false;
    QTEST(CXmCyglWidget::leftTimeText(kNow.addMSecs(-ageMs), kNow, &expired), "text");
    QTEST(expired, "expired");
}

// Opens the dialog in a fixed order: project cached, picker answer scripted, clock injected, and
// only then setProject. A failed check in here returns from this helper only, not from the test
// that called it.
void TestXmCyglWidget::openDialog(CXmCyglWidget &dialog, bool administrators, qint64 manager)
{
    QVERIFY(cacheProject(m_service,
        projectMap(kProject, manager, {2002},
            {{manager, "周建国", 1}, {2001, "李晓梅"}, {2002, "王大力"}, {2003, "陈小春"}}, QString(),
            2003)));
    m_service.answer(kPickerPath, pickerData());
    // The lambda reads m_now on each call, so a later assignment takes effect in a dialog that is
    // already open.
    dialog.setClock([this] { return m_now; });
    QSignalSpy picker(CProjectManager::instance(), &CProjectManager::signal_response_getxmablemembers);
    dialog.setProject(kProject, administrators);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(picker.wait(5000));
    // The answer's signal does not by itself prove that the rows are in place, so this polls until
    // the picker has a selection; tests may read the rows straight after.
    QTRY_VERIFY(!dialog.picker()->selectedIds().isEmpty());
}

void TestXmCyglWidget::openLink(CXmCyglWidget &dialog, const QVariantMap &link)
{
    m_service.answer(kInvitePath, servicetest::ServiceFixture::json(link));
    QSignalSpy answered(
        CDepartmentManager::instance(), &CDepartmentManager::signal_response_getteaminvitelink);
    // Opening the link page is what asks for the link. The page is compared before the answer is
    // awaited, so the switch must not depend on the service.
    dialog.tabButton(true)->click();
    QCOMPARE(dialog.pages()->currentIndex(), 1);
    QVERIFY(answered.wait(5000));
    // The last request is the one this click caused; its parameters are read from the headers.
    const auto requests = m_service.requestsTo(kInvitePath);
    QCOMPARE(servicetest::headerText(requests.last(), "taskId"), QString::number(kProject));
    QCOMPARE(servicetest::headerText(requests.last(), "urlType"), QStringLiteral("1"));
}

// The link is 47:59:30 old, so it has 30 seconds left: the label already reads zero while copying
// still works and the timer still runs.
void TestXmCyglWidget::linkValidityFollowsTheClockUntilItExpires()
{
    CXmCyglWidget dialog;
    openDialog(dialog, false);
    openLink(dialog, linkData(801, kNow.addSecs(-(47 * 3600 + 59 * 60 + 30))));
    QCOMPARE(dialog.linkText(), QStringLiteral("http://127.0.0.1:9/web/tc_web/invite/ab801"));
    QCOMPARE(dialog.leftTimeLabelText(), QStringLiteral("还剩0小时0分"));
    QCOMPARE(dialog.hintText(), QStringLiteral("通过后对方将成为你的好友及项目成员"));
    QVERIFY(dialog.canCopy());
    QVERIFY(dialog.refreshTimer()->isActive());
    // The remaining time is refreshed every 30 seconds, so a link that runs out between two ticks
    // is shown as expired only at the next one.
    QCOMPARE(dialog.refreshTimer()->interval(), 30000);

    dialog.findChild<QPushButton *>("copyButton")->click();
    QCOMPARE(QApplication::clipboard()->text(), dialog.linkText());

    // The first refresh past the 48 hours: expired, red, no copying, no timer.
    m_now = kNow.addSecs(31);
    // The slot is called directly to avoid waiting 30 real seconds. The age is now 47:59:30 plus
    // 31 seconds, one second over the limit, and the dialog sets isExpire itself without a new
    // answer.
    dialog.onTimer();
    QCOMPARE(dialog.invitation().isExpire, 1);
    QCOMPARE(dialog.hintText(), QStringLiteral("链接已失效！如需继续邀请，请点击下方【重置邀请链接】"));
    QVERIFY(!dialog.canCopy());
    QVERIFY(!dialog.refreshTimer()->isActive());
}

// The link is only 90 minutes old, so by age it is valid. The service's isExpire of 1 wins:
// copying is off and the hint says expired, while the time label still shows what the age gives.
void TestXmCyglWidget::linkExpiredByTheServiceAndAnswersOfOtherProjects()
{
    CXmCyglWidget dialog;
    openDialog(dialog, false);
    openLink(dialog, linkData(802, kNow.addSecs(-90 * 60), 1));
    QVERIFY(!dialog.canCopy());
    QVERIFY(dialog.hintText().startsWith(QStringLiteral("链接已失效")));
    QCOMPARE(dialog.leftTimeLabelText(), QStringLiteral("还剩46小时30分"));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("projects_member_link_expired")));

    const QString shown = dialog.linkText();
    // The signal comes from a singleton and reaches any dialog connected to it, so the first
    // argument has to tell whose answer it is. 7999 is not the project shown, and link 803 must
    // not replace 802.
    emit CDepartmentManager::instance()->signal_response_getteaminvitelink(
        qlonglong(7999), QVariantMap {{"code", 200}, {"data", linkData(803, kNow)}});
    QCOMPARE(dialog.linkText(), shown);
    QCOMPARE(dialog.invitation().id, qint64(802));
}

void TestXmCyglWidget::resetIsConfirmedOnlyByTheService_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<qint64>("shownId");

    // 804 is the link shown before the reset and 901 the one the service sends back, so shownId
    // tells whether the new link was taken over.
    QTest::newRow("confirmed") << 200 << "链接已重置，上次链接已失效！" << qint64(901);
    QTest::newRow("refused") << 403 << "您没有权限重置邀请链接" << qint64(804);
}

void TestXmCyglWidget::resetIsConfirmedOnlyByTheService()
{
    QFETCH(int, code);
    QFETCH(qint64, shownId);
    CXmCyglWidget dialog;
    openDialog(dialog, false);
    openLink(dialog, linkData(804, kNow.addSecs(-3600)));
    // The answer carries link 901 in the refused row too. Keeping 804 there shows that the dialog
    // goes by the code and not by the presence of data.
    m_service.answer(kResetPath, servicetest::ServiceFixture::json(linkData(901, kNow)), code,
        code == 200 ? QString() : QStringLiteral("您没有权限重置邀请链接"));
    QSignalSpy outcome(CDepartmentManager::instance(), &CDepartmentManager::signal_response_orgaction);
    // An earlier tip may still be up, so the state before the click is kept. An unchanged text
    // right after the click means that nothing is announced before the service has answered.
    const QString before = tipText();
    dialog.findChild<QPushButton *>("resetButton")->click();
    QCOMPARE(tipText(), before);
    QVERIFY(outcome.wait(5000));
    const auto requests = m_service.requestsTo(kResetPath);
    // The request names the link being replaced by its id, which the dialog must have kept from
    // the earlier answer.
    QCOMPARE(servicetest::headerText(requests.first(), "Id"), QStringLiteral("804"));
    QTEST(tipText(), "tip");
    QCOMPARE(dialog.invitation().id, shownId);
    QVERIFY(dialog.linkText().endsWith(QStringLiteral("ab%1").arg(shownId)));
}

void TestXmCyglWidget::confirmPutsTheUserInFrontOnce_data()
{
    QTest::addColumn<bool>("administrators");
    QTest::addColumn<int>("mine");

    QTest::newRow("members mode, the user picked as the fixed row") << false << 1;
    QTest::newRow("administrators mode, the user not picked") << true << 1;
}

// In members mode the user is the manager and already among the four picked rows, so four ids come
// out. In administrators mode 2003 and 2002 are picked and the user is added in front, which makes
// three.
void TestXmCyglWidget::confirmPutsTheUserInFrontOnce()
{
    QFETCH(bool, administrators);
    QFETCH(int, mine);
    CXmCyglWidget dialog;
    openDialog(dialog, administrators);
    // Both tabs disappear in administrators mode, so the link page cannot be reached from there.
    QCOMPARE(dialog.tabButton(false)->isHidden(), administrators);
    QCOMPARE(dialog.tabButton(true)->isHidden(), administrators);
    if (!administrators)
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("projects_member_management")));
    else
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("projects_member_admins")));
    QSignalSpy chosen(&dialog, &CXmCyglWidget::signal_selectedmembers);
    dialog.onBtnOkClicked();
    QCOMPARE(chosen.count(), 1);
    const QVariantList ids = chosen.first().first().toList();
    QCOMPARE(ids.first().toString(), QString::number(kMe));
    QCOMPARE(ids.count(QString::number(kMe)), mine);
    // The size check catches a lost or repeated id: the result is the selection plus one only when
    // the user was not in it.
    QCOMPARE(ids.size(),
        dialog.picker()->selectedIds().size() + (dialog.picker()->selectedIds().contains(kMe) ? 0 : 1));
}

void TestXmCyglWidget::pickerFirstRowsPerMode_data()
{
    QTest::addColumn<bool>("administrators");
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<QList<qint64>>("picked");
    QTest::addColumn<QList<qint64>>("protectedIds");
    QTest::addColumn<QString>("countText");

    // Members mode: the manager fixed, then protected rows in member order,
    // then the others. 2003 is the company's manager; 2002 an administrator,
    // protected only when the user does not manage the project.
    QTest::newRow("members mode, the user manages")
        << false << kMe << QList<qint64> {kMe, 2003, 2001, 2002} << QList<qint64> {2003} << "已选择：4 人";
    // The cached order is 2004, 2001, 2002, 2003. The manager 2004 comes first, the protected 2002
    // and 2003 follow in that order, and 2001 ends up last although it precedes them in the
    // project.
    QTest::newRow("members mode, another manages")
        << false << qint64(2004) << QList<qint64> {2004, 2002, 2003, 2001} << QList<qint64> {2002, 2003}
        << "已选择：4 人";
    // Administrators mode: the administrators picked, the company's manager protected.
    QTest::newRow("administrators mode")
        << true << kMe << QList<qint64> {2003, 2002} << QList<qint64> {2003} << "已选择：2 人";
}

void TestXmCyglWidget::pickerFirstRowsPerMode()
{
    QFETCH(bool, administrators);
    QFETCH(qint64, manager);
    QFETCH(QList<qint64>, picked);
    QFETCH(QList<qint64>, protectedIds);
    CXmCyglWidget dialog;
    openDialog(dialog, administrators, manager);
    CXmItemSelectWidget *picker = dialog.picker();
    QCOMPARE(picker->pickedList()->rowIds(), picked);
    QTEST(picker->countText(), "countText");
    for (int row = 0; row < picker->pickedList()->count(); ++row) {
        const qint64 id = picker->pickedList()->item(row)->data(CSelectListWidget::IdRole).toLongLong();
        const bool clearable
            = picker->pickedList()->item(row)->data(CSelectListWidget::ClearableRole).toBool();
        // In members mode row 0 is the manager, fixed without being listed in protectedIds, hence
        // the extra condition. Nothing is asserted about the remaining rows.
        if (protectedIds.contains(id) || (!administrators && row == 0))
            QVERIFY2(!clearable, qPrintable(QString::number(id)));
    }
    if (administrators) {
        // Candidates: the members without the manager.
        QVERIFY(picker->sourceTree()->memberRows(manager).isEmpty());
        // Guards the check above: an empty tree would also hold no row for the manager.
        QVERIFY(!picker->sourceTree()->memberRows(2001).isEmpty());
    } else {
        // In members mode the candidates come from the company, so 2006 is offered although not
        // yet in the project.
        QVERIFY(!picker->sourceTree()->memberRows(2006).isEmpty());
    }
    // A second reload adds nothing.
    picker->reloadItems();
    QCOMPARE(picker->pickedList()->rowIds(), picked);
    if (administrators) {
        // One administrator taken off: 清空 still offered while one stays chosen.
        picker->pickedList()->onDeleteItem(2002);
        QCOMPARE(picker->pickedList()->rowIds(), QList<qint64> {2003});
        QCOMPARE(picker->countText(), QStringLiteral("已选择：1 人"));
        // isVisibleTo asks whether the button would show if the picker did, so the result does not
        // depend on the window's own state.
        QVERIFY(picker->clearButton()->isVisibleTo(picker));
    }
}

void TestXmCyglWidget::clearKeepsFixedAndProtectedRowsAndDuplicatesAreRefused()
{
    CXmCyglWidget dialog;
    // With 2004 managing, the administrator 2002 is protected as well as 2003, so clearing has one
    // fixed and two protected rows to keep.
    openDialog(dialog, false, 2004);
    dialog.setWarnOnExisting(true);
    CXmItemSelectWidget *picker = dialog.picker();
    // 2001 already has a row. With the warning switched on, adding it again brings up the tip; the
    // comparison after the next call shows that no second row was made.
    picker->onAddItems({2001});
    QCOMPARE(tipText(), QStringLiteral("该成员已加入项目，无需重复选择！"));
    picker->onAddItems({2006});
    QCOMPARE(picker->pickedList()->rowIds(), QList<qint64>({2004, 2002, 2003, 2001, 2006}));
    QVERIFY(picker->clearButton()->isVisible());
    // Of five rows only 2001 and 2006 may go. The clear is carried out for those two and the tip
    // explains why the other three stay.
    picker->clearButton()->click();
    QCOMPARE(tipText(), QStringLiteral("你没有权限删除公司管理员组成员！"));
    QCOMPARE(picker->pickedList()->rowIds(), QList<qint64>({2004, 2002, 2003}));
    QCOMPARE(picker->countText(), QStringLiteral("已选择：3 人"));
}

void TestXmCyglWidget::aLinkThatDoesNotComeIsSaid_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("hint");
    QTest::newRow("refused") << true << QStringLiteral("只有项目管理员可以邀请成员");
    QTest::newRow("no answer") << false << QStringLiteral("网络异常，请稍后重试");
}

void TestXmCyglWidget::aLinkThatDoesNotComeIsSaid()
{
    QFETCH(bool, refused);
    QFETCH(QString, hint);
    CXmCyglWidget dialog;
    openDialog(dialog, false);
    // Routed on the server itself because one case needs a dropped connection instead of an
    // answer. The refusal's hint is the message from the envelope; the hint for no answer is the
    // dialog's own text.
    m_service.server.route("POST", kInvitePath,
        refused ? orvtest::Answer::envelope(403, QVariant(), hint) : orvtest::Answer::drop());
    dialog.tabButton(true)->click();
    QTRY_COMPARE(dialog.hintText(), hint);
    QVERIFY(!dialog.canCopy());
}

ORV_TEST_CLASS(TestXmCyglWidget, "net");

#include "tst_cxmcyglwidget.moc"
