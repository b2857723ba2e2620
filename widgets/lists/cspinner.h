// The loading animation of the client: a ring of twelve spokes painted in
// turn, the brightest one stepping round. It stands wherever a page or a
// dialog shows that it waits (the loading dialog of CTools::showLoading, the
// loading pages, the loading rows of lists and trees, the video overlay).
// It steps only while it is started and visible, so a hidden page costs
// nothing. GUI thread only.
#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

class CSpinner : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSpokes = 12;
    static constexpr int kStepMs = 80;

    // A spinner of `diameter` pixels, started.
    explicit CSpinner(int diameter, QWidget *parent = nullptr);

    // The diameter an animation name stands for: the pixel count at the end
    // of its base name ("gif/loading_60.gif": 60), else `fallback`.
    static int diameterFor(const QString &animationName, int fallback);

    int diameter() const { return m_diameter; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    void start();
    void stop();
    bool isStarted() const { return m_started; }
    // True while it steps: started and visible.
    bool isSpinning() const { return m_timer.isActive(); }
    // The spoke drawn brightest, 0 to kSpokes - 1.
    int step() const { return m_step; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void stepped(int step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    int m_diameter;
    QColor m_color {0x40, 0x9c, 0xf2};
    bool m_started = true;
    int m_step = 0;
    QBasicTimer m_timer;
};
