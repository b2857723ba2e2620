// The page "商城" (navigation id 14): a banner and one card per outside web
// shop, each with a button that opens the shop in the system browser.
//
// The cards and the banner sentence are a deployment's own: the [Shop]
// section of config.ini (banner=, cards\size=, cards\N\title=,
// cards\N\description=, cards\N\url=). Without the section the client shows
// two neutral sample cards; "cards\size=0" shows "当前没有商城". An address
// may hold {phone}, {pname} and {account}, filled with the user's data,
// percent-encoded; the user's token is never put into one, and only http and
// https addresses are opened. GUI thread only.
#pragma once

#include <app/mainpages/imainpage.h>

#include <QList>
#include <QString>
#include <QWidget>

class CLoadingBaseWidget;
class CScrollWidget;
class QLabel;
class QPushButton;

struct ShopCard
{
    QString title;
    QString description;
    QString url; // with placeholders
};

struct ShopSettings
{
    QString banner;
    QList<ShopCard> cards;
};

// The [Shop] section of the config.ini at `iniPath` (the shipped samples
// when the file has none).
ShopSettings readShopSettings(const QString &iniPath);
// The card's address with the user's data filled in; empty when the result
// is not an http or https address.
QString shopAddress(
    const QString &pattern, const QString &phone, const QString &pname, const QString &account);

class CShopItem : public QWidget
{
    Q_OBJECT
public:
    explicit CShopItem(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void setDescription(const QString &description);
    void setUrl(const QString &url);
    QString url() const { return m_url; }

private slots:
    void onBtnOpenClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_description;
    QString m_url;
};

class CShopPageWidget : public QWidget, public IMainPage
{
    Q_OBJECT
public:
    explicit CShopPageWidget(QWidget *parent = nullptr);
    // Cards from these settings instead of config.ini (tests).
    CShopPageWidget(const ShopSettings &settings, QWidget *parent);
    void navigate(NavigateParam &param) override;
    int cardCount() const;
    CScrollWidget *cardArea() const { return m_cards; }
    CLoadingBaseWidget *cardHolder() const { return m_holder; }

private:
    void build(const ShopSettings &settings);

    CLoadingBaseWidget *m_holder = nullptr;
    CScrollWidget *m_cards = nullptr;
};
