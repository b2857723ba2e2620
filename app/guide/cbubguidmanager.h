// Keeper of bubGuid.ini: which one-time bubble guides are still due.
//
// One boolean per guide in an INI file in the per-user application data
// folder: true (or no key yet) means due, false shown. Every read and write
// opens the file anew; nothing is cached, so pages of any library may ask.
// A missing key is written as true on its first read. GUI thread only.
#pragma once

#include <QObject>
#include <QString>

class CBubGuidManager : public QObject
{
    Q_OBJECT
public:
    static CBubGuidManager *instance();

    // The file's path (its folder is created when missing).
    static QString filePath();

    bool needsGuide(const QString &group, const QString &key);
    bool setGuide(const QString &group, const QString &key, bool value);
    // Creates the file with all twelve keys set to `value`; an existing file
    // (even an empty one) is left unchanged.
    void resetAllGuides(bool value);

    bool needsHomeGuide() { return needsGuide(kHome, QStringLiteral("HOME_Home")); }
    bool needsMessageHomeGuide() { return needsGuide(kMessage, QStringLiteral("MESSAGE_Home")); }
    bool needsProjectHomeGuide() { return needsGuide(kProject, QStringLiteral("PROJECT_Home")); }
    bool needsProjectPlanGuide() { return needsGuide(kProject, QStringLiteral("PROJECT_Plan")); }
    bool needsProjectItemGuide() { return needsGuide(kProject, QStringLiteral("PROJECT_Item")); }
    bool needsProjectImportGuide() { return needsGuide(kProject, QStringLiteral("PROJECT_Import")); }
    bool needsProjectBelongGuide() { return needsGuide(kProject, QStringLiteral("PROJECT_Belong")); }
    bool needsProjectGanttGuide() { return needsGuide(kProject, QStringLiteral("PROJECT_Gantt")); }
    bool needsTeamHomeGuide() { return needsGuide(kTeam, QStringLiteral("TEAM_Home")); }
    bool needsTeamSettingGuide() { return needsGuide(kTeam, QStringLiteral("TEAM_Setting")); }
    bool needsTeamZpxmGuide() { return needsGuide(kTeam, QStringLiteral("TEAM_ZPXM")); }
    bool needsTeamXsszGuide() { return needsGuide(kTeam, QStringLiteral("TEAM_XSSZ")); }

    bool setHomeGuide(bool value) { return setGuide(kHome, QStringLiteral("HOME_Home"), value); }
    bool setMessageHomeGuide(bool value) { return setGuide(kMessage, QStringLiteral("MESSAGE_Home"), value); }
    bool setProjectHomeGuide(bool value) { return setGuide(kProject, QStringLiteral("PROJECT_Home"), value); }
    bool setProjectPlanGuide(bool value) { return setGuide(kProject, QStringLiteral("PROJECT_Plan"), value); }
    bool setProjectItemGuide(bool value) { return setGuide(kProject, QStringLiteral("PROJECT_Item"), value); }
    bool setProjectImportGuide(bool value)
    {
        return setGuide(kProject, QStringLiteral("PROJECT_Import"), value);
    }
    bool setProjectBelongGuide(bool value)
    {
        return setGuide(kProject, QStringLiteral("PROJECT_Belong"), value);
    }
    bool setProjectGanttGuide(bool value)
    {
        return setGuide(kProject, QStringLiteral("PROJECT_Gantt"), value);
    }
    bool setTeamHomeGuide(bool value) { return setGuide(kTeam, QStringLiteral("TEAM_Home"), value); }
    bool setTeamSettingGuide(bool value) { return setGuide(kTeam, QStringLiteral("TEAM_Setting"), value); }
    bool setTeamZpxmGuide(bool value) { return setGuide(kTeam, QStringLiteral("TEAM_ZPXM"), value); }
    bool setTeamXsszGuide(bool value) { return setGuide(kTeam, QStringLiteral("TEAM_XSSZ"), value); }

private:
    CBubGuidManager() = default;

    static inline const QString kHome = QStringLiteral("HOME");
    static inline const QString kMessage = QStringLiteral("MESSAGE");
    static inline const QString kProject = QStringLiteral("PROJECT");
    static inline const QString kTeam = QStringLiteral("TEAM");
};
