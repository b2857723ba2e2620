// The machine's time zone read once. While TZ is unset, the C library looks
// at the zone file again (a stat of /etc/localtime) for every conversion of
// a local date and time, and Qt converts through it for each local
// QDateTime it builds or moves: a list or chart of many dates paid that
// system call per date, twenty times the conversion itself. Naming the same
// file in TZ once at start keeps the zone and lets the library read it
// once; a zone changed while the program runs is taken at its next start.
// Call before any other thread starts (it sets an environment variable).
#pragma once

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

inline void readLocalZoneOnce()
{
    static const char kZoneFile[] = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QLatin1String(kZoneFile)))
        return;
    qputenv("TZ", QByteArray(":") + kZoneFile);
    tzset();
}
