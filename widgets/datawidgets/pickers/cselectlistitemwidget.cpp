#include "cselectlistitemwidget.h"
#include "ui_cselectlistitemwidget.h"

#include <core/screenpictures.h>

#include <widgets/ctools.h>

#include <QStyle>

void fitPixmapInLabel(QLabel *label, const QPixmap &picture)
{
    // A twice-size picture is its half size in the label's units.
    const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatioF();
    if (size.width() > label->width() || size.height() > label->height())
        label->setScaledContents(true);
}

const QString &CSelectListItemWidget::rowsStyleSheet()
{
    static const QString sheet = QStringLiteral(
        "CSelectListItemWidget QWidget#widget[status=\"normal\"]{background-color: #ffffff;}"
        "CSelectListItemWidget QWidget#widget[status=\"normal\"]:hover{background-color: #f8f8f8;}"
        "CSelectListItemWidget QWidget#widget[status=\"select\"]{background-color: #dbdbdb;}"
        "CSelectListItemWidget QWidget#widget[status=\"select\"]:hover{background-color: #dbdbdb;}"
        "CSelectListItemWidget QLabel#labelIcon{border:none;}"
        "CSelectListItemWidget QLabel#labelName{font: 14px \"微软雅黑\";color: rgb(102, 102, 102);"
        "background-color: transparent;border: none;}"
        "CSelectListItemWidget QToolTip{border: 1px solid #dbdbdb;border-radius: 3px;"
        "background-color: #f9f8fd;color: #666666;font: 14px \"微软雅黑\";}"
        "CSelectListItemWidget QPushButton#removeButton{border: none;background-color: transparent;"
        "background-image: url(:/style/blue/yunpan/yunpan_btn_delete_n.png);background-position: center;"
        "background-repeat: no-repeat;border-radius: 3px;}"
        "CSelectListItemWidget QPushButton#removeButton:hover{"
        "background-image: url(:/style/blue/yunpan/yunpan_btn_delete_h.png);}");
    return sheet;
}

CSelectListItemWidget::CSelectListItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CSelectListItemWidget)
{
    ui->setupUi(this);
    ui->removeButton->hide();
    // The name's font comes from the viewport's sheet: taken now, the name
    // is cut for that font from its first setting, as it was when the row
    // carried its own sheets.
    ui->widget->setProperty("status", "normal");
    ensurePolished();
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
    // A refilled row shows no person's avatar over its picture.
    ui->labelIcon->setUserId(0);
    ui->labelIcon->setScaledContents(false);
    ui->labelIcon->setPixmap(picture);
    fitPixmapInLabel(ui->labelIcon, picture);
}

bool CSelectListItemWidget::isSquare() const
{
    return !ui->labelIcon->isRoundClip();
}

void CSelectListItemWidget::setIconPath(const QString &name)
{
    const QPixmap picture = screenpictures::load(QStringLiteral(":") + name);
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
    // A look polished again costs as much as the row's first; the picked set
    // comes back to every made row on each pick.
    if (checked == m_checked)
        return;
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
