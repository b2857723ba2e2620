// The IM window toolkit in one include: windows, controls, the language
// table and the global resources.
#pragma once

#include <platform/ui/box.h>
#include <platform/ui/control.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/mutilansupport.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>
#include <platform/ui/uidefs.h>
#include <platform/ui/window.h>
#include <platform/ui/windowbuilder.h>
#include <platform/ui/windowimplbase.h>
