#include "cselectlistitemwidget.h"
#include "ui_cselectlistitemwidget.h"

#include <widgets/ctools.h>

#include <QStyle>

void fitPixmapInLabel(QLabel *label, const QPixmap &picture)
{
    if (picture.width() > label->width() || picture.height() > label->height())
        label->setScaledContents(true);
}

CSelectListItemWidget::CSelectListItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CSelectListItemWidget)
{
    ui->setupUi(this);
    ui->removeButton->hide();
    applyStatus();
    connect(ui->removeButton, &QPushButton::clicked, this, &CSelectListItemWidget::onBtnRemoveClicked);
}

CSelectListItemWidget::~CSelectListItemWidget()
{
    delete ui;
}

void CSelectListItemWidget::setIcon(const QPixmap &picture, bool square)
{
    if (square)
        ui->labelIcon->disableRoundClip();
    ui->labelIcon->setPixmap(picture);
    fitPixmapInLabel(ui->labelIcon, picture);
}

void CSelectListItemWidget::setIconPath(const QString &name)
{
    const QPixmap picture(QStringLiteral(":") + name);
    ui->labelIcon->setPixmap(picture);
    fitPixmapInLabel(ui->labelIcon, picture);
}

void CSelectListItemWidget::setAvatar(qint64 userId, bool square)
{
    if (square)
        ui->labelIcon->disableRoundClip();
    m_id = userId;
    ui->labelIcon->setUserId(userId);
}

void CSelectListItemWidget::setTitle(const QString &title)
{
    ui->labelName->setElidedText(title);
}

QString CSelectListItemWidget::title() const
{
    return ui->labelName->toolTip();
}

void CSelectListItemWidget::setRemoveButtonVisible(bool visible)
{
    ui->removeButton->setVisible(visible);
}

void CSelectListItemWidget::setChecked(bool checked)
{
    m_checked = checked;
    applyStatus();
}

void CSelectListItemWidget::applyStatus()
{
    ui->widget->setProperty("status", m_checked ? "select" : "normal");
    ui->widget->style()->unpolish(ui->widget);
    ui->widget->style()->polish(ui->widget);
}

void CSelectListItemWidget::onBtnRemoveClicked()
{
    if (m_removable)
        emit signal_removeclicked(m_id);
    else
        CTools::showTip(m_notRemovableTip, false, nullptr);
}
