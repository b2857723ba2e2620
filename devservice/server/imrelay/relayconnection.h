// One client's connection to the IM relay: its socket, the account it logged
// in as and what the relay's limits count of it. Private to the relay's files.
//
// Threads: the service's thread only.
#pragma once

#include <devservice/server/imrelay/imrelay.h>
#include <devservice/server/imrelay/relaysocket.h>

#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QTimer>

// The answer codes the SDK's callers read, shared by the relay's files.
namespace relaycode {
constexpr int kOk = 200;
constexpr int kBadFrame = 400;
constexpr int kForbidden = 403;
constexpr int kNotExist = 404;
} // namespace relaycode

struct ImRelay::Connection
{
    QPointer<RelaySocket> socket;
    QString peer; // address:port, for log lines before the login
    QString account; // once logged in
    QString device;
    int clientType = 4;
    qint64 loginTime = 0;
    bool loggedIn = false;
    bool closing = false;
    QTimer *loginTimer = nullptr;
    QString tokenHash; // of the file token handed out at the login
    double bucket = 0; // frames it may send now
    QElapsedTimer bucketClock;
    int refusals = 0; // refused frames in a row

    // The client as the multispot notices and the login result list it.
    QJsonObject clientInfo() const
    {
        return {{QStringLiteral("client_type"), clientType},
            {QStringLiteral("client_os"), QStringLiteral("Linux")}, {QStringLiteral("mac_address"), device},
            {QStringLiteral("login_time"), loginTime}};
    }
};
