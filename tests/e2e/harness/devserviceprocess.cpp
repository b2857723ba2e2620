/*
 * Runs orv-devservice as a child process and learns its addresses from its standard output.
 * start() reads two lines in a fixed order, first the web address and then the IM relay's, and
 * keeps both for writeConfig(), which therefore needs a successful start() before it. Standard
 * error goes to a file in the same temporary folder as the service's data, and log() reads it back
 * to explain a failed start.
 */
#include "devserviceprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace e2etest {

DevServiceProcess::~DevServiceProcess()
{
    // The process has to end here, in the destructor's body: m_data is declared after m_process
    // and so is destroyed first, which would remove the folder under a running service.
    stop();
}

bool DevServiceProcess::start(const QStringList &extraArguments)
{
    if (!m_data.isValid()) {
        m_error = QStringLiteral("no data folder");
        return false;
    }
    // A file, so that a busy service never blocks on a full pipe.
    m_process.setStandardErrorFile(m_data.filePath(QStringLiteral("stderr.log")));
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/orv-devservice");
    // Port 0 lets the system choose a free port, so the real one is known only from the ready
    // line.
    m_process.start(program,
        QStringList {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_data.path(),
            QStringLiteral("--reset")}
            + extraArguments);
    if (!m_process.waitForStarted()) {
        m_error = QStringLiteral("cannot start %1").arg(program);
        return false;
    }
    static const QRegularExpression ready(
        QStringLiteral("^orv-devservice listening on (http://127\\.0\\.0\\.1:\\d+)"));
    // The ready line comes within seconds; a service that never prints it ends the wait.
    while (!m_process.canReadLine()) {
        // The 30 seconds count anew for each wait, and the loop goes on until a whole line is
        // there, as one read may bring only part of it.
        if (!m_process.waitForReadyRead(30000)) {
            m_error = QStringLiteral("no ready line; log: ") + log();
            return false;
        }
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const QRegularExpressionMatch match = ready.match(line);
    if (!match.hasMatch()) {
        m_error = QStringLiteral("unexpected first line: ") + line;
        return false;
    }
    m_address = match.captured(1);
    static const QRegularExpression relay(
        QStringLiteral("^orv-devservice IM relay on (ws://127\\.0\\.0\\.1:\\d+)"));
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000)) {
            m_error = QStringLiteral("no IM relay line; log: ") + log();
            return false;
        }
    }
    m_imAddress = relay.match(QString::fromUtf8(m_process.readLine()).trimmed()).captured(1);
    return true;
}

void DevServiceProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString DevServiceProcess::log()
{
    QFile file(m_data.filePath(QStringLiteral("stderr.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool DevServiceProcess::writeConfig(const QString &folder, bool linked) const
{
    QFile file(QDir(folder).filePath(QStringLiteral("config.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QStringLiteral("[ServerIP]\nweb_url=%1\ndlweb_url=%1/download.html\nservices_url=%1\n\n"
                              "[VersionNumber]\nVN=1.0.0\nSTR_VN=1.0.0\n")
                   .arg(m_address)
                   .toUtf8());
    if (linked)
        file.write(QStringLiteral("\n[IM]\nlink=%1\n").arg(m_imAddress).toUtf8());
    return true;
}

} // namespace e2etest
