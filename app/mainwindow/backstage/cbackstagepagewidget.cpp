/*
 * Shows the given cards in a scroll area, or a no-data notice when there are none. All the work
 * happens in the constructor, through initPage; afterwards the page only answers questions about
 * what it shows. The public constructor without cards delegates to the other, so both build the
 * page alike.
 */
#include "cbackstagepagewidget.h"

#include "cbackstageitem.h"
#include "ui_cbackstagepagewidget.h"

#include <core/cnavigatemanager.h>
#include <widgets/cards/cscrollwidget.h>

#include <QLabel>
#include <QStackedWidget>

CBackstagePageWidget::CBackstagePageWidget(QWidget *parent)
    : CBackstagePageWidget(backstage::configuredCards(), parent)
{
}

CBackstagePageWidget::CBackstagePageWidget(const QList<BackstageCard> &cards, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CBackstagePageWidget>())
{
    ui->setupUi(this);
    initPage(cards);
    CNavigateManager::instance()->clear();
}

CBackstagePageWidget::~CBackstagePageWidget() = default;

void CBackstagePageWidget::initPage(const QList<BackstageCard> &cards)
{
    m_cardArea = new CScrollWidget(this);
    ui->widget_items->setDataWidget(m_cardArea);
    m_cardArea->setContentStyleSheet(QStringLiteral("background-color: #f8f8f8;"));
    ui->widget_items->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/postbox_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("当前没有后台"));
    ui->widget_items->showResultPage(false);
    ui->widget_items->showLoadingPage();
    for (const BackstageCard &card : cards) {
        // Created without a parent, since addItemWidget hands the card to the scroll area, which
        // owns it from then on.
        auto *item = new CBackstageItem;
        item->setTitle(card.title);
        item->setDescription(card.description);
        item->setImages(card.backgroundImage, card.iconImage);
        item->setUrl(card.address);
        m_cardArea->addItemWidget(item);
        m_cards.append(item);
    }
    // Replaces the loading page set above. An empty list passes false, which selects the no-data
    // notice.
    ui->widget_items->showResultPage(!cards.isEmpty());
}

QList<CBackstageItem *> CBackstagePageWidget::cards() const
{
    QList<CBackstageItem *> cards;
    // A card destroyed by its owner reads as null here and is left out, so the result can be
    // shorter than the list the page was built from.
    for (const QPointer<CBackstageItem> &card : m_cards)
        if (card)
            cards.append(card);
    return cards;
}

bool CBackstagePageWidget::showsNoData() const
{
    // isVisibleTo asks whether the area would show if widget_items did, so the answer also holds
    // while the page itself is hidden.
    return !m_cardArea->isVisibleTo(ui->widget_items);
}
