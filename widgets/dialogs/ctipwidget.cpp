/*
 * Drives a form-built tip dialog whose setters write straight into the form's widgets. The
 * constructor connects the cross, cancel and OK buttons itself; the slots named on_..._clicked are
 * connected by Qt from their names inside setupUi. Cancel, OK and minimise emit their signal and
 * then close, while the buttons of the other two pages only emit and leave the dialog open.
 */
#include "ctipwidget.h"
#include "ui_ctipwidget.h"

#include <QLabel>
#include <QPixmap>

CTipWidget::CTipWidget(QWidget *parent, const QString &title)
    : CUserDialog(parent)
    , ui(new Ui::CTipWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    // No window type: over the shade it is a child widget drawn inside it.
    setWindowFlags(Qt::FramelessWindowHint);
    ui->minBtn->hide();
    ui->label->setText(title);
    // The cross shares the cancel slot, so closing with it also emits signal_cancelclicked.
    connect(ui->btnClose, &QPushButton::clicked, this, &CTipWidget::onBtnCancelClicked);
    connect(ui->btnCancel, &QPushButton::clicked, this, &CTipWidget::onBtnCancelClicked);
    connect(ui->btnOk, &QPushButton::clicked, this, &CTipWidget::onBtnOkClicked);
}

CTipWidget::~CTipWidget()
{
    delete ui;
}

void CTipWidget::setMessage(const QString &text)
{
    // Wrapping goes off first so that adjustSize measures the text unwrapped; left on from an
    // earlier long message, it would falsify the width. A label 400 px wide stays unwrapped, one
    // of 401 px wraps.
    ui->labelTip->setWordWrap(false);
    ui->labelTip->setText(text);
    ui->labelTip->adjustSize();
    if (ui->labelTip->width() > 400)
        ui->labelTip->setWordWrap(true);
    update();
}

void CTipWidget::setButtonText(const QString &cancelText, const QString &okText)
{
    ui->btnCancel->setText(cancelText);
    ui->btnOk->setText(okText);
}

void CTipWidget::hideCancelButton()
{
    ui->btnCancel->hide();
}

void CTipWidget::hideButtons()
{
    ui->btnOk->hide();
    ui->btnCancel->hide();
}

void CTipWidget::showMinButton()
{
    ui->minBtn->show();
}

void CTipWidget::setNoteText(const QString &text)
{
    ui->labelMessage->setText(text);
    ui->labelMessage->setWordWrap(false);
    update();
}

void CTipWidget::setDetailText(const QString &text)
{
    // The message's own width: the dialog less the margins around it.
    constexpr int kMessageMargins = 60;
    // The label is made on the first call and reused later, so repeated calls replace the text
    // instead of stacking lines.
    if (!m_detail) {
        m_detail = new QLabel(ui->page);
        m_detail->setObjectName(QStringLiteral("labelDetail"));
        m_detail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_detail->setTextFormat(Qt::PlainText);
        m_detail->setStyleSheet(QStringLiteral("font: 12px \"微软雅黑\"; color: #666666;"));
        m_detail->setContentsMargins(30, 6, 30, 0);
        ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->horizontalLayout_4), m_detail);
    }
    // Applies the style sheet's font now; otherwise the metrics below could measure with another
    // font and shorten at the wrong place.
    m_detail->ensurePolished();
    // A 460 px wide dialog leaves 400 px, and one under 160 px still gets 100. The width is read
    // at this call only, so a later resize does not shorten the text anew.
    const int room = qMax(100, width() - kMessageMargins);
    m_detail->setText(m_detail->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    m_detail->setToolTip(text);
    update();
}

void CTipWidget::setHeadImage(const QString &imagePath)
{
    ui->labelHead->setFixedSize(50, 50);
    ui->labelHead->setPixmap(
        QPixmap(imagePath).scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CTipWidget::showArchivedPage(bool canRestart)
{
    ui->stackedWidget->setCurrentIndex(1);
    ui->labelTip_2->setText(
        canRestart ? QStringLiteral("如需操作请重启项目") : QStringLiteral("如需操作请联系管理员重启项目"));
    ui->pushButton->setText(canRestart ? QStringLiteral("重启项目") : QStringLiteral("联系管理员"));
}

void CTipWidget::showNoAccessPage()
{
    ui->stackedWidget->setCurrentIndex(2);
}

void CTipWidget::onBtnOkClicked()
{
    emit signal_okclicked();
    close();
}

void CTipWidget::onBtnCancelClicked()
{
    emit signal_cancelclicked();
    close();
}

void CTipWidget::on_minBtn_clicked()
{
    emit signal_minClicked();
    close();
}

void CTipWidget::on_pushButton_clicked()
{
    // The flag is read back from the caption showArchivedPage set: "重启项目" gives true, "联系管理员"
    // gives false. Change those captions and this test together.
    emit signal_reStartProject(ui->pushButton->text().contains(QStringLiteral("重启")));
}

void CTipWidget::on_pushButton_2_clicked()
{
    emit signal_findManager();
}
