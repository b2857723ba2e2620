/*
 * Keeps one-time guide flags in an INI file, each read or write opening its own QSettings on
 * filePath(). Asking about an absent key writes it through setGuide, so even a query can create
 * the file. resetAllGuides must therefore run before any query or write, or it finds the file and
 * does nothing.
 */
#include <app/guide/cbubguidmanager.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <core/processobjects.h>
#include <core/userfiles.h>

#include <array>
#include <utility>

CBubGuidManager *CBubGuidManager::instance()
{
    // The lambda sits inside a member function, so it can reach the private constructor.
    static processobjects::Owned<CBubGuidManager> manager(
        "CBubGuidManager", [] { return new CBubGuidManager; });
    return manager.get();
}

QString CBubGuidManager::filePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/bubGuid.ini");
}

bool CBubGuidManager::needsGuide(const QString &group, const QString &key)
{
    {
        // The inner scope destroys this reader before setGuide opens the same file to write.
        QSettings settings(filePath(), QSettings::IniFormat);
        settings.beginGroup(group);
        if (settings.contains(key))
            return settings.value(key).toBool();
    }
    setGuide(group, key, true);
    return true;
}

bool CBubGuidManager::setGuide(const QString &group, const QString &key, bool value)
{
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
    // Flushes now, so the file is on disk before its access is restricted below.
    settings.sync();
    // What the user has seen is the user's alone; later writes keep the mode.
    userfiles::restrictToOwner(settings.fileName());
    return true;
}

void CBubGuidManager::resetAllGuides(bool value)
{
    // Tested once, before the loop: the first setGuide creates the file, so a test per key would
    // stop after HOME_Home.
    if (QFileInfo::exists(filePath()))
        return;
    static const std::array<std::pair<const char *, const char *>, 12> keys = {{
        {"HOME", "HOME_Home"},
        {"TEAM", "TEAM_Home"},
        {"TEAM", "TEAM_Setting"},
        {"TEAM", "TEAM_ZPXM"},
        {"TEAM", "TEAM_XSSZ"},
        {"PROJECT", "PROJECT_Home"},
        {"PROJECT", "PROJECT_Plan"},
        {"PROJECT", "PROJECT_Item"},
        {"PROJECT", "PROJECT_Import"},
        {"PROJECT", "PROJECT_Belong"},
        {"PROJECT", "PROJECT_Gantt"},
        {"MESSAGE", "MESSAGE_Home"},
    }};
    for (const auto &[group, key] : keys)
        setGuide(QString::fromLatin1(group), QString::fromLatin1(key), value);
}
