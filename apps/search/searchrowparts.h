// The pieces every search result row is made of: the one-line title whose
// keyword is coloured, the row background with its hover colour, and the
// click the rows react to (a mouse-button release on a watched widget).
//
// GUI thread only.
#pragma once

#include <QString>

#include <initializer_list>

class Highlighter;
class QEvent;
class QLabel;
class QObject;
class QTextEdit;
class QWidget;

namespace searchrow {

// A read-only title without frame, scroll bars or text interaction, 14 px
// grey, showing only its first line; `height` is its fixed height.
QTextEdit *createTitle(QWidget *parent, int height);
// A highlighter on the title's document.
Highlighter *highlight(QTextEdit *title);
// The keyword first, then the text, so that every match is coloured.
void showTitle(Highlighter *highlighter, QTextEdit *title, const QString &keyword, const QString &text);

// A task's state: the ticked icon and a grey struck-through title when it
// is completed (status 1), else the empty box and a normal title.
void showTaskState(QLabel *icon, QTextEdit *title, bool completed);

// The style of a row's background widget named `name`: white with a bottom
// border of `border`, #f8f8f8 while hovered.
QString rowStyle(const QString &name, const QString &border);

// The row (filter) hears the clicks on these widgets; a title's clicks are
// heard on its viewport.
void watchClicks(QObject *filter, std::initializer_list<QWidget *> widgets);
bool isClick(QEvent *event);

} // namespace searchrow
