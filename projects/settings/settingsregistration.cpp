// The settings panel and the sub-project list join the project page's header
// when the program starts, and the project cards its page without a project:
// the page knows them, and they the page, only through the tab contract.
// The chat team's information dialog opens the team-to-project dialog
// through the opener installed here (app/mainpages/windowopeners.h), as the
// contacts library does not link the project dialogs.
#include <projects/pagetabs/cprojecttabregistry.h>
#include <projects/settings/cgrtdprowidget.h>
#include <projects/settings/cteamtoproject.h>
#include <projects/settings/cxmsettingwidget.h>
#include <projects/settings/czxmlistwidget.h>

#include <app/mainpages/windowopeners.h>
#include <core/records/taskbo.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/currentproject.h>
#include <widgets/showwidgetbyname.h>

#include <QPointer>
#include <QPushButton>

namespace {

// One panel per page, made on first use and kept while the page lives.
void openSettingsPanel(IProjectPageHost *host, QPushButton *button)
{
    static QPointer<CXmSettingWidget> panel;
    static QPointer<QObject> owner;
    QObject *page = host->hostObject();
    if (!panel || owner != page) {
        delete panel;
        panel = new CXmSettingWidget;
        owner = page;
        QObject::connect(page, &QObject::destroyed, panel, &QObject::deleteLater);
    }
    panel->setProject(currentProjectId());
    const QPoint local(
        int(button->x() + 1.5 * button->width() - panel->width()), button->y() + button->height());
    panel->move(button->parentWidget()->mapToGlobal(local));
    panel->show();
    panel->raise();
    panel->activateWindow();
}

// The list shows the parent of a sub-project, unless the user is not one of
// the parent's members.
void openSubProjects(IProjectPageHost *host, QPushButton *)
{
    TaskBo current;
    if (!CProjectManager::instance()->projectById(current, currentProjectId(), false))
        return;
    qint64 root = current.summaryBean.id;
    const qint64 parentId = current.summaryBean.parentId;
    if (parentId != 0) {
        TaskBo parent;
        const bool cached = CProjectManager::instance()->projectById(parent, parentId, false);
        if (!cached || parent.isMember(CUserManager::instance()->currentUserId()))
            root = parentId;
    }
    auto *popup = dynamic_cast<CZXMListWidget *>(
        ShowWidgetByName<CZXMListWidget>(QStringLiteral("CZXMListWidget"), QStringLiteral("提醒")));
    if (!popup)
        return;
    popup->setProjectId(root);
    QObject::connect(popup, &CZXMListWidget::signal_projectClicked, host->hostObject(),
        [host](qint64 projectId) { host->openProject(projectId); });
}

const bool g_registered = [] {
    CProjectTabRegistry::registerHeaderAction(CProjectTabRegistry::SettingButton, openSettingsPanel);
    CProjectTabRegistry::registerHeaderAction(CProjectTabRegistry::SubProjectsButton, openSubProjects);
    CProjectTabRegistry::registerEmptyPage([](IProjectPageHost *host, QWidget *parent) {
        auto *panel = new CGRTDProWidget(parent);
        QObject::connect(panel, &CGRTDProWidget::signal_projectClicked, host->hostObject(),
            [host](qint64 projectId) { host->openProject(projectId); });
        return panel;
    });
    windowopeners::setTeamToProject(
        [](QWidget *dialog, qint64 recordId, const QString &name, const QVariant &members) {
            return static_cast<QWidget *>(CTeamToProject::open(dialog, recordId, name, members));
        });
    return true;
}();

} // namespace
