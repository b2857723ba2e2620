/*
 * Runs the administrator dialog and the company switch popup against a test service that answers
 * with canned replies. Both test classes first load a company through CTeamManager and wait for
 * its signal, because the widgets read what the managers hold. The dialog tests then follow a save
 * from the picker through the request to the signal and the dialog's deletion, or back to an open
 * dialog when the request fails. The managers are singletons, so state carries over between tests
 * unless init and cleanup reset it.
 */
#include "pickerfixture.h"
#include "testwindows.h"
#include "widgetsfixture.h"

#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/service/manualtimeouts.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/datawidgets/pickers/ctdqhwidget.h>
#include <widgets/datawidgets/pickers/cteamitemselectwidget.h>
#include <widgets/datawidgets/pickers/cteammanagermemberwidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/showwidgetbyname.h>
#include <widgets/teams/ctdqhitem.h>

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using servicetest::ServiceFixture;

namespace {

const QString kTeamDetailPath = QStringLiteral("/tc/taskTeamService/findTaskTeamBo");
const QString kDepartmentsPath = QStringLiteral("/tc/taskDepartmentService/findDepartmentList");
const QString kEditAdminPath = QStringLiteral("/tc/taskTeamService/editAdminGroup");

// Builds one department in the shape of the service's reply. A pair such as {2002, "赵六"} becomes a
// memberList entry with the id under "id" and the name under "pname".
QVariantMap department(qint64 id, const QString &name, const QList<QPair<qint64, QString>> &members)
{
    QVariantList list;
    for (const auto &m : members)
        list << QVariantMap {{"id", m.first}, {"pname", m.second}};
    return QVariantMap {{"id", id}, {"name", name}, {"memberList", list}};
}

// Takes the list by value, so sorting leaves the caller's list as it was. It lets a test compare
// which ids were saved without fixing their order.
QList<qint64> sortedIds(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Covers the dialog on company 501, where 2001 is the manager, 2002 is already an administrator
// and 2003 is neither. Most of the expected counts and id lists below follow from these three
// people.
class TestAdminDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Runs after each test row, also after a failed one. The timeout factory sits on the
    // CWebService singleton, so the one set by the "timed out" row would otherwise still be in
    // force for later tests.
    void cleanup()
    {
        CWebService::instance()->setReplyTimeoutFactory({});
        widgetstest::resetRegistry();
    }

    void managerLeftOutOfFirstDepartmentOnly();
    void picksCountAndClear();
    void addFixedItem();
    void saveSucceeds_data();
    void saveSucceeds();
    void saveFailureShowsMessageAndStays_data();
    void saveFailureShowsMessageAndStays();
    void closingSendsNothing_data();
    void closingSendsNothing();

private:
    // Needs the data that init() loads, so it must not be called before that. Tests that end with
    // the dialog closed keep the result in a QPointer, since the dialog deletes itself.
    CTeamManagerMemberWidget *openDialog();

    ServiceFixture m_service;
    // Lets a test expire a pending request by hand, so the "timed out" row needs no real waiting.
    servicetest::ManualTimeouts m_timeouts;
};

// Loads the company first and its departments second, waiting for each reply. When a test opens
// the dialog, both managers already hold their data, so the picker can be checked at once.
void TestAdminDialog::init()
{
    QVERIFY(m_service.start());
    CDepartmentManager::instance()->resetForTesting();
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));

    QVariantMap company = pickertest::record(501, "橙子科技", "2019-01-02T10:00:00", 2001, {}, 5);
    // toMap() returns a copy, so the changed summary has to be inserted into the company again;
    // otherwise administrator 2002 would be missing from the reply.
    QVariantMap summary = company.value("summaryBean").toMap();
    summary.insert("adminGroups", QVariantList {2002});
    company.insert("summaryBean", summary);
    m_service.answer(kTeamDetailPath, ServiceFixture::json(company));
    // The spy is created before the request goes out, so that the reply's signal cannot be missed.
    // The department request below follows the same order.
    QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
    CTeamManager::instance()->GetGsDetail(501);
    QVERIFY(detail.wait());

    // The manager 2001 stands in both departments, which is what
    // managerLeftOutOfFirstDepartmentOnly() depends on. 2002 belongs only to the first and 2003
    // only to the second.
    const QVariantList departments {department(71, "研发部", {{2001, "老板"}, {2002, "赵六"}}),
        department(72, "测试部", {{2001, "老板"}, {2003, "孙七"}})};
    m_service.answer(
        kDepartmentsPath, ServiceFixture::json(QVariantMap {{"count", 2}, {"list", departments}}));
    QSignalSpy listed(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist);
    CDepartmentManager::instance()->GetDepartmentList(501);
    QVERIFY(listed.wait());
}

// Opens the dialog by name and then gives it the company. The tests read the tree and the chosen
// list right after this returns, so setTeamId() has to fill them from data already loaded, without
// another round trip.
CTeamManagerMemberWidget *TestAdminDialog::openDialog()
{
    auto *dialog = static_cast<CTeamManagerMemberWidget *>(ShowWidgetByName<CTeamManagerMemberWidget>(
        QStringLiteral("CTeamManagerMemberWidget"), QStringLiteral("设置")));
    dialog->setTeamId(501);
    return dialog;
}

// Department 71 has 2001 and 2002 and shows one child, as manager 2001 is dropped. Department 72
// has 2001 and 2003 and shows both. The existing administrator 2002 starts out both in the chosen
// list and checked in the tree.
void TestAdminDialog::managerLeftOutOfFirstDepartmentOnly()
{
    CTeamManagerMemberWidget *dialog = openDialog();
    QCOMPARE(dialog->size(), QSize(570, 610));
    CSelectTreeWidget *tree = dialog->picker()->treeWidget();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 1); // the manager is gone here
    QCOMPARE(tree->topLevelItem(1)->childCount(), 2); // but still listed here
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    QCOMPARE(dialog->picker()->listWidget()->rowIds(), QList<qint64> {2002});
    QVERIFY(
        qobject_cast<CSelectListItemWidget *>(tree->rowWidget(tree->memberRows(2002).first()))->isChecked());
}

// Follows the count label through adding, deleting and clearing. With nobody chosen the label ends
// after the colon instead of showing a zero.
void TestAdminDialog::picksCountAndClear()
{
    CTeamManagerMemberWidget *dialog = openDialog();
    CTeamItemSelectWidget *picker = dialog->picker();
    auto *count = picker->findChild<QLabel *>(QStringLiteral("selectcountlabel"));
    QCOMPARE(count->text(), QStringLiteral("已选择：1 人"));
    // Emits the tree's signal directly in place of clicks on rows. 2002 is already in the list, so
    // picking 2002 and 2003 gives two rows, not three.
    emit picker->treeWidget()->signal_items_selected({2002, 2003});
    QCOMPARE(picker->listWidget()->count(), 2);
    QCOMPARE(count->text(), QStringLiteral("已选择：2 人"));

    picker->listWidget()->onDeleteItem(2003);
    QCOMPARE(count->text(), QStringLiteral("已选择：1 人"));
    picker->listWidget()->onDeleteItem(2002);
    QCOMPARE(count->text(), QStringLiteral("已选择："));

    // Both rows were deleted above, so one is added again to give the clear button something to
    // remove.
    emit picker->treeWidget()->signal_items_selected({2003});
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("clearButton")), Qt::LeftButton);
    QCOMPARE(picker->listWidget()->count(), 0);
    QCOMPARE(count->text(), QStringLiteral("已选择："));

    // Confirming now sends an empty list.
    m_service.answer(kEditAdminPath, "true");
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    // The click only starts the request; it reaches the server while the event loop runs, so the
    // check has to be retried.
    QTRY_COMPARE(m_service.server.requestsTo(kEditAdminPath).size(), 1);
    const QVariantMap body = QJsonDocument::fromJson(m_service.server.requestsTo(kEditAdminPath).first().body)
                                 .toVariant()
                                 .toMap();
    QCOMPARE(body.value("memberIds").toList(), QVariantList());
}

// A fixed item is a row whose remove button is hidden. It counts like other rows, and adding an id
// that is already listed changes nothing.
void TestAdminDialog::addFixedItem()
{
    CTeamManagerMemberWidget *dialog = openDialog();
    CTeamItemSelectWidget *picker = dialog->picker();
    picker->addFixedItem(2003);
    picker->addFixedItem(2002); // already listed: nothing
    QCOMPARE(picker->listWidget()->count(), 2);
    // 2002 has been in row 0 since the dialog opened, so the newly added 2003 is in row 1.
    auto *row = qobject_cast<CSelectListItemWidget *>(
        picker->listWidget()->rowWidget(picker->listWidget()->item(1)));
    // isVisibleTo(row) asks whether the button would show if its row did, so the result does not
    // depend on the windows around it.
    QVERIFY(!row->findChild<QPushButton *>(QStringLiteral("removeButton"))->isVisibleTo(row));
    QCOMPARE(picker->countText(), QStringLiteral("已选择：2 人"));
    // A person nobody knows gets a row under the id, not a nameless row 0.
    picker->onAddItem(9999);
    QVERIFY(picker->listWidget()->containsId(9999));
    QVERIFY(!picker->listWidget()->containsId(0));
    // Clearing empties the list completely: 2002, the fixed 2003 and the unknown 9999 all go.
    picker->onBtnClearClicked();
    QCOMPARE(picker->listWidget()->count(), 0);
}

// "how" is the object name of the button to click, or "Enter" for pressing the key with no click
// before it. "saved" must be in ascending order, because the test sorts the ids it receives before
// comparing.
void TestAdminDialog::saveSucceeds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<qint64>>("saved");
    const QList<qint64> both {2002, 2003};
    QTest::newRow("确定") << "btnOk" << both;
    // Enter where the keyboard is when the dialog opens.
    QTest::newRow("Enter on opening") << "Enter" << both;
    // Enter after a click on a hovered group row's add-all, which keeps the
    // keyboard; the add-all had picked that department's people already.
    QTest::newRow("Enter after 添加全组") << "addAllButton" << both;
    // Enter after the group row's arrow, which keeps the keyboard too.
    QTest::newRow("Enter after the arrow") << "label" << both;
    // Enter after 删除全部 confirms the emptied list.
    QTest::newRow("Enter after 删除全部") << "clearButton" << QList<qint64>();
}

// Each way of confirming must end the same: the service receives the chosen ids, the signal
// carries them and the dialog is deleted. Only the "btnOk" row clicks the button; the others press
// Return on the widget that has the focus.
void TestAdminDialog::saveSucceeds()
{
    QFETCH(QString, how);
    QFETCH(QList<qint64>, saved);
    QPointer<CTeamManagerMemberWidget> dialog = openDialog();
    // Together with the administrator 2002 loaded by init(), the list now holds the two ids that
    // most rows expect to be saved.
    emit dialog->picker()->treeWidget()->signal_items_selected({2003});
    QSignalSpy edited(dialog.data(), &CTeamManagerMemberWidget::signal_editAdminGroup);
    m_service.answer(kEditAdminPath, "true");
    if (how == "btnOk") {
        QTest::mouseClick(dialog->findChild<QPushButton *>(how), Qt::LeftButton);
    } else {
        // QApplication::focusWidget() reports a widget in the active window, so the dialog must be
        // active before the focus checks below mean anything.
        dialog->activateWindow();
        QTRY_VERIFY(dialog->isActiveWindow());
        if (how == "clearButton") {
            auto *clear = dialog->picker()->findChild<QPushButton *>(how);
            QTest::mouseClick(clear, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), clear);
            QCOMPARE(dialog->picker()->listWidget()->count(), 0);
        } else if (how != "Enter") {
            CSelectTreeWidget *tree = dialog->picker()->treeWidget();
            QWidget *row = tree->rowWidget(tree->topLevelItem(0));
            // The group row's buttons appear on hover. No real pointer moves here, so the Enter
            // event is sent by hand, and the check that the button is visible shows that it took
            // effect.
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(row, &enter);
            auto *button = row->findChild<QPushButton *>(how);
            QVERIFY(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), button);
            // Two rows are right for both buttons: the first department offers only 2002, who is
            // already listed, so adding the whole group brings in nobody new.
            QCOMPARE(dialog->picker()->listWidget()->count(), 2);
        }
        // The key goes to the focused widget and not straight to the dialog, so a button that
        // swallowed Return would make the test fail.
        QWidget *keyed = QApplication::focusWidget();
        QVERIFY(keyed && dialog->isAncestorOf(keyed));
        QTest::keyClick(keyed, Qt::Key_Return);
    }
    QVERIFY(edited.wait());
    QCOMPARE(sortedIds(edited.at(0).at(0).value<QList<qint64>>()), saved);
    // The dialog goes away some time after the signal, hence the retry. The request body is read
    // from the server afterwards and does not need the dialog.
    QTRY_VERIFY(dialog.isNull());
    const QVariantMap body = QJsonDocument::fromJson(m_service.server.requestsTo(kEditAdminPath).first().body)
                                 .toVariant()
                                 .toMap();
    // Ids are compared as text, so it does not matter whether the JSON carries them as numbers or
    // strings. Sorting text gives numeric order here because the ids all have four digits.
    QStringList sent;
    for (const QVariant &id : body.value("memberIds").toList())
        sent << id.toString();
    sent.sort();
    QStringList expected;
    for (qint64 id : saved)
        expected << QString::number(id);
    QCOMPARE(sent, expected);
}

// A refusal must show the message the service sent, while a dropped connection and a timeout share
// one text about the network.
void TestAdminDialog::saveFailureShowsMessageAndStays_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("tip");
    const QString network = QStringLiteral("设置管理员失败，请检查网络后重试");
    QTest::newRow("refused") << "refused" << QStringLiteral("只有公司负责人可以设置管理员");
    QTest::newRow("connection dropped") << "dropped" << network;
    QTest::newRow("timed out") << "timed out" << network;
}

// Makes one save fail, checks that the dialog is usable again with its picks intact, then saves
// once more successfully. The same dialog serves both tries, so a busy state left behind by the
// first would block the second.
void TestAdminDialog::saveFailureShowsMessageAndStays()
{
    QFETCH(QString, failure);
    QFETCH(QString, tip);
    QPointer<CTeamManagerMemberWidget> dialog = openDialog();
    QSignalSpy saved(dialog.data(), &CTeamManagerMemberWidget::signal_editAdminGroup);
    if (failure == QLatin1String("refused")) {
        m_service.answer(kEditAdminPath, "null", 403, QStringLiteral("只有公司负责人可以设置管理员"));
    } else if (failure == QLatin1String("dropped")) {
        m_service.server.route("POST", kEditAdminPath, orvtest::Answer::drop());
    } else {
        // The server never answers this route, so the request stays open until the manual timeout
        // is expired below. The factory must be in place before the click that sends the request.
        m_service.server.route("POST", kEditAdminPath, orvtest::Answer::never());
        CWebService::instance()->setReplyTimeoutFactory(m_timeouts.factory());
    }
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOk"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // Checked right after the click without waiting: the busy state has to begin inside the click
    // handler, so that a second click cannot send the request twice.
    QVERIFY(dialog->isSaving());
    QVERIFY(!ok->isEnabled());
    if (failure == QLatin1String("timed out")) {
        m_service.requestsTo(kEditAdminPath);
        m_timeouts.expireRequestsTo(kEditAdminPath);
    }
    QTRY_VERIFY(!dialog->isSaving());
    QVERIFY(ok->isEnabled());
    QCOMPARE(saved.count(), 0);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(CTools::currentTip()->text(), tip);
    QCOMPARE(dialog->picker()->listWidget()->rowIds(), QList<qint64> {2002}); // nothing lost

    // A second try that the service accepts goes through.
    m_service.answer(kEditAdminPath, "true");
    // By now the path has been given a normal answer, so the save ends with the signal and the
    // dialog's deletion, as in saveSucceeds().
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QVERIFY(saved.wait());
    QTRY_VERIFY(dialog.isNull());
}

// "btnCancel" and "btnClose" are object names of buttons in the dialog. "shade" is a marker for
// clicking the shade widget, which CWidgetManager owns.
void TestAdminDialog::closingSendsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "btnCancel";
    QTest::newRow("close") << "btnClose";
    QTest::newRow("shade") << "shade";
}

// Leaving the dialog by any of the three ways must neither emit the signal nor contact the
// service. The checks come after the dialog is deleted, so something sent while closing would be
// noticed too.
void TestAdminDialog::closingSendsNothing()
{
    QFETCH(QString, how);
    QPointer<CTeamManagerMemberWidget> dialog = openDialog();
    QSignalSpy saved(dialog.data(), &CTeamManagerMemberWidget::signal_editAdminGroup);
    if (how == "shade")
        QTest::mouseClick(CWidgetManager::instance()->shadeWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    else
        QTest::mouseClick(dialog->findChild<QPushButton *>(how), Qt::LeftButton);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(saved.count(), 0);
    QCOMPARE(m_service.server.requestsTo(kEditAdminPath).size(), 0);
}

// Covers the popup that lists the loaded companies and sets the current one in CDepartmentManager.
// Each test seeds the companies it needs, so emptyList() can check the popup with none.
class TestCompanySwitch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { widgetstest::resetRegistry(); }

    void listsCompaniesOnce();
    void pickSetsCurrentCompany();
    void deactivationHidesWithoutPick();
    void emptyList();

private:
    void seedCompany(qint64 id, const QString &name);
    ServiceFixture m_service;
};

// The reset puts the current company back to 0, the value that deactivationHidesWithoutPick()
// expects to find unchanged.
void TestCompanySwitch::init()
{
    QVERIFY(m_service.start());
    CDepartmentManager::instance()->resetForTesting();
}

// Loads one company through CTeamManager and returns once its detail has arrived. Calling it again
// with another id adds a second company, as listsCompaniesOnce() needs.
void TestCompanySwitch::seedCompany(qint64 id, const QString &name)
{
    m_service.answer(kTeamDetailPath,
        ServiceFixture::json(pickertest::record(id, name, "2019-01-02T10:00:00", 2001, {}, 5)));
    QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
    CTeamManager::instance()->GetGsDetail(id);
    QVERIFY(detail.wait());
}

// Loading the list again must replace the rows and not append to them, so two companies stay two
// rows.
void TestCompanySwitch::listsCompaniesOnce()
{
    seedCompany(501, QStringLiteral("橙子科技"));
    seedCompany(502, QStringLiteral("一家名字非常非常非常长的贸易有限公司"));
    CTDQHWidget popup;
    QCOMPARE(popup.size(), QSize(194, 260));
    QCOMPARE(popup.listWidget()->count(), 2);
    popup.reload();
    QCOMPARE(popup.listWidget()->count(), 2);
    QCOMPARE(popup.listWidget()->item(0)->sizeHint(), QSize(0, 48));
    for (int i = 0; i < 2; ++i) {
        auto *row = qobject_cast<CTDQHItem *>(popup.listWidget()->itemWidget(popup.listWidget()->item(i)));
        // The tooltip holds the full name, while shownName() may be shortened. The first name has
        // 4 characters and is shown whole; the second has 18, over the limit of 10, and must end
        // in an ellipsis (U+2026).
        const QString name = row->findChild<QLabel *>(QStringLiteral("tdnamelabel"))->toolTip();
        if (name.size() > 10)
            QVERIFY(row->shownName().endsWith(QChar(0x2026)));
        else
            QCOMPARE(row->shownName(), name);
    }
}

// A pick does three things: it emits the signal once, makes 501 the current company and hides the
// popup. The list's itemClicked signal is emitted directly, so the result does not depend on where
// the row is drawn.
void TestCompanySwitch::pickSetsCurrentCompany()
{
    seedCompany(501, QStringLiteral("橙子科技"));
    CTDQHWidget popup;
    popup.show();
    QSignalSpy picked(&popup, &CTDQHWidget::signal_defaultTask);
    emit popup.listWidget()->itemClicked(popup.listWidget()->item(0));
    QCOMPARE(picked.count(), 1);
    QCOMPARE(CDepartmentManager::instance()->currentTeamId(), qint64(501));
    QVERIFY(!popup.isVisible());
}

// Losing activation closes the popup like a click elsewhere would. The event is sent by hand to
// keep the test independent of the window system, and the current company must stay at 0.
void TestCompanySwitch::deactivationHidesWithoutPick()
{
    seedCompany(501, QStringLiteral("橙子科技"));
    CTDQHWidget popup;
    popup.show();
    QSignalSpy picked(&popup, &CTDQHWidget::signal_defaultTask);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&popup, &deactivate);
    QVERIFY(!popup.isVisible());
    QCOMPARE(picked.count(), 0);
    QCOMPARE(CDepartmentManager::instance()->currentTeamId(), qint64(0));
}

void TestCompanySwitch::emptyList()
{
    CTDQHWidget popup;
    QCOMPARE(popup.listWidget()->count(), 0);
}

ORV_TEST_CLASS(TestAdminDialog, "net");
ORV_TEST_CLASS(TestCompanySwitch, "net");
#include "tst_cteammanagermemberwidget.moc"
