/*
 * Fills the form of a notice row and reports what the user picks on it. The two review buttons and
 * the menu action all end in signal_controlclicked with the notice id; acting on it is left to the
 * receiver. The setters may be called again to show another notice in the same widget.
 */
#include "cnewsitemwidget.h"

#include "ui_cnewsitemwidget.h"

#include <core/formathelpers.h>

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>

CNewsItemWidget::CNewsItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CNewsItemWidget>())
{
    ui->setupUi(this);
    connect(ui->btnApprove, &QPushButton::clicked, this, [this] { onControlClicked(kActionApprove); });
    connect(ui->btnReject, &QPushButton::clicked, this, [this] { onControlClicked(kActionReject); });
}

CNewsItemWidget::~CNewsItemWidget() = default;

void CNewsItemWidget::setUserId(qint64 id)
{
    m_userId = id;
    ui->labelIcon->setUserId(id);
}

void CNewsItemWidget::setTitleText(const QString &text)
{
    ui->labelName->setToolTip(text);
    ui->labelName->setText(QFontMetrics(ui->labelName->font()).elidedText(text, Qt::ElideRight, kTitleWidth));
}

void CNewsItemWidget::setDescriptionText(const QString &text)
{
    // The whole text is kept because the label holds only the cut one, and setReviewControls has
    // to cut it again for another width.
    m_description = text;
    ui->labelMessage->setText(
        QFontMetrics(ui->labelMessage->font())
            .elidedText(text, Qt::ElideRight, m_review ? kReviewDescriptionWidth : kDescriptionWidth));
    ui->labelMessage->setToolTip(text);
}

void CNewsItemWidget::setReviewControls(bool shown)
{
    m_review = shown;
    ui->reviewWidget->setVisible(shown);
    // The room for the text changes with the controls: 190 pixels beside them, 310 without.
    setDescriptionText(m_description);
}

void CNewsItemWidget::setTime(const QDateTime &time)
{
    ui->labelDate->setText(formatDateTime(time));
}

void CNewsItemWidget::onControlClicked(int action)
{
    emit signal_controlclicked(m_id, action);
}

void CNewsItemWidget::onActionDelete()
{
    emit signal_controlclicked(m_id, kActionDelete);
}

void CNewsItemWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // Made at the first right click: a list makes many rows, few get one.
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        // The action is made once but reads m_id when triggered, so the same menu still reports
        // the right notice after the row was refilled with another.
        QAction *remove = new QAction(QStringLiteral("删除"), this);
        connect(remove, &QAction::triggered, this, &CNewsItemWidget::onActionDelete);
        m_menu->addAction(remove);
    }
    m_menu->popup(event->globalPos());
}
