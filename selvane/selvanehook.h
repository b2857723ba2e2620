// The test hook of selvanetesting.h, as the dialog sees it. Internal.
#pragma once

class QFileDialog;

// Runs the installed hook, if any, on the shown dialog.
void runDialogHook(QFileDialog *dialog);
