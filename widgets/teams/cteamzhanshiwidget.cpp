/*
 * Spreads a list of names over rows of chips. setTeamNames offers each name to the last row and
 * opens a new one through addRow when that row refuses it; earlier rows are not tried again, and
 * rows already in the list stay.
 */
#include "cteamzhanshiwidget.h"
#include "ui_cteamzhanshiwidget.h"

#include <widgets/lists/nofocusdelegate.h>
#include <widgets/teams/cteamnamewidget.h>

CTeamZhanShiWidget::CTeamZhanShiWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamZhanShiWidget)
{
    ui->setupUi(this);
    ui->listWidget->setItemDelegate(new NoFocusDelegate(ui->listWidget));
}

CTeamZhanShiWidget::~CTeamZhanShiWidget()
{
    delete ui;
}

QListWidget *CTeamZhanShiWidget::listWidget() const
{
    return ui->listWidget;
}

void CTeamZhanShiWidget::setTeamNames(const QString &names)
{
    const QStringList parts = names.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString &part : parts) {
        // "a;;b;" splits into "a", "", "b", ""; the empty parts get no chip.
        if (part.isEmpty())
            continue;
        const int rows = ui->listWidget->count();
        if (rows == 0) {
            addRow(part);
            continue;
        }
        auto *last
            = qobject_cast<CTeamNameWidget *>(ui->listWidget->itemWidget(ui->listWidget->item(rows - 1)));
        if (!last || !last->addName(part))
            addRow(part);
    }
}

void CTeamZhanShiWidget::addRow(const QString &name)
{
    auto *row = new CTeamNameWidget;
    // The limit has to be set before addName. A lone chip counts for 90 at most, so the first name
    // fits.
    row->setWidthLimit(275);
    row->addName(name);
    auto *item = new QListWidgetItem(ui->listWidget);
    item->setSizeHint(QSize(0, 40));
    ui->listWidget->setItemWidget(item, row);
    // The item joined the list in its constructor, so count() includes it: three rows give 3 * 40
    // + 5 = 125.
    ui->listWidget->setMaximumHeight(ui->listWidget->count() * 40 + 5);
}
