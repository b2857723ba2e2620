/*
 * Walks a folder tree with two lists that take turns: one shows the open folder while the other is
 * filled and then slid in. Entering a row goes through enterFrom and openFolder, which ask the hub
 * for the folder and meanwhile fill from its cache; onResponseGetDocument refills the list and
 * slides it. A breadcrumb click is only noted, then carried out from the cache in paintEvent.
 * m_currentFolder and m_waiting decide which reply counts, so both must be set before a request is
 * answered. m_secondActive tells which list is being filled, which can differ from the shown one
 * until the slide.
 */
#include "cmydocwidget.h"
#include "ui_cmydocwidget.h"

#include "cmydocitemwidget.h"
#include "pickerlists.h"

#include <core/methodtype.h>
#include <data/changeorder.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <data/requestended.h>
#include <widgets/ctools.h>

#include <QMovie>

namespace {

constexpr int kOwnerType = 10000003;
constexpr int kMyDocumentsKind = 1;
constexpr int kPageSize = 30;
const char kRootName[] = "我的云盘";

} // namespace

CMyDocWidget::CMyDocWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CMyDocWidget)
{
    ui->setupUi(this);
    ui->stackedWidget->setCurrentIndex(1);
    ui->stackedWidget_3->setCurrentIndex(0);
    ui->MyDocList->clear();
    ui->MyDocList_2->clear();
    ui->DocDirNavWidget->setRootId(kRootId);
    ui->DocDirNavWidget->setRootName(QString::fromUtf8(kRootName));
    ui->DocDirNavWidget->appendFolder({QString::fromUtf8(kRootName), kRootId});
    m_movie = new QMovie(QStringLiteral(":/style/blue/gif/loading_60.gif"), QByteArray(), this);
    ui->labelloading->setMovie(m_movie);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getdocument, this,
        &CMyDocWidget::onResponseGetDocument);
    connect(
        ui->DocDirNavWidget, &CDirNavigateWidget::signal_showfolder, this, &CMyDocWidget::onDirPathClicked);
    // A folder that did not come ends the spinner with the reason and "重试".
    datarequest::onRequestEnded(
        CDocumentCenter::instance(), this, [this](int type, const QVariant &tag, const QString &message) {
            const QVariantMap request = tag.toMap();
            // Each test rules out a foreign end: another kind of request, another owner type,
            // another folder, or an earlier request for this same folder. With m_waitAfter at 7,
            // an end asked at 7 is ignored and one asked at 8 counts.
            if (!m_waiting || type != MethodType_GetDocumentByRange
                || request.value(QStringLiteral("ownerType")).toInt() != kOwnerType
                || request.value(QStringLiteral("folderId")).toLongLong() != m_currentFolder
                || ChangeOrder::askedAt(tag) <= m_waitAfter)
                return;
            m_waiting = false;
            m_movie->stop();
            // Over rows the cache already showed, a tip says it.
            if (ui->stackedWidget->currentIndex() == 0) {
                if (isVisible())
                    CTools::showTip(
                        message.isEmpty() ? QStringLiteral("文件夹加载失败，请检查网络") : message);
                return;
            }
            pickerlist::showLoadFailure(ui->stackedWidget_3,
                message.isEmpty() ? QStringLiteral("文件夹加载失败，请检查网络") : message, this, [this] {
                    m_waiting = true;
                    requestFolder();
                });
        });
    // Comes last because requestFolder uses m_movie, and the reply and failure handlers should be
    // connected before anything is asked.
    reload();
}

CMyDocWidget::~CMyDocWidget() = default;

QListWidget *CMyDocWidget::activeList() const
{
    return m_secondActive ? ui->MyDocList_2 : ui->MyDocList;
}

QListWidget *CMyDocWidget::shownList() const
{
    return pickerlist::shownList(ui->stackedWidget_2, ui->MyDocList, ui->MyDocList_2);
}

void CMyDocWidget::reload()
{
    ui->MyDocList->clear();
    ui->MyDocList_2->clear();
    // Cached rows go in first, but requestFolder then turns the outer stack back to the loading
    // page, so they stay covered until the reply. A failure here therefore gets the retry page,
    // not the tip that openFolder's visible cached rows lead to.
    fillList(kRootId, nullptr, false);
    m_currentFolder = kRootId;
    m_waiting = true;
    requestFolder();
}

void CMyDocWidget::checkedIds(QList<qint64> &out)
{
    // The hidden list can still hold checked rows of the folder just left, so only the shown one
    // is read.
    pickerlist::checkedIds(shownList(), out);
}

void CMyDocWidget::requestFolder()
{
    pickerlist::clearLoadFailure(ui->stackedWidget_3);
    ui->stackedWidget->setCurrentIndex(1);
    ui->stackedWidget_3->setCurrentIndex(0);
    m_movie->stop();
    m_movie->start();
    const qint64 personId = CUserManager::instance()->currentUserInfo().curUser.id;
    // Read before asking: the new request must number above this mark, or its own failure would be
    // taken for an older one.
    m_waitAfter = CDocumentCenter::instance()->lastPageAsked();
    CDocumentCenter::instance()->requestSortedFolderDocuments(
        kMyDocumentsKind, kOwnerType, personId, m_currentFolder, 0, kPageSize);
}

bool CMyDocWidget::fillList(qint64 folderId, QListWidget *list, bool showEmpty)
{
    CDocumentCenter *hub = CDocumentCenter::instance();
    QList<DocumentNode> children;
    if (!hub->childrenOf(folderId, children, false))
        return false;
    // With showEmpty false an empty folder shows a bare list; only the reply passes true and so
    // brings up the empty page.
    const bool empty = children.isEmpty() && showEmpty;
    ui->stackedWidget->setCurrentIndex(empty ? 1 : 0);
    ui->stackedWidget_3->setCurrentIndex(empty ? 1 : 0);
    QListWidget *target = list ? list : activeList();
    for (const DocumentNode &child : qAsConst(children)) {
        if (child.record.atype != 0 && !m_fileMode)
            continue;
        QList<DocumentNode> grandChildren;
        const bool hasChildren
            = hub->childrenOf(child.record.id, grandChildren, false) && !grandChildren.isEmpty();
        CMyDocItemWidget *row = pickerlist::addRow(target, child.record, hasChildren, m_fileMode);
        connect(row, &CMyDocItemWidget::signal_itemClicked, this, &CMyDocWidget::onItemClicked);
    }
    return true;
}

void CMyDocWidget::showPath(qint64 folderId)
{
    QList<QPair<qint64, QString>> entries;
    CDocumentCenter::instance()->folderPathEntries(folderId, entries);
    QList<DirPathNode> path = pickerlist::pathNodes(entries);
    if (path.size() >= 2)
        path.prepend({QString::fromUtf8(kRootName), kRootId});
    ui->DocDirNavWidget->setPath(path);
}

bool CMyDocWidget::openFolder(qint64 id, bool request, QListWidget *list)
{
    if (id == 0)
        return false;
    DocumentNode node;
    if (!CDocumentCenter::instance()->findFile(id, node, false) || node.record.atype != 0)
        return false;
    // Set before requestFolder, which asks for m_currentFolder. The cache fill comes after it, so
    // that cached rows replace the loading page at once; with nothing cached the spinner stays and
    // the path waits for the reply.
    m_currentFolder = id;
    if (request)
        requestFolder();
    if (!fillList(id, list, false))
        return false;
    showPath(id);
    update();
    return true;
}

void CMyDocWidget::enterFrom(QListWidgetItem *item, QListWidget *hidden)
{
    const qint64 id = item->data(pickerlist::kIdRole).toLongLong();
    DocumentNode node;
    if (!CDocumentCenter::instance()->findFile(id, node, false) || node.record.atype != 0)
        return;
    m_waiting = true;
    m_secondActive = hidden == ui->MyDocList_2;
    // fillList does not clear its target, so rows of an earlier folder would remain. The clicked
    // item is in the other list and survives this.
    hidden->clear();
    openFolder(id, true, hidden);
}

void CMyDocWidget::on_MyDocList_itemClicked(QListWidgetItem *item)
{
    enterFrom(item, ui->MyDocList_2);
}

void CMyDocWidget::on_MyDocList_2_itemClicked(QListWidgetItem *item)
{
    enterFrom(item, ui->MyDocList);
}

void CMyDocWidget::onResponseGetDocument(qlonglong folderId)
{
    // Only the folder it waits for: another list's answer (the drive page's,
    // another dialog's) neither ends the wait nor fills this list.
    if (!m_waiting || folderId != m_currentFolder)
        return;
    m_waiting = false;
    QListWidget *list = activeList();
    list->clear();
    if (!fillList(folderId, list, true))
        return;
    // Entering from the first list sets m_secondActive, so page 0 slides to the second list even
    // when the folder is empty. After a reload with the first list active, the second is empty and
    // nothing slides.
    if (ui->stackedWidget_2->currentIndex() == 0) {
        if (ui->MyDocList_2->count() > 0 || m_secondActive)
            ui->stackedWidget_2->next();
    } else if (ui->MyDocList->count() > 0 || !m_secondActive) {
        ui->stackedWidget_2->next();
    }
    showPath(folderId);
}

void CMyDocWidget::onDirPathClicked(qlonglong folderId)
{
    if (folderId == 0)
        return;
    m_pendingFolder = folderId;
    m_pendingNavigation = true;
    update();
}

// Only a row becoming checked acts: a row unchecked here (by the loop
// below) must not in turn uncheck the row that was just checked.
void CMyDocWidget::onItemClicked(bool checked)
{
    if (checked)
        pickerlist::takeCheckedRow(ui->MyDocList, ui->MyDocList_2, sender(), shownList(), m_fileMode);
}

void CMyDocWidget::paintEvent(QPaintEvent *event)
{
    if (m_pendingNavigation) {
        m_secondActive = !m_secondActive;
        QListWidget *list = activeList();
        list->clear();
        // Cleared before openFolder, whose update() schedules another paint that would otherwise
        // swap the lists and navigate again.
        m_pendingNavigation = false;
        openFolder(m_pendingFolder, false, list);
        QListWidget *notShown = ui->stackedWidget_2->currentIndex() == 0 ? ui->MyDocList_2 : ui->MyDocList;
        if (notShown->count() > 0)
            ui->stackedWidget_2->forward();
    }
    QWidget::paintEvent(event);
}
