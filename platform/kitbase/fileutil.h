// File and path helpers of the IM kit. Paths are UTF-8 text with "/" as the
// separator. Pure functions over the file system, safe from any thread.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace kitbase {

constexpr char kFilePathSeparator = '/';

// A file or a folder exists at path.
bool FilePathIsExist(const std::string &path, bool isFolder);
bool FileExists(const std::string &path);
bool FolderExists(const std::string &path);
// Size in bytes of a file, -1 when there is none.
int64_t GetFileSize(const std::string &path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateDirectoryRecursively(const std::string &path);
// The same for a folder that holds one user's private data (a message log,
// keys): the folder itself, new or already there, is opened to its owner
// alone (0700); its parents keep their modes. True when it exists so.
bool CreatePrivateDirectory(const std::string &path);
// Narrows an existing file to its owner (0600); true when it is so.
bool SetOwnerOnly(const std::string &path);
// The running program's folder, ending in "/"; works before QCoreApplication exists.
std::string GetProgramFolder();
// The last piece of the path ("c.txt" of "/a/b/c.txt"; "" for "/a/b/").
std::string GetFileName(const std::string &path);
// The path up to and including the last "/" ("" when there is none).
std::string GetFileFolder(const std::string &path);
// The extension with its dot (".txt", ".gz" of "a.tar.gz"); "" when the file
// name has no dot. A name that starts with its only dot (".profile") is all extension.
std::string GetFileExtension(const std::string &path);
// Joins a folder and a name with exactly one separator between them.
std::string FilePathCompose(const std::string &folder, const std::string &name);

// The longest name SafeFileName gives, in UTF-8 bytes: room is left below
// the file system's 255 for a " (n)" and a temporary suffix.
constexpr size_t kMaxSafeNameBytes = 200;
// One plain file name made of a name that came from outside (a peer's file
// name or extension, an attachment's digest): "/" and "\" and control
// characters become "_", direction marks are dropped, every ".." becomes
// ".", leading dots and blanks go, and a name longer than
// kMaxSafeNameBytes is cut on a character, keeping an extension of up to 16
// characters (and tidied again, so the cut leaves no ".." nor a blank at
// the end). It never names a folder part, "." or "..". `fallback` (itself
// a plain name) when nothing is left.
std::string SafeFileName(const std::string &name, const std::string &fallback = "file");
// The same rule on Qt text, for names held as such (document titles): the
// one rule of every name the client saves under.
QString SafeFileName(const QString &name, const QString &fallback);
// A path inside folder for name that no file or folder takes yet: name
// itself, else "base (1).ext", "base (2).ext" and so on; "" when none of the
// first 9999 is free. Nothing is created.
std::string UniqueFilePath(const std::string &folder, const std::string &name);

// Copies a file; an existing target is replaced only when overwrite is set.
bool CopyFilePath(const std::string &from, const std::string &to, bool overwrite);
// Moves (renames, or copies and deletes across file systems) a file.
bool MoveFilePath(const std::string &from, const std::string &to, bool overwrite);
// Deletes a file; true when none is left.
bool DeleteFilePath(const std::string &path);
// Deletes a folder with its content; true when none is left.
bool DeleteFolder(const std::string &path);

bool ReadFileToString(const std::string &path, std::string *content);
// Writes content to path, replacing the file atomically.
bool WriteFileFromString(const std::string &path, const std::string &content);

} // namespace kitbase
