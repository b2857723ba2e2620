// A scroll area of cards that flow from left to right and wrap into rows.
//
// Pages add one QWidget per card; the cards sit in a graphics scene laid out
// by CFlowLayout, the view scrolls vertically, and reachedBottom is emitted
// every time the scroll bar arrives at its end. Deleting the scroll widget
// deletes the cards. GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class CScrollWidget;
}
class CGraphicsWidget;
class QGraphicsScene;
class QScrollBar;

class CScrollWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CScrollWidget(QWidget *parent = nullptr);
    ~CScrollWidget() override;

    void addItemWidget(QWidget *widget, int index = -1);
    void clearItems();
    void removeItemWidget(QWidget *widget);
    int itemCount() const;
    void setSpacing(Qt::Orientations which, qreal value);
    void setContentStyleSheet(const QString &styleSheet);

    CGraphicsWidget *graphicsWidget() const { return m_graphicsWidget; }
    QGraphicsScene *scene() const { return m_scene; }

signals:
    void reachedBottom();

public slots:
    void onSliderChanged(int value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::CScrollWidget *ui;
    CGraphicsWidget *m_graphicsWidget = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QScrollBar *m_scrollBar = nullptr;
};
