/*
 * Keeps one top-level item, with a CGsInfoItem as its widget, for each company to be shown. reload
 * raises the generation, refreshCompanies works out the wanted ids, removes the other rows and
 * passes each record to showCompany, and refreshPersonalRow follows. Because filling a row can let
 * events run, the steps compare the generation and check guarded pointers before they go on.
 * m_rows maps a company's id to its item and must lose an entry before that item is deleted.
 */
#include <projects/home/cgsxmscontroller.h>

#include <projects/home/cgsinfoitem.h>
#include <projects/home/cxmtreewidget.h>
#include <projects/home/rowrebuild.h>

#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>

#include <QTreeWidget>

namespace {

constexpr qint64 kPersonalId = CGsInfoItem::kPersonalId;
constexpr int kCompanyRowHeight = 60;

// Where a company row of this key goes among the top-level rows, which are
// sorted descending by key (the company's id as text): after those of a key
// not below its own.
int sortedPlace(QTreeWidget *tree, const QString &key)
{
    int low = 0;
    int high = tree->topLevelItemCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        // Ids compare as text, so "9" stands above "30". With the keys 9, 30, 12 a new "20" passes
        // 30 (low 2), stops at 12 (high 2) and goes in at 2. The personal row's "1" sorts below
        // the text of every other positive id.
        if (tree->topLevelItem(middle)->text(0) >= key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

CGsXmsController::CGsXmsController(QObject *)
    : QObject(nullptr)
{
}

void CGsXmsController::setTree(QTreeWidget *tree)
{
    m_tree = tree;
}

void CGsXmsController::resetPage(int)
{
    m_generation = 0;
}

void CGsXmsController::reload()
{
    ++m_generation;
    QPointer<CGsXmsController> self(this);
    // Nothing of this object may be touched when the rebuild was stopped, so the personal row is
    // left to the newer one.
    if (!refreshCompanies() || self.isNull() || !m_tree)
        return;
    // The company rows went in at their places and each company keeps its
    // own rows sorted: nothing sorts the whole tree.
    refreshPersonalRow();
}

bool CGsXmsController::refreshCompanies()
{
    if (!m_tree)
        return false;
    QMap<qint64, CompanyProjectSet> groups;
    CProjectManager::instance()->companyGroupsOf(m_companyId, groups);
    // A chosen company gets its row even with no projects cached. Only the keys of `groups` matter
    // from here on.
    if (m_companyId > kPersonalId && !groups.contains(m_companyId))
        groups.insert(m_companyId, CompanyProjectSet());
    // Having the personal key in the map keeps the removal loop below from deleting that row.
    if (m_companyId == 0 || m_companyId == kPersonalId)
        groups.insert(kPersonalId, CompanyProjectSet());
    if (m_companyId == kPersonalId) {
        for (auto it = groups.begin(); it != groups.end();)
            it = it.key() == kPersonalId ? std::next(it) : groups.erase(it);
    }
    for (const qint64 id : m_rows.keys()) {
        if (!groups.contains(id))
            removeRow(id);
    }
    RowRebuild rebuild(this, &m_generation);
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        if (!rebuild.stillCurrent())
            return false;
        TaskBo record;
        if (!CProjectManager::instance()->projectById(record, it.key(), false)
            && !CTeamManager::instance()->teamById(record, it.key()))
            continue;
        bool added = false;
        if (!showCompany(record, &added))
            return false;
        if (added && !rebuild.rowAdded())
            return false;
    }
    return rebuild.stillCurrent();
}

bool CGsXmsController::showCompany(const TaskBo &record, bool *added)
{
    const qint64 id = record.summaryBean.id;
    QTreeWidgetItem *item = m_rows.value(id);
    CGsInfoItem *row = item ? qobject_cast<CGsInfoItem *>(m_tree->itemWidget(item, 0)) : nullptr;
    // An item whose widget is gone is replaced together with it; insert() then overwrites the old
    // pointer in m_rows.
    if (!item || !row) {
        delete item;
        row = new CGsInfoItem(m_tree->viewport());
        row->setTree(m_tree);
        item = new QTreeWidgetItem(QStringList(QString()));
        CXmTreeWidget::markRow(item, CXmTreeWidget::CompanyRow, id);
        item->setText(0, QString::number(id));
        item->setSizeHint(0, QSize(0, kCompanyRowHeight));
        // The item must be in the tree before it can be given a widget.
        m_tree->insertTopLevelItem(sortedPlace(m_tree, item->text(0)), item);
        m_tree->setItemWidget(item, 0, row);
        m_rows.insert(id, item);
        *added = true;
    }
    // setInfo may start another reload, so the generation is remembered to notice that afterwards.
    const int generation = m_generation;
    QPointer<CGsXmsController> self(this);
    QPointer<CGsInfoItem> guard(row);
    row->setInfo(item, record);
    // The company row let events run: this controller, the row or this
    // rebuild may be gone by now.
    if (self.isNull() || m_generation != generation)
        return false;
    if (!guard.isNull() && m_rows.value(id) == item)
        item->setText(0, QString::number(id));
    return true;
}

void CGsXmsController::refreshPersonalRow()
{
    if (m_companyId != 0 && m_companyId != kPersonalId)
        return;
    TaskBo personal;
    personal.summaryBean.id = kPersonalId;
    personal.summaryBean.title = QStringLiteral("个人项目");
    bool added = false;
    showCompany(personal, &added);
}

void CGsXmsController::removeRow(qint64 id)
{
    QTreeWidgetItem *item = m_rows.take(id);
    if (!item)
        return;
    if (m_tree) {
        // The widget can outlive its item, so it must drop its pointers before the item is
        // deleted.
        if (auto *row = qobject_cast<CGsInfoItem *>(m_tree->itemWidget(item, 0)))
            row->clearRows();
    }
    delete item;
}
