// The SDK's HTTP tools. The client initialises them at start-up and calls
// nothing else; the stand-in opens no connection.
#include <platform/sdk/api/dvzapi.h>

#include <atomic>

namespace {
std::atomic<bool> g_initialised {false};
}

extern "C" DVZ_EXPORT bool dvz_http_init(void)
{
    g_initialised = true;
    return true;
}
