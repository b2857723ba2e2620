#include "walkenvironment.h"

#include <core/cuserdata.h>
#include <im/module/service/im_services.h>
#include <platform/sdk/wrapper/dvztest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace e2etest {

WalkEnvironment::WalkEnvironment(QStringList serviceArguments, bool linked)
    : m_serviceArguments(std::move(serviceArguments))
    , m_linked(linked)
{
    const QString extra = qEnvironmentVariable("ORV_E2E_SERVICE_ARGS");
    m_serviceArguments += extra.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void WalkEnvironment::setUp()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workFolder.isValid());
    // The single-instance marker of this walk only (and of its OrvClient).
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_workFolder.path()));
    QVERIFY2(m_service.start(m_serviceArguments), qPrintable(m_service.error()));
    QVERIFY(m_service.writeConfig(m_workFolder.path(), m_linked));
    qputenv("DVZ_SEED_FILE", QFile::encodeName(m_service.seedFile()));
    // The IM stand-in's message log of this walk only (a log left by an
    // earlier walk would show its chats instead of the seeded ones).
    dvz::Test::SetDataRoot(m_workFolder.filePath(QStringLiteral("im")).toStdString());
    // The seeded peer that calls the account after login would cover the walk's windows.
    dvz::Test::SetDelay("vchat_call_in", -1);
    // The peer that writes in a project chat after login would land at a
    // different step on every run; the walk keeps the seeded unread state.
    dvz::Test::SetDelay("peer_says", -1);
    CUserData::setDataFolder(m_workFolder.filePath(QStringLiteral("userdata")));
    CUserData::setKeyFilePath(m_workFolder.filePath(QStringLiteral("userdata.key")));
    m_startFolder = QDir::currentPath();
    // The program installs the messaging services through its link; this test links them itself.
    dvz_comp::InstallImServices();
    // The client reads config.ini from its working folder, and finds its
    // editor page there as it does beside the installed program.
    QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/WangEditor"),
        m_workFolder.filePath(QStringLiteral("WangEditor")));
    QDir::setCurrent(m_workFolder.path());
}

void WalkEnvironment::tearDown()
{
    if (!m_startFolder.isEmpty())
        QDir::setCurrent(m_startFolder);
    m_service.stop();
}

} // namespace e2etest
