// CDropListWidget: the list of a board column whose rows carry task cards
// (CTaskItem). A card is dragged within its list to reorder the group's tasks
// or into another column's list to move the task there. The drag data is a
// CMimeData held in memory, so only these lists in this process take it. A
// drop shows the card at its new place at once and asks the task manager to
// store the new order; the columns follow the service at their next rebuild.
//
// Rows: size hint 0 x 72, text = the order number as "%05d", role 257 = the
// task id, item widget = the card. A column of a thousand tasks holds cards
// only for the rows in view and a few around them: the card maker the
// column gives binds a card to a row as it scrolls into view, and rows far
// outside give theirs back, to be filled again (the refill) for the next
// row that comes into view: a jump refills a screen of cards instead of
// making them anew.
//
// GUI thread only. One process-wide drop lock, only ever tried, is held for
// the whole run of a drag (it spins its own event loop), so that no second
// press or drag starts inside it; a press window of 500 ms after every press
// and every drag picks one drag row at a time.
#pragma once

#include <QList>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>

#include <functional>

class CMimeData;
class CTaskItem;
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

    // Makes the card of a row (null: the row stays without a card).
    using CardMaker = std::function<CTaskItem *(QListWidgetItem *row)>;
    void setCardMaker(CardMaker make) { m_makeCard = std::move(make); }
    // Shows a row's task in a kept card; false when it cannot.
    using CardRefill = std::function<bool(CTaskItem *card, QListWidgetItem *row)>;
    void setCardRefill(CardRefill refill) { m_refillCard = std::move(refill); }
    // Gives the rows in view and kSpareRows around them their card and
    // takes the cards of rows more than kKeptRows away.
    void bindRowsInView();
    static constexpr int kSpareRows = 4;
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
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    qint64 m_groupId = 0;
    QPoint m_pressPos;
    QPoint m_dropPos;
    QListWidgetItem *m_dragRow = nullptr;
    QPointer<QDrag> m_drag;
    bool m_overItself = false;
    CardMaker m_makeCard;
    CardRefill m_refillCard;
    // The rows this list gave cards, and cards given back, hidden, for the
    // next rows.
    QList<QPersistentModelIndex> m_carded;
    QList<QPointer<CTaskItem>> m_spare;
};
