/*
 * Builds the address-book pages as card lists driven by a model of record keys, over a shared body
 * that can switch between the cards and a loading, empty or failure state. On the two group pages
 * refreshPage sends requests to the manager singletons; their signals set m_rebuild and call
 * update(), and a later paint starts the rebuild. That rebuild drops keys that are gone, adds new
 * ones and picks the state to show. The members page puts a 100 ms timer between paint and rebuild
 * and adds cards in batches. The device page sends no request and has no states.
 */
#include <contacts/page/cmemberspages.h>

#include <app/createdialogs/caddchatgroupwidget.h>
#include <app/createdialogs/caddfriendwidget.h>
#include <contacts/page/cmembercards.h>
#include <core/methodtype.h>
#include <core/records/taskbo.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/requestended.h>
#include <widgets/cards/ccardgridview.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/lists/ckeylistmodel.h>
#include <widgets/lists/failurepane.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both as the request argument of GetChatGroups and as the filter on summaryBean.tcategory,
// so the two have to change together.
constexpr int kDiscussionCategory = 4;
// These three are compared with TeamRelationData::ttype: 1 shows the rename and delete buttons, 2
// gets the empty state with the invitation, 3 lets the person cards offer adding a friend.
constexpr int kOwnGroupType = 1;
constexpr int kFriendsGroupType = 2;
constexpr int kStrangersGroupType = 3;
constexpr int kCardWidth = 324;
constexpr int kShortCardHeight = 108;
constexpr int kPersonCardHeight = 200;

const char kAccentButton[] = "QPushButton{background-color:#409cf2;color:#ffffff;font:14px \"微软雅黑\";"
                             "border:none;border-radius:3px;}QPushButton:hover{background-color:#73bbff;}";

} // namespace

CMembersPageBase::CMembersPageBase(
    const QString &objectName, const QString &title, bool withStates, const QSize &cardSize, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_model(new CKeyListModel(this))
    , m_items(new CCardGridView)
{
    // Set before anything else because showEmpty compares objectName() to decide whether the hint
    // is shown; renaming a page changes that choice.
    setObjectName(objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("widget"));
    bar->setFixedHeight(68);
    // Lets the style sheet paint the background and border of a plain QWidget. The #widget
    // selector keeps the rule from reaching the labels and buttons inside the bar.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#widget{border-bottom:1px solid #dbdbdb;background-color:rgb(253,253,253);}"));
    m_titleLayout = new QHBoxLayout(bar);
    m_titleLayout->setSpacing(6);
    m_titleLayout->setContentsMargins(30, 0, 30, 0);
    m_title->setObjectName(QStringLiteral("labelGroupInfo"));
    m_title->setStyleSheet(QStringLiteral("QLabel{font:18px \"微软雅黑\";color:rgb(51,51,51);}"));
    m_titleLayout->addWidget(m_title);
    // The stretch keeps the title at the left; a widget a derived page adds after it lands at the
    // right edge.
    m_titleLayout->addStretch();
    layout->addWidget(bar);

    m_items->setObjectName(QStringLiteral("itemswidget"));
    m_items->setStyleSheet(
        QStringLiteral("QAbstractItemView#itemswidget{background-color:rgb(237,239,245);}"));
    m_items->setCardSize(cardSize);
    m_items->setCardMargins(QMargins(19, 19, 19, 19));
    m_items->setModel(m_model);
    // Without states the cards go straight into the page and m_stack and the state widgets stay
    // null. That is why the state methods test m_stack first, and why such a page must not touch
    // actionButton().
    if (!withStates) {
        layout->addWidget(m_items, 1);
        return;
    }
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // The order of the two addWidget calls on the stack matters: the cards become index 0 and the
    // state page index 1, and those numbers are used directly below.
    m_stack->addWidget(m_items);
    auto *statePage = new QWidget;
    statePage->setObjectName(QStringLiteral("page_2"));
    // A click on the state page takes the focus, so an open rename editor loses it and finishes
    // editing.
    statePage->setFocusPolicy(Qt::ClickFocus);
    auto *stateRow = new QHBoxLayout(statePage);
    stateRow->setContentsMargins(0, 200, 0, 0);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("widget_3"));
    column->setFixedWidth(300);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(10);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    auto *pictures = new QHBoxLayout;
    m_loading = new QLabel;
    m_loading->setObjectName(QStringLiteral("labelloading"));
    m_loading->setFixedWidth(100);
    m_loading->setAlignment(Qt::AlignCenter);
    m_noData = new QLabel;
    m_noData->setObjectName(QStringLiteral("labelnodata"));
    m_noData->setFixedSize(120, 120);
    m_noData->setStyleSheet(QStringLiteral("image: url(:/style/blue/wushuju/team_icon.png);"));
    pictures->addStretch();
    pictures->addWidget(m_loading);
    pictures->addWidget(m_noData);
    pictures->addStretch();
    columnLayout->addLayout(pictures);
    columnLayout->addSpacing(13);
    m_info = new QLabel;
    m_info->setObjectName(QStringLiteral("labelinfo"));
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setStyleSheet(QStringLiteral("QLabel{font:14px \"微软雅黑\";color:#999999;}"));
    columnLayout->addWidget(m_info);
    m_hint = new QLabel(QStringLiteral("快去邀请他们一起来体验吧"));
    m_hint->setObjectName(QStringLiteral("label_3"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setStyleSheet(QStringLiteral("QLabel{font:12px \"微软雅黑\";color:#aaaaaa;}"));
    columnLayout->addWidget(m_hint);
    columnLayout->addSpacing(13);
    m_action = new QPushButton;
    m_action->setObjectName(QStringLiteral("pushButton"));
    m_action->setFixedSize(300, 58);
    m_action->setIcon(QIcon(QStringLiteral(":/style/blue/xiangmu/tile_add_n.png")));
    m_action->setIconSize(QSize(16, 16));
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setStyleSheet(QLatin1String(kAccentButton));
    columnLayout->addWidget(m_action);
    m_retry = FailurePane::makeRetryButton();
    m_retry->hide();
    columnLayout->addWidget(m_retry);
    // The lambda makes a virtual call at click time, so a page's own retryLoad runs although the
    // connection is made in the base constructor.
    connect(m_retry, &QPushButton::clicked, this, [this] { retryLoad(); });
    columnLayout->addStretch();
    stateRow->addStretch();
    stateRow->addWidget(column);
    stateRow->addStretch();
    m_stack->addWidget(statePage);
    layout->addWidget(m_stack, 1);
}

// Loading, empty and failure share stack page 1 and are told apart by their hidden parts: a shown
// loading label means waiting, a shown retry button means failure, neither means empty. isHidden()
// asks for the widget's own flag, so the answer also holds while the whole page is off screen,
// where isVisible() would be false.
bool CMembersPageBase::isLoading() const
{
    return m_stack && m_stack->currentIndex() == 1 && !m_loading->isHidden();
}

bool CMembersPageBase::failureShown() const
{
    return m_stack && m_stack->currentIndex() == 1 && !m_retry->isHidden();
}

void CMembersPageBase::showLoading()
{
    if (!m_stack)
        return;
    // The movie is made on the first wait and reused later; as a child of the page it is deleted
    // with it.
    if (!m_movie) {
        m_movie = new QMovie(QStringLiteral(":/style/blue/gif/loading_100.gif"), QByteArray(), this);
        m_loading->setMovie(m_movie);
        m_movie->start();
    }
    m_loading->show();
    for (QWidget *part :
        {static_cast<QWidget *>(m_noData), static_cast<QWidget *>(m_info), static_cast<QWidget *>(m_hint),
            static_cast<QWidget *>(m_action), static_cast<QWidget *>(m_retry)})
        part->hide();
    m_stack->setCurrentIndex(1);
}

void CMembersPageBase::showEmpty(const QString &info, bool withAction)
{
    if (!m_stack)
        return;
    m_loading->hide();
    m_noData->show();
    m_info->setText(info);
    m_info->show();
    // The hint asks the user to invite friends, which fits only the members page; the chat-group
    // page shows its button without it.
    m_hint->setVisible(withAction && objectName() == QLatin1String("CGroupMembersPage"));
    m_action->setVisible(withAction);
    m_retry->hide();
    m_stack->setCurrentIndex(1);
}

void CMembersPageBase::showList()
{
    if (m_stack)
        m_stack->setCurrentIndex(0);
}

void CMembersPageBase::showFailure(const QString &reason)
{
    if (!m_stack)
        return;
    m_loading->hide();
    m_noData->show();
    m_info->setText(reason);
    m_info->show();
    m_hint->hide();
    m_action->hide();
    m_retry->show();
    m_stack->setCurrentIndex(1);
}

// Acts only while the page is waiting, so a request that fails after cards or an empty state came
// up doesn't replace them.
void CMembersPageBase::endWaitWithout(const QString &reason, bool hasKnown)
{
    if (!isLoading())
        return;
    if (hasKnown)
        showList();
    else
        showFailure(reason);
}

// Passes 0 because the pages that use this version ignore the id. A page whose refreshPage stores
// the id has to override this, as CGroupMembersPage does.
void CMembersPageBase::retryLoad()
{
    showLoading();
    refreshPage(0);
}

// ------------------------------------------------------------ chat groups

CCharGroupsPage::CCharGroupsPage(QWidget *parent)
    : CMembersPageBase(QStringLiteral("CCharGroupsPage"), QStringLiteral("我的群组(1)"), true,
        QSize(kCardWidth, kShortCardHeight), parent)
{
    // The first callback makes an empty card and relays its chat signal; the second fills it from
    // m_records by the row's key. An id missing from m_records would give a default TaskBo, so
    // model and records must stay in step.
    itemsWidget()->setCardFactory(
        [this](const QModelIndex &) {
            auto *card = new CGroupScrollItemWidget;
            connect(card, &CGroupScrollItemWidget::signal_chatclicked, this,
                &CCharGroupsPage::signal_chatclicked);
            return card;
        },
        [this](QWidget *card, const QModelIndex &index) {
            static_cast<CGroupScrollItemWidget *>(card)->setGroup(
                m_records.value(index.data(CKeyListModel::KeyRole).toLongLong()));
            return true;
        });
    actionButton()->setText(QStringLiteral("新建群组"));
    connect(actionButton(), &QPushButton::clicked, this, &CCharGroupsPage::on_pushButton_clicked);
    // The page starts in the loading state before any request is sent; the first answer or failure
    // ends it.
    showLoading();
    CChatGroupManager *groups = CChatGroupManager::instance();
    connect(groups, &CChatGroupManager::signal_response_getchatgroups, this,
        &CCharGroupsPage::onResponseGetChatGroups);
    connect(groups, &CChatGroupManager::signal_response_addchatgroup, this,
        &CCharGroupsPage::onResponseGetChatGroups);
    // Companies come from the project list, so its answer triggers the same rebuild as the
    // chat-group answers.
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CCharGroupsPage::onResponseGetChatGroups);
    // Only the end of the chat-group request is treated as a failure of this page; a project
    // request that ends this way changes nothing here.
    datarequest::onRequestEnded(groups, this, [this](int type, const QVariant &, const QString &message) {
        if (type == MethodType_GetChatGroups)
            onListFailed(message);
    });
    // Runs after the slot connected above, but the rebuild waits for a paint, so the old failure
    // text is already gone when rebuildRows reads it.
    connect(
        groups, &CChatGroupManager::signal_response_getchatgroups, this, [this] { m_listFailure.clear(); });
}

void CCharGroupsPage::onListFailed(const QString &message)
{
    // Kept beyond this call: if a later rebuild, for example after a project answer, finds no
    // rows, it shows this reason instead of the empty state.
    m_listFailure = message.isEmpty() ? QStringLiteral("群组获取失败") : message;
    // The groups and companies known from before stay on show; without
    // them the reason replaces the loading or an empty page that would
    // claim there are no groups.
    const bool known = !CChatGroupManager::instance()->chatGroupMap().isEmpty()
        || !CChatGroupManager::instance()->companyMap().isEmpty();
    // Asked before endWaitWithout, since showList ends the loading state. The rebuild is needed
    // because the known groups may not have been turned into cards yet.
    if (known && isLoading()) {
        m_rebuild = true;
        update();
    }
    if (known)
        endWaitWithout(m_listFailure, true);
    else
        showFailure(m_listFailure);
}

// Sends the two requests and leaves the visible state alone; loading is shown by the constructor
// or by retryLoad. The id is not used.
void CCharGroupsPage::refreshPage(qint64)
{
    CChatGroupManager::instance()->GetChatGroups(0, 999, kDiscussionCategory);
    CTeamManager::instance()->GetProjects(0, 999);
}

void CCharGroupsPage::onResponseGetChatGroups()
{
    // An answer that comes while the page is hidden sets no flag, so it causes no rebuild by
    // itself.
    if (!isVisible())
        return;
    m_rebuild = true;
    update();
}

void CCharGroupsPage::on_pushButton_clicked()
{
    ShowWidgetByName<CAddChatGroupWidget>(QStringLiteral("CAddChatGroupWidget"), QStringLiteral("添加分组"));
}

void CCharGroupsPage::paintEvent(QPaintEvent *event)
{
    if (m_rebuild) {
        // Cleared before the rebuild, so a trigger raised during it is kept for the next paint.
        m_rebuild = false;
        rebuildRows();
    }
    QWidget::paintEvent(event);
}

// Orders by tcategory and then createDate, both descending. It returns false for records equal in
// both, as std::stable_sort requires; those keep their input order, companies before discussion
// groups and ascending map keys within each.
bool CCharGroupsPage::groupLess(const TaskBo &a, const TaskBo &b)
{
    if (a.summaryBean.tcategory != b.summaryBean.tcategory)
        return a.summaryBean.tcategory > b.summaryBean.tcategory;
    return a.summaryBean.createDate > b.summaryBean.createDate;
}

CGroupScrollItemWidget *CCharGroupsPage::card(qint64 groupId) const
{
    // Returns null when the view holds no widget for the row, because qobject_cast passes null
    // through.
    return qobject_cast<CGroupScrollItemWidget *>(itemsWidget()->cardWidget(cardModel()->rowOf(groupId)));
}

void CCharGroupsPage::rebuildRows()
{
    QHash<qint64, TaskBo> records;
    const QMap<qint64, TaskBo> all = CChatGroupManager::instance()->chatGroupMap();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (it->summaryBean.tcategory == kDiscussionCategory)
            records.insert(it.key(), it.value());
    }
    // Taken before the companies join the hash, so it counts discussion groups only and the title
    // can add the companies to it.
    const int discussions = records.size();
    const QMap<qint64, TaskBo> companies = CChatGroupManager::instance()->companyMap();
    titleLabel()->setText(QStringLiteral("我的群组(%1)").arg(discussions + companies.size()));
    for (auto it = companies.constBegin(); it != companies.constEnd(); ++it)
        records.insert(it.key(), it.value());

    CKeyListModel *model = cardModel();
    // Keys that are gone leave the model first, then m_records is replaced, and only then do new
    // keys go in. The fill callback therefore finds a record for the old keys that remain and for
    // the new ones.
    model->keepOnly(QSet<qint64>(records.keyBegin(), records.keyEnd()));
    m_records = records;
    QList<TaskBo> sorted = companies.values();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (it->summaryBean.tcategory == kDiscussionCategory)
            sorted.append(it.value());
    }
    std::stable_sort(sorted.begin(), sorted.end(), groupLess);
    // A card keeps its place once shown; a new group takes its sorted place.
    for (int i = 0; i < sorted.size(); ++i) {
        // Rows use summaryBean.id while m_records uses the manager's map key; the two must be
        // equal for a card to find its record.
        const qint64 id = sorted.at(i).summaryBean.id;
        // With distinct ids, index i is in range, since the i ids before it are already in the
        // model. For example, rows 5, 7 and a sorted list 9, 7, 5 give 9, 5, 7: 9 goes in at the
        // front and the other two keep their places. A group already listed has its live card
        // refilled instead.
        if (!model->insert(i, id)) {
            if (CGroupScrollItemWidget *shown = card(id))
                shown->setGroup(sorted.at(i));
        }
    }
    itemsWidget()->refreshCards();
    // Rows win over a stored failure, and a stored failure wins over the empty text, so the page
    // claims there are no groups only when no failure is on record.
    if (model->count() > 0)
        showList();
    else if (!m_listFailure.isEmpty())
        showFailure(m_listFailure);
    else
        showEmpty(QStringLiteral("没有多人小组可以讨论，快去新建群组吧"), true);
}

// ---------------------------------------------------------- group members

CGroupMembersPage::CGroupMembersPage(QWidget *parent)
    : CMembersPageBase(QStringLiteral("CGroupMembersPage"), QStringLiteral("我的好友(1)"), true,
        QSize(kCardWidth, kPersonCardHeight), parent)
    , m_editor(new CLineEdit(this))
    , m_nameBox(new QWidget)
    , m_editButton(new QPushButton)
    , m_deleteButton(new QPushButton(QStringLiteral("删除分组")))
    , m_timer(new QTimer(this))
{
    // The title and its edit button sit in one box the editor replaces.
    QHBoxLayout *bar = titleLayout();
    // The label leaves the bar's layout before it joins the inner row. Hiding m_nameBox then hides
    // title and edit button together, and index 0 puts the box in front of the stretch.
    bar->removeWidget(titleLabel());
    m_nameBox->setObjectName(QStringLiteral("widget_2"));
    auto *nameRow = new QHBoxLayout(m_nameBox);
    nameRow->setSpacing(8);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(titleLabel());
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_editButton->setFixedSize(20, 20);
    m_editButton->setCursor(Qt::PointingHandCursor);
    m_editButton->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background-image:url(:/style/blue/xiaoxi/xiaoxi_qundata_icon_edit_n.png);}"
        "QPushButton:hover{background-image:url(:/style/blue/xiaoxi/xiaoxi_qundata_icon_edit_h.png);}"));
    nameRow->addWidget(m_editButton);
    bar->insertWidget(0, m_nameBox);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setFixedSize(120, 36);
    m_deleteButton->setIcon(QIcon(QStringLiteral(":/style/blue/contacts/tongxunlu_btn_icon_delete_n.png")));
    m_deleteButton->setStyleSheet(QLatin1String(kAccentButton));
    bar->addWidget(m_deleteButton);
    // Both buttons stay hidden until a pass has read the group's type and found it to be the
    // user's own.
    m_deleteButton->hide();
    m_editButton->hide();

    m_editor->setObjectName(QStringLiteral("nameEditor"));
    m_editor->setMaxLength(30);
    keepWholeCharacters(m_editor);
    m_editor->setFrame(false);
    m_editor->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #dbdbdb;font:14px \"微软雅黑\";"
                                           "color:rgb(102,102,102);}QLineEdit:hover{border-color:#409cf2;}"));
    m_editor->hide();

    actionButton()->setText(QStringLiteral("邀请好友"));
    itemsWidget()->setCardFactory(
        [this](const QModelIndex &) {
            auto *card = new CPersonScrollItemWidget;
            connect(card, &CPersonScrollItemWidget::signal_chatclicked, this,
                &CGroupMembersPage::signal_chatclicked);
            return card;
        },
        [this](QWidget *card, const QModelIndex &index) {
            fillCard(static_cast<CPersonScrollItemWidget *>(card),
                index.data(CKeyListModel::KeyRole).toLongLong());
            return true;
        });
    m_timer->setSingleShot(true);
    showLoading();
    connect(m_editor, &QLineEdit::editingFinished, this, &CGroupMembersPage::onEditingFinished);
    connect(m_timer, &QTimer::timeout, this, &CGroupMembersPage::onRefreshMembersTimer);
    connect(itemsWidget(), &CCardGridView::reachedBottom, this, &CGroupMembersPage::onReachedBottom);
    connect(m_deleteButton, &QPushButton::clicked, this, &CGroupMembersPage::onBtnDeleteClicked);
    connect(m_editButton, &QPushButton::clicked, this, &CGroupMembersPage::onBtnEditClicked);
    connect(actionButton(), &QPushButton::clicked, this, &CGroupMembersPage::on_pushButton_clicked);
    CUserManager *users = CUserManager::instance();
    connect(users, &CUserManager::signal_response_addfriend, this, &CGroupMembersPage::onResponseAddFriend);
    connect(
        users, &CUserManager::signal_response_getcontacts, this, &CGroupMembersPage::onResponseGetContacts);
    // The tag is compared with the group now shown, so a late failure for a group the user has
    // left doesn't disturb this one.
    datarequest::onRequestEnded(users, this, [this](int type, const QVariant &tag, const QString &message) {
        if (type == MethodType_GetGroupMembers && tag.toLongLong() == m_groupId)
            onMembersFailed(message);
    });
}

void CGroupMembersPage::onMembersFailed(const QString &message)
{
    // The members the address book knows stay on show.
    TeamRelationData group;
    const bool known
        = CUserManager::instance()->contactGroupById(m_groupId, group) && !group.memberIds.isEmpty();
    // The check comes before endWaitWithout for the same reason as on the chat-group page:
    // showList would already have ended the loading state.
    if (known && isLoading())
        scheduleRebuild();
    endWaitWithout(message.isEmpty() ? QStringLiteral("分组成员获取失败") : message, known);
}

// The base version would pass 0 and make that the current group. refreshPage shows the loading
// state itself, so it is not repeated here.
void CGroupMembersPage::retryLoad()
{
    refreshPage(m_groupId);
}

void CGroupMembersPage::refreshPage(qint64 id)
{
    // The name stays empty until the next pass reads the new group's. The walk state is left as it
    // is, because that pass compares member lists and starts over when they differ.
    m_groupName.clear();
    m_groupId = id;
    CUserManager::instance()->GetGroupMembers(id);
    showLoading();
}

void CGroupMembersPage::scheduleRebuild()
{
    m_rebuild = true;
    update();
}

void CGroupMembersPage::onResponseGetContacts()
{
    scheduleRebuild();
}

void CGroupMembersPage::onResponseAddFriend(qlonglong)
{
    scheduleRebuild();
}

void CGroupMembersPage::onReachedBottom()
{
    scheduleRebuild();
}

void CGroupMembersPage::paintEvent(QPaintEvent *event)
{
    if (m_rebuild && isVisible()) {
        m_rebuild = false;
        // Starting a running QTimer restarts it, so triggers less than 100 ms apart push the pass
        // back and end in a single one.
        m_timer->start(100);
    }
    QWidget::paintEvent(event);
}

void CGroupMembersPage::showEmptyFor(int type)
{
    // Only the friends group offers the invite button and, with it, the hint; other groups get the
    // text alone.
    if (type == kFriendsGroupType)
        showEmpty(QStringLiteral("哇，你是好友中第一个玩Lumora协作的呢！"), true);
    else
        showEmpty(QStringLiteral("该分组下没有任何好友"), false);
}

int CGroupMembersPage::cardCount() const
{
    return cardModel()->count();
}

CPersonScrollItemWidget *CGroupMembersPage::card(qint64 personId) const
{
    return qobject_cast<CPersonScrollItemWidget *>(itemsWidget()->cardWidget(cardModel()->rowOf(personId)));
}

void CGroupMembersPage::fillCard(CPersonScrollItemWidget *card, qint64 personId) const
{
    PersonBean person;
    // When the manager can't supply the person, the card still gets the id and otherwise default
    // data.
    if (!CUserManager::instance()->personById(personId, person, true))
        person.id = personId;
    card->setPerson(person);
    card->setCanAddFriend(m_groupType == kStrangersGroupType);
}

// One pass over the current group: brings title, buttons and rows in line with the manager's
// record, then adds at most kCardsPerPass new cards. Reaching the bottom of the list schedules the
// next pass.
void CGroupMembersPage::onRefreshMembersTimer()
{
    CUserManager *users = CUserManager::instance();
    CKeyListModel *model = cardModel();
    TeamRelationData group;
    if (!users->contactGroupById(m_groupId, group)) {
        // For an unknown group the rows and the walk state are reset together, so a later pass
        // begins at the first member. The return comes before the state is chosen, so the stack
        // page stays as it was.
        model->clear();
        m_members.clear();
        m_memberSet.clear();
        m_walked = 0;
        m_passedOver.clear();
        return;
    }
    m_editButton->setVisible(group.ttype == kOwnGroupType);
    m_deleteButton->setVisible(group.ttype == kOwnGroupType);
    // A list the manager has not replaced is the same shared list: comparing
    // costs nothing then, and the walk goes on where it stopped.
    if (group.memberIds != m_members) {
        m_members = group.memberIds;
        m_memberSet = QSet<qint64>(m_members.cbegin(), m_members.cend());
        m_walked = 0;
        m_passedOver.clear();
        // Members still in the group keep their cards and places. The walk restarts at 0, and take
        // skips those already in the model.
        model->keepOnly(m_memberSet);
    }
    // The type is stored before new rows are added because fillCard reads it; cards made earlier
    // were filled with the old type and are corrected here.
    if (group.ttype != m_groupType) {
        m_groupType = group.ttype;
        for (QWidget *shown : itemsWidget()->madeCards()) {
            if (auto *person = qobject_cast<CPersonScrollItemWidget *>(shown))
                person->setCanAddFriend(m_groupType == kStrangersGroupType);
        }
    }
    titleLabel()->setText(QStringLiteral("%1(%2)").arg(group.tname).arg(m_memberSet.size()));
    m_groupName = group.tname;

    // Up to 31 new cards, added as one batch: those passed over before (now
    // perhaps cached) first, then the members after the last one walked.
    QVector<qint64> batch;
    QList<qint64> stillMissing;
    PersonBean person;
    // Sorts one id into the batch or into stillMissing. Ids already shown or already in the batch
    // are skipped, so a member listed twice gets one card.
    const auto take = [&](qint64 id) {
        if (batch.size() >= kCardsPerPass || model->contains(id) || batch.contains(id))
            return;
        if (users->personById(id, person, true))
            batch.append(id);
        else
            stillMissing.append(id);
    };
    for (qint64 id : qAsConst(m_passedOver)) {
        // Once the batch is full the rest are carried over untouched, so no passed-over member is
        // lost.
        if (batch.size() >= kCardsPerPass)
            stillMissing.append(id);
        else
            take(id);
    }
    // m_walked moves on for skipped and missing members too. With 100 cached members the passes
    // stop at 31, 62, 93 and 100; if 5 of the first 36 are not cached, the first pass walks all 36
    // to fill its 31 and leaves those 5 in m_passedOver.
    for (; m_walked < m_members.size() && batch.size() < kCardsPerPass; ++m_walked)
        take(m_members.at(m_walked));
    m_passedOver = stillMissing;
    model->append(batch);
    itemsWidget()->refreshCards();
    // Decided by the member list and not by the rows: a group whose members are not cached yet
    // shows the list, not the empty text.
    if (!m_memberSet.isEmpty())
        showList();
    else
        showEmptyFor(group.ttype);
}

void CGroupMembersPage::onBtnDeleteClicked()
{
    emit signal_deletegroupclicked(m_groupId);
}

void CGroupMembersPage::onBtnEditClicked()
{
    setEditing(true);
}

void CGroupMembersPage::setEditing(bool editing)
{
    // Closes the editor without renaming: the focus loss may emit editingFinished, but
    // onEditingFinished returns at once when the editor is hidden.
    if (!editing) {
        m_editor->hide();
        m_nameBox->show();
        return;
    }
    m_nameBox->hide();
    // The editor is in no layout and floats over the bar. x = 30 is the bar's left margin, and y =
    // 17 centres its 34 px in the 68 px bar, (68 - 34) / 2.
    m_editor->move(30, 17);
    m_editor->setFixedSize(140, 34);
    m_editor->setPlaceholderText(QStringLiteral("修改分组名称"));
    m_editor->setText(m_groupName);
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus();
}

void CGroupMembersPage::onEditingFinished()
{
    // QLineEdit emits editingFinished on Return and again on focus loss, which hiding the editor
    // below can cause. This check lets only the first call through, so one edit sends one rename.
    if (m_editor->isHidden())
        return;
    const QString name = m_editor->text().trimmed();
    m_nameBox->show();
    m_editor->hide();
    m_editor->clearFocus();
    if (name.isEmpty() || name == m_groupName)
        return;
    // Name and title change at once, without waiting for the answer; the next pass overwrites both
    // with the manager's record. The request goes out even if the group is not found for the
    // title.
    m_groupName = name;
    TeamRelationData group;
    if (CUserManager::instance()->contactGroupById(m_groupId, group))
        titleLabel()->setText(QStringLiteral("%1(%2)").arg(name).arg(group.memberIds.size()));
    CUserManager::instance()->ReNameTeam(m_groupId, name);
}

// A mouse release that child widgets leave unhandled reaches the page and ends an open rename,
// even where the click moved no focus.
bool CGroupMembersPage::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_editor->isVisible())
        onEditingFinished();
    return CMembersPageBase::event(event);
}

void CGroupMembersPage::on_pushButton_clicked()
{
    ShowWidgetByName<CAddFriendWidget>(QStringLiteral("CAddFriendWidget"), QStringLiteral("添加好友"));
}

// ------------------------------------------------------------- my devices

CMyDevicePage::CMyDevicePage(QWidget *parent)
    : CMembersPageBase(QStringLiteral("CMyDevicePage"), QStringLiteral("我的设备(1)"), false,
        QSize(kCardWidth, kShortCardHeight), parent)
{
    // There is no fill callback, so nothing reads the row's key and the card shows what it sets up
    // itself.
    itemsWidget()->setCardFactory([this](const QModelIndex &) {
        auto *card = new CDeviceScrollItemWidget;
        connect(card, &CDeviceScrollItemWidget::signal_chatclicked, this, &CMyDevicePage::signal_chatclicked);
        return card;
    });
}

void CMyDevicePage::refreshPage(qint64)
{
    // Nothing is requested here. While the page is hidden update() does nothing, but the flag
    // stays set and the first paint after showing does the rebuild.
    m_rebuild = true;
    update();
}

void CMyDevicePage::paintEvent(QPaintEvent *event)
{
    if (m_rebuild) {
        m_rebuild = false;
        rebuildRows();
    }
    QWidget::paintEvent(event);
}

void CMyDevicePage::rebuildRows()
{
    // The one card is made anew.
    cardModel()->clear();
    // Key 0 only stands for the single row, which matches the fixed (1) in the title.
    cardModel()->append({0});
    itemsWidget()->refreshCards();
}
