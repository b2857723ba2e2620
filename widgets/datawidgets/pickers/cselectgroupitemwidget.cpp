#include "cselectgroupitemwidget.h"
#include "ui_cselectgroupitemwidget.h"

#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>

namespace {
QIcon arrowIcon(bool expanded)
{
    return QIcon(expanded ? QStringLiteral(":/style/blue/contacts/people list_icon_active.png")
                          : QStringLiteral(":/style/blue/contacts/people list_icon.png"));
}
} // namespace

CSelectGroupItemWidget::CSelectGroupItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CSelectGroupWidget)
{
    ui->setupUi(this);
    // The row is as wide as its tree's column, however narrow the tree: the
    // add-all at its right end stays in view, left of the scroll bar, and
    // the texts are cut instead. (At its fixed 280 a row overran a tree of
    // 260 and the scroll bar covered half the button.)
    setMinimumWidth(0);
    ui->label->setIcon(arrowIcon(false));
    ui->addAllButton->hide();
    // A click leaves the keyboard on the button; Enter then belongs to the
    // dialog's own button, not to another add-all or toggle.
    ui->label->setAutoDefault(false);
    ui->addAllButton->setAutoDefault(false);
    ui->widget_2->hide();
    ui->infolabel->hide();
    connect(ui->addAllButton, &QPushButton::clicked, this, &CSelectGroupItemWidget::signal_selectallclicked);
}

CSelectGroupItemWidget::~CSelectGroupItemWidget()
{
    delete ui;
}

void CSelectGroupItemWidget::setTitle(const QString &title)
{
    ui->labelName->setElidedText(title);
}

QString CSelectGroupItemWidget::title() const
{
    return ui->labelName->toolTip();
}

void CSelectGroupItemWidget::setInfo(const QString &info)
{
    ui->infolabel->show();
    ui->infolabel->setElidedText(info);
}

void CSelectGroupItemWidget::setIcon(const QPixmap &picture, bool square)
{
    if (square)
        ui->labelIcon->disableRoundClip();
    ui->widget_2->show();
    ui->labelIcon->setPixmap(picture);
    fitPixmapInLabel(ui->labelIcon, picture);
}

void CSelectGroupItemWidget::setSubGroupIndent()
{
    ui->horizontalLayout_5->setContentsMargins(20, 0, 20, 0);
}

void CSelectGroupItemWidget::setArrowVisible(bool visible)
{
    ui->label->setVisible(visible);
}

void CSelectGroupItemWidget::updateArrow(bool expanded)
{
    m_expanded = expanded;
    ui->label->setIcon(arrowIcon(expanded));
}

void CSelectGroupItemWidget::setExpanded(bool expanded)
{
    updateArrow(expanded);
    emit signal_itemClicked(expanded);
}

void CSelectGroupItemWidget::on_label_clicked()
{
    setExpanded(!m_expanded);
}

void CSelectGroupItemWidget::enterEvent(QEvent *event)
{
    if (m_addAllEnabled)
        ui->addAllButton->show();
    QWidget::enterEvent(event);
}

void CSelectGroupItemWidget::leaveEvent(QEvent *event)
{
    if (m_addAllEnabled)
        ui->addAllButton->hide();
    QWidget::leaveEvent(event);
}
