/*
 * Carries out what the chat kit asks of the main window, registering itself as the host shell on
 * construction and withdrawing on destruction. Requests go to the current CMainWindow, through the
 * openers kept in the shared ChatWindows hooks, or on to the navigation, session and upload
 * helpers. The openers live outside the object, so they can be set before a shell exists and
 * outlast it.
 */
#include "cmainhostshell.h"

#include "cmainwindow.h"

#include <app/dialogs/cuserinfowidget.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <data/documents/cuploader.h>
#include <data/documents/documenthelpers.h>
#include <widgets/showwidgetbyname.h>

using mainwindowhooks::chatWindows;

void CMainHostShell::setChatWindows(ChatWindows windows)
{
    chatWindows() = std::move(windows);
}

CMainHostShell::CMainHostShell()
{
    hostcallbacks::setShell(this);
}

CMainHostShell::~CMainHostShell()
{
    // Withdraws only its own registration, so a shell that has since taken over stays in place.
    if (hostcallbacks::shell() == this)
        hostcallbacks::setShell(nullptr);
}

void CMainHostShell::restoreMainWindow()
{
    if (CMainWindow *main = CMainWindow::instance())
        main->minimiseOrRestore(true);
}

void CMainHostShell::minimizeMainWindow()
{
    if (CMainWindow *main = CMainWindow::instance())
        main->minimiseOrRestore(false);
}

void CMainHostShell::setUnreadState(int state)
{
    m_unreadState = state;
}

void CMainHostShell::showOwnProfile(qint64 personId)
{
    auto *dialog = qobject_cast<CUserInfoWidget *>(
        ShowWidgetByName<CUserInfoWidget>(QStringLiteral("CUserInfoWidget"), QStringLiteral("个人信息")));
    // The cast gives null for a missing dialog or one of another class, and the request is then
    // dropped.
    if (!dialog)
        return;
    dialog->setUserInfo(true, personId);
    dialog->moveToParentCenter();
}

void CMainHostShell::openChatWithPerson(qint64 personId)
{
    navigate::to(navigate::chatWith(personId));
}

void CMainHostShell::showContactCard(qint64 personId)
{
    if (personId != 0 && chatWindows().contactCard)
        chatWindows().contactCard(personId);
}

void CMainHostShell::showTaskTeamCard(qint64 taskId, int tCategory)
{
    // The flag tells the shared opener which kind of id it gets: false for the task id here, true
    // for the team id in showImTeamCard.
    if (taskId != 0 && chatWindows().teamCard)
        chatWindows().teamCard(taskId, false, tCategory);
}

void CMainHostShell::showImTeamCard(qint64 teamId, int tCategory)
{
    if (teamId != 0 && chatWindows().teamCard)
        chatWindows().teamCard(teamId, true, tCategory);
}

void CMainHostShell::showContactPicker()
{
    if (chatWindows().forwardPicker)
        chatWindows().forwardPicker();
}

void CMainHostShell::deleteRecentSession(int sessionType, qint64 id)
{
    dvz_comp::CSessionWindowHelper::DeleteRecentSession(sessionType, id);
}

void CMainHostShell::uploadFile(
    const QString &sessionId, const QString &uploadKey, const QString &path, intptr_t progressHandle)
{
    // The handle crosses as an unsigned integer of the same width, so its bits are kept.
    CUpLoader::instance()->uploadFile(sessionId, uploadKey, path, quintptr(progressHandle));
}

int CMainHostShell::checkUploadFile(const QString &path)
{
    return checkUploadFileType(path);
}
