/*
 * Browses folders with two list widgets that trade places: one shows the current folder, the other
 * waits or slides out. A click swaps them, fills the new current list from the hub's cache, lets
 * the subclass request a fresh listing and starts the slide; the reply refills the list later. The
 * current folder id drives it all, with 0 meaning that no root is known. Lists and path bar must
 * be attached before folders can be shown.
 */
#include "cmoveassistantbase.h"

#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <data/documents/cdocumentcenter.h>
#include <documents/cmydocitemwidget.h>
#include <documents/explorerroles.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/ctools.h>

#include <QListWidget>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {

constexpr int kRowHeight = 45;
// The slide covers 20 px per step of this many milliseconds.
constexpr int kStepMs = 10;
constexpr int kStepPx = 20;

} // namespace

CMoveAssistantBase::CMoveAssistantBase(QObject *parent)
    : QObject(parent)
{
}

void CMoveAssistantBase::attach(QListWidget *current, QListWidget *other, CDirNavigateWidget *pathBar)
{
    m_current = current;
    m_other = other;
    m_pathBar = pathBar;
    connectLists();
}

void CMoveAssistantBase::connectLists()
{
    // Both lists are connected because each becomes the current one in turn. UniqueConnection
    // keeps a repeated attach to the same widgets from entering a folder twice per click.
    for (QListWidget *list : {m_current, m_other})
        connect(
            list, &QListWidget::itemClicked, this, &CMoveAssistantBase::itemClicked, Qt::UniqueConnection);
    connect(m_pathBar, &CDirNavigateWidget::signal_showfolder, this, &CMoveAssistantBase::onDirNavShowFolder,
        Qt::UniqueConnection);
}

void CMoveAssistantBase::setOwner(qint64 ownerId)
{
    Q_UNUSED(ownerId)
}

void CMoveAssistantBase::setExcluded(qint64 sourceFolderId, const QList<qint64> &ids)
{
    m_sourceFolderId = sourceFolderId;
    // Excluded ids add up over calls, while the source folder is replaced.
    for (qint64 id : ids)
        m_excluded.insert(id);
    // Rows shown before the exclusion was known go now.
    if (m_current)
        showFolder(m_currentFolderId);
}

void CMoveAssistantBase::setCurrentFolder(qint64 folderId)
{
    // The signal marks only the step between unknown and known: 0 to 5 emits true, 5 to 9 emits
    // nothing.
    const bool knewRoot = hasRoot();
    m_currentFolderId = folderId;
    if (knewRoot != hasRoot())
        emit signal_rootchanged(hasRoot());
}

void CMoveAssistantBase::showFolder(qint64 folderId)
{
    if (!m_current)
        return;
    m_current->clear();
    QList<DocumentNode> children;
    // Reads what the hub already holds and sends no request, so a folder not yet listed can appear
    // empty until its listing arrives.
    CDocumentCenter::instance()->childrenOf(folderId, children, false);
    for (const DocumentNode &child : qAsConst(children)) {
        // Only records of atype 0, the folders, can take documents, so files are left out along
        // with the excluded ids.
        if (child.record.atype != 0 || m_excluded.contains(child.record.id))
            continue;
        auto *item = new QListWidgetItem(m_current);
        item->setData(explorerrole::Id, child.record.id);
        item->setData(explorerrole::Kind, 0);
        item->setSizeHint(QSize(m_current->width(), kRowHeight));
        auto *row = new CMyDocItemWidget(fileTypeIcon(0), child.record.title, false);
        row->setCheckBoxVisible(false);
        m_current->setItemWidget(item, row);
    }
}

qint64 CMoveAssistantBase::moveTarget() const
{
    if (m_current) {
        for (int i = 0; i < m_current->count(); ++i) {
            QListWidgetItem *item = m_current->item(i);
            auto *row = qobject_cast<CMyDocItemWidget *>(m_current->itemWidget(item));
            // The topmost checked row wins if several are checked.
            if (row && row->isChecked())
                return item->data(explorerrole::Id).toLongLong();
        }
    }
    return m_currentFolderId;
}

bool CMoveAssistantBase::canMove()
{
    if (!hasRoot())
        return false;
    // Compares the target, not the displayed folder: with source 7 on display and no row checked,
    // the target is 7 and the move is refused.
    if (moveTarget() == m_sourceFolderId) {
        CTools::showTip(QStringLiteral("所选文件已在该文件夹中"));
        return false;
    }
    return true;
}

void CMoveAssistantBase::addMoveKeys(MoveRequest &request) const
{
    Q_UNUSED(request)
}

void CMoveAssistantBase::startMove(const QList<qint64> &ids)
{
    MoveRequest request;
    request.ids = ids;
    request.parentId = moveTarget();
    addMoveKeys(request);
    CDocumentCenter::instance()->moveDocuments(moveKind(), request);
}

void CMoveAssistantBase::itemClicked(QListWidgetItem *item)
{
    const qint64 id = item->data(explorerrole::Id).toLongLong();
    DocumentNode node;
    // Checked before anything changes, so a row whose folder the hub no longer finds leaves the
    // lists and the path as they were.
    if (!CDocumentCenter::instance()->findFile(id, node, false) || node.record.atype != 0)
        return;
    // Swapping comes before filling: the new rows go into the list about to slide in, while the
    // old list keeps its rows on the way out.
    swapLists();
    setCurrentFolder(id);
    showFolder(id);
    enteredFolder(id, node.record.title);
    slide(true);
}

// Going back does not call enteredFolder(), so the rows come from the cache and no listing is
// requested here.
void CMoveAssistantBase::onDirNavShowFolder(qlonglong folderId)
{
    setCurrentFolder(folderId);
    swapLists();
    showFolder(folderId);
    slide(false);
}

void CMoveAssistantBase::onFolderListed(qint64 folderId)
{
    // Drops late replies: after entering 5 and then 8, the listing of 5 changes nothing and that
    // of 8 refills the list.
    if (folderId == m_currentFolderId)
        showFolder(folderId);
}

void CMoveAssistantBase::swapLists()
{
    std::swap(m_current, m_other);
}

bool CMoveAssistantBase::isSliding() const
{
    return m_slide && m_slide->state() == QAbstractAnimation::Running;
}

void CMoveAssistantBase::slide(bool forward)
{
    if (!m_current || !m_other)
        return;
    // A finished group is kept until the next slide, which is why isSliding() can still ask for
    // its state. One cut short leaves the lists where they stand and does not raise
    // signal_slidefinished.
    if (m_slide) {
        m_slide->stop();
        delete m_slide;
    }
    const int w = m_other->width();
    // The list coming in starts just outside the side it enters from.
    const QPoint in(forward ? w : -w, 0);
    // A list caught midway on its entry side continues from there. With width 300 going forward,
    // one at 120 starts at 120, but one at -300 first jumps to 300.
    if (forward ? m_current->x() < 0 : m_current->x() > 0)
        m_current->move(in);
    m_slide = new QParallelAnimationGroup(this);
    // Rounds up to whole steps: width 310 gives 16 steps and 160 ms. A width of 0 still gets one
    // step, 10 ms.
    const int duration = qMax(1, (w + kStepPx - 1) / kStepPx) * kStepMs;
    auto *incoming = new QPropertyAnimation(m_current, "pos", m_slide);
    incoming->setStartValue(m_current->pos());
    incoming->setEndValue(QPoint(0, 0));
    incoming->setDuration(duration);
    auto *outgoing = new QPropertyAnimation(m_other, "pos", m_slide);
    outgoing->setStartValue(m_other->pos());
    outgoing->setEndValue(QPoint(forward ? -w : w, 0));
    outgoing->setDuration(duration);
    m_slide->addAnimation(incoming);
    m_slide->addAnimation(outgoing);
    connect(m_slide, &QAbstractAnimation::finished, this, &CMoveAssistantBase::signal_slidefinished);
    m_current->show();
    m_slide->start();
}
