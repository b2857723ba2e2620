/*
 * Lists the members of one project or one team as filter entries, below a fixed entry for all
 * members with id 0. setMemberSource names the source, and Show opens the list and requests the
 * details from the matching manager. The answer arrives as a signal that only marks a refresh; the
 * next paint then rebuilds the rows from the manager's record.
 */
#include "cflitercyselectwidget.h"
#include "ui_cfliterselectwidget.h"

#include <core/records/taskbo.h>
#include <data/cprojectmanager.h>
#include <data/cteammanager.h>

#include <QListWidgetItem>
#include <algorithm>

CFliterCySelectWidget::CFliterCySelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    m_filterType = 3;
    m_currentId = 0;
    m_defaultId = 0;
    m_currentText = QStringLiteral("所有成员");
    m_caption = QStringLiteral("执行人");
    setSearchVisible(true);
    addFilterItem(QStringLiteral("所有成员"), true, 0);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CFliterCySelectWidget::onResponseGetProjectDetial);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CFliterCySelectWidget::onResponseGetProjectDetial);
}

void CFliterCySelectWidget::setMemberSource(qint64 sourceId, int kind)
{
    // Both fields are set before the selection changes, so anything that change triggers already
    // sees the new source.
    m_sourceId = sourceId;
    m_sourceKind = kind;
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
    TaskBo record;
    if (m_sourceKind == kProjectSource)
        CProjectManager::instance()->projectById(record, m_sourceId, false);
    else
        CTeamManager::instance()->teamById(record, m_sourceId);

    // Holds the ids that pass the search text. Rows of other members are dropped first, then the
    // remaining ones are updated in place or added, so a row that stays keeps its item.
    QSet<qint64> shown;
    for (const TaskMemberBean &member : qAsConst(record.memberBeans)) {
        if (matchesSearch(member.personName))
            shown.insert(member.resourceId);
    }
    dropKeyedItemsExcept(shown);

    // Sorts a copy by relationType, then by name: (2, A), (1, C), (1, B) becomes B, C, A. Names
    // compare by character code, not by locale, and full ties keep the record's order.
    QList<TaskMemberBean> sorted = record.memberBeans;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TaskMemberBean &a, const TaskMemberBean &b) {
        if (a.relationType != b.relationType)
            return a.relationType < b.relationType;
        return a.personName < b.personName;
    });
    for (const TaskMemberBean &member : qAsConst(sorted)) {
        if (!shown.contains(member.resourceId))
            continue;
        if (QListWidgetItem *item = m_keyedItems.value(member.resourceId))
            updateKeyedItem(item, member.personName);
        else
            addKeyedItem(member.resourceId, member.personName);
    }
    refreshHeight();
}

void CFliterCySelectWidget::onResponseGetProjectDetial(qlonglong id)
{
    // Both managers' signals end here, also for answers to other requests; those for a different
    // id, or arriving while the list is hidden, are ignored.
    if (id != m_sourceId || !isVisible())
        return;
    m_refreshPending = true;
    update();
}

void CFliterCySelectWidget::paintEvent(QPaintEvent *event)
{
    // Several answers before one paint lead to a single rebuild. The flag is cleared first, so a
    // request made during the rebuild is kept for the next paint.
    if (m_refreshPending) {
        m_refreshPending = false;
        reloadMembers();
    }
    CFliterSelectWidget::paintEvent(event);
}
