// Paints bookkeeping entries as the rows of an entry list, in the look of
// CZmInfoItem's data rows (six columns on white, a grey line below, grey
// while hovered, the amount in its kind's colour, texts cut to their column
// with the whole text as tool tip), so that a list of thousands of entries
// needs no widget per row. The list's items carry the entry id under
// `idRole`; the owner hands out the entries by id. A press on a row is the
// view's own `pressed` and `clicked`; the delegate only paints and answers
// tool tips. The view's own item look is painted first and the row inside
// the item's text area, where the view put a row widget.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/lists/widgetrectdelegate.h>

#include <QColor>
#include <QHash>
#include <QVector>

#include <functional>

class CListWidget;
class QAbstractItemView;

class EntryRowDelegate : public WidgetRectDelegate
{
    Q_OBJECT
public:
    // The entry of an id, or null when the owner has none.
    using Lookup = std::function<const AccountRecordBean *(qint64 id)>;

    // One column of a painted row.
    struct Cell
    {
        QRect rect;
        QString text; // as painted, cut to the column
        QString fullText; // the tool tip
        QColor colour;
    };

    EntryRowDelegate(int idRole, Lookup lookup, QObject *parent);

    // Where a row paints: the area the view would give the row's widget.
    QRect rowRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    QRect rowRect(const QAbstractItemView *view, const QModelIndex &index) const;

    // The cells of the row of `index` painted into `rowRect`; empty when the
    // entry is unknown.
    QVector<Cell> cells(const QModelIndex &index, const QRect &rowRect) const;
    static QVector<Cell> cells(const AccountRecordBean &entry, const QRect &rowRect);
    // The cells of the row of `index` as `view` paints them.
    QVector<Cell> cellsIn(const QAbstractItemView *view, const QModelIndex &index) const;

    // Lets the view show hovering and the hand over rows, as the row widgets
    // did.
    static void prepareView(QAbstractItemView *view);

    // Makes `list` an entry list of the entry table's look: flat, white,
    // rows of one height, scrolled by pixel, with no selection, focus, edit
    // or drag (a press opens the entry; it never drags the row away) and the
    // items' own texts hidden, painted by a new delegate that reads the
    // entries from `entries` by the id under `idRole`. `entries` must outlive
    // the list. Returns the delegate.
    static EntryRowDelegate *installOn(
        CListWidget *list, int idRole, const QHash<qint64, AccountRecordBean> *entries);
    // The same, the entries handed out by `lookup`.
    static EntryRowDelegate *installOn(CListWidget *list, int idRole, Lookup lookup);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    const int m_idRole;
    Lookup m_lookup;
};
