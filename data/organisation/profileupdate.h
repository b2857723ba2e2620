// The typed request of the user's own profile as the settings and profile
// dialogs save it (CUserManager::UpdateOrgPersonBeanByPid). The manager
// writes the service's header keys from it, ids as decimal texts. Value
// type, readable from any thread.
#pragma once

#include <QString>
#include <QtGlobal>

struct ProfileUpdate
{
    qint64 personId = 0; // "pid"
    QString name; // "pname"
    int sex = 0; // "sex": 0 male, 1 female
    QString officePhone; // "offcePhone"
    QString email;
    QString occupation;
    qint64 pictureId = 0; // "picon": the new head picture's document; 0: unchanged, not sent
};
