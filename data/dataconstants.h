// Wire keys and values that several data managers send: each defined once
// here (dataconstants.cpp), never in a manager's own file. The keys every
// request carries (token, call tag, reply envelope) are core's
// (core/constants.h).
#pragma once

#include <QString>

// Header key of the project or company a request is about.
extern const QString kTaskIdKey; // "taskId"

// The "tcategory" of a project record that is a discussion group.
constexpr int kChatGroupCategory = 4;

// The page size that asks the service for a whole list at once.
constexpr int kWholeList = 999;
