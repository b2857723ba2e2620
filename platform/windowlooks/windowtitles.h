// Product titles of top-level windows.
//
// The window system shows a window's title in its task bar, switcher and
// window lists, so every top-level window carries a product title in
// Chinese: the title the window sets itself, else the text of its own title
// label, else the client's name. Titles that are left over from forms and
// window classes ("CTaskInfoWidget", "Form", "EmojiForm") or empty are
// replaced as each window is shown, by a filter on the application
// (install(); the window registry and the dialog base install it), and once
// more after the events queued by the show have run, so a title label that
// the opener fills right after showing the window is taken. A title the
// window sets itself is kept, except by a dialog that draws its own title
// bar: there the header's text is what a person knows the window by, so the
// task bar says the same. GUI thread only.
#pragma once

#include <QString>

class QWidget;

namespace windowtitles {

// The client's own title.
QString productName();

// Empty, or one identifier of ASCII letters, digits and underscores: a class
// or form name, not a product title.
bool isClassLike(const QString &title);

// The text of the window's own title label: a label of the window (not of a
// window inside it) named as a title (a label of the IM window toolkit gives
// its text as its accessible name), else the top-most short Chinese label of
// its header band; empty when there is none.
QString titleLabelText(const QWidget *window);

// A frameless dialog: the window system draws no title for it, the person
// reads the one its header shows.
bool drawsItsOwnTitleBar(const QWidget *window);

// What the window's title should be: for a dialog that draws its own title
// bar, the text of its title label when it has one; else its own title
// unless class-like, else its title label's text, else productName().
QString productTitle(const QWidget *window);

// Gives `window` its product title when its own is class-like.
void apply(QWidget *window);

// Applies it to every top-level window as it is shown, from now on. Once per
// application; later calls do nothing.
void install();

} // namespace windowtitles
