#include <contacts/contactsopeners.h>

#include <contacts/ccontactinfowidget.h>

#include <app/mainpages/windowopeners.h>
#include <widgets/showwidgetbyname.h>

namespace {

QWidget *openContactCard(qint64 personId, QObject *context, std::function<void()> chat)
{
    auto *card = qobject_cast<CContactInfoWidget *>(
        ShowWidgetByName<CContactInfoWidget>(QStringLiteral("CContactInfoWidget"), QStringLiteral("资料")));
    if (!card)
        return nullptr;
    card->setUserId(personId);
    QObject *receiver = context ? context : card;
    // A card brought back for this opener chats for the latest request only.
    QObject::disconnect(card, &CContactInfoWidget::signal_chatclicked, receiver, nullptr);
    card->setChatByNavigation(!chat);
    if (chat)
        QObject::connect(card, &CContactInfoWidget::signal_chatclicked, receiver, std::move(chat));
    return card;
}

// The program links this library's objects whole (orv_link_main_pages), so
// this runs at its start.
const bool g_installed = (contactsopeners::install(), true);

} // namespace

void contactsopeners::install()
{
    windowopeners::setContactCard(openContactCard);
}
