// The label default of the program: a QLabel shows its text as plain text
// unless it says otherwise. Labels show names, categories, titles and
// remarks that people and the service write; with Qt's own default a text
// that looks like markup ("<b>王</b>", "<img src=...>") would be rendered as
// such. A label meant for markup sets Qt::RichText itself (in its form or in
// code) and escapes what it puts in from outside.
//
// The default is an event filter on the application: when a label is first
// polished (before it is first shown) and still has Qt's automatic format,
// it is set to Qt::PlainText. Tool tips keep Qt's own rule: they hold the
// program's texts, and one that shows a name escapes it. Every program that links the widgets library
// gets it as its application object is made (the link keeps
// orv_plain_text_labels, widgets/CMakeLists.txt).
//
// Threads: GUI thread (the filter sees the labels of the GUI thread).
#pragma once

class QCoreApplication;

namespace plaintextlabels {

// Installs the default on app (at most once); done at start-up already.
void install(QCoreApplication *app);
bool isInstalled();

} // namespace plaintextlabels
