// Pictures and picture style sheets of file types, colour tags, unread-count
// badges, projects and task activities.
//
// Picture paths are resource paths without the leading colon (they begin
// with "/style/blue/"); callers put ":" in front. Every lookup returns an
// empty text for a key its table does not hold. The images are our own,
// painted at build time from resources/icons/*.tsv. The tables are built once
// on first use and only read afterwards: safe on any thread.
#pragma once

#include <QString>

// Picture of a file-type code (see fileTypeOfSuffix), codes 0 to 16.
QString fileTypeIcon(int fileType);

// Style sheet of a document row's colour-tag label: 0 grey, 1 purple, 2 blue,
// 3 green, 4 yellow, 5 orange, 6 red.
QString colorTagStyle(int tag);

// Style sheet of an unread-count badge label: a round badge up to 9, a wide
// one from 10 on.
QString badgeStyle(int count);

// Project-state picture of states 0 to 5.
QString projectStateIcon(int state);

// Items of the project side bar: even indexes normal, odd ones active (0 to 11).
QString projectSidebarIcon(int index);

// The project-detail button of levels 0 to 2.
QString projectDetailIcon(int level);

// Project picture of the level (0 to 2); `flag` false gives the grey form.
QString projectIcon(bool flag, int level);

// Project row of the document trees, clickable (`flag`) or not; levels 0 to 2.
QString fileItemIcon(bool flag, int level);

// Project row of the company and department trees, enterable or not.
QString projectChildIcon(bool flag);

// Picture of a task-activity row by activity code.
QString taskActionIcon(int action);
