/*
 * Fills a project tree and two lists from the document hub's cache while asking the hub for fresh
 * listings. A click on a tree row or list row records the folder in m_currentFolder, sends a
 * request and shows what the cache already holds; the reply for that folder then refills the list
 * and slides it into view. m_secondActive tells which list is being filled, m_listsShown whether
 * the tree has given way to the lists. Breadcrumb clicks are only noted and carried out in the
 * next paintEvent. setupTab must run first, since the methods work on the widgets stored in
 * m_form.
 */
#include "cdoctreetab.h"

#include "cmydocitemwidget.h"
#include "cprotreeitem.h"
#include "pickerlists.h"
#include <widgets/controls/cdirnavigatewidget.h>

#include <core/iconhelpers.h>
#include <core/methodtype.h>
#include <data/dataconstants.h>
#include <data/documents/cdocumentcenter.h>
#include <data/projects/cprojectmanager.h>
#include <data/requestended.h>
#include <widgets/containers/cstackedwidget.h>
#include <widgets/ctools.h>
#include <widgets/lists/ctreewidget.h>

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QStackedWidget>

namespace {

constexpr int kProjectKind = 0;
constexpr int kPageSize = 30;

} // namespace

CDocTreeTab::CDocTreeTab(QWidget *parent)
    : QWidget(parent)
{
}

// The pointers in form are used without a check, so they must all be set. The tree stays empty
// here; it is filled by reload() or by a tree reply.
void CDocTreeTab::setupTab(const DocTreeTabForm &form, const QString &rootName, qint64 treeTopId)
{
    m_form = form;
    m_rootName = rootName;
    m_treeTopId = treeTopId;
    m_form.mainStack->setCurrentIndex(0);
    m_form.emptyStack->setCurrentIndex(0);
    m_form.tree->clear();
    m_form.tree->setColumnWidth(0, 400);
    m_form.tree->header()->hide();
    m_form.tree->setLoadMoreEnabled(false);
    m_form.breadcrumb->setRootId(kRootId);
    m_form.breadcrumb->setRootName(rootName);
    m_form.breadcrumb->appendFolder({rootName, kRootId});
    // Parented to the tab, because QLabel::setMovie does not take ownership.
    m_movie = new QMovie(QStringLiteral(":/style/blue/gif/loading_60.gif"), QByteArray(), this);
    m_form.loadingLabel->setMovie(m_movie);
    CDocumentCenter *hub = CDocumentCenter::instance();
    connect(hub, &CDocumentCenter::signal_response_getprojectdoc, this, &CDocTreeTab::onResponseGetDocment);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojects, this,
        &CDocTreeTab::onResponseGetProjects);
    connect(
        m_form.breadcrumb, &CDirNavigateWidget::signal_showfolder, this, &CDocTreeTab::onProDirPathClicked);
    // The tree or a folder that did not come ends the spinner with the
    // reason and "重试"; shown while the cached rows stand, it is a tip.
    datarequest::onRequestEnded(hub, this, [this](int type, const QVariant &tag, const QString &message) {
        // The tag carries the task and parent ids of the request that ended. A failure for parent
        // 12 while m_currentFolder is already 15 matches neither test and is dropped.
        const QVariantMap request = tag.toMap();
        const bool tree = type == treeRequestKind();
        const bool folder = type == MethodType_GetProjectDocumentByRange
            && request.value(kTaskIdKey).toLongLong() == m_currentProject
            && request.value(QStringLiteral("parentId")).toLongLong() == m_currentFolder;
        if (!tree && !folder)
            return;
        // This pair of pages is what showState(Shown::Loading) sets. In any other state rows or
        // the no-data page are in view, and a failure text must not replace them.
        const bool loading = m_form.mainStack->currentIndex() == 1 && m_form.emptyStack->currentIndex() == 0;
        if (!loading) {
            // Only a failed folder is reported here, and only while the tab is visible, so a
            // hidden tab pops up no tip.
            if (folder && isVisible())
                CTools::showTip(message.isEmpty() ? QStringLiteral("文件夹加载失败，请检查网络") : message);
            return;
        }
        // Both retry callbacks go through showState(Shown::Loading), which starts the movie again.
        m_movie->stop();
        const QString text = message.isEmpty() ? QStringLiteral("加载失败，请检查网络") : message;
        if (tree)
            pickerlist::showLoadFailure(m_form.emptyStack, text, this, [this] { reload(); });
        else
            pickerlist::showLoadFailure(m_form.emptyStack, text, this, [this] { requestFolder(); });
    });
}

// Content is page 0 of the main stack. Loading and NoData share page 1 and differ in the empty
// stack, pages 0 and 1. A failure text left from an earlier request is removed first.
void CDocTreeTab::showState(Shown state)
{
    pickerlist::clearLoadFailure(m_form.emptyStack);
    m_form.mainStack->setCurrentIndex(state == Shown::Content ? 0 : 1);
    m_form.emptyStack->setCurrentIndex(state == Shown::NoData ? 1 : 0);
    if (state == Shown::Loading) {
        // start() does nothing on a running movie, so it is stopped first to begin again at the
        // first frame.
        m_movie->stop();
        m_movie->start();
    }
}

// The list that takes the next rows. It differs from shownList() between entering a folder and the
// slide that brings the new rows in.
QListWidget *CDocTreeTab::activeList() const
{
    return m_secondActive ? m_form.secondList : m_form.firstList;
}

QListWidget *CDocTreeTab::shownList() const
{
    return pickerlist::shownList(m_form.lists, m_form.firstList, m_form.secondList);
}

void CDocTreeTab::reload()
{
    m_form.breadcrumb->reset();
    m_form.breadcrumb->setRootId(kRootId);
    m_form.breadcrumb->setRootName(m_rootName);
    m_form.breadcrumb->appendFolder({m_rootName, kRootId});
    m_form.treeOrLists->setCurrentIndex(0);
    // Reset together with the page change: currentFolderId() then returns 0, and the next listing
    // reply slides the lists in again.
    m_listsShown = false;
    m_form.tree->clear();
    // Must come before showState(Shown::Loading): fillTree picks Content or NoData itself and
    // would otherwise hide the spinner.
    fillTree(m_treeTopId);
    showState(Shown::Loading);
    requestTree();
}

void CDocTreeTab::checkedIds(QList<qint64> &out)
{
    pickerlist::checkedIds(shownList(), out);
}

// Works from m_currentProject and m_currentFolder, so both must be set before the call; the
// failure handler compares request tags with the same fields. If the caller's fillList then finds
// the folder in the cache, the spinner gives way at once.
void CDocTreeTab::requestFolder()
{
    showState(Shown::Loading);
    CDocumentCenter::instance()->requestProjectFolderDocuments(
        kProjectKind, m_currentProject, m_currentFolder, 0, kPageSize);
}

// Appends top-level rows without clearing the tree, which is left to the caller. Returns false and
// leaves the view as it is when the hub does not know the id; a known id without children shows
// the no-data page.
bool CDocTreeTab::fillTree(qint64 id)
{
    QList<DocumentNode> children;
    if (!CDocumentCenter::instance()->projectSubfolders(id, children))
        return false;
    showState(children.isEmpty() ? Shown::NoData : Shown::Content);
    for (const DocumentNode &child : qAsConst(children)) {
        if (child.record.atype == 0)
            addNode(child.record, nullptr);
    }
    return true;
}

// Adds the entry and then, depth first, its cached subfolders. An entry with showType 2 gets its
// row but ends the branch, and acceptsChild lets the concrete tab leave children out.
void CDocTreeTab::addNode(const DocumentRecord &entry, QTreeWidgetItem *parent)
{
    QTreeWidgetItem *row = addTreeRow(entry, parent);
    if (entry.showType == 2)
        return;
    QList<DocumentNode> children;
    CDocumentCenter::instance()->projectSubfolders(entry.id, children);
    for (const DocumentNode &child : qAsConst(children)) {
        if (child.record.atype == 0 && acceptsChild(entry, child.record))
            addNode(child.record, row);
    }
}

QTreeWidgetItem *CDocTreeTab::addTreeRow(const DocumentRecord &entry, QTreeWidgetItem *parent)
{
    auto *item = new QTreeWidgetItem(0);
    item->setData(0, pickerlist::kIdRole, entry.id);
    item->setData(0, pickerlist::kTaskRole, entry.taskId);
    item->setData(0, pickerlist::kTreeRowRole, 1);
    // Written under the same condition under which the click handler reads it; a tab without an
    // access check has no such role on its rows.
    if (hasAccessCheck())
        item->setData(0, pickerlist::kClickableRole, entry.isGetInto != 0);
    item->setSizeHint(0, QSize(500, 50));
    auto *row = new CProTreeItem;
    if (parent) {
        if (auto *parentRow = qobject_cast<CProTreeItem *>(m_form.tree->itemWidget(parent, 0))) {
            // Tested before addChild, so it holds for the first child only. A second connection
            // would run onParentItemClicked twice for one click.
            if (parent->childCount() == 0) {
                parentRow->useListIcon();
                connect(parentRow, &CProTreeItem::signal_clicked, this, &CDocTreeTab::onParentItemClicked);
            }
        }
        parent->addChild(item);
    } else {
        m_form.tree->addTopLevelItem(item);
    }
    row->setIcon(treePicture(entry, parent != nullptr));
    row->setName(entry.title);
    row->setSubText(entry.ownerName);
    // The item has to be in the tree by now, or there is no row to put the widget on. The tree
    // takes ownership of the widget.
    m_form.tree->setItemWidget(item, 0, row);
    return item;
}

// Appends to the given list, or to activeList() when list is null; callers clear it first to avoid
// double rows. Returns false for a folder the hub does not know, which leaves a running spinner in
// place until the reply.
bool CDocTreeTab::fillList(qint64 folderId, QListWidget *list)
{
    CDocumentCenter *hub = CDocumentCenter::instance();
    QList<DocumentNode> children;
    const bool known = m_fileMode ? hub->childrenOf(folderId, children, false)
                                  : hub->projectSubfolders(folderId, children);
    if (!known)
        return false;
    showState(children.isEmpty() ? Shown::NoData : Shown::Content);
    for (const DocumentNode &child : qAsConst(children)) {
        if (child.record.showType == 2 || (!m_fileMode && child.record.atype != 0))
            continue;
        QList<DocumentNode> grandChildren;
        // Judged from the cache alone: a child whose subfolders the hub does not know counts as
        // having none.
        const bool hasChildren
            = hub->projectSubfolders(child.record.id, grandChildren) && !grandChildren.isEmpty();
        CMyDocItemWidget *row
            = pickerlist::addRow(list ? list : activeList(), child.record, hasChildren, m_fileMode);
        connect(row, &CMyDocItemWidget::signal_itemClicked, this, &CDocTreeTab::onItemClicked);
    }
    return true;
}

// The hub's path starts with its own untitled top entries (0 above the
// projects, and 1 above the companies): the root item stands for them, once.
void CDocTreeTab::showPath(qint64 folderId)
{
    QList<QPair<qint64, QString>> entries;
    if (!CDocumentCenter::instance()->projectFolderPathEntries(folderId, entries))
        return;
    // With m_treeTopId 1, the path (0, ""), (1, ""), (25, "Docs") shrinks to (25, "Docs") before
    // the root item is prepended. An entry with id 1 that has a title stays.
    while (!entries.isEmpty()
        && (entries.first().first == kRootId
            || (entries.first().first == m_treeTopId && entries.first().second.isEmpty())))
        entries.removeFirst();
    QList<DirPathNode> path = pickerlist::pathNodes(entries);
    path.prepend({m_rootName, kRootId});
    m_form.breadcrumb->setPath(path);
}

// Id 0 is refused because it stands for the tree, not a folder. False can also come back after a
// request was sent, when the folder's contents are not cached yet; the reply then fills the list.
bool CDocTreeTab::openFolder(qint64 id, bool request, QListWidget *list)
{
    if (id == 0)
        return false;
    DocumentNode node;
    if (!CDocumentCenter::instance()->findFile(id, node, false) || node.record.atype != 0)
        return false;
    m_currentFolder = id;
    if (request)
        requestFolder();
    if (!fillList(id, list))
        return false;
    showPath(id);
    update();
    return true;
}

void CDocTreeTab::on_myProjectTree_itemClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    const qint64 id = item->data(0, pickerlist::kIdRole).toLongLong();
    if (hasAccessCheck() && !item->data(0, pickerlist::kClickableRole).toBool()) {
        CTools::showTip(QStringLiteral("请选择您有权限的项目！"));
        return;
    }
    // Set before requestFolder(), which sends it along; walking further down the lists keeps this
    // project.
    m_currentProject = item->data(0, pickerlist::kTaskRole).toLongLong();
    m_form.firstList->clear();
    m_form.secondList->clear();
    if (id == 0)
        return;
    m_currentFolder = id;
    m_secondActive = false;
    requestFolder();
    if (!fillList(id, m_form.firstList))
        return;
    // The tree stays in view until the listing reply slides the lists in.
    m_form.lists->setCurrentIndex(0);
    update();
}

// The clicked item lives in the visible list, so only the hidden one is cleared and filled.
// m_secondActive is switched to the hidden list so that the reply lands there too. An entry that
// is unknown or not a folder changes nothing.
void CDocTreeTab::enterFrom(QListWidgetItem *item, QListWidget *hidden)
{
    const qint64 id = item->data(pickerlist::kIdRole).toLongLong();
    DocumentNode node;
    if (!CDocumentCenter::instance()->findFile(id, node, false) || node.record.atype != 0)
        return;
    m_secondActive = hidden == m_form.secondList;
    hidden->clear();
    openFolder(id, true, hidden);
}

void CDocTreeTab::on_listWidget_itemClicked(QListWidgetItem *item)
{
    enterFrom(item, m_form.secondList);
}

void CDocTreeTab::on_listWidget_2_itemClicked(QListWidgetItem *item)
{
    enterFrom(item, m_form.firstList);
}

void CDocTreeTab::slideToLists()
{
    m_listsShown = true;
    m_form.treeOrLists->next();
}

void CDocTreeTab::onResponseGetDocment(qlonglong folderId)
{
    // A late reply for a folder the user has already left must not overwrite the rows of the
    // current one.
    if (folderId != m_currentFolder)
        return;
    if (!m_listsShown) {
        m_form.firstList->clear();
        m_secondActive = false;
        fillList(folderId, m_form.firstList);
        m_form.lists->setCurrentIndex(0);
        slideToLists();
    } else {
        // The list may already hold cached rows from openFolder, so it is emptied and filled anew
        // before it slides in.
        QListWidget *list = activeList();
        list->clear();
        fillList(folderId, list);
        m_form.lists->next();
    }
    showPath(folderId);
}

void CDocTreeTab::onResponseQueryDocument(qlonglong id)
{
    // The reply for the top id replaces the whole tree; any other id adds its rows to those
    // already there.
    if (id == m_treeTopId)
        m_form.tree->clear();
    fillTree(id);
}

void CDocTreeTab::onResponseGetProjects()
{
    reload();
}

// Only notes the target; paintEvent does the work. Of several clicks before the next paint, the
// last one wins.
void CDocTreeTab::onProDirPathClicked(qlonglong folderId)
{
    m_pendingFolder = folderId;
    m_pendingNavigation = true;
    update();
}

// Only a row becoming checked acts: a row unchecked here (by the loop
// below) must not in turn uncheck the row that was just checked.
void CDocTreeTab::onItemClicked(bool checked)
{
    if (checked)
        pickerlist::takeCheckedRow(m_form.firstList, m_form.secondList, sender(), shownList(), m_fileMode);
}

// The signal does not name its item, so the tree is walked until the item carrying the sending row
// is found.
void CDocTreeTab::onParentItemClicked(bool expanded)
{
    auto *row = qobject_cast<QWidget *>(sender());
    QTreeWidgetItemIterator it(m_form.tree);
    for (; *it; ++it) {
        if (m_form.tree->itemWidget(*it, 0) == row) {
            (*it)->setExpanded(expanded);
            return;
        }
    }
}

void CDocTreeTab::paintEvent(QPaintEvent *event)
{
    if (m_pendingNavigation) {
        // Cleared before the work starts, so a repaint caused by that work does not navigate a
        // second time.
        m_pendingNavigation = false;
        if (m_pendingFolder == kRootId) {
            if (m_listsShown) {
                showState(Shown::Content);
                m_listsShown = false;
                m_form.treeOrLists->forward();
            }
        } else {
            // Going back up swaps the lists and fills from the cache without a request. The slide
            // follows only if the list out of view has rows.
            m_secondActive = !m_secondActive;
            QListWidget *list = activeList();
            list->clear();
            openFolder(m_pendingFolder, false, list);
            QListWidget *notShown = m_form.lists->currentIndex() == 0 ? m_form.secondList : m_form.firstList;
            if (notShown->count() > 0)
                m_form.lists->forward();
        }
    }
    QWidget::paintEvent(event);
}
