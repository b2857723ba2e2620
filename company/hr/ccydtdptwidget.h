// One department of the member dynamics page: a borderless tree whose only
// top-level item is the department (its header row) and whose children are
// the members, the department's creator first, the others by name. The card
// is 66 px high while collapsed and opens to show up to four member rows.
//
// Member rows are widgets only while in view (and a few around): a card of
// hundreds of members makes none until it is opened and then only those it
// shows. The widgets are children of the tree's viewport placed over their
// rows, not the tree's item widgets (each item widget given lays the tree
// out again), and those that leave the view are refilled for the rows that
// come into it. The selection of batch mode is kept by person id, so it
// outlives the row widgets.
//
// GUI thread only.
#pragma once

#include <app/guide/cbubguidwidget.h>
#include <core/records/statisticsrecords.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

class CCydtDptItemWidget;
class CCydtDptMemberItemWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CCydtDptWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 66;
    static const char kGuideText[];

    explicit CCydtDptWidget(QWidget *parent = nullptr);

    void setDepartment(const MemberGroupBean &department);
    void updateDepartment(const MemberGroupBean &department);
    void setExpanded(bool expanded);
    QList<BubGuidStep> guideSteps() const;
    // Ticked members, ascending.
    QList<qint64> selectedMemberIds() const;

    qint64 departmentId() const { return m_departmentId; }
    QTreeWidget *tree() const { return m_tree; }
    CCydtDptItemWidget *header() const { return m_header; }
    int memberCount() const { return m_members.size(); }
    // Member ids in the order the card shows them.
    QList<qint64> shownOrder() const;
    // The row widget of a member when one is made, else null.
    CCydtDptMemberItemWidget *memberRow(qint64 personId) const;
    int madeRowCount() const { return m_rows.size(); }

signals:
    void signal_loading(bool loaded);

public slots:
    void onExpandClicked(int open);
    void onSelectClicked(int on);
    void onCheckAllStateChanged(bool checked);
    void onItemCheckStateChanged(qint64 personId, bool checked);
    void onZpxmClicked();
    void onItemExpanded(QTreeWidgetItem *item);
    void onItemCollapsed(QTreeWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // "0_" (the creator) or "1_" and the member's name: the row's sort text.
    static QString sortText(int sortGroup, qint64 personId);
    void addMember(const QString &text, qint64 personId);
    void removeMember(qint64 personId);
    void updateSelection();
    // Gives the rows in view (and a few around) their widgets and takes
    // back those of the others.
    void placeRows();
    CCydtDptMemberItemWidget *makeRow(qint64 personId);
    void fillRow(CCydtDptMemberItemWidget *row, qint64 personId);
    // A kept row widget refilled for the member, else a new one.
    CCydtDptMemberItemWidget *rowFor(qint64 personId);

    QTreeWidget *m_tree;
    QTreeWidgetItem *m_departmentItem = nullptr;
    CCydtDptItemWidget *m_header = nullptr;
    qint64 m_departmentId = 0;
    qint64 m_creatorId = 0;
    QHash<qint64, QTreeWidgetItem *> m_members;
    QHash<qint64, CCydtDptMemberItemWidget *> m_rows;
    // Row widgets kept for the rows that come into view, hidden.
    QList<CCydtDptMemberItemWidget *> m_spare;
    QSet<qint64> m_selected;
    qint64 m_firstAdded = 0;
    bool m_batch = false;
};
