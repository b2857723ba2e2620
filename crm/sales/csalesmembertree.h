// The member tree of the assignment dialog: one row per sales department and
// under it one row per member, filled from the pickers' item maps ("id",
// "type" 0 group / 1 member, "title", "items"). Rows are plain tree items
// drawn by the view, a member's row holding only its title and id, so a
// hundred thousand members show at once; a click on a
// member announces its id with signal_items_selected, and setCheckedIds
// marks the picked members.
//
// GUI thread only.
#pragma once

#include <QHash>
#include <QSet>
#include <QTreeWidget>
#include <QVariantList>

class CSalesMemberTree : public QTreeWidget
{
    Q_OBJECT
public:
    enum { IdRole = Qt::UserRole + 1, TypeRole = Qt::UserRole + 6 };

    explicit CSalesMemberTree(QWidget *parent = nullptr);

    void setItems(const QVariantList &groups);
    void setCheckedIds(const QSet<qint64> &ids);
    // Every row of a member (one per department that lists them).
    QList<QTreeWidgetItem *> memberRows(qint64 id) const { return m_members.values(id); }
    bool isChecked(QTreeWidgetItem *row) const;
    // The picture of a member's rows: the tick while the member is picked.
    QIcon memberIcon(qint64 id) const;

signals:
    void signal_items_selected(const QSet<qint64> &ids);

private:
    void onItemClicked(QTreeWidgetItem *item);

    QMultiHash<qint64, QTreeWidgetItem *> m_members;
    QSet<qint64> m_checked;
    QIcon m_avatar;
    QIcon m_tick;
};
