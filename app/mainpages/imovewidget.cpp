/*
 * Remembers one frame as a raw pointer plus a QPointer to the same object; each frame's destructor
 * removes it from there if it is the one named.
 */
#include <app/mainpages/imovewidget.h>

#include <QObject>

CurrentMoveWidget g_currentMoveWidget;

IMoveWidget::~IMoveWidget()
{
    g_currentMoveWidget.clearIf(this);
}

void CurrentMoveWidget::set(IMoveWidget *frame)
{
    m_frame = frame;
    auto *object = dynamic_cast<QObject *>(frame);
    m_object = object;
    m_watched = object != nullptr;
}

void CurrentMoveWidget::clearIf(const IMoveWidget *frame)
{
    if (m_frame == frame)
        set(nullptr);
}

IMoveWidget *CurrentMoveWidget::get() const
{
    // A null m_object alone could also mean a frame that is no QObject; m_watched tells the two
    // apart.
    if (m_watched && !m_object)
        return nullptr;
    return m_frame;
}
