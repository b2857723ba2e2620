/*
 * Fills a one-column item model with the template folders held by the document hub and reports the
 * id of the folder that becomes current. The hub's announcement only raises a dirty flag and asks
 * for a repaint; the next paint takes the flag down and calls the build, which finds the root in a
 * copy of the folder map and walks its children recursively. Until a build finds the root, a later
 * announcement leads to another try; after that the model stays as it is.
 */
#include "ctemplatedoctreeview.h"

#include <data/documents/cdocumentcenter.h>
#include <documents/explorerroles.h>
#include <widgets/lists/clistwidget.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>

CTemplateDocTreeView::CTemplateDocTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QStandardItemModel(0, 1, this))
    , m_rootId(CDocumentCenter::kTemplateRootId)
{
    m_model->setHorizontalHeaderLabels({QString()});
    setModel(m_model);
    setHeaderHidden(true);
    setAnimated(true);
    setExpandsOnDoubleClick(true);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setIndentation(10);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    verticalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    horizontalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Horizontal));
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojecttemplate, this,
        &CTemplateDocTreeView::onResponseGetProjectTemplate);
}

void CTemplateDocTreeView::onResponseGetProjectTemplate()
{
    m_dirty = true;
    viewport()->update();
}

void CTemplateDocTreeView::paintEvent(QPaintEvent *event)
{
    // The flag starts true, so the first paint tries to build as well, without waiting for an
    // announcement.
    if (m_dirty) {
        // Taken down before the build, because added rows can schedule another paint, which then
        // finds nothing left to do.
        m_dirty = false;
        buildTree();
    }
    QTreeView::paintEvent(event);
}

// The item comes back without an owner; the appendRow call that follows in both callers hands it
// to the model or to its parent item.
QStandardItem *CTemplateDocTreeView::folderItem(const DocumentNode &node)
{
    auto *item = new QStandardItem(
        QIcon(QStringLiteral(":/style/blue/Project_details_file/floder.png")), node.record.title);
    item->setToolTip(node.record.title);
    // Narrower than the tree, so that a short tree needs no horizontal bar.
    item->setSizeHint(QSize(150, 30));
    item->setData(qlonglong(node.record.id), explorerrole::Id);
    return item;
}

void CTemplateDocTreeView::buildTree()
{
    if (m_built)
        return;
    const NodeMap nodes = CDocumentCenter::instance()->templateFolders();
    const auto root = nodes.constFind(m_rootId);
    // Leaves m_built false, so a paint after a later announcement can try again.
    if (root == nodes.constEnd())
        return;
    m_built = true;
    QSet<qint64> placed {m_rootId};
    for (qint64 childId : root->children) {
        const auto child = nodes.constFind(childId);
        // With children 5, 8 and 5 again, the second 5 adds no row; an id the map lacks is skipped
        // without ending the walk.
        if (child == nodes.constEnd() || child->record.atype != 0 || placed.contains(childId))
            continue;
        placed.insert(childId);
        QStandardItem *item = folderItem(*child);
        m_model->appendRow(item);
        appendSubfolders(item, *child, nodes, placed);
    }
    // Depth 0 opens the top-level rows only: their direct subfolders show, deeper ones stay
    // folded.
    expandToDepth(0);
}

// A folder already placed (the root, or one met higher up a chain of parent
// ids that comes back on itself) is not placed again, so the walk ends.
void CTemplateDocTreeView::appendSubfolders(
    QStandardItem *parent, const DocumentNode &folder, const NodeMap &nodes, QSet<qint64> &placed) const
{
    if (folder.record.atype != 0)
        return;
    for (qint64 childId : folder.children) {
        const auto child = nodes.constFind(childId);
        if (child == nodes.constEnd() || child->record.atype != 0 || placed.contains(childId))
            continue;
        // Marked before the recursion, so that a descendant listing this id already meets it as
        // placed.
        placed.insert(childId);
        QStandardItem *item = folderItem(*child);
        parent->appendRow(item);
        appendSubfolders(item, *child, nodes, placed);
    }
}

void CTemplateDocTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // The index is invalid when the current item is cleared; no id is reported then.
    if (current.isValid())
        emit signal_itemclicked(current.data(explorerrole::Id).toLongLong());
}
