// The looks of the client's own (widget-based) file dialogs: room for the
// places beside the folder and for the four columns of the details view, the
// name column taking what the others leave, so a name reads whole instead of
// cut to "…". GUI thread only.
#pragma once

class QFileDialog;

namespace filedialoglooks {

// Sizes the dialog and its columns; call before it is shown.
void fit(QFileDialog *dialog);

} // namespace filedialoglooks
