// Reads config.ini once at start-up into the process-wide base addresses,
// version texts and web-page addresses, and builds the service URL table
// (serviceurls.h) from services_url.
//
// config.ini (INI format, UTF-8) is looked up in the working folder and, when
// that has none, beside the executable. A missing file, group or key leaves
// the affected values empty; nothing is validated. The values are written only
// by loadConfig on the GUI thread before the first window opens and are read-
// only afterwards (any thread, no lock), except g_lookTip, which the GUI
// thread alone reads and clears.
#pragma once

#include <QObject>
#include <QString>

class CConfigDB;

// [ServerIP]
extern QString g_webUrl; // web_url: base of the service's web pages
extern QString g_dlwebUrl; // dlweb_url: the app-download page
extern QString g_servicesUrl; // services_url: base of the JSON interface
// [VersionNumber]
extern QString g_versionNumber; // VN: the version as the service knows it
extern QString g_versionText; // STR_VN: the version shown to the user

// The documents pages' tip flag, copied from the preferences at loading.
extern bool g_lookTip;

// Web pages: g_webUrl followed by a literal; the opener fills the
// placeholders with QString::arg in the order noted.
extern QString g_officeEditUrl; // %1 token, %2 document id
extern QString g_officeReadUrl; // %1 token, %2 document id
extern QString g_officeEditByFileIdUrl; // %1 token, %2 file id
extern QString g_officeCompareUrl; // %1, %2 file ids, %3 token
extern QString g_officeReadByArcUrl; // %1 document id, %2 token
extern QString g_officeMergeUrl; // %1 token
extern QString g_pdfPreviewUrl; // %1 document id
extern QString g_helpCenterUrl;
extern QString g_shopIndexUrl; // %1 phone, %2 pname
extern QString g_shopMallUrl; // %1 chosen by the shop page

// The service agreement page: a build setting (ORV_AGREEMENT_PAGE_URL), not
// part of config.ini.
extern QString g_agreementPageUrl;

class CConfigManager : public QObject
{
    Q_OBJECT
public:
    explicit CConfigManager(QObject *parent = nullptr);

    // Reads the config.ini that findConfigFile picks for the working folder
    // and the executable's folder, with the process-wide preferences.
    void loadConfig();

    // Reads the given file (an empty path or a missing file give empty
    // values) and takes the tip flag from the given preferences.
    void loadConfig(const QString &iniFilePath, CConfigDB *preferences);

    // The config.ini of the working folder when there is one, else the one
    // of the program folder, else an empty path.
    static QString findConfigFile(const QString &workingFolder, const QString &programFolder);

    // The address stored for a request type, or an empty string.
    static QString urlForType(int type);
};
