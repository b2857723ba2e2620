/*
 * Runs two kinds of movement on one reused "pos" animation. Each entry point returns early while
 * it runs, so a running move keeps its target, duration and end point; otherwise it sets the
 * animation up anew and starts it. The finished signal leads to onAnimationFinished, which hides
 * the icon label.
 */
#include "animationhelper.h"

#include <core/iconhelpers.h>
#include <core/processobjects.h>
#include <widgets/animation.h>
#include <widgets/cwidgetmanager.h>

#include <QLabel>
#include <core/screenpictures.h>

namespace {
constexpr int kFlyDuration = 2000;
} // namespace

AnimationHelper *AnimationHelper::instance()
{
    static processobjects::Owned<AnimationHelper> helper(
        "AnimationHelper", [] { return new AnimationHelper; });
    return helper.get();
}

bool AnimationHelper::isRunning() const
{
    return m_animation && m_animation->state() != QAbstractAnimation::Stopped;
}

void AnimationHelper::ensureAnimation(QObject *target)
{
    if (m_animation)
        return;
    m_animation = new Animation(target, "pos", this);
    connect(m_animation, &QAbstractAnimation::finished, this, &AnimationHelper::onAnimationFinished);
}

void AnimationHelper::startAnimation(QWidget *target, const QPoint &start, const QPoint &end, int duration)
{
    if (!target || isRunning())
        return;
    ensureAnimation(target);
    // ensureAnimation uses its target only when it creates the animation, so a reused one must be
    // retargeted here.
    m_animation->setTargetObject(target);
    m_animation->setDuration(duration);
    target->move(start);
    target->show();
    m_animation->setStartValue(start);
    m_animation->setEndValue(end);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    m_animation->start();
}

void AnimationHelper::flyFileIcon(const QPoint &start, int fileType)
{
    if (start == QPoint(-1, -1) || isRunning())
        return;
    // Before the main window exists there is nowhere to fly to.
    QWidget *mainWindow = CWidgetManager::instance()->mainWindow();
    if (!mainWindow)
        return;
    // The QPointer turns null when a main window takes its child label with it; a new label is
    // made then.
    if (!m_label) {
        m_label = new QLabel(mainWindow);
        m_label->setObjectName(QStringLiteral("label_header"));
        m_label->setFixedSize(32, 32);
        m_label->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
    } else if (m_label->parentWidget() != mainWindow) {
        m_label->setParent(mainWindow);
    }
    m_label->raise();
    ensureAnimation(m_label);
    m_animation->setTargetObject(m_label);
    m_animation->setDuration(kFlyDuration);
    m_label->setPixmap(screenpictures::load(QStringLiteral(":") + fileTypeIcon(fileType)));
    m_label->move(start);
    // Needed on each flight: the label was hidden after the last one, and setParent hides it too.
    m_label->show();
    m_animation->setStartValue(start);
    // The end is fixed at the start: a window 1200 wide gives (890, 20), even if it is resized
    // meanwhile.
    m_animation->setEndValue(QPoint(mainWindow->width() - 310, 20));
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    m_animation->start();
}

void AnimationHelper::onAnimationFinished()
{
    if (m_label)
        m_label->hide();
}
