/*
 * Holds two pages in a stack and puts one in view according to the user's role in the company.
 * Both pages receive each new company id, but activate reaches just the one in view. choosePage
 * makes the decision for setTeamId and for the company details reply.
 */
#include <company/hr/cteamdtbasepage.h>

#include <company/hr/cteamcydtpage.h>
#include <company/hr/hrpages.h>
#include <data/organisation/cteammanager.h>

#include <QHBoxLayout>
#include <QStackedWidget>

CTeamDTBasePage::CTeamDTBasePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamDTBasePage"));
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_members = new CTeamCYDTPage(m_stack);
    m_work = hrpages::tabPage(QStringLiteral("CTeamGZDTPage"), QStringLiteral("gzdtpage"), m_stack);
    // The order matters: choosePage relies on the member page being index 0 and the work page
    // index 1.
    m_stack->addWidget(m_members);
    m_stack->addWidget(m_work);
    row->addWidget(m_stack);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        &CTeamDTBasePage::onResponseGetProjectDetial);
}

void CTeamDTBasePage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    teamId = id;
    // Reads the new teamId, so it follows the assignment. Its result is not needed, as loading is
    // left to activate.
    choosePage();
    for (int i = 0; i < m_stack->count(); ++i) {
        // ITeamPage is a second base beside QWidget, so a dynamic_cast is needed; a page that does
        // not implement it is skipped.
        if (auto *page = dynamic_cast<ITeamPage *>(m_stack->widget(i)))
            page->setTeamId(id);
    }
}

void CTeamDTBasePage::activate()
{
    if (auto *page = dynamic_cast<ITeamPage *>(m_stack->currentWidget()))
        page->activate();
}

void CTeamDTBasePage::onResponseGetProjectDetial(qint64 id)
{
    // The id is tested first, so a reply for another company never switches the page.
    if (id != teamId || !choosePage())
        return;
    // The role changed while shown: the page now in view loads; a hidden
    // frame's page loads at its next activation.
    if (isVisible())
        activate();
}

bool CTeamDTBasePage::choosePage()
{
    const int index = CTeamManager::instance()->myTeamRole(teamId) ? 0 : 1;
    if (index == m_stack->currentIndex())
        return false;
    m_stack->setCurrentIndex(index);
    return true;
}
