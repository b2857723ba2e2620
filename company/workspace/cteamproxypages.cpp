/*
 * Each constructor hands its class's work type and an object name to the shared base and adds
 * nothing of its own. kWorkType is a static constant, so it can be used before the base is
 * constructed.
 */
#include <company/workspace/cteamproxypages.h>

// The one proxy with an object name of its own; the other eleven all pass "proxyPage", so an
// object name alone does not tell those apart, while the work type does.
CTeamWjProxyPage::CTeamWjProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyWjPage"), parent)
{
}

// A further work type needs its own kWorkType and the same forwarding constructor.
CTeamXmsProxyPage::CTeamXmsProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamTdgzProxyPage::CTeamTdgzProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamZzjgProxyPage::CTeamZzjgProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamWfqdProxyPage::CTeamWfqdProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamWspdProxyPage::CTeamWspdProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamKhzlProxyPage::CTeamKhzlProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamRlfxProxyPage::CTeamRlfxProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamXmtjProxyPage::CTeamXmtjProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamKhglProxyPage::CTeamKhglProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamGpglProxyPage::CTeamGpglProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}

CTeamKhtjProxyPage::CTeamKhtjProxyPage(QWidget *parent)
    : CTeamBaseProxyPage(kWorkType, QStringLiteral("proxyPage"), parent)
{
}
