// Paints read-only rows of fixed-width text columns in the look of the
// column rows of the sales lists (CColumnRowWidget) and of the import check
// (CKhcfsjItemWidget): a white row with a grey line below, grey while
// hovered, texts of 14 px "微软雅黑" from 30 px in; a header row in the
// header look with darker captions. A list of thousands of such rows then
// costs no widget per row: the owner gives the texts (and which row is the
// header) per index, the view reports presses by its own signals.
//
// Texts are fitted as the rows do it: Gap cuts a text wider than its column
// less 10 px, with the whole text as tool tip (always for an elided column);
// Elide cuts the elided columns to their width plus 3 px with the whole text
// as tool tip, and clips the others at their column. A header's captions are
// shown as they are, without tool tips.
//
// GUI thread only.
#pragma once

#include <crm/sales/lists/ccolumnrowwidget.h>
#include <widgets/lists/widgetrectdelegate.h>

#include <QVector>

#include <functional>

class QAbstractItemView;

class ColumnRowDelegate : public WidgetRectDelegate
{
    Q_OBJECT
public:
    enum class Fit { Gap, Elide };

    struct Column
    {
        int width = 120;
        bool elided = false;
    };
    template <class R>
    static QVector<Column> columnsOf(const QList<RecordColumn<R>> &columns)
    {
        QVector<Column> out;
        for (const RecordColumn<R> &c : columns)
            out.append({c.width, c.elided});
        return out;
    }

    // One column of a painted row.
    struct Cell
    {
        QRect rect;
        QString text; // as painted
        QString toolTip;
    };

    using Texts = std::function<QStringList(const QModelIndex &index)>;
    using IsHeader = std::function<bool(const QModelIndex &index)>;

    ColumnRowDelegate(QVector<Column> columns, Fit fit, Texts texts, IsHeader isHeader, QObject *parent);

    // Lets the view show the hovered row, as the row widgets did.
    static void prepareView(QAbstractItemView *view);

    // Where a row paints: the area the view would give the row's widget.
    QRect rowRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    QRect rowRect(const QAbstractItemView *view, const QModelIndex &index) const;

    QVector<Cell> cells(const QModelIndex &index, const QRect &rowRect) const;
    QVector<Cell> cells(const QStringList &texts, const QRect &rowRect, bool header = false) const;
    // The cells of the row of `index` as `view` paints them.
    QVector<Cell> cellsIn(const QAbstractItemView *view, const QModelIndex &index) const;
    bool isHeader(const QModelIndex &index) const { return m_isHeader && m_isHeader(index); }

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    const QVector<Column> m_columns;
    const Fit m_fit;
    Texts m_texts;
    IsHeader m_isHeader;
};
