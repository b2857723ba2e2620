// The client's two small position animations, one at a time: sliding a
// widget from one point to another, and flying a file-type icon from a point
// to the top right of the main window (one per queued download). A request
// that arrives while an animation runs is dropped; a fly without a main
// window does nothing.
//
// One helper per process, made on first use and kept; its icon label lives
// on the main window and its animation is reused. GUI thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class Animation;
class QLabel;
class QWidget;

class AnimationHelper : public QObject
{
    Q_OBJECT
public:
    static AnimationHelper *instance();

    void startAnimation(QWidget *target, const QPoint &start, const QPoint &end, int duration);
    void flyFileIcon(const QPoint &start, int fileType);

    Animation *animation() const { return m_animation; }
    QLabel *flyingLabel() const { return m_label; }

private slots:
    void onAnimationFinished();

private:
    AnimationHelper() = default;
    bool isRunning() const;
    void ensureAnimation(QObject *target);

    QPointer<QLabel> m_label;
    Animation *m_animation = nullptr;
};
