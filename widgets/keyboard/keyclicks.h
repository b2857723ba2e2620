// Plain widgets that act on a click (a label that acts as a link, the rows of
// a small menu) pressed from the keyboard. The keys give them the same press
// and release a click does, so that what a click does stays written once, in
// the handler the mouse reaches. GUI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace keyclicks {

// A left click at the middle of `widget`, as the mouse gives it.
void click(QWidget *widget);

// Marks `row` as the keyboard's row of a menu or list, or takes the mark
// away: its style sheet draws it through the property current="true".
void markCurrent(QWidget *row, bool current);

// Makes `widget` a stop of Tab that Space presses; it wears the focus ring
// (focusring.h) while it has the keyboard. Return and Enter go on to the
// dialog, whose answer they give.
void makePressable(QWidget *widget);

} // namespace keyclicks

// The rows of a small menu made of plain widgets. Down and Up (Home, End)
// move the current row, which a row's style sheet marks with the property
// current="true" as it marks the row under the pointer; Return, Enter and
// Space press it. No row is current when the menu shows.
class MenuRowKeys : public QObject
{
public:
    MenuRowKeys(QWidget *menu, const QList<QWidget *> &rows);

    // The current row; nullptr while there is none.
    QWidget *currentRow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCurrent(int row);
    int shownRow(int from, int step) const;

    QWidget *m_menu;
    QList<QPointer<QWidget>> m_rows;
    int m_current = -1;
};
