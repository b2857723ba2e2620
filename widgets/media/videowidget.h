// The video surface of the player window: black, painted opaquely, and
// sized by the layout alone (its size hint is ignored). GUI thread only.
#pragma once

#include <QVideoWidget>

class VideoWidget : public QVideoWidget
{
    Q_OBJECT
public:
    explicit VideoWidget(QWidget *parent = nullptr);
};
