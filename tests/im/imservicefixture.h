// The IM people and team services against the real stand-in SDK: a seeded
// simulated service, the SDK started with the services' hooks installed, the
// account "1001" logged in (which loads the teams and the mute and black
// lists), and every service instance dropped again at the end.
#pragma once

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <core/processobjects.h>
#include <im/module/service/im_services.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/globalmanager.h>
#include <support/dvzsdkfixture.h>

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace imtest {

class ImServiceFixture
{
public:
    // seed: the simulated service's data (the sample seed when empty).
    explicit ImServiceFixture(const QJsonObject &seed = {}, bool login = true)
        : m_sdk(std::make_unique<orvtest::DvzSdkFixture>())
    {
        if (!ui::GlobalManager::IsStarted())
            ui::GlobalManager::Startup();
        dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
        dvz_comp::LoginCallback::Reset();
        processobjects::resetAll();
        dvz::Test::Seed(seed.isEmpty() ? orvtest::DvzSdkFixture::sampleSeed() : seed);
        dvz_comp::InstallImServices();
        dvz_comp::StartImSdk();
        if (login) {
            dvz_comp::LoginCallback::DoLogin("1001", "secret");
            settle();
        }
    }
    ~ImServiceFixture()
    {
        dvz_comp::WindowsManager::GetInstance()->DestroyWindows();
        settle();
        processobjects::resetAll();
        dvz_comp::LoginCallback::Hooks() = dvz_comp::LoginHooks();
        dvz_comp::ImSdkHooks::Get() = dvz_comp::ImSdkHooks();
        dvz_comp::SessionWindowHooks::Get() = dvz_comp::SessionWindowHooks();
        dvz_ui::HostCallbacks::Get() = dvz_ui::HostCallbacks();
        dvz_comp::LoginCallback::Reset();
        dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
        m_sdk.reset();
    }
    ImServiceFixture(const ImServiceFixture &) = delete;
    ImServiceFixture &operator=(const ImServiceFixture &) = delete;

    // Lets every queued SDK answer and every task the services posted in
    // answer to it run (answers may start further queries).
    bool settle()
    {
        bool flushed = true;
        for (int round = 0; round < 6; ++round) {
            flushed = m_sdk->settle() && flushed;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        return flushed;
    }

    QString dataRoot() const { return m_sdk->dataRoot(); }
    // The account's data folder of the stand-in, ending in "/".
    QString userFolder() const { return dataRoot() + QStringLiteral("/Darivaz/1001/"); }

private:
    std::unique_ptr<orvtest::DvzSdkFixture> m_sdk;
};

} // namespace imtest
