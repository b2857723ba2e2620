// What a notification-centre page shows when its first notices did not
// come: the empty page's text says why and 重新加载 under it asks again.
// GUI thread only.
#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace noticefailure {

// The empty page's text when nothing failed.
QString emptyText();

// A hidden 重新加载 button put into `column` at `index` (under the text).
QPushButton *addRetryButton(QVBoxLayout *column, int index);

// The empty page's text says `reason` (or `fallback`) and the button shows.
void show(QLabel *text, QPushButton *retry, const QString &reason, const QString &fallback);

// Back to the plain empty look.
void clear(QLabel *text, QPushButton *retry);

} // namespace noticefailure
