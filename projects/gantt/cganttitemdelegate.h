// The bar delegate of every Gantt chart: bars take their colour from the row
// (blue task groups, orange open tasks, grey finished ones), rows without an
// end date end in a point, and the tooltip sums a row up in a few lines.
//
// It also decides which bars move: a row the user may not change (its
// GoIntoRole is false) offers no interaction at all, so its bar shows no
// resize cursor and cannot be dragged.
#pragma once

#include <KGantt/KGanttItemDelegate>

class CGanttItemDelegate : public KGantt::ItemDelegate
{
    Q_OBJECT
public:
    explicit CGanttItemDelegate(QObject *parent = nullptr);

    void paintGanttItem(
        QPainter *painter, const KGantt::StyleOptionGanttItem &opt, const QModelIndex &idx) override;
    QString toolTip(const QModelIndex &idx) const override;
    InteractionState interactionStateFor(
        const QPointF &pos, const KGantt::StyleOptionGanttItem &opt, const QModelIndex &idx) const override;
    KGantt::Span itemBoundingSpan(
        const KGantt::StyleOptionGanttItem &opt, const QModelIndex &idx) const override;

    // The arrow depth of a bar without an end date: the bar's height, at most
    // half its width.
    static qreal arrowDepth(qreal barHeight, qreal width);
};
