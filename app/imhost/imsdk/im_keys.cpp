/*
 * Supplies the IM side's keys from built-in defaults, optionally replaced by values from an INI
 * file. Defaults and FromConfig only return a set of keys; nothing changes for callers of Get
 * until Set stores one. Get and Set share one object, which starts out with the defaults on first
 * use.
 */
#include <app/imhost/imsdk/im_keys.h>

#include <core/configlocation.h>
#include <platform/kitbase/logger.h>

#include <QHash>
#include <QRegularExpression>

#ifndef ORV_IM_LOGIN_PASSWORD_KEY
#define ORV_IM_LOGIN_PASSWORD_KEY "e9d12650a733e14026c0c97d4a20b86b"
#endif
#ifndef ORV_IM_LOGIN_DATABASE_KEY
#define ORV_IM_LOGIN_DATABASE_KEY "3f8a1e6c9b2d7f4a0e5c8b1d6a3f9e27"
#endif
#ifndef ORV_IM_APP_KEY
#define ORV_IM_APP_KEY "b744e3b04e71670bb18b67f58345931e"
#endif
#ifndef ORV_IM_SDK_DATABASE_KEY
#define ORV_IM_SDK_DATABASE_KEY "Dvzlkey"
#endif

namespace dvz_comp {

namespace {
    ImKeys &Current()
    {
        static ImKeys keys = ImKeys::Defaults();
        return keys;
    }
} // namespace

ImKeys ImKeys::Defaults()
{
    // The values must follow the order of the struct's fields: all four are strings, so a swap
    // would still compile.
    return {ORV_IM_LOGIN_PASSWORD_KEY, ORV_IM_LOGIN_DATABASE_KEY, ORV_IM_APP_KEY, ORV_IM_SDK_DATABASE_KEY};
}

ImKeys ImKeys::FromConfig(const QString &iniPath)
{
    ImKeys keys = Defaults();
    if (iniPath.isEmpty())
        return keys;
    const QHash<QString, QString> values = configlocation::readIniValues(iniPath);
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    static const QRegularExpression letters7(QStringLiteral("^[A-Za-z]{7}$"));
    // Each row ties a key's name in the file to its required form and to the field it fills, so a
    // new key needs one more row here besides its field and default.
    const struct
    {
        const char *name;
        const QRegularExpression &form;
        std::string ImKeys::*field;
    } entries[] = {
        {"app_key", hex32, &ImKeys::appKey},
        {"login_password_key", hex32, &ImKeys::loginPasswordKey},
        {"login_database_key", hex32, &ImKeys::loginDatabaseKey},
        {"sdk_database_key", letters7, &ImKeys::sdkDatabaseKey},
    };
    for (const auto &entry : entries) {
        const auto found = values.constFind(QStringLiteral("IM/") + QLatin1String(entry.name));
        if (found == values.constEnd())
            continue;
        // Each key is judged alone: a login_password_key with an upper-case digit is skipped,
        // while a well-formed app_key in the same file still takes effect.
        if (!entry.form.match(*found).hasMatch()) {
            KITLOG_WAR("config.ini [IM] {0} is malformed; the built-in key stays") << entry.name;
            continue;
        }
        keys.*entry.field = found->toStdString();
    }
    return keys;
}

const ImKeys &ImKeys::Get()
{
    return Current();
}

void ImKeys::Set(const ImKeys &keys)
{
    // The object is assigned in place, so a reference obtained earlier from Get stays valid and
    // shows the new keys.
    Current() = keys;
}

} // namespace dvz_comp
