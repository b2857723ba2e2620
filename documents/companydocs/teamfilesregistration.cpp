// The company workbench's file proxy (work type 3) builds the company files
// page the first time it is shown.
#include <company/teampages/cteampagefactory.h>
#include <documents/companydocs/cteamfileswidget.h>

ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(3), CTeamFilesWidget);
