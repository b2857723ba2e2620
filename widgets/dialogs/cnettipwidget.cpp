/*
 * Switches a small notice between a lost-connection form, with icon and refresh button, and a
 * plain success text. setNetState() picks the form and leaves everything as it is for states other
 * than 2 and 3.
 */
#include "cnettipwidget.h"
#include "ui_cnettipwidget.h"

CNetTipWidget::CNetTipWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CNetTipWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &CNetTipWidget::onBtnRefreshClicked);
}

CNetTipWidget::~CNetTipWidget()
{
    delete ui;
}

void CNetTipWidget::setNetState(int state)
{
    if (state == 2) {
        ui->labelIcon->show();
        ui->btnRefresh->show();
        // Set on every report of state 2, because an earlier press may have left the connecting
        // text on the button.
        ui->btnRefresh->setText(QStringLiteral("刷新"));
        ui->labelMsg->setText(QStringLiteral("无网络链接，请检查你的网络！"));
    } else if (state == 3) {
        ui->labelIcon->hide();
        ui->btnRefresh->hide();
        ui->labelMsg->setText(QStringLiteral("连接成功！"));
    }
}

void CNetTipWidget::onBtnRefreshClicked()
{
    // Only the text changes: the main window's next state report decides.
    ui->btnRefresh->setText(QStringLiteral("连接中..."));
}

void CNetTipWidget::moveToParentCenter()
{
    QWidget *parent = parentWidgetForCenter();
    if (!parent)
        return;
    // The parent's own position is not added. With an 800 by 600 parent, a 200 by 40 notice goes
    // to x 300, y 550.
    move((parent->width() - width()) / 2, parent->height() - height() - 10);
}
