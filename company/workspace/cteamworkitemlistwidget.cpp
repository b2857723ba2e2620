/*
 * Builds the fixed rows once, in display order, and keeps two maps from type code to row widget
 * and to list item. A change of the current row passes through onCurrentItemChanged, which turns
 * it into at most one signal per newly chosen work type and then restyles the rows. The three
 * answer slots find their rows through the same maps and ignore answers for a company other than
 * CTeamPageWidget::currentTeamId. Those slots use some rows without a null check, so the
 * constructor has to add them before it connects anything.
 */
#include <company/workspace/cteamworkitemlistwidget.h>

#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitem.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>

#include <QSet>

namespace {

// These codes are the keys of m_widgets and m_items, and the workbench's stackIndexOfWorkType maps
// the same numbers to pages, so a changed code has to change there too.
constexpr int kOrganisationType = 4;
constexpr int kHumanResourcesType = 11;
constexpr int kStatisticsType = 12;
// The company's own task groups and their progress.
constexpr int kCompanyTasksType = 18;
constexpr int kPublicPoolType = 15;
constexpr int kCustomerStatisticsType = 16;

QString icon(const char *picture)
{
    return QStringLiteral("image: url(:/style/blue/%1);").arg(QLatin1String(picture));
}

} // namespace

// Rows appear in the order of these calls, not of their codes. Headers carry codes as well (0, 5,
// 8, 13, 10), and these must differ from the work types' codes: both maps are keyed by code, and a
// repeated one would replace the earlier entry.
CTeamWorkItemListWidget::CTeamWorkItemListWidget(QWidget *parent)
    : CListWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    const int header = CTeamWorkItem::KindHeader;
    const int item = CTeamWorkItem::KindWorkType;
    addWorkItem(header, 0, QStringLiteral("工作台"), QString());
    addWorkItem(item, 2, QStringLiteral("公司项目"), icon("team/company.png"));
    addWorkItem(item, kCompanyTasksType, QStringLiteral("公司任务"), icon("team/company_task.png"));
    addWorkItem(item, 3, QStringLiteral("公司文件"), icon("team/file.png"));
    addWorkItem(item, kOrganisationType, QStringLiteral("组织架构"),
        icon("team/team_sidebar_icon_organization_n_h.png"));
    addWorkItem(header, 5, QStringLiteral("审批"), QString());
    addWorkItem(item, 6, QStringLiteral("我发起的"), icon("shenpi/Myteam_Launch.png"));
    addWorkItem(item, 7, QStringLiteral("我审批的"), icon("shenpi/Myteam_approval.png"));
    addWorkItem(header, 8, QStringLiteral("CRM管理"), QString());
    addWorkItem(item, 9, QStringLiteral("客户资料"), icon("team/team_sidebar_icon_client_n_h.png"));
    addWorkItem(header, 13, QStringLiteral("销售资源管理"), QString());
    addWorkItem(item, 14, QStringLiteral("客户管理"), icon("team/team_sidebar_khgl_h.png"));
    addWorkItem(item, kPublicPoolType, QStringLiteral("公盘管理"), icon("team/team_sidebar_gpgl_h.png"));
    addWorkItem(
        item, kCustomerStatisticsType, QStringLiteral("客户统计"), icon("team/team_sidebar_khtj_h.png"));
    addWorkItem(header, 10, QStringLiteral("统计分析"), QString());
    addWorkItem(item, kHumanResourcesType, QStringLiteral("人力资源"),
        icon("common/team_sidebar_icon_human_n_h.png"));
    addWorkItem(item, kStatisticsType, QStringLiteral("数据统计"),
        icon("team/team_sidebar_icon_projectStatics_n_h.png"));

    connect(this, &QListWidget::currentItemChanged, this, &CTeamWorkItemListWidget::onCurrentItemChanged);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist, this,
        &CTeamWorkItemListWidget::onResponseGetDepartmentList);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamWorkItemListWidget::onResponseGetProjectDetial);
    connect(CXsglManager::instance(), &CXsglManager::signal_getxsgldspcountlist, this,
        &CTeamWorkItemListWidget::onResponseGetXsglDspCountList);
}

void CTeamWorkItemListWidget::addWorkItem(int kind, int type, const QString &text, const QString &icon)
{
    auto *widget = new CTeamWorkItem(this);
    // The kind goes first because setText picks its label by it and setIcon does nothing for a
    // header.
    widget->setKind(kind);
    widget->setText(text);
    widget->setIcon(icon);
    widget->setType(type);
    // Constructing the item with the list as parent appends it at once, which setItemWidget below
    // relies on.
    auto *row = new QListWidgetItem(this);
    row->setSizeHint(QSize(220, 44));
    // Kind and type are also stored on the item, so onCurrentItemChanged can judge a row from the
    // item alone.
    row->setData(kKindRole, kind);
    row->setData(kTypeRole, type);
    setItemWidget(row, widget);
    m_widgets.insert(type, widget);
    m_items.insert(type, row);
}

void CTeamWorkItemListWidget::selectType(int type)
{
    // An unknown code leaves the selection as it is. Selecting the row that is already current
    // raises no change, so no signal follows.
    if (QListWidgetItem *row = m_items.value(type))
        setCurrentItem(row);
}

void CTeamWorkItemListWidget::refreshPendingCount()
{
    // The count is read for the company page's current company, so that company must be set before
    // this is called.
    if (CTeamWorkItem *pool = m_widgets.value(kPublicPoolType))
        pool->setCount(CXsglManager::instance()->pendingApprovalCount(CTeamPageWidget::currentTeamId));
}

void CTeamWorkItemListWidget::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    // The current item is null when the list loses its current row, for instance while it is being
    // cleared.
    if (!current)
        return;
    if (current->data(kKindRole).toInt() == CTeamWorkItem::KindHeader) {
        // A header cannot stay selected: back to the row chosen before.
        if (previous)
            selectType(previous->data(kTypeRole).toInt());
        return;
    }
    const int type = current->data(kTypeRole).toInt();
    // Stops the signal when the list comes back to the type already announced, as after a bounce
    // off a header.
    if (type == m_lastType)
        return;
    // Stored before the signal, so a receiver that asks selectedType() gets the new type.
    m_lastType = type;
    emit signal_worktypeitemclicked(type);
    // Every row is set, which deselects the old one without having to remember which it was.
    for (CTeamWorkItem *widget : qAsConst(m_widgets))
        widget->setSelected(widget->type() == type);
}

void CTeamWorkItemListWidget::onResponseGetDepartmentList(qlonglong teamId)
{
    // An answer for the previous company can arrive after a switch; it must not overwrite the new
    // company's number.
    if (teamId != CTeamPageWidget::currentTeamId)
        return;
    QList<MemberGroupBean> departments;
    if (!CDepartmentManager::instance()->departmentList(teamId, departments))
        return;
    // A person in two departments is still one person of the company.
    QSet<qint64> people;
    for (const MemberGroupBean &department : qAsConst(departments)) {
        // Departments with members {1, 2} and {2, 3} give the set {1, 2, 3}, so the row shows 3
        // people and not 4.
        for (qint64 id : department.memberList)
            people.insert(id);
    }
    m_widgets.value(kOrganisationType)->setText(QStringLiteral("组织架构(%1人)").arg(people.size()));
}

void CTeamWorkItemListWidget::onResponseGetProjectDetial(qlonglong teamId)
{
    if (teamId != CTeamPageWidget::currentTeamId)
        return;
    TaskBo company;
    if (!CTeamManager::instance()->teamById(company, teamId))
        return;
    // Two different roles decide the names: being a manager decides row 16, being an admin decides
    // rows 11 and 12.
    CTeamWorkItem *statistics = m_widgets.value(kCustomerStatisticsType);
    statistics->setText(
        company.isCurrentUserManager() ? QStringLiteral("客户统计") : QStringLiteral("工作统计"));
    statistics->setIcon(icon("team/team_sidebar_khtj_h.png"));

    CTeamWorkItem *human = m_widgets.value(kHumanResourcesType);
    CTeamWorkItem *data = m_widgets.value(kStatisticsType);
    if (company.isCurrentUserAdmin()) {
        human->setText(QStringLiteral("人力资源"));
        human->setIcon(icon("common/team_sidebar_icon_human_n_h.png"));
        data->setText(QStringLiteral("数据统计"));
    } else {
        human->setText(QStringLiteral("工作概况"));
        human->setIcon(icon("team/team_sidebar_icon_work_n_h.png"));
        data->setText(QStringLiteral("项目统计"));
    }
    data->setIcon(icon("team/team_sidebar_icon_projectStatics_n_h.png"));
}

void CTeamWorkItemListWidget::onResponseGetXsglDspCountList(qlonglong teamId)
{
    // Answers for other companies need no handling here, since the workbench calls
    // refreshPendingCount itself when it changes company.
    if (teamId == CTeamPageWidget::currentTeamId)
        refreshPendingCount();
}
