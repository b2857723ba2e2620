/*
 * Fills a designed form with one card's texts and pictures, and turns a mouse press on its
 * widget_bag into opening the stored address. Until setUrl has stored an address, a press does
 * nothing.
 */
#include "cbackstageitem.h"

#include "backstagecards.h"
#include "ui_cbackstageitem.h"

#include <app/mainpages/logcategories.h>
#include <data/documents/cofficehelper.h>

#include <QDebug>
#include <QEvent>

CBackstageItem::CBackstageItem(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CBackstageItem>())
{
    ui->setupUi(this);
    ui->widget_bag->installEventFilter(this);
}

CBackstageItem::~CBackstageItem() = default;

void CBackstageItem::setTitle(const QString &title)
{
    ui->label_title->setText(title);
}

void CBackstageItem::setDescription(const QString &description)
{
    ui->label_description->setText(description);
}

void CBackstageItem::setImages(const QString &background, const QString &icon)
{
    // The selector by object name keeps the picture on this one widget; a bare border-image would
    // be inherited by its children.
    ui->widget_img_bk->setStyleSheet(
        QStringLiteral("QWidget#widget_img_bk{border-image:url(%1);}").arg(background));
    ui->label_img_icon->setStyleSheet(
        QStringLiteral("QLabel#label_img_icon{background-image:url(%1);}").arg(icon));
}

bool CBackstageItem::eventFilter(QObject *watched, QEvent *event)
{
    // An empty address is ignored silently, while one that is not a web address leaves a warning
    // in the log.
    if (watched == ui->widget_bag && event->type() == QEvent::MouseButtonPress && !m_address.isEmpty()) {
        if (backstage::isWebAddress(m_address))
            openWebUrl(m_address);
        else
            qCWarning(lcMainWindow) << "back-office card: not a web address, not opened:" << m_address;
    }
    // The press is not swallowed: the base filter returns false, so widget_bag still handles it.
    return QWidget::eventFilter(watched, event);
}
