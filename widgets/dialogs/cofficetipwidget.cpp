/*
 * Explains the trouble with a document and lets the user open its address or drop it. setTipMode()
 * picks the message and the button texts, and those texts also steer the click handlers: each
 * opens the address only if its button carries a certain phrase, then closes the dialog. setUrl()
 * has to come before such a click, when openUrl() reads the stored address.
 */
#include "cofficetipwidget.h"
#include "ui_cofficetipwidget.h"

#include <platform/windowlooks/translucency.h>
#include <widgets/desktopopen.h>

#include <QUrl>

COfficeTipWidget::COfficeTipWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::COfficeTipWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setModal(true);
    connect(ui->btnOk, &QPushButton::clicked, this, &COfficeTipWidget::onBtnOkClicked);
    connect(ui->btnCancel, &QPushButton::clicked, this, &COfficeTipWidget::onBtnCancelClicked);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
}

COfficeTipWidget::~COfficeTipWidget()
{
    delete ui;
}

// With both flags false the message becomes empty and the buttons keep their present texts.
void COfficeTipWidget::setTipMode(bool oldFormat, bool large)
{
    const QString hintPattern = tr("<font color = '#999999'>%1</font>");
    QString message;
    if (oldFormat && large) {
        message = QStringLiteral("很抱歉office文件版本过低且内容较多，在线体验不佳<br>建议你下载后编辑")
            + hintPattern.arg(QStringLiteral("（我们同时提供同名文件多版本管理）"));
        ui->btnCancel->hide();
        ui->btnOk->setText(QStringLiteral("知道了"));
    } else if (oldFormat) {
        message
            = QStringLiteral(
                  "很抱歉office文件版本过低，不支持在线编辑（可查看）<br>office2007以上版本的文件可在线编辑")
            + hintPattern.arg(QStringLiteral("（docx、pptx、xlsx）"));
        ui->btnOk->setText(QStringLiteral("在线浏览"));
    } else if (large) {
        message = QStringLiteral("很抱歉文件内容过多，在线操作可能比较缓慢<br>我们建议你下载到本地")
            + hintPattern.arg(QStringLiteral("（我们同时提供同名文件多版本管理）"));
        // The roles are swapped in this mode: the cancel button goes on online and the OK button
        // gives up. The padding blanks do not disturb the handlers, which test with contains().
        ui->btnCancel->setText(QStringLiteral("   继续在线操作   "));
        ui->btnOk->setText(QStringLiteral("   取消在线操作   "));
    }
    ui->labelMessage->setTextFormat(Qt::RichText);
    ui->labelMessage->setText(message);
}

void COfficeTipWidget::setUrl(const QString &address)
{
    m_url = address;
}

void COfficeTipWidget::openUrl()
{
    desktopopen::open(QUrl(m_url, QUrl::TolerantMode));
}

void COfficeTipWidget::onBtnCancelClicked()
{
    if (ui->btnCancel->text().contains(QStringLiteral("继续在线操作")))
        openUrl();
    close();
}

void COfficeTipWidget::onBtnOkClicked()
{
    // The texts 知道了 and 取消在线操作 lack this phrase, so in those modes OK merely closes.
    if (ui->btnOk->text().contains(QStringLiteral("在线浏览")))
        openUrl();
    close();
}

void COfficeTipWidget::paintEvent(QPaintEvent *event)
{
    paintShadowFrame(this, Qt::black);
    QWidget::paintEvent(event);
}
