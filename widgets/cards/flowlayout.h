// A general row layout for graphics layout items: places them from left to
// right, wraps them into rows, and derives its minimum, preferred and maximum
// sizes from its items (the preferred width aims at a golden-ratio block
// unless a flow width is set). It never deletes an item: removal only takes
// the item out of the list. Not a Qt object; GUI thread only.
#pragma once

#include <QGraphicsLayout>
#include <QList>

class FlowLayout : public QGraphicsLayout
{
public:
    FlowLayout();
    ~FlowLayout() override;

    void setGeometry(const QRectF &rect) override;
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF &constraint = QSizeF()) const override;
    int count() const override;
    QGraphicsLayoutItem *itemAt(int index) const override;
    void removeAt(int index) override;

    void insertItem(int index, QGraphicsLayoutItem *item);
    void setSpacing(Qt::Orientations which, qreal value);
    qreal spacing(Qt::Orientation which) const;
    void setFlowWidth(int width) { m_flowWidth = width; }

private:
    qreal doLayout(const QRectF &rect, bool apply) const;
    QSizeF computeMinimumSize(const QSizeF &constraint) const;
    QSizeF computePreferredSize() const;
    QSizeF computeMaximumSize() const;

    QList<QGraphicsLayoutItem *> m_items;
    qreal m_spacing[2] = {6.0, 6.0};
    int m_flowWidth = 0;
};
