// A clickable area that shows the picture of one picture id from the shared
// picture manager (CBitMapManager), scaled over its whole surface, and
// repaints itself when the manager reports that this picture has arrived.
// Rows of the project switcher use it for project pictures. GUI thread; the
// manager's notices arrive queued from the picture thread.
#pragma once

#include <QWidget>

class CWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWidget(QWidget *parent = nullptr);

    void setBitMapId(qint64 id);
    qint64 bitMapId() const { return m_bitMapId; }
    // True while a newly given picture id has not been painted yet.
    bool isPictureChanged() const { return m_changed; }

signals:
    void signal_clicked();

public slots:
    void onUpdateBitMap(qint64 id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyPictureBackground();

    qint64 m_bitMapId = 0;
    bool m_changed = false;
};
