/*
 * Turns a mouse release on either of the menu's two entries into its action. The event filter
 * hides the menu and then calls openCompanyInfo() or confirmExit(); leaving goes on to
 * onExitXmSelected() only after the warning's OK. Both actions read CTeamPageWidget::currentTeamId
 * at the moment they need it, so the menu keeps no company id of its own.
 */
#include "ui_ctdsettingselectwidget.h"
#include <company/workspace/ctdsettingselectwidget.h>

#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamsettingwidget.h>
#include <company/workspace/teamactiontips.h>
#include <data/organisation/cteammanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QEvent>

CTdSettingSelectWidget::CTdSettingSelectWidget(QWidget *parent)
    : CTeamPopup(parent)
    , ui(new Ui::CTdSettingSelectWidget)
{
    ui->setupUi(this);
    ui->tdxxWidget->installEventFilter(this);
    ui->tctdWidget->installEventFilter(this);
}

CTdSettingSelectWidget::~CTdSettingSelectWidget() = default;

bool CTdSettingSelectWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == ui->tdxxWidget || watched == ui->tctdWidget)) {
        // Hidden first, so the menu is gone before a dialog opens.
        hide();
        if (watched == ui->tdxxWidget)
            openCompanyInfo();
        else
            confirmExit();
        event->accept();
        return true;
    }
    return CTeamPopup::eventFilter(watched, event);
}

void CTdSettingSelectWidget::openCompanyInfo()
{
    if (auto *dialog = qobject_cast<CTeamSettingWidget *>(ShowWidgetByName<CTeamSettingWidget>(
            QStringLiteral("CTeamSettingWidget"), QStringLiteral("设置"))))
        dialog->setTeamId(CTeamPageWidget::currentTeamId);
}

void CTdSettingSelectWidget::confirmExit()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("退出提醒")));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("确定要退出当前公司？"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CTdSettingSelectWidget::onExitXmSelected);
}

void CTdSettingSelectWidget::onExitXmSelected()
{
    // Read once, so the tip, the expectation and the request all concern the same company.
    const qint64 teamId = CTeamPageWidget::currentTeamId;
    TaskBo company;
    const QString tip = CTeamManager::instance()->teamById(company, teamId)
        ? QStringLiteral("你已退出公司%1").arg(company.summaryBean.title)
        : QStringLiteral("你已退出公司");
    // Registered before QuitTeam(), so the tip is already in place when the answer comes.
    teamactiontips::expect(CTeamManager::TeamActionQuit, teamId, tip);
    CTeamManager::instance()->QuitTeam(teamId);
}
