// The local service orv-devservice as a child process of a test: started on
// a free port of 127.0.0.1 with a fresh data folder from its seed, its address
// read from the lines it prints once it listens, stopped at the end.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace e2etest {

class DevServiceProcess
{
public:
    ~DevServiceProcess();

    // False (with the reason in error()) when the service did not come up.
    // `extraArguments` follow the port, data folder and --reset (for
    // example the service's fault switches).
    bool start(const QStringList &extraArguments = {});
    void stop();

    QString address() const { return m_address; }
    // The IM relay's address ("ws://127.0.0.1:<port>").
    QString imAddress() const { return m_imAddress; }
    QString dataFolder() const { return m_data.path(); }
    QString seedFile() const { return m_data.filePath(QStringLiteral("im_seed.json")); }
    // What the service logged (stderr) so far.
    QString log();
    QString error() const { return m_error; }

    // A config.ini that points every service address at the service; linked,
    // the messaging side reaches the other people through its IM relay.
    bool writeConfig(const QString &folder, bool linked = false) const;

private:
    QProcess m_process;
    QTemporaryDir m_data;
    QString m_address;
    QString m_imAddress;
    QString m_error;
};

} // namespace e2etest
