/*
 * Lets the user edit a document's access rules in a dialog that folds open when protection is on.
 * Setting the document builds the member rows from the local managers and then asks the document
 * center for the stored permissions; the reply is matched by document id and written into those
 * rows. Clicks on a row or on the header change the row switches, which hold the choices until a
 * confirmation reads them back into a request. The owner has to be set before the document, and
 * m_fetched holds back a confirmation until a reply has come.
 */
#include "cpermissionsettingwidget.h"

#include "creadonlyitemwidget.h"

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <data/requestended.h>
#include <widgets/ctools.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The two heights differ by 560 - 293 = 267, the minimum height buildForm gives the member part
// that is shown or hidden with them.
constexpr int kClosedHeight = 293;
constexpr int kOpenHeight = 560;
constexpr int kMemberIdRole = Qt::UserRole + 1;
constexpr int kMemberMarkRole = Qt::UserRole + 6;
const QSet<int> kNoSayRelations {0, 1, 12, 13};

// Contains markup, so the label showing it has to be in rich text format. It is a plain char array
// and is decoded with fromUtf8.
const char kExplanation[] = "开启只读，此文件将只能被在线预览，不能被编辑、下载、转发、复制或分享<br><span "
                            "style=\"font-size:10pt;color:#999999;\">"
                            "我们已支持txt、word、excel、ppt、pdf、图片、视频等格式的在线预览</"
                            "span><br><br>开启部分人可见，此文件将只能被指定部分人看见";

// Builds an on/off switch whose picture follows its state: 0 takes prem_close.png, 1 takes
// prem_open.png. It starts at 0, and buildForm connects it afterwards, so this first state does
// not reach the dialog's slots.
CStateButton *protectionSwitch(const QString &name, QWidget *parent)
{
    auto *button = new CStateButton(parent);
    button->setObjectName(name);
    button->setFixedSize(50, 26);
    button->setCursor(Qt::PointingHandCursor);
    const QString look = QStringLiteral(
        "QPushButton{border:none;image:url(:/style/blue/Project_details_file/prem_%1.png);}");
    button->setStateStyle(0, look.arg(QStringLiteral("close")), QString());
    button->setStateStyle(1, look.arg(QStringLiteral("open")), QString());
    button->setState(0);
    return button;
}

// Builds one page of the stack and hands its switch back through toggle, a reference to the
// caller's member pointer. The dialog makes two such pages with the same text, one for protection
// off and one for on, so the parent widget owns two separate switches.
QWidget *protectionPage(
    const QString &name, CStateButton *&toggle, const QString &switchName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(36, 16, 36, 8);
    auto *top = new QHBoxLayout;
    auto *question = new QLabel(QStringLiteral("是否设置权限保护？"), page);
    question->setStyleSheet(QStringLiteral("font:bold 11pt \"微软雅黑\";color:rgb(102, 102, 102);"));
    toggle = protectionSwitch(switchName, page);
    top->addWidget(question);
    top->addStretch(1);
    top->addWidget(toggle);
    layout->addLayout(top);
    auto *text = new QLabel(QString::fromUtf8(kExplanation), page);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    layout->addWidget(text);
    layout->addStretch(1);
    return page;
}

} // namespace

CPermissionSettingWidget::CPermissionSettingWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CPermissionSettingWidget"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    // Has to run before the connections below: the reply and failure handlers use widget pointers
    // that have no value until the form is built.
    buildForm();
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_arcPermission, this,
        &CPermissionSettingWidget::onResponseGetArcPermission);
    // A read refused, or that got no answer at all, ends the wait.
    datarequest::onRequestEnded(
        CDocumentCenter::instance(), this, [this](int type, const QVariant &tag, const QString &message) {
            // The callback also hears of other kinds of request and of other documents, so both
            // the type and the document id in the tag must match. An ending reported after the
            // permissions have arrived changes nothing.
            if (type == MethodType_GetArcPermission
                && tag.toMap().value(QStringLiteral("arcId")).toLongLong() == m_arcId && !m_fetched)
                showReadFailure(message);
        });
}

// Lays out title bar, page stack, member part and button bar from top to bottom, connects them,
// and leaves the dialog folded. The member rows are not made here, as they depend on the owner and
// the document.
void CPermissionSettingWidget::buildForm()
{
    setFixedWidth(550);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titleWidget_2"));
    title->setFixedHeight(38);
    title->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and bottom line to the title bar; unqualified rules
    // would also apply to the label and button inside it.
    title->setStyleSheet(
        QStringLiteral("#titleWidget_2{background:#ffffff;border-bottom:1px solid #dbdbdb;}"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(16, 0, 10, 0);
    auto *label = new QLabel(QStringLiteral("文件权限"), title);
    label->setStyleSheet(QStringLiteral("color:#666666;font:14px \"微软雅黑\";"));
    auto *close = new QPushButton(title);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(24, 24);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(
        QStringLiteral("QPushButton{border:none;image:url(:/style/blue/yunpan/yunpan_icon_close_n.png);}"
                       "QPushButton:hover{image:url(:/style/blue/yunpan/yunpan_icon_close_h.png);}"));
    titleRow->addWidget(label);
    titleRow->addStretch(1);
    titleRow->addWidget(close);
    layout->addWidget(title);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("guidStackedWidget"));
    m_pages->setFixedHeight(173);
    // The order of the two pages matters: index 0 means protection off and index 1 protection on,
    // which is what isProtectionShown tests.
    m_pages->addWidget(
        protectionPage(QStringLiteral("openPage"), m_offSwitch, QStringLiteral("btnBsz"), m_pages));
    m_pages->addWidget(
        protectionPage(QStringLiteral("readOnlyPage"), m_onSwitch, QStringLiteral("btnSz"), m_pages));
    layout->addWidget(m_pages);

    m_members = new QWidget(this);
    m_members->setObjectName(QStringLiteral("memberWidget"));
    m_members->setMinimumHeight(267);
    auto *members = new QVBoxLayout(m_members);
    members->setContentsMargins(36, 0, 36, 0);
    members->setSpacing(0);
    m_header = new CReadOnlyItemWidget(m_members);
    m_header->setObjectName(QStringLiteral("titleWidget"));
    // Id 0 makes the header address its check boxes instead of the member switches, and lets
    // onSignalPermStateChanged tell a header click from a member's. Header mode alone changes just
    // the look.
    m_header->setMemberId(0);
    m_header->setHeaderMode(true);
    // The dialog's width less the side margins of the member part: 550 - 36 - 36 = 478. The list
    // below uses the same width to stay flush with the header.
    m_header->setFixedWidth(478);
    m_list = new QListWidget(m_members);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedSize(478, 200);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:1px solid #dbdbdb;border-top:none;}"));
    members->addWidget(m_header);
    members->addWidget(m_list);
    members->addStretch(1);
    layout->addWidget(m_members, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget_3"));
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(36, 10, 36, 16);
    // Where the read of the current permissions stands, and its retry.
    m_readState = new QLabel(bar);
    m_readState->setObjectName(QStringLiteral("labelReadState"));
    // A failure message can come from outside the dialog; plain text shows it literally instead of
    // reading it as markup.
    m_readState->setTextFormat(Qt::PlainText);
    m_readState->setStyleSheet(QStringLiteral("color:#999999;font:12px \"微软雅黑\";"));
    m_reread = new QPushButton(QStringLiteral("重新读取"), bar);
    m_reread->setObjectName(QStringLiteral("btnReread"));
    m_reread->setCursor(Qt::PointingHandCursor);
    m_reread->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:#409cf2;"
                                           "font:12px \"微软雅黑\";}QPushButton:hover{color:#73bbff;}"));
    m_reread->hide();
    buttons->addWidget(m_readState);
    buttons->addWidget(m_reread);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("取消"), bar);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *ok = new QPushButton(QStringLiteral("确认"), bar);
    ok->setObjectName(QStringLiteral("btnOk"));
    for (QPushButton *button : {cancel, ok}) {
        button->setFixedSize(90, 32);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    cancel->setStyleSheet(QStringLiteral("QPushButton{background:#ffffff;color:#666666;border:1px solid "
                                         "#dbdbdb;border-radius:3px;font:14px \"微软雅黑\";}"));
    ok->setStyleSheet(
        QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;border-radius:3px;"
                       "font:14px \"微软雅黑\";}QPushButton:hover{background:#73bbff;}"));
    layout->addWidget(bar);

    // Closing and cancelling both leave without sending anything; a request goes out through the
    // confirm button alone.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_reread, &QPushButton::clicked, this, &CPermissionSettingWidget::readPermissions);
    connect(ok, &QPushButton::clicked, this, &CPermissionSettingWidget::onBtnOkClicked);
    connect(m_offSwitch, &CStateButton::signal_statechanged, this,
        &CPermissionSettingWidget::onSignalStateChanged0);
    connect(m_onSwitch, &CStateButton::signal_statechanged, this,
        &CPermissionSettingWidget::onSignalStateChanged1);
    // Connects the header; loadMembers connects the member rows to the same slot as it creates
    // them.
    connect(m_header, &CReadOnlyItemWidget::signal_permstatechanged, this,
        &CPermissionSettingWidget::onSignalPermStateChanged);
    // Page, member part and height together make up the folded state, the same one showOpenPage
    // returns to.
    m_pages->setCurrentIndex(0);
    m_members->hide();
    setFixedHeight(kClosedHeight);
}

// Just stores the values. The rows are built from them in loadMembers, so a call after setArcId
// does not change the rows already there.
void CPermissionSettingWidget::setOwner(qint64 ownerId, int ownerKind)
{
    m_ownerId = ownerId;
    m_ownerKind = ownerKind;
}

// The order counts: the id is stored first because loadMembers looks the document up by it and
// replies are compared with it. Clearing m_fetched keeps the previous document's answer from
// allowing a confirmation. The rows are built before the read because the reply is written into
// rows that already exist.
void CPermissionSettingWidget::setArcId(qint64 arcId)
{
    m_arcId = arcId;
    m_fetched = false;
    loadMembers();
    readPermissions();
}

// Serves both the first read and the retry button. Clearing the old failure makes payload answer
// that reading is under way instead of repeating the last error.
void CPermissionSettingWidget::readPermissions()
{
    m_readFailure.clear();
    m_readState->setText(QStringLiteral("正在读取文件权限..."));
    m_reread->hide();
    CDocumentCenter::instance()->requestPermission(0, m_arcId);
}

// Keeps the text for payload too, which returns it as the refusal when the user confirms all the
// same. An empty message is replaced by a general one, because an empty m_readFailure means that
// no failure is known.
void CPermissionSettingWidget::showReadFailure(const QString &message)
{
    m_readFailure = message.isEmpty() ? QStringLiteral("读取文件权限失败") : message;
    m_readState->setText(m_readFailure);
    m_reread->show();
}

// Rebuilds the rows from scratch. If the owner is not found, its kind is neither 5 nor 0, or the
// document is not found, the list stays empty, and payload then refuses to turn protection on.
void CPermissionSettingWidget::loadMembers()
{
    m_list->clear();
    TaskBo owner;
    bool known = false;
    if (m_ownerKind == 5)
        known = CTeamManager::instance()->teamById(owner, m_ownerId);
    else if (m_ownerKind == 0)
        known = CProjectManager::instance()->projectById(owner, m_ownerId, false);
    DocumentNode document;
    if (!known || !CDocumentCenter::instance()->findFile(m_arcId, document, false))
        return;
    const qint64 me = CUserManager::instance()->currentUserId();
    QSet<qint64> met;
    for (const TaskMemberBean &member : qAsConst(owner.memberBeans)) {
        const qint64 id = member.resourceId;
        // The user and the document's owner get no row, and neither does a second entry for the
        // same person, which would put the id into the request twice.
        if (met.contains(id) || id == me || id == document.record.ownerId)
            continue;
        // The id is noted before the relation is looked at, so a person's first entry decides: id
        // 7 listed with relation 12 and then with 3 gets no row.
        met.insert(id);
        if (kNoSayRelations.contains(member.relationType))
            continue;
        auto *row = new CReadOnlyItemWidget(this);
        row->setMemberId(id);
        row->setMemberName(member.personName);
        row->setHeaderMode(false);
        // Visible and not read-only is the starting point, the same state a reply gives to a
        // member it does not list. Both columns are set because a new row's switches start on.
        row->setColumnState(CReadOnlyItemWidget::Visible, 1);
        row->setColumnState(CReadOnlyItemWidget::ReadOnly, 0);
        // Constructing the item with the list adds it there, which has to happen before
        // setItemWidget can attach the row to it. The size hint is needed because the item does
        // not take its height from the widget; 40 is the row's fixed height.
        auto *item = new QListWidgetItem(m_list);
        item->setData(kMemberIdRole, id);
        item->setData(kMemberMarkRole, 1);
        item->setSizeHint(QSize(470, 40));
        m_list->setItemWidget(item, row);
        connect(row, &CReadOnlyItemWidget::signal_permstatechanged, this,
            &CPermissionSettingWidget::onSignalPermStateChanged);
    }
    if (m_list->count() > 0)
        refreshHeaderStates();
}

// Collects the row widgets in list order. The header is not an item of the list, so code that
// loops over the result does not touch it.
QList<CReadOnlyItemWidget *> CPermissionSettingWidget::memberRows() const
{
    QList<CReadOnlyItemWidget *> rows;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto *row = qobject_cast<CReadOnlyItemWidget *>(m_list->itemWidget(m_list->item(i))))
            rows << row;
    }
    return rows;
}

// "对TA可见" is ticked when every row is visible, "对TA只读" when every row
// that can see the document is read-only (and one can).
void CPermissionSettingWidget::refreshHeaderStates()
{
    const QList<CReadOnlyItemWidget *> rows = memberRows();
    // With no rows both boxes end up off. With one member visible and read-only and another
    // hidden, allVisible turns false while visibleReadOnly stays true, so the header shows
    // "visible" unticked and "read-only" ticked.
    bool allVisible = !rows.isEmpty();
    bool anyVisible = false;
    bool visibleReadOnly = true;
    for (CReadOnlyItemWidget *row : rows) {
        const bool visible = row->columnState(CReadOnlyItemWidget::Visible) == 1;
        allVisible = allVisible && visible;
        anyVisible = anyVisible || visible;
        if (visible)
            visibleReadOnly = visibleReadOnly && row->columnState(CReadOnlyItemWidget::ReadOnly) == 1;
    }
    // Relies on setColumnState being silent: a signal from here would look like a header click and
    // write the summary back over the rows.
    m_header->setColumnState(CReadOnlyItemWidget::Visible, allVisible ? 1 : 0);
    m_header->setColumnState(CReadOnlyItemWidget::ReadOnly, anyVisible && visibleReadOnly ? 1 : 0);
}

// A header click sets its column on every row. "对TA只读" concerns those who
// can see the document: a member hidden from it stays hidden.
void CPermissionSettingWidget::setColumnForAll(int column, int state)
{
    for (CReadOnlyItemWidget *row : memberRows()) {
        if (column == CReadOnlyItemWidget::Visible) {
            row->setColumnState(CReadOnlyItemWidget::Visible, state);
            // setColumnState changes a single column and skips the coupling a click gets, so
            // read-only has to be cleared here for a member who is being hidden.
            if (state == 0)
                row->setColumnState(CReadOnlyItemWidget::ReadOnly, 0);
        } else if (state == 0 || row->columnState(CReadOnlyItemWidget::Visible) == 1) {
            // Switching read-only off reaches every row; switching it on skips the hidden ones.
            row->setColumnState(CReadOnlyItemWidget::ReadOnly, state);
        }
    }
    // The header follows what the rows became, not what was clicked. If every member is hidden,
    // ticking read-only changes no row, and this unticks both boxes again.
    refreshHeaderStates();
}

void CPermissionSettingWidget::onSignalPermStateChanged(qint64 memberId, qint32 column, qint32 state)
{
    // A member's row has already adjusted its own switches when it reports, so just the header
    // summary is left to update. Id 0 is the header, whose click still has to be spread over the
    // rows.
    if (memberId != 0) {
        refreshHeaderStates();
        return;
    }
    setColumnForAll(column, state);
}

void CPermissionSettingWidget::onResponseGetArcPermission(qint64 arcId, const ArcPrivilegeBean &privileges)
{
    // An answer for a document set earlier can come in late; it must not fill the rows of the
    // current one.
    if (arcId != m_arcId)
        return;
    m_privileges = privileges;
    // From here on payload accepts a confirmation. With an authorityType of 0 the page and the
    // rows stay as they are.
    m_fetched = true;
    m_readState->clear();
    if (m_privileges.authorityType != 0)
        showProtectionPage(true);
}

bool CPermissionSettingWidget::isProtectionShown() const
{
    return m_pages->currentIndex() == 1;
}

// Unfolds the dialog with protection on. After a click by the user the rows keep their states;
// after a reply they are overwritten with the stored permissions. The switch on the page now
// hidden goes back to off, ready for the next time that page is shown.
void CPermissionSettingWidget::showProtectionPage(bool fromReply)
{
    m_pages->setCurrentIndex(1);
    m_offSwitch->setState(0);
    m_onSwitch->setState(1);
    // Must be read before the move below, so that showOpenPage can put the dialog back where it
    // stood.
    m_rememberedPos = pos();
    setFixedHeight(kOpenHeight);
    m_members->show();
    // Moves up by about half of the 267 pixels gained, so the dialog grows roughly around its
    // middle.
    move(x(), y() - 130);
    if (!fromReply)
        return;
    for (CReadOnlyItemWidget *row : memberRows()) {
        const auto it = m_privileges.privilegeItems.constFind(row->memberId());
        const bool listed = it != m_privileges.privilegeItems.constEnd();
        // The test for a missing entry comes first, so the end iterator is not dereferenced. A
        // member without an entry becomes visible here and not read-only below; one listed with
        // canSee false becomes hidden.
        row->setColumnState(CReadOnlyItemWidget::Visible, !listed || it->canSee ? 1 : 0);
        row->setColumnState(CReadOnlyItemWidget::ReadOnly, listed && it->readOnly ? 1 : 0);
    }
    refreshHeaderStates();
}

// Folds the dialog without touching the rows, so the choices made are still there if protection is
// switched on again before closing.
void CPermissionSettingWidget::showOpenPage()
{
    m_pages->setCurrentIndex(0);
    m_offSwitch->setState(0);
    setFixedHeight(kClosedHeight);
    m_members->hide();
    if (m_rememberedPos.x() != 0)
        move(m_rememberedPos);
}

// Belongs to the switch on the "off" page, where turning it on is the one change that matters.
// onSignalStateChanged1 is its counterpart for the switch on the other page.
void CPermissionSettingWidget::onSignalStateChanged0(ButtonState state)
{
    if (state == ButtonState_On)
        showProtectionPage(false);
}

void CPermissionSettingWidget::onSignalStateChanged1(ButtonState state)
{
    if (state == ButtonState_Off)
        showOpenPage();
}

// Works out the request from the widgets without sending it. The caller gets either true with out
// filled, or false with a reason in refusal. With protection off the rows are not looked at, so an
// empty list is no obstacle then.
bool CPermissionSettingWidget::payload(PermissionRequest &out, QString &refusal) const
{
    if (!m_fetched) {
        refusal = m_readFailure.isEmpty() ? QStringLiteral("正在读取文件权限，请稍候") : m_readFailure;
        return false;
    }
    // Starts from a fresh request so that ids left in the caller's object do not slip into this
    // one.
    out = PermissionRequest();
    out.arcId = m_arcId;
    if (!isProtectionShown())
        return true;
    const QList<CReadOnlyItemWidget *> rows = memberRows();
    if (rows.isEmpty()) {
        refusal = QStringLiteral("没有可设置权限的成员，无法开启权限保护");
        return false;
    }
    QList<qint64> cantSee;
    QList<qint64> edit;
    for (CReadOnlyItemWidget *row : rows) {
        if (row->memberId() == 0)
            continue;
        if (row->columnState(CReadOnlyItemWidget::Visible) == 0)
            cantSee << row->memberId();
        // A member who sees the document read-only goes into neither list; one who sees it with
        // read-only off goes into editIds.
        if (row->columnState(CReadOnlyItemWidget::ReadOnly) == 0)
            edit << row->memberId();
    }
    out.protectedAccess = true;
    out.cantSeeIds = cantSee;
    out.editIds = edit;
    return true;
}

// A refusal shows its reason and leaves the dialog open for another try. Otherwise the request is
// handed over and the dialog closes at once, without looking at a result.
void CPermissionSettingWidget::onBtnOkClicked()
{
    PermissionRequest params;
    QString refusal;
    if (!payload(params, refusal)) {
        CTools::showTip(refusal);
        return;
    }
    CDocumentCenter::instance()->setPermission(0, params);
    close();
}
