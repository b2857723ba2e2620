// The log categories of the common widgets, so that their debug lines can be
// turned on alone (QT_LOGGING_RULES="orv.widgets.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWidgets) // orv.widgets
Q_DECLARE_LOGGING_CATEGORY(lcMedia) // orv.widgets.media: the video and voice players
Q_DECLARE_LOGGING_CATEGORY(lcPickers) // orv.widgets.pickers: the people pickers of the task and entry pages
