// CDropListWidget: the list of a board column whose rows carry task cards
// (CTaskItem). A card is dragged within its list to reorder the group's tasks
// or into another column's list to move the task there. The drag data is a
// CMimeData held in memory, so only these lists in this process take it. A
// drop shows the card at its new place at once and asks the task manager to
// store the new order; the columns follow the service at their next rebuild.
//
// Rows: size hint 0 x 72, text = the order number as "%05d" (a sort key,
// not painted), role 257 = the task id. A column of a thousand tasks holds
// cards only for the rows in view and a few around them (LazyRowWidgets):
// the card maker the column gives makes a card for a row as it scrolls into
// view, and the cards of rows that leave are kept, to be filled again (the
// refill) for the next row that comes into view: a jump refills a screen of
// cards instead of making them anew. Cards are children of the viewport
// placed over their rows, not the list's item widgets (cardOf finds them);
// the card of the row being dragged stays with it.
//
// GUI thread only. One process-wide drop lock, only ever tried, is held for
// the whole run of a drag (it spins its own event loop), so that no second
// press or drag starts inside it; a press window of 500 ms after every press
// and every drag picks one drag row at a time.
#pragma once

#include <core/records/schedulerecords.h>

#include <QHash>
#include <QListWidget>
#include <QPoint>
#include <QPointer>

#include <functional>

class CMimeData;
class CTaskItem;
class LazyRowWidgets;
class QDrag;

class CDropListWidget : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kTaskIdRole = Qt::UserRole + 1;
    static constexpr int kRowHeight = 72;

    explicit CDropListWidget(QWidget *parent = nullptr);

    void setSummaryId(qint64 groupId) { m_groupId = groupId; }
    qint64 summaryId() const { return m_groupId; }
    void sortByOrder(Qt::SortOrder order);

    CTaskItem *cardAt(int row) const;
    // The card of a row while it has one, else null.
    CTaskItem *cardOf(QListWidgetItem *row) const;
    // The row is about to be deleted: its card is kept for another row.
    void forgetRow(QListWidgetItem *row);

    // Makes the card of a row, a child of the viewport (null: the row stays
    // without a card).
    using CardMaker = std::function<CTaskItem *(QListWidgetItem *row)>;
    void setCardMaker(CardMaker make) { m_makeCard = std::move(make); }
    // Shows a row's task in a kept card; false when it cannot.
    using CardRefill = std::function<bool(CTaskItem *card, QListWidgetItem *row)>;
    void setCardRefill(CardRefill refill) { m_refillCard = std::move(refill); }
    // Gives the rows in view and kSpareRows around them their card and
    // takes the cards of rows more than kKeptRows away.
    void bindRowsInView();
    static constexpr int kSpareRows = 2;
    static constexpr int kKeptRows = 12;
    QListWidgetItem *dragRow() const { return m_dragRow; }
    // The milliseconds the press window is measured in; null: the system
    // clock.
    using Clock = std::function<qint64()>;
    static void setClock(Clock now);

    // Free while no drag runs anywhere in the process.
    static bool dropLockFree();

    // A card dragged out of `source` is dropped at `pos` (viewport
    // coordinates): it shows at its new row at once and the task manager is
    // asked to store the order. False (nothing changes) for a card dropped
    // on itself.
    bool dropCard(CDropListWidget *source, const CMimeData &data, const QPoint &pos);
    // Runs the drag of the row the last press picked (the move past the
    // drag distance calls it).
    void startCardDrag();

signals:
    void signal_updateItems();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The card of a row: the column's, or one of the task dropped on it (a
    // task of another column, until the columns follow the service).
    QWidget *makeRowCard(QListWidgetItem *row);
    bool refillRowCard(QWidget *card, QListWidgetItem *row);

    qint64 m_groupId = 0;
    QPoint m_pressPos;
    QPoint m_dropPos;
    QListWidgetItem *m_dragRow = nullptr;
    QPointer<QDrag> m_drag;
    bool m_overItself = false;
    CardMaker m_makeCard;
    CardRefill m_refillCard;
    LazyRowWidgets *m_rows;
    // The tasks dropped on this list, by id, with the group and owner kind
    // their cards show.
    struct Dropped
    {
        ScheduleItemBean task;
        qint64 groupId = 0;
        int resourceType = 0;
    };
    QHash<qint64, Dropped> m_dropped;
};
