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
// around them have one (LazyTreeRowWidgets: a person's widget that scrolls
// away is kept and filled again for the person coming into view), so that
// 10,000 people show and scroll at once. Row widgets are children of the
// viewport placed over their rows from kept row places, not the tree's item
// widgets (rowWidget() finds them). A new fill makes new widgets.
// GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QTreeWidget>
#include <QVariantList>

class CSelectListItemWidget;
class LazyTreeRowWidgets;
class QTreeWidgetItem;
class TreeRowPlaces;

class CSelectTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    enum { IdRole = Qt::UserRole + 1, TypeRole = Qt::UserRole + 6, SelectableRole = Qt::UserRole + 15 };

    // Person rows up to this count all get their widgets at once.
    static constexpr int kAllRowsUpTo = 100;
    explicit CSelectTreeWidget(QWidget *parent = nullptr);

    void setItems(const QVariantList &entries);
    void setCheckedIds(const QSet<qint64> &ids);
    void setNotSelectableTip(const QString &text) { m_notSelectableTip = text; }
    void setGroupAddAllEnabled(bool enabled) { m_groupAddAllEnabled = enabled; }
    void expandGroup(int index);

    // Every row of a person (one per group that lists them).
    QList<QTreeWidgetItem *> memberRows(qint64 id) const;
    QTreeWidgetItem *groupRow(qint64 id) const { return m_groupItems.value(id); }
    // The widget of a row (a CSelectGroupItemWidget or a
    // CSelectListItemWidget) while it has one, else null.
    QWidget *rowWidget(QTreeWidgetItem *item) const;
    // Person row widgets that exist now.
    int memberWidgetCount() const;

signals:
    void signal_items_selected(const QSet<qint64> &ids);

public slots:
    void onItemClicked(QTreeWidgetItem *item, int column);
    void onItemClicked(bool expanded);
    void onSelectGroupClicked();

protected:
    void showEvent(QShowEvent *event) override;
    // From the kept row places: the tree's own, for a tree that scrolls per
    // item with rows of two heights, adds up every row above the view at
    // each paint.
    int verticalOffset() const override;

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
    void fillGroupRow(QTreeWidgetItem *item, const QVariantMap &map);
    // The widget of a row coming into view: a kept person widget filled
    // again, or a new one; a group's made from its item map.
    QWidget *makeRowWidget(QTreeWidgetItem *item);
    QWidget *makeGroupWidget(QTreeWidgetItem *item);
    QTreeWidgetItem *itemOfSender() const;

    QMap<qint64, QTreeWidgetItem *> m_groupItems;
    QMap<qint64, QSet<QTreeWidgetItem *>> m_memberItems;
    TreeRowPlaces *m_places;
    LazyTreeRowWidgets *m_rows;
    // Person widgets let go by rows that scrolled away, for the next ones.
    QList<CSelectListItemWidget *> m_spareMembers;
    QSet<qint64> m_checkedIds;
    bool m_allMembersMade = false;
    int m_rowWidth = 280;
    int m_memberRowHeight = 50;
    int m_groupRowHeight = 40;
    bool m_groupAddAllEnabled = true;
    QString m_notSelectableTip;
};
