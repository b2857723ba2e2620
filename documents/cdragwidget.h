// CDragWidget: an area that accepts files dragged in from the desktop and
// reports their local paths in drop order; a press on it asks its owner to
// open the file chooser. Checking the paths is the receiver's job.
// GUI thread only.
#pragma once

#include <QStringList>
#include <QWidget>

class CDragWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDragWidget(QWidget *parent = nullptr);

signals:
    void signal_dropFiles(const QStringList &paths);
    void signal_doubleClick();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
