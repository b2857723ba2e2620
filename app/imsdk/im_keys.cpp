/*
 * Holds one process-wide set of key strings, filled from the build-time macros on first use and
 * replaced as a whole by Set.
 */
#include <app/imsdk/im_keys.h>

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
    return {ORV_IM_LOGIN_PASSWORD_KEY, ORV_IM_LOGIN_DATABASE_KEY, ORV_IM_APP_KEY, ORV_IM_SDK_DATABASE_KEY};
}

const ImKeys &ImKeys::Get()
{
    return Current();
}

void ImKeys::Set(const ImKeys &keys)
{
    // Assigns into the one shared object, so a reference obtained earlier from Get sees the new
    // values too.
    Current() = keys;
}

} // namespace dvz_comp
