/*
 * Fills its area with one widget, the chart made by the hooks or else CTeamEmptyPage, and passes
 * company changes and activations on to the chart.
 */
#include <company/statistics/cteamxmlbpage.h>

#include <company/workspace/cteamemptypage.h>

#include <QVBoxLayout>

CTeamXMLBPage::CTeamXMLBPage(QWidget *parent)
    : QWidget(parent)
    , m_hooks(teamcharts::projectsGantt())
{
    setObjectName(QStringLiteral("CTeamXMLBPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_hooks.create)
        m_chart = m_hooks.create(this);
    if (m_chart) {
        m_chart->setObjectName(QStringLiteral("tGantt"));
        column->addWidget(m_chart);
    } else {
        column->addWidget(new CTeamEmptyPage(this));
    }
}

void CTeamXMLBPage::setTeamId(qint64 id)
{
    if (id == teamId)
        return;
    // Stored even without a chart, so the comparison above holds in both cases.
    teamId = id;
    if (m_chart && m_hooks.setScope)
        m_hooks.setScope(m_chart, id);
}

// Without a chart or a reloadData hook, activation does nothing.
void CTeamXMLBPage::activate()
{
    if (m_chart && m_hooks.reloadData)
        m_hooks.reloadData(m_chart);
}
