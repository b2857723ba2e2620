// The title bar the small dialogs of the project libraries share (the project
// settings and operations dialogs, the member dialogs).
//
// GUI thread only.
#pragma once

#include <QString>

class QWidget;

namespace dialoglooks {

// A 42 px white bar "widgetTitlebBar" with a grey rule below: the title label
// "label" on the left and the close button "btnClose" on the right, which
// closes `dialog`. The caller puts the bar at the top of its layout.
QWidget *titleBar(QWidget *dialog, const QString &title);

} // namespace dialoglooks
