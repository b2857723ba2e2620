// The back-office page (navigation id 15): a grid of cards, one per web
// console of the company's administration, each opening its login address
// in the browser. The cards come from backstage::configuredCards and are
// built once; the page sends no request.
#pragma once

#include <app/mainpages/imainpage.h>
#include <app/mainwindow/backstage/backstagecards.h>
#include <app/mainwindow/backstage/cbackstageitem.h>

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class CBackstagePageWidget;
}

class CScrollWidget;

class CBackstagePageWidget : public QWidget, public IMainPage
{
    Q_OBJECT
public:
    explicit CBackstagePageWidget(QWidget *parent = nullptr);
    // The page with the given cards (tests, other configurations).
    CBackstagePageWidget(const QList<BackstageCard> &cards, QWidget *parent);
    ~CBackstagePageWidget() override;

    QList<CBackstageItem *> cards() const;
    bool showsNoData() const;

private:
    void initPage(const QList<BackstageCard> &cards);

    std::unique_ptr<Ui::CBackstagePageWidget> ui;
    CScrollWidget *m_cardArea = nullptr;
    // The card area owns them (in its scene), in the configured order.
    QList<QPointer<CBackstageItem>> m_cards;
};
