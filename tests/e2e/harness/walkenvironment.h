// The surroundings of a walk through the client: the local service as a
// process with a config.ini pointing at it, and a folder of the walk's own
// for the client's working folder, user data, the messaging stand-in's
// message log and the files the walk writes. setUp() runs in initTestCase,
// tearDown() in cleanupTestCase.
#pragma once

#include "devserviceprocess.h"

#include <QStringList>
#include <QTemporaryDir>

namespace e2etest {

class WalkEnvironment
{
public:
    // `serviceArguments` go to orv-devservice after its own (for example
    // {"--faults", ...}); the environment variable ORV_E2E_SERVICE_ARGS adds
    // more, separated by spaces, for a walk started by hand.
    // Linked: the client's messaging side reaches the other people through
    // the service's IM relay (config.ini's [IM] link), as run.sh has it.
    explicit WalkEnvironment(QStringList serviceArguments = {}, bool linked = false);

    // Fails the running test function (QVERIFY) when anything is missing.
    void setUp();
    void tearDown();

    DevServiceProcess &service() { return m_service; }
    QString workFolder() const { return m_workFolder.path(); }
    QString workFile(const QString &name) const { return m_workFolder.filePath(name); }

private:
    QStringList m_serviceArguments;
    bool m_linked = false;
    DevServiceProcess m_service;
    QTemporaryDir m_workFolder;
    QString m_startFolder;
};

} // namespace e2etest
