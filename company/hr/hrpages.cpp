/*
 * Falls back to an empty-state page when the factory has none for the key, so callers get a widget
 * to show.
 */
#include <company/hr/hrpages.h>

#include <company/teampages/cteampagefactory.h>
#include <company/workspace/cteamemptypage.h>

namespace hrpages {

QWidget *tabPage(const QString &key, const QString &objectName, QWidget *parent)
{
    QWidget *page = CTeamPageFactory::createPage(key, parent);
    if (!page)
        page = new CTeamEmptyPage(parent);
    // Applies to both kinds of page, so lookups and style rules by name work either way.
    page->setObjectName(objectName);
    return page;
}

} // namespace hrpages
