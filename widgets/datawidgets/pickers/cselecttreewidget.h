// The left-hand half of the member pickers: a tree of groups, sub-groups and
// their members, filled in one call from the item maps of the data managers
// (IDataProvider keys "id", "type", "title", "icon", "iconid", "disredraw",
// "selectable", "info", "height", "items"). A click on a selectable row, or a
// group's add-all button, announces ids with signal_items_selected; the
// picker adds them to its picked list and hands the picked set back through
// setCheckedIds, which greys every row of those people. The tree never
// removes or excludes anyone itself.
//
// Group rows get their widgets at once. A person row keeps its item map in
// its item; while the tree holds at most kAllRowsUpTo person rows every one
// gets its widget at once, in a larger tree only the rows in view and a few
// around them have one (made as they scroll or open into view, released
// once far out of view), so that 10,000 people show and scroll at once.
// GUI thread only.
#pragma once

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QTreeWidget>
#include <QVariantList>

class QTreeWidgetItem;

class CSelectTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    enum { IdRole = Qt::UserRole + 1, TypeRole = Qt::UserRole + 6, SelectableRole = Qt::UserRole + 15 };

    // Person rows up to this count all get their widgets at once.
    static constexpr int kAllRowsUpTo = 100;
    // Person rows made beyond the view on each side, and the distance (in
    // pixels) beyond which a made row widget is released.
    static constexpr int kAroundRows = 5;
    static constexpr int kKeepPixels = 1500;

    explicit CSelectTreeWidget(QWidget *parent = nullptr);

    void setItems(const QVariantList &entries);
    void setCheckedIds(const QSet<qint64> &ids);
    void setNotSelectableTip(const QString &text) { m_notSelectableTip = text; }
    void setGroupAddAllEnabled(bool enabled) { m_groupAddAllEnabled = enabled; }
    void expandGroup(int index);

    // Every row of a person (one per group that lists them).
    QList<QTreeWidgetItem *> memberRows(qint64 id) const;
    QTreeWidgetItem *groupRow(qint64 id) const { return m_groupItems.value(id); }
    // Person row widgets that exist now.
    int memberWidgetCount() const { return m_madeMembers.size(); }

signals:
    void signal_items_selected(const QSet<qint64> &ids);

public slots:
    void onItemClicked(QTreeWidgetItem *item, int column);
    void onItemClicked(bool expanded);
    void onSelectGroupClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    // Makes the person rows in view (and a few around), releases those far
    // out of view.
    void refreshMemberWidgets();

private:
    // Whether a row is a group or sub-group (set while the tree is built),
    // and a person row's item map.
    enum { GroupRole = Qt::UserRole + 16, InfoRole = Qt::UserRole + 17 };

    void clearTree();
    // Makes the items of one entry (a member, or a group with its members
    // and sub-groups) without widgets: the top item goes to tops, every item
    // with its map to rows, in order.
    void addEntry(const QVariantMap &map, QList<QTreeWidgetItem *> &tops,
        QList<QPair<QTreeWidgetItem *, QVariantMap>> &rows);
    void fillMemberRow(QTreeWidgetItem *item, const QVariantMap &map);
    void makeMemberWidget(QTreeWidgetItem *item);
    void fillGroupRow(QTreeWidgetItem *item, const QVariantMap &map, bool subGroup);
    QTreeWidgetItem *itemOfSender() const;

    QMap<qint64, QTreeWidgetItem *> m_groupItems;
    QMap<qint64, QSet<QTreeWidgetItem *>> m_memberItems;
    QHash<QTreeWidgetItem *, QWidget *> m_madeMembers;
    QSet<qint64> m_checkedIds;
    bool m_allMembersMade = false;
    int m_rowWidth = 280;
    int m_memberRowHeight = 50;
    int m_groupRowHeight = 40;
    bool m_groupAddAllEnabled = true;
    QString m_notSelectableTip;
};
