/*
 * Builds the member rows from the record that the project or team manager holds for the current
 * source. Show requests a fresh record, and the answer schedules a refresh through the base class,
 * which fills the rows by way of loadItems. The source id and kind must be set before Show, since
 * both the request and the lookup depend on them.
 */
#include "cflitercyselectwidget.h"
#include "ui_cfliterselectwidget.h"

#include <core/records/taskbo.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>

#include <algorithm>

CFliterCySelectWidget::CFliterCySelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    initFilter(3, 0, QStringLiteral("所有成员"), QStringLiteral("执行人"), true);
    // Both managers' answers go to one slot, because the source can be switched between a project
    // and a company.
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CFliterCySelectWidget::onResponseGetProjectDetial);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CFliterCySelectWidget::onResponseGetProjectDetial);
}

void CFliterCySelectWidget::setMemberSource(qint64 sourceId, int kind)
{
    m_sourceId = sourceId;
    m_sourceKind = kind;
    // A member chosen for the previous source need not exist in the new one, so the choice goes
    // back to the first row.
    selectFirstItem();
}

void CFliterCySelectWidget::Show()
{
    CFliterSelectWidget::Show();
    ui->listWidget->setFocus(Qt::OtherFocusReason);
    if (m_sourceKind == kProjectSource)
        CProjectManager::instance()->GetProjectDetail(m_sourceId);
    else
        CTeamManager::instance()->GetGsDetail(m_sourceId);
}

void CFliterCySelectWidget::loadItems()
{
    reloadMembers();
}

void CFliterCySelectWidget::reloadMembers()
{
    // If the lookup leaves this record untouched, its member list is empty and no member rows
    // result.
    TaskBo record;
    if (m_sourceKind == kProjectSource)
        CProjectManager::instance()->projectById(record, m_sourceId, false);
    else
        CTeamManager::instance()->teamById(record, m_sourceId);

    QList<TaskMemberBean> sorted = record.memberBeans;
    // Members (2, "A"), (1, "C"), (1, "B") come out as B, C, A; full ties keep the record's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TaskMemberBean &a, const TaskMemberBean &b) {
        if (a.relationType != b.relationType)
            return a.relationType < b.relationType;
        return a.personName < b.personName;
    });
    QList<QPair<qint64, QString>> rows;
    for (const TaskMemberBean &member : qAsConst(sorted)) {
        if (matchesSearch(member.personName))
            rows.append({member.resourceId, member.personName});
    }
    // Rows are keyed by the member's resourceId, so two members with the same name stay distinct.
    syncKeyedRows(rows);
    refreshHeight();
}

void CFliterCySelectWidget::onResponseGetProjectDetial(qlonglong id)
{
    // The managers are shared, so answers to requests made elsewhere arrive here too and are
    // dropped by id.
    if (id == m_sourceId)
        scheduleRefresh();
}
