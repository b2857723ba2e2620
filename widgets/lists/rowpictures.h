// Pictures of list rows: a picture of the resources as a style sheet's
// `image` draws it in a cell (cut down to fit, smoothly, never enlarged),
// made once per picture and cell size. A row that shows it as its label's
// pixmap needs no style sheet of its own, which would polish the cell again
// each time a kept row is filled with another record. GUI thread only.
#pragma once

#include <QPixmap>
#include <QString>

class QLabel;

namespace rowpictures {

// The picture of `resource` (":/..."; empty: none) for a cell of `size`.
QPixmap picture(const QString &resource, const QSize &size);

// The picture of `resource` as it is (not fitted to a cell), for a row that
// paints it itself or shows it at its own size; read once, until a reset.
const QPixmap &original(const QString &resource);

// Shows the picture in `label` centred, as an image of its style sheet
// would be, at the label's minimum size (the cells of rows are fixed).
void show(QLabel *label, const QString &resource);

} // namespace rowpictures
