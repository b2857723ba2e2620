// The dialogs of quick create, each in its own file:
//  - CAddFriendWidget "添加好友" (app/dialogs/caddfriendwidget.h);
//  - CAddChatGroupWidget "新建群组" (app/dialogs/caddchatgroupwidget.h);
//  - CCreateProjectWidget "新建项目" (app/newproject/ccreateprojectwidget.h).
#pragma once

#include <app/dialogs/caddchatgroupwidget.h>
#include <app/dialogs/caddfriendwidget.h>
#include <app/newproject/ccreateprojectwidget.h>
