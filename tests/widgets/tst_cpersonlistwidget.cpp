/*
 * Tests how people are picked for a discussion group, from the service's answer to the finished
 * selection. The first class opens the picker dialog, fills its tree from a prepared answer, picks
 * people into its list and checks what confirming or closing hands out. The second class works on
 * the panel of chips, which shows a group's owner and members, loads names it lacks and opens that
 * same dialog from its add tile. Answers must be set, and a group's record loaded into
 * CChatGroupManager, before the widget that uses them is told its id. The managers and the widget
 * registry are shared, so the registry is reset after every case.
 */
#include "pickerfixture.h"
#include "testwindows.h"
#include "widgetsfixture.h"

#include <data/im/cchatgroupmanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/cpersoninfowidget.h>
#include <widgets/datawidgets/pickers/cpersonlistwidget.h>
#include <widgets/datawidgets/pickers/cpersonshowwidget.h>
#include <widgets/datawidgets/pickers/cselectgroupitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/datawidgets/pickers/ctlzitemselectwidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/showwidgetbyname.h>
#include <widgets/teams/caddmemberitem.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using pickertest::member;
using servicetest::ServiceFixture;

// Lets a QVariant hold such a list, which whatever stores signal arguments as variants, such as
// QSignalSpy, depends on.
Q_DECLARE_METATYPE(QList<SelectInfo>)

namespace {

// The requests the cases answer: the people who may be added, the record of one group, and a
// single person whose name is not known.
const QString kPickerPath = QStringLiteral("/tc/taskService/taskMemberManager2");
const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kPersonPath = QStringLiteral("/tw/itOrgManagerService/findOrgPersonBean");

// People who may be added: one company with two departments that share a
// person, a direct member, and a contact group.
QByteArray pickerData(const QString &companyName = QStringLiteral("橙子科技"))
{
    // Five rows for four people, since 2002 is in both departments. The current members and the
    // contact teams are left empty, so the company is all there is to pick from. A different
    // company name, with the same ids, lets a case tell a second answer from the first.
    return ServiceFixture::json(QVariantMap {
        {"companys",
            QVariantList {QVariantMap {{"id", 501}, {"name", companyName},
                {"depatmentList",
                    QVariantList {QVariantMap {{"id", 71}, {"name", "研发部"},
                                      {"memberList",
                                          QVariantList {QVariantMap {{"id", 2001}, {"name", "王五"}},
                                              QVariantMap {{"id", 2002}, {"name", "赵六"}}}}},
                        QVariantMap {{"id", 72}, {"name", "测试部"},
                            {"memberList",
                                QVariantList {QVariantMap {{"id", 2002}, {"name", "赵六"}},
                                    QVariantMap {{"id", 2003}, {"name", "孙七"}}}}}}},
                {"memlist", QVariantList {QVariantMap {{"id", 2004}, {"name", "周八"}}}}}}},
        {"currentMembers", QVariantList {}}, {"contactTeamList", QVariantList {}}});
}

// Works on its own copy, so the caller's list keeps its order. Used where a case cares who is in a
// list and not in which place.
QList<qint64> sortedIds(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The received list of the dialog's by-reference signal, copied.
struct PeopleCatcher : QObject
{
    // The signal passes its list by reference, and that reference is good only during the call.
    // The catcher is the context of the connection, which therefore ends with it.
    void catchFrom(CPersonListWidget *dialog)
    {
        connect(dialog, &CPersonListWidget::signal_addPerson, this, [this](QList<SelectInfo> &people) {
            ++calls;
            received = people;
        });
    }
    // Counted apart from the list, because confirming nobody is still a call with an empty list,
    // while closing is no call at all.
    int calls = 0;
    QList<SelectInfo> received;
};

} // namespace

class TestMemberPicker : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { widgetstest::resetRegistry(); }

    void pickAddAllAndConfirm();
    void fixedRowsSurviveClear();
    void closingEmitsNothing_data();
    void closingEmitsNothing();
    void failedRequestConfirmsEmpty();
    void reloadsOnlyForItsOwnRequest();
    void thePickerStandsInTheMiddleOfItsDialog();
    void screenshot();

private:
    void seedChatGroup(const QVariantMap &record);
    CPersonListWidget *openPicker(qint64 taskId, bool waitLoaded = true);

    ServiceFixture m_service;
};

void TestMemberPicker::init()
{
    QVERIFY(m_service.start());
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"))->move(40, 30);
}

void TestMemberPicker::seedChatGroup(const QVariantMap &record)
{
    m_service.answer(kDetailPath, ServiceFixture::json(record));
    // The spy is set up before the request, so the answer cannot be missed. When this returns, the
    // manager has reported the record, and a widget may ask for it.
    QSignalSpy spy(CChatGroupManager::instance(), &CChatGroupManager::signal_response_gettlzdetail);
    CChatGroupManager::instance()->FindTaskBOById(
        record.value("summaryBean").toMap().value("id").toLongLong());
    QVERIFY(spy.wait());
}

// setTaskId is what sends the request, so the answer must be prepared before this is called. The
// dialog deletes itself when it closes; cases that close it and look at it afterwards hold it in a
// QPointer.
CPersonListWidget *TestMemberPicker::openPicker(qint64 taskId, bool waitLoaded)
{
    auto *dialog = static_cast<CPersonListWidget *>(
        ShowWidgetByName<CPersonListWidget>(QStringLiteral("CPersonListWidget"), QStringLiteral("成员管理")));
    dialog->setTaskId(taskId);
    // Passed as false where the tree stays empty, which would otherwise cost the full five
    // seconds.
    if (waitLoaded) {
        CSelectTreeWidget *tree = dialog->picker()->treeWidget();
        // The caller checks the tree again; here only wait for the answer.
        const bool loaded = QTest::qWaitFor([tree] { return tree->topLevelItemCount() > 0; }, 5000);
        Q_UNUSED(loaded)
    }
    return dialog;
}

void TestMemberPicker::pickAddAllAndConfirm()
{
    m_service.answer(kPickerPath, pickerData());
    seedChatGroup(pickertest::record(10, "讨论组", "2020-01-01T00:00:00", servicetest::kUserId,
        {member(servicetest::kUserId, "我自己", 1), member(2009, "", 2)}, 4));
    // Confirming destroys the dialog, and the end of the case waits for this pointer to become
    // null.
    QPointer<CPersonListWidget> dialog = openPicker(10);
    QVERIFY(dialog->picker()->treeWidget()->topLevelItemCount() > 0);
    QCOMPARE(dialog->size(), QSize(600, 600));
    // A window of its own, so that it stands above the dialog it is opened from.
    QCOMPARE(dialog->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    QCOMPARE(m_service.server.requestsTo(kPickerPath).size(), 1);
    CTlzItemSelectWidget *picker = dialog->picker();
    CSelectTreeWidget *tree = picker->treeWidget();
    CSelectListWidget *list = picker->listWidget();
    // The members of the group's record are in the list from the start, before anyone is picked.
    QCOMPARE(sortedIds(list->rowIds()), (QList<qint64> {servicetest::kUserId, 2009}));
    // The group's manager stays; a plain member may be taken off.
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<CSelectListItemWidget *>(list->rowWidget(list->item(i)));
        QVERIFY(row);
        // isVisibleTo() asks about the button within its row, whether or not the row itself is on
        // the screen just now. Only 2009 has the button; the user manages the group and has none.
        QCOMPARE(row->findChild<QPushButton *>(QStringLiteral("removeButton"))->isVisibleTo(row),
            row->id() == 2009);
    }

    // A click on one person picks him; the tree greys every row of him.
    emit tree->itemClicked(tree->memberRows(2001).first(), 0);
    // Sending the tree's own signal picks the person without having to find where his row is
    // drawn.
    QVERIFY(list->containsId(2001));
    QVERIFY(
        qobject_cast<CSelectListItemWidget *>(tree->rowWidget(tree->memberRows(2001).first()))->isChecked());

    // Add-all of the company: both departments and the direct member, the
    // shared person once, nobody twice.
    auto *company = qobject_cast<CSelectGroupItemWidget *>(tree->rowWidget(tree->groupRow(501)));
    emit company->signal_selectallclicked();
    // The list held 1001, 2009 and 2001. The company offers 2001, 2002 twice, 2003 and 2004, of
    // whom three are new, which makes six.
    QCOMPARE(sortedIds(list->rowIds()), (QList<qint64> {1001, 2001, 2002, 2003, 2004, 2009}));
    QCOMPARE(list->count(), 6);
    // 2002 has a row in each department, and picking him once must mark both.
    for (QTreeWidgetItem *row : tree->memberRows(2002))
        QVERIFY(qobject_cast<CSelectListItemWidget *>(tree->rowWidget(row))->isChecked());
    QCOMPARE(picker->findChild<QLabel *>(QStringLiteral("selectcountlabel"))->text(),
        QStringLiteral("已选择：6 人"));

    PeopleCatcher catcher;
    catcher.catchFrom(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
    // The signal is sent while the click is handled, so there is nothing to wait for; the catcher
    // only has to be connected first.
    QCOMPARE(catcher.calls, 1);
    QCOMPARE(catcher.received.size(), 6);
    QMap<qint64, QString> names;
    for (const SelectInfo &info : qAsConst(catcher.received)) {
        QCOMPARE(info.secondId, qint64(0));
        names.insert(info.id, info.name);
    }
    QCOMPARE(names.value(2002), QStringLiteral("赵六"));
    QCOMPARE(names.value(2009), QStringLiteral("2009")); // no name known: the id
    // The dialog goes away in a later turn of the event loop, hence the repeated check.
    QTRY_VERIFY(dialog.isNull());
}

void TestMemberPicker::fixedRowsSurviveClear()
{
    m_service.answer(kPickerPath, pickerData());
    // A record the discussion groups do not know: the user alone, fixed.
    CPersonListWidget *dialog = openPicker(77);
    CSelectListWidget *list = dialog->picker()->listWidget();
    // No record was loaded for 77, so the list cannot be filled from one and holds the logged-in
    // user.
    QCOMPARE(list->rowIds(), QList<qint64> {servicetest::kUserId});
    auto *userRow = qobject_cast<CSelectListItemWidget *>(list->rowWidget(list->item(0)));
    QVERIFY(!userRow->findChild<QPushButton *>(QStringLiteral("removeButton"))->isVisible());
    // The user's row alone: nothing remove-all could take, so no button.
    auto *clear = dialog->picker()->findChild<QPushButton *>(QStringLiteral("clearButton"));
    QVERIFY(clear->isHidden());

    emit dialog->picker()->treeWidget()->signal_items_selected({2001, 2003});
    QCOMPARE(list->count(), 3);
    // The two people just picked can be removed, so remove-all now has something to do.
    QVERIFY(!clear->isHidden());
    // Someone already chosen is told, not added again.
    CTools::showTip(QStringLiteral("-"));
    emit dialog->picker()->treeWidget()->signal_items_selected({2001});
    QCOMPARE(list->count(), 3);
    // The tip set just before is replaced, which shows that this text comes from the second pick
    // and not from an earlier one.
    QCOMPARE(CTools::currentTip()->text(), QStringLiteral("该成员已加入讨论组，无需重复选择！"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(CTools::currentTip()->text(), QStringLiteral("你没有权限删除管理员！"));
    // Remove-all takes 2001 and 2003 and leaves the fixed row, with a tip that says why. The
    // dialog's own list of ids must agree with the rows.
    QCOMPARE(list->rowIds(), QList<qint64> {servicetest::kUserId});
    QCOMPARE(dialog->pickedIdList(), QList<qint64> {servicetest::kUserId});
}

void TestMemberPicker::closingEmitsNothing_data()
{
    QTest::addColumn<QString>("button");
    // Each row names the button to press; both ways out must behave alike.
    QTest::newRow("cancel") << "cancelBtn";
    QTest::newRow("close") << "btnClose";
}

void TestMemberPicker::closingEmitsNothing()
{
    QFETCH(QString, button);
    m_service.answer(kPickerPath, pickerData());
    QPointer<CPersonListWidget> dialog = openPicker(77);
    // Somebody is picked first, so that closing really has a choice to throw away.
    emit dialog->picker()->treeWidget()->signal_items_selected({2001});
    PeopleCatcher catcher;
    catcher.catchFrom(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
    // The count is read after the dialog is gone, so a signal sent while it closes would be
    // noticed too.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(catcher.calls, 0);
}

void TestMemberPicker::failedRequestConfirmsEmpty()
{
    // The service answers with code 500 and no data, so neither the tree nor the list gets
    // anything from it.
    m_service.answer(kPickerPath, "null", 500, QStringLiteral("服务异常"));
    CPersonListWidget *dialog = openPicker(0, false);
    QVERIFY(m_service.server.waitForRequestsTo(kPickerPath));
    const auto requests = m_service.server.requestsTo(kPickerPath);
    QCOMPARE(requests.size(), 1);
    // For id 0 the request goes out without the taskId header instead of with a zero in it.
    QVERIFY(requests.first().header("taskId").isNull()); // no record id for 0
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(dialog->picker()->treeWidget()->topLevelItemCount(), 0);
    PeopleCatcher catcher;
    catcher.catchFrom(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
    // Confirming still reports once after a failure. The list is empty: not even the user's own
    // row, which a loaded picker has, is in it.
    QCOMPARE(catcher.calls, 1);
    QVERIFY(catcher.received.isEmpty());
}

void TestMemberPicker::reloadsOnlyForItsOwnRequest()
{
    m_service.answer(kPickerPath, pickerData());
    CPersonListWidget *dialog = openPicker(77);
    CTlzItemSelectWidget *picker = dialog->picker();
    emit picker->treeWidget()->signal_items_selected({2003});
    // The user and 2003, kept to compare after each of the two answers below.
    const QList<qint64> picked = sortedIds(picker->listWidget()->rowIds());

    // Another page asks the same manager for another record's people.
    m_service.answer(kPickerPath, pickerData(QStringLiteral("别的公司")));
    // The dialog listens to this same manager, so the answer for record 99 reaches it as well and
    // has to be told apart from its own.
    QSignalSpy answered(CProjectManager::instance(), &CProjectManager::signal_response_getxmablemembers);
    CProjectManager::instance()->GetXmableMembers(99);
    QVERIFY(answered.wait());
    // Runs what is still queued, so that a mistaken reload would have happened before the title is
    // checked.
    QCoreApplication::processEvents();
    auto *company = qobject_cast<CSelectGroupItemWidget *>(
        picker->treeWidget()->rowWidget(picker->treeWidget()->groupRow(501)));
    QCOMPARE(company->title(), QStringLiteral("橙子科技")); // not reloaded
    QCOMPARE(sortedIds(picker->listWidget()->rowIds()), picked);

    // Its own record asked again: reloaded, the picks kept.
    dialog->setTaskId(77);
    QTRY_COMPARE(qobject_cast<CSelectGroupItemWidget *>(
                     picker->treeWidget()->rowWidget(picker->treeWidget()->groupRow(501)))
                     ->title(),
        QStringLiteral("别的公司"));
    QCOMPARE(sortedIds(picker->listWidget()->rowIds()), picked);
}

// The picker is narrower than the dialog's body (it is at most 530 wide, the
// body 560 inside its margins): it stands in the middle, under the centred
// buttons, not against the left margin.
void TestMemberPicker::thePickerStandsInTheMiddleOfItsDialog()
{
    m_service.answer(kPickerPath, pickerData());
    CPersonListWidget *dialog = openPicker(10);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    CTlzItemSelectWidget *picker = dialog->picker();
    // The picker's position is relative to its parent, so it is mapped to the dialog. Being a
    // function, it measures afresh each time a check is repeated.
    const auto placed = [picker, dialog] { return QRect(picker->mapTo(dialog, QPoint()), picker->size()); };
    // At its form's full width, in the middle, once the dialog's layout has run (on a loaded
    // machine that takes more than one turn of the event loop).
    QTRY_COMPARE(placed().width(), picker->maximumWidth());
    // 600 less the two margins leaves 560, and the picker must be narrower than that. Without
    // spare room the check of the middle would say nothing.
    QVERIFY(placed().width() < dialog->width() - 40);
    const auto sides = [&placed, dialog] {
        return QStringLiteral("left %1, right %2")
            .arg(placed().left())
            .arg(dialog->width() - 1 - placed().right());
    };
    // QRect::right() is the last pixel inside, hence the minus 1. With a width of 530 in 600 the
    // left side is 35 and the right one 599 - 564 = 35. A difference of 1 is allowed because an
    // odd rest cannot be halved.
    QTRY_VERIFY2(qAbs(placed().left() - (dialog->width() - 1 - placed().right())) <= 1, qPrintable(sides()));
}

void TestMemberPicker::screenshot()
{
    m_service.answer(kPickerPath, pickerData());
    seedChatGroup(pickertest::record(10, "讨论组", "2020-01-01T00:00:00", servicetest::kUserId,
        {member(servicetest::kUserId, "我自己", 1), member(2002, "赵六", 2)}, 4));
    CPersonListWidget *dialog = openPicker(10);
    dialog->picker()->treeWidget()->expandGroup(0);
    emit dialog->picker()->treeWidget()->signal_items_selected({2001});
    // Names are cut to fit a moment after they are set.
    auto allNamed = [dialog] {
        // "TextLabel" is the text Qt Designer gives a new label, so a visible label that still has
        // it has not received its own yet.
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == QLatin1String("TextLabel"))
                return false;
        }
        return true;
    };
    QTRY_VERIFY(allNamed());
    const QImage image = dialog->grab().toImage();
    QVERIFY(image.save(widgetstest::screenshotPath(QStringLiteral("cpersonlistwidget"))));
    QCOMPARE(image.size(), QSize(600, 600));
    // A point in the right margin, 10 pixels from the edge, where only the dialog's background is
    // drawn.
    QCOMPARE(image.pixelColor(590, 300).rgb(), QColor(Qt::white).rgb());
    // The confirm button is drawn in the accent colour.
    auto *send = dialog->findChild<QPushButton *>(QStringLiteral("sendBtn"));
    // Near the left end of the button at half its height, so that the sample meets the fill and
    // not the caption in the middle.
    const QPoint inSend = send->mapTo(dialog, QPoint(8, send->height() / 2));
    QCOMPARE(image.pixelColor(inSend).rgb(), QColor(0x40, 0x9c, 0xf2).rgb());
}

// Covers the panel that lays out a group's people as chips in a table five columns wide. Which
// record it shows decides whether it starts with an add tile and whether chips can be deleted.
// data() gives the chosen people as strings of ids, without the owner.
class TestChipsPanel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { widgetstest::resetRegistry(); }

    void managerGridWithAddTile();
    void memberGridWithoutAddTile();
    void pickedSelfIsSkipped();
    void deleteRebuildsInSelectionOrder();
    void unnamedChipShowsIdUntilNameArrives();
    void unknownOwnerKeepsSelection();
    void anUnnamedOwnerGetsItsNameWhenItArrives();
    void addTileOpensPicker();

private:
    void seedChatGroup(const QVariantMap &record);
    static QTableWidget *table(CPersonShowWidget &panel)
    {
        return panel.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    }
    // Gives null for an empty cell and also for the add tile, which is of another class. Ask again
    // after every change, as the chips are then laid out anew.
    static CPersonInfoWidget *chipAt(CPersonShowWidget &panel, int row, int column)
    {
        return qobject_cast<CPersonInfoWidget *>(table(panel)->cellWidget(row, column));
    }

    ServiceFixture m_service;
};

void TestChipsPanel::init()
{
    QVERIFY(m_service.start());
}

void TestChipsPanel::seedChatGroup(const QVariantMap &record)
{
    m_service.answer(kDetailPath, ServiceFixture::json(record));
    QSignalSpy spy(CChatGroupManager::instance(), &CChatGroupManager::signal_response_gettlzdetail);
    CChatGroupManager::instance()->FindTaskBOById(
        record.value("summaryBean").toMap().value("id").toLongLong());
    QVERIFY(spy.wait());
}

void TestChipsPanel::managerGridWithAddTile()
{
    // The user is listed second but is the owner, so he comes right after the add tile. 2001, 2002
    // and 2003 complete the first row, and 2004, as the sixth widget, opens the second one at
    // column 0. 2000, whose last value is 0, is left out.
    seedChatGroup(pickertest::record(10, "讨论组", "2020-01-01T00:00:00", servicetest::kUserId,
        {member(2001, "甲", 2), member(servicetest::kUserId, "我自己", 1), member(2002, "乙", 2),
            member(2000, "旁观", 0), member(2003, "丙", 2), member(2004, "丁", 2), member(2005, "戊", 2)},
        4));
    CPersonShowWidget panel;
    panel.setOwner(10, 4);
    QVERIFY(qobject_cast<CAddMemberItem *>(table(panel)->cellWidget(0, 0)));
    QCOMPARE(chipAt(panel, 0, 1)->info().id, servicetest::kUserId);
    QVERIFY(
        chipAt(panel, 0, 1)->findChild<QLabel *>(QStringLiteral("label"))->isVisibleTo(chipAt(panel, 0, 1)));
    QCOMPARE(chipAt(panel, 0, 2)->info().id, qint64(2001));
    QCOMPARE(chipAt(panel, 0, 4)->info().id, qint64(2003));
    QCOMPARE(chipAt(panel, 1, 0)->info().id, qint64(2004));
    QCOMPARE(chipAt(panel, 1, 1)->info().id, qint64(2005));
    QCOMPARE(table(panel)->rowCount(), 2);
    QVERIFY(chipAt(panel, 0, 2)->isEditable());
    // Even the one who manages the group cannot delete the owner's chip, which is his own here.
    QVERIFY(!chipAt(panel, 0, 1)->isEditable());
    QCOMPARE(panel.data().toList(),
        (QVariantList {QString("2001"), QString("2002"), QString("2003"), QString("2004"), QString("2005")}));
}

void TestChipsPanel::memberGridWithoutAddTile()
{
    seedChatGroup(pickertest::record(11, "别人的组", "2020-01-01T00:00:00", 2001,
        {member(2001, "组长", 1), member(servicetest::kUserId, "我", 2)}, 4));
    CPersonShowWidget panel;
    panel.setOwner(11, 4);
    // Somebody else owns this group, so there is no add tile: the owner's chip takes the first
    // cell and the user's chip cannot be deleted.
    QCOMPARE(chipAt(panel, 0, 0)->info().id, qint64(2001));
    QVERIFY(
        chipAt(panel, 0, 0)->findChild<QLabel *>(QStringLiteral("label"))->isVisibleTo(chipAt(panel, 0, 0)));
    QVERIFY(!chipAt(panel, 0, 1)->isEditable());

    // A record without members: the logged-in user alone, as owner.
    seedChatGroup(pickertest::record(12, "空组", "2020-01-01T00:00:00", 2001, {}, 4));
    // The same panel is given another record, and no chip of the group before may stay in the
    // second cell.
    panel.setOwner(12, 4);
    QCOMPARE(chipAt(panel, 0, 0)->info().id, servicetest::kUserId);
    QCOMPARE(table(panel)->cellWidget(0, 1), nullptr);
}

void TestChipsPanel::pickedSelfIsSkipped()
{
    CPersonShowWidget panel;
    // Without a record the user is the owner: the add tile is in column 0, his chip in column 1,
    // and people who are picked start at column 2.
    panel.showCurrentUser();
    QSignalSpy changed(&panel, &CPersonShowWidget::signal_addMemners);
    QList<SelectInfo> picked {{servicetest::kUserId, 0, "我自己"}, {2001, 0, "甲"}, {2002, 0, "乙"}};
    panel.onAddPerson(picked);
    QCOMPARE(changed.count(), 1);
    // The user was among those picked but is not part of the selection, since the owner's chip
    // already stands for him.
    QCOMPARE(panel.data().toList(), (QVariantList {QString("2001"), QString("2002")}));
    QCOMPARE(chipAt(panel, 0, 1)->info().id, servicetest::kUserId); // the owner chip only once
    QCOMPARE(chipAt(panel, 0, 2)->info().id, qint64(2001));
    QCOMPARE(chipAt(panel, 0, 3)->info().id, qint64(2002));
    QCOMPARE(table(panel)->cellWidget(0, 4), nullptr);
}

void TestChipsPanel::deleteRebuildsInSelectionOrder()
{
    CPersonShowWidget panel;
    panel.showCurrentUser();
    QList<SelectInfo> picked {{2001, 0, "甲"}, {2002, 0, "乙"}, {2003, 0, "丙"}};
    panel.onAddPerson(picked);
    QSignalSpy changed(&panel, &CPersonShowWidget::signal_addMemners);
    // The add tile and the user come first, then 2001, so column 3 holds 2002. Once he is removed,
    // 2003 moves up into that cell, and the change is reported once.
    emit chipAt(panel, 0, 3)->signal_delPerson(2002);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(panel.data().toList(), (QVariantList {QString("2001"), QString("2003")}));
    QCOMPARE(chipAt(panel, 0, 2)->info().name, QStringLiteral("甲"));
    QCOMPARE(chipAt(panel, 0, 3)->info().id, qint64(2003));
}

void TestChipsPanel::unnamedChipShowsIdUntilNameArrives()
{
    // Prepared before the chip exists, because an empty name makes the panel ask the service for
    // the person.
    m_service.answer(kPersonPath, ServiceFixture::json(QVariantMap {{"id", 3005}, {"pname", "新名字"}}));
    CPersonShowWidget panel;
    panel.showCurrentUser();
    QList<SelectInfo> picked {{2001, 0, "甲"}, {3005, 0, ""}};
    panel.onAddPerson(picked);
    CPersonInfoWidget *chip = chipAt(panel, 0, 3);
    // Until the answer comes, the id serves as the name, so the chip is never blank.
    QCOMPARE(chip->info().name, QStringLiteral("3005"));
    QVERIFY(chip->isEditable()); // it can be removed
    QVERIFY(m_service.server.waitForRequestsTo(kPersonPath));
    QCOMPARE(m_service.server.requestsTo(kPersonPath).size(), 1);
    // The chip is looked up again on each try; the earlier pointer may no longer be the widget in
    // that cell.
    QTRY_COMPARE(chipAt(panel, 0, 3)->info().name, QStringLiteral("新名字"));

    // Removing such a chip works like any other.
    panel.onDelPerson(3005);
    QCOMPARE(panel.data().toList(), QVariantList {QString("2001")});
}

void TestChipsPanel::unknownOwnerKeepsSelection()
{
    CPersonShowWidget panel;
    panel.showCurrentUser();
    QList<SelectInfo> picked {{2001, 0, "甲"}};
    panel.onAddPerson(picked);
    panel.setOwner(4242, 4);
    // 4242 is a record the manager does not have. The grid is emptied, yet the people chosen stay
    // in data().
    QCOMPARE(table(panel)->cellWidget(0, 0), nullptr);
    QCOMPARE(panel.data().toList(), QVariantList {QString("2001")});
    panel.setOwnerByImTeamId(987654);
    // A team id that leads to no group changes nothing: the panel keeps the object id it had.
    QCOMPARE(panel.objectId(), qint64(4242));
    QCOMPARE(table(panel)->cellWidget(0, 0), nullptr);
}

void TestChipsPanel::anUnnamedOwnerGetsItsNameWhenItArrives()
{
    m_service.answer(kPersonPath, ServiceFixture::json(QVariantMap {{"id", 3006}, {"pname", "组长新名"}}));
    // The owner has no name in the record, so the panel has to ask the service for it, as it does
    // for a picked person.
    seedChatGroup(pickertest::record(13, "新组", "2020-01-01T00:00:00", 3006,
        {member(3006, "", 1), member(servicetest::kUserId, "我", 2)}, 4));
    CPersonShowWidget panel;
    panel.setOwner(13, 4);
    QCOMPARE(chipAt(panel, 0, 0)->info().id, qint64(3006));
    QVERIFY(m_service.server.waitForRequestsTo(kPersonPath));
    QTRY_COMPARE(chipAt(panel, 0, 0)->info().name, QStringLiteral("组长新名"));
    // Still first, and named, once the chips are laid out again.
    QList<SelectInfo> picked {{2001, 0, "甲"}};
    // Adding somebody lays out all the chips again. The name must therefore have been stored with
    // the owner and not just written on the old chip.
    panel.onAddPerson(picked);
    QCOMPARE(chipAt(panel, 0, 0)->info().id, qint64(3006));
    QCOMPARE(chipAt(panel, 0, 0)->info().name, QStringLiteral("组长新名"));
}

void TestChipsPanel::addTileOpensPicker()
{
    // The dialog is opened from the panel here, and this class makes no main window in init(), so
    // the case sets one up itself.
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    m_service.answer(kPickerPath, pickerData());
    seedChatGroup(pickertest::record(10, "讨论组", "2020-01-01T00:00:00", servicetest::kUserId,
        {member(servicetest::kUserId, "我自己", 1), member(2001, "甲", 2)}, 4));
    CPersonShowWidget panel;
    panel.setOwner(10, 4);
    // The tile's signal is enough to open the dialog, which is then found as the widget manager's
    // current popup, already set to the panel's record.
    emit qobject_cast<CAddMemberItem *>(table(panel)->cellWidget(0, 0))->signal_clickAdd();
    auto *dialog = qobject_cast<CPersonListWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->taskId(), qint64(10));
    QTRY_VERIFY(dialog->picker()->treeWidget()->topLevelItemCount() > 0);
    emit dialog->picker()->treeWidget()->signal_items_selected({2003});
    // The spy is created after the pick: picking inside the dialog does not concern the panel,
    // which hears of the people when they are confirmed.
    QSignalSpy changed(&panel, &CPersonShowWidget::signal_addMemners);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QList<qint64> ids;
    for (const QVariant &id : panel.data().toList())
        ids << id.toLongLong();
    // The dialog hands over the user as well, being a fixed row of its list. The panel leaves him
    // out and keeps the old member beside the new one.
    QCOMPARE(sortedIds(ids), (QList<qint64> {2001, 2003}));
}

ORV_TEST_CLASS(TestMemberPicker, "net");
ORV_TEST_CLASS(TestChipsPanel, "net");
#include "tst_cpersonlistwidget.moc"
