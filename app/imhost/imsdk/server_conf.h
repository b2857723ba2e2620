// server_conf.txt: the optional private-server file beside the program. An
// XML file whose first element (any tag) carries every setting as an
// attribute; other attributes, children and text are ignored.
//
// ReadSdkConfig turns it into the SDK configuration (the public settings
// when the file is missing, unreadable or has no element); its "kAppKey",
// call and whiteboard attributes are read, each time they are needed,
// through GetServerConfigValue.
//
// Threads: pure functions over the file; any thread.
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <string>

namespace dvz_comp {

// The program folder's server_conf.txt (another file for tests).
std::string ServerConfPath();
void SetServerConfPath(const std::string &path);

// The SDK configuration with the defaults and the private-server settings of
// the file at path; database key and app key are left to the caller.
dvz::SDKConfig ReadSdkConfig(const std::string &path);

// The attribute's text from the root element of server_conf.txt, "" when the
// file, the root or the attribute is missing.
std::string GetServerConfigValue(const std::string &key);
std::string GetServerConfigValueFrom(const std::string &path, const std::string &key);

} // namespace dvz_comp
