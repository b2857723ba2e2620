/*
 * Turns the contact data of CUserManager into rows of item widgets and turns the user's choices
 * into signals. Change signals set a flag and ask for a paint; the paint starts a timer whose slot
 * syncs the rows, looked up by id in m_groupRows. Group rows get their widget at once, member rows
 * only near the view. The chosen chat is remembered in m_chatTargetId, so that activate() can open
 * it again. Adding, renaming and deleting a group run through a pending row, a menu and a warning
 * dialog, with m_currentGroupId and m_selectedSpecial carrying the id from one step to the next.
 */
#include <contacts/page/ccontactstreewidget.h>

#include <app/createdialogs/caddchatgroupwidget.h>
#include <app/createdialogs/caddfriendwidget.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <contacts/page/ccreategroupitemwidget.h>
#include <contacts/page/cgrouptypeitemwidget.h>
#include <contacts/page/clxrfzitemwidget.h>
#include <contacts/page/cwdqzitemwidget.h>
#include <core/responsecheck.h>
#include <data/dataconstants.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/cmessagedb.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/cpersonitemwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/iselectableitem.h>
#include <widgets/showwidgetbyname.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// Row kinds kept in RowKindRole. The first three are also the keys of m_categoryRows and the
// values onAddClicked() tells apart. Kind 0 is shared: a row of kind 0 with a parent is a member,
// without one it is the contacts category.
constexpr int kContactsCategory = 0;
constexpr int kChatGroupsCategory = 1;
constexpr int kCreateRow = 2;
constexpr int kGroupRow = 3;
constexpr int kChatGroupsRow = 5;
constexpr int kFailureRow = 7;
// A ttype of TeamRelationData. Just groups of this type can be edited, get the menu and pass the
// check before a deletion.
constexpr int kUserGroupType = 1;
// The message category whose count is the badge of the friend-request row.
constexpr int kFriendRequests = 2;
constexpr int kActionRename = 1;
constexpr int kActionDelete = 2;

// Gives null for an invalid index and for a row without a widget, which is normal for members out
// of view, so callers test the result. The cast is dynamic because the interface is reached
// sideways from QWidget.
ISelectAbleItem *selectable(QTreeWidget *tree, const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    return dynamic_cast<ISelectAbleItem *>(tree->indexWidget(index));
}

} // namespace

CContactsTreeWidget::CContactsTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
    , m_refreshTimer(new QTimer(this))
    , m_selectTimer(new QTimer(this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("contactsTreeWidget"));
    setHeaderHidden(true);
    setIconSize(QSize(50, 55));
    setFocusPolicy(Qt::NoFocus);
    // The user cannot open or close a branch through the view itself; rows open and close by
    // setExpanded() in code.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(0);
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setStyleSheet(QStringLiteral(
        "QTreeWidget{font:10pt "
        "\"微软雅黑\";color:rgb(102,102,102);background-color:rgb(253,253,253);border:none;}"
        "QTreeWidget::item:hover,QTreeWidget::item:selected{background-color:rgb(235,236,240);}"
        "QScrollBar:vertical{width:10px;background:transparent;}"
        "QScrollBar::handle:vertical{background:rgb(220,220,220);border-radius:4px;min-height:30px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"));
    // Starting a running single-shot timer restarts it, so further requests within the delay still
    // end in one rebuild.
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &CContactsTreeWidget::onTimer);
    connect(m_selectTimer, &QTimer::timeout, this, &CContactsTreeWidget::onSelectTimer);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CContactsTreeWidget::refreshMemberWidgets);
    // The range changes when rows come, go or unfold, which can move members into view without any
    // scrolling.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &CContactsTreeWidget::refreshMemberWidgets);
    connect(this, &QTreeWidget::itemExpanded, this, &CContactsTreeWidget::refreshMemberWidgets);
    connect(this, &QTreeWidget::itemCollapsed, this, &CContactsTreeWidget::refreshMemberWidgets);

    CUserManager *users = CUserManager::instance();
    connect(
        users, &CUserManager::signal_response_getcontacts, this, &CContactsTreeWidget::onResponseGetContacts);
    connect(users, &CUserManager::signal_response_addfriend, this, &CContactsTreeWidget::onResponseAddFriend);
    connect(users, &CUserManager::signal_response_getcontactsFailed, this,
        &CContactsTreeWidget::onContactsFailed);
    // The program asks for the contacts before this page is made: an answer
    // that already came, or failed, counts.
    m_contactsRead = users->contactsRead();
    // m_contactsRead has to be set before this call, because onContactsFailed() does nothing once
    // contacts were read.
    if (users->contactsFailed())
        onContactsFailed();
    connect(
        users, &CUserManager::signal_response_deletefriend, this, &CContactsTreeWidget::onResponseDelFriend);
    connect(users, &CUserManager::signal_response_addgroup, this, &CContactsTreeWidget::onResponseAddGroup);
    connect(users, &CUserManager::signal_response_updategroupinfo, this,
        &CContactsTreeWidget::onResponseUpdateGroupInfo);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingrequestmessage, this,
        &CContactsTreeWidget::onResponseComingRequestMessage);
    connect(CUserManager::instance(), &CUserManager::signal_deleteGroupResult, this,
        [this](qint64, bool ok, const QString &message) { onResponseDeleteGroup(ok, message); });

    m_menu->setStyleSheet(QStringLiteral("QMenu{background:white;color:black;font:10pt \"宋体\";}"
                                         "QMenu::item:selected{background:#CCDAE7;}"));
    QAction *rename = m_menu->addAction(QStringLiteral("重命名"));
    QAction *remove = m_menu->addAction(QStringLiteral("删除该组"));
    connect(rename, &QAction::triggered, this, [this] { onActionClicked(kActionRename); });
    connect(remove, &QAction::triggered, this, [this] { onActionClicked(kActionDelete); });

    CTeamManager::instance()->GetProjects(0, 999);
}

CContactsTreeWidget::~CContactsTreeWidget()
{
    // The rows go after this part of the tree: an editor losing its focus
    // then must not reach the tree any more.
    const QList<QObject *> rows = findChildren<QObject *>();
    // findChildren() searches the whole subtree, so this reaches the row widgets under the
    // viewport as well as the timers and the menu. Only their connections to this tree are cut.
    for (QObject *row : rows)
        QObject::disconnect(row, nullptr, this, nullptr);
}

// Null for an unknown key, and also for kChatGroupsKey, whose row lies in the same map but carries
// a widget of another class.
CLxrFzItemWidget *CContactsTreeWidget::groupWidget(qint64 key) const
{
    QTreeWidgetItem *row = m_groupRows.value(key);
    return row ? qobject_cast<CLxrFzItemWidget *>(itemWidget(row, 0)) : nullptr;
}

CWdqzItemWidget *CContactsTreeWidget::chatGroupsWidget() const
{
    QTreeWidgetItem *row = m_groupRows.value(kChatGroupsKey);
    return row ? qobject_cast<CWdqzItemWidget *>(itemWidget(row, 0)) : nullptr;
}

void CContactsTreeWidget::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    refreshMemberWidgets();
}

void CContactsTreeWidget::refreshMemberWidgets()
{
    const int height = viewport()->height();
    // First pass: release what is far away. With a view 600 px high, a member whose top is at 2400
    // keeps its widget and one at 2401 loses it. The set holds bare pointers, so a member row must
    // be taken out with forgetMemberWidget() before it is deleted, or this loop would use a dead
    // row.
    for (auto it = m_madeMembers.begin(); it != m_madeMembers.end();) {
        QTreeWidgetItem *member = *it;
        const QRect rect = visualItemRect(member);
        // A collapsed group's members have no rectangle.
        if (rect.isValid() && rect.bottom() >= -kKeepPixels && rect.top() <= height + kKeepPixels) {
            ++it;
            continue;
        }
        // Taking the widget off the row also schedules its deletion; the row itself stays and can
        // get a new widget later.
        removeItemWidget(member, 0);
        it = m_madeMembers.erase(it);
    }
    // Second pass: start at the top row of the view and step back up to kAroundRows rows, so that
    // a short scroll upwards meets finished widgets. An empty tree gives null and both loops are
    // skipped.
    QTreeWidgetItem *row = itemAt(1, 1);
    for (int i = 0; row && i < kAroundRows; ++i) {
        QTreeWidgetItem *above = itemAbove(row);
        if (!above)
            break;
        row = above;
    }
    int below = 0;
    // Counting the rows that start below the view ends the walk shortly after its lower edge, so
    // the cost depends on the view and not on the size of the address book.
    for (; row && below <= kAroundRows; row = itemBelow(row)) {
        if (visualItemRect(row).top() >= height)
            ++below;
        QTreeWidgetItem *group = row->parent();
        // Only member rows that have no widget yet go on; the test for a parent keeps out the
        // contacts category, which is of kind 0 too.
        if (row->data(0, RowKindRole).toInt() != 0 || !group || itemWidget(row, 0))
            continue;
        // The group's widget builds the widgets of its members. Rows under a parent with another
        // widget class give a null owner and are passed over.
        auto *owner = qobject_cast<CLxrFzItemWidget *>(itemWidget(group, 0));
        CPersonItemWidget *widget = owner ? owner->makeMemberWidget(row) : nullptr;
        if (!widget)
            continue;
        setItemWidget(row, 0, widget);
        m_madeMembers.insert(row);
        // The selected look lives in the widget, so a current row that was scrolled away and back
        // has to be marked again.
        if (row == currentItem())
            widget->setSelected(true, false);
    }
}

bool CContactsTreeWidget::isSelectTimerActive() const
{
    return m_selectTimer->isActive();
}

// Makes the text the group rows are sorted by, in descending order: type 6 comes first, then 4, 2,
// the rest and last type 3. A group of type 1 named "Work" gives "3_Work" and stands below "6_..."
// and above "2_...". The weights have one digit each, so comparing them as text keeps their order;
// within one weight the names run backwards.
QString CContactsTreeWidget::groupSortKey(const TeamRelationData &group)
{
    int weight = 3;
    switch (group.ttype) {
    case 6:
        weight = 6;
        break;
    case 4:
        weight = 5;
        break;
    case 2:
        weight = 4;
        break;
    case 3:
        weight = 2;
        break;
    default:
        break;
    }
    return QStringLiteral("%1_%2").arg(weight).arg(group.tname);
}

// ------------------------------------------------------------------ refresh

void CContactsTreeWidget::requestRefresh()
{
    // The flag stays set until a paint takes it, so a request made while the tree is hidden is not
    // lost.
    m_refreshPending = true;
    viewport()->update();
}

void CContactsTreeWidget::markForRefresh()
{
    requestRefresh();
}

void CContactsTreeWidget::onResponseGetContacts()
{
    m_contactsRead = true;
    requestRefresh();
}

void CContactsTreeWidget::onContactsFailed()
{
    // Contacts once read stay as they are; until then the tree (perhaps only
    // its category rows) says why it shows no contacts.
    if (m_contactsRead || m_failureRow)
        return;
    m_failureRow = newRow(kFailureRow, 0);
    // The row must be in the tree before setItemWidget() below, which needs its index. It goes
    // above the category rows, whether or not they exist yet.
    insertTopLevelItem(0, m_failureRow);
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("contactsFailure"));
    auto *row = new QHBoxLayout(widget);
    auto *text = new QLabel(QStringLiteral("通讯录加载失败"), widget);
    text->setObjectName(QStringLiteral("failureText"));
    text->setStyleSheet(QStringLiteral("color:#999999;"));
    row->addWidget(text);
    auto *retry = new QPushButton(QStringLiteral("重试"), widget);
    retry->setObjectName(QStringLiteral("btnRetry"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setFlat(true);
    retry->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:#409cf2;}"
                                        "QPushButton:hover{color:#73bbff;}"));
    row->addWidget(retry);
    row->addStretch();
    setItemWidget(m_failureRow, 0, widget);
    connect(retry, &QPushButton::clicked, this, [this] {
        // The row goes at the next turn of the loop, not under its own click.
        QMetaObject::invokeMethod(
            this, [this] { removeFailureRow(); }, Qt::QueuedConnection);
        CUserManager::instance()->GetContacts();
    });
}

// Called both by the retry button and by onTimer() once contacts were read; whichever comes second
// finds a null pointer and does nothing.
void CContactsTreeWidget::removeFailureRow()
{
    if (!m_failureRow)
        return;
    QWidget *widget = itemWidget(m_failureRow, 0);
    removeItemWidget(m_failureRow, 0);
    delete widget;
    delete m_failureRow;
    m_failureRow = nullptr;
}

void CContactsTreeWidget::onResponseAddGroup(qlonglong id)
{
    Q_UNUSED(id)
    requestRefresh();
}

void CContactsTreeWidget::onResponseAddFriend(qlonglong id)
{
    if (id != 0 && id != -1)
        requestRefresh();
}

void CContactsTreeWidget::paintEvent(QPaintEvent *event)
{
    if (m_refreshPending && isVisible()) {
        // Cleared before the timer starts: a request that arrives during the delay sets the flag
        // again and gets its own paint and start.
        m_refreshPending = false;
        m_refreshTimer->start(kRefreshDelayMs);
    }
    QTreeWidget::paintEvent(event);
}

void CContactsTreeWidget::onTimer()
{
    // A refresh asked for while the rows are built (during a yield) runs
    // after this one, never inside it.
    if (m_building) {
        requestRefresh();
        return;
    }
    if (m_contactsRead)
        removeFailureRow();
    // Made once, in this order. Contact groups become children of the first row, so the create row
    // stays below them however many there are.
    if (m_categoryRows.isEmpty()) {
        addCategoryRow(QStringLiteral("联系人"), kContactsCategory);
        addCreateGroupRow();
        addCategoryRow(QStringLiteral("我的群组"), kChatGroupsCategory);
    }
    // syncGroupRows() lets events run and the tree may be destroyed meanwhile. Each later use of a
    // member, even resetting m_building, therefore depends on this pointer.
    QPointer<CContactsTreeWidget> alive(this);
    m_building = true;
    syncGroupRows();
    if (alive)
        refreshChatGroupsRow();
    if (alive)
        m_building = false;
}

// The row belongs to no tree yet; the caller has to insert it. The fixed size hint gives a row its
// 50 px even without a widget, so positions and the scroll range hold while member widgets come
// and go.
QTreeWidgetItem *CContactsTreeWidget::newRow(int kind, qint64 id)
{
    auto *row = new QTreeWidgetItem;
    row->setData(0, RowKindRole, kind);
    row->setData(0, RowIdRole, id);
    row->setSizeHint(0, QSize(220, 50));
    return row;
}

void CContactsTreeWidget::addCategoryRow(const QString &title, int kind)
{
    QTreeWidgetItem *row = newRow(kind, 0);
    // Inserted first, because both setItemWidget() and setExpanded() have no effect on a row
    // outside the tree.
    addTopLevelItem(row);
    m_categoryRows.insert(kind, row);
    auto *widget = new CGroupTypeItemWidget;
    widget->setName(title);
    widget->setType(kind);
    connect(widget, &CGroupTypeItemWidget::signal_add, this, &CContactsTreeWidget::onAddClicked);
    setItemWidget(row, 0, widget);
    row->setExpanded(true);
}

void CContactsTreeWidget::addCreateGroupRow()
{
    QTreeWidgetItem *row = newRow(kCreateRow, 0);
    addTopLevelItem(row);
    m_categoryRows.insert(kCreateRow, row);
    auto *widget = new CCreateGroupItemWidget;
    connect(widget, &CCreateGroupItemWidget::signal_add, this, &CContactsTreeWidget::onAddClicked);
    setItemWidget(row, 0, widget);
}

void CContactsTreeWidget::removeGroupRow(qint64 key)
{
    QTreeWidgetItem *row = m_groupRows.take(key);
    if (!row)
        return;
    if (auto *widget = qobject_cast<CLxrFzItemWidget *>(itemWidget(row, 0))) {
        // Deleting the row deletes its child rows as well, and m_madeMembers may hold pointers to
        // them. The members are therefore cleared while the row and its widget still exist.
        widget->clearMembers();
        removeItemWidget(row, 0);
        delete widget;
    }
    delete row;
}

void CContactsTreeWidget::syncGroupRows()
{
    // A local copy, so the loop below walks a stable list even if the manager's groups change
    // while events run.
    const QMap<qint64, TeamRelationData> groups = CUserManager::instance()->allContactGroups();
    QList<qint64> keys = m_groupRows.keys();
    // The chat-groups row shares the map but is no contact group; left in the list, it would be
    // removed as unknown. The loop runs over a copied key list because removeGroupRow() changes
    // the map.
    keys.removeAll(kChatGroupsKey);
    for (qint64 key : keys) {
        if (!groups.contains(key))
            removeGroupRow(key);
    }
    QPointer<CContactsTreeWidget> alive(this);
    bool reorder = false;
    for (const TeamRelationData &group : groups) {
        if (QTreeWidgetItem *row = m_groupRows.value(group.teamId)) {
            const QString key = groupSortKey(group);
            if (row->text(0) != key) {
                row->setText(0, key);
                reorder = true;
            }
            // The row's new member rows yield: the tree may be gone after them.
            if (CLxrFzItemWidget *widget = groupWidget(group.teamId))
                widget->setGroup(row, group);
            if (!alive)
                return;
            continue;
        }
        addGroupRow(group);
        reorder = true;
        if (!alive)
            return;
        // Lets the view paint between new rows. No row pointer is kept across this call: the next
        // round looks its row up in m_groupRows again.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive)
            return;
    }
    // The groups among themselves, and only when one came or changed its
    // place (each group sorts its own members): a sort of the whole tree
    // compares every contact in the locale again.
    if (reorder)
        m_categoryRows.value(kContactsCategory)->sortChildren(0, Qt::DescendingOrder);
}

void CContactsTreeWidget::addGroupRow(const TeamRelationData &group)
{
    QTreeWidgetItem *row = newRow(kGroupRow, group.teamId);
    row->setText(0, groupSortKey(group));
    row->setData(0, GroupTypeRole, group.ttype);
    m_groupRows.insert(group.teamId, row);
    m_categoryRows.value(kContactsCategory)->addChild(row);
    auto *widget = new CLxrFzItemWidget;
    widget->setTree(this);
    widget->setId(group.teamId);
    if (group.ttype == kUserGroupType) {
        widget->setEditable(true);
        connect(widget, &CLxrFzItemWidget::signal_delete, this, &CContactsTreeWidget::onDeleteGroupClicked);
    }
    // Requests may have come in before this row existed, when onResponseComingRequestMessage() had
    // no badge to set, so the count is fetched here once.
    if (group.ttype == 6)
        widget->setBadge(CMessageManager::instance()->messageCount(kFriendRequests));
    setItemWidget(row, 0, widget);
    // Last on purpose: filling in the members can let events run and the tree may be gone
    // afterwards, so nothing here touches it after this call.
    widget->setGroup(row, group);
}

// Refreshes one group in place. The sort text is left alone, so a renamed group keeps its position
// until the next syncGroupRows() sees the changed key and sorts.
void CContactsTreeWidget::updateGroupRow(qint64 id)
{
    TeamRelationData group;
    QTreeWidgetItem *row = m_groupRows.value(id);
    if (!row || !CUserManager::instance()->contactGroupById(id, group))
        return;
    if (CLxrFzItemWidget *widget = groupWidget(id))
        widget->setGroup(row, group);
}

void CContactsTreeWidget::onResponseUpdateGroupInfo(qlonglong id)
{
    updateGroupRow(id);
}

void CContactsTreeWidget::refreshChatGroupsRow()
{
    if (!m_groupRows.contains(kChatGroupsKey))
        addChatGroupsRow();
    if (CWdqzItemWidget *widget = chatGroupsWidget())
        widget->refresh();
}

void CContactsTreeWidget::addChatGroupsRow()
{
    QTreeWidgetItem *row = newRow(kChatGroupsRow, kChatGroupsKey);
    m_categoryRows.value(kChatGroupsCategory)->addChild(row);
    m_groupRows.insert(kChatGroupsKey, row);
    auto *widget = new CWdqzItemWidget;
    widget->setTree(this, row);
    setItemWidget(row, 0, widget);
}

// ----------------------------------------------------------- current row

void CContactsTreeWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The old row loses its mark only if the new one has a widget to take it. The previous row may
    // have no widget any more, hence the second test.
    if (ISelectAbleItem *now = selectable(this, current)) {
        now->setSelected(true, false);
        if (ISelectAbleItem *before = selectable(this, previous))
            before->setSelected(false, false);
    }
    QTreeWidgetItem *row = itemFromIndex(current);
    if (!row)
        return;
    const int kind = row->data(0, RowKindRole).toInt();
    // Member and category rows end here, so m_currentGroupId keeps the last group chosen.
    if (kind != kGroupRow && kind != kChatGroupsRow && kind != 6)
        return;
    m_currentGroupId = row->data(0, RowIdRole).toLongLong();
    if (m_currentGroupId == kNewFriendsKey) {
        m_selectedSpecial = kNewFriendsKey;
        // Forgetting the chat makes activate() bring back the friend requests on the next visit,
        // since a remembered chat takes precedence there.
        m_chatTargetId = -1;
        emit signal_groupitemclicked(kNewFriendsKey, QString());
    }
}

// Remembers the partner before telling the page, so that activate() can send the same signal again
// later.
void CContactsTreeWidget::onResponseChatClicked(int type, qint64 id)
{
    m_chatTargetId = id;
    m_chatTargetType = type;
    emit signal_chatclicked(type, id);
}

void CContactsTreeWidget::onResponseDelFriend(qlonglong id)
{
    if (m_chatTargetId == id) {
        m_chatTargetId = -1;
        m_chatTargetType = 0;
    }
}

void CContactsTreeWidget::closeChatOfItem(QTreeWidgetItem *item)
{
    // Also while the address book is not shown (a group left from its chat,
    // or by a push while another page is open): a remembered chat of a group
    // that is gone would come back on the next visit and send into it.
    if (!item || !itemWidget(item, 0))
        return;
    const qint64 id = item->data(0, RowIdRole).toLongLong();
    if (id != m_chatTargetId)
        return;
    m_chatTargetId = -1;
    m_chatTargetType = 0;
    // A group's chat is a team chat: it goes whatever the bridge's account test says.
    dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
    // The box may meanwhile show another conversation, which has to stay. Its session id is text,
    // so id 123 is compared as "123".
    if (box && box->GetSessionId() == QString::number(id).toStdString())
        dvz_comp::CSessionWindowHelper::HideSessionWindow();
}

void CContactsTreeWidget::activate()
{
    // A group or company chat (its kind is the record's category: 4, 5)
    // comes back only while the user is still in it.
    constexpr int kCompanyCategory = 5;
    TaskBo group;
    if (m_chatTargetId != -1
        && (m_chatTargetType == kChatGroupCategory || m_chatTargetType == kCompanyCategory)
        && !CChatGroupManager::instance()->groupByImTeamId(m_chatTargetId, group)) {
        m_chatTargetId = -1;
        m_chatTargetType = 0;
    }
    // A remembered chat wins, then the friend requests; id 0 tells the page that there is neither.
    if (m_chatTargetId != -1)
        emit signal_chatclicked(m_chatTargetType, m_chatTargetId);
    else if (m_selectedSpecial == kNewFriendsKey)
        emit signal_groupitemclicked(kNewFriendsKey, QString());
    else
        emit signal_groupitemclicked(0, QString());
}

// Rows are built with a delay, so the wanted one may not exist yet. The key is then kept in
// m_currentGroupId and looked for at each tick. A second call during the wait replaces the key but
// does not restart the count.
void CContactsTreeWidget::selectRow(qint64 key)
{
    m_currentGroupId = key;
    if (m_groupRows.contains(key)) {
        selectRowNow(key);
        return;
    }
    if (!m_selectTimer->isActive()) {
        m_selectTicks = 0;
        m_selectTimer->start(kSelectIntervalMs);
    }
}

void CContactsTreeWidget::onSelectTimer()
{
    if (m_groupRows.contains(m_currentGroupId)) {
        m_selectTimer->stop();
        const qint64 key = m_currentGroupId;
        // The key is copied first because this field is cleared here and may be written again by
        // currentChanged() during the selection.
        m_currentGroupId = 0;
        selectRowNow(key);
        return;
    }
    // A key that never gets a row does not keep the timer running for ever.
    if (++m_selectTicks >= kSelectTicks)
        m_selectTimer->stop();
}

void CContactsTreeWidget::selectRowNow(qint64 key)
{
    QTreeWidgetItem *row = m_groupRows.value(key);
    if (!row)
        return;
    // Setting the row that is already current causes no currentChanged(), so choosing the friend
    // requests again is handled here by clearing their messages.
    if (currentItem() == row && key == kNewFriendsKey)
        CMessageManager::instance()->clearMessage(kFriendRequests, 0);
    setCurrentItem(row);
}

// ---------------------------------------------------------------- the menu

void CContactsTreeWidget::mousePressEvent(QMouseEvent *event)
{
    // Kept for contextMenuEvent(), which falls back to the pressed position when there is no
    // current row.
    m_pressPos = event->pos();
    QTreeWidget::mousePressEvent(event);
}

void CContactsTreeWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidgetItem *row = currentItem();
    if (!row)
        row = itemAt(m_pressPos);
    // The menu is for the user's own groups. Id 0 is the row still being named, which the manager
    // does not know yet.
    if (!row || row->data(0, RowKindRole).toInt() != kGroupRow || row->data(0, RowIdRole).toLongLong() == 0
        || row->data(0, GroupTypeRole).toInt() != kUserGroupType)
        return;
    // popup() returns at once, so the id has to be stored for the action that is triggered later.
    m_currentGroupId = row->data(0, RowIdRole).toLongLong();
    m_menu->popup(event->globalPos());
}

void CContactsTreeWidget::onActionClicked(int action)
{
    if (action == kActionRename)
        doActionRenameGroup();
    else if (action == kActionDelete)
        doActionDeleteGroup();
}

void CContactsTreeWidget::doActionRenameGroup()
{
    if (CLxrFzItemWidget *widget = groupWidget(m_currentGroupId))
        widget->startEdit(true);
    viewport()->update();
}

void CContactsTreeWidget::doActionDeleteGroup()
{
    onDeleteGroupClicked(m_currentGroupId);
}

// ------------------------------------------------------- adding and deleting

void CContactsTreeWidget::onAddClicked(int kind)
{
    if (kind == kContactsCategory) {
        ShowWidgetByName<CAddFriendWidget>(QStringLiteral("CAddFriendWidget"), QStringLiteral("添加好友"));
    } else if (kind == kChatGroupsCategory) {
        ShowWidgetByName<CAddChatGroupWidget>(
            QStringLiteral("CAddChatGroupWidget"), QStringLiteral("添加分组"));
    } else if (kind == kCreateRow && !m_pendingRow) {
        // Key 0 has room for one unnamed group, so further clicks do nothing until the first row
        // is gone.
        addNewGroupRow();
    }
}

void CContactsTreeWidget::addNewGroupRow()
{
    QTreeWidgetItem *category = m_categoryRows.value(kContactsCategory);
    if (!category)
        return;
    QTreeWidgetItem *row = newRow(kGroupRow, kPendingKey);
    row->setData(0, GroupTypeRole, kUserGroupType);
    // Appended without sorting, so the new row stands last among the groups, right above the
    // create row.
    category->addChild(row);
    m_groupRows.insert(kPendingKey, row);
    auto *widget = new CLxrFzItemWidget;
    widget->setTree(this);
    widget->setId(kPendingKey);
    widget->setEditable(true);
    widget->setName(QString());
    connect(widget, &CLxrFzItemWidget::signal_delete, this, &CContactsTreeWidget::onDeleteGroupClicked);
    setItemWidget(row, 0, widget);
    m_pendingRow = widget;
    category->setExpanded(true);
    // Folding and unfolding runs refreshMemberWidgets() through both tree signals, before the
    // editor opens.
    category->setExpanded(false);
    category->setExpanded(true);
    widget->startEdit(true);
}

void CContactsTreeWidget::removeNewGroupRow()
{
    // The widget asked for this from its own signal: it goes later, but a
    // new pending row may be made at once.
    m_pendingRow = nullptr;
    QTreeWidgetItem *row = m_groupRows.take(kPendingKey);
    if (!row)
        return;
    if (QWidget *widget = itemWidget(row, 0)) {
        removeItemWidget(row, 0);
        widget->deleteLater();
    }
    delete row;
}

void CContactsTreeWidget::onDeleteGroupClicked(qint64 id)
{
    // A group that was never saved is dropped without asking the user or the manager.
    if (id == kPendingKey) {
        removeNewGroupRow();
        return;
    }
    // The dialog answers later by a signal without an id; onWarnDeleteGroupSelectOk() reads it
    // from here.
    m_selectedSpecial = id;
    TeamRelationData group;
    if (!CUserManager::instance()->contactGroupById(id, group))
        return;
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除提醒")));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("确定要删除所选分组？删除后该组联系人将移至“我的好友”"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CContactsTreeWidget::onWarnDeleteGroupSelectOk);
}

void CContactsTreeWidget::onWarnDeleteGroupSelectOk()
{
    // Looked up anew, because the group may have gone or changed while the dialog was open.
    TeamRelationData group;
    if (!CUserManager::instance()->contactGroupById(m_selectedSpecial, group)
        || group.ttype != kUserGroupType)
        return;
    // The name is kept for the tip, as the group may no longer be known when the answer comes. A
    // name that is not null also marks a deletion asked for here.
    m_deletingName = group.tname;
    CUserManager::instance()->DeleteGroup(group.teamId);
}

void CContactsTreeWidget::onResponseDeleteGroup(bool ok, const QString &message)
{
    // A result without a deletion started from this tree shows no tip. The name is reset below, so
    // one request gives at most one tip.
    if (m_deletingName.isNull())
        return;
    const QString name = m_deletingName;
    m_deletingName = QString();
    // The tip follows the service's answer, not the asking.
    if (ok) {
        CTools::showTip(QStringLiteral("你已成功删除分组") + name);
        return;
    }
    CTools::showTip(message.isEmpty() ? QStringLiteral("删除分组失败") : message);
}

// -------------------------------------------------------- friend requests

void CContactsTreeWidget::onResponseComingRequestMessage(int category, qlonglong, qlonglong, const QVariant &)
{
    if (category != kFriendRequests)
        return;
    // Without the row there is nothing to update: addGroupRow() reads the count itself when it
    // makes the row.
    CLxrFzItemWidget *widget = groupWidget(kNewFriendsKey);
    if (!widget)
        return;
    const int count = CMessageManager::instance()->messageCount(kFriendRequests);
    widget->setBadge(count);
    // The widget was found, so the row in the map is not null and a tree without a current row
    // cannot match it.
    if (currentItem() == m_groupRows.value(kNewFriendsKey) && count != 0)
        CMessageDB::instance()->GetMessages(kFriendRequests, false);
}
