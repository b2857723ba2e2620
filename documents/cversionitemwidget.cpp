/*
 * Fills one version row and turns its two link buttons into a single signal carrying the file id
 * and the action.
 */
#include "cversionitemwidget.h"
#include "ui_cversionitemwidget.h"

#include <QFontMetrics>

CVersionItemWidget::CVersionItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CVersionItemWidget)
{
    ui->setupUi(this);
    // A plain QWidget subclass needs this attribute to paint a background set by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    connect(ui->btnWatch, &QPushButton::clicked, this, &CVersionItemWidget::onWatchBtnClicked);
    connect(ui->btnDl, &QPushButton::clicked, this, &CVersionItemWidget::onDlBtnClicked);
}

CVersionItemWidget::~CVersionItemWidget() = default;

void CVersionItemWidget::setVersionInfo(
    qint64 fileId, const QString &version, const QString &source, const QString &size)
{
    m_fileId = fileId;
    ui->labelVersion->setText(version);
    ui->labelSize->setText(size);
    ui->labelSource->setToolTip(source);
    // Applies the style sheet's font first; otherwise the text would be measured with the wrong
    // metrics. The tooltip keeps the full text when the label is cut at 300 pixels.
    ui->labelSource->ensurePolished();
    ui->labelSource->setText(ui->labelSource->fontMetrics().elidedText(source, Qt::ElideRight, 300));
}

void CVersionItemWidget::hideViewForType(int fileType)
{
    // Only hides: calling again with another type does not bring the button back.
    if (fileType == 5 || fileType == 6 || fileType == 9 || fileType == 10)
        ui->btnWatch->hide();
}

void CVersionItemWidget::hideDownload()
{
    ui->btnDl->hide();
}

bool CVersionItemWidget::isChecked() const
{
    return ui->checkBox->isChecked();
}

void CVersionItemWidget::setChecked(bool checked)
{
    ui->checkBox->setChecked(checked);
}

void CVersionItemWidget::onWatchBtnClicked()
{
    emit signal_btnclicked(m_fileId, ViewAction);
}

void CVersionItemWidget::onDlBtnClicked()
{
    emit signal_btnclicked(m_fileId, DownloadAction);
}
