// The organisation chart against the real managers on the loopback service:
// the department list and view, the header row's operations, the member
// rows, the operations menu and the new-department and chooser dialogs.
#include "companyfixture.h"

#include <company/organization/ccreatedepartmentwidget.h>
#include <company/organization/cdepartmentiteamwidget.h>
#include <company/organization/cdepartmentsettingwidget.h>
#include <company/organization/cdepartmentwidget.h>
#include <company/organization/cdpmemberitemwidget.h>
#include <company/organization/cdptselectwidget.h>
#include <company/organization/cteammemberswidget.h>
#include <company/organization/cteamzzjgpage.h>
#include <company/organization/orgnavigate.h>
#include <company/workspace/teamactiontips.h>
#include <contacts/ccontactinfowidget.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <support/typing.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace companytest;

namespace {

// Exercises the organisation page, its department view, member rows, menu and dialogs, with
// answers coming from a local service. Tests open a page with openPage, pick a department through
// the page's click slot and start operations through onSettingClicked, then look at the popup, the
// tip or the recorded requests. Popups, tips and the chat navigator are shared by the whole
// process, so the setup and the cleanup reset them around the tests. Where a test claims that
// nothing was sent, it lets the traffic settle before it counts.
const QString kDeletePath = QStringLiteral("/tc/taskDepartmentService/delDepartment");
const QString kDeleteKeepPath = QStringLiteral("/tc/taskDepartmentService/delDepartmentKeepMembers");
const QString kAddPath = QStringLiteral("/tc/taskDepartmentService/addDepartment");
const QString kMovePath = QStringLiteral("/tc/taskDepartmentService/updateMember");
const QString kRemoveMemberPath = QStringLiteral("/tc/taskDepartmentService/delMemberByDpmId");

// Gives an empty string when no tip exists, so a comparison with QString() covers both a missing
// tip and one cleared with showTip(QString()).
QString tipText()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

QWidget *popup()
{
    return CWidgetManager::instance()->currentPopup();
}

// Closing one popup may uncover another, so the loop runs until none is current. Widgets that
// delete themselves on close do so through a deferred event, which is delivered here by hand
// because no event loop runs in between. If the same popup is still current afterwards, the loop
// stops instead of spinning for good.
void closePopups()
{
    while (QWidget *open = popup()) {
        open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (popup() == open)
            break;
    }
}

// Reads the ids in row order, so one comparison checks both which rows exist and how they are
// sorted.
QList<qint64> rowIds(QListWidget *list, int role)
{
    QList<qint64> ids;
    for (int row = 0; row < list->count(); ++row)
        ids << list->item(row)->data(role).toLongLong();
    return ids;
}

} // namespace

// The calls to onSettingClicked pair an action number with a target: 0 renames and 1 deletes a
// department, whose id is the target, while 4 moves and 5 removes a member, whose user id is the
// target. For 4 the source is the department last chosen through onResponseBmClicked.
class TestTeamZZJGPage : public QObject
{
    Q_OBJECT
private slots:
    // The tip and the stored action tips live outside the page, so text left by an earlier test
    // could satisfy a comparison in this one. The organisation routes are set after start, and a
    // test that needs another answer replaces the route itself.
    void init()
    {
        QVERIFY(start(m_service));
        routeOrganisation(m_service);
        QVERIFY(loadCompanies());
        teamactiontips::clear();
        CTools::showTip(QString());
    }
    // Pages are locals of the tests and are gone by now, but popups may be left, above all when a
    // test failed halfway. The navigator is reset because a test installs a lambda that refers to
    // one of its local variables.
    void cleanup()
    {
        closePopups();
        orgnavigate::setNavigator(nullptr);
    }

    // ------------------------------------------------------------- page

    void theDepartmentsAreListedByTypeThenNameAndTheFirstIsShown()
    {
        QVERIFY(loadDetail(kOwned));
        auto page = openPage(kOwned, 3);
        QListWidget *list = page->departmentList();
        QCOMPARE(rowIds(list, CTeamZZJGPage::kIdRole), QList<qint64>({13, 11, 12}));
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(page->departmentView()->departmentId(), Q_INT64_C(13));
        QCOMPARE(list->item(1)->text(), QStringLiteral("0_研发中心"));
        // The owner sees every administrator's button.
        QVERIFY(page->findChild<QPushButton *>(QStringLiteral("btnSzgly"))->isVisible());
        QVERIFY(page->findChild<QPushButton *>(QStringLiteral("btnAdd"))->isVisible());
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("widget_xjbm"))->isVisible());
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("labelName"))->text(),
            QStringLiteral("星河智造科技有限公司"));
        list->setCurrentRow(1);
        // The slot is reached by name through the meta-object, which does not ask whether it is
        // public. Id 11 is the department of row 1 that was just made current.
        QMetaObject::invokeMethod(page.get(), "onResponseBmClicked", Q_ARG(qint64, 11));
        CDepartmentWidget *view = page->departmentView();
        QTRY_COMPARE(view->rowCount(), CDepartmentWidget::kBatch);
        // The shot once the rows are placed and the elided names are in.
        QTRY_COMPARE(view->header()->nameLabel()->text(), QStringLiteral("研发中心(45)"));
        // A row widget can exist before the list has placed it. Person 1002 is in the second row,
        // so a y of at least one row height shows that the layout is done.
        QTRY_VERIFY(view->rowWidget(1002) && view->rowWidget(1002)->y() >= CDepartmentWidget::kRowHeight);
        QTRY_COMPARE(view->rowWidget(1002)->findChild<QLabel *>(QStringLiteral("labelName"))->text(),
            QStringLiteral("林雨桐"));
        QTRY_VERIFY(view->rowWidget(1002)
                        ->findChild<QLabel *>(QStringLiteral("labelPro"))
                        ->text()
                        .contains(QStringLiteral("技术总监")));
        QTRY_VERIFY(!list->itemWidget(list->item(2))
                         ->findChild<QLabel *>(QStringLiteral("labelName"))
                         ->text()
                         .isEmpty());
        QVERIFY(orvtest::saveWindowShot(page.get(), QStringLiteral("company_organisation_chart")));
    }

    // The button for appointing administrators follows the owner column, while adding departments
    // and the operations button follow the admin column. The administrator's row is the one where
    // the two differ.
    void anAdministratorWhoIsNotInChargeCannotAppointAdministrators_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("owner");
        QTest::newRow("owner") << kOwned << true << true;
        QTest::newRow("administrator") << kAdministered << true << false;
        QTest::newRow("member") << kMember << false << false;
    }
    void anAdministratorWhoIsNotInChargeCannotAppointAdministrators()
    {
        QFETCH(qint64, company);
        QFETCH(bool, admin);
        QFETCH(bool, owner);
        QVERIFY(loadDetail(company));
        auto page = openPage(company, -1);
        // The companies have different numbers of departments, so openPage is told not to wait and
        // any filled list is enough here.
        QTRY_VERIFY(page->departmentList()->count() > 0);
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("btnSzgly"))->isVisible(), owner);
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("btnAdd"))->isVisible(), admin);
        QCOMPARE(page->findChild<QWidget *>(QStringLiteral("widget_xjbm"))->isVisible(), admin);
        QCOMPARE(page->departmentView()->header()->operationButton()->isVisible(), admin);
    }

    void theSameCompanyKeepsTheRowsAndAnotherEmptiesTheList()
    {
        auto page = openPage(kOwned, 3);
        // The item's address serves as its identity: a list that had been cleared and filled again
        // would hold newly made items.
        QListWidgetItem *first = page->departmentList()->item(0);
        page->setTeamId(kOwned);
        QCOMPARE(page->departmentList()->item(0), first);
        page->setTeamId(kAdministered);
        // The list is empty at once, before activate asks for the new company's departments, so no
        // rows of the former company remain under the new id.
        QCOMPARE(page->departmentList()->count(), 0);
        // Activation of company 0 sends nothing.
        CTeamZZJGPage blank;
        const int before = m_service.server.requestsTo(kDepartmentsPath).size();
        blank.activate();
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kDepartmentsPath).size(), before);
    }

    void theListIsRebuiltInPlaceAndAReplyForAnotherCompanyChangesNothing()
    {
        auto page = openPage(kOwned, 3);
        QListWidget *list = page->departmentList();
        // Remembered to show that the rebuild reuses the row. It stands at row 1 behind department
        // 13, and must be the very same item at row 0 once 13 is gone.
        QListWidgetItem *research = list->item(1);
        // The product department is renamed, the default one removed.
        QVariantMap companies
            = QJsonDocument::fromJson(servicetest::fixtureBytes(QStringLiteral("company/organisation.json")))
                  .toVariant()
                  .toMap();
        QVariantMap owned = companies.value(QStringLiteral("501")).toMap();
        QVariantList departments = owned.value(QStringLiteral("list")).toList();
        QVariantMap product = departments.at(1).toMap();
        product.insert(QStringLiteral("name"), QStringLiteral("产品与设计部"));
        owned.insert(QStringLiteral("list"), QVariantList {departments.at(0), product});
        m_service.server.route("POST", kDepartmentsPath, orvtest::Answer::envelope(200, owned));
        const int rebuilds = page->rebuildCount();
        QVERIFY(loadDepartments(kOwned));
        QTRY_COMPARE(list->count(), 2);
        QCOMPARE(list->item(0), research);
        QCOMPARE(list->item(1)->text(), QStringLiteral("0_产品与设计部"));
        // One reply must lead to exactly one rebuild, even though it both removes a row and
        // renames another.
        QCOMPARE(page->rebuildCount(), rebuilds + 1);
        // Another company's reply marks nothing.
        QVERIFY(loadDepartments(kAdministered));
        // Events are processed so that a queued reaction to the other company's reply would have
        // started the refresh timer. An idle timer means that no rebuild is due.
        QCoreApplication::processEvents();
        QVERIFY(!page->refreshTimer()->isActive());
    }

    void aRebuildAskedForDuringARebuildRunsAfterIt()
    {
        // The page is opened without waiting for its rows, because the hook below must be in place
        // before the first rebuild inserts any.
        auto page = openPage(kOwned, -1);
        QListWidget *list = page->departmentList();
        bool nested = false;
        // While the first rebuild adds its rows it processes events; a
        // timer tick delivered then must wait for it.
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, [&] {
            if (!nested) {
                // The flag is set before the slot is called, so only the first inserted row
                // triggers the extra tick and the rows of the second rebuild do not ask for a
                // third.
                nested = true;
                QMetaObject::invokeMethod(page.get(), "onRefreshTimer");
            }
        });
        // Two rebuilds must have run one after the other, leaving three rows. Had the second run
        // inside the first, rows could have been added twice or out of order.
        QTRY_COMPARE(page->rebuildCount(), 2);
        QCOMPARE(list->count(), 3);
        QCOMPARE(rowIds(list, CTeamZZJGPage::kIdRole), QList<qint64>({13, 11, 12}));
    }

    // ----------------------------------------------------- the company

    void twoPagesWorkEachOnItsOwnCompany()
    {
        QVERIFY(loadDetail(kAdministered));
        auto owned = openPage(kOwned, 3);
        auto administered = openPage(kAdministered, 2);
        QVERIFY(servicetest::settleReplies(m_service));
        // Both pages have sent their opening requests by now. After clearing, the two recorded
        // requests can only come from the two refresh clicks.
        m_service.server.clearRequests();
        owned->departmentView()->header()->refreshButton()->click();
        administered->departmentView()->header()->refreshButton()->click();
        // Each page asks for its own company; the two requests travel on
        // connections of their own, so they may arrive in either order.
        QStringList companies;
        for (const orvtest::RecordedRequest &list : m_service.requestsTo(kDepartmentsPath, 2))
            companies << servicetest::headerText(list, "taskId");
        companies.sort();
        QCOMPARE(companies, QStringList({"501", "502"}));

        // A member moved on the second page is chosen among its company's
        // departments, and leaves its department there.
        QMetaObject::invokeMethod(administered.get(), "onResponseBmClicked", Q_ARG(qint64, 21));
        administered->onSettingClicked(4, 1006);
        auto *chooser = qobject_cast<CDptSelectWidget *>(popup());
        QVERIFY(chooser);
        // The company has departments 21 and 22. The source is left out, which leaves 销售部 as the
        // only choice, and pressing OK moves the person from 21 to 22.
        QCOMPARE(chooser->comboBox()->count(), 1);
        QCOMPARE(chooser->comboBox()->itemText(0), QStringLiteral("销售部"));
        chooser->okButton()->click();
        // The two department ids travel in headers, while the body is a JSON array of user ids
        // written as strings, here ["1006"].
        const auto move = m_service.requestsTo(kMovePath).at(0);
        QCOMPARE(servicetest::headerText(move, "oldDpmId"), QStringLiteral("21"));
        QCOMPARE(servicetest::headerText(move, "newDpmId"), QStringLiteral("22"));
        QCOMPARE(
            QJsonDocument::fromJson(move.body).toVariant(), QVariant(QVariantList {QStringLiteral("1006")}));
    }

    // ------------------------------------------------- header operations

    void onlyTheDeleteButtonsDelete_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("path");
        QTest::newRow("删除并移除") << QStringLiteral("btnCancel") << kDeletePath;
        QTest::newRow("仅删除部门") << QStringLiteral("btnMiddle") << kDeleteKeepPath;
        QTest::newRow("取消") << QStringLiteral("btnOk") << QString();
        QTest::newRow("title-bar close") << QStringLiteral("btnClose") << QString();
        QTest::newRow("Esc") << QStringLiteral("escape") << QString();
        // Enter at first answers as the OK button, here named 取消: nothing is
        // deleted.
        QTest::newRow("Enter") << QStringLiteral("enter") << QString();
    }
    void onlyTheDeleteButtonsDelete()
    {
        QFETCH(QString, how);
        QFETCH(QString, path);
        auto page = openPage(kOwned, 3);
        QMetaObject::invokeMethod(page.get(), "onResponseBmClicked", Q_ARG(qint64, 12));
        page->onSettingClicked(1, 12);
        auto *warn = qobject_cast<CWarnWidget *>(popup());
        QVERIFY(warn);
        QCOMPARE(warn->findChild<QPushButton *>(QStringLiteral("btnOk"))->text(), QStringLiteral("取消"));
        QCOMPARE(warn->findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(),
            QStringLiteral("删除并移除"));
        QCOMPARE(warn->findChild<QPushButton *>(QStringLiteral("btnMiddle"))->text(),
            QStringLiteral("仅删除部门"));
        if (how == QLatin1String("escape")) {
            QTest::keyClick(warn, Qt::Key_Escape);
        } else if (how == QLatin1String("enter")) {
            // Keyboard focus exists only in an active window, so the window is activated before
            // the focused button is read. Enter is then sent to that button, as a real key press
            // would be.
            warn->activateWindow();
            QTRY_VERIFY(warn->isActiveWindow());
            QCOMPARE(QApplication::focusWidget(), warn->findChild<QPushButton *>(QStringLiteral("btnOk")));
            // The dialog may be deleted once it closes, so the pointer is guarded and a null one
            // counts as closed.
            QPointer<CWarnWidget> closing = warn;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(closing.isNull() || !closing->isVisible());
        } else
            warn->findChild<QPushButton *>(how)->click();
        QVERIFY(servicetest::settleReplies(m_service));
        const int deleted = m_service.server.requestsTo(kDeletePath).size();
        const int kept = m_service.server.requestsTo(kDeleteKeepPath).size();
        // Both paths are counted in each row, so a button that sent the other kind of delete, or
        // both, fails as well. For the rows with an empty path both counts must be zero.
        QCOMPARE(deleted, path == kDeletePath ? 1 : 0);
        QCOMPARE(kept, path == kDeleteKeepPath ? 1 : 0);
        if (!path.isEmpty())
            QCOMPARE(servicetest::headerText(m_service.server.requestsTo(path).at(0), "dpmId"),
                QStringLiteral("12"));
    }

    // The department's name contains markup. The label must be set to plain text and show the tags
    // as typed; line breaks are taken out before comparing because the message may be wrapped.
    void aDepartmentNameCannotRestyleItsConfirmation()
    {
        m_service.server.route("POST", kDepartmentsPath,
            orvtest::Answer::envelope(200,
                QVariantMap {{"list",
                    QVariantList {QVariantMap {
                        {"id", 14}, {"name", "<b style='color:red'>空</b>"}, {"taskId", 501}}}}}));
        auto page = openPage(kOwned, 1);
        page->onSettingClicked(1, 14);
        auto *warn = qobject_cast<CWarnWidget *>(popup());
        QVERIFY(warn);
        auto *message = warn->findChild<QLabel *>(QStringLiteral("labelMessage"));
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text().remove(QLatin1Char('\n')),
            QStringLiteral("确定要删除<b style='color:red'>空</b>部门？"));
    }

    void theRenameIsTrimmedAndSentOncePerName()
    {
        auto page = openPage(kOwned, 3);
        CDepartmentIteamWidget *header = page->departmentView()->header();
        QSignalSpy lists(
            CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist);
        // A line edit reports that editing finished on Enter and again when it loses the keyboard.
        // The signal is emitted twice to imitate that, and the second one must not send the name
        // again.
        auto rename = [&](const QString &text) {
            page->onSettingClicked(0, 12);
            QVERIFY(header->renameEdit()->isVisible());
            header->renameEdit()->setText(text);
            emit header->renameEdit()->editingFinished();
            emit header->renameEdit()->editingFinished();
        };
        QMetaObject::invokeMethod(page.get(), "onResponseBmClicked", Q_ARG(qint64, 12));
        rename(QStringLiteral("  设计部 "));
        QTRY_COMPARE(tipText(), QStringLiteral("重命名部门成功"));
        // The list asked for after the rename comes back with the new name;
        // the same name again is no change.
        QTRY_VERIFY(!lists.isEmpty());
        rename(QStringLiteral("设计部"));
        rename(QStringLiteral("   "));
        QVERIFY(servicetest::settleReplies(m_service));
        const auto sent = m_service.server.requestsTo(kDepartmentRenamePath);
        // Three renames with two finishes each make six signals, but only the first changes
        // anything: its repetition, the name already in place and the blank text are all dropped.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(servicetest::headerText(sent.at(0), "name"), QStringLiteral("设计部"));
        QCOMPARE(servicetest::headerText(sent.at(0), "dpmId"), QStringLiteral("12"));
    }

    // Escape leaves a rename as a person expects: the edit goes, the name
    // stays, and the edit losing the keyboard afterwards sends nothing.
    void escapeAbandonsTheRename()
    {
        auto page = openPage(kOwned, 3);
        CDepartmentIteamWidget *header = page->departmentView()->header();
        QMetaObject::invokeMethod(page.get(), "onResponseBmClicked", Q_ARG(qint64, 12));
        page->onSettingClicked(0, 12);
        QLineEdit *edit = header->renameEdit();
        QVERIFY(edit->isVisible());
        // The text offered when the edit opens is remembered, because reopening it after Escape
        // must offer the same text and not the abandoned one.
        const QString kept = edit->text();
        edit->setFocus();
        // The typed text includes a character outside the basic plane, which takes two UTF-16
        // units, so the check that follows also shows that it arrives whole.
        orvtest::typeText(edit, QStringLiteral("改🚀"));
        QVERIFY(edit->text().endsWith(QStringLiteral("改🚀")));
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(edit->isHidden());
        emit edit->editingFinished(); // the finish a hidden edit gives on losing the keyboard
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(m_service.server.requestsTo(kDepartmentRenamePath).isEmpty());
        page->onSettingClicked(0, 12);
        QCOMPARE(header->renameEdit()->text(), kept);
    }

    void theOutcomeTipsFollowTheService_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("tip");
        QTest::newRow("refresh accepted") << QStringLiteral("refresh") << 200 << QStringLiteral("刷新成功");
        QTest::newRow("refresh refused") << QStringLiteral("refresh") << 500 << QStringLiteral("服务繁忙");
        QTest::newRow("delete accepted") << QStringLiteral("delete") << 200 << QStringLiteral("删除部门成功");
        // The manager shows the refusal itself; the page adds no tip.
        QTest::newRow("delete refused") << QStringLiteral("delete") << 403 << QString();
    }
    void theOutcomeTipsFollowTheService()
    {
        QFETCH(QString, action);
        QFETCH(int, code);
        QFETCH(QString, tip);
        // Records what the managers report themselves, separately from the tip the page shows. A
        // refused delete must appear here and leave the page's tip empty.
        servicetest::TipRecorder managerTips;
        auto page = openPage(kOwned, 3);
        CTools::showTip(QString());
        QSignalSpy answered(CDepartmentManager::instance(), &CDepartmentManager::signal_response_orgaction);
        if (action == QLatin1String("refresh")) {
            // The refusing route is set only after openPage, which needs a good answer to fill the
            // list.
            if (code != 200)
                m_service.server.route("POST", kDepartmentsPath,
                    orvtest::Answer::envelope(code, QVariant(), QStringLiteral("服务繁忙")));
            page->departmentView()->header()->refreshButton()->click();
        } else {
            m_service.server.route(
                "POST", kDeletePath, orvtest::Answer::envelope(code, QVariant(), QStringLiteral("无权删除")));
            page->onSettingClicked(1, 12);
            qobject_cast<CWarnWidget *>(popup())
                ->findChild<QPushButton *>(QStringLiteral("btnCancel"))
                ->click();
        }
        // No tip may appear on the click itself, only after the service has answered. This tells a
        // tip that follows the outcome from one shown too early.
        QCOMPARE(tipText(), QString());
        QVERIFY(answered.wait());
        QCOMPARE(tipText(), tip);
        if (action == QLatin1String("delete") && code != 200)
            QCOMPARE(managerTips.tips, QStringList({QStringLiteral("无权删除")}));
    }

    // Both refusals are made to an administrator who is not in charge. They must name person 1005,
    // who is in charge of that company, as the one to contact.
    void aRefusalForWantOfRightsSendsNothing_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<qint64>("target");
        QTest::newRow("delete a department with an administrator") << 1 << Q_INT64_C(21);
        QTest::newRow("remove an administrator") << 5 << Q_INT64_C(1005);
    }
    void aRefusalForWantOfRightsSendsNothing()
    {
        QFETCH(int, action);
        QFETCH(qint64, target);
        QVERIFY(loadDetail(kAdministered));
        auto page = openPage(kAdministered, 2);
        QMetaObject::invokeMethod(page.get(), "onResponseBmClicked", Q_ARG(qint64, 21));
        page->onSettingClicked(action, target);
        auto *panel = qobject_cast<CGoIntoWidget *>(popup());
        QVERIFY(panel);
        QCOMPARE(panel->ownerId(), Q_INT64_C(1005));
        QCOMPARE(panel->buttonText(), CGoIntoWidget::contactButtonText());
        QVERIFY(panel->message().contains(QStringLiteral("您没有相关的操作权限")));
        QVERIFY(orvtest::saveWindowShot(panel, QStringLiteral("company_organisation_refusal")));
        // Nothing sent can only be claimed after waiting. The two counts are added because neither
        // a delete nor a removal may go out in either row.
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kDeletePath).size()
                + m_service.server.requestsTo(kRemoveMemberPath).size(),
            0);
    }

    void aDepartmentActionForAVanishedDepartmentDoesNothing()
    {
        auto page = openPage(kOwned, 3);
        // Opens the menu for department 99, which the company does not have. Deleting 99 must then
        // be ignored: the menu stays up and no confirmation appears.
        page->onDptSettingClicked(99, 3);
        page->onSettingClicked(1, 99);
        QVERIFY(page->settingMenu()->isVisible());
        QVERIFY(!qobject_cast<CWarnWidget *>(popup()));
        // Member actions always pass.
        page->onSettingClicked(5, 2001);
        QVERIFY(qobject_cast<CWarnWidget *>(popup()));
        QVERIFY(!page->settingMenu()->isVisible());
    }

    void theMovesTipShowsOnlyWhileNoMembersDialogIsOpen()
    {
        // The service refuses the move with code 411, for which the page has a text of its own
        // that differs from the one in the answer.
        m_service.server.route("POST", kMovePath,
            orvtest::Answer::envelope(411, QVariant(), QStringLiteral("部门负责人不可移动")));
        auto page = openPage(kOwned, 3);
        const QString notice = QStringLiteral("移动失败，您选择的成员中有销售资源管理功能设置的部门负责人！");
        QSignalSpy moved(CDepartmentManager::instance(), &CDepartmentManager::signal_response_xgbmcy);
        // The move is asked of the manager directly, without any dialog, so the page is the one
        // that has to tell the user.
        CDepartmentManager::instance()->UpdateMember(kOwned, 11, 12, {1003}, false);
        QVERIFY(moved.wait());
        QCOMPARE(tipText(), notice);
        CTools::showTip(QString());
        {
            CTeamMembersWidget dialog;
            CDepartmentManager::instance()->UpdateMember(kOwned, 11, 12, {1003}, false);
            QVERIFY(moved.wait());
            QVERIFY(tipText() != notice);
        }
        QVERIFY(!CTeamMembersWidget::openInstance);
    }

    // ------------------------------------------------------- member rows

    void membersAreLoadedTwentyAtATime()
    {
        QVERIFY(loadDetail(kOwned));
        auto page = openPage(kOwned, 3);
        QMetaObject::invokeMethod(page.get(), "onResponseBmClicked", Q_ARG(qint64, 11));
        CDepartmentWidget *view = page->departmentView();
        // The department has 45 members. The first batch brings 20 rows, the first jump to the end
        // 40, and the second the remaining 5, which makes 45.
        QTRY_COMPARE(view->rowCount(), 20);
        QScrollBar *bar = view->memberList()->verticalScrollBar();
        for (int expected : {40, 45}) {
            // The scroll range grows only after the new rows are laid out. Setting the bar to the
            // value it already has would emit no change and so load nothing, hence the wait for
            // room below the current value.
            QTRY_VERIFY(bar->maximum() > bar->value());
            bar->setValue(bar->maximum());
            QCOMPARE(view->rowCount(), expected);
        }
        QTRY_VERIFY(bar->maximum() > 0);
        // Moving one step up and back down makes the bar report the end once more. With no members
        // left to load, the count must stay at 45.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        QCOMPARE(view->rowCount(), 45);
        // The person in charge first, then the administrators.
        QListWidget *list = view->memberList();
        QCOMPARE(list->item(0)->data(CDepartmentWidget::kIdRole).toLongLong(), Q_INT64_C(1001));
        QCOMPARE(list->item(1)->data(CDepartmentWidget::kIdRole).toLongLong(), Q_INT64_C(1002));
        QVERIFY(list->item(2)->text().startsWith(QLatin1String("3_")));
        // Row widgets exist only near the view.
        int made = 0;
        // Counts the rows that have a widget. The list holds an item for each loaded member, but
        // widgets are made only for part of them, so code that asks for a rowWidget must expect
        // null.
        for (int row = 0; row < list->count(); ++row)
            made += view->rowWidget(list->item(row)->data(CDepartmentWidget::kIdRole).toLongLong()) ? 1 : 0;
        QVERIFY(made < list->count());
    }

    void aMemberWhoLeftLosesOnlyItsRow()
    {
        auto page = openPage(kOwned, 3);
        QMetaObject::invokeMethod(page.get(), "onResponseBmClicked", Q_ARG(qint64, 12));
        CDepartmentWidget *view = page->departmentView();
        QTRY_COMPARE(view->rowCount(), 2);
        QListWidgetItem *kept = view->memberList()->item(0);
        MemberGroupBean department;
        // This fills a local copy, so removing a person below changes what the view is given and
        // not what the manager holds.
        QVERIFY(CDepartmentManager::instance()->departmentMembers(kOwned, 12, department));
        department.memberList.removeAll(1003);
        view->setDepartment(department);
        QCOMPARE(view->rowCount(), 1);
        // The remaining row must be the same item as before: the view takes out the missing member
        // and does not build the list anew.
        QCOMPARE(view->memberList()->item(0), kept);
    }

    void aRowOfAMemberNotKnownYetShowsNoOtherMember()
    {
        auto page = openPage(kOwned, 3);
        QMetaObject::invokeMethod(page.get(), "onResponseBmClicked", Q_ARG(qint64, 11));
        CDepartmentWidget *view = page->departmentView();
        QTRY_COMPARE(view->rowCount(), CDepartmentWidget::kBatch);
        // Thirty members the user manager does not know (yet): their rows
        // sort first among the members.
        MemberGroupBean department;
        QVERIFY(CDepartmentManager::instance()->departmentMembers(kOwned, 11, department));
        const int known = department.memberList.size();
        // These are the ids 9100000 to 9100029. The test tells its unknown people from the 45
        // known ones by that lower bound.
        for (int i = 0; i < 30; ++i)
            department.memberList << 9100000 + i;
        view->setDepartment(department);
        QScrollBar *bar = view->memberList()->verticalScrollBar();
        // The view loads further rows only when it is scrolled to its end. With 75 people at
        // twenty a batch, the jumps lead from 20 rows over 40 and 60 to 75.
        while (view->rowCount() < known + 30) {
            // The range grows with the rows of the last batch.
            QTRY_VERIFY(bar->maximum() > bar->value());
            bar->setValue(bar->maximum());
        }
        // Jumping between end, top and middle moves rows out of the visible part and back, so
        // their widgets are given up and needed again. That is when an unknown person's row could
        // come back showing someone else's name.
        for (const int value : {bar->maximum(), 0, bar->maximum() / 2, 0}) {
            bar->setValue(value);
            for (int row = 0; row < view->memberList()->count(); ++row) {
                const qint64 id
                    = view->memberList()->item(row)->data(CDepartmentWidget::kIdRole).toLongLong();
                CDpMemberItemWidget *widget = view->rowWidget(id);
                // Rows away from the view have no widget, and known people rightly show their own
                // names; only the unknown ones are checked.
                if (!widget || id < 9100000)
                    continue;
                // Not a kept row showing someone else: the row as made.
                QCOMPARE(
                    widget->findChild<QLabel *>(QStringLiteral("labelName"))->text(), QStringLiteral("姓名"));
                QCOMPARE(widget->findChild<QLabel *>(QStringLiteral("labelAccount"))->text(),
                    QStringLiteral("账号"));
            }
        }
    }

    // The signed-in user is person 1001 throughout. The menu is offered only to an owner or
    // administrator, and not on his own row or on that of the person in charge. The badge depends
    // on the person shown and not on who is looking: a plain member still sees the one of the
    // person in charge.
    void theMenuAndBadgesFollowTheRoles_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<qint64>("person");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("badge");
        QTest::newRow("owner, himself") << kOwned << Q_INT64_C(1001) << false << "superadmin";
        QTest::newRow("owner, an administrator") << kOwned << Q_INT64_C(1002) << true << "admin";
        QTest::newRow("owner, a member") << kOwned << Q_INT64_C(2001) << true << "";
        QTest::newRow("administrator, the person in charge")
            << kAdministered << Q_INT64_C(1005) << false << "superadmin";
        QTest::newRow("administrator, himself") << kAdministered << Q_INT64_C(1001) << false << "admin";
        QTest::newRow("administrator, a member") << kAdministered << Q_INT64_C(1006) << true << "";
        QTest::newRow("member, the person in charge") << kMember << Q_INT64_C(1007) << false << "superadmin";
        QTest::newRow("member, himself") << kMember << Q_INT64_C(1001) << false << "";
    }
    void theMenuAndBadgesFollowTheRoles()
    {
        QFETCH(qint64, company);
        QFETCH(qint64, person);
        QFETCH(bool, menu);
        QFETCH(QString, badge);
        QVERIFY(loadDetail(company));
        QVERIFY(loadDepartments(kOwned));
        QVERIFY(loadDepartments(company));
        CDpMemberItemWidget row;
        row.setTeamId(company);
        // The second argument is the department's manager. Passing the same person makes the row
        // show the manager badge, and setting the manager to 0 further down must take it away
        // again.
        row.setMember(person, person);
        row.resize(900, CDpMemberItemWidget::kRowHeight);
        row.show();
        QCOMPARE(row.settingButton()->isVisible(), menu);
        QCOMPARE(row.roleBadge()->isVisible(), !badge.isEmpty());
        if (!badge.isEmpty())
            QCOMPARE(row.roleBadge()->property("status").toString(), badge);
        QVERIFY(row.managerBadge()->isVisible());
        row.setDepartmentManager(0);
        QVERIFY(!row.managerBadge()->isVisible());
    }

    void aMemberRowLaysOutItsColumnsAndOpensTheChat()
    {
        QVERIFY(loadDepartments(kOwned));
        QList<NavigateParam> posted;
        orgnavigate::setNavigator([&posted](const NavigateParam &param) { posted << param; });
        // A row inside a list, which sizes it whatever its columns ask.
        QWidget list;
        list.resize(600, 100);
        CDpMemberItemWidget row(&list);
        row.setTeamId(kOwned);
        row.setMember(2001, 0);
        list.show();
        // The geometry is set after the parent is shown, so the row lays itself out for exactly
        // 400 pixels. The three widths checked next are the ones expected for that size.
        row.setGeometry(0, 0, 400, CDpMemberItemWidget::kRowHeight);
        QCOMPARE(row.findChild<QWidget *>(QStringLiteral("widget_name"))->width(), 130);
        QCOMPARE(row.findChild<QWidget *>(QStringLiteral("labelPro"))->width(), 30);
        QCOMPARE(row.findChild<QWidget *>(QStringLiteral("labelAccount"))->width(), 40);
        // An empty occupation shows "无".
        QCOMPARE(
            row.findChild<QLabel *>(QStringLiteral("labelPro"))->toolTip(), QStringLiteral("职业：工程师"));
        // Enter and leave are sent by hand so that the test does not depend on where the real
        // pointer is. The chat button shows only between the two.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&row, &enter);
        QVERIFY(row.chatButton()->isVisible());
        row.chatButton()->click();
        QCOMPARE(posted.size(), 1);
        // Built once and compared with both posts, so the chat button on the row and the one on
        // the person's card must lead to the same chat.
        NavigateParam expected;
        expected.navId = 12;
        expected.subId = 0;
        expected.objectId = 2001;
        expected.payload[0] = 1;
        QVERIFY(posted.at(0) == expected);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&row, &leave);
        QVERIFY(!row.chatButton()->isVisible());

        // A press on the row opens the person's card, whose chat button
        // chats the same way.
        QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(200, 30));
        auto *card = qobject_cast<CContactInfoWidget *>(popup());
        QVERIFY(card);
        QCOMPARE(card->userId(), Q_INT64_C(2001));
        QVERIFY(orvtest::saveWindowShot(card, QStringLiteral("company_contact_card")));
        card->chatButton()->click();
        QCOMPARE(posted.size(), 2);
        QVERIFY(posted.at(1) == expected);
    }

    // The flags of the header decide how many entries the menu has, which is seen in its height:
    // 204 with flags 3 and 60 with flags 0.
    void theHeaderFlagsChooseTheMenu_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<qint64>("department");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("height");
        QTest::newRow("an ordinary department") << kOwned << Q_INT64_C(12) << 3 << 204;
        QTest::newRow("a default department of one") << kOwned << Q_INT64_C(13) << 0 << 60;
    }
    void theHeaderFlagsChooseTheMenu()
    {
        QFETCH(qint64, company);
        QFETCH(qint64, department);
        QFETCH(int, flags);
        QFETCH(int, height);
        auto page = openPage(company, 3);
        QMetaObject::invokeMethod(page.get(), "onResponseBmClicked", Q_ARG(qint64, department));
        CDepartmentIteamWidget *header = page->departmentView()->header();
        QCOMPARE(header->operationFlags(), flags);
        header->operationButton()->click();
        CDepartmentSettingWidget *menu = page->settingMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->targetId(), department);
        QCOMPARE(menu->height(), height);
        if (flags == 3)
            QVERIFY(orvtest::saveWindowShot(menu, QStringLiteral("company_organisation_menu")));
        // Escape puts it away as a click outside does, and nothing is done.
        QSignalSpy chosen(menu, &CDepartmentSettingWidget::signal_settingclicked);
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!menu->isVisible());
        QCOMPARE(chosen.count(), 0);
        QVERIFY(!popup());
    }

    // The source department is not offered as a target, so a company with a single department has
    // nowhere to move a person. The page says so in a tip instead of opening an empty chooser.
    void movingWithASingleDepartmentIsRefusedWithATip()
    {
        auto page = openPage(kMember, 1);
        page->onSettingClicked(4, 1007);
        QCOMPARE(tipText(), QStringLiteral("暂无可移动的部门"));
        QVERIFY(!popup());
    }

    // ------------------------------------------------------------ dialogs

    void aNewDepartmentNameIsTrimmedAndABlankOneRefused()
    {
        m_service.server.route("POST", kAddPath,
            orvtest::Answer::envelope(200, QVariantMap {{"id", 15}, {"name", "测试部"}, {"taskId", 501}}));
        CCreateDepartmentWidget dialog;
        dialog.setTeamId(kOwned);
        dialog.show();
        QVERIFY(!dialog.okButton()->isEnabled());
        // A text of blanks alone keeps the button disabled, just as an empty field does, while the
        // name with blanks around it enables it and is sent without them.
        dialog.nameEdit()->setText(QStringLiteral("   "));
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.nameEdit()->setText(QStringLiteral("  测试部 "));
        QVERIFY(dialog.okButton()->isEnabled());
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_new_department")));
        dialog.okButton()->click();
        const auto sent = m_service.requestsTo(kAddPath);
        QCOMPARE(servicetest::headerText(sent.at(0), "name"), QStringLiteral("测试部"));
        QCOMPARE(servicetest::headerText(sent.at(0), "taskId"), QStringLiteral("501"));
        QVERIFY(!dialog.isVisible());
    }

    void theChooserLeavesOutTheSourceAndAnEmptyOneSendsNothing()
    {
        QVERIFY(loadDepartments(kOwned));
        CDptSelectWidget chooser;
        QSignalSpy chosen(&chooser, &CDptSelectWidget::signal_okselected);
        chooser.setSourceDepartment(kOwned, 11);
        // The company has three departments. Without the source 11, departments 12 and 13 remain,
        // in that order.
        QCOMPARE(chooser.comboBox()->count(), 2);
        QCOMPARE(chooser.comboBox()->itemText(0), QStringLiteral("产品部"));
        QCOMPARE(chooser.comboBox()->itemText(1), QStringLiteral("未分配"));
        chooser.show();
        QVERIFY(orvtest::saveWindowShot(&chooser, QStringLiteral("company_department_chooser")));
        // No departments are loaded for company 999, so the chooser must drop the two entries of
        // the former company and disable its button.
        chooser.setSourceDepartment(Q_INT64_C(999), 11);
        QCOMPARE(chooser.comboBox()->count(), 0);
        QVERIFY(!chooser.okButton()->isEnabled());
        // The slot is called directly, past the disabled button, to show that it checks for an
        // empty choice itself and does not rely on the button's state.
        QMetaObject::invokeMethod(&chooser, "onOkBtnClicked");
        QCOMPARE(chosen.count(), 0);
    }

    // Enter in the name field, or on the chooser's box, does what 确定 does,
    // and nothing while 确定 may not be pressed.
    void enterConfirmsAsTheOkButtonDoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sent");
        QTest::newRow("a name") << QStringLiteral("测试部") << 1;
        QTest::newRow("nothing typed") << QString() << 0;
        // The text "chooser" is not a department name here: it sends the test down the branch for
        // the other dialog, where the last column counts signals instead of requests.
        QTest::newRow("chooser") << QStringLiteral("chooser") << 1;
    }
    void enterConfirmsAsTheOkButtonDoes()
    {
        QFETCH(QString, name);
        QFETCH(int, sent);
        m_service.server.route("POST", kAddPath,
            orvtest::Answer::envelope(200, QVariantMap {{"id", 15}, {"name", name}, {"taskId", 501}}));
        if (name == QLatin1String("chooser")) {
            QVERIFY(loadDepartments(kOwned));
            CDptSelectWidget chooser;
            QSignalSpy chosen(&chooser, &CDptSelectWidget::signal_okselected);
            chooser.setSourceDepartment(kOwned, 11);
            chooser.show();
            // The key goes to the combo box itself, which has to pass Enter on as a confirmation
            // instead of keeping it.
            QTest::keyClick(chooser.comboBox(), Qt::Key_Return);
            QCOMPARE(chosen.count(), sent);
            QVERIFY(!chooser.isVisible());
            return;
        }
        CCreateDepartmentWidget dialog;
        dialog.setTeamId(kOwned);
        dialog.show();
        orvtest::typeText(dialog.nameEdit(), name);
        QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
        // A request still on its way would be missed by the count, so pending ones are flushed
        // first. This matters for the row that expects none.
        QVERIFY(servicetest::flushRequests(m_service));
        QCOMPARE(m_service.server.requestsTo(kAddPath).size(), sent);
        // The dialog stays open exactly when nothing was sent, so the user can still type a name
        // after pressing Enter on an empty field.
        QCOMPARE(dialog.isVisible(), sent == 0);
    }

private:
    // A shown page of the company with its departments listed (rows -1:
    // not waited for).
    std::unique_ptr<CTeamZZJGPage> openPage(qint64 company, int rows)
    {
        auto page = std::make_unique<CTeamZZJGPage>();
        page->resize(1100, 640);
        page->show();
        page->setTeamId(company);
        // Setting the company only empties the list; it is activate that asks for the departments,
        // so the wait below comes after it.
        page->activate();
        // On failure QTRY_COMPARE leaves with a plain return, which does not compile in a function
        // that returns a page, so it is wrapped in a lambda without a result. A timeout marks the
        // test as failed, but the page is handed back all the same.
        if (rows >= 0)
            [&] { QTRY_COMPARE(page->departmentList()->count(), rows); }();
        return page;
    }

    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestTeamZZJGPage, "net");
#include "tst_cteamzzjgpage.moc"
