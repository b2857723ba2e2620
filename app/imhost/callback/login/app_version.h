// ReadAppVersion: the IM kit's application version from "app_ver.dll" in the
// program folder. Despite its name the file is XML: the root element's first
// child element carries "version" (a decimal number) and "version_flag" (a
// text); element names are not looked at. The login writes the number into
// the log.
//
// Threads: any; reads one small file.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace dvz_comp {

// False (outputs unchanged) when the file is missing or unreadable, or has no
// root element or no child element in it. An absent attribute reads as 0 or
// an empty text.
bool ReadAppVersion(int32_t &version, std::u16string &flag);
// The same for a given file.
bool ReadAppVersionFile(const QString &path, int32_t &version, std::u16string &flag);

} // namespace dvz_comp
