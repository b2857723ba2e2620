// The chat, activity and members tabs join the project page when the
// program starts: the project page knows them, and they the page, only
// through the tab contract. The members tab's buttons and the header's
// members button open the member management dialog, whose choice the page's
// host turns into requests; the member cards open the work
// overview, the evaluation and the chat with the member, and the company's
// HR pages a member's evaluation (app/mainpages/windowopeners.h).
#include <projects/members/ccypjwidget.h>
#include <projects/members/cgzkkwidget.h>
#include <projects/members/cmemberitem.h>
#include <projects/members/cprjchatpage.h>
#include <projects/members/cprojectdynamicpage.h>
#include <projects/members/cpromemberswidget.h>
#include <projects/members/cxmcyglwidget.h>
#include <projects/pagetabs/cprojecttabregistry.h>

#include <app/mainpages/windowopeners.h>
#include <projects/currentproject.h>
#include <widgets/showwidgetbyname.h>

#include <QPushButton>

namespace {

void openMemberManagement(qint64 projectId, bool administrators)
{
    auto *dialog
        = dynamic_cast<CXmCyglWidget *>(ShowWidgetByName<CXmCyglWidget>(QStringLiteral("CXmCyglWidget"),
            administrators ? QStringLiteral("设置管理员") : QStringLiteral("成员管理")));
    if (!dialog)
        return;
    dialog->setProject(projectId, administrators);
    if (administrators)
        dialog->setTitleText(QStringLiteral("设置管理员"));
    else
        dialog->setWarnOnExisting(true);
    IProjectPageHost *host = CProjectTabRegistry::host();
    if (!host)
        return;
    QObject::connect(dialog, &CXmCyglWidget::signal_selectedmembers, host->hostObject(),
        [host, administrators](const QVariant &ids) {
            if (administrators)
                host->changeManagers(ids);
            else
                host->changeMembers(ids);
        });
}

QWidget *newMembersTab(QWidget *parent)
{
    auto *tab = new CProMembersWidget(parent);
    QObject::connect(tab, &CProMembersWidget::signal_editmembers, tab,
        [](qint64 projectId) { openMemberManagement(projectId, false); });
    QObject::connect(tab, &CProMembersWidget::signal_editmanagers, tab,
        [](qint64 projectId) { openMemberManagement(projectId, true); });
    return tab;
}

const bool g_registered = [] {
    CProjectTabRegistry::registerTabPage(
        CProjectTabRegistry::ChatTab, [](QWidget *parent) { return new CPrjChatPage(parent); });
    CProjectTabRegistry::registerTabPage(
        CProjectTabRegistry::StatusTab, [](QWidget *parent) { return new CProjectDynamicPage(parent); });
    CProjectTabRegistry::registerTabPage(CProjectTabRegistry::MembersTab, newMembersTab);
    CProjectTabRegistry::registerHeaderAction(CProjectTabRegistry::MembersButton,
        [](IProjectPageHost *, QPushButton *) { openMemberManagement(currentProjectId(), false); });
    CMemberItem::setDialogOpener([](const QString &className, qint64 memberId) {
        if (className == QLatin1String("CGzkkWidget")) {
            if (auto *dialog = dynamic_cast<CGzkkWidget *>(ShowWidgetByName<CGzkkWidget>(className)))
                dialog->setMember(memberId);
        } else if (className == QLatin1String("CCypjWidget")) {
            if (auto *dialog = dynamic_cast<CCypjWidget *>(ShowWidgetByName<CCypjWidget>(className)))
                dialog->setMember(memberId);
        }
    });
    // The company's HR pages open a member's evaluation on a project.
    windowopeners::setMemberEvaluation([](const MemberAssessBean &record) -> QWidget * {
        auto *dialog
            = qobject_cast<CCypjWidget *>(ShowWidgetByName<CCypjWidget>(QStringLiteral("CCypjWidget")));
        if (dialog)
            dialog->setProjectMember(record);
        return dialog;
    });
    return true;
}();

} // namespace
