// The member invitation dialog with its picker and the company members
// dialog against the real managers on the loopback service: the link's
// countdown under a clock of the test's own, what is sent, what is refused.
#include "companyfixture.h"

#include <company/organization/cdepartmentsettingwidget.h>
#include <company/organization/cdptselectwidget.h>
#include <company/organization/cselectpersonitemwidget.h>
#include <company/organization/ctditemselectwidget.h>
#include <company/organization/cteamaddmemberwidget.h>
#include <company/organization/cteammemberswidget.h>
#include <company/workspace/teamactiontips.h>
#include <core/cconfigmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace companytest;

namespace {

// The same strings serve twice: a case routes its answer under one, then looks up the recorded
// requests by it. A path that differs from what the managers post would leave the route unused and
// the lookup empty.
const QString kLinkPath = QStringLiteral("/tc/taskDepartmentService/addMemberInvitation");
const QString kResetPath = QStringLiteral("/tc/taskDepartmentService/resetMemberInvitation");
const QString kAddMemberPath = QStringLiteral("/tc/taskDepartmentService/addDepartmentMember");
const QString kMovePath = QStringLiteral("/tc/taskDepartmentService/updateMember");
const QString kRemovePath = QStringLiteral("/tc/taskDepartmentService/delMemberByDpmId");
const QString kPickerPath = QStringLiteral("/tc/taskService/taskMemberManager2");

// Typed qint64 so that products such as 30 * kHourMs have the exact type of the elapsedMs column;
// QTest rejects a row whose value type differs from its column's.
constexpr qint64 kHourMs = 3600 * 1000;
// A fixed instant, so the hours and minutes expected below don't depend on when the test runs.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1765000000000), Qt::UTC);

// Gives an empty string when no tip exists as well as when its text is empty, so comparing with
// QString() means that nothing was said.
QString tipText()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// The dialogs open their questions and choosers themselves; the cases reach these through the
// widget manager and cast the result to the type they expect.
QWidget *popup()
{
    return CWidgetManager::instance()->currentPopup();
}

// Builds the link answer as the service words it. The url is relative and the creation time is in
// milliseconds since the epoch; expired is the service's own verdict, which may disagree with the
// date. With id 7 the url is "invite/7".
QVariantMap linkRecord(qint64 id, const QDateTime &created, int expired)
{
    return {{"id", id}, {"url", QStringLiteral("invite/%1").arg(id)}, {"isExpire", expired},
        {"createDate", created.toMSecsSinceEpoch()}, {"teamName", "星河智造"}};
}

// Parses the JSON body so that cases compare values instead of text. Ids travel as strings, hence
// the expected lists hold "2011" and not the number.
QVariant body(const orvtest::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).toVariant();
}

} // namespace

class TestOrganisationDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row as well as each case. The service and its routes must stand before
    // the loads, because these fetch from it. The dialogs then read companies, details and
    // departments out of the shared managers, so a case can check a list straight after setting
    // its ids.
    void init()
    {
        QVERIFY(start(m_service));
        routeOrganisation(m_service);
        m_service.answerFile(kPickerPath, QStringLiteral("managers/picker.json"));
        QVERIFY(loadCompanies());
        QVERIFY(loadDetail(kOwned));
        QVERIFY(loadDepartments(kOwned));
        teamactiontips::clear();
        // The tip outlives a case; without the reset, a message from the case before could satisfy
        // or spoil a check on tipText().
        CTools::showTip(QString());
        m_now = kNow;
        // The lambda reads m_now at each call, so a case moves time by assigning m_now and then
        // calling onTimer(). The clock is static and holds this object's pointer, which is why
        // cleanup() takes it away again.
        CTeamAddMemberWidget::setClock([this] { return m_now; });
    }
    void cleanup()
    {
        CTeamAddMemberWidget::setClock(nullptr);
        // Closes stacked popups one after another. Deferred deletions are run by hand because no
        // event loop turns here, and a popup deleted on closing has to be gone before the next
        // look. If the same one is still current the loop gives up instead of spinning for ever;
        // after the deletion the pointer is compared, not followed.
        while (QWidget *open = popup()) {
            open->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (popup() == open)
                break;
        }
        // What the case's dialogs asked, and what the managers ask again
        // once an answer is in (the lists reloaded after a member is added),
        // is answered by this case's server: the next case closes it, and a
        // request that reaches a closed server on a busy machine may wait
        // out its whole time-out there, counted in flight through the next
        // cases' settles.
        QVERIFY(servicetest::settleUntilQuiet(m_service));
    }

    // ---------------------------------------------------------- the menu

    void theMenuShowsTheButtonsItsFlagsAllow_data()
    {
        // The expected heights follow from the number of buttons: 48 for each and 12 on top, so
        // one button gives 60, three give 156 and four give 204. In the last row 12 is 4 + 8: the
        // added bit replaces action 6 with action 7 and leaves the height alone.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<int>>("actions");
        QTest::addColumn<int>("height");
        QTest::newRow("default department") << 0 << QList<int>({2}) << 60;
        QTest::newRow("ordinary department") << 3 << QList<int>({0, 1, 2, 3}) << 204;
        QTest::newRow("member") << 4 << QList<int>({4, 5, 6}) << 156;
        QTest::newRow("department manager") << 12 << QList<int>({4, 5, 7}) << 156;
    }
    void theMenuShowsTheButtonsItsFlagsAllow()
    {
        QFETCH(int, flags);
        QFETCH(QList<int>, actions);
        QFETCH(int, height);
        CDepartmentSettingWidget menu;
        menu.setMenuFlags(flags);
        menu.setTargetId(77);
        // The menu has to be shown before the buttons are asked, since isVisible() is false for
        // every child of a hidden window.
        menu.show();
        QList<int> shown;
        for (int action = 0; action < CDepartmentSettingWidget::kActionCount; ++action) {
            if (menu.button(action)->isVisible())
                shown << action;
        }
        QCOMPARE(shown, actions);
        QCOMPARE(menu.height(), height);
        // The signal carries the action first and then the target id, so one menu can serve many
        // rows. Choosing leaves the menu up; hiding it after a choice is not the button's doing.
        QSignalSpy chosen(&menu, &CDepartmentSettingWidget::signal_settingclicked);
        menu.button(actions.last())->click();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), actions.last());
        QCOMPARE(chosen.at(0).at(1).toLongLong(), Q_INT64_C(77));
        QVERIFY(menu.isVisible());
        // Another window taking the activation hides it without a choice.
        QEvent deactivate(QEvent::WindowDeactivate);
        // sendEvent() delivers at once, so the result can be checked on the next line and doesn't
        // hang on how the desktop hands out activation.
        QCoreApplication::sendEvent(&menu, &deactivate);
        QVERIFY(!menu.isVisible());
        QCOMPARE(chosen.count(), 1);
    }

    // ------------------------------------------------------- countdown

    void theRemainingTimeCountsFromTheCreation_data()
    {
        // A link lives 48 hours. Time left is capped at that, so a creation 1 ms ahead still reads
        // 48 h 0 min, and it is cut down to whole minutes: 500 ms after creation it reads 47 h 59
        // min. Zero on the label is not yet expiry: with 59 s left, and at exactly 48 h, the link
        // still holds; 1 ms later it has run out.
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expired");
        QTest::newRow("created in the future") << Q_INT64_C(-1) << "48小时0分" << false;
        QTest::newRow("just created") << Q_INT64_C(0) << "48小时0分" << false;
        QTest::newRow("47:59:59.5 left") << Q_INT64_C(500) << "47小时59分" << false;
        QTest::newRow("30 hours old") << 30 * kHourMs << "18小时0分" << false;
        QTest::newRow("59 s left") << 48 * kHourMs - 59000 << "0小时0分" << false;
        QTest::newRow("exactly 48 h") << 48 * kHourMs << "0小时0分" << false;
        QTest::newRow("48 h and 1 ms") << 48 * kHourMs + 1 << "0小时0分" << true;
    }
    void theRemainingTimeCountsFromTheCreation()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        QFETCH(bool, expired);
        InvitationLinkBean link;
        link.id = 1;
        link.createDate = kNow.addMSecs(-elapsedMs);
        // The call also writes its verdict into the link it is given, so isExpire may be looked at
        // only after the text has been asked for.
        QCOMPARE(CTeamAddMemberWidget::remainingTimeText(link, kNow), text);
        QCOMPARE(link.isExpire != 0, expired);
        // The same instants written in another zone give the same answer.
        InvitationLinkBean shifted;
        // toOffsetFromUtc() keeps the instant and changes only the way it is written. Here
        // creation is at +8 h and now at -5 h; subtracting the wall-clock readings would be 13
        // hours out.
        shifted.createDate = kNow.addMSecs(-elapsedMs).toOffsetFromUtc(8 * 3600);
        QCOMPARE(CTeamAddMemberWidget::remainingTimeText(shifted, kNow.toOffsetFromUtc(-5 * 3600)), text);
    }

    // ----------------------------------------------------- the link page

    void theLinkRunsOutWhileTheDialogIsOpen()
    {
        // Created 30 hours before the test's now, so 18 of the 48 hours remain when the dialog
        // gets it.
        m_service.server.route("POST", kLinkPath,
            orvtest::Answer::envelope(200, linkRecord(7, kNow.addMSecs(-30 * kHourMs), 0)));
        CTeamAddMemberWidget dialog;
        dialog.setTeamId(kOwned);
        dialog.show();
        // Made before the click, so the answer's signal can't slip past. The same spy waits for
        // the renewal below, because both answers arrive through this one signal.
        QSignalSpy linked(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getteaminvitelink);
        // The page turns at once, without waiting for the link; the label, edit and buttons are
        // checked once the answer is in.
        dialog.linkTabButton()->click();
        QCOMPARE(dialog.stack()->currentIndex(), 1);
        QVERIFY(linked.wait());
        // The service's relative url is put behind the web address and "/tc_web/" to make the text
        // a user can paste.
        QCOMPARE(dialog.linkEdit()->text(), QStringLiteral("%1/tc_web/invite/7").arg(g_webUrl));
        QCOMPARE(dialog.leftTimeLabel()->text(), QStringLiteral("还剩18小时0分"));
        QVERIFY(dialog.copyButton()->isEnabled());
        QVERIFY(dialog.countdown()->isActive());
        QCOMPARE(dialog.countdown()->interval(), CTeamAddMemberWidget::kTickMs);
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_invitation_link")));

        // 59 s before the end. The tick is called directly instead of being waited for, and the
        // label shows zero while copying is still allowed.
        m_now = kNow.addMSecs(18 * kHourMs - 59000);
        dialog.onTimer();
        QCOMPARE(dialog.leftTimeLabel()->text(), QStringLiteral("还剩0小时0分"));
        QVERIFY(dialog.copyButton()->isEnabled());
        // 1 ms past the end: the same tick that finds the link expired disables copying and stops
        // the countdown.
        m_now = kNow.addMSecs(18 * kHourMs + 1);
        dialog.onTimer();
        QVERIFY(!dialog.copyButton()->isEnabled());
        QVERIFY(!dialog.countdown()->isActive());
        QVERIFY(dialog.tipLabel()->text().startsWith(QStringLiteral("链接已失效")));
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_invitation_link_expired")));

        // A renewed link starts the countdown again.
        m_service.server.route("POST", kResetPath, orvtest::Answer::envelope(200, linkRecord(8, m_now, 0)));
        dialog.resetButton()->click();
        QVERIFY(linked.wait());
        // The renewal names the link being replaced, 7, in a request header; the dialog then holds
        // 8 from the answer.
        QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kResetPath).at(0), "Id"),
            QStringLiteral("7"));
        QCOMPARE(dialog.link().id, Q_INT64_C(8));
        QVERIFY(dialog.copyButton()->isEnabled());
        QVERIFY(dialog.countdown()->isActive());
        QTRY_COMPARE(tipText(), QStringLiteral("链接已重置，上次链接已失效！"));
    }

    void theServicesExpiryWinsOverTheDates()
    {
        // By its date this link has the full 48 hours left, so only the service's flag can be what
        // disables it.
        m_service.server.route("POST", kLinkPath, orvtest::Answer::envelope(200, linkRecord(7, kNow, 1)));
        CTeamAddMemberWidget dialog;
        dialog.setTeamId(kOwned);
        dialog.show();
        QSignalSpy linked(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getteaminvitelink);
        dialog.linkTabButton()->click();
        QVERIFY(linked.wait());
        QVERIFY(!dialog.copyButton()->isEnabled());
        QVERIFY(!dialog.countdown()->isActive());
        QCOMPARE(dialog.tipLabel()->styleSheet().contains(QStringLiteral("255, 0, 0")), true);
    }

    void aRefusedRenewalShowsTheServicesMessage()
    {
        m_service.server.route("POST", kLinkPath, orvtest::Answer::envelope(200, linkRecord(7, kNow, 0)));
        // The refusal comes as a code inside the answer's envelope, along with the message the
        // user is to read.
        m_service.server.route("POST", kResetPath,
            orvtest::Answer::envelope(403, QVariant(), QStringLiteral("只有管理员可以重置链接")));
        CTeamAddMemberWidget dialog;
        dialog.setTeamId(kOwned);
        dialog.show();
        QSignalSpy linked(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getteaminvitelink);
        dialog.linkTabButton()->click();
        QVERIFY(linked.wait());
        dialog.resetButton()->click();
        // The answer can't have been handled before the event loop turns, so an empty tip here
        // shows that the text checked next comes from the service and not from the click.
        QCOMPARE(tipText(), QString());
        QTRY_COMPARE(tipText(), QStringLiteral("只有管理员可以重置链接"));
        // A refused renewal must leave the old link in place, as it is still the one in force.
        QCOMPARE(dialog.link().id, Q_INT64_C(7));
    }

    void aLinkForAnotherCompanyIsIgnored()
    {
        // The manager is shared and its signal reaches every open dialog, so a dialog has to
        // compare the company of an answer with its own. This one has asked for nothing itself; id
        // 0 means it still holds no link.
        m_service.server.route("POST", kLinkPath, orvtest::Answer::envelope(200, linkRecord(9, kNow, 0)));
        CTeamAddMemberWidget dialog;
        dialog.setTeamId(kOwned);
        QSignalSpy linked(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getteaminvitelink);
        CDepartmentManager::instance()->AddMemberInvitation(kAdministered, 0);
        QVERIFY(linked.wait());
        QCOMPARE(dialog.link().id, Q_INT64_C(0));
        QVERIFY(dialog.linkEdit()->text().isEmpty());
    }

    // ----------------------------------------------- address-book page

    void aDepartmentsInvitationOffersOnlyTheAddressBook()
    {
        CTeamAddMemberWidget dialog;
        dialog.setTeamId(kOwned);
        // The department must be among those loaded for the company: 12 is found, selected and
        // locked, while 999 below is not found and locks nothing.
        dialog.setDepartment(12);
        dialog.show();
        QVERIFY(!dialog.linkTabButton()->isVisible());
        QCOMPARE(dialog.departmentBox()->currentText(), QStringLiteral("产品部"));
        QVERIFY(!dialog.departmentBox()->isEnabled());
        // An unknown department leaves the choice open.
        CTeamAddMemberWidget other;
        other.setTeamId(kOwned);
        other.setDepartment(999);
        QVERIFY(other.departmentBox()->isEnabled());
    }

    void thePickerRefusesMembersAndPeopleAlreadyPicked()
    {
        CTeamAddMemberWidget dialog;
        // Set up before the company is given, so that the people's arrival is seen whichever of
        // the next two calls asks for them.
        QSignalSpy loaded(CProjectManager::instance(), &CProjectManager::signal_response_getxmablemembers);
        dialog.setTeamId(kOwned);
        dialog.show();
        QVERIFY(loaded.wait());
        CTdItemSelectWidget *picker = dialog.picker();
        QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kPickerPath).at(0), "taskId"),
            QStringLiteral("501"));
        const QString refusal = QStringLiteral("该成员已加入公司中，无需重复选择！");
        // 1002 already belongs to the company, so the pick is refused and the selection stays
        // empty.
        picker->onAddItem(1002);
        QCOMPARE(tipText(), refusal);
        QCOMPARE(picker->selectedIds(), QList<qint64>());
        // Emptied so that the next check can tell that picking two outsiders together raises no
        // message.
        CTools::showTip(QString());
        picker->onAddItems({2011, 2012});
        QCOMPARE(tipText(), QString());
        QCOMPARE(picker->countText(), QStringLiteral("添加：2 个"));
        // A second pick of the same person gets the same refusal as a member does, and the count
        // stays at 2 instead of growing to 3.
        picker->onAddItem(2011);
        QCOMPARE(tipText(), refusal);
        QCOMPARE(picker->selectedIds().size(), 2);
        // The shot once the elided names are in.
        QTRY_VERIFY([&] {
            for (QLabel *label : dialog.findChildren<QLabel *>(QStringLiteral("labelName"))) {
                if (label->isVisible() && label->text() == QLatin1String("TextLabel"))
                    return false;
            }
            return true;
        }());
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_invitation_address_book")));
        picker->onBtnClearClicked();
        QCOMPARE(picker->countText(), QStringLiteral("添加："));
    }

    void theAddressBookInvitationAddsToTheChosenDepartment()
    {
        CTeamAddMemberWidget dialog;
        QSignalSpy loaded(CProjectManager::instance(), &CProjectManager::signal_response_getxmablemembers);
        dialog.setTeamId(kOwned);
        dialog.setDepartment(12);
        dialog.show();
        QVERIFY(loaded.wait());
        // With nobody picked the click ends in a tip and the dialog stays open for another go.
        dialog.addButton()->click();
        QCOMPARE(tipText(), QStringLiteral("请选择要添加的好友"));
        QVERIFY(dialog.isVisible());
        dialog.picker()->onAddItem(2011);
        dialog.addButton()->click();
        const auto sent = m_service.requestsTo(kAddMemberPath);
        // The department goes in a header and the people in the body, as a JSON array even for one
        // person.
        QCOMPARE(servicetest::headerText(sent.at(0), "dpmId"), QStringLiteral("12"));
        QCOMPARE(body(sent.at(0)), QVariant(QVariantList {QStringLiteral("2011")}));
        QVERIFY(!dialog.isVisible());
    }

    // ---------------------------------------------- the members dialog

    void theMembersDialogListsWhomTheUserMayChange_data()
    {
        // "first" holds only the leading ids, while "rows" is the length of the whole list: the
        // owner's row checks three ids out of 44.
        QTest::addColumn<qint64>("company");
        QTest::addColumn<qint64>("department");
        QTest::addColumn<QList<qint64>>("first");
        QTest::addColumn<int>("rows");
        // The user never sees himself; the person in charge sees the
        // administrators, an administrator does not.
        QTest::newRow("owner") << kOwned << Q_INT64_C(11) << QList<qint64>({1002, 1003, 2001}) << 44;
        QTest::newRow("administrator") << kAdministered << Q_INT64_C(21) << QList<qint64>({1006}) << 1;
    }
    void theMembersDialogListsWhomTheUserMayChange()
    {
        QFETCH(qint64, company);
        QFETCH(qint64, department);
        QFETCH(QList<qint64>, first);
        QFETCH(int, rows);
        QVERIFY(loadDetail(company));
        QVERIFY(loadDepartments(company));
        CTeamMembersWidget dialog;
        dialog.setDepartmentId(company, department);
        dialog.show();
        QListWidget *list = dialog.listWidget();
        QCOMPARE(list->count(), rows);
        for (int row = 0; row < first.size(); ++row)
            QCOMPARE(list->item(row)->data(CTeamMembersWidget::kIdRole).toLongLong(), first.at(row));
        // Row widgets, in the list's viewport, only near the view.
        const int made = list->viewport()->findChildren<CSelectPersonItemWidget *>().size();
        QVERIFY(made > 0);
        if (rows > 20)
            QVERIFY(made < rows);
    }

    void theSelectAllBoxFollowsTheChecks()
    {
        CTeamMembersWidget dialog;
        dialog.setDepartmentId(kOwned, 11);
        dialog.show();
        QCheckBox *all = dialog.selectAllBox();
        QVERIFY(!dialog.deleteButton()->isEnabled());
        all->click();
        QCOMPARE(all->text(), QStringLiteral("已选择44个"));
        QVERIFY(dialog.deleteButton()->isEnabled());
        QVERIFY(dialog.moveToButton()->isEnabled());
        // The box has to drop its own check without acting as if it were clicked: running the
        // select-all path here would clear the other rows and give 0 instead of 43.
        dialog.setRowChecked(3, false);
        QVERIFY(!all->isChecked());
        QCOMPARE(all->text(), QStringLiteral("已选择43个"));
        // Checking the last missing row completes the set, and the box goes back on by itself.
        dialog.setRowChecked(3, true);
        QVERIFY(all->isChecked());
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_members_dialog")));
        all->click();
        QCOMPARE(all->text(), QStringLiteral("全选"));
        QVERIFY(!dialog.deleteButton()->isEnabled());
        QVERIFY(!dialog.moveToButton()->isEnabled());
    }

    // Row widgets that scroll away are refilled for other rows: each shows
    // its own row's member and check, and a click checks the row it shows.
    void refilledRowsCheckTheirOwnMembers()
    {
        QVERIFY(loadDetail(kOwned));
        QVERIFY(loadDepartments(kOwned));
        CTeamMembersWidget dialog;
        dialog.setDepartmentId(kOwned, 11);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *list = dialog.listWidget();
        // Finds a row's widget by position, as widgets are not tied to rows. Both rectangles are
        // in viewport coordinates, so they compare directly. Hidden widgets are passed over, and
        // the result is null while the row has no widget on screen.
        const auto rowWidgetAt = [list](int row) -> CSelectPersonItemWidget * {
            const QRect rect = list->visualItemRect(list->item(row));
            for (auto *widget : list->viewport()->findChildren<CSelectPersonItemWidget *>()) {
                if (widget->isVisible() && rect.contains(widget->geometry().center()))
                    return widget;
            }
            return nullptr;
        };
        // Checked before scrolling away: a refilled widget that kept its old state would carry
        // this check to the bottom, where the last row must show as unchecked.
        dialog.setRowChecked(0, true);
        const int last = list->count() - 1;
        list->scrollToBottom();
        QTRY_VERIFY(rowWidgetAt(last));
        CSelectPersonItemWidget *bottom = rowWidgetAt(last);
        QCOMPARE(bottom->personId(), list->item(last)->data(CTeamMembersWidget::kIdRole).toLongLong());
        QVERIFY(!bottom->isSelected());
        // The click must land in the last row's item and nowhere else. The box counts rows 0 and
        // last, and the loop proves the rows between untouched.
        bottom->checkBox()->click();
        QVERIFY(list->item(last)->data(CTeamMembersWidget::kCheckedRole).toBool());
        QCOMPARE(dialog.selectAllBox()->text(), QStringLiteral("已选择2个"));
        for (int row = 1; row < last; ++row)
            QVERIFY(!list->item(row)->data(CTeamMembersWidget::kCheckedRole).toBool());
        // Back at the top, row 0 must have its check again and rows 1 and 2 none: the state lives
        // in the items and outlasts the widgets that showed it.
        list->scrollToTop();
        QTRY_VERIFY(rowWidgetAt(0));
        for (int row = 0; row < 3; ++row) {
            CSelectPersonItemWidget *widget = rowWidgetAt(row);
            QVERIFY(widget);
            QCOMPARE(widget->personId(), list->item(row)->data(CTeamMembersWidget::kIdRole).toLongLong());
            QCOMPARE(widget->isSelected(), row == 0);
        }
        // Row 1 makes the third check, after row 0 and the last row.
        rowWidgetAt(1)->checkBox()->click();
        QVERIFY(list->item(1)->data(CTeamMembersWidget::kCheckedRole).toBool());
        QVERIFY(!list->item(2)->data(CTeamMembersWidget::kCheckedRole).toBool());
        QCOMPARE(dialog.selectAllBox()->text(), QStringLiteral("已选择3个"));
    }

    void withOneDepartmentNobodyCanBeMoved()
    {
        QVERIFY(loadDetail(kMember));
        QVERIFY(loadDepartments(kMember));
        CTeamMembersWidget dialog;
        // The company has no second department to move to, so a checked row enables removal alone.
        dialog.setDepartmentId(kMember, 31);
        dialog.setRowChecked(0, true);
        QVERIFY(dialog.deleteButton()->isEnabled());
        QVERIFY(!dialog.moveToButton()->isEnabled());
    }

    void aRefusedHeadOffersToMoveTheOthers_data()
    {
        // "moves" counts all move requests, the refused first one included: with two members
        // checked the user's consent sends a second, with one it sends none and the dialog closes.
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("moves");
        QTest::addColumn<bool>("open");
        QTest::newRow("two members: move the others") << 2 << 2 << true;
        QTest::newRow("one member: nothing to move") << 1 << 1 << false;
    }
    void aRefusedHeadOffersToMoveTheOthers()
    {
        QFETCH(int, checked);
        QFETCH(int, moves);
        QFETCH(bool, open);
        m_service.server.route("POST", kMovePath,
            orvtest::Answer::envelope(411, QVariant(), QStringLiteral("部门负责人不可移动")));
        CTeamMembersWidget dialog;
        dialog.setDepartmentId(kOwned, 11);
        dialog.show();
        for (int row = 0; row < checked; ++row)
            dialog.setRowChecked(row, true);
        QSignalSpy moved(CDepartmentManager::instance(), &CDepartmentManager::signal_response_xgbmcy);
        // Skips the department chooser and goes straight to the request; the next case takes the
        // way through the chooser.
        dialog.onMoveToMembers(12);
        QVERIFY(moved.wait());
        auto *warn = qobject_cast<CWarnWidget *>(popup());
        QVERIFY(warn);
        QCOMPARE(warn->findChild<QLabel *>(QStringLiteral("labelMessage"))->textFormat(), Qt::RichText);
        QCOMPARE(warn->findChild<QPushButton *>(QStringLiteral("btnOk"))->text(), QStringLiteral("继续"));
        // The closing timer must rest while the question is up, or the dialog would vanish beneath
        // it.
        QVERIFY(!dialog.closeTimer()->isActive());
        if (checked == 2)
            QVERIFY(orvtest::saveWindowShot(warn, QStringLiteral("company_members_move_refused")));
        warn->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        const auto sent = m_service.requestsTo(kMovePath, moves);
        QVERIFY(servicetest::settleReplies(m_service));
        // Counted again after the replies have settled, so a request sent once too often is caught
        // too.
        QCOMPARE(m_service.server.requestsTo(kMovePath).size(), moves);
        QCOMPARE(servicetest::headerText(sent.last(), "newDpmId"), QStringLiteral("12"));
        // Only the follow-up carries isContinue. With one member the last request is the first
        // one, where the header is empty.
        QCOMPARE(servicetest::headerText(sent.last(), "isContinue"),
            moves == 2 ? QStringLiteral("true") : QString());
        QCOMPARE(dialog.isVisible(), open);
    }

    void anyOtherAnswerClosesTheDialogShortlyAfter()
    {
        m_service.server.route("POST", kMovePath, orvtest::Answer::envelope(200));
        CTeamMembersWidget dialog;
        dialog.setDepartmentId(kOwned, 11);
        dialog.show();
        dialog.setRowChecked(0, true);
        QSignalSpy moved(CDepartmentManager::instance(), &CDepartmentManager::signal_response_xgbmcy);
        dialog.onMoveToClicked();
        auto *chooser = qobject_cast<CDptSelectWidget *>(popup());
        QVERIFY(chooser);
        // Confirmed without touching the selection: the chooser opens with a department that can
        // be accepted as it stands.
        chooser->okButton()->click();
        QVERIFY(moved.wait());
        QVERIFY(dialog.closeTimer()->isActive());
        // The answer starts the timer and the timer closes the dialog, so hiding is waited for and
        // not checked at once.
        QCOMPARE(dialog.closeTimer()->interval(), CTeamMembersWidget::kCloseDelayMs);
        QTRY_VERIFY(!dialog.isVisible());
        // An answer for another company is not this dialog's.
        CTeamMembersWidget second;
        second.setDepartmentId(kOwned, 11);
        second.show();
        // Sent past the dialogs through the shared manager. The spy's second wait() needs a new
        // signal, so the timer is looked at only after this answer has gone round.
        CDepartmentManager::instance()->UpdateMember(kAdministered, 21, 22, {1006}, false);
        QVERIFY(moved.wait());
        QVERIFY(!second.closeTimer()->isActive());
    }

    void removingAsksFirstAndSendsTheCheckedMembers()
    {
        CTeamMembersWidget dialog;
        dialog.setDepartmentId(kOwned, 12);
        dialog.show();
        // The first row of department 12 is 1002, the id expected in the body below.
        dialog.setRowChecked(0, true);
        dialog.deleteButton()->click();
        auto *warn = qobject_cast<CWarnWidget *>(popup());
        QVERIFY(warn);
        // The deletion is sent from the confirmation, so the warning has to be found and accepted
        // before a request can be looked for.
        warn->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        const auto sent = m_service.requestsTo(kRemovePath);
        QCOMPARE(servicetest::headerText(sent.at(0), "dpmId"), QStringLiteral("12"));
        QCOMPARE(body(sent.at(0)), QVariant(QVariantList {QStringLiteral("1002")}));
    }

private:
    servicetest::ServiceFixture m_service;
    // The time the dialogs' clock returns; init() puts it back to kNow, so a case that moved it
    // doesn't affect the next.
    QDateTime m_now;
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
ORV_TEST_CLASS(TestOrganisationDialogs, "net");
#include "tst_organisationdialogs.moc"
