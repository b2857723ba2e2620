#include "cwarnwidget.h"
#include "ui_cwarnwidget.h"

#include <platform/windowlooks/translucency.h>
#include <widgets/cwidgetmanager.h>

CWarnWidget::CWarnWidget(QWidget *parent, const QString &title)
    : CUserDialog(parent)
    , ui(new Ui::CWarnWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    translucency::makeTranslucent(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ui->btnMiddle->hide();
    ui->label->setText(title);
    // Enter presses the button that has the keyboard, and that button wears
    // a ring. Tab moves the keyboard between the buttons.
    placeKeyboard();
    connect(ui->btnOk, &QPushButton::clicked, this, &CWarnWidget::onBtnOkClicked);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnCancel, &QPushButton::clicked, this, &CWarnWidget::onBtnCancelClicked);
    connect(ui->btnMiddle, &QPushButton::clicked, this, &CWarnWidget::onBtnMiddleClicked);
}

CWarnWidget::~CWarnWidget()
{
    delete ui;
}

QString CWarnWidget::breakLines(const QString &text)
{
    if (text.contains(QLatin1Char('\n')))
        return text;
    QString broken = text;
    if (broken.size() > 28)
        broken.insert(28, QLatin1Char('\n'));
    if (broken.size() > 57)
        broken.insert(57, QLatin1Char('\n'));
    return broken;
}

void CWarnWidget::setMessage(const QString &text)
{
    ui->labelMessage->setTextFormat(Qt::PlainText);
    ui->labelMessage->setText(breakLines(text));
    update();
}

void CWarnWidget::setRichMessage(const QString &html)
{
    ui->labelMessage->setTextFormat(Qt::RichText);
    ui->labelMessage->setText(html);
    update();
}

void CWarnWidget::setButtonText(const QString &okText, const QString &cancelText)
{
    ui->btnOk->setText(okText);
    ui->btnCancel->setText(cancelText);
}

void CWarnWidget::setParams(const QList<qint64> &params)
{
    m_params = params;
}

void CWarnWidget::showMiddleButton(const QString &text)
{
    ui->btnMiddle->setText(text);
    ui->btnMiddle->show();
}

void CWarnWidget::setOkButtonWidth120()
{
    ui->btnOk->setFixedWidth(120);
}

void CWarnWidget::setSuccessIcon()
{
    ui->labelIcon->setStyleSheet(
        QStringLiteral("QLabel{image:url(:/style/blue/yunpan/yunpan_icon_sueecss.png);}"));
}

bool CWarnWidget::showsSuccessIcon() const
{
    return ui->labelIcon->styleSheet().contains(QLatin1String("yunpan_icon_sueecss.png"));
}

void CWarnWidget::fitMessageWidth()
{
    const int limit = width() - ui->labelIcon->width() - 80;
    if (ui->labelMessage->width() < limit)
        ui->labelMessage->setMinimumWidth(qMin(16 * ui->labelMessage->text().size(), limit));
}

void CWarnWidget::hideButtons()
{
    ui->btnOk->hide();
    ui->btnCancel->hide();
    ui->btnClose->hide();
}

void CWarnWidget::hideCancelButton()
{
    ui->btnCancel->hide();
}

void CWarnWidget::placeKeyboard()
{
    // The keyboard starts on the answer the dialog asks for, 确定 (or what
    // the caller named it), so that Enter gives that answer, as on every
    // desktop, and never closes the question unanswered. The button wears
    // its ring from the start. Without the OK button the cross has it.
    if (!ui->btnOk->isHidden())
        ui->btnOk->setFocus();
    else
        ui->btnClose->setFocus();
}

void CWarnWidget::moveToParentCenter()
{
    // The centring parent is the shade, as large as the main window; the
    // dialog is a window of its own, so it is placed in screen coordinates.
    QWidget *mainWindow = CWidgetManager::instance()->mainWindow();
    QWidget *center = parentWidgetForCenter();
    if (!mainWindow || !center)
        return;
    const QPoint origin = mainWindow->mapToGlobal(QPoint(0, 0));
    move(origin + QPoint((center->width() - width()) / 2, (center->height() - height()) / 2));
}

void CWarnWidget::onBtnOkClicked()
{
    if (m_params.isEmpty())
        emit signal_okclicked();
    else
        emit signal_okclicked_params(m_params);
    close();
}

void CWarnWidget::onBtnCancelClicked()
{
    emit signal_cancel();
    close();
}

void CWarnWidget::onBtnMiddleClicked()
{
    emit signal_middleclicked();
    close();
}

void CWarnWidget::paintEvent(QPaintEvent *event)
{
    paintShadowFrame(this, Qt::black);
    QWidget::paintEvent(event);
}
