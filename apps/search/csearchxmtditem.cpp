/*
 * Shows a project or company hit and opens it in two steps: a click sends an entry request and
 * keeps its tag, and the manager's signal later brings the answer, which navigates only when the
 * tag matches and the code is 0.
 */
#include <apps/search/csearchxmtditem.h>

#include <apps/search/searchnavigate.h>
#include <data/projects/cprojectmanager.h>

#include <QLabel>

CSearchXmtdItem::CSearchXmtdItem(QWidget *parent)
    : CSearchHitRow(parent)
{
    iconLabel()->setStyleSheet(
        QStringLiteral("QLabel{image: url(:/style/blue/xiangmu/project_Project list_project_n.png);}"));
    // The manager is one shared object, so a row also hears the answers to other rows' requests;
    // the slot sorts them out by the tag.
    connect(CProjectManager::instance(), &CProjectManager::signal_entryDecided, this,
        &CSearchXmtdItem::onResponseIsGoIntoItem);
}

void CSearchXmtdItem::setData(const QString &keyword, const TaskSummaryBean &project)
{
    // A row kept for another project forgets the entry it waits on.
    if (project.id != m_project.id)
        m_entryTag.clear();
    // Stored only after the comparison above, which needs the previous project's id.
    m_project = project;
    setTitle(keyword, project.title);
    secondLine()->setText(QStringLiteral("负责人：%1").arg(project.managerName));
    if (project.tcategory == searchnav::kCompanyCategory)
        iconLabel()->setStyleSheet(
            QStringLiteral("QLabel{image: url(:/style/blue/search/top_search_list_team_n.png);}"));
    else if (project.tcategory == 0 && project.parentId != 0)
        iconLabel()->setStyleSheet(
            QStringLiteral("QLabel{image: url(:/style/blue/search/top_search_list_subproject_n.png);}"));
    else if (project.tcategory == 0)
        iconLabel()->setStyleSheet(
            QStringLiteral("QLabel{image: url(:/style/blue/xiangmu/project_project_n.png);}"));
}

void CSearchXmtdItem::openItem()
{
    // Another click overwrites the tag, and the row then waits on the later request.
    m_entryTag = searchnav::askEntry(m_project.id);
}

void CSearchXmtdItem::onResponseIsGoIntoItem(const QVariantMap &asked, int code)
{
    if (!isVisible() || !searchnav::isOwnAnswer(m_entryTag, asked))
        return;
    // Cleared before navigating, so the same answer delivered again meets an empty tag and opens
    // nothing.
    m_entryTag.clear();
    if (code == 0)
        searchnav::postProject(m_project.id, m_project.tcategory);
}
