// A fixture for tests that run against the local stand-in of the IM SDK
// through the dvz wrapper: it makes the test's thread IM thread 0 (so the
// wrapper's handlers reach it through the Qt loop), points the stand-in's
// data folder at a temporary folder, starts from an empty simulated service
// with instant peers, and lets a test wait until every queued SDK answer has
// reached its handler.
//
// Header only: the test folder links orv_platform_kitbase and
// orv_platform_sdk_wrapper.
#pragma once

#include <platform/kitbase/frameworkthread.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvztest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace orvtest {

class DvzSdkFixture
{
public:
    DvzSdkFixture()
        : m_gui(std::make_unique<GuiThread>())
    {
        m_gui->AttachCurrentThreadWithLoop(kitbase::FrameworkThread::LoopType::UI);
        dvz::Test::Reset(false);
        dvz::Test::AudioReset();
        dvz::Test::SetDataRoot(m_dir.path().toStdString());
        dvz::Test::SetDelay("peer", 0);
    }
    ~DvzSdkFixture()
    {
        dvz::Test::Flush();
        dvz::Test::Reset(false);
        dvz::Test::SetDataRoot("");
        QCoreApplication::processEvents();
    }
    DvzSdkFixture(const DvzSdkFixture &) = delete;
    DvzSdkFixture &operator=(const DvzSdkFixture &) = delete;

    QString dataRoot() const { return m_dir.path(); }

    // Waits for the SDK thread, then runs the handlers it posted to thread 0.
    bool settle(int timeoutMs = 5000)
    {
        const bool flushed = dvz::Test::Flush(timeoutMs) && dvz::Test::AudioFlush(timeoutMs);
        QCoreApplication::processEvents();
        return flushed;
    }

    // Two people who are friends, a team of three and a peer that answers.
    static QJsonObject sampleSeed()
    {
        auto account = [](const char *accid, const QString &name) {
            return QJsonObject {{QStringLiteral("accid"), QLatin1String(accid)},
                {QStringLiteral("name"), name}, {QStringLiteral("icon"), QString()},
                {QStringLiteral("sign"), QStringLiteral("签名")}, {QStringLiteral("gender"), 1},
                {QStringLiteral("mobile"), QStringLiteral("13800000001")},
                {QStringLiteral("email"), QString()}};
        };
        return QJsonObject {
            {QStringLiteral("accounts"),
                QJsonArray {account("1001", QStringLiteral("张伟")), account("1002", QStringLiteral("李娜")),
                    account("1003", QStringLiteral("王芳"))}},
            {QStringLiteral("friends"),
                QJsonArray {QJsonObject {{QStringLiteral("accid"), QStringLiteral("1001")},
                    {QStringLiteral("peer"), QStringLiteral("1002")}, {QStringLiteral("alias"), QString()}}}},
            {QStringLiteral("teams"),
                QJsonArray {QJsonObject {{QStringLiteral("tid"), QStringLiteral("9001")},
                    {QStringLiteral("name"), QStringLiteral("项目组")}, {QStringLiteral("type"), 1},
                    {QStringLiteral("owner"), QStringLiteral("1001")},
                    {QStringLiteral("members"),
                        QJsonArray {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")}},
                    {QStringLiteral("intro"), QStringLiteral("简介")},
                    {QStringLiteral("announcement"), QString()}}}},
            {QStringLiteral("peers"),
                QJsonArray {QJsonObject {{QStringLiteral("accid"), QStringLiteral("1002")},
                    {QStringLiteral("replies"), true}, {QStringLiteral("typing"), true}}}},
        };
    }

private:
    class GuiThread : public kitbase::FrameworkThread
    {
    public:
        GuiThread()
            : FrameworkThread("MainThread")
        {
        }
        ~GuiThread() override { DetachCurrentThread(); }

    protected:
        void Init() override { kitbase::ThreadManager::RegisterThread(kitbase::kThreadUI); }
        void Cleanup() override { kitbase::ThreadManager::UnregisterThread(); }
    };

    QTemporaryDir m_dir;
    std::unique_ptr<GuiThread> m_gui;
};

} // namespace orvtest
