// The two-person test's cases. Two people on one local service: the first
// (陈思远, 13800000001) is the client in this test's process, logged in through
// its login window, offscreen; the second (林雨桐, 13800000002) is orv-imperson,
// the stand-in SDK without a desktop, and her web session for what she does on
// the web. Both reach each other through the service's IM relay, as two
// desktops with scripts/run.sh and scripts/run.sh --join do.
//
// A case registers itself with an order key and runs as one row of the test,
// in the keys' order, on the same two sessions (a case leaves them logged in):
//
//     ORV_TWO_PEOPLE_CASE(700, "a task for her is in her 待我处理", [](e2etest::TwoPeople &two) { ... });
//
// Keys leave gaps of 100, so a case goes between two others.
#pragma once

#include "harness/devserviceprocess.h"
#include "harness/impersonprocess.h"
#include "harness/walksteps.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

class CMainWindow;

namespace e2etest {

struct TwoPeople
{
    static constexpr char kFirst[] = "1000001"; // 陈思远, the client here
    static constexpr char kSecond[] = "1000002"; // 林雨桐, orv-imperson

    CMainWindow *main = nullptr;
    ImPersonProcess *second = nullptr;
    DevServiceProcess *service = nullptr;
    QString workFolder;
    // The web sessions of the two (their "proxyUserToken").
    QString firstToken;
    QString secondToken;

    // A request to the service as one of them, as the client sends it
    // (parameters as percent-encoded headers, a JSON body); its envelope.
    QJsonObject post(const QString &token, const QString &path, const QVariantMap &headers,
        const QJsonObject &body = {}) const;
};

} // namespace e2etest

#define ORV_TWO_PEOPLE_CASE(order, name, ...) ORV_STEP(e2etest::TwoPeople, order, name, __VA_ARGS__)
