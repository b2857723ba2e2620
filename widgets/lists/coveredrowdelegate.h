// Item delegate of a list whose rows are shown by row widgets laid over
// their items: it paints an item's panel (background, hover, selection) as
// the styled delegate does, but not its text, which such lists keep only as
// a sort key (shaping it for every row at every paint costs more than the
// rest of the frame), nor its focus frame, which the row widget covers
// too. Sizes and editor places are the styled delegate's.
// GUI thread only.
#pragma once

#include <QStyledItemDelegate>

class CoveredRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CoveredRowDelegate(QObject *parent = nullptr);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
