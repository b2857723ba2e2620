// A stacked widget that slides to the next or the previous page in 200 ms,
// the two pages moving sideways as pictures (the folder steps of the
// document choosers).
//
// A slide runs on the event loop: next() and forward() start it and return;
// the animation's own finished signal makes the target page current and
// emits signal_slideFinished. A call while a slide runs is ignored. Deleting
// the stack mid-slide stops the animation with it. GUI thread only.
#pragma once

#include <QStackedWidget>
#include <QVariant>

#include <memory>

class QVariantAnimation;

class CStackedWidget : public QStackedWidget
{
    Q_OBJECT
public:
    explicit CStackedWidget(QWidget *parent = nullptr);
    ~CStackedWidget() override;

    void setDuration(int milliseconds) { m_duration = milliseconds; }
    bool isAnimating() const { return m_animating; }

signals:
    // The slide is over and `index` is the current page.
    void signal_slideFinished(int index);

public slots:
    void valueChanged_slot(const QVariant &value);
    void animationFinished();
    void next();
    void forward();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void slide(int direction);

    std::unique_ptr<QVariantAnimation> m_animation;
    int m_duration = 200;
    bool m_animating = false;
    QVariant m_offset;
    int m_pageCount = 0;
    int m_targetIndex = 0;
    int m_direction = 0;
};
