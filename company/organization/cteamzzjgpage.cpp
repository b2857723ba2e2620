/*
 * Shows the departments of a company in a list that floats over the view of the chosen one.
 * activate asks for the department list, and setTeamId only switches the company, so a switch
 * needs both. An answer does not touch the widgets directly: it sets m_refreshPending, the next
 * paint starts m_refreshTimer, and the timer runs rebuild, which brings the rows in line with
 * CDepartmentManager and ends in showDepartment. m_rows maps department ids to list items and has
 * to match the list at all times, since rows are found, updated and removed through it.
 */
#include <company/organization/cteamzzjgpage.h>

#include <company/logcategories.h>
#include <company/organization/ccreatedepartmentwidget.h>
#include <company/organization/cdepartmentsettingwidget.h>
#include <company/organization/cdepartmentwidget.h>
#include <company/organization/cteamaddmemberwidget.h>
#include <company/organization/cteammemberswidget.h>
#include <company/teampages/cteampagefactory.h>
#include <core/methodtype.h>
#include <core/records/departmentinfo.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cteammanagermemberwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>
#include <widgets/teams/cbmitemwidget.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(4), CTeamZZJGPage);

namespace {

const char kHeaderButtonStyle[]
    = "QPushButton{background:#409cf2;border:none;border-radius:3px;color:#ffffff;"
      "font:14px \"微软雅黑\";}"
      "QPushButton:hover{background:#73bbff;}";

// Departments sort by defaultType, then name, both descending, whatever
// the number of digits of the type.
class DepartmentRow : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    // Compares the stored numbers, because as text "9_" ranks above "10_". In descending order
    // type 10 therefore stands above type 9. With equal types the texts share the same prefix, so
    // the names decide.
    bool operator<(const QListWidgetItem &other) const override
    {
        const qint64 mine = data(CTeamZZJGPage::kDefaultTypeRole).toLongLong();
        const qint64 theirs = other.data(CTeamZZJGPage::kDefaultTypeRole).toLongLong();
        if (mine != theirs)
            return mine < theirs;
        return text() < other.text();
    }
};

// Copies just the three fields listed here; the rest of the record keeps its defaults.
DepartmentInfo rowInfo(const MemberGroupBean &department)
{
    DepartmentInfo info;
    info.id = department.id;
    info.name = department.name;
    info.counter = department.counter;
    return info;
}

} // namespace

// Builds the title bar, the department view and the floating list, then connects them. The panel
// is a child of the view but in no layout, so it has neither position nor height until
// onRefreshPosTimer sets them.
CTeamZZJGPage::CTeamZZJGPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamZZJGPage"));
    resize(899, 462);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titlewidget"));
    title->setAttribute(Qt::WA_StyledBackground);
    title->setFixedHeight(68);
    title->setStyleSheet(
        QStringLiteral("#titlewidget{background:#ffffff;border:none;border-bottom:1px solid #dbdbdb;}"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(30, 0, 30, 0);
    titleRow->setSpacing(16);
    auto *head = new QLabel(title);
    head->setObjectName(QStringLiteral("labelHeader"));
    head->setFixedSize(36, 36);
    head->setStyleSheet(QStringLiteral("border:none;image:url(:style/blue/team/team_head_n.png);"));
    auto *names = new QVBoxLayout;
    m_nameLabel = new QLabel(QStringLiteral("组织架构"), title);
    m_nameLabel->setObjectName(QStringLiteral("labelName"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:rgb(102,102,102);"));
    m_managerLabel = new QLabel(QStringLiteral("负责人：账号"), title);
    m_managerLabel->setObjectName(QStringLiteral("labelManager"));
    m_managerLabel->setTextFormat(Qt::PlainText);
    m_managerLabel->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#999999;"));
    names->addStretch(1);
    names->addWidget(m_nameLabel);
    names->addWidget(m_managerLabel);
    names->addStretch(1);
    auto *buttons = new QWidget(title);
    buttons->setObjectName(QStringLiteral("widget"));
    buttons->setMaximumWidth(450);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(20);
    m_btnAdd = new QPushButton(QStringLiteral("添加公司成员"), buttons);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnSzgly = new QPushButton(QStringLiteral("设置管理员"), buttons);
    m_btnSzgly->setObjectName(QStringLiteral("btnSzgly"));
    for (QPushButton *button : {m_btnAdd, m_btnSzgly}) {
        button->setFixedSize(120, 36);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QString::fromUtf8(kHeaderButtonStyle));
        buttonRow->addWidget(button);
    }
    titleRow->addWidget(head);
    titleRow->addLayout(names);
    titleRow->addStretch(1);
    titleRow->addWidget(buttons);
    column->addWidget(title);

    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget_bak"));
    back->setAttribute(Qt::WA_StyledBackground);
    back->setStyleSheet(QStringLiteral("#widget_bak{background:rgb(237,239,245);border:none;}"));
    auto *backColumn = new QVBoxLayout(back);
    backColumn->setContentsMargins(20, 20, 20, 1);
    m_view = new CDepartmentWidget(back);
    m_view->setObjectName(QStringLiteral("widget_sxbm"));
    backColumn->addWidget(m_view);
    column->addWidget(back, 1);

    // The department list floats over the view's left margin.
    m_panel = new QWidget(m_view);
    m_panel->setObjectName(QStringLiteral("widget_bmbk"));
    // 200 pixels for the list and 5 for the shadow, which is drawn as the right border; the layout
    // margin below keeps the rows off it.
    m_panel->setFixedWidth(205);
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#widget_bmbk{background:#ffffff;border:none;border-right:5px "
                                          "solid qlineargradient(x1:0,y1:0,x2:1,y2:0,"
                                          "stop:0 rgba(0,0,0,20),stop:1 transparent);}"));
    auto *panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(0, 0, 5, 0);
    panelColumn->setSpacing(0);
    // The button sits in a box of its own so that refreshHeader can hide the whole strip. The
    // layout then gives its 94 pixels to the list.
    m_newDepartmentBox = new QWidget(m_panel);
    m_newDepartmentBox->setObjectName(QStringLiteral("widget_xjbm"));
    m_newDepartmentBox->setAttribute(Qt::WA_StyledBackground);
    m_newDepartmentBox->setFixedHeight(94);
    m_newDepartmentBox->setStyleSheet(QStringLiteral(
        "#widget_xjbm{background:rgb(253,253,253);border:none;border-bottom:1px solid #dbdbdb;}"));
    auto *newRow = new QHBoxLayout(m_newDepartmentBox);
    auto *btnXjbm = new QPushButton(QStringLiteral("新建部门"), m_newDepartmentBox);
    btnXjbm->setObjectName(QStringLiteral("btnXjbm"));
    btnXjbm->setFixedSize(140, 34);
    btnXjbm->setCursor(Qt::PointingHandCursor);
    btnXjbm->setStyleSheet(QStringLiteral("QPushButton{background:#409cf2;border:none;border-radius:17px;"
                                          "color:#ffffff;font:14px \"微软雅黑\";}"
                                          "QPushButton:hover{background:#73bbff;}"));
    newRow->addWidget(btnXjbm, 0, Qt::AlignCenter);
    m_list = new CListWidget(m_panel);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget{background:transparent;}"));
    panelColumn->addWidget(m_newDepartmentBox);
    panelColumn->addWidget(m_list, 1);

    // Both timers are single-shot, and starting one that is running restarts it, so a burst of
    // events ends in one call.
    m_positionTimer = new QTimer(this);
    m_positionTimer->setSingleShot(true);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    connect(m_positionTimer, &QTimer::timeout, this, &CTeamZZJGPage::onRefreshPosTimer);
    connect(m_refreshTimer, &QTimer::timeout, this, &CTeamZZJGPage::onRefreshTimer);
    connect(btnXjbm, &QPushButton::clicked, this, &CTeamZZJGPage::onCreateDpmClicked);
    connect(m_btnAdd, &QPushButton::clicked, this, &CTeamZZJGPage::onAddMemberClicked);
    connect(m_btnSzgly, &QPushButton::clicked, this, &CTeamZZJGPage::onSzglyClicked);
    connect(m_view, &CDepartmentWidget::signal_setting, this, &CTeamZZJGPage::onDptSettingClicked);
    CDepartmentManager *departments = CDepartmentManager::instance();
    // These signals are sent for any company; the slots compare the id with teamId before they
    // act.
    connect(departments, &CDepartmentManager::signal_response_getdepartmentlist, this,
        &CTeamZZJGPage::onResponseGetDepartmentList);
    connect(departments, &CDepartmentManager::signal_response_xgbmcy, this, &CTeamZZJGPage::onResponseXgbmcy);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamZZJGPage::onResponseGetProjectDetial);
    // Sets the header and the visibility of the buttons before a company is chosen.
    refreshHeader();
}

// The menu is created without a parent, so Qt does not delete it along with the page. If it was
// never opened, the pointer is null and delete does nothing.
CTeamZZJGPage::~CTeamZZJGPage()
{
    delete m_menu;
}

// Type 3 with the name "销售部" gives "3_销售部". This text is a sort key; what the user reads comes
// from the row widget.
QString CTeamZZJGPage::departmentRowText(const MemberGroupBean &department)
{
    return QStringLiteral("%1_%2").arg(department.defaultType).arg(department.name);
}

// Sends the request only; the rows change when the answer reaches onResponseGetDepartmentList.
void CTeamZZJGPage::activate()
{
    if (teamId != 0)
        CDepartmentManager::instance()->GetDepartmentList(teamId);
}

void CTeamZZJGPage::setTeamId(qint64 id)
{
    qCDebug(lcOrganization) << "clicked 007:" << QDateTime::currentMSecsSinceEpoch();
    // The same company again keeps its rows and its selection.
    if (id == teamId)
        return;
    // Changed before the rows are cleared. A rebuild that is waiting in processEvents compares
    // this id with its own copy and stops.
    teamId = id;
    m_view->setTeamId(id);
    clearDepartmentRows();
}

// Removes the items and their widgets, then empties the map, whose pointers are dangling by then.
// The list itself stays usable for the next company.
void CTeamZZJGPage::clearDepartmentRows()
{
    for (QListWidgetItem *item : qAsConst(m_rows)) {
        // Has to be fetched first, because the list no longer knows the widget once it is removed
        // from the item.
        QWidget *row = m_list->itemWidget(item);
        m_list->removeItemWidget(item);
        // takeItem hands the item over to the caller, so it is deleted here. The widget goes
        // through deleteLater, which lets it finish an event it may still be handling.
        delete m_list->takeItem(m_list->row(item));
        if (row)
            row->deleteLater();
    }
    m_rows.clear();
}

// The cast gives null if no dialog of this class was opened, and nothing happens then. The two
// slots below work the same way.
void CTeamZZJGPage::onCreateDpmClicked()
{
    if (auto *dialog = qobject_cast<CCreateDepartmentWidget *>(
            ShowWidgetByName<CCreateDepartmentWidget>(QStringLiteral("CCreateDepartmentWidget"))))
        dialog->setTeamId(teamId);
}

void CTeamZZJGPage::onAddMemberClicked()
{
    if (auto *dialog = qobject_cast<CTeamAddMemberWidget *>(
            ShowWidgetByName<CTeamAddMemberWidget>(QStringLiteral("CTeamAddMemberWidget"))))
        dialog->setTeamId(teamId);
}

void CTeamZZJGPage::onSzglyClicked()
{
    if (auto *dialog = qobject_cast<CTeamManagerMemberWidget *>(
            ShowWidgetByName<CTeamManagerMemberWidget>(QStringLiteral("CTeamManagerMemberWidget"))))
        dialog->setTeamId(teamId);
}

// The menu is made on the first use and kept; target and flags are set anew each time before it is
// shown.
void CTeamZZJGPage::onDptSettingClicked(qint64 id, int flags)
{
    if (!m_menu) {
        m_menu = new CDepartmentSettingWidget;
        connect(
            m_menu, &CDepartmentSettingWidget::signal_settingclicked, this, &CTeamZZJGPage::onSettingClicked);
    }
    m_menu->setTargetId(id);
    m_menu->setMenuFlags(flags);
    const QPoint at = QCursor::pos();
    // Centres the menu under the cursor: with the cursor at x 500 and a menu 160 wide, the left
    // edge is at 420.
    m_menu->move(at.x() - m_menu->width() / 2, at.y());
    m_menu->show();
    m_menu->activateWindow();
}

void CTeamZZJGPage::onSettingClicked(int action, qint64 id)
{
    // Actions up to 3 need a department that still has a row, as it may have gone while the menu
    // was open. Higher numbers are passed on without this check.
    if (!m_rows.contains(id) && action <= 3)
        return;
    m_view->runSetting(action, id);
    if (m_menu)
        m_menu->hide();
}

// Shows what CDepartmentManager already holds, so the click has an effect at once, and asks for
// the list again. The answer rebuilds the rows and shows the department that is current by then.
void CTeamZZJGPage::onResponseBmClicked(qint64 id)
{
    showDepartment(id);
    CDepartmentManager::instance()->GetDepartmentList(teamId);
}

// Only notes that a refresh is due and asks for a repaint. A hidden page is not painted, so its
// rebuild waits until it is shown, and several answers before the next paint cost one rebuild.
void CTeamZZJGPage::onResponseGetDepartmentList(qlonglong id)
{
    if (id != teamId || id == 0)
        return;
    m_refreshPending = true;
    update();
}

// The header shows company details, and rebuild refreshes it too, so this answer takes the same
// path.
void CTeamZZJGPage::onResponseGetProjectDetial(qlonglong id)
{
    onResponseGetDepartmentList(id);
}

// Reports only a refused move, and only while no member dialog is open, since that dialog asks the
// user itself.
void CTeamZZJGPage::onResponseXgbmcy(int type, qlonglong teamid, int code)
{
    if (CTeamMembersWidget::openInstance || type != MethodType_UpdateDepartmentMember || teamid != teamId
        || code != 411)
        return;
    CTools::showTip(QStringLiteral("移动失败，您选择的成员中有销售资源管理功能设置的部门负责人！"));
}

void CTeamZZJGPage::paintEvent(QPaintEvent *event)
{
    // The rebuild adds and removes child widgets and processes events, which must not happen
    // inside a paint. The timer moves it out.
    if (m_refreshPending && isVisible()) {
        // Cleared before the timer starts, so an answer that comes later sets it again and gets a
        // refresh of its own.
        m_refreshPending = false;
        m_refreshTimer->start(kRefreshDelayMs);
    }
    QWidget::paintEvent(event);
}

// Each resize restarts the timer, so during a drag the panel is placed after the last step, when
// the layout has given the view its new height. The first resize event of the page also places the
// panel for the first time.
void CTeamZZJGPage::resizeEvent(QResizeEvent *event)
{
    m_positionTimer->start(kPositionDelayMs);
    QWidget::resizeEvent(event);
}

void CTeamZZJGPage::onRefreshPosTimer()
{
    m_panel->move(3, 3);
    // Leaves 3 pixels above and 3 below: a view 600 high gives a panel of 594. raise() keeps it
    // above children that the view adds later.
    m_panel->setFixedHeight(m_view->height() - 6);
    m_panel->raise();
}

void CTeamZZJGPage::onRefreshTimer()
{
    // Events processed while rows are added may bring the timer back; that
    // rebuild waits for the running one.
    if (m_rebuilding) {
        m_rebuildAgain = true;
        return;
    }
    m_rebuilding = true;
    // The mark is cleared before each pass, so a call that arrives during a pass leads to another
    // one. Three such calls within one pass still cost just one more.
    do {
        m_rebuildAgain = false;
        rebuild();
    } while (m_rebuildAgain);
    m_rebuilding = false;
}

// Matches the rows to the department list by id instead of starting over, so rows that stay keep
// their widgets and the current one stays current. From rows 1, 2, 3 and a list of 2, 3, 4 it
// removes 1, updates 2 and 3 and adds 4. If no list is available, the rows stay as they are.
void CTeamZZJGPage::rebuild()
{
    ++m_rebuilds;
    refreshHeader();
    // A copy, because teamId can change while events are processed below.
    const qint64 company = teamId;
    QList<MemberGroupBean> departments;
    if (!CDepartmentManager::instance()->departmentList(company, departments))
        return;
    QSet<qint64> ids;
    for (const MemberGroupBean &department : qAsConst(departments))
        ids.insert(department.id);
    // erase returns the next valid iterator, so the loop advances by hand only for rows that stay.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        QWidget *row = m_list->itemWidget(it.value());
        m_list->removeItemWidget(it.value());
        delete m_list->takeItem(m_list->row(it.value()));
        if (row)
            row->deleteLater();
        it = m_rows.erase(it);
    }
    for (const MemberGroupBean &department : qAsConst(departments)) {
        if (QListWidgetItem *item = m_rows.value(department.id)) {
            if (auto *row = qobject_cast<CBmItemWidget *>(m_list->itemWidget(item)))
                row->setDepartmentInfo(rowInfo(department));
            // Text and type are the sort keys, so a renamed department moves to its new place in
            // the sort below.
            item->setText(departmentRowText(department));
            item->setData(kDefaultTypeRole, department.defaultType);
        } else {
            addDepartmentRow(department);
            // Keeps the window painting while many rows are made. User input waits, but timers and
            // answers are handled here, so setTeamId or onRefreshTimer may run before this
            // returns.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // The rows were cleared for the new company by now; going on would add departments of
            // the old one.
            if (teamId != company)
                return; // the page moved to another company meanwhile
        }
    }
    // Sorted once after all the changes. The choice of a first row below relies on it, since row 0
    // is the top department only after sorting.
    m_list->sortItems(Qt::DescendingOrder);
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
    QListWidgetItem *current = m_list->currentItem();
    if (!current)
        return;
    // Runs also when the selection has not changed, because the members shown in the view may
    // have.
    showDepartment(current->data(kIdRole).toLongLong());
}

// Appends the row at the end; the caller sorts. The list owns the item and its widget, and m_rows
// only refers to the item.
void CTeamZZJGPage::addDepartmentRow(const MemberGroupBean &department)
{
    auto *row = new CBmItemWidget;
    connect(row, &CBmItemWidget::signal_bmclicked, this, &CTeamZZJGPage::onResponseBmClicked);
    auto *item = new DepartmentRow(departmentRowText(department));
    item->setSizeHint(QSize(0, kRowHeight));
    item->setData(kIdRole, department.id);
    item->setData(kDefaultTypeRole, department.defaultType);
    m_list->addItem(item);
    // The item must be in the list already, since the widget is attached to its place there.
    m_list->setItemWidget(item, row);
    m_rows.insert(department.id, item);
    row->setDepartmentInfo(rowInfo(department));
}

// Marks the row with this id, unmarks the others and hands the department to the view. The list's
// current item is set as well, because rebuild reads it to learn which department to show again.
void CTeamZZJGPage::showDepartment(qint64 id)
{
    MemberGroupBean department;
    CDepartmentManager::instance()->departmentMembers(teamId, id, department);
    for (QListWidgetItem *item : qAsConst(m_rows)) {
        if (auto *row = qobject_cast<CBmItemWidget *>(m_list->itemWidget(item)))
            row->setSelected(row->departmentId() == id, false);
        if (item->data(kIdRole).toLongLong() == id && m_list->currentItem() != item)
            m_list->setCurrentItem(item);
    }
    m_view->setDepartment(department);
}

// For an unknown company the manager line is hidden and the name keeps its last text. The buttons
// depend on the user's role: an administrator who does not own the company can add members and
// departments but does not see "设置管理员", and other members see none of the three.
void CTeamZZJGPage::refreshHeader()
{
    TaskBo company;
    CTeamManager *teams = CTeamManager::instance();
    if (teams->teamById(company, teamId)) {
        m_managerLabel->setText(QStringLiteral("负责人：") + company.managerName());
        m_managerLabel->show();
        m_nameLabel->setText(company.summaryBean.title);
    } else {
        m_managerLabel->hide();
    }
    const bool admin = teams->myTeamRole(teamId);
    m_btnSzgly->setVisible(admin && teams->isTeamOwner(teamId));
    m_newDepartmentBox->setVisible(admin);
    m_btnAdd->setVisible(admin);
}
