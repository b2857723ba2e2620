/*
 * Handles login completion, service errors and dragging for the windows built on it.
 * onLoginSucceeded stores the token and requests the user information; its answer leads to
 * openMainWindow and then close. Errors take a separate path, where the request type decides how
 * the tip is shown.
 */
#include "ccomextwidget.h"

#include <core/methodtype.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>

#include <QMouseEvent>

namespace {
// The first two are searched for inside the service's error text, so they must match its wording
// exactly.
const QString kContactExists = QStringLiteral("联系人已存在");
const QString kNoRight = QStringLiteral("没有权限");
const QString kNoDeleteOthersShare = QStringLiteral("您不能删除文件夹中他人的共享文件！");
} // namespace

CComExtWidget::CComExtWidget(bool loginWindow, QWidget *parent)
    : QWidget(parent)
    , m_loginWindow(loginWindow)
{
    // Only a login window listens for the user information; error texts reach every instance.
    if (m_loginWindow) {
        connect(CUserManager::instance(), &CUserManager::signal_response_getuserinfo, this,
            &CComExtWidget::onResponseGetUserInfo);
    }
    connect(CUserManager::instance(), &CUserManager::signal_requestErrorText, this,
        &CComExtWidget::onResponseNetworkErrorMsg);
}

void CComExtWidget::onLoginSucceeded(const QString &token)
{
    CUserManager *users = CUserManager::instance();
    // The record is read, changed and written back whole, so its other fields survive; the token
    // is stored before the request goes out.
    UserInfo info = users->currentUserInfo();
    info.proxyUserToken = token;
    users->setUserInfo(info);
    users->GetUserInfo();
}

void CComExtWidget::onResponseGetUserInfo()
{
    if (!m_loginWindow)
        return;
    // A null result means no main window was opened, and closing then would leave the user without
    // a window.
    if (openMainWindow())
        close();
}

void CComExtWidget::onResponseNetworkErrorMsg(int type, const QString &text)
{
    if (text.contains(kContactExists))
        return;
    // Errors of the four account requests are shown with this window passed to the tip; the rest,
    // including a failed delete for other reasons, end in the general tip below.
    switch (type) {
    case MethodType_Login:
    case MethodType_Register:
    case MethodType_ModifyPassword:
    case MethodType_GetVerifiCode:
        CTools::showTipAutoClose(text, true, true, this);
        return;
    case MethodType_DeleteProjectDoc:
        if (text.contains(kNoRight)) {
            CTools::showTip(kNoDeleteOthersShare);
            return;
        }
        break;
    default:
        break;
    }
    CTools::showTipAutoClose(text, true, true);
}

void CComExtWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Pressed at (500, 300) with the window at (400, 200), the offset is (100, 100); a cursor
        // at (520, 310) then moves the window to (420, 210).
        m_dragOffset = event->globalPos() - pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CComExtWidget::mouseMoveEvent(QMouseEvent *event)
{
    // An exact comparison: with a second button held as well, the window does not follow.
    if (event->buttons() == Qt::LeftButton) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
        // Called after move, so an override sees the new position.
        onWindowMove();
        return;
    }
    QWidget::mouseMoveEvent(event);
}
