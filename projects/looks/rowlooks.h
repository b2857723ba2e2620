// Small helpers shared by the rows of the project libraries (the projects
// page with its header, the task board, the project cards).
//
// GUI thread only.
#pragma once

#include <QString>

class QWidget;

namespace rowlooks {

// Sets a dynamic "status" property that the widget's style sheet matches, and
// polishes the widget again so that the matching rule applies.
void setStatus(QWidget *widget, const QString &status);

// The importance bar's status of an importance (0 "normal", 1 "general",
// 2 "exigence"); empty for any other value, which keeps the bar as it is.
QString importanceStatus(int important);

// The red unread dot (8 by 8).
QString unreadDotStyle();

// A label that shows one picture of the resources (a path below ":", as the
// icon helpers give it) on a transparent background.
QString pictureStyle(const QString &path);

// The style of a project's thin progress bar: a blue gradient, or a purple
// one for an overdue project; grey when disabled.
QString progressStyle(bool overdue);

} // namespace rowlooks
