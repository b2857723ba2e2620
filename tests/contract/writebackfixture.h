// One live service per test class of the write-and-read-back table, the
// seeded user logged in, and the refusals the service answered while a case
// ran, for the failure text.
#pragma once

#include <support/live/liveservice.h>

#include <QObject>
#include <QStringList>
#include <functional>

namespace writeback {

// Seeded records the cases write to (devservice/seed).
constexpr qint64 kMe = 1000001;
constexpr qint64 kColleague = 1000002;
constexpr qint64 kCompany = 3000001;
constexpr qint64 kGatewayProject = 4000001; // the user is a member
constexpr qint64 kShowroomProject = 4000041; // run by the user, with bookkeeping
constexpr qint64 kWarehouseProject = 4960001; // the user is in charge

class Fixture : public QObject
{
    Q_OBJECT
public:
    bool start();
    // Runs a call of the client's and waits until every request it led to
    // is answered and handled.
    bool run(const std::function<void()> &call);
    bool settle() { return m_live.settle(); }
    // What the service refused since the last run, for a failure text.
    QString refusals() const { return m_refusals.join(QStringLiteral("; ")); }
    livetest::LiveService &live() { return m_live; }

private:
    livetest::LiveService m_live;
    QStringList m_refusals;
};

} // namespace writeback
