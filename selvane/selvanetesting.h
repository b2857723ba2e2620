// The seam through which tests drive Selvane's dialog: a hook that runs once
// each dialog is on screen, inside its modal loop, and scripts the selection
// and the OK or Cancel button like a user would. Not for production callers.
#pragma once

#include <selvane/selvaneexport.h>

#include <functional>

class QFileDialog;

// Installs the hook (an empty function removes it).
SELVANE_EXPORT void SelvaneSetDialogHook(std::function<void(QFileDialog *dialog)> hook);
