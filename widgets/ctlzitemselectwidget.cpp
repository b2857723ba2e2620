/*
 * Joins a selection tree and a picked list, with the list holding the actual selection. Tree
 * picks, deletions and clearing each change the list first, then refresh the count and push the
 * list's ids back to the tree's check marks. m_titles keeps names by id for building the result.
 * setProjectId() has to come before reload(), which reads the id.
 */
#include "ctlzitemselectwidget.h"
#include "ui_ctlzitemselectwidget.h"

#include <core/records/taskbo.h>
#include <data/cchatgroupmanager.h>
#include <data/cprojectmanager.h>
#include <data/cusermanager.h>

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

void CTlzItemSelectWidget::addRow(const QVariantMap &item, bool fixed)
{
    const qint64 id = item.value(QStringLiteral("id")).toLongLong();
    if (ui->dstListWidget->containsId(id))
        return;
    // The first title seen for an id stays, even after its row is removed and added again.
    if (!m_titles.contains(id))
        m_titles.insert(id, item.value(QStringLiteral("title")).toString());
    ui->dstListWidget->addSelectItem(item, fixed);
}

// Adds to the list without clearing it: rows already present keep their fixed or removable state.
void CTlzItemSelectWidget::reload()
{
    QVariantList items;
    CProjectManager::instance()->appendSelectableMemberItems(items, 0);
    // Filled first, so the final syncTreeChecks() works on the new items.
    ui->srcTreeWidget->setItems(items);

    TaskBo record;
    if (CChatGroupManager::instance()->chatGroupById(m_projectId, record)) {
        // Two passes put relation types 0 and 1 on top. They also win when an id occurs twice:
        // addRow() skips the later, removable one.
        for (const TaskMemberBean &member : qAsConst(record.memberBeans)) {
            if (member.relationType == 0 || member.relationType == 1)
                addRow(CSelectListWidget::personItem(member.resourceId, member.personName), true);
        }
        for (const TaskMemberBean &member : qAsConst(record.memberBeans)) {
            if (member.relationType != 0 && member.relationType != 1)
                addRow(CSelectListWidget::personItem(member.resourceId, member.personName), false);
        }
    } else {
        const PersonBean self = CUserManager::instance()->currentUserInfo().curUser;
        addRow(CSelectListWidget::personItem(self.id, self.displayName()), true);
    }
    refreshCount();
    syncTreeChecks();
}

void CTlzItemSelectWidget::onAddItems(const QSet<qint64> &ids)
{
    for (qint64 id : ids) {
        if (ui->dstListWidget->containsId(id))
            continue;
        QVariantMap item;
        CProjectManager::instance()->fillMemberItem(id, item);
        // An id the manager leaves empty still gets a row, titled with its number, such as "42".
        if (item.isEmpty())
            item = CSelectListWidget::personItem(id, QString::number(id));
        addRow(item, false);
    }
    refreshCount();
    syncTreeChecks();
}

void CTlzItemSelectWidget::onDeleteItem(qint64)
{
    // The list has already dropped the row and its id when it signals.
    refreshCount();
    syncTreeChecks();
}

void CTlzItemSelectWidget::onBtnClearClicked()
{
    ui->dstListWidget->removeRemovableItems();
    // removeRemovableItems() emits no signal, so the update is done here.
    refreshCount();
    syncTreeChecks();
}

void CTlzItemSelectWidget::refreshCount()
{
    const int rows = ui->dstListWidget->count();
    ui->selectcountlabel->setText(
        rows > 0 ? QStringLiteral("已选择：%1 人").arg(rows) : QStringLiteral("已选择："));
}

void CTlzItemSelectWidget::syncTreeChecks()
{
    ui->srcTreeWidget->setCheckedIds(ui->dstListWidget->selectedIds());
}

// The order follows the id set, not the rows on screen.
QList<SelectInfo> CTlzItemSelectWidget::selectedInfos() const
{
    QList<SelectInfo> infos;
    for (qint64 id : ui->dstListWidget->selectedIds()) {
        SelectInfo info;
        info.id = id;
        info.secondId = 0;
        const QString title = m_titles.value(id);
        info.name = title.isEmpty() ? QString::number(id) : title;
        infos.append(info);
    }
    return infos;
}

QList<qint64> CTlzItemSelectWidget::pickedIdList() const
{
    return ui->dstListWidget->selectedIds().values();
}
