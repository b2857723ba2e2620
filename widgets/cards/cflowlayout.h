// The row layout of the card scroll area: places graphics layout items from
// left to right and wraps them into rows.
//
// It reports a stored content size as its size hint and, when given a scene,
// stretches the scene's rectangle to the height the rows need, so that a
// view over the scene scrolls vertically over the cards. The layout owns its
// items: removing a widget or clearing deletes the proxy items and, with
// them, the embedded widgets. Not a Qt object; GUI thread only.
#pragma once

#include <QGraphicsLayout>
#include <QList>
#include <QMap>

class QGraphicsScene;
class QWidget;

class CFlowLayout : public QGraphicsLayout
{
public:
    explicit CFlowLayout(QGraphicsLayoutItem *parent = nullptr);
    ~CFlowLayout() override;

    void setGeometry(const QRectF &rect) override;
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF &constraint = QSizeF()) const override;
    int count() const override;
    QGraphicsLayoutItem *itemAt(int index) const override;
    void removeAt(int index) override;

    void insertItem(int index, QGraphicsLayoutItem *item);
    void removeWidget(QWidget *widget);
    void clearItems();
    void setSpacing(Qt::Orientations which, qreal value);
    void setContentSize(const QSizeF &size);
    void setScene(QGraphicsScene *scene) { m_scene = scene; }

private:
    qreal doLayout(const QRectF &rect, bool apply);

    QList<QGraphicsLayoutItem *> m_items;
    QMap<QWidget *, QGraphicsLayoutItem *> m_widgetItems;
    qreal m_spacing[2] = {20.0, 20.0};
    int m_contentWidth = 200;
    int m_contentHeight = 200;
    QGraphicsScene *m_scene = nullptr;
};
