/*
 * Mirrors the attachment records held by the editor into list rows. The records are the source: an
 * upload, attach or delete answer first changes the editor's own list, then refreshRows brings the
 * rows in line, with m_rows mapping each record id to its item. Requests go out through the window
 * openers and the expense manager, and their answers come back as manager signals that are matched
 * by entry id. attachTo has to supply the editor and the list first; until then refreshRows and
 * the answer handlers do nothing.
 */
#include <finance/bookkeeping/czmfjassistant.h>

#include <app/mainpages/windowopeners.h>
#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <data/documents/cuploader.h>
#include <data/documents/documenthelpers.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/logcategories.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>
#include <widgets/transfers/cuploadfileitem.h>

#include <QDebug>
#include <QFileInfo>
#include <QListWidget>
#include <QPoint>
#include <QSet>

namespace {

constexpr int kRowHeight = 50;
constexpr int kVisibleRows = 4;

} // namespace

CZmfjAssistant::CZmfjAssistant(CBjzmWidget *parent)
    : QObject(parent)
{
    CExpenseManager *expenses = CExpenseManager::instance();
    // The manager is shared, so answers for other entries arrive here too; each handler compares
    // the entry id before acting.
    connect(expenses, &CExpenseManager::signal_onlineAttachmentsAdded, this,
        &CZmfjAssistant::onResponseUploadZmOnlineFile);
    connect(expenses, &CExpenseManager::signal_localAttachmentsAdded, this,
        &CZmfjAssistant::onResponseUploadZmLocalFile);
    connect(
        expenses, &CExpenseManager::signal_attachmentRemoved, this, &CZmfjAssistant::onResponseDeleteZmFile);
}

void CZmfjAssistant::attachTo(CBjzmWidget *owner, QListWidget *list)
{
    m_owner = owner;
    m_list = list;
}

qint64 CZmfjAssistant::entryId() const
{
    // Read from the editor on every call rather than stored, so an editor that moves on to another
    // entry needs no notice here. Without an editor the id is 0.
    return m_owner ? m_owner->accountRecord().id : 0;
}

void CZmfjAssistant::addFiles(int source)
{
    const int rows = m_rows.size();
    // Counts the rows, not the records, so it relies on refreshRows having run after the last
    // change. With 9 rows one more file may be chosen; with 10 only the tip appears.
    if (rows > kMaxAttachments - 1) {
        CTools::showTip(QStringLiteral("您最多能上传10个文件"));
        return;
    }
    // Only 1 opens the cloud chooser; any other value falls through to the local upload.
    if (source == 1) {
        windowopeners::cloudAttachments({2, entryId(), kMaxAttachments - rows});
        return;
    }
    windowopeners::attachmentUpload({2, entryId(), kMaxAttachments - rows});
}

void CZmfjAssistant::onResponseUploadZmLocalFile(qint64 entryId, const QVariant &guid, bool ok,
    const QList<DocumentRecord> &records, const QVariantList &results, const QString &message)
{
    // The parameter hides the method of the same name, hence this->. An answer that arrives after
    // the editor switched entries is dropped here.
    if (!m_owner || entryId != this->entryId())
        return;
    if (!ok) {
        // The upload dialog waits for each file's answer before it sends the
        // next: a refusal ends this file's row as failed, or the dialog
        // would show it uploading for ever and never start the rest.
        qCDebug(lcFinance) << "CZmfjAssistant: upload refused" << message;
        CUpLoader::instance()->reportRefused(guid.toString());
        return;
    }
    // attachments() gives the editor's own list by reference, so this append changes the editor's
    // data. refreshRows reads that list and therefore comes last.
    m_owner->attachments().append(records);
    CExpenseManager *manager = CExpenseManager::instance();
    manager->notifyLocalArcUploaded(guid, results);
    manager->cacheAttachments(records);
    refreshRows();
}

void CZmfjAssistant::onResponseUploadZmOnlineFile(
    qint64 entryId, bool ok, const QList<DocumentRecord> &records, const QString &message)
{
    if (!m_owner || entryId != this->entryId())
        return;
    // A refusal leaves the records and rows as they were; unlike a local upload, no waiting file
    // row is reported.
    if (!ok) {
        qCDebug(lcFinance) << "CZmfjAssistant: attaching refused" << message;
        return;
    }
    m_owner->attachments().append(records);
    CExpenseManager::instance()->cacheAttachments(records);
    refreshRows();
}

void CZmfjAssistant::refreshRows()
{
    // Works as a difference between rows and records. With rows 1 and 2 and records 2 and 3, row 1
    // is deleted, row 2 stays and gets its controls set, and row 3 is added at the end.
    if (!m_owner || !m_list)
        return;
    const QList<DocumentRecord> &records = m_owner->attachments();
    if (!records.isEmpty() && m_list->isHidden())
        m_list->show();
    QSet<qint64> ids;
    for (const DocumentRecord &record : records)
        ids.insert(record.id);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // Deleting the item also takes it out of the list widget. erase returns the next position,
        // so the loop must not advance the iterator itself on this branch.
        m_list->removeItemWidget(it.value());
        delete it.value();
        it = m_rows.erase(it);
    }
    // Any edit state other than 0 counts as editing. Kept rows are updated as well, so calling
    // refreshRows after a state change is enough to switch their controls; their name, size and
    // date stay as addRow set them.
    const bool editing = m_owner->editState() != 0;
    for (const DocumentRecord &record : records) {
        if (QListWidgetItem *item = m_rows.value(record.id))
            applyControls(item, editing);
        else
            addRow(record.id, editing);
    }
    const int rows = m_rows.size();
    // The list grows up to four rows and scrolls beyond that: 3 rows give 152 pixels, 4 or more
    // give 202. With no rows it is hidden.
    m_list->setFixedHeight(kRowHeight * qMin(rows, kVisibleRows) + 2);
    m_list->setVisible(rows > 0);
}

void CZmfjAssistant::addRow(qint64 id, bool editing)
{
    // The id must belong to one of the editor's records, as it does when refreshRows calls;
    // otherwise the row would be filled from a default record.
    DocumentRecord record;
    for (const DocumentRecord &candidate : m_owner->attachments()) {
        if (candidate.id == id) {
            record = candidate;
            break;
        }
    }
    auto *row = new CUpLoadFileItem(m_list->count(), m_list);
    row->setFileIcon(fileTypeOfSuffix(QFileInfo(record.title).suffix()));
    row->setFileId(record.id);
    row->setItemData({{QStringLiteral("title"), record.title}, {QStringLiteral("arcId"), record.id}});
    row->setFileSize(record.asize);
    row->setAddedTime(record.createDate);
    row->setState(CUpLoadFileItem::Attached);
    // Keeps the maximum width from going negative while the list is narrower than 10 pixels.
    row->setMaximumWidth(qMax(0, m_list->width() - 10));
    // Constructing the item with the list appends it. setItemWidget below then makes the list the
    // owner of the row widget.
    auto *item = new QListWidgetItem(m_list);
    item->setData(kIdRole, record.id);
    item->setSizeHint(QSize(0, kRowHeight));
    m_list->setItemWidget(item, row);
    connect(row, &CUpLoadFileItem::signal_controlclickeditem, this, &CZmfjAssistant::onControlClickedItem);
    connect(row, &CUpLoadFileItem::signal_downLoadItem, this, &CZmfjAssistant::onDownLoadItem);
    connect(row, &CUpLoadFileItem::signal_clickFileItem, this, &CZmfjAssistant::onClickFileItem);
    m_rows.insert(record.id, item);
    // Must follow setItemWidget, because applyControls finds the row widget through the item.
    applyControls(item, editing);
}

void CZmfjAssistant::applyControls(QListWidgetItem *item, bool editing)
{
    if (auto *row = qobject_cast<CUpLoadFileItem *>(m_list->itemWidget(item))) {
        // The two settings are opposites, so exactly one of them is on in either mode.
        row->setActionButtonVisible(editing);
        row->setHoverDelete(!editing);
    }
}

QList<qint64> CZmfjAssistant::rowIds() const
{
    QList<qint64> ids;
    if (!m_list)
        return ids;
    // Walks the list itself to give the ids in display order; m_rows would give them sorted by id.
    for (int i = 0; i < m_list->count(); ++i)
        ids.append(m_list->item(i)->data(kIdRole).toLongLong());
    return ids;
}

void CZmfjAssistant::onControlClickedItem(const QVariantMap &row)
{
    if (row.value(QStringLiteral("state")).toInt() != CUpLoadFileItem::Attached)
        return;
    const qint64 id = row.value(QStringLiteral("arcId")).toLongLong();
    // The entry is fixed when the question is asked. If the editor shows another entry by the time
    // the user confirms, the request still names the one the file belonged to.
    const qint64 entry = entryId();
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除附件")));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("确定要删除该附件？"));
    // With this as the context object, the connection ends when the assistant is destroyed, so a
    // late confirmation calls nothing.
    connect(warn, &CWarnWidget::signal_okclicked, this,
        [entry, id] { CExpenseManager::instance()->requestDeleteItemArc(entry, id); });
}

void CZmfjAssistant::onResponseDeleteZmFile(qint64 entryId, qint64 fileId, bool ok, const QString &message)
{
    if (!m_owner || entryId != this->entryId())
        return;
    if (!ok) {
        qCDebug(lcFinance) << "CZmfjAssistant: delete refused" << message;
        return;
    }
    const qint64 id = fileId;
    QList<DocumentRecord> &records = m_owner->attachments();
    // Stops at the first match, since the removal shifts the later indexes. An id that is no
    // longer in the list removes nothing, and the refresh still runs.
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).id == id) {
            records.removeAt(i);
            break;
        }
    }
    refreshRows();
}

void CZmfjAssistant::onClickFileItem(qlonglong id)
{
    for (const DocumentRecord &record : m_owner->attachments()) {
        if (record.id != id)
            continue;
        // For these two types isTranscoding has to be non-zero before the preview opens; at 0 the
        // user gets the tip instead. Other types open at once.
        if ((record.atype == 9 || record.atype == 12) && record.isTranscoding == 0) {
            CTools::showTip(QStringLiteral("视频转码中，请稍后..."));
            return;
        }
        openDocumentPreview(record.id, record.atype, record.title);
        return;
    }
}

void CZmfjAssistant::onDownLoadItem(const QVariantMap &row)
{
    // Rows in any other state have no finished attachment to fetch, so the click is ignored.
    if (row.value(QStringLiteral("state")).toInt() != CUpLoadFileItem::Attached)
        return;
    const QList<qint64> ids {row.value(QStringLiteral("arcId")).toLongLong()};
    const QString path = chooseDownloadPath(ids);
    if (!path.isEmpty())
        downloadDocuments(ids, path, QPoint(-1, -1), CExpenseManager::instance());
}

QString CZmfjAssistant::proposedDownloadName(const QList<qint64> &ids)
{
    if (ids.size() > 1)
        return QStringLiteral("打包下载.zip");
    // value(0) yields 0 for an empty list instead of asserting.
    const qint64 id = ids.value(0);
    DocumentNode node;
    // A document the cache does not know is named by its id; a name from
    // the service is cut down to a plain file name.
    if (!CExpenseManager::instance()->findFile(id, node, false))
        return QString::number(id);
    const QString title = safeFileName(node.record.title);
    // Type 0 is offered as an archive: a title "Plans" becomes "Plans.zip", while other types keep
    // their title unchanged.
    return node.record.atype != 0 ? title : title + QStringLiteral(".zip");
}

QString CZmfjAssistant::chooseDownloadPath(const QList<qint64> &ids)
{
    return chooseSaveFilePath(proposedDownloadName(ids));
}
