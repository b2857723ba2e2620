// The pieces the organisation dialogs share: the 42 px title bar with its
// title and close button, and the looks of their buttons.
//
// GUI thread only.
#pragma once

#include <QString>

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace orgforms {

// The filled accent button (#409cf2, white text) and its outlined form.
extern const char kAccentButtonStyle[];
extern const char kOutlineButtonStyle[];

// Adds the title bar to the top of the column: `label` with the title and
// `btnClose`, which closes the dialog. Returns the close button.
QPushButton *addTitleBar(QWidget *dialog, QVBoxLayout *column, const QString &title);

// A button with object name, text, minimum size and style.
QPushButton *button(
    QWidget *parent, const char *objectName, const QString &text, int width, int height, const char *style);

// Adds the right-aligned "取消" (closes `dialog`) and "确定" buttons of the
// small dialogs to `column`. Returns "确定", disabled, the button Enter
// presses.
QPushButton *addCancelOkRow(QWidget *dialog, QWidget *body, QVBoxLayout *column);

} // namespace orgforms
