// COwnerDocExplorer: the list of one folder of the documents a project or a
// company owns, the common part of the project document list and the
// company document list. It fills itself from the document hub's cache
// after a paint (CDeferredFillExplorer), never from an answer: the page asks
// the hub for a folder and calls loadItems again once the hub has it. A
// refill of the same folder keeps the items of documents still there (with
// their checks) and updates them in place, drops the vanished and adds the
// new; another folder starts empty.
//
// A row shows the type icon, the name with its version, the lock mark of a
// file (the user's own or a colleague's) and the permission mark: the
// editable icon for the owner's administrators and the document's owner,
// else the read-only mark of a view-only file. Rows are made only for the
// items in view, so the list keeps the shown records to fill a row again.
//
// The hub answers on its own thread; its signals arrive queued, and the list
// reads the cache only through the hub's copying accessors during a fill.
// GUI thread only.
#pragma once

#include <documents/cdeferredfillexplorer.h>

#include <QHash>

class COwnerDocExplorer : public CDeferredFillExplorer
{
    Q_OBJECT
public:
    explicit COwnerDocExplorer(QWidget *parent = nullptr);
    ~COwnerDocExplorer() override;

    void loadItems(qint64 folderId) override;
    qint64 folderId() const { return m_folderId; }
    // The current user administers the owner (project or company).
    void setAdmin(bool admin);
    bool isAdmin() const { return m_admin; }

    // A lock change the user made: the mark follows while the list shows.
    void updateLockState(qint64 id, int lock);
    // The permission icon of a row follows the hub's cached record.
    void updatePermissionIcon(qint64 id);
    // The record a row was last filled from.
    bool shownRecord(qint64 id, DocumentRecord &out) const;

signals:
    void signal_showGroupSetting(qlonglong id);

protected:
    void fillNow() override;
    void fillRow(CFileInfoItemWidget *row, QListWidgetItem *item) override;
    void bindRow(CFileInfoItemWidget *row) override;

    // The stretching cells of every row of this list.
    virtual QList<int> rowColumns() const = 0;
    // What a kind of list adds to a row and its item.
    virtual void fillExtra(CFileInfoItemWidget *row, const DocumentRecord &record);
    virtual void writeExtraRoles(QListWidgetItem *item, const DocumentRecord &record);
    QHash<qint64, DocumentRecord> &shownRecords() { return m_records; }

private:
    void updateItem(QListWidgetItem *item, const DocumentRecord &record);
    void showMarks(CFileInfoItemWidget *row, const DocumentRecord &record) const;

    qint64 m_folderId = -1;
    bool m_admin = false;
    QHash<qint64, DocumentRecord> m_records;
};
