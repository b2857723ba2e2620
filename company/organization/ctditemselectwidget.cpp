/*
 * Joins a tree of people to choose from with a list of those chosen, for adding members to a
 * company. The list holds the selection; the tree's check marks are worked out from it plus
 * m_members, the people already in the company. Changes to the list are therefore followed by a
 * new count and, in the batch, delete and clear handlers, by refreshChecks.
 */
#include "ui_ctditemselectwidget.h"
#include <company/organization/ctditemselectwidget.h>

#include <core/records/taskbo.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>

CTdItemSelectWidget::CTdItemSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTdItemSelectWidget)
{
    ui->setupUi(this);
    connect(
        ui->srcTreeWidget, &CSelectTreeWidget::signal_items_selected, this, &CTdItemSelectWidget::onAddItems);
    connect(
        ui->dstListWidget, &CSelectListWidget::signal_itemdeleted, this, &CTdItemSelectWidget::onDeleteItem);
    connect(ui->clearButton, &QPushButton::clicked, this, &CTdItemSelectWidget::onBtnClearClicked);
}

CTdItemSelectWidget::~CTdItemSelectWidget() = default;

CSelectTreeWidget *CTdItemSelectWidget::treeWidget() const
{
    return ui->srcTreeWidget;
}

CSelectListWidget *CTdItemSelectWidget::listWidget() const
{
    return ui->dstListWidget;
}

void CTdItemSelectWidget::loadTeamMembers(qint64 companyId)
{
    QVariantList items;
    CProjectManager::instance()->appendSelectableMemberItems(items, 0);
    ui->srcTreeWidget->setItems(items);
    // Emptied before the lookup, so members of an earlier company do not block choices when this
    // one is not found.
    m_members.clear();
    TaskBo company;
    if (CTeamManager::instance()->teamById(company, companyId)) {
        for (const TaskMemberBean &member : qAsConst(company.memberBeans))
            m_members.insert(member.resourceId);
        refreshChecks();
    }
}

QList<qint64> CTdItemSelectWidget::selectedIds() const
{
    // The ids come out of a set, so their order means nothing.
    return ui->dstListWidget->selectedIds().values();
}

void CTdItemSelectWidget::addId(qint64 id, bool tip)
{
    // Keeps a person from being listed twice and existing members from being chosen at all.
    if (ui->dstListWidget->containsId(id) || m_members.contains(id)) {
        if (tip)
            CTools::showTip(QStringLiteral("该成员已加入公司中，无需重复选择！"));
        return;
    }
    QVariantMap item;
    CProjectManager::instance()->fillMemberItem(id, item);
    // With no details to fill in, the row shows the id as its name, so the person can still be
    // chosen and removed.
    if (item.isEmpty())
        item = CSelectListWidget::personItem(id, QString::number(id));
    ui->dstListWidget->addSelectItem(item, false);
    refreshCount();
}

void CTdItemSelectWidget::onAddItems(const QSet<qint64> &ids)
{
    for (qint64 id : ids)
        addId(id, true);
    // Once after the whole batch, not per id; it also sets the marks right for ids that addId
    // refused.
    refreshChecks();
}

void CTdItemSelectWidget::onAddItem(qint64 id)
{
    addId(id, true);
}

void CTdItemSelectWidget::onDeleteItem(qint64)
{
    refreshCount();
    refreshChecks();
}

void CTdItemSelectWidget::onBtnClearClicked()
{
    ui->dstListWidget->clearItems();
    refreshCount();
    refreshChecks();
}

void CTdItemSelectWidget::refreshChecks()
{
    // With 4 and 9 chosen and members 1 and 4, the tree shows 1, 4 and 9 checked.
    ui->srcTreeWidget->setCheckedIds(ui->dstListWidget->selectedIds() + m_members);
}

QString CTdItemSelectWidget::countText() const
{
    const int rows = ui->dstListWidget->count();
    // Three rows give "添加：3 个"; an empty list shows the label without a number.
    return rows > 0 ? QStringLiteral("添加：%1 个").arg(rows) : QStringLiteral("添加：");
}

void CTdItemSelectWidget::refreshCount()
{
    ui->selectcountlabel->setText(countText());
}
