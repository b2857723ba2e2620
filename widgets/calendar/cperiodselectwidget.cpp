/*
 * Hands out two date edits built from the form and restyles both together when the widget's size
 * changes. A resize only sets a flag; the next paint reads the start edit's width, picks one of
 * two fixed style sheets and clears the flag. Several resizes between two paints therefore cost a
 * single restyle.
 */
#include "cperiodselectwidget.h"
#include "ui_cperiodselectwidget.h"

CPeriodSelectWidget::CPeriodSelectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CPeriodSelectWidget)
{
    ui->setupUi(this);
    ui->startDateEdit->setStyleSheet(compactStyle());
    ui->endDateEdit->setStyleSheet(compactStyle());
}

CPeriodSelectWidget::~CPeriodSelectWidget()
{
    delete ui;
}

CDateEdit *CPeriodSelectWidget::startDateEdit() const
{
    return ui->startDateEdit;
}

CDateEdit *CPeriodSelectWidget::endDateEdit() const
{
    return ui->endDateEdit;
}

QString CPeriodSelectWidget::compactStyle()
{
    return QStringLiteral("QDateEdit{border: 1px solid #dbdbdb;color: #666666;font: 14px \"微软雅黑\";"
                          "padding: 1px 2px 1px 5px;}"
                          "QDateEdit:on{padding-top: 3px;padding-left: 4px;}"
                          "QDateEdit::drop-down{width: 5px;background-color: #ffffff;}");
}

QString CPeriodSelectWidget::fullStyle()
{
    return QStringLiteral("QDateEdit{border: 1px solid #dbdbdb;color: #666666;font: 14px \"微软雅黑\";"
                          "padding: 1px 10px 1px 10px;}"
                          "QDateEdit:on{padding-top: 3px;padding-left: 4px;}"
                          "QDateEdit::drop-down{subcontrol-origin: padding;subcontrol-position: top right;"
                          "width: 40px;border-left: 1px solid darkgray;border-top-right-radius: 3px;"
                          "border-bottom-right-radius: 3px;}"
                          "QDateEdit::down-arrow{image: url(:/style/blue/xiaoxi/xiaoxi_icon_calendar_n.png);}"
                          "QDateEdit::down-arrow:on{top: 1px;left: 1px;}");
}

void CPeriodSelectWidget::paintEvent(QPaintEvent *event)
{
    // Without the flag each paint would set the sheets anew, and a new sheet itself asks for
    // repainting. It is cleared first, so a resize that the new sheets bring about can set it
    // again.
    if (m_restyle) {
        m_restyle = false;
        // The start edit decides for both, so the pair keeps one look: at 129 px both are compact,
        // at 130 px both are full.
        const QString style = ui->startDateEdit->width() < 130 ? compactStyle() : fullStyle();
        ui->startDateEdit->setStyleSheet(style);
        ui->endDateEdit->setStyleSheet(style);
    }
    QWidget::paintEvent(event);
}

void CPeriodSelectWidget::resizeEvent(QResizeEvent *event)
{
    m_restyle = true;
    QWidget::resizeEvent(event);
}
