/*
 * Shows a group's title and passes a click on its button on with the group number, leaving the
 * cancelling or clearing to the listener.
 */
#include "cdownloadparentitemwidget.h"

#include "ui_cdownloadparentitemwidget.h"

CDownloadParentItemWidget::CDownloadParentItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CDownloadParentItemWidget>())
{
    ui->setupUi(this);
    connect(ui->clearButton, &QPushButton::clicked, this, &CDownloadParentItemWidget::onBtnClearClicked);
}

CDownloadParentItemWidget::~CDownloadParentItemWidget() = default;

void CDownloadParentItemWidget::setTitle(const QString &text)
{
    ui->labelInfo->setText(text);
}

QString CDownloadParentItemWidget::title() const
{
    return ui->labelInfo->text();
}

// Group 0 keeps the texts set in the form. The title set here lasts until the next setTitle, which
// the list uses to add the row count.
void CDownloadParentItemWidget::setFinishedGroup(int group)
{
    m_group = group;
    if (group != 0) {
        ui->clearButton->setText(QStringLiteral("清除记录"));
        ui->labelInfo->setText(QStringLiteral("已完成"));
    }
}

void CDownloadParentItemWidget::onBtnClearClicked()
{
    emit signal_clearClicked(m_group);
}
