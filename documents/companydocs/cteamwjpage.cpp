/*
 * Configures the shared owner documents page for companies: a setup record and a CTeamWJExplorer
 * go to the base constructor, and the overrides tie the page to the team manager. setTeamId hands
 * a new id to setOwner, ownerRecord looks up the current owner's record, and an arriving company
 * detail goes to onOwnerDetail.
 */
#include "cteamwjpage.h"

#include "cteamwjexplorer.h"

#include <data/organisation/cteammanager.h>

namespace {

COwnerDocPage::Setup companySetup()
{
    COwnerDocPage::Setup setup;
    setup.pageTag = 1;
    setup.recycleKind = 14;
    setup.moveMode = 2;
    setup.permissionOwnerKind = 5;
    setup.newTitle = QStringLiteral("公司文档");
    setup.chooserBelowLeft = true;
    setup.readOnlyUploadShowsPath = false;
    setup.downloadFlightX = 480;
    return setup;
}

} // namespace

CTeamWJPage::CTeamWJPage(QWidget *parent)
    : COwnerDocPage(new CTeamWJExplorer, companySetup(), parent)
{
    setObjectName(QStringLiteral("CTeamWJPage"));
    resize(884, 905);
    explorer()->setHeaderColumns({{1, QStringLiteral("标记"), 0}, {4, QStringLiteral("上传者"), 0},
                                     {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 80}},
        false);
    explorer()->setDocKind(11);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamWJPage::onResponseGetProjectDetial);
}

CTeamWJExplorer *CTeamWJPage::list() const
{
    // The cast holds because the constructor gives the base this very explorer type.
    return static_cast<CTeamWJExplorer *>(explorer());
}

void CTeamWJPage::setTeamId(qint64 id)
{
    if (id == ownerId())
        return;
    ITeamPage::setTeamId(id);
    setOwner(id);
}

void CTeamWJPage::activate()
{
    retryFailedLoad();
}

void CTeamWJPage::onResponseGetProjectDetial(qlonglong id)
{
    onOwnerDetail(id);
}

bool CTeamWJPage::ownerRecord(TaskBo &out) const
{
    return CTeamManager::instance()->teamById(out, ownerId());
}
