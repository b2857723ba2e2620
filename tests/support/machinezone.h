// The machine's zone set for one scope: TZ is set and read again, and the
// zone the process had (or its absence) comes back at the end of the scope.
// Qt reads TZ again on every local conversion, so a case can run as on a
// machine in another zone, for example one whose day is behind the
// service's.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

#include <time.h>

namespace orvtest {

// A POSIX zone at UTC-16: 24 hours behind the service's UTC+8, so that at
// every hour of the run the machine's day is the day before the service's.
inline constexpr char kDayBehindZone[] = "XXX+16";

// Today at UTC+8 read from the clock's UTC time, with no zone involved:
// what a case expects the client's today to be.
inline QDate dayAtUtc8Now()
{
    return QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
}

class MachineZone
{
public:
    explicit MachineZone(const QByteArray &zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~MachineZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone &) = delete;
    MachineZone &operator=(const MachineZone &) = delete;

private:
    bool m_wasSet;
    QByteArray m_old;
};

} // namespace orvtest
