// Pieces shared by the deal dialog and the deal-information form: the
// amount and quantity boxes and the rows of caption, field and unit.
//
// GUI thread only.
#pragma once

#include <QString>

class QDoubleSpinBox;
class QGridLayout;
class QWidget;

namespace salesforms {

// An amount box (2 decimals, 0 to 1e10) or a quantity box (0 decimals,
// 0 to 1e13), without step buttons.
QDoubleSpinBox *amountBox(QWidget *parent, const QString &objectName);
QDoubleSpinBox *quantityBox(QWidget *parent, const QString &objectName);

// Appends a row "caption field unit" to a grid; top: the caption sits at
// the field's top (a multi-line field).
void addRow(QGridLayout *grid, const QString &caption, QWidget *field, const QString &unit = QString(),
    bool top = false);

} // namespace salesforms
