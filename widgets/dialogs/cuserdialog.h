// Frameless dialog base of the client's dialogs.
//
// Holds the parent it was built with as the widget to centre on and paints a
// plain white body. Tab walks the dialog's fields in the order they stand in
// its layouts (tabchain.h) and comes back round to the first; it never leaves
// the dialog for the window under it. Each dialog sets its own modality and window flags after
// building its form; the base passes none to QDialog. GUI thread only.
#pragma once

#include <QDialog>

class CUserDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CUserDialog(QWidget *parent = nullptr);

    QWidget *parentWidgetForCenter() const { return m_centerParent; }

    // Moves the dialog to the middle of its centring parent, in the
    // coordinates of the dialog's own geometry; nothing without a parent.
    virtual void moveToParentCenter();

    // Grows the dialog (never shrinks it) towards `wanted` px high, as far as
    // its room allows: the centring parent where it is drawn inside it, else
    // the work area of its screen. Its middle stays where it was unless that
    // would put an edge outside the room.
    void growHeightTo(int wanted);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    // The shadow rings of dialogs that paint one: a white body inset 5 px and
    // five 1 px outlines in that margin, fading outwards. Where windows cannot
    // be translucent (translucency.h) the body fills the window, with a plain
    // outline.
    static void paintShadowFrame(QWidget *widget, const QColor &ringColor);

private:
    QWidget *m_centerParent = nullptr;
};
