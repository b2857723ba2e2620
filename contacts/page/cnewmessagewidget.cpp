#include <contacts/page/cnewmessagewidget.h>

#include <app/imhost/imsdk/session_window_helper.h>
#include <contacts/page/cnewmessageitem.h>
#include <core/cnavigatemanager.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/layoutnow.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/uniformrowlist.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

CNewMessageWidget *g_current = nullptr;

constexpr int kPerson = 0;
constexpr int kAccountOne = 6;
constexpr int kGroup = 10;
constexpr int kCompany = 12;
constexpr int kForwardedTeam = 13;
constexpr int kRowHeight = 60;

const char *const kGroupHead = "/style/blue/contacts/tongxunl_data_icon_head.png";
const char *const kCompanyHead = "/style/blue/contacts/tongxunl_gs_icon_head.png";
const char *const kPhoneHead = "/style/blue/contacts/tongxunlu_icon_phone.png";

QString panelStyle(bool white)
{
    return QStringLiteral("QWidget#widget_2{background-color:%1;border-right:5px solid "
                          "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 rgba(0,0,0,20),stop:1 transparent);}")
        .arg(white ? QStringLiteral("#ffffff") : QStringLiteral("#edeff5"));
}

} // namespace

CNewMessageWidget::CNewMessageWidget(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget)
    , m_info(new QLabel(QStringLiteral("找人讨论些什么吧！")))
    , m_btnOpen(new QPushButton(QStringLiteral("打开通讯录")))
    , m_loading(new QLabel)
    , m_panel(new QWidget)
    , m_list(new UniformRowList(kRowHeight))
    , m_reloadTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CNewMessageWidget"));
    resize(200, 606);
    g_current = this;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget"));
    back->setAttribute(Qt::WA_StyledBackground, true);
    back->setStyleSheet(QStringLiteral("QWidget#widget{background-color:rgb(237,239,245);}"));
    outer->addWidget(back);
    auto *backLayout = new QVBoxLayout(back);
    backLayout->setContentsMargins(0, 0, 0, 0);
    m_panel->setParent(back);
    m_panel->setObjectName(QStringLiteral("widget_2"));
    m_panel->setMinimumHeight(150);
    m_panel->setAttribute(Qt::WA_StyledBackground, true);
    backLayout->addWidget(m_panel);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 5, 0);
    m_stack->setParent(m_panel);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    panelLayout->addWidget(m_stack);

    auto *hint = new QWidget;
    hint->setObjectName(QStringLiteral("page"));
    auto *hintLayout = new QVBoxLayout(hint);
    hintLayout->addSpacing(300);
    m_info->setObjectName(QStringLiteral("labelInfo"));
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(102,102,102);"));
    hintLayout->addWidget(m_info);
    hintLayout->addSpacing(25);
    auto *buttonRow = new QHBoxLayout;
    m_btnOpen->setObjectName(QStringLiteral("btnDkTxl"));
    m_btnOpen->setFixedSize(108, 34);
    m_btnOpen->setCursor(Qt::PointingHandCursor);
    m_btnOpen->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;color:#409cf2;border:1px solid #409cf2;border-radius:3px;"
        "font:14px \"微软雅黑\";}QPushButton:hover{color:#73bbff;border-color:#73bbff;}"));
    m_loading->setObjectName(QStringLiteral("label_loading"));
    m_loading->setFixedSize(60, 60);
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnOpen);
    buttonRow->addWidget(m_loading);
    buttonRow->addStretch();
    hintLayout->addLayout(buttonRow);
    hintLayout->addStretch();
    m_stack->addWidget(hint);

    auto *listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("page_2"));
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 40, 0, 0);
    listLayout->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("   最新消息"), listPage);
    title->setObjectName(QStringLiteral("label_2"));
    title->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
    listLayout->addWidget(title);
    listLayout->addSpacing(28);
    m_list->setParent(listPage);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    listLayout->addWidget(m_list);
    m_stack->addWidget(listPage);
    m_stack->setCurrentIndex(1);
    setPanelBackground(false);

    m_reloadTimer->setSingleShot(true);
    connect(m_reloadTimer, &QTimer::timeout, this, &CNewMessageWidget::onTimer);
    m_list->setLoadMoreEnabled(true);
    m_list->keepOwnOrder();
    // Rows get their widgets only while in view: thousands of conversations
    // stay quick to load, sort and scroll.
    m_rowWidgets = new LazyRowWidgets(
        m_list, kRowHeight, [this](QListWidgetItem *item) { return makeRowWidget(item); });
    // Widgets that scroll away (or that a load moves out of view) are kept
    // and show the rows coming into view: a load neither remakes the rows in
    // view nor lays the list out once per row it inserts.
    m_rowWidgets->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CNewMessageItem *>(widget);
        if (row)
            fillRowWidget(row, item);
        return row != nullptr;
    });
    m_rowWidgets->setKeep(LazyRowWidgets::kAround);
    // The rows' times (their sort keys) under the rows are not painted.
    m_list->setItemDelegate(new CoveredRowDelegate(m_list));
    connect(m_list, &CListWidget::reachedBottom, this, &CNewMessageWidget::onReachedBottom);
    connect(m_list, &QListWidget::itemClicked, this, &CNewMessageWidget::on_listWidget_itemClicked);
    connect(m_btnOpen, &QPushButton::clicked, this, &CNewMessageWidget::onBtnDkTxlClicked);
    setLoading(0, true);

    connect(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage, this,
        &CNewMessageWidget::onResponseComingChatMessage);
    CSessionManager *sessions = CSessionManager::instance();
    connect(
        sessions, &CSessionManager::signal_sessionchange, this, &CNewMessageWidget::onResponseSessionChange);
    connect(sessions, &CSessionManager::signal_updateteaminfo, this,
        &CNewMessageWidget::onResponseUpdateTeamInfo);
    connect(sessions, &CSessionManager::signal_pushsessionlist, this,
        &CNewMessageWidget::onResponsePushSessionList);
    CUserManager *users = CUserManager::instance();
    connect(users, &CUserManager::signal_response_addfriend, this, &CNewMessageWidget::onResponseAddFriend);
    connect(
        users, &CUserManager::signal_response_deletefriend, this, &CNewMessageWidget::onResponseDelFriend);
    CChatGroupManager *groups = CChatGroupManager::instance();
    connect(groups, &CChatGroupManager::signal_response_removechatgroup, this,
        &CNewMessageWidget::onResponseQuitTeam);
    connect(groups, &CChatGroupManager::signal_response_addchatgroup, this,
        &CNewMessageWidget::onUpdateChatGroups);
    connect(groups, &CChatGroupManager::signal_response_getchatgroups, this,
        &CNewMessageWidget::onResponseGetTlzs);
    connect(groups, &CChatGroupManager::signal_response_gettlzdetail, this,
        &CNewMessageWidget::onResponseGetTlzDetail);
    CTeamManager *teams = CTeamManager::instance();
    connect(teams, &CTeamManager::signal_response_removeproject, this,
        [this](qlonglong id, const QString &text) { onResponseQuitTeam(id, text); });
    connect(teams, &CTeamManager::signal_response_getprojects, this, &CNewMessageWidget::onResponseGetTlzs);
    connect(
        teams, &CTeamManager::signal_response_getgsdetail, this, &CNewMessageWidget::onResponseGetGsDetail);
    m_reloadPending = true;
}

CNewMessageWidget::~CNewMessageWidget()
{
    g_current = nullptr;
}

CNewMessageWidget *CNewMessageWidget::current()
{
    return g_current;
}

CNewMessageItem *CNewMessageWidget::rowWidget(qint64 key) const
{
    QListWidgetItem *item = m_rows.value(key);
    return item ? qobject_cast<CNewMessageItem *>(m_rowWidgets->widget(item)) : nullptr;
}

int CNewMessageWidget::stackPage() const
{
    return m_stack->currentIndex();
}

bool CNewMessageWidget::isLoading() const
{
    return m_stack->currentIndex() == 0 && !m_loading->isHidden();
}

// ------------------------------------------------------------------ loading

void CNewMessageWidget::requestReload()
{
    m_reloadPending = true;
    update();
}

void CNewMessageWidget::onResponsePushSessionList()
{
    m_walkFromStart = true;
    requestReload();
}

void CNewMessageWidget::onResponseGetTlzs()
{
    // Groups that did not resolve before may now.
    m_walkFromStart = true;
    requestReload();
}

void CNewMessageWidget::onReachedBottom()
{
    requestReload();
}

void CNewMessageWidget::paintEvent(QPaintEvent *event)
{
    if (m_reloadPending && isVisible()) {
        m_reloadPending = false;
        m_reloadTimer->start(kReloadDelayMs);
    }
    QWidget::paintEvent(event);
}

void CNewMessageWidget::onTimer()
{
    // A load asked for while one lets the event loop run follows it.
    if (m_loadRunning) {
        requestReload();
        return;
    }
    m_list->hideLoadingRow();
    CSessionManager *sessions = CSessionManager::instance();
    if (!sessions->isListLoaded())
        return;
    const int before = m_rows.size();
    // A copy: the yield below may run slots that change the session map.
    const QMap<qint64, SessionRecord> snapshot = sessions->mergeUnreadSessions();
    if (snapshot.size() != m_walkedSessions)
        m_walkFromStart = true;
    auto record = m_walkFromStart ? snapshot.cbegin() : snapshot.upperBound(m_walkedKey);
    m_walkFromStart = false;
    m_walkedSessions = snapshot.size();
    QPointer<CNewMessageWidget> alive(this);
    m_loadRunning = true;
    m_collectingRows = true;
    QList<QListWidgetItem *> restamped;
    for (; record != snapshot.cend() && m_rows.size() - before < kRowsPerLoad; ++record) {
        m_walkedKey = record.key();
        // An unchanged text is not set again: it would repaint the list. The
        // time is compared as a number (a pushed list walks every session).
        QListWidgetItem *item = addSession(*record);
        if (!item || m_list->hasNumberText(item, record->time))
            continue;
        if (!m_loadedRows.contains(item))
            restamped.append(item);
        item->setText(QString::number(record->time));
    }
    m_collectingRows = false;
    // Shown rows with a new time go to it before the new rows take their
    // places among them.
    moveRestampedRows(restamped);
    insertLoadedRows();
    // New rows are bare items in their places (widgets come when in view),
    // so a load yields once, not after every row: each yield lays out the
    // whole list.
    if (m_rows.size() != before) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive)
            return;
    }
    m_loadRunning = false;
    showList();
    for (int category : {kAccountOne, kPerson, kGroup, kCompany})
        refreshBadges(category);
}

void CNewMessageWidget::insertLoadedRows()
{
    if (m_loadedRows.isEmpty())
        return;
    // The row widgets are not the view's item widgets: the list takes the
    // insertions without a layout each, and the widgets of rows still in
    // view stay theirs.
    m_list->addDescending(m_loadedRows);
    m_loadedRows.clear();
    m_rowWidgets->refresh();
}

QListWidgetItem *CNewMessageWidget::addSession(const SessionRecord &record)
{
    const qint64 key = record.taskId != 0 ? record.taskId : record.id;
    if (QListWidgetItem *item = m_rows.value(key))
        return item;
    switch (record.type) {
    case kPerson:
    case kAccountOne:
        return addPersonRow(record);
    case kGroup:
    case kCompany:
    case kForwardedTeam:
        return addGroupRow(record, record.type);
    default:
        return nullptr;
    }
}

QListWidgetItem *CNewMessageWidget::addPersonRow(const SessionRecord &record)
{
    CUserManager *users = CUserManager::instance();
    PersonBean person;
    QString name;
    if (users->personById(record.id, person, false)) {
        name = person.displayName();
    } else {
        name = QStringLiteral("陌生人");
        if (!users->isCurrentUser(record.id))
            users->GetPersonInfo(record.id);
    }
    return createRow(record.type, record.id, 0, name, record.text);
}

QListWidgetItem *CNewMessageWidget::addGroupRow(const SessionRecord &record, int kind)
{
    TaskBo group;
    if (!resolveGroup(record, group))
        return nullptr;
    const qint64 groupId = group.summaryBean.id;
    if (kind == kForwardedTeam)
        kind = group.summaryBean.tcategory == 4 ? kGroup : kCompany;
    // A request by chat-side team id finds the row of the group it belongs to.
    if (QListWidgetItem *item = m_rows.value(groupId))
        return item;
    if (kind == kGroup)
        CChatGroupManager::instance()->FindTaskBOById(groupId);
    else
        CTeamManager::instance()->GetGsDetail(groupId);
    return createRow(kind, groupId, CChatGroupManager::teamKey(group.summaryBean.teamId),
        group.summaryBean.title, record.text);
}

bool CNewMessageWidget::resolveGroup(const SessionRecord &record, TaskBo &out) const
{
    CChatGroupManager *groups = CChatGroupManager::instance();
    CTeamManager *teams = CTeamManager::instance();
    if (record.taskId != 0)
        return groups->chatGroupById(record.taskId, out) || teams->teamById(out, record.taskId);
    if (record.id != 0)
        return groups->groupByImTeamId(record.id, out) || teams->teamByImTeamId(out, record.id);
    return false;
}

QListWidgetItem *CNewMessageWidget::createRow(
    int kind, qint64 key, qint64 teamId, const QString &name, const QString &text)
{
    const int stored = kind == kAccountOne ? kPerson : kind;
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(220, kRowHeight));
    item->setData(kKeyRole, key);
    item->setData(kKindRole, stored);
    item->setData(kTeamIdRole, teamId);
    QString shownName = name;
    QString head;
    if (kind == kGroup || kind == kForwardedTeam) {
        head = QString::fromLatin1(kGroupHead);
    } else if (kind == kCompany) {
        head = QString::fromLatin1(kCompanyHead);
    } else if (key == CUserManager::instance()->currentUserId()) {
        shownName = QStringLiteral("我的手机");
        head = QString::fromLatin1(kPhoneHead);
    }
    item->setData(kNameRole, shownName);
    item->setData(kHeadRole, head);
    item->setData(kTextRole, text);
    m_rows.insert(key, item);
    // A load puts its rows in their places in one go at its end.
    if (m_collectingRows) {
        m_loadedRows.append(item);
        return item;
    }
    m_list->addItem(item);
    // A row added in view is shown (and answers rowWidget) at once.
    m_rowWidgets->refresh();
    return item;
}

QWidget *CNewMessageWidget::makeRowWidget(QListWidgetItem *item)
{
    // Made inside the view: a row moved there later is styled twice.
    auto *row = new CNewMessageItem(m_list->viewport());
    fillRowWidget(row, item);
    connect(row, &CNewMessageItem::signal_delete, this, &CNewMessageWidget::onDeleteItem);
    return row;
}

void CNewMessageWidget::fillRowWidget(CNewMessageItem *row, QListWidgetItem *item) const
{
    const int kind = item->data(kKindRole).toInt();
    const qint64 key = item->data(kKeyRole).toLongLong();
    row->setKind(kind);
    row->setId(key);
    const int category = kind == kPerson && key == 1 ? kAccountOne : kind;
    row->setUnreadCount(
        key != 1 || category == kAccountOne ? CMessageManager::instance()->message(category, key).count : 0);
    row->setSelected(key == m_selectedKey);
    // Laid out with its badge before the texts go in: they are cut to the
    // widths they keep.
    layOutNow(row);
    row->setName(item->data(kNameRole).toString());
    const QString head = item->data(kHeadRole).toString();
    // A kept widget may have shown a person before: a group row has none.
    row->setUserId(kind == kPerson ? key : 0);
    if (!head.isEmpty())
        row->setHeadImage(head);
    row->setMessageText(item->data(kTextRole).toString());
}

void CNewMessageWidget::setRowName(qint64 key, const QString &name)
{
    if (QListWidgetItem *item = m_rows.value(key))
        item->setData(kNameRole, name);
    if (CNewMessageItem *row = rowWidget(key))
        row->setName(name);
}

void CNewMessageWidget::setRowText(qint64 key, const QString &text)
{
    if (QListWidgetItem *item = m_rows.value(key))
        item->setData(kTextRole, text);
    if (CNewMessageItem *row = rowWidget(key))
        row->setMessageText(text);
}

// ------------------------------------------------------------------- badges

void CNewMessageWidget::refreshBadges(int category)
{
    const QMap<qint64, UnreadEntry> entries = CMessageManager::instance()->messages(category);
    const int rowKind = category == kAccountOne ? kPerson : category;
    // Only rows with a widget show a badge; a widget made later reads its
    // count then.
    for (QListWidgetItem *item : m_rowWidgets->madeItems()) {
        const qint64 key = item->data(kKeyRole).toLongLong();
        if (item->data(kKindRole).toInt() != rowKind || (key == 1 && category != kAccountOne))
            continue;
        if (auto *row = qobject_cast<CNewMessageItem *>(m_rowWidgets->widget(item)))
            row->setUnreadCount(entries.value(key).count);
    }
}

void CNewMessageWidget::refreshRowBadge(QListWidgetItem *item, int category, qint64 key)
{
    if (!item || (key == 1 && category != kAccountOne))
        return;
    if (auto *row = qobject_cast<CNewMessageItem *>(m_rowWidgets->widget(item)))
        row->setUnreadCount(CMessageManager::instance()->message(category, key).count);
}

void CNewMessageWidget::onResponseComingChatMessage(int category, qlonglong id, qlonglong groupId)
{
    if (id == 0 || groupId == 0)
        return;
    if (category != kPerson && category != kAccountOne && category != kGroup && category != kCompany)
        return;
    const qint64 key = category == kPerson || category == kAccountOne ? id : groupId;
    // Read at once only while that conversation's chat shows; a hidden chat
    // (another page, another tab) leaves the message to be counted.
    dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
    if (key == m_selectedKey && box && box->GetWidget()->isVisible()
        && box->GetSessionId() == std::to_string(m_selectedSessionId)) {
        CMessageManager::instance()->clearMessage(category, key);
        return;
    }
    QListWidgetItem *item = addSessionById(category, key, QString());
    showList();
    refreshRowBadge(item, category, key);
}

QListWidgetItem *CNewMessageWidget::addSessionById(int kind, qint64 id, const QString &text)
{
    SessionRecord record;
    if (!CSessionManager::instance()->sessionById(id, record)) {
        record.id = id;
        record.type = kind;
        record.text = text;
    }
    if (kind != kPerson && kind != kAccountOne) {
        record.taskId = id;
        record.id = 0;
        record.type = kind;
    }
    return addSession(record);
}

QList<QListWidgetItem *> CNewMessageWidget::addSessions(int kind, const QList<qint64> &ids)
{
    QList<QListWidgetItem *> added;
    const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
    for (qint64 id : ids) {
        QListWidgetItem *item = nullptr;
        if (kind == kPerson || kind == kAccountOne) {
            item = addSessionById(kind, id, QString());
        } else {
            SessionRecord record;
            record.id = id;
            record.type = kind;
            item = addSession(record);
        }
        if (item) {
            item->setText(now);
            added.append(item);
        }
    }
    return added;
}

// ------------------------------------------------------------ session news

void CNewMessageWidget::onResponseSessionChange(qlonglong sessionId)
{
    SessionRecord record;
    if (!CSessionManager::instance()->sessionById(sessionId, record))
        return;
    qint64 key = record.id;
    if (record.type != kPerson) {
        key = record.taskId;
        if (record.category == 0) {
            removeRow(key);
            return;
        }
    }
    QListWidgetItem *item = m_rows.value(key);
    if (!item)
        return;
    setRowText(key, record.text);
    item->setText(QString::number(record.time));
    placeRow(item);
}

void CNewMessageWidget::onResponseUpdateTeamInfo(qlonglong sessionId)
{
    SessionRecord record;
    if (!CSessionManager::instance()->sessionById(sessionId, record) || record.type == 0 || record.type == 1)
        return;
    setRowName(record.taskId, record.name);
}

void CNewMessageWidget::onUpdateChatGroups(qint64 groupId)
{
    if (!m_rows.contains(groupId))
        return;
    TaskBo group;
    if (!CChatGroupManager::instance()->chatGroupById(groupId, group)
        && !CTeamManager::instance()->teamById(group, groupId)) {
        removeRow(groupId);
        return;
    }
    setRowName(groupId, group.summaryBean.title);
}

void CNewMessageWidget::applyGroupTitle(qint64 groupId, const TaskBo &group)
{
    QListWidgetItem *item = m_rows.value(groupId);
    if (!item)
        return;
    setRowName(groupId, group.summaryBean.title);
    if (item->data(kTeamIdRole).toLongLong() != 0)
        return;
    item->setData(kTeamIdRole, CChatGroupManager::teamKey(group.summaryBean.teamId));
    // The conversation chosen before its team id was known is announced now.
    if (groupId == m_selectedKey)
        on_listWidget_itemClicked(item);
}

void CNewMessageWidget::onResponseGetTlzDetail(qint64 groupId)
{
    TaskBo group;
    if (isVisible() && m_rows.contains(groupId)
        && CChatGroupManager::instance()->chatGroupById(groupId, group))
        applyGroupTitle(groupId, group);
}

void CNewMessageWidget::onResponseGetGsDetail(qlonglong companyId)
{
    TaskBo company;
    if (isVisible() && m_rows.contains(companyId) && CTeamManager::instance()->teamById(company, companyId))
        applyGroupTitle(companyId, company);
}

// ------------------------------------------------------------------ choosing

void CNewMessageWidget::on_listWidget_itemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    m_selectedKey = item->data(kKeyRole).toLongLong();
    RefreshSelectStates(item);
    const bool team = item->data(kKindRole).toInt() != 0;
    const qint64 sessionId = team ? item->data(kTeamIdRole).toLongLong() : m_selectedKey;
    if (sessionId != 0) {
        m_selectedSessionId = sessionId;
        m_selectedIsTeam = team;
        emit signal_itemclicked(sessionId, team);
    }
    setPanelBackground(true);
}

void CNewMessageWidget::noteChatShown(qint64 sessionId, bool team)
{
    if (sessionId == 0)
        return;
    m_selectedSessionId = sessionId;
    m_selectedIsTeam = team;
    qint64 key = sessionId;
    int category = sessionId == 1 ? kAccountOne : kPerson;
    if (team) {
        // The row of a team is keyed by its group or company.
        SessionRecord record;
        record.id = sessionId;
        TaskBo group;
        if (!resolveGroup(record, group)) {
            m_selectedKey = -1;
            RefreshSelectStates(nullptr);
            return;
        }
        key = group.summaryBean.id;
        category = group.summaryBean.tcategory == 4 ? kGroup : kCompany;
    }
    m_selectedKey = key;
    RefreshSelectStates(m_rows.value(key));
    CMessageManager::instance()->clearMessage(category, key);
    if (QListWidgetItem *item = m_rows.value(key))
        refreshRowBadge(item, category, key);
}

void CNewMessageWidget::RefreshSelectStates(QListWidgetItem *item)
{
    // Only rows with a widget show the state; a widget made or refilled
    // later reads it then (a walk over every row would make a click cost
    // more the more chats are loaded).
    for (QListWidgetItem *made : m_rowWidgets->madeItems()) {
        if (auto *row = qobject_cast<CNewMessageItem *>(m_rowWidgets->widget(made)))
            row->setSelected(made == item);
    }
}

void CNewMessageWidget::activate()
{
    if (m_selectedSessionId != -1)
        emit signal_itemclicked(m_selectedSessionId, m_selectedIsTeam);
}

// ------------------------------------------------------------------ removing

void CNewMessageWidget::removeRow(qint64 key)
{
    QListWidgetItem *item = m_rows.value(key);
    if (!item)
        return;
    const int kind = item->data(kKindRole).toInt();
    const qint64 sessionId = kind != 0 ? item->data(kTeamIdRole).toLongLong() : key;
    // A group or company that is gone takes its chat with it, shown or not.
    if (kind != kPerson)
        dvz_comp::CSessionWindowHelper::CloseSessionWindow(QString::number(sessionId).toStdString());
    if (key == m_selectedKey) {
        dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
        // The chat of the removed row goes.
        if (box && box->GetSessionId() == QString::number(sessionId).toStdString())
            dvz_comp::CSessionWindowHelper::HideSessionWindow();
        m_selectedKey = -1;
        m_selectedSessionId = -1;
    }
    CSessionManager::instance()->removeSession(kind, sessionId);
    m_rowWidgets->forget(item);
    delete item;
    m_rows.remove(key);
    if (m_rows.isEmpty())
        setLoading(0, false);
    setPanelBackground(false);
}

void CNewMessageWidget::onDeleteItem(int kind, qint64 key)
{
    Q_UNUSED(kind)
    removeRow(key);
}

void CNewMessageWidget::onResponseQuitTeam(qint64 groupId, const QString &text)
{
    Q_UNUSED(text)
    removeRow(groupId);
}

void CNewMessageWidget::onResponseRemoveGs(qint64 id)
{
    removeRow(id);
}

void CNewMessageWidget::onResponseDelFriend(qlonglong personId)
{
    removeRow(personId);
}

void CNewMessageWidget::onResponseAddFriend(qlonglong id)
{
    Q_UNUSED(id)
    CUserManager *users = CUserManager::instance();
    PersonBean person;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.value()->data(kKindRole).toInt() != kPerson)
            continue;
        if (!users->isCurrentUser(it.key()) && !users->personById(it.key(), person, false)) {
            removeRow(it.key());
            break;
        }
    }
    if (m_rows.isEmpty())
        setLoading(0, false);
}

// ------------------------------------------------------------------ opening

void CNewMessageWidget::openSession(int kind, qint64 id)
{
    QListWidgetItem *item = addSessionById(kind, id, QString());
    showList();
    if (item) {
        item->setText(QString::number(QDateTime::currentMSecsSinceEpoch()));
        m_list->setCurrentItem(item);
        on_listWidget_itemClicked(item);
        placeRow(item);
        return;
    }
    if (kind == kGroup)
        CTools::showTipMessage(QStringLiteral("该群组已被删除或者您已经不在该群组！"));
    else if (kind == kCompany)
        CTools::showTipMessage(QStringLiteral("该公司已被删除或者您已经不在该公司！"));
    CMessageManager::instance()->clearMessage(kind, id);
}

void CNewMessageWidget::openFromNavigation(const NavigateParam &param)
{
    if (param.payload[0] == 0)
        return;
    const int kind = param.subId;
    const qint64 id = param.objectId;
    if ((kind == kGroup || kind == kCompany) && param.payload[1] == 0) {
        CMessageManager::instance()->clearMessage(kind, id);
        CTools::showTipMessage(
            kind == kCompany ? QStringLiteral("该公司已被删除！") : QStringLiteral("该群组已被删除！"));
        return;
    }
    openSession(kind, id);
}

void CNewMessageWidget::addForwardedChats(const QList<qint64> &personIds, const QList<qint64> &teamIds)
{
    if (personIds.isEmpty() && teamIds.isEmpty())
        return;
    QList<QListWidgetItem *> restamped = addSessions(kPerson, personIds);
    restamped += addSessions(kForwardedTeam, teamIds);
    showList();
    moveRestampedRows(restamped);
}

void CNewMessageWidget::onBtnDkTxlClicked()
{
    NavigateParam param;
    param.navId = NavigateParam::kContacts;
    navigate::to(param);
}

// -------------------------------------------------------------------- looks

void CNewMessageWidget::showList()
{
    m_stack->setCurrentIndex(m_list->count() > 0 ? 1 : 0);
    m_loading->hide();
    m_info->show();
    m_btnOpen->show();
}

void CNewMessageWidget::setLoading(int page, bool animation)
{
    m_stack->setCurrentIndex(page);
    if (!animation) {
        m_loading->hide();
        m_info->show();
        m_btnOpen->show();
        return;
    }
    if (!m_movie)
        m_movie = new QMovie(QStringLiteral(":/style/blue/gif/loading_60.gif"), QByteArray(), this);
    m_loading->setMovie(m_movie);
    m_loading->show();
    m_movie->start();
    m_info->hide();
    m_btnOpen->hide();
}

void CNewMessageWidget::setPanelBackground(bool white)
{
    m_panel->setStyleSheet(panelStyle(white));
}

void CNewMessageWidget::placeRow(QListWidgetItem *item)
{
    m_list->placeDescending(item);
    m_rowWidgets->refresh();
}

void CNewMessageWidget::moveRestampedRows(const QList<QListWidgetItem *> &items)
{
    if (items.isEmpty())
        return;
    m_list->sortChangedDescending(items);
    // Other rows may stand in view now.
    m_rowWidgets->refresh();
}
