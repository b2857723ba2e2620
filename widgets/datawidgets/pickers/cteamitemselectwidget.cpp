/*
 * Moves people from a tree of departments to a list of picks. The list alone holds the choice: the
 * count, the greyed tree rows and selectedIdList() are all read back from it after a change.
 * Clicks in the tree arrive as sets of ids in onAddItems, deletions and the clear button act on
 * the list, and syncTreeChecks then hands the whole picked set to the tree.
 */
#include "cteamitemselectwidget.h"
#include "ui_cteamitemselectwidget.h"

#include <core/records/taskbo.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>

CTeamItemSelectWidget::CTeamItemSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamItemSelectWidget)
{
    ui->setupUi(this);
    connect(ui->srcTreeWidget, &CSelectTreeWidget::signal_items_selected, this,
        &CTeamItemSelectWidget::onAddItems);
    connect(ui->dstListWidget, &CSelectListWidget::signal_itemdeleted, this,
        &CTeamItemSelectWidget::onDeleteItem);
    connect(ui->clearButton, &QPushButton::clicked, this, &CTeamItemSelectWidget::onBtnClearClicked);
}

CTeamItemSelectWidget::~CTeamItemSelectWidget()
{
    delete ui;
}

CSelectTreeWidget *CTeamItemSelectWidget::treeWidget() const
{
    return ui->srcTreeWidget;
}

CSelectListWidget *CTeamItemSelectWidget::listWidget() const
{
    return ui->dstListWidget;
}

void CTeamItemSelectWidget::setTeamId(qint64 id)
{
    m_teamId = id;
    reload();
}

void CTeamItemSelectWidget::removeMemberFromTree(QVariantList &items, qint64 id)
{
    for (int g = 0; g < items.size(); ++g) {
        // toMap() and toList() give copies, so a removal must be written back in two steps: the
        // shortened members into the group, then the group into items. Without both, the caller's
        // list would stay unchanged.
        QVariantMap group = items.at(g).toMap();
        QVariantList members = group.value(QStringLiteral("items")).toList();
        for (int m = 0; m < members.size(); ++m) {
            if (members.at(m).toMap().value(QStringLiteral("id")).toLongLong() != id)
                continue;
            members.removeAt(m);
            group.insert(QStringLiteral("items"), members);
            items[g] = group;
            return;
        }
    }
}

void CTeamItemSelectWidget::reload()
{
    TaskBo record;
    if (!CTeamManager::instance()->teamById(record, m_teamId))
        return;
    const qint64 manager = record.managerId();
    QVariantList items;
    CDepartmentManager::instance()->departmentItems(m_teamId, items);
    // Has to come before setItems, which builds the tree from these maps in one call.
    removeMemberFromTree(items, manager);
    ui->srcTreeWidget->setItems(items);
    ui->srcTreeWidget->expandGroup(0);
    addItems(record.summaryBean.adminGroups);
    // Comes last, since setItems has made new rows and addItems does not grey any.
    syncTreeChecks();
}

QVariantMap CTeamItemSelectWidget::personItem(qint64 id) const
{
    QVariantMap info;
    CDepartmentManager::instance()->personItem(id, info);
    // A person the caches do not know yet: shown under the id rather than as
    // a nameless row with id 0.
    if (info.isEmpty())
        info = CSelectListWidget::personItem(id, QString::number(id));
    return info;
}

void CTeamItemSelectWidget::addItems(const QList<qint64> &ids)
{
    for (qint64 id : ids)
        onAddItem(id);
}

// Ignores an id already picked. Greying the tree is left to the caller, so a batch of ids costs
// one syncTreeChecks and not one per person.
void CTeamItemSelectWidget::onAddItem(qint64 id)
{
    if (ui->dstListWidget->containsId(id))
        return;
    ui->dstListWidget->addSelectItem(personItem(id), false);
    refreshCountLabel();
}

void CTeamItemSelectWidget::addFixedItem(qint64 id)
{
    if (ui->dstListWidget->containsId(id))
        return;
    ui->dstListWidget->addSelectItem(personItem(id), true);
    refreshCountLabel();
}

void CTeamItemSelectWidget::onAddItems(const QSet<qint64> &ids)
{
    for (qint64 id : ids)
        onAddItem(id);
    syncTreeChecks();
}

// The id is not needed because count and picked set are read again from the list, which must have
// dropped the row before it emits.
void CTeamItemSelectWidget::onDeleteItem(qint64)
{
    refreshCountLabel();
    syncTreeChecks();
}

void CTeamItemSelectWidget::onBtnClearClicked()
{
    ui->dstListWidget->clearItems();
    refreshCountLabel();
    // The set is read back and not assumed empty, so anyone the list still holds stays greyed.
    syncTreeChecks();
}

QString CTeamItemSelectWidget::countText() const
{
    return ui->dstListWidget->countText();
}

void CTeamItemSelectWidget::refreshCountLabel()
{
    ui->selectcountlabel->setText(countText());
}

void CTeamItemSelectWidget::syncTreeChecks()
{
    ui->srcTreeWidget->setCheckedIds(ui->dstListWidget->selectedIds());
}

// The ids come out of a set, so their order means nothing.
QList<qint64> CTeamItemSelectWidget::selectedIdList() const
{
    return ui->dstListWidget->selectedIds().values();
}
