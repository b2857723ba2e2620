// The dialogs of quick create, each in its own file:
//  - CAddFriendWidget "添加好友" (app/createdialogs/caddfriendwidget.h);
//  - CAddChatGroupWidget "新建群组" (app/createdialogs/caddchatgroupwidget.h);
//  - CCreateProjectWidget "新建项目" (app/createdialogs/ccreateprojectwidget.h).
#pragma once

#include <app/createdialogs/caddchatgroupwidget.h>
#include <app/createdialogs/caddfriendwidget.h>
#include <app/createdialogs/ccreateprojectwidget.h>
