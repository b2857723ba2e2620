/*
 * Draws the row and turns action numbers into dialogs and requests. The operations button sends
 * m_flags out for the menu, and the chosen action comes back through runSetting, which stores the
 * person in m_targetId and calls one handler. A handler either asks CDepartmentManager at once or
 * opens a dialog whose signal sends the request later. The requests use the stored company and
 * department ids, so setTeamId has to come before setDepartment, which also works out the flags
 * from the user's role in that company.
 */
#include <company/organization/cdepartmentiteamwidget.h>

#include <company/organization/cdptselectwidget.h>
#include <company/organization/cteamaddmemberwidget.h>
#include <company/organization/cteammemberswidget.h>
#include <company/workspace/teamactiontips.h>
#include <core/methodtype.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/inputs/wholecharacters.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kRefusalStyle
    = QStringLiteral("image: url(:/style/blue/xiangmu/project_tishi_yiwancheng_n.png);");

QPushButton *iconButton(QWidget *parent, const char *name, const QString &tip, const QString &image)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(20, 20);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    // arg() replaces both %1 markers with the same image name, so one name gives the normal
    // picture (_n) and the hover picture (_h).
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:url(:/style/blue/team/%1_n.png) "
                                         "no-repeat center;}"
                                         "QPushButton:hover{background:url(:/style/blue/team/%1_h.png) "
                                         "no-repeat center;}")
                              .arg(image));
    return button;
}

} // namespace

CDepartmentIteamWidget::CDepartmentIteamWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(
        QStringLiteral("#widget{background:#F8F8FC;border:none;border-bottom:1px solid #ebecf0;}"
                       "QLabel{font:14px \"微软雅黑\";color:rgb(51,51,51);}"));
    outer->addWidget(body);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(20, 0, 30, 0);
    row->setSpacing(16);
    m_expandButton = new QPushButton(body);
    m_expandButton->setObjectName(QStringLiteral("expandButton"));
    m_expandButton->setFixedSize(16, 16);
    m_expandButton->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    m_expandButton->setIcon(QIcon(QStringLiteral(":/style/blue/team/team_organizational_list_open_a.png")));
    m_nameLabel = new CElidedLabel(body);
    m_nameLabel->setObjectName(QStringLiteral("labelName"));
    m_nameLabel->setMinimumWidth(100);
    m_nameLabel->setText(QStringLiteral("部门"));
    m_managerBox = new QWidget(body);
    m_managerBox->setObjectName(QStringLiteral("widget_fzr"));
    auto *managerRow = new QHBoxLayout(m_managerBox);
    managerRow->setContentsMargins(0, 0, 0, 0);
    managerRow->addWidget(new QLabel(QStringLiteral("部门负责人："), m_managerBox));
    m_managerLabel = new CElidedLabel(m_managerBox);
    m_managerLabel->setObjectName(QStringLiteral("label_fzr"));
    m_managerLabel->setText(QStringLiteral("姓名"));
    m_managerLabel->setMinimumWidth(60);
    managerRow->addWidget(m_managerLabel);
    auto *tools = new QWidget(body);
    tools->setObjectName(QStringLiteral("widget_2"));
    tools->setMaximumWidth(240);
    auto *toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->setSpacing(30);
    m_refreshButton = iconButton(tools, "refreshButton", QStringLiteral("刷新"),
        QStringLiteral("team_organizational_list_head_refresh"));
    m_settingButton = iconButton(tools, "settingButton", QStringLiteral("部门设置"),
        QStringLiteral("team_organizational_list_head_setup"));
    m_membersButton = iconButton(tools, "membersButton", QStringLiteral("移动成员"),
        QStringLiteral("team_organizational_list_head_membership Management"));
    m_btnBmcz = new QPushButton(QStringLiteral("部门操作"), tools);
    m_btnBmcz->setObjectName(QStringLiteral("btnBmcz"));
    m_btnBmcz->setFixedSize(90, 34);
    m_btnBmcz->setCursor(Qt::PointingHandCursor);
    m_btnBmcz->setStyleSheet(QStringLiteral("QPushButton{background:#409cf2;border:none;border-radius:3px;"
                                            "color:#ffffff;font:14px \"微软雅黑\";}"
                                            "QPushButton:hover{background:#73bbff;}"));
    toolRow->addStretch(1);
    toolRow->addWidget(m_refreshButton);
    toolRow->addWidget(m_settingButton);
    toolRow->addWidget(m_membersButton);
    toolRow->addWidget(m_btnBmcz);
    row->addWidget(m_expandButton);
    row->addWidget(m_nameLabel, 1);
    row->addWidget(m_managerBox);
    row->addWidget(tools);

    // The edit is a child of the whole row and in no layout, so it can lie over the name label
    // without moving the other widgets; showRenameEdit places it by hand.
    m_renameEdit = new CLineEdit(this);
    m_renameEdit->setObjectName(QStringLiteral("renameEdit"));
    m_renameEdit->setMaxLength(30);
    keepWholeCharacters(m_renameEdit);
    m_renameEdit->setFrame(false);
    m_renameEdit->setStyleSheet(QStringLiteral(
        "QLineEdit{border:1px solid #dbdbdb;font: 14px \"微软雅黑\";color: rgb(102, 102, 102);}\n"
        "QLineEdit:hover{border:1px solid #409cf2;font: 14px \"微软雅黑\";color: rgb(102, 102, "
        "102);}"));
    m_renameEdit->hide();
    m_expandButton->hide();
    m_settingButton->hide();
    m_membersButton->hide();

    connect(m_renameEdit, &QLineEdit::editingFinished, this, &CDepartmentIteamWidget::onEditingFinished);
    connect(m_btnBmcz, &QPushButton::clicked, this, &CDepartmentIteamWidget::onBmczClicked);
    connect(m_expandButton, &QPushButton::clicked, this, &CDepartmentIteamWidget::onExpandClicked);
    connect(m_refreshButton, &QPushButton::clicked, this, &CDepartmentIteamWidget::onRefreshClicked);
    connect(m_settingButton, &QPushButton::clicked, this, [this] { emit signal_controlclicked(1); });
    connect(m_membersButton, &QPushButton::clicked, this, &CDepartmentIteamWidget::handlePlczcy);
}

// Called again for each new state of the department. It refreshes the flags, the ids used by later
// requests and the labels, but leaves an open rename edit and the expanded state alone.
void CDepartmentIteamWidget::setDepartment(const MemberGroupBean &department)
{
    updateOperationFlags(department);
    m_departmentId = department.id;
    m_departmentName = department.name;
    // The count is the size of the member list, so a department "研发" with 12 members reads
    // "研发(12)".
    m_nameLabel->setElidedText(
        QStringLiteral("%1(%2)").arg(department.name).arg(department.memberList.size()));
    if (!department.managerName.isEmpty()) {
        m_managerBox->show();
        m_managerLabel->setElidedText(department.managerName);
    } else {
        m_managerBox->hide();
    }
}

// Works out which menu entries the department allows, as bits that CDepartmentSettingWidget reads:
// 1 for rename and delete, 2 for batch operations. An ordinary department (defaultType 0) with
// five members gives 3 and an empty one gives 1; a default department gives 2 with two members and
// 0 with one.
void CDepartmentIteamWidget::updateOperationFlags(const MemberGroupBean &department)
{
    // Cleared first, so that a user without a role in the company keeps no flags from the
    // department shown before.
    m_flags = 0;
    if (!CTeamManager::instance()->myTeamRole(m_teamId)) {
        m_btnBmcz->hide();
        return;
    }
    if (department.defaultType == 0)
        m_flags |= 1;
    // A default department with a single member gets no batch operations, while an ordinary one
    // gets them from its first member on.
    const bool loneDefault = department.defaultType != 0 && department.memberList.size() == 1;
    if (!department.memberList.isEmpty() && !loneDefault)
        m_flags |= 2;
    // Shown again explicitly, because an earlier call may have hidden it for a company where the
    // user had no role.
    m_btnBmcz->show();
}

// The case numbers are the row positions in the menu's kEntries table, so both have to change
// together. Actions 4, 5 and 6 work on the person in id; the others use only the stored
// department. An unknown action does nothing beyond storing the id.
void CDepartmentIteamWidget::runSetting(int action, qint64 id)
{
    m_targetId = id;
    switch (action) {
    case 0:
        showRenameEdit(true);
        break;
    case 1:
        handleScbm();
        break;
    case 2:
        handleTjbmcy();
        break;
    case 3:
        handlePlczcy();
        break;
    case 4:
        handleYdyg();
        break;
    case 5:
        handleScyg();
        break;
    case 6:
        handleSwbmfzr();
        break;
    case 7:
        handleJcbmfzr();
        break;
    default:
        break;
    }
}

void CDepartmentIteamWidget::onBmczClicked()
{
    emit signal_controlclicked(m_flags);
}

void CDepartmentIteamWidget::onRefreshClicked()
{
    // The success text is handed over before the request is made, so it is already in place when
    // the answer comes.
    teamactiontips::expectOrganisation(MethodType_GetDepartmentList, m_teamId, QStringLiteral("刷新成功"));
    CDepartmentManager::instance()->GetDepartmentList(m_teamId);
}

void CDepartmentIteamWidget::onExpandClicked()
{
    // The flag is flipped first because both the icon and the signal are taken from the new state:
    // the first call after construction sends 1, the next one 0.
    m_expanded = !m_expanded;
    m_expandButton->setIcon(
        QIcon(m_expanded ? QStringLiteral(":/style/blue/team/team_organizational_list_open_n.png")
                         : QStringLiteral(":/style/blue/team/team_organizational_list_open_a.png")));
    emit signal_expand(m_expanded ? 1 : 0);
}

// A release that no child widget took arrives here, so a click on the plain area of the row
// toggles it just as the expand button would. The mouse button is not looked at.
void CDepartmentIteamWidget::mouseReleaseEvent(QMouseEvent *event)
{
    onExpandClicked();
    QWidget::mouseReleaseEvent(event);
}

// Hiding sends nothing by itself. Showing fills in the name, lays the edit over the label and
// gives it the focus; onEditingFinished then takes over when Enter is pressed or the focus leaves.
void CDepartmentIteamWidget::showRenameEdit(bool show)
{
    if (!show) {
        m_renameEdit->hide();
        return;
    }
    MemberGroupBean department;
    if (CDepartmentManager::instance()->departmentMembers(m_teamId, m_departmentId, department))
        m_renameEdit->setText(department.name);
    // The label sits inside the body widget, so its left edge is mapped to this row's coordinates.
    // The 13 centres the edit: (60 - 34) / 2 for a row of kHeight 60 and an edit 34 high.
    m_renameEdit->move(m_nameLabel->mapTo(this, QPoint(0, 0)).x(), 13);
    // Placed once, at the time of showing, with at least 140 px so that a narrow label still
    // leaves room to type.
    m_renameEdit->resize(qMax(m_nameLabel->width(), 140), 34);
    m_renameEdit->setPlaceholderText(QStringLiteral("修改部门名称"));
    m_renameEdit->show();
    m_renameEdit->raise();
    m_renameEdit->setFocus();
}

void CDepartmentIteamWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape abandons a rename: the name stays as it was and nothing is sent
    // (the edit hides first, so its finish on losing the focus sends nothing).
    if (event->key() == Qt::Key_Escape && m_renameEdit->isVisible()) {
        m_renameEdit->hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDepartmentIteamWidget::onEditingFinished()
{
    // A hidden edit finishes again when it loses the focus; only the first
    // finish of an open edit counts.
    if (m_renameEdit->isHidden())
        return;
    const QString name = m_renameEdit->text().trimmed();
    // The text is read before this and the edit is hidden before clearFocus, so the finish that
    // the lost focus may cause meets the check above and cannot send the rename twice.
    m_renameEdit->hide();
    m_renameEdit->clearFocus();
    if (name.isEmpty())
        return;
    // An unchanged name is dropped only while the manager still knows the department; the record
    // itself is not used, just the result of the lookup.
    MemberGroupBean department;
    if (CDepartmentManager::instance()->departmentMembers(m_teamId, m_departmentId, department)
        && m_departmentName == name)
        return;
    // Remembered at once, so confirming the same name again before a new list arrives sends no
    // second request. The label keeps the old name until setDepartment is called.
    m_departmentName = name;
    teamactiontips::expectOrganisation(
        MethodType_RenameDepartment, m_teamId, QStringLiteral("重命名部门成功"));
    CDepartmentManager::instance()->RenameDepartment(m_teamId, m_departmentId, name);
}

bool CDepartmentIteamWidget::companyRecord(TaskBo &out) const
{
    if (CTeamManager::instance()->teamById(out, m_teamId))
        return true;
    CTools::showTip(QStringLiteral("获取公司信息失败"));
    return false;
}

// Explains a refused operation in a panel that also gets the id of the company's manager, the
// person the texts tell the user to contact.
void CDepartmentIteamWidget::refuse(const QString &text, qint64 managerId)
{
    if (auto *panel
        = qobject_cast<CGoIntoWidget *>(ShowWidgetByName<CGoIntoWidget>(QStringLiteral("CGoIntoWidget")))) {
        panel->setMessage(text, kRefusalStyle);
        panel->setOwnerId(managerId);
    }
}

// Action 1. It only asks; the request goes out from the slots connected at the end, once the user
// has chosen whether the members go too.
void CDepartmentIteamWidget::handleScbm()
{
    TaskBo company;
    if (!companyRecord(company))
        return;
    MemberGroupBean department;
    CDepartmentManager::instance()->departmentMembers(m_teamId, m_departmentId, department);
    // The company's manager may delete any department. Another user is stopped as soon as one
    // administrator is among its members, since deleting could remove that person from the
    // company.
    if (!company.isCurrentUserManager() && company.hasAdminAmong(department.memberList)) {
        refuse(QStringLiteral("部门中有其他管理员，您没有相关的操作权限！\n如需删除部门，请联系公司负责人"),
            company.managerId());
        return;
    }
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除部门"), this));
    if (!warn)
        return;
    warn->setMessage(department.memberList.isEmpty()
            ? QStringLiteral("确定要删除%1部门？").arg(department.name)
            : QStringLiteral("部门还有成员，确定要删除部门，并同时将成员从团\r\n队移除？"));
    // The buttons as the users know them: the left one, "取消", only
    // closes; "删除并移除" takes the members along; "仅删除部门" keeps them.
    warn->setButtonText(QStringLiteral("取消"), QStringLiteral("删除并移除"));
    warn->showMiddleButton(QStringLiteral("仅删除部门"));
    connect(warn, &CWarnWidget::signal_cancel, this, &CDepartmentIteamWidget::onDeleteDpt);
    connect(warn, &CWarnWidget::signal_middleclicked, this, &CDepartmentIteamWidget::onOnlyDeleteDpt);
}

void CDepartmentIteamWidget::onDeleteDpt()
{
    deleteDepartment(false);
}

void CDepartmentIteamWidget::onOnlyDeleteDpt()
{
    deleteDepartment(true);
}

// Both choices of the warning end here and differ only in keepMembers: false removes the members
// along with the department, true deletes the department alone.
void CDepartmentIteamWidget::deleteDepartment(bool keepMembers)
{
    teamactiontips::expectOrganisation(MethodType_DeleteDepartment, m_teamId, QStringLiteral("删除部门成功"));
    CDepartmentManager::instance()->DelDepartmentKeepMembers(m_teamId, m_departmentId, keepMembers);
}

// Action 5, with the same rule as for deleting a department, applied to a list that holds just the
// chosen person.
void CDepartmentIteamWidget::handleScyg()
{
    TaskBo company;
    if (!companyRecord(company))
        return;
    if (!company.isCurrentUserManager() && company.hasAdminAmong({m_targetId})) {
        refuse(QStringLiteral("有其他管理员，您没有相关的操作权限！\n如需删除，请联系公司负责人"),
            company.managerId());
        return;
    }
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除部门"), this));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("确定要将所选成员从公司移除？"));
    // The person is copied into the connection because m_targetId is overwritten by each
    // runSetting call. If the menu is used on somebody else while the question is open, the answer
    // still concerns the person it was asked about.
    const qint64 personId = m_targetId;
    connect(warn, &CWarnWidget::signal_okclicked, this, [this, personId] {
        m_targetId = personId;
        onDeleteBmcy();
    });
}

void CDepartmentIteamWidget::onDeleteBmcy()
{
    CDepartmentManager::instance()->DelMemberByDpmId(m_teamId, m_departmentId, {m_targetId});
}

void CDepartmentIteamWidget::handleTjbmcy()
{
    if (auto *dialog = qobject_cast<CTeamAddMemberWidget *>(
            ShowWidgetByName<CTeamAddMemberWidget>(QStringLiteral("CTeamAddMemberWidget")))) {
        dialog->setTeamId(m_teamId);
        dialog->setDepartment(m_departmentId);
    }
}

// Serves both menu action 3 and the members button. The members are chosen in the dialog, so
// m_targetId plays no part.
void CDepartmentIteamWidget::handlePlczcy()
{
    if (auto *dialog = qobject_cast<CTeamMembersWidget *>(
            ShowWidgetByName<CTeamMembersWidget>(QStringLiteral("CTeamMembersWidget"))))
        dialog->setDepartmentId(m_teamId, m_departmentId);
}

// Action 4. It returns silently when the company's department list is not available, and gives a
// tip when there is no other department to move to.
void CDepartmentIteamWidget::handleYdyg()
{
    QList<MemberGroupBean> departments;
    if (!CDepartmentManager::instance()->departmentList(m_teamId, departments))
        return;
    // The list includes the department the person is in, so a single entry means there is no
    // destination.
    if (departments.size() <= 1) {
        CTools::showTip(QStringLiteral("暂无可移动的部门"));
        return;
    }
    auto *chooser = qobject_cast<CDptSelectWidget *>(
        ShowWidgetByName<CDptSelectWidget>(QStringLiteral("CDptSelectWidget"), QString(), this));
    if (!chooser)
        return;
    chooser->setSourceDepartment(m_teamId, m_departmentId);
    // Held by value for the same reason as in handleScyg: the choice may come after m_targetId has
    // changed.
    const qint64 personId = m_targetId;
    connect(chooser, &CDptSelectWidget::signal_okselected, this, [this, personId](qint64 target) {
        m_targetId = personId;
        onMoveToDpt(target);
    });
}

// Receives the destination from the chooser, while the source is the department shown at that
// moment. m_targetId must already be the person to move, which the connection in handleYdyg sees
// to.
void CDepartmentIteamWidget::onMoveToDpt(qint64 dstdptid)
{
    CDepartmentManager::instance()->UpdateMember(m_teamId, m_departmentId, dstdptid, {m_targetId}, false);
}

void CDepartmentIteamWidget::handleSwbmfzr()
{
    CDepartmentManager::instance()->UpdateDepartmentManager(m_teamId, m_departmentId, m_targetId);
}

// Removing the manager is the same request as setting one, with 0 in place of a person's id.
void CDepartmentIteamWidget::handleJcbmfzr()
{
    CDepartmentManager::instance()->UpdateDepartmentManager(m_teamId, m_departmentId, 0);
}
