#include "chatwindowopeners.h"

#include <app/mainpages/mainwindowhooks.h>
#include <contacts/ccontactinfowidget.h>
#include <contacts/cteaminfowidget.h>
#include <widgets/showwidgetbyname.h>

namespace chatwindowopeners {

void install()
{
    // The forward picker is the documents library's (documentopeners.cpp):
    // only the cards are set here.
    mainwindowhooks::ChatWindows &windows = mainwindowhooks::chatWindows();
    windows.contactCard = [](qint64 personId) {
        auto *card = qobject_cast<CContactInfoWidget *>(ShowWidgetByName<CContactInfoWidget>(
            QStringLiteral("CContactInfoWidget"), QStringLiteral("资料")));
        if (!card)
            return;
        // The chat button opens the conversation on the contacts page.
        card->setChatByNavigation(true);
        card->setUserId(personId);
    };
    windows.teamCard = [](qint64 id, bool byChatKey, int kind) {
        auto *dialog = qobject_cast<CTeamInfoWidget *>(
            ShowWidgetByName<CTeamInfoWidget>(QStringLiteral("CTeamInfoWidget"), QStringLiteral("资料")));
        if (!dialog)
            return;
        if (byChatKey)
            dialog->showGroupByTeamKey(id, kind);
        else
            dialog->showGroup(id, kind);
    };
}

} // namespace chatwindowopeners

namespace {

// The program links this library's objects whole (orv_link_main_pages), so
// this runs at its start.
const bool g_installed = (chatwindowopeners::install(), true);

} // namespace
