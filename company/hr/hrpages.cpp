#include <company/hr/hrpages.h>

#include <company/workspace/cteamemptypage.h>
#include <company/workspace/cteampagefactory.h>

namespace hrpages {

QWidget *tabPage(const QString &key, const QString &objectName, QWidget *parent)
{
    QWidget *page = CTeamPageFactory::createPage(key, parent);
    if (!page)
        page = new CTeamEmptyPage(parent);
    page->setObjectName(objectName);
    return page;
}

} // namespace hrpages
