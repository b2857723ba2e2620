/*
 * Lists the members of one department with check boxes and sends the checked ones to
 * CDepartmentManager to be removed or moved. setDepartmentId fills the list once the dialog is
 * built. Row clicks and the select-all box both write the check state into the list items and end
 * in updateSelectionState, which sets the buttons; checkedIds reads the same items when a request
 * is made. A removal closes the dialog at once, while a move keeps it open until onResponseXgbmcy
 * sees the answer and either closes it or offers a second try.
 */
#include <company/organization/cteammemberswidget.h>

#include <company/organization/cdptselectwidget.h>
#include <company/organization/cselectpersonitemwidget.h>
#include <company/organization/orgforms.h>
#include <core/methodtype.h>
#include <core/records/taskbo.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Our own markup: no name of anybody's choosing goes into it.
const char kHeadNotice[] = "<html><head/><body><p><span style=\" "
                           "font-weight:600;\">您选择的成员中有销售资源管理功能设置的部门负责人！"
                           "</span></p><p><span style=\" font-size:14px; "
                           "color:#999999;\">您不能将部门负责人移动到其他分组，若继续操作，"
                           "您可将选择的其<br>他成员移动到新分组。</span></p></body></html>";

// The disabled look matters from the start, since the button stays disabled until a row is
// checked.
const char kDeleteStyle[] = "QPushButton{background:#fc4c45;border:none;border-radius:3px;color:#ffffff;"
                            "font:14px \"微软雅黑\";}"
                            "QPushButton:hover{background:#ff8983;}"
                            "QPushButton:disabled{background:rgb(199,199,199);}";

} // namespace

// Points to the newest dialog without owning it. CTeamZZJGPage tests it to decide whether to show
// its own tip for a refused move.
CTeamMembersWidget *CTeamMembersWidget::openInstance = nullptr;

CTeamMembersWidget::CTeamMembersWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CTeamMembersWidget"));
    setFixedSize(600, 600);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    orgforms::addTitleBar(this, column, QStringLiteral("移动成员"));

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_2"));
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(50, 25, 50, 57);
    auto *selectAllRow = new QWidget(content);
    selectAllRow->setObjectName(QStringLiteral("selectAllWidget"));
    selectAllRow->setMinimumHeight(50);
    auto *selectAllLayout = new QHBoxLayout(selectAllRow);
    selectAllLayout->setContentsMargins(0, 0, 0, 0);
    m_selectAll = new QCheckBox(QStringLiteral("全选"), selectAllRow);
    m_selectAll->setObjectName(QStringLiteral("selectAllcheckBox"));
    m_selectAll->setStyleSheet(
        QStringLiteral("QCheckBox{font:14px \"微软雅黑\";color:rgb(51,51,51);spacing:20px;}"));
    selectAllLayout->addWidget(m_selectAll);
    m_list = new CListWidget(content);
    m_list->setObjectName(QStringLiteral("listWidget"));
    // The rows inherit the list's looks: one style sheet for all of them.
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:none;}"
                                         "#labelName{font:14px \"微软雅黑\";color:rgb(51,51,51);}"));
    // Checking goes through the boxes in the rows; the list's own selection would be a second,
    // unrelated mark.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentColumn->addWidget(selectAllRow);
    contentColumn->addWidget(m_list, 1);
    column->addWidget(content, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_3"));
    bottom->setMaximumHeight(74);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 40);
    bottomRow->setSpacing(15);
    m_deleteButton = orgforms::button(bottom, "deleteButton", QStringLiteral("删除"), 90, 34, kDeleteStyle);
    m_moveToButton = orgforms::button(
        bottom, "moveToButton", QStringLiteral("移动到"), 90, 34, orgforms::kAccentButtonStyle);
    bottomRow->addStretch(1);
    bottomRow->addWidget(m_deleteButton);
    bottomRow->addWidget(m_moveToButton);
    bottomRow->addStretch(1);
    column->addWidget(bottom);
    // Both start disabled, and updateSelectionState is the one place that enables them.
    m_deleteButton->setEnabled(false);
    m_moveToButton->setEnabled(false);

    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    // Must exist before setDepartmentId, which asks it to refresh. The callback makes a widget for
    // an item when one is wanted, not when the item is added.
    m_lazyRows = new LazyRowWidgets(
        m_list, kRowHeight, [this](QListWidgetItem *item) { return makeRowWidget(item); });
    // Rows that scroll away are refilled for the rows coming into view
    // instead of being given back to the list (each widget given to the list
    // or taken from it lays every row out again).
    m_lazyRows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        // A widget of another class gives null here, and the false returned below reports that it
        // was not refilled.
        auto *row = qobject_cast<CSelectPersonItemWidget *>(widget);
        if (row)
            fillRowWidget(row, item);
        return row != nullptr;
    });
    m_lazyRows->setKeep(LazyRowWidgets::kAround);
    connect(m_closeTimer, &QTimer::timeout, this, &QWidget::close);
    // clicked comes only from the user. A signal that also follows setChecked would run the slot
    // when updateSelectionState clears the box after one row is unchecked, and that would uncheck
    // all the other rows.
    connect(m_selectAll, &QCheckBox::clicked, this, &CTeamMembersWidget::onCheckAllStateChanged);
    connect(m_deleteButton, &QPushButton::clicked, this, &CTeamMembersWidget::onDeleteClicked);
    connect(m_moveToButton, &QPushButton::clicked, this, &CTeamMembersWidget::onMoveToClicked);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_xgbmcy, this,
        &CTeamMembersWidget::onResponseXgbmcy);
    // The constructor claims the pointer, so with two dialogs alive it names the later one.
    openInstance = this;
}

CTeamMembersWidget::~CTeamMembersWidget()
{
    // An older dialog that is destroyed after a newer one was opened must not clear the newer
    // one's entry.
    if (openInstance == this)
        openInstance = nullptr;
}

// Adds one item per listed member and keeps both ids for the later requests. The number of
// departments is stored as well, because moving needs a second one. If the department cannot be
// read, the list gets no rows and the buttons stay disabled.
void CTeamMembersWidget::setDepartmentId(qint64 teamId, qint64 departmentId)
{
    m_teamId = teamId;
    m_departmentId = departmentId;
    m_departmentCount = 0;
    CDepartmentManager *departments = CDepartmentManager::instance();
    QList<MemberGroupBean> list;
    if (departments->departmentList(teamId, list))
        m_departmentCount = list.size();
    MemberGroupBean department;
    if (!departments->departmentMembers(teamId, departmentId, department))
        return;
    TaskBo company;
    CTeamManager::instance()->teamById(company, teamId);
    const bool inCharge = company.isCurrentUserManager();
    CUserManager *users = CUserManager::instance();
    for (qint64 id : qAsConst(department.memberList)) {
        // With members 7 (the logged-in user), 8 (an administrator) and 9, the person in charge
        // gets rows for 8 and 9, and another user only for 9.
        if (users->isCurrentUser(id) || (!inCharge && company.isAdmin(id)))
            continue;
        auto *item = new QListWidgetItem;
        item->setData(kIdRole, id);
        item->setData(kCheckedRole, false);
        // The fixed height lets the list lay out and scroll rows that have no widget yet.
        item->setSizeHint(QSize(500, kRowHeight));
        m_list->addItem(item);
    }
    // Called once after the loop, when all the items are in the list, rather than for each item.
    m_lazyRows->refresh();
}

// The connection made here lasts as long as the widget, not the row. For that reason the handler
// takes no item along and asks m_lazyRows which one is shown at the moment of the click.
QWidget *CTeamMembersWidget::makeRowWidget(QListWidgetItem *item)
{
    auto *row = new CSelectPersonItemWidget(m_list->viewport());
    fillRowWidget(row, item);
    // The row the widget shows now: a kept widget is refilled for others.
    connect(row, &CSelectPersonItemWidget::signal_checkstatechanged, this, [this, row](bool checked) {
        // Null means that the widget shows no row at the moment; the change is then dropped.
        if (QListWidgetItem *shown = m_lazyRows->itemOf(row))
            setRowChecked(m_list->row(shown), checked);
    });
    return row;
}

// Takes everything from the item, so a row checked while out of view shows its check when it
// scrolls in.
void CTeamMembersWidget::fillRowWidget(CSelectPersonItemWidget *row, QListWidgetItem *item)
{
    row->setPersonId(item->data(kIdRole).toLongLong());
    row->setSelected(item->data(kCheckedRole).toBool());
}

// The item is written first, as it holds the state that counts; the widget is only brought in line
// if the row has one. A row number out of range gives no item and changes nothing.
void CTeamMembersWidget::setRowChecked(int row, bool checked)
{
    QListWidgetItem *item = m_list->item(row);
    if (!item)
        return;
    item->setData(kCheckedRole, checked);
    if (auto *widget = qobject_cast<CSelectPersonItemWidget *>(m_lazyRows->widget(item)))
        widget->setSelected(checked);
    if (!checked)
        m_selectAll->setChecked(false);
    updateSelectionState();
}

// Reads the items and not the widgets, so checked rows out of view are included. The ids come in
// list order.
QList<qint64> CTeamMembersWidget::checkedIds() const
{
    QList<qint64> ids;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        if (item->data(kCheckedRole).toBool())
            ids.append(item->data(kIdRole).toLongLong());
    }
    return ids;
}

void CTeamMembersWidget::updateSelectionState()
{
    const int rows = m_list->count();
    // Without this, an empty list would satisfy checked == rows with 0 == 0 and check the
    // select-all box.
    if (rows == 0)
        return;
    const int checked = checkedIds().size();
    // With 3 rows and 2 checked the box is unchecked and reads "已选择2个"; with none checked the text
    // goes back to "全选".
    m_selectAll->setChecked(checked == rows);
    m_selectAll->setText(checked == 0 ? QStringLiteral("全选") : QStringLiteral("已选择%1个").arg(checked));
    m_deleteButton->setEnabled(checked > 0);
    // With a single department there is no other to move to, so the button keeps its disabled
    // state from the constructor.
    if (m_departmentCount > 1)
        m_moveToButton->setEnabled(checked > 0);
}

// Writes the items directly instead of calling setRowChecked, which recounts the whole list each
// time: 1000 rows would mean 1000 counts of 1000 items. Here one count at the end is enough.
void CTeamMembersWidget::onCheckAllStateChanged(bool state)
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        item->setData(kCheckedRole, state);
        if (auto *widget = qobject_cast<CSelectPersonItemWidget *>(m_lazyRows->widget(item)))
            widget->setSelected(state);
    }
    updateSelectionState();
}

// Asks for confirmation if the user is in charge of the company or no administrator is among the
// checked members. Otherwise it shows who is in charge and closes the dialog without sending
// anything.
void CTeamMembersWidget::onDeleteClicked()
{
    const QList<qint64> ids = checkedIds();
    TaskBo company;
    // Looked up again rather than kept from setDepartmentId, so a role that changed in between
    // counts.
    if (!CTeamManager::instance()->teamById(company, m_teamId)) {
        CTools::showTip(QStringLiteral("获取公司信息失败"));
        return;
    }
    if (company.isCurrentUserManager() || !company.hasAdminAmong(ids)) {
        auto *warn = qobject_cast<CWarnWidget *>(
            ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除部门"), this));
        if (!warn)
            return;
        warn->setMessage(QStringLiteral("确定要将所选成员从公司移除？"));
        connect(warn, &CWarnWidget::signal_okclicked, this, &CTeamMembersWidget::onDeleteMembers);
        return;
    }
    if (auto *panel
        = qobject_cast<CGoIntoWidget *>(ShowWidgetByName<CGoIntoWidget>(QStringLiteral("CGoIntoWidget")))) {
        panel->setMessage(QStringLiteral("有其他管理员，您没有相关的操作权限！\n如需删除，请联系公司负责人"),
            QStringLiteral("image: url(:/style/blue/xiangmu/project_tishi_yiwancheng_n.png);"));
        panel->setOwnerId(company.managerId());
    }
    close();
}

// Reads the checks when the removal is confirmed, not when the button was clicked. The answer is
// not waited for.
void CTeamMembersWidget::onDeleteMembers()
{
    CDepartmentManager::instance()->DelMemberByDpmId(m_teamId, m_departmentId, checkedIds());
    close();
}

// Only opens the chooser, which is told the source department; the request follows in
// onMoveToMembers once a target is chosen.
void CTeamMembersWidget::onMoveToClicked()
{
    auto *chooser = qobject_cast<CDptSelectWidget *>(
        ShowWidgetByName<CDptSelectWidget>(QStringLiteral("CDptSelectWidget"), QString(), this));
    if (!chooser)
        return;
    chooser->setSourceDepartment(m_teamId, m_departmentId);
    connect(chooser, &CDptSelectWidget::signal_okselected, this, &CTeamMembersWidget::onMoveToMembers);
}

// The last argument is false on this first try and true when onContinueSelected repeats the move.
// The target is stored for that repeat, as the chooser is not asked again.
void CTeamMembersWidget::onMoveToMembers(qint64 target)
{
    CDepartmentManager::instance()->UpdateMember(m_teamId, m_departmentId, target, checkedIds(), false);
    m_moveTarget = target;
}

// The signal serves several kinds of member change and all companies, so type and company are
// checked first. Code 411 opens the question whether to go on; any other code closes the dialog
// after 100 ms.
void CTeamMembersWidget::onResponseXgbmcy(int type, qlonglong companyId, int code)
{
    if (type != MethodType_UpdateDepartmentMember || companyId != m_teamId)
        return;
    if (code != 411) {
        m_closeTimer->start(kCloseDelayMs);
        return;
    }
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示"), this));
    if (!warn)
        return;
    warn->setRichMessage(QString::fromUtf8(kHeadNotice));
    warn->setButtonText(QStringLiteral("继续"), QStringLiteral("取消"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CTeamMembersWidget::onContinueSelected);
}

// A single checked member must be the department head who was refused, so nobody is left to move.
// With three checked, all three ids are sent again: the dialog does not know which of them is the
// head. The answer comes back to onResponseXgbmcy.
void CTeamMembersWidget::onContinueSelected()
{
    const QList<qint64> ids = checkedIds();
    if (ids.size() <= 1) {
        close();
        return;
    }
    CDepartmentManager::instance()->UpdateMember(m_teamId, m_departmentId, m_moveTarget, ids, true);
}
