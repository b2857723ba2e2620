/*
 * Builds number inputs and appends their rows to a form grid; both boxes go through one helper and
 * differ only in decimals and upper limit.
 */
#include <crm/sales/salesforms.h>

#include <crm/sales/salesdialog.h>

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

namespace salesforms {

namespace {
    QDoubleSpinBox *numberBox(QWidget *parent, const QString &objectName, int decimals, double maximum)
    {
        auto *box = new QDoubleSpinBox(parent);
        box->setObjectName(objectName);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setDecimals(decimals);
        box->setRange(0, maximum);
        box->setMinimumSize(320, 40);
        box->setGroupSeparatorShown(false);
        return box;
    }
} // namespace

QDoubleSpinBox *amountBox(QWidget *parent, const QString &objectName)
{
    return numberBox(parent, objectName, 2, 1e10);
}

QDoubleSpinBox *quantityBox(QWidget *parent, const QString &objectName)
{
    return numberBox(parent, objectName, 0, 1e13);
}

void addRow(QGridLayout *grid, const QString &caption, QWidget *field, const QString &unit, bool top)
{
    // rowCount() is 1 even for an empty QGridLayout, so the first row appended to a new grid lands
    // at index 1 and row 0 stays empty.
    const int row = grid->rowCount();
    // The field must not be null; its parent is also passed on for the caption and unit labels.
    auto *label = salesdialog::caption(field->parentWidget(), caption);
    label->setAlignment(Qt::AlignRight | (top ? Qt::AlignTop : Qt::AlignVCenter));
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(salesdialog::caption(field->parentWidget(), unit), row, 2);
}

} // namespace salesforms
