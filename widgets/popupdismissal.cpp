/*
 * Filters the pop-up's own events all the time, and those of the whole application between the
 * pop-up's Show and Hide. Show and Hide switch the wide filter on and off, so it costs nothing
 * while the pop-up is closed.
 */
#include "popupdismissal.h"

#include <QApplication>
#include <QWidget>

PopupOutsideWatch::PopupOutsideWatch(QWidget *popup, std::function<bool()> wanted)
    : QObject(popup)
    , m_popup(popup)
    , m_wanted(std::move(wanted))
{
    popup->installEventFilter(this);
}

bool PopupOutsideWatch::inside(QObject *watched) const
{
    // Climbs the parent chain, so a press on a child of the pop-up counts as inside.
    for (auto *w = qobject_cast<QWidget *>(watched); w; w = w->parentWidget()) {
        if (w == m_popup)
            return true;
    }
    return false;
}

bool PopupOutsideWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup) {
        if (event->type() == QEvent::Show && m_wanted())
            qApp->installEventFilter(this);
        else if (event->type() == QEvent::Hide)
            qApp->removeEventFilter(this);
        return false;
    }
    // Qt hands a press to the native window object before the widget. That object is no widget and
    // inside() would answer false for it, so without the type check a press within the pop-up
    // would hide it.
    if (!m_popup->isVisible() || !m_wanted() || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        if (!inside(watched))
            m_popup->hide();
        return false;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        m_popup->hide();
        return true;
    default:
        return false;
    }
}
