// The address book: group order by weight, the pending new-group row, the
// rename sent once, the menu of the user's own groups, the deletion tip
// following the service's answer, selecting "新朋友" before its row exists,
// the chat-groups row, re-announcing the choice, and the tree destroyed while
// its rows are being built.
#include "contactsfixture.h"

#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/clxrfzitemwidget.h>
#include <contacts/page/cqzitemwidget.h>
#include <contacts/page/cwdqzitemwidget.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/cpersonitemwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace contactstest;

namespace {

// Reads the names from the row widgets, not from the items. A child whose widget is not made yet,
// or is of another type, is left out, so callers retry until the list is complete.
QStringList childNames(QTreeWidget *tree, QTreeWidgetItem *parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (auto *row = qobject_cast<CLxrFzItemWidget *>(tree->itemWidget(parent->child(i), 0)))
            names << row->nameText();
    }
    return names;
}

// Owns a tree that is marked for refresh and shown, and deletes it at the end of the test. The
// pointer is a QPointer, so a tree destroyed earlier reads as null and the delete does nothing.
struct ShownTree
{
    ShownTree()
    {
        tree = new CContactsTreeWidget;
        tree->resize(220, 700);
        tree->markForRefresh();
        tree->show();
    }
    ~ShownTree() { delete tree.data(); }
    bool built()
    {
        // The rows come from the event loop, so this spins it until the chat-groups row exists and
        // returns false on timeout. Single group widgets may still be missing then, which is why
        // tests retry on those.
        return QTest::qWaitFor([this] { return tree->groupRow(CContactsTreeWidget::kChatGroupsKey); });
    }
    QPointer<CContactsTreeWidget> tree;
};

} // namespace

class TestContactsTreeWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void groupsStandByWeightThenName();
    void everyGroupsNameStandsInOneColumn();
    void contactsThatDoNotComeSayWhyAndComeOnRetry_data();
    void contactsThatDoNotComeSayWhyAndComeOnRetry();
    void aTreeMadeAfterTheContactsFailedSaysSoAtOnce();
    void theCreateRowGivesOnePendingRowThatAnEmptyNameDrops();
    void finishingTheEditorTwiceSendsOneRequest_data();
    void finishingTheEditorTwiceSendsOneRequest();
    void onlyTheUsersOwnGroupsOfferTheMenu_data();
    void onlyTheUsersOwnGroupsOfferTheMenu();
    void theDeletionTipFollowsTheServicesAnswer_data();
    void theDeletionTipFollowsTheServicesAnswer();
    void newFriendsIsSelectedAsSoonAsItsRowExists();
    void theSelectTimerGivesUpOnAKeyThatNeverGetsARow();
    void chatGroupsRowCountsGroupsAndCompaniesAndAnnouncesTeams();
    void activationReannouncesTheChoiceUntilTheFriendIsGone();
    void aLeftGroupsChatDoesNotComeBackOnTheNextVisit_data();
    void aLeftGroupsChatDoesNotComeBackOnTheNextVisit();
    void destroyingTheTreeWhileRowsAreBuiltStopsTheBuild();
    void aLargeGroupMakesWidgetsOnlyForMembersInView();
    void aRefreshShowsEveryChangeOfAMember_data();
    void aRefreshShowsEveryChangeOfAMember();

private:
    ServiceData m_data;
};

void TestContactsTreeWidget::init()
{
    QVERIFY(m_data.start());
}

void TestContactsTreeWidget::cleanup()
{
    // A test can end, or fail, with its question still open. Closing it here keeps the next test's
    // openWarning() from finding a dialog that is not its own.
    if (CWarnWidget *warn = openWarning())
        warn->close();
}

void TestContactsTreeWidget::groupsStandByWeightThenName()
{
    QVERIFY(m_data.loadContacts());
    ShownTree shown;
    QVERIFY(shown.built());
    CContactsTreeWidget *tree = shown.tree;
    QCOMPARE(tree->topLevelItemCount(), 3);
    // The kinds in display order are 0, 2, 1, so a top-level position must not be taken for a row
    // kind.
    QCOMPARE(tree->topLevelItem(0)->data(0, CContactsTreeWidget::RowKindRole).toInt(), 0);
    QCOMPARE(tree->topLevelItem(1)->data(0, CContactsTreeWidget::RowKindRole).toInt(), 2);
    QCOMPARE(tree->topLevelItem(2)->data(0, CContactsTreeWidget::RowKindRole).toInt(), 1);
    // The number in brackets is the member count, and a group without members still gets its row,
    // with (0).
    QTRY_COMPARE(childNames(tree, tree->topLevelItem(0)),
        (QStringList {QStringLiteral("新朋友"), QStringLiteral("我的设备(1)"), QStringLiteral("我的好友(3)"),
            QStringLiteral("同事(1)"), QStringLiteral("合作伙伴(0)"), QStringLiteral("陌生人(1)")}));
    // Members under their group, by name.
    QCOMPARE(tree->groupWidget(11)->memberRowCount(), 3);
    QVERIFY(orvtest::saveWindowShot(tree, QStringLiteral("contacts_tree")));
}

// "新朋友" has no fold arrow; its name still lines up with the names of the
// groups that have one.
void TestContactsTreeWidget::everyGroupsNameStandsInOneColumn()
{
    QVERIFY(m_data.loadContacts());
    ShownTree shown;
    QVERIFY(shown.built());
    CContactsTreeWidget *tree = shown.tree;
    // Gives the x of the name label in viewport coordinates, so rows with different inner layouts
    // can be compared. It gives -1 while the row, its label or its visibility is missing.
    const auto nameColumn = [tree](qint64 key) {
        CLxrFzItemWidget *row = tree->groupWidget(key);
        auto *name = row ? row->findChild<QLabel *>(QStringLiteral("labelName")) : nullptr;
        return name && name->isVisible() ? name->mapTo(tree->viewport(), QPoint()).x() : -1;
    };
    // Both columns must be real before they are compared; otherwise two missing labels would agree
    // at -1 and the test would pass without checking anything.
    QTRY_VERIFY(nameColumn(11) >= 0);
    QTRY_VERIFY(nameColumn(6) >= 0);
    QCOMPARE(nameColumn(6), nameColumn(11));
    QCOMPARE(nameColumn(4), nameColumn(11));
}

void TestContactsTreeWidget::contactsThatDoNotComeSayWhyAndComeOnRetry_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("refused") << 0;
    QTest::newRow("no answer") << 1;
    QTest::newRow("accepted without the list") << 2;
}

void TestContactsTreeWidget::contactsThatDoNotComeSayWhyAndComeOnRetry()
{
    QFETCH(int, answer);
    // The failures come at three levels: an envelope with code 500, a bare HTTP 502 without an
    // envelope, and an envelope with the success code 200 whose data is an empty map. The last
    // must count as a failure too, although its code says success.
    const orvtest::Answer failure = answer == 0
        ? orvtest::Answer::envelope(500, QVariant(), QStringLiteral("忙"))
        : answer == 1 ? orvtest::Answer::httpStatus(502)
                      : orvtest::Answer::envelope(200, QVariantMap());
    m_data.service.server.route("POST", kContactsPath, failure);
    ShownTree shown;
    CContactsTreeWidget *tree = shown.tree;
    // The spy has to exist before the request is sent. It stays connected for the whole test, so
    // the later wait() needs a further failure and is not satisfied by this one.
    QSignalSpy failed(CUserManager::instance(), &CUserManager::signal_response_getcontactsFailed);
    CUserManager::instance()->GetContacts();
    QVERIFY(failed.wait());
    QVERIFY(tree->failureRow());
    QCOMPARE(tree->topLevelItem(0), tree->failureRow());
    // A refresh for another reason builds the category rows; the failure
    // row stays above them while no contacts came.
    QTRY_VERIFY(tree->groupRow(CContactsTreeWidget::kChatGroupsKey));
    // The three category rows plus the failure row, which keeps index 0 while the others are
    // added.
    QCOMPARE(tree->topLevelItemCount(), 4);
    QCOMPARE(tree->topLevelItem(0), tree->failureRow());
    QWidget *row = tree->itemWidget(tree->failureRow(), 0);
    QVERIFY(row);
    QCOMPARE(
        row->findChild<QLabel *>(QStringLiteral("failureText"))->text(), QStringLiteral("通讯录加载失败"));
    QVERIFY(orvtest::saveWindowShot(tree, QStringLiteral("contacts_tree_failed")));

    // The retry asks again; the tree fills and the failure row goes.
    m_data.service.answer(kContactsPath, servicetest::ServiceFixture::json(addressBook()));
    // The good answer is set before the click, since the button sends the request again and would
    // otherwise get the same failure.
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnRetry")), Qt::LeftButton);
    QTRY_VERIFY(tree->groupWidget(11));
    QVERIFY(!tree->failureRow());
    QCOMPARE(tree->topLevelItemCount(), 3);

    // A later list that does not come keeps the groups, in the tree and in the manager.
    m_data.service.server.route("POST", kContactsPath, failure);
    // The same failure as at the start, but now with contacts already read. The result differs: no
    // failure row appears and the old groups remain.
    CUserManager::instance()->GetContacts();
    QVERIFY(failed.wait());
    QVERIFY(!tree->failureRow());
    QVERIFY(tree->groupWidget(11));
    // Forces the rows to be brought up to date from the user manager. If the failed answer had
    // emptied the manager, group 11 or its three members would be lost at this point.
    tree->markForRefresh();
    tree->repaint();
    QTRY_VERIFY(tree->groupWidget(11));
    QCOMPARE(tree->groupWidget(11)->memberRowCount(), 3);
}

void TestContactsTreeWidget::aTreeMadeAfterTheContactsFailedSaysSoAtOnce()
{
    // The program asks for the contacts before the page is made.
    m_data.service.server.route("POST", kContactsPath, orvtest::Answer::httpStatus(502));
    // The failure signal is sent while no tree exists, so the tree made below cannot learn of it
    // by a connection and has to ask the manager for the state.
    QSignalSpy failed(CUserManager::instance(), &CUserManager::signal_response_getcontactsFailed);
    CUserManager::instance()->GetContacts();
    QVERIFY(failed.wait());
    ShownTree shown;
    // Checked at once, without retrying: the failure row must be there as soon as the tree has
    // been made and shown, not only after a later refresh.
    QVERIFY(shown.tree->failureRow());
    m_data.service.answer(kContactsPath, servicetest::ServiceFixture::json(addressBook()));
    QWidget *row = shown.tree->itemWidget(shown.tree->failureRow(), 0);
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("btnRetry")), Qt::LeftButton);
    QTRY_VERIFY(shown.tree->groupWidget(11));
    QVERIFY(!shown.tree->failureRow());
    // Once read, a tree made later shows no failure.
    ShownTree later;
    QVERIFY(!later.tree->failureRow());
}

void TestContactsTreeWidget::theCreateRowGivesOnePendingRowThatAnEmptyNameDrops()
{
    QVERIFY(m_data.loadContacts());
    ShownTree shown;
    QVERIFY(shown.built());
    shown.tree->onAddClicked(2);
    // The second press must find the pending row of the first and add none. The pending row has id
    // 0, the key by which groupRow() and groupWidget() find it below.
    shown.tree->onAddClicked(2);
    QVERIFY(shown.tree->groupRow(0));
    // Counts the children of the contacts row whose id reads as 0. A row without any id would read
    // as 0 too, so a result of 1 also shows that every other row carries a real id.
    int pending = 0;
    QTreeWidgetItem *contacts = shown.tree->topLevelItem(0);
    for (int i = 0; i < contacts->childCount(); ++i)
        pending += contacts->child(i)->data(0, CContactsTreeWidget::RowIdRole).toLongLong() == 0;
    QCOMPARE(pending, 1);
    CLxrFzItemWidget *row = shown.tree->groupWidget(0);
    QVERIFY(row->isEditing());
    // Blanks only: the name is judged after trimming, so this counts as empty and the row is
    // dropped instead of being sent.
    row->editor()->setText(QStringLiteral("   "));
    emit row->editor()->editingFinished();
    QVERIFY(!shown.tree->groupRow(0));
    // Another press may open a new one.
    shown.tree->onAddClicked(2);
    QVERIFY(shown.tree->groupRow(0));
}

// The pending group uses the same editor but another request: id 12 goes to the rename path with
// the name in the header newName, id 0 to the path for adding a group with the name in teamName.
void TestContactsTreeWidget::finishingTheEditorTwiceSendsOneRequest_data()
{
    QTest::addColumn<qint64>("group");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("header");
    QTest::newRow("renaming a group") << qint64(12) << kRenamePath << "newName";
    QTest::newRow("naming a new group") << qint64(0) << kAddTeamPath << "teamName";
}

void TestContactsTreeWidget::finishingTheEditorTwiceSendsOneRequest()
{
    QFETCH(qint64, group);
    QFETCH(QString, path);
    QFETCH(QString, header);

    QVERIFY(m_data.loadContacts());
    ShownTree shown;
    QVERIFY(shown.built());
    // Group 0 has no row until the create row is pressed; the other case works on a row that the
    // loaded contacts already gave.
    if (group == 0)
        shown.tree->onAddClicked(2);
    CLxrFzItemWidget *row = shown.tree->groupWidget(group);
    QVERIFY(row);
    row->startEdit(true);
    // The blanks around the name must not reach the service: the header checked below holds the
    // trimmed text.
    row->editor()->setText(QStringLiteral("  项目伙伴  "));
    // Return, then the focus loss that follows.
    emit row->editor()->editingFinished();
    emit row->editor()->editingFinished();
    // Lets outstanding requests finish before counting. Counted earlier, a second request still on
    // its way would be missed and the test would pass wrongly.
    QVERIFY(servicetest::settleReplies(m_data.service));
    const auto requests = m_data.service.server.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(
        servicetest::headerText(requests.at(0), header.toLatin1().constData()), QStringLiteral("项目伙伴"));
    QCOMPARE(servicetest::headerText(requests.at(0), "proxyUserToken"), servicetest::kToken);
}

void TestContactsTreeWidget::onlyTheUsersOwnGroupsOfferTheMenu_data()
{
    QTest::addColumn<qint64>("group");
    QTest::addColumn<bool>("menu");
    QTest::newRow("新朋友") << qint64(6) << false;
    QTest::newRow("我的设备") << qint64(4) << false;
    QTest::newRow("我的好友") << qint64(11) << false;
    QTest::newRow("陌生人") << qint64(13) << false;
    // The one group of the five that may be renamed or deleted; the others, including the ordinary
    // friends group 11, must not open the menu.
    QTest::newRow("同事, the user's own") << qint64(12) << true;
}

void TestContactsTreeWidget::onlyTheUsersOwnGroupsOfferTheMenu()
{
    QFETCH(qint64, group);
    QFETCH(bool, menu);
    QVERIFY(m_data.loadContacts());
    ShownTree shown;
    QVERIFY(shown.built());
    // The event below has the same position for every data row while the expected result differs,
    // so it is the current row, not the row under the pointer, that decides about the menu.
    shown.tree->setCurrentItem(shown.tree->groupRow(group));
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(10, 10), shown.tree->mapToGlobal(QPoint(10, 10)));
    // Sent to the viewport, where a scroll area receives its mouse and context events. Delivery is
    // synchronous, so the menu's visibility can be read on the next line.
    QApplication::sendEvent(shown.tree->viewport(), &event);
    QCOMPARE(shown.tree->groupMenu()->isVisible(), menu);
    if (menu) {
        QCOMPARE(shown.tree->groupMenu()->actions().at(0)->text(), QStringLiteral("重命名"));
        QCOMPARE(shown.tree->groupMenu()->actions().at(1)->text(), QStringLiteral("删除该组"));
        shown.tree->groupMenu()->close();
    }
}

void TestContactsTreeWidget::theDeletionTipFollowsTheServicesAnswer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("gone");
    // After a success the tip is made on the client side with the group's name, as the service
    // sends an empty text then. After a refusal the tip is the service's own text, unchanged.
    QTest::newRow("deleted") << 200 << QStringLiteral("你已成功删除分组同事") << true;
    QTest::newRow("refused") << 500 << QStringLiteral("分组下还有未处理的申请") << false;
}

void TestContactsTreeWidget::theDeletionTipFollowsTheServicesAnswer()
{
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(bool, gone);

    QVERIFY(m_data.loadContacts());
    ShownTree shown;
    QVERIFY(shown.built());
    m_data.service.answer(kDeleteTeamPath, "null", code, code == 200 ? QString() : tip);
    // After a deletion the contacts are read again, without the group.
    QVariantList after = addressBook();
    // Index 1 is group 12 in this address book. When the service refuses, the full list stays as
    // the answer, so the row has no reason to go.
    after.removeAt(1);
    m_data.service.answer(kContactsPath, servicetest::ServiceFixture::json(gone ? after : addressBook()));
    // This only opens the question. The request goes out with the confirmation below, and until
    // then no tip may be shown.
    shown.tree->onDeleteGroupClicked(12);
    CWarnWidget *warn = openWarning();
    QVERIFY(warn);
    QCOMPARE(currentTip(), QString());
    shown.tree->onWarnDeleteGroupSelectOk();
    QTRY_COMPARE(currentTip(), tip);
    // Removal follows only after the contacts are read again, so it is waited for. In the refused
    // case the row is checked directly once the tip has appeared.
    if (gone)
        QTRY_VERIFY(!shown.tree->groupRow(12));
    else
        QVERIFY(shown.tree->groupRow(12));
}

void TestContactsTreeWidget::newFriendsIsSelectedAsSoonAsItsRowExists()
{
    auto *tree = new CContactsTreeWidget;
    QPointer<CContactsTreeWidget> guard(tree);
    QSignalSpy special(tree, &CContactsTreeWidget::signal_groupitemclicked);
    // The tree is empty here, so the key is kept and a timer looks for its row again later.
    tree->selectRow(CContactsTreeWidget::kNewFriendsKey);
    QVERIFY(tree->isSelectTimerActive());
    QVERIFY(m_data.loadContacts());
    tree->resize(220, 700);
    tree->show();
    QVERIFY(special.wait());
    // The first announcement must already carry the wanted key: had the tree announced some
    // default choice before the row came, it would stand at index 0.
    QCOMPARE(special.at(0).at(0).toLongLong(), CContactsTreeWidget::kNewFriendsKey);
    QCOMPARE(tree->currentItem(), tree->groupRow(CContactsTreeWidget::kNewFriendsKey));
    QVERIFY(!tree->isSelectTimerActive());
    delete tree;
}

void TestContactsTreeWidget::theSelectTimerGivesUpOnAKeyThatNeverGetsARow()
{
    CContactsTreeWidget tree;
    tree.selectRow(987654);
    QVERIFY(tree.isSelectTimerActive());
    // The slot is called by hand, and no event loop runs in between, so the ticks are exactly
    // those counted here. If the limit were 10, nine calls would leave the timer active and the
    // tenth would stop it.
    for (int i = 0; i < CContactsTreeWidget::kSelectTicks - 1; ++i)
        tree.onSelectTimer();
    QVERIFY(tree.isSelectTimerActive());
    tree.onSelectTimer();
    QVERIFY(!tree.isSelectTimerActive());
}

void TestContactsTreeWidget::chatGroupsRowCountsGroupsAndCompaniesAndAnnouncesTeams()
{
    QVERIFY(m_data.loadContacts());
    QVERIFY(m_data.loadChatGroups({chatGroup(30, QStringLiteral("技术分享会"), 7030, QStringLiteral("王磊"),
                                       QStringLiteral("2026-12-01 09:00:00")),
        chatGroup(31, QStringLiteral("年会节目筹备"), 7031, QStringLiteral("刘佳怡"),
            QStringLiteral("2026-12-10 09:00:00")),
        chatGroup(32, QStringLiteral("午餐约饭群"), 0, QStringLiteral("周婷婷"),
            QStringLiteral("2026-11-01 09:00:00"))}));
    // Company 30 deliberately shares its id with discussion group 30. The count is 3 groups + 2
    // companies = 5, while the rows, one per id, are 4.
    QVERIFY(m_data.loadCompanies(
        {company(501, QStringLiteral("星河智造科技有限公司"), 6000001, QStringLiteral("陈思远")),
            company(30, QStringLiteral("同号公司"), 6000030, QStringLiteral("王磊"))}));
    ShownTree shown;
    QVERIFY(shown.built());
    CWdqzItemWidget *row = shown.tree->chatGroupsWidget();
    QTRY_COMPARE(row->nameText(), QStringLiteral("我的群组(5)"));
    // A company with a discussion group's id is counted but gets no row.
    QCOMPARE(row->groupRowCount(), 4);

    QSignalSpy chat(shown.tree.data(), &CContactsTreeWidget::signal_chatclicked);
    // Each entry is the row's id, the announced kind and the announced team id: 4 for a discussion
    // group, 5 for a company. Group 32 has no team, and its press is still announced, with 0.
    for (auto [id, kind, team] :
        {std::tuple<qint64, int, qint64> {31, 4, 7031}, {501, 5, 6000001}, {32, 4, 0}}) {
        auto *group = qobject_cast<CQzItemWidget *>(shown.tree->itemWidget(row->groupRow(id), 0));
        QVERIFY(group);
        // The right button announces the chat as well; the test for a left group does the same
        // with the left button.
        QTest::mousePress(group->findChild<QWidget *>(QStringLiteral("widget")), Qt::RightButton);
        QCOMPARE(chat.last().at(0).toInt(), kind);
        QCOMPARE(chat.last().at(1).toLongLong(), team);
        // A discussion group and a company each show their own picture.
        auto *icon = group->findChild<QLabel *>(QStringLiteral("labelIcon"));
        QVERIFY(icon);
        const QString picture = kind == 4
            ? QStringLiteral(":/style/blue/contacts/tongxunl_data_icon_head.png")
            : QStringLiteral(":/style/blue/contacts/tongxunl_gs_icon_head.png");
        // The pictures are compared pixel by pixel, so the expected one has to be scaled to the
        // label's size with the same aspect and smoothing modes.
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).toImage(),
            QPixmap(picture).scaled(icon->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage());
    }

    // A company's details, renamed: its row shows the new name; another company's details
    // (one that shares a discussion group's id too) change no other row.
    const auto title = [&](qint64 id) {
        auto *group = qobject_cast<CQzItemWidget *>(shown.tree->itemWidget(row->groupRow(id), 0));
        return group ? group->titleText() : QString();
    };
    // Sets the answer for the next details request, sends it and reports whether the manager's
    // signal came. The spy is made before the request so that the reply cannot slip past it.
    const auto details = [this](qint64 id, const QString &name) {
        m_data.service.answer(QStringLiteral("/tc/taskTeamService/findTaskTeamBo"),
            servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("summaryBean"),
                QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("title"), name},
                    {QStringLiteral("tcategory"), 5},
                    {QStringLiteral("managerName"), QStringLiteral("陈思远")}}}}));
        QSignalSpy answered(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        CTeamManager::instance()->GetGsDetail(id);
        return answered.wait();
    };
    QVERIFY(details(501, QStringLiteral("星河智造（集团）")));
    QCOMPARE(title(501), QStringLiteral("星河智造（集团）"));
    // These details belong to company 30, which has no row. Matching by id alone would put the
    // company's name on discussion group 30, whose title is checked below.
    QVERIFY(details(30, QStringLiteral("同号公司")));
    QCOMPARE(title(501), QStringLiteral("星河智造（集团）"));
    QCOMPARE(title(30), QStringLiteral("技术分享会"));
    QCOMPARE(title(31), QStringLiteral("年会节目筹备"));

    // Groups go by their latest activity, the latest first; a group with
    // something new moves to the top when the list comes again.
    const auto place = [row](qint64 id) {
        QTreeWidgetItem *item = row->groupRow(id);
        return item && item->parent() ? item->parent()->indexOfChild(item) : -1;
    };
    QVERIFY(place(31) < place(30));
    QVERIFY(place(30) < place(32));
    // The same three groups, but 32 changes from the oldest activity to the latest, so the order
    // goes from 31, 30, 32 to 32, 31, 30.
    QVERIFY(m_data.loadChatGroups({chatGroup(30, QStringLiteral("技术分享会"), 7030, QStringLiteral("王磊"),
                                       QStringLiteral("2026-12-01 09:00:00")),
        chatGroup(31, QStringLiteral("年会节目筹备"), 7031, QStringLiteral("刘佳怡"),
            QStringLiteral("2026-12-10 09:00:00")),
        chatGroup(32, QStringLiteral("午餐约饭群"), 0, QStringLiteral("周婷婷"),
            QStringLiteral("2026-12-20 12:00:00"))}));
    // A row that is missing during the reload has place -1, which is smaller than any index, so
    // the test for 0 or more keeps the comparison from passing on a missing row.
    QTRY_VERIFY(place(32) >= 0 && place(32) < place(31));
    QVERIFY(place(31) < place(30));
}

void TestContactsTreeWidget::activationReannouncesTheChoiceUntilTheFriendIsGone()
{
    CContactsTreeWidget tree;
    QSignalSpy chat(&tree, &CContactsTreeWidget::signal_chatclicked);
    QSignalSpy special(&tree, &CContactsTreeWidget::signal_groupitemclicked);
    // With nothing chosen yet, activate() announces key 0 through the group signal, so the
    // listener still gets an answer.
    tree.activate();
    QCOMPARE(special.count(), 1);
    QCOMPARE(special.last().at(0).toLongLong(), qint64(0));
    tree.onResponseChatClicked(0, 2001);
    // The chat was announced once when it was opened and is announced again here, hence a count of
    // 2.
    tree.activate();
    QCOMPARE(chat.count(), 2);
    QCOMPARE(chat.last().at(1).toLongLong(), qint64(2001));
    // Emitting the manager's signal is enough to make the tree forget the chat with 2001. The next
    // activate() falls back to the group signal: chat stays at 2 and special rises from 1 to 2.
    emit CUserManager::instance()->signal_response_deletefriend(2001);
    tree.activate();
    QCOMPARE(chat.count(), 2);
    QCOMPARE(special.count(), 2);
}

// A group the user left while the address book was not shown (left from
// its chat window, another page open): its chat does not come back on the
// next visit, whether its row went while the tree was hidden or is still
// to go.
void TestContactsTreeWidget::aLeftGroupsChatDoesNotComeBackOnTheNextVisit_data()
{
    QTest::addColumn<bool>("rowGoesWhileHidden");
    QTest::newRow("its row went while hidden") << true;
    QTest::newRow("its row is still there") << false;
}

void TestContactsTreeWidget::aLeftGroupsChatDoesNotComeBackOnTheNextVisit()
{
    QFETCH(bool, rowGoesWhileHidden);
    const QVariantMap kept = chatGroup(30, QStringLiteral("技术分享会"), 7030, QStringLiteral("王磊"),
        QStringLiteral("2026-12-01 09:00:00"));
    QVERIFY(m_data.loadContacts());
    QVERIFY(m_data.loadChatGroups({kept,
        chatGroup(31, QStringLiteral("年会节目筹备"), 7031, QStringLiteral("刘佳怡"),
            QStringLiteral("2026-12-10 09:00:00"))}));
    ShownTree shown;
    QVERIFY(shown.built());
    CWdqzItemWidget *row = shown.tree->chatGroupsWidget();
    QTRY_VERIFY(row->groupRow(31));
    auto *group = qobject_cast<CQzItemWidget *>(shown.tree->itemWidget(row->groupRow(31), 0));
    QVERIFY(group);
    QSignalSpy chat(shown.tree.data(), &CContactsTreeWidget::signal_chatclicked);
    QTest::mousePress(group->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
    QCOMPARE(chat.count(), 1);
    // The chat is announced by the team id 7031, while the row and the manager know the same group
    // as 31. Leaving the group is noticed by the latter.
    QCOMPARE(chat.last().at(1).toLongLong(), qint64(7031));

    // Hidden before the list is read again, so the loss of the group happens while nobody looks at
    // the tree.
    shown.tree->hide();
    QVERIFY(m_data.loadChatGroups({kept}));
    TaskBo gone;
    // Waits until the manager has dropped group 31; the record passed in only satisfies the call
    // and is not read. Both cases need this state before the tree is shown again.
    QTRY_VERIFY(!CChatGroupManager::instance()->chatGroupById(31, gone));
    // One case clears the choice through the row, as its removal would. In the other the row is
    // left alone, and activate() itself has to notice that the manager no longer has the group.
    if (rowGoesWhileHidden)
        shown.tree->closeChatOfItem(row->groupRow(31));
    shown.tree->show();
    shown.tree->activate();
    // Still the one announcement from the click: neither showing nor activating the tree may open
    // the chat of the left group again.
    QCOMPARE(chat.count(), 1);
}

void TestContactsTreeWidget::destroyingTheTreeWhileRowsAreBuiltStopsTheBuild()
{
    QVariantList many;
    QVariantList persons;
    for (int i = 0; i < 200; ++i)
        persons << person(5000 + i, QStringLiteral("成员%1").arg(i));
    many << group(11, QStringLiteral("我的好友"), 2, persons);
    for (int i = 0; i < 20; ++i)
        many << group(100 + i, QStringLiteral("分组%1").arg(i), 1, {});
    QVERIFY(m_data.loadContacts(many));
    // Group rows yield one by one (member rows come at once): the first
    // and a later one of the 22 group rows.
    for (int yields : {1, 10}) {
        auto *tree = new CContactsTreeWidget;
        QPointer<CContactsTreeWidget> guard(tree);
        tree->resize(220, 700);
        tree->show();
        // The yields of the build run this and destroy the tree in the middle.
        int seen = 0;
        // The timer has no parent, so it outlives the tree it deletes and is freed by hand after
        // the check.
        QTimer *killer = new QTimer;
        // Zero-interval timeouts come whenever the event loop runs, here from inside the build.
        // With yields at 10, nine of them only count and the tenth deletes the tree while
        // onTimer() is still on the stack.
        QObject::connect(killer, &QTimer::timeout, [&seen, yields, tree, killer] {
            if (++seen == yields) {
                // Stopped before the delete so that no further timeout follows once the tree is
                // gone.
                killer->stop();
                delete tree;
            }
        });
        killer->start(0);
        // Called directly, so the build runs within this call. It has to return without touching
        // the destroyed tree; afterwards only the guard may be looked at, as the plain pointer
        // dangles.
        tree->onTimer();
        QVERIFY(!guard);
        delete killer;
    }
}

void TestContactsTreeWidget::aLargeGroupMakesWidgetsOnlyForMembersInView()
{
    QVariantList persons;
    // The numbers are padded to three digits (7 gives 成员007), so that comparing names as text
    // agrees with the numeric order; without padding, 成员10 would sort before 成员2.
    for (int i = 0; i < 500; ++i)
        persons << person(5000 + i, QStringLiteral("成员%1").arg(i, 3, 10, QLatin1Char('0')));
    QVERIFY(m_data.loadContacts({group(11, QStringLiteral("我的好友"), 2, persons)}));
    ShownTree shown;
    QVERIFY(shown.built());
    CContactsTreeWidget *tree = shown.tree;
    CLxrFzItemWidget *friends = tree->groupWidget(11);
    // All 500 rows exist as items from the start; only their widgets depend on what is in view.
    QCOMPARE(friends->memberRowCount(), 500);
    QTreeWidgetItem *groupItem = tree->groupRow(11);
    // Counts the children in the half-open range from..to that have a widget: madeIn(495, 500)
    // looks at the last five rows.
    const auto madeIn = [tree, groupItem](int from, int to) {
        int made = 0;
        for (int i = from; i < to; ++i)
            made += tree->itemWidget(groupItem->child(i), 0) ? 1 : 0;
        return made;
    };
    // Collapsed: no member has a widget.
    QCOMPARE(tree->memberWidgetCount(), 0);
    groupItem->setExpanded(true);
    QTRY_VERIFY(tree->memberWidgetCount() > 0);
    // The tree is 700 pixels high, so only a few dozen rows fit. The bound would break at once if
    // all 500 members got widgets.
    QVERIFY(tree->memberWidgetCount() < 40);
    // The members at the top are made; the last ones are not.
    QVERIFY(madeIn(0, 5) > 0);
    QCOMPARE(madeIn(400, 500), 0);
    auto *first = qobject_cast<CPersonItemWidget *>(tree->itemWidget(groupItem->child(0), 0));
    QVERIFY(first);
    // The highest number stands at the top, so child 0 is the last person of the list built above.
    QCOMPARE(first->nameText(), QStringLiteral("成员499"));

    // Scrolled to the end: the last members are made, the first released,
    // and the widgets stay few.
    tree->scrollToBottom();
    // Widgets follow the scroll position with a delay, so both the making at the bottom and the
    // release at the top are waited for.
    QTRY_COMPARE(madeIn(495, 500), 5);
    QTRY_COMPARE(madeIn(0, 5), 0);
    QVERIFY(tree->memberWidgetCount() < 80);

    // The current member keeps its selected look when its widget is made again.
    tree->setCurrentItem(groupItem->child(499));
    tree->scrollToTop();
    // The test depends on the old widget being released here. The one found after scrolling down
    // again is new and can only have its selected look from the tree's current item.
    QTRY_COMPARE(madeIn(495, 500), 0);
    tree->scrollToBottom();
    QTRY_VERIFY(tree->itemWidget(groupItem->child(499), 0));
    QVERIFY(qobject_cast<CPersonItemWidget *>(tree->itemWidget(groupItem->child(499), 0))->selectedLook());

    // A member who leaves loses the row; a refresh adds no second row.
    persons.removeLast();
    QVERIFY(m_data.loadContacts({group(11, QStringLiteral("我的好友"), 2, persons)}));
    tree->onTimer();
    // Two separate counts, the group widget's and the tree's own children, must both drop from 500
    // to 499. A difference would mean a leftover or a doubled row.
    QCOMPARE(friends->memberRowCount(), 499);
    QCOMPARE(groupItem->childCount(), 499);
}

void TestContactsTreeWidget::aRefreshShowsEveryChangeOfAMember_data()
{
    // Each way a member's record changes in the user manager; a refresh
    // after it shows the new name in the member's row and widget (a refresh
    // that skips members when nothing changed must see each of these).
    QTest::addColumn<int>("change");
    QTest::newRow("name card from the chat side") << 0;
    QTest::newRow("group read again") << 1;
    QTest::newRow("contacts read again") << 2;
}

void TestContactsTreeWidget::aRefreshShowsEveryChangeOfAMember()
{
    QFETCH(int, change);
    const QVariantList before {person(5001, QStringLiteral("王一")), person(5002, QStringLiteral("王二"))};
    QVERIFY(m_data.loadContacts({group(11, QStringLiteral("我的好友"), 2, before)}));
    ShownTree shown;
    QVERIFY(shown.built());
    CContactsTreeWidget *tree = shown.tree;
    QTreeWidgetItem *groupItem = tree->groupRow(11);
    // Members of a collapsed group have no widgets, and the test needs one to compare its name
    // with the row's text.
    groupItem->setExpanded(true);
    // Looks a row up by person id each time instead of keeping an index or item, since a refresh
    // may move or rebuild rows. It returns null when the person has none.
    const auto rowOf = [groupItem](qint64 id) -> QTreeWidgetItem * {
        for (int i = 0; i < groupItem->childCount(); ++i) {
            if (groupItem->child(i)->data(0, CContactsTreeWidget::RowIdRole).toLongLong() == id)
                return groupItem->child(i);
        }
        return nullptr;
    };
    QTRY_VERIFY(rowOf(5001) && tree->itemWidget(rowOf(5001), 0));
    // A refresh where nothing changed keeps the rows as they are.
    tree->onTimer();
    QCOMPARE(tree->groupWidget(11)->memberRowCount(), 2);
    QCOMPARE(rowOf(5001)->text(0).trimmed(), QStringLiteral("王一"));

    const QString renamed = QStringLiteral("王一改");
    const QVariantList after {person(5001, renamed), person(5002, QStringLiteral("王二"))};
    CUserManager *users = CUserManager::instance();
    // The three ways differ in how much they replace: one person's name by id, one group read
    // again, which returns its id 11, or the whole contact list.
    if (change == 0)
        users->updatePersonFromIM(5001, renamed, QString());
    else if (change == 1)
        QCOMPARE(users->readContactGroup(group(11, QStringLiteral("我的好友"), 2, after)), qint64(11));
    else
        QVERIFY(m_data.loadContacts({group(11, QStringLiteral("我的好友"), 2, after)}));
    tree->onTimer();
    // The item's text and the widget's name are stored separately, so both are checked; the text
    // is trimmed because the item may hold blanks around it.
    QTRY_COMPARE(rowOf(5001)->text(0).trimmed(), renamed);
    auto *widget = qobject_cast<CPersonItemWidget *>(tree->itemWidget(rowOf(5001), 0));
    QVERIFY(widget);
    QCOMPARE(widget->nameText(), renamed);
    // The second member was not renamed, so a refresh that wrote the new name into the wrong row
    // would be caught here.
    QCOMPARE(rowOf(5002)->text(0).trimmed(), QStringLiteral("王二"));
}

ORV_TEST_CLASS(TestContactsTreeWidget, "net");
#include "tst_ccontactstreewidget.moc"
