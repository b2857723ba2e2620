/*
 * Lays three labels side by side in a strip of fixed size and closes it two seconds after the
 * latest setTexts(). The slot passed in is a pointer held elsewhere, which the destructor clears
 * so that it does not dangle.
 */
#include "cstyletipwidget.h"
#include "ui_cstyletipwidget.h"

CStyleTipWidget::CStyleTipWidget(QWidget *parent, CStyleTipWidget **slot)
    : QWidget(parent)
    , m_slot(slot)
    , ui(new Ui::CStyleTipWidget)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    connect(&m_timer, &QTimer::timeout, this, &CStyleTipWidget::onTimeOut);
}

CStyleTipWidget::~CStyleTipWidget()
{
    // The slot may already point to another strip, whose pointer must stay.
    if (m_slot && *m_slot == this)
        *m_slot = nullptr;
    delete ui;
}

void CStyleTipWidget::setTexts(const QString &text1, const QString &text2, const QString &text3)
{
    ui->tiplabel1->setText(text1);
    ui->tiplabel2->setText(text2);
    ui->tiplabel3->setText(text3);
    ui->tiplabel1->adjustSize();
    ui->tiplabel2->adjustSize();
    ui->tiplabel3->adjustSize();
    ui->tiplabel1->setMinimumSize(ui->tiplabel1->width() + 30, 40);
    ui->tiplabel2->setMinimumSize(ui->tiplabel2->width(), 40);
    if (!text2.isEmpty())
        ui->tiplabel3->setMinimumSize(ui->tiplabel3->width() + 30, 40);
    else
        ui->tiplabel3->setMinimumSize(ui->tiplabel2->width(), 40);
    // With three texts whose labels measure 50, 20 and 30, the minimums are 80, 20 and 60, so the
    // strip is 160 wide.
    const int width
        = ui->tiplabel1->minimumWidth() + ui->tiplabel2->minimumWidth() + ui->tiplabel3->minimumWidth();
    setFixedSize(width, 44);
    m_timer.start(2000);
}

void CStyleTipWidget::onTimeOut()
{
    m_timer.stop();
    close();
}
