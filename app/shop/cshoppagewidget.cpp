/*
 * Builds the shop page from a settings record and opens a card's address when its button is
 * clicked. The settings come from readShopSettings or straight from the caller, and build() turns
 * each card into a CShopItem. On the way shopAddress fills in the user's data and yields an empty
 * text for an address it refuses. That empty text is carried to the click, where it means "do
 * nothing". Both constructors end in build(), which creates the holder and the scroll area that
 * the other methods rely on.
 */
#include "cshoppagewidget.h"

#include <core/cconfigmanager.h>
#include <core/cnavigatemanager.h>
#include <data/documents/cofficehelper.h>
#include <data/organisation/cusermanager.h>
#include <widgets/cards/cscrollwidget.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStyleOption>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The 5 px border is the shadow itself. Frames using it give their layout 5 px margins, so that
// the content sits inside the border; change both together.
const QString kShadow = QStringLiteral("border: 5px solid qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
                                       "rgba(0,0,0,0), stop:1 rgba(0,0,0,20));");

// Used when the configuration defines no cards. The placeholders are left in, since build() sends
// these addresses through shopAddress like configured ones.
QList<ShopCard> sampleCards()
{
    return {{QStringLiteral("办公用品商城"),
                QStringLiteral("文具、耗材与办公设备，企业采购统一开票，支持按部门结算。"),
                QStringLiteral("https://shop.example.com/office?phone={phone}&name={pname}")},
        {QStringLiteral("企业服务市场"),
            QStringLiteral("财税、法务、人事与培训服务，按需选购，服务过程全程可查。"),
            QStringLiteral("https://market.example.com/services?account={account}")}};
}

// A QWidget subclass that overrides paintEvent has to draw its style sheet background itself; this
// asks the style to do it.
void paintStyled(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

} // namespace

ShopSettings readShopSettings(const QString &iniPath)
{
    ShopSettings settings;
    // Set before reading, as it is also the default passed to value() below: a file without a
    // banner key keeps this sentence.
    settings.banner = QStringLiteral("如需开通更多商城服务，请联系客服：400-000-0000");
    QSettings ini(iniPath, QSettings::IniFormat);
    // The codec has to be set before any value is read, or the Chinese texts would be decoded
    // wrongly.
    ini.setIniCodec("UTF-8");
    ini.beginGroup(QStringLiteral("Shop"));
    settings.banner = ini.value(QStringLiteral("banner"), settings.banner).toString();
    // Tests for the key rather than for a count of 0, which keeps two cases apart: no size key
    // gives the samples, while a size of 0 passes on to the loop, adds nothing and leaves the list
    // empty.
    if (!ini.contains(QStringLiteral("cards/size"))) {
        settings.cards = sampleCards();
        return settings;
    }
    const int count = ini.beginReadArray(QStringLiteral("cards"));
    for (int i = 0; i < count; ++i) {
        // Array indexes start at 0 here but at 1 in the file, so i = 0 reads cards\1\title. A key
        // missing from an entry gives an empty text, and the card is added all the same.
        ini.setArrayIndex(i);
        settings.cards.append({ini.value(QStringLiteral("title")).toString(),
            ini.value(QStringLiteral("description")).toString(),
            ini.value(QStringLiteral("url")).toString()});
    }
    ini.endArray();
    return settings;
}

// Replaces the placeholders first and judges the finished address, not the pattern. With phone
// "123" and pname "A&B", "?phone={phone}&name={pname}" becomes "?phone=123&name=A%26B", so a value
// cannot start a query field of its own.
QString shopAddress(
    const QString &pattern, const QString &phone, const QString &pname, const QString &account)
{
    QString address = pattern;
    const QList<QPair<QString, QString>> fields {{QStringLiteral("{phone}"), phone},
        {QStringLiteral("{pname}"), pname}, {QStringLiteral("{account}"), account}};
    // Encoding also turns braces into %7B and %7D, so a value that happens to contain "{account}"
    // is not taken for a placeholder in a later round. The encoded bytes are plain ASCII, which
    // makes the Latin-1 conversion lossless.
    for (const auto &field : fields)
        address.replace(field.first, QString::fromLatin1(QUrl::toPercentEncoding(field.second)));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A text without a host, such as a relative path, is refused along with other schemes; the
    // scheme was lowered before the comparison, so "HTTPS" passes.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return address;
}

// ------------------------------------------------------------------ card

CShopItem::CShopItem(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_description(new QLabel(this))
{
    setObjectName(QStringLiteral("CShopItem"));
    setFixedSize(410, 250);
    auto *bag = new QWidget(this);
    bag->setObjectName(QStringLiteral("widget_bag"));
    bag->setCursor(Qt::PointingHandCursor);
    bag->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget; a bare border rule would also apply to the card, the
    // labels and the button inside it.
    bag->setStyleSheet(QStringLiteral("QWidget#widget_bag{%1}").arg(kShadow));
    auto *card = new QWidget(bag);
    card->setObjectName(QStringLiteral("widget"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("QWidget#widget{background: white;} QWidget#widget:hover{background: #fafafa;}"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setStyleSheet(QStringLiteral("font: 18px \"微软雅黑\"; color: #00021E;"));
    m_description->setObjectName(QStringLiteral("label_description"));
    m_description->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\"; color: #666666;"));
    m_description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_description->setWordWrap(true);
    auto *open = new QPushButton(QStringLiteral("进入商城"), card);
    open->setObjectName(QStringLiteral("btnOpen"));
    open->setMinimumSize(160, 48);
    open->setCursor(Qt::PointingHandCursor);
    open->setStyleSheet(
        QStringLiteral("QPushButton{background: #4C84FF; color: white; font: 14px \"微软雅黑\";"
                       " border: none;}"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(20);
    texts->addWidget(m_title);
    // The stretch gives the description all spare height, which keeps the button row at the bottom
    // of the fixed-size card however short the text is.
    texts->addWidget(m_description, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(30, 30, 30, 20);
    cardLayout->addLayout(texts, 1);
    cardLayout->addLayout(buttons);
    auto *bagLayout = new QVBoxLayout(bag);
    bagLayout->setContentsMargins(5, 5, 5, 5);
    bagLayout->addWidget(card);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bag);
    connect(open, &QPushButton::clicked, this, &CShopItem::onBtnOpenClicked);
}

void CShopItem::setTitle(const QString &title)
{
    m_title->setText(title);
}

void CShopItem::setDescription(const QString &description)
{
    m_description->setText(description);
}

void CShopItem::setUrl(const QString &url)
{
    m_url = url;
}

// An empty address is what shopAddress returns for one it refused, so such a card is still shown
// but its button opens nothing.
void CShopItem::onBtnOpenClicked()
{
    if (!m_url.isEmpty())
        openWebUrl(m_url);
}

void CShopItem::paintEvent(QPaintEvent *)
{
    paintStyled(this);
}

// ------------------------------------------------------------------ page

CShopPageWidget::CShopPageWidget(QWidget *parent)
    : QWidget(parent)
{
    // The configuration file is searched for with the working directory and the program's own
    // directory as candidates.
    build(readShopSettings(
        CConfigManager::findConfigFile(QDir::currentPath(), QCoreApplication::applicationDirPath())));
}

CShopPageWidget::CShopPageWidget(const ShopSettings &settings, QWidget *parent)
    : QWidget(parent)
{
    build(settings);
}

// Meant to run once per page, from a constructor: it creates the layouts and sets m_holder and
// m_cards, which cardCount() uses without a null check.
void CShopPageWidget::build(const ShopSettings &settings)
{
    setObjectName(QStringLiteral("CShopPageWidget"));
    resize(1138, 688);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_bk"));
    background->setAttribute(Qt::WA_StyledBackground);
    background->setStyleSheet(QStringLiteral("QWidget#widget_bk{background: rgba(248, 248, 248, 1);}"));

    auto *bannerArea = new QWidget(background);
    bannerArea->setObjectName(QStringLiteral("widget"));
    // The heights add up: a 200 px banner plus the 5 px border above and below makes the 210 px
    // frame, and the 30 px top margin of the area makes 240. Changing one means changing the
    // others.
    bannerArea->setFixedHeight(240);
    auto *bannerShadow = new QWidget(bannerArea);
    bannerShadow->setObjectName(QStringLiteral("widget_header_bk"));
    bannerShadow->setAttribute(Qt::WA_StyledBackground);
    bannerShadow->setFixedHeight(210);
    bannerShadow->setStyleSheet(QStringLiteral("QWidget#widget_header_bk{%1}").arg(kShadow));
    auto *banner = new QWidget(bannerShadow);
    banner->setObjectName(QStringLiteral("widget_header"));
    banner->setAttribute(Qt::WA_StyledBackground);
    banner->setFixedHeight(200);
    banner->setStyleSheet(QStringLiteral("QWidget#widget_header{background: qlineargradient(x1:0, y1:0, "
                                         "x2:1, y2:0, stop:0 #409cf2, stop:1 #73bbff);"
                                         " border-image: url(:/style/blue/shop/shop_header_image.png);}"));
    auto *sentence = new QLabel(settings.banner, banner);
    sentence->setObjectName(QStringLiteral("label"));
    sentence->setStyleSheet(QStringLiteral("font: 20px \"微软雅黑\"; color: white; border-image: none;"
                                           " background: transparent;"));
    auto *bannerLayout = new QHBoxLayout(banner);
    bannerLayout->addStretch();
    bannerLayout->addWidget(sentence);
    bannerLayout->addStretch();
    auto *shadowLayout = new QVBoxLayout(bannerShadow);
    shadowLayout->setContentsMargins(5, 5, 5, 5);
    shadowLayout->addWidget(banner);
    auto *areaLayout = new QVBoxLayout(bannerArea);
    areaLayout->setContentsMargins(40, 30, 40, 0);
    areaLayout->addWidget(bannerShadow);

    auto *context = new QWidget(background);
    context->setObjectName(QStringLiteral("widget_context"));
    m_holder = new CLoadingBaseWidget(context);
    m_holder->setObjectName(QStringLiteral("widget_items"));
    auto *contextLayout = new QVBoxLayout(context);
    contextLayout->setContentsMargins(20, 10, 20, 0);
    contextLayout->addWidget(m_holder);

    auto *backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    backgroundLayout->setSpacing(0);
    backgroundLayout->addWidget(bannerArea);
    backgroundLayout->addWidget(context, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(background);

    m_cards = new CScrollWidget(m_holder);
    m_holder->setDataWidget(m_cards);
    m_cards->setStyleSheet(QStringLiteral("background-color: #f8f8f8;"));
    m_cards->setSpacing(Qt::Horizontal | Qt::Vertical, 30);
    m_holder->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/postbox_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("当前没有商城"));
    m_holder->showResultPage(false);
    m_holder->showLoadingPage();

    // The user's data is read once, so the addresses keep the values of this moment; later changes
    // to the user reach the cards only when a page is built anew.
    const PersonBean user = CUserManager::instance()->currentUserInfo().curUser;
    for (const ShopCard &card : settings.cards) {
        auto *item = new CShopItem;
        item->setTitle(card.title);
        item->setDescription(card.description);
        // {account} is filled with the user name, {phone} with the first phone field.
        item->setUrl(shopAddress(card.url, user.phone1, user.pname, user.username));
        m_cards->addItemWidget(item);
    }
    // Decided by the cards actually added: with none, the holder gets false and the text set by
    // setNoDataInfo applies.
    m_holder->showResultPage(m_cards->itemCount() > 0);
    CNavigateManager::instance()->clear();
}

// The cards are settled in build(), so a request has nothing to select or reload here.
void CShopPageWidget::navigate(NavigateParam &param)
{
    Q_UNUSED(param)
}

int CShopPageWidget::cardCount() const
{
    return m_cards->itemCount();
}
