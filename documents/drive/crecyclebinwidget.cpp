/*
 * Puts the bin's table into a frameless modal dialog and adds the action that empties the bin.
 * Scope and admin flag are handed on to the table, which does the loading; emptying runs from the
 * button through a question to the table's request.
 */
#include "crecyclebinwidget.h"
#include "ui_crecyclebinwidget.h"

#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

CRecycleBinWidget::CRecycleBinWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CRecycleBinWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);
    connect(ui->btnExportExcel, &QPushButton::clicked, this, &CRecycleBinWidget::onBtClearClicked);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
}

CRecycleBinWidget::~CRecycleBinWidget() = default;

CRecycleBinTableWidget *CRecycleBinWidget::table() const
{
    return ui->xsglTableWidget;
}

// Also starts loading, since the table requests its page as soon as it gets the scope.
void CRecycleBinWidget::setScope(qint64 ownerId, int listKind)
{
    m_ownerId = ownerId;
    ui->xsglTableWidget->loadScope(ownerId, listKind);
}

// May come before or after setScope(): the table reads the flag only when a permanent deletion is
// clicked.
void CRecycleBinWidget::setAdminFlag(bool admin)
{
    ui->xsglTableWidget->setAdminFlag(admin);
}

void CRecycleBinWidget::onBtClearClicked()
{
    // The button only opens the question; it shows no state of its own.
    ui->btnExportExcel->setChecked(false);
    auto *warn = static_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("清空提醒")));
    warn->setMessage(QStringLiteral("是否永久删除当前回收站的所有有权限文件？"));
    // The request is sent from this slot alone, so closing the question without OK leaves the bin
    // as it is.
    connect(warn, &CWarnWidget::signal_okclicked, this, &CRecycleBinWidget::onClearRecycleBin);
}

void CRecycleBinWidget::onClearRecycleBin()
{
    ui->xsglTableWidget->clearBin();
}
