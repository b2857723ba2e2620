// The updater's reading of config.ini: the service base address and the
// installed version number, and the version-query URL built from them.
//
// config.ini is found as the client finds it: the working folder's file when
// there is one, else the one beside the program, so that a run folder's file
// points both programs at one service. A missing file, group or key leaves the
// values empty; the file is never written. The values are written once by
// loadConfig before the first request, on the GUI thread, and only read after.
#pragma once

#include <QObject>
#include <QString>

namespace updater {

extern QString g_servicesUrl; // [ServerIP] services_url
extern QString g_versionNumber; // [VersionNumber] VN, as text
extern QString g_versionQueryUrl; // services_url + "/tc/clientVersionService/findVersionByClientType"

class CConfigManager : public QObject
{
    Q_OBJECT
public:
    explicit CConfigManager(QObject *parent = nullptr);

    // Reads the config.ini of the working folder, else of the program folder.
    void loadConfig();
    // Reads the given file; an empty path or a missing file give empty values.
    void loadConfig(const QString &iniFilePath);

    // The config.ini of the working folder when there is one, else the one of
    // the program folder, else an empty path.
    static QString findConfigFile(const QString &workingFolder, const QString &programFolder);
};

} // namespace updater
