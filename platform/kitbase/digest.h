// Digests, ids and the small cipher of the IM kit. Safe from any thread.
//
// AES-128-ECB with PKCS#7 padding, written as lower-case hexadecimal, is the
// form of stored password columns; the key is the first 16 bytes of the key
// text (a longer key is cut, a shorter one is padded with zero bytes). The
// key is always passed in: built-in keys are settings of their callers.
#pragma once

#include <string>

namespace kitbase {

// MD5 of the bytes as 32 lower-case hexadecimal characters.
std::string GetMd5(const std::string &data);
// MD5 of a file's content; "" when it cannot be read.
std::string GetFileMd5(const std::string &path);

std::string AesEncryptToHex(const std::string &plain, const std::string &key);
// False (and *plain untouched) on bad hex, a wrong key or broken padding.
bool AesDecryptFromHex(const std::string &hex, const std::string &key, std::string *plain);

// A new random UUID, 36 lower-case characters with dashes.
std::string CreateUuid();

} // namespace kitbase
