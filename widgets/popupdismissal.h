// The small pop-up windows (menus, choosers) that put themselves away when
// they lose the activation, a click outside them, go on Escape as well, as a
// person expects of a menu. GUI thread only.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <functional>

class QWidget;

// True for an event on which such a pop-up hides itself.
inline bool dismissesPopup(const QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        return true;
    return event->type() == QEvent::KeyPress
        && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

// A window manager may show such a pop-up again without activating it (pressed
// open again by the very press that took the activation from it): it then
// never loses an activation it does not have and would stay open for good.
// While the pop-up is shown and `wanted` says so, this watches the whole
// application: a press outside the pop-up hides it (the press goes on to what
// it was made on), Escape anywhere hides it and is taken.
class PopupOutsideWatch : public QObject
{
public:
    PopupOutsideWatch(QWidget *popup, std::function<bool()> wanted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inside(QObject *watched) const;

    QWidget *m_popup;
    std::function<bool()> m_wanted;
};
