// The parts the template dialogs share: the title bar with its close button
// and the row of "取消" and "确定" buttons. GUI thread only.
#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace templateforms {

// Adds the 42 px title bar to the column; its close button closes the
// dialog. Returns the title label.
QLabel *addTitleBar(QDialog *dialog, QVBoxLayout *column, const QString &title);
// Adds the right-aligned "取消" and "确定" buttons; "取消" is not connected.
void addButtonRow(QDialog *dialog, QVBoxLayout *column, QPushButton **cancel, QPushButton **ok);

} // namespace templateforms
