// The filter of the department project request; each field starts at the
// value that means "no filter".
#pragma once

#include <QString>
#include <QtGlobal>

struct ProjectFilter
{
    QString name; // part of the project name, trimmed
    int important = -1; // 0, 1 or 2
    int state = -1; // 2, 3 or 4
    int sortDesc = -1; // 1 or -1: newest first; 0: oldest first
    qint64 memberId = 0;
};
