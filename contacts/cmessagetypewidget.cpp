/*
 * Passes the entry's text, checked state and dot through to the form, and turns a press of its
 * button into clicked() with the stored type, which is -1 until setType is called.
 */
#include "cmessagetypewidget.h"

#include "ui_cmessagetypewidget.h"

CMessageTypeWidget::CMessageTypeWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CMessageTypeWidget>())
{
    ui->setupUi(this);
    ui->msgLabel->hide();
    connect(ui->pushButton, &QPushButton::clicked, this, &CMessageTypeWidget::onBtnClicked);
}

CMessageTypeWidget::~CMessageTypeWidget() = default;

void CMessageTypeWidget::setText(const QString &text)
{
    ui->pushButton->setText(text);
}

void CMessageTypeWidget::setChecked(bool checked)
{
    ui->pushButton->setChecked(checked);
}

bool CMessageTypeWidget::isChecked() const
{
    return ui->pushButton->isChecked();
}

bool CMessageTypeWidget::isTipShown() const
{
    // isHidden reads the label's own flag, so the answer holds even while the entry's window is
    // not on screen.
    return !ui->msgLabel->isHidden();
}

void CMessageTypeWidget::setTip(int count)
{
    ui->msgLabel->setVisible(count != 0);
}

void CMessageTypeWidget::onBtnClicked()
{
    emit clicked(m_type);
}
