// Avatar label: given a person's id it shows that person's picture from the
// picture manager (CBitMapManager), clipped to a circle unless round clipping
// is switched off, and repaints when the manager announces the picture. The
// picture is taken at the first paint while visible, once per id. With id 0
// it never asks the manager and paints what other code set.
//
// GUI thread; the manager's signal comes from the picture thread and is
// received queued.
#pragma once

#include <QLabel>

class CLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CLabel(QWidget *parent = nullptr);

    void setUserId(qint64 id);
    qint64 userId() const { return m_userId; }
    void disableRoundClip();
    bool isRoundClip() const { return m_roundClip; }
    bool isAvatarFetched() const { return m_avatarFetched; }

signals:
    void clicked();

public slots:
    void onUpdateBitMap(qint64 id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_roundClip = true;
    qint64 m_userId = 0;
    bool m_avatarFetched = false;
};
