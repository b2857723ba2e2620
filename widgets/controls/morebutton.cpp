/*
 * Sorts the owner's buttons into sections stacked in one vertical layout. A section has to be
 * added first, since targetArea() only looks up existing ones and a button without a match is
 * silently left out. Buttons with no section name go to the unnamed section added last.
 */
#include "morebutton.h"
#include "ui_morebutton.h"

#include <widgets/controls/morebuttonarea.h>

MoreButton::MoreButton(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MoreButton)
{
    ui->setupUi(this);
}

MoreButton::~MoreButton()
{
    delete ui;
}

void MoreButton::addArea(const QString &name)
{
    // A repeated name keeps its section; one whose section was destroyed reads as null and gets a
    // new one.
    if (namedAreas.value(name))
        return;
    auto *area = new MoreButtonArea(this);
    ui->verticalLayout->insertWidget(0, area);
    namedAreas.insert(name, area);
}

void MoreButton::addArea()
{
    auto *area = new MoreButtonArea(this);
    ui->verticalLayout->addWidget(area);
    areas.append(area);
}

MoreButtonArea *MoreButton::targetArea(const QString &areaName) const
{
    if (!areaName.isEmpty())
        return namedAreas.value(areaName);
    // Without an unnamed section there is nowhere to put the button.
    return areas.isEmpty() ? nullptr : areas.last().data();
}

void MoreButton::addButton(QWidget *button, const QString &areaName, bool keepStyle)
{
    if (MoreButtonArea *area = targetArea(areaName))
        area->addButton(button, keepStyle);
}

void MoreButton::addToolButton(QWidget *button, const QString &areaName)
{
    if (MoreButtonArea *area = targetArea(areaName))
        area->addToolButton(button);
}

bool MoreButton::hasAreas() const
{
    return !namedAreas.isEmpty() || !areas.isEmpty();
}
