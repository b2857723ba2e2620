/*
 * Puts each new chip into the real layout first, measures the row, and takes the chip out again if
 * the row became too wide. The width limit starts at 0, so setWidthLimit has to come before
 * addName.
 */
#include "cteamnamewidget.h"
#include "ui_cteamnamewidget.h"

#include <widgets/teams/cteamnameitem.h>

CTeamNameWidget::CTeamNameWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamNameWidget)
{
    ui->setupUi(this);
}

CTeamNameWidget::~CTeamNameWidget()
{
    delete ui;
}

bool CTeamNameWidget::addName(const QString &name)
{
    auto *chip = new CTeamNameItem(name);
    ui->horizontalLayout_2->insertWidget(0, chip);
    // The chip area's preferred width with the new chip in place.
    int width = 0;
    int chips = 0;
    for (int i = 0; i < ui->horizontalLayout_2->count(); ++i) {
        QWidget *widget = ui->horizontalLayout_2->itemAt(i)->widget();
        if (!widget)
            continue;
        // Capped at 90 because a chip's maximum width is 90, which its size hint does not take
        // into account.
        width += qMin(widget->sizeHint().width(), 90);
        ++chips;
    }
    // Gaps lie between chips only: three chips of 60 with a spacing of 6 need 180 + 12 = 192.
    width += qMax(chips - 1, 0) * ui->horizontalLayout_2->spacing();
    if (width > m_widthLimit) {
        ui->horizontalLayout_2->removeWidget(chip);
        delete chip;
        return false;
    }
    return true;
}

// Runs in layout order, so the name added last comes first.
QStringList CTeamNameWidget::names() const
{
    QStringList names;
    for (int i = 0; i < ui->horizontalLayout_2->count(); ++i) {
        if (auto *chip = qobject_cast<CTeamNameItem *>(ui->horizontalLayout_2->itemAt(i)->widget()))
            names << chip->name();
    }
    return names;
}
