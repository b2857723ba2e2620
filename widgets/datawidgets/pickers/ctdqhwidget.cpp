/*
 * Lists the cached companies as rows of a frameless window drawn over a background picture. The
 * constructor fills the list once; later changes in the cache show only after another reload().
 * Each item carries its company id under Qt::UserRole + 1, which is all the click handler needs to
 * switch the company.
 */
#include "ctdqhwidget.h"
#include "ui_ctdqhwidget.h"

#include <core/records/taskbo.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/lists/nofocusdelegate.h>
#include <widgets/teams/ctdqhitem.h>

#include <QEvent>
#include <QPainter>

CTDQHWidget::CTDQHWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTDQHWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    translucency::makeTranslucent(this);
    m_background.load(QStringLiteral(":/style/blue/wode/my_kaoqin_icon_bg.png"));
    // If the picture fails to load, the window keeps the size from its form and paintEvent draws
    // nothing visible.
    if (!m_background.isNull())
        resize(m_background.size());
    ui->listWidget->setItemDelegate(new NoFocusDelegate(ui->listWidget));
    reload();
}

CTDQHWidget::~CTDQHWidget()
{
    delete ui;
}

QListWidget *CTDQHWidget::listWidget() const
{
    return ui->listWidget;
}

void CTDQHWidget::reload()
{
    while (ui->listWidget->count() > 0) {
        // The row widget has to be fetched before removeItemWidget, after which the item no longer
        // leads to it.
        QWidget *row = ui->listWidget->itemWidget(ui->listWidget->item(0));
        ui->listWidget->removeItemWidget(ui->listWidget->item(0));
        delete row;
        delete ui->listWidget->takeItem(0);
    }
    for (const TaskBo &company : CTeamManager::instance()->teamList()) {
        auto *row = new CTDQHItem;
        row->setName(company.summaryBean.title);
        auto *item = new QListWidgetItem;
        item->setSizeHint(QSize(0, 48));
        item->setData(Qt::UserRole + 1, company.summaryBean.id);
        ui->listWidget->addItem(item);
        ui->listWidget->setItemWidget(item, row);
    }
}

void CTDQHWidget::on_listWidget_itemClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    // The company is switched before the signal goes out, so that its slots already find the new
    // one.
    CDepartmentManager::instance()->setCurrentTeamId(item->data(Qt::UserRole + 1).toLongLong());
    emit signal_defaultTask();
    hide();
}

bool CTDQHWidget::event(QEvent *event)
{
    // Only hides the window; the event still goes on to QWidget.
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}

void CTDQHWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}
