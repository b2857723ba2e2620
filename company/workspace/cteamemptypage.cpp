/*
 * Fills a white page with a CNoDataWidget held at the top centre.
 */
#include <company/workspace/cteamemptypage.h>

#include <widgets/lists/cnodatawidget.h>

#include <QHBoxLayout>

CTeamEmptyPage::CTeamEmptyPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTeamEmptyPage"));
    // A QWidget subclass needs this attribute to paint a background set by style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CTeamEmptyPage{background-color: rgb(255, 255, 255);}"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CNoDataWidget(this), 0, Qt::AlignHCenter | Qt::AlignTop);
}
