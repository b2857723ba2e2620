// The client's own folders for the local user's files, and the move of the
// files an earlier version kept elsewhere.
//
// Earlier versions set no organisation or application name, so Qt's
// application folders were the user's shared data and configuration
// folders themselves (~/.local/share, ~/.config), where another program may
// use the same file names. With the names set the client's files live in
// folders of its own (~/.local/share/Lumora/OrvClient, and the same under
// ~/.config), opened to the user alone (0700), each file 0600.
//
// Called on the GUI thread at the start of the program, before any of the
// files is opened.
#pragma once

#include <QString>
#include <QStringList>

namespace userfiles {

// The organisation and application names of the client.
extern const char kOrganisationName[];
extern const char kApplicationName[];

// Sets both names, makes the client's data and configuration folders the
// user's alone and moves the files of an earlier version there.
void prepare();

// The files an earlier version kept directly in the user's data folder
// (the data file, the local database, the guide state) and in the
// configuration folder (the key of the data file's password).
QStringList dataFileNames();
QStringList configFileNames();

// Moves each of `names` from `from` into `to` (made, 0700, when missing),
// with the journal files SQLite keeps beside a database, each moved file
// made 0600. A file whose place in `to` already holds one as new or newer
// stays where it is, narrowed to 0600: nothing is lost and no newer file
// overwritten. Returns the names moved.
QStringList moveFiles(const QString &from, const QString &to, const QStringList &names);

// Makes a folder (and its parents) and opens it to the user alone.
bool makeOwnFolder(const QString &path);
// Narrows an existing file to its owner (0600); false when there is none.
bool restrictToOwner(const QString &path);

} // namespace userfiles
