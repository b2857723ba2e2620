// CZmfjAssistant: the attachments of the entry shown in one entry editor. It
// keeps the editor's attachment list in step with the entry's attachment
// records, opens the upload dialog or the cloud chooser (at most 10
// attachments an entry), takes the service's upload, attach and delete
// answers for its own entry, and opens or downloads an attachment. Rows
// offer delete while the editor edits and the download on hover while it
// only shows the entry. A delete asks first and goes once the service
// confirmed it.
//
// GUI thread only; owned by its editor.
#pragma once

#include <core/records/documentrecords.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

class CBjzmWidget;
class QListWidget;
class QListWidgetItem;

class CZmfjAssistant : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxAttachments = 10;
    static constexpr int kIdRole = Qt::UserRole + 12;

    explicit CZmfjAssistant(CBjzmWidget *parent);

    void attachTo(CBjzmWidget *owner, QListWidget *list);
    // 0 local files, 1 cloud documents.
    void addFiles(int source);
    void refreshRows();
    // The save path the user picked for a download; empty when cancelled.
    QString chooseDownloadPath(const QList<qint64> &ids);
    // The file name a download of these ids proposes.
    static QString proposedDownloadName(const QList<qint64> &ids);

    QList<qint64> rowIds() const;

public slots:
    void onResponseUploadZmLocalFile(qint64 entryId, const QVariant &guid, bool ok,
        const QList<DocumentRecord> &records, const QVariantList &results, const QString &message);
    void onResponseUploadZmOnlineFile(
        qint64 entryId, bool ok, const QList<DocumentRecord> &records, const QString &message);
    void onResponseDeleteZmFile(qint64 entryId, qint64 fileId, bool ok, const QString &message);
    void onControlClickedItem(const QVariantMap &row);
    void onDownLoadItem(const QVariantMap &row);
    void onClickFileItem(qlonglong id);

private:
    void addRow(qint64 id, bool editing);
    void applyControls(QListWidgetItem *item, bool editing);
    qint64 entryId() const;

    CBjzmWidget *m_owner = nullptr;
    QListWidget *m_list = nullptr;
    QMap<qint64, QListWidgetItem *> m_rows;
};
