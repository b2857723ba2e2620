/*
 * Keeps a list of chosen members and the checks of a selection tree in step. The list holds the
 * choice: loading, picking, deleting and clearing change it first, and syncChecks() then copies
 * its ids back to the tree. New rows go through addRow(), which also records the title that
 * selectedPeople() later hands out. setGroupId() has to come before loadMembers(), which looks the
 * group up by that id.
 */
#include "ctlzitemselectwidget.h"
#include "ui_ctlzitemselectwidget.h"

#include <core/records/taskbo.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>

CTlzItemSelectWidget::CTlzItemSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTlzItemSelectWidget)
{
    ui->setupUi(this);
    connect(ui->srcTreeWidget, &CSelectTreeWidget::signal_items_selected, this,
        &CTlzItemSelectWidget::onAddItems);
    connect(
        ui->dstListWidget, &CSelectListWidget::signal_itemdeleted, this, &CTlzItemSelectWidget::onDeleteItem);
    connect(ui->clearButton, &QPushButton::clicked, this, &CTlzItemSelectWidget::onBtnClearClicked);
}

CTlzItemSelectWidget::~CTlzItemSelectWidget()
{
    delete ui;
}

CSelectTreeWidget *CTlzItemSelectWidget::treeWidget() const
{
    return ui->srcTreeWidget;
}

CSelectListWidget *CTlzItemSelectWidget::listWidget() const
{
    return ui->dstListWidget;
}

void CTlzItemSelectWidget::loadMembers()
{
    QVariantList items;
    CProjectManager::instance()->appendSelectableMemberItems(items, 0);
    ui->srcTreeWidget->setItems(items);

    TaskBo record;
    // An unknown group leaves the logged-in user as the only member added here, and the early
    // return still has to sync the tree.
    if (!CChatGroupManager::instance()->chatGroupById(m_groupId, record)) {
        addFixedMember(CUserManager::instance()->currentUserId());
        syncChecks();
        return;
    }
    // Held back until the loop ends, so that fixed rows are added first whatever the record's
    // order: relation types 2, 0, 1 are added as 0, 1, 2. Someone listed in both roles therefore
    // stays fixed, because addMember() skips an id that already has a row.
    QList<qint64> others;
    for (const TaskMemberBean &member : qAsConst(record.memberBeans)) {
        if (member.relationType == 0 || member.relationType == 1)
            addFixedMember(member.resourceId);
        else
            others.append(member.resourceId);
    }
    addMembers(others);
    syncChecks();
}

QVariantMap CTlzItemSelectWidget::memberItem(qint64 id) const
{
    // The selectable people first; someone who left them (a member who is
    // no longer a colleague) from the contacts, else by id alone.
    QVariantMap item;
    CProjectManager::instance()->fillMemberItem(id, item);
    // A lookup counts as a hit only when the item carries the id asked for. A missing "id" reads
    // as 0 and so fails for every id but 0.
    if (item.value(QStringLiteral("id")).toLongLong() == id)
        return item;
    // Drops whatever the first lookup may have left, so that the two sources never mix in one row.
    item.clear();
    CUserManager::instance()->fillPersonItem(id, item);
    if (item.value(QStringLiteral("id")).toLongLong() == id)
        return item;
    return CSelectListWidget::personItem(id, QString::number(id));
}

void CTlzItemSelectWidget::addRow(const QVariantMap &item, bool fixed)
{
    const qint64 id = item.value(QStringLiteral("id")).toLongLong();
    ui->dstListWidget->addSelectItem(item, fixed);
    // Titles stay here after their row is deleted; selectedPeople() goes by the list's ids, and
    // adding the id again overwrites the entry.
    m_titles.insert(id, item.value(QStringLiteral("title")).toString());
    refreshCount();
}

void CTlzItemSelectWidget::addMember(qint64 id, bool warn)
{
    if (ui->dstListWidget->containsId(id)) {
        if (warn)
            CTools::showTip(QStringLiteral("该成员已加入讨论组，无需重复选择！"));
        return;
    }
    addRow(memberItem(id), false);
}

void CTlzItemSelectWidget::addFixedMember(qint64 id)
{
    // An id that already has a removable row keeps it: it does not turn into a fixed one.
    if (ui->dstListWidget->containsId(id))
        return;
    addRow(memberItem(id), true);
    m_hasFixedMembers = true;
}

void CTlzItemSelectWidget::addMembers(const QList<qint64> &ids)
{
    for (qint64 id : ids)
        addMember(id, false);
}

void CTlzItemSelectWidget::onAddItems(const QSet<qint64> &ids)
{
    for (qint64 id : ids)
        addMember(id, true);
    syncChecks();
}

void CTlzItemSelectWidget::onAddItem(qint64 id)
{
    addMember(id, true);
}

// The id is not needed, since count and checks are both taken afresh from the list.
void CTlzItemSelectWidget::onDeleteItem(qint64)
{
    refreshCount();
    syncChecks();
}

void CTlzItemSelectWidget::onBtnClearClicked()
{
    // The tip does not stop the removal: the removable rows still go.
    if (m_hasFixedMembers)
        CTools::showTip(QStringLiteral("你没有权限删除管理员！"));
    ui->dstListWidget->removeRemovableItems();
    refreshCount();
    syncChecks();
}

void CTlzItemSelectWidget::refreshCount()
{
    const int rows = ui->dstListWidget->count();
    // A single row is the user or an owner: nothing remove-all could take.
    ui->clearButton->setVisible(rows != 1);
    ui->selectcountlabel->setText(ui->dstListWidget->countText());
}

void CTlzItemSelectWidget::syncChecks()
{
    ui->srcTreeWidget->setCheckedIds(ui->dstListWidget->selectedIds());
}

QList<SelectInfo> CTlzItemSelectWidget::selectedPeople() const
{
    QList<SelectInfo> infos;
    for (qint64 id : ui->dstListWidget->selectedIds()) {
        SelectInfo info;
        info.id = id;
        info.secondId = 0;
        const QString title = m_titles.value(id);
        // A missing or empty title is replaced by the number, so id 42 is named "42".
        info.name = title.isEmpty() ? QString::number(id) : title;
        infos.append(info);
    }
    return infos;
}

QList<qint64> CTlzItemSelectWidget::selectedIdList() const
{
    return ui->dstListWidget->selectedIds().values();
}
