// The looks and small rules the HR analysis pages and dialogs share: tab
// buttons, state pills, the soft card shadow, the project state filter and
// the completion text of a project's tasks.
//
// GUI thread only.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace hrforms {

// Checkable tab button: grey text, blue text and underline when hovered or checked.
extern const char kTabButtonStyle[];
// Checkable state pill (#73bbff when hovered or checked).
extern const char kPillStyle[];
// A 5 px border fading from rgba(0,0,0,20) at the card to transparent.
QString shadowFrameStyle(const QString &objectName);
// The grey list of the dialogs' pages: #f8f8f8 rows, a thin rounded scroll bar.
extern const char kGreyListStyle[];

QPushButton *tabButton(QWidget *parent, const char *objectName, const QString &text, int minWidth);
QPushButton *pillButton(QWidget *parent, const char *objectName, const QString &text, int width);

// State filter of the statistics pages: 0 all, 1 in progress (tstate 2),
// 2 completed (3), 3 suspended (4).
bool passesStateFilter(int filter, int tstate);

// "0%" without done tasks, else done * 100 / (doing + done) truncated.
QString completionText(int doing, int done);

// "QLabel{image: url(:<path>);}" of a project state, empty path for others.
QString stateIconStyle(int tstate);

} // namespace hrforms
