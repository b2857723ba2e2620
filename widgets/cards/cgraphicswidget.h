// The graphics widget that carries the cards of CScrollWidget: it owns a
// CFlowLayout and wraps each card in a QGraphicsProxyWidget placed by that
// layout. Made without a parent item, as a frameless window of the scene.
// GUI thread only.
#pragma once

#include <QGraphicsWidget>

class CFlowLayout;
class QGraphicsScene;

class CGraphicsWidget : public QGraphicsWidget
{
    Q_OBJECT
public:
    CGraphicsWidget();

    void addWidget(QWidget *widget, int index);
    void insertItem(int index, QGraphicsLayoutItem *item);
    void removeWidget(QWidget *widget);
    void clearItems();
    int count() const;
    void setScene(QGraphicsScene *scene);
    void setSpacing(Qt::Orientations which, qreal value);
    void setContentSize(const QSizeF &size);

    CFlowLayout *flowLayout() const { return m_layout; }

private:
    CFlowLayout *m_layout;
};
