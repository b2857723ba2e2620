// What the main-window tests start from: a loopback service that answers
// every path with an empty success (the main window asks for its first data
// at construction), a logged-in user, the IM calls recorded instead of
// reaching the IM side, and login data in a folder of the test's own.
#pragma once

#include <app/imhost/imcalls.h>
#include <core/csqldb.h>
#include <core/cuserdata.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>
#include <support/loopbackserver.h>
#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

namespace mwtest {

constexpr qint64 kUserId = 2001;
const QString kUserName = QStringLiteral("13800000001");

// Every IM call and run end the main window asked for, in order.
struct ImRecorder
{
    QStringList calls;

    void install()
    {
        calls.clear();
        imcalls::Handlers handlers;
        handlers.loginIm = [this](const QString &account, const QString &password) {
            calls << QStringLiteral("login %1 %2").arg(account, password);
        };
        handlers.showSessionWindow = [this](bool show) { calls << QStringLiteral("session %1").arg(show); };
        handlers.setPromptTone = [this](bool on) { calls << QStringLiteral("tone %1").arg(on); };
        handlers.quitIm = [this](bool restart) { calls << QStringLiteral("quit %1").arg(restart); };
        handlers.endRun = [this](bool restart) { calls << QStringLiteral("end %1").arg(restart); };
        handlers.previewImage = [this](const QString &path) { calls << QStringLiteral("preview ") + path; };
        imcalls::setHandlers(handlers);
    }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

// userdata.data in a folder of this test program's own: test programs run
// side by side and each writes its login data.
inline void useOwnDataFolder()
{
    static QTemporaryDir folder;
    CUserData::setDataFolder(folder.path());
}

inline void logInTestUser(const QString &name = QStringLiteral("林晓"))
{
    CUserManager::instance()->resetForTesting();
    UserInfo user;
    user.proxyUserToken = QStringLiteral("tok-main-window");
    user.curUser.id = kUserId;
    user.curUser.pname = name;
    user.curUser.username = kUserName;
    user.curUser.occupationName = QStringLiteral("产品经理");
    user.curUser.sex = 1;
    user.curUser.phone2 = QStringLiteral("02188886666");
    user.curUser.email1 = QStringLiteral("linxiao@example.com");
    CUserManager::instance()->setUserInfo(user);
}

// Starts the server (an empty success for every path) and points the URL
// table at it.
inline bool startService(orvtest::LoopbackServer &server)
{
    useOwnDataFolder();
    server.close();
    server.clearRoutes();
    server.clearRequests();
    const QString base = server.listen();
    if (base.isEmpty())
        return false;
    server.routePrefix("", QStringLiteral("/"), orvtest::Answer::envelope(200, QVariantList()));
    ServiceUrls::build(base);
    return true;
}

// Row 0 of config_table as a new database has it (a case may have removed it).
inline bool ensureConfigRow()
{
    QSqlQuery query(CSqlDB::instance()->database());
    return query.exec(QStringLiteral("insert or ignore into config_table (id, tone, lookTip, exit, saveExit, "
                                     "newsflash, balloontip) values (0, 1, 1, 0, 0, 1, 1)"));
}

// Closes every dialog over the shade and forgets the main window.
inline void resetWindows()
{
    CWidgetManager *manager = CWidgetManager::instance();
    if (QWidget *popup = manager->currentPopup())
        popup->close();
    manager->dismissShade(false);
    while (manager->shadeUsers() > 0)
        manager->releaseShade(true);
    manager->setMainWindow(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace mwtest
