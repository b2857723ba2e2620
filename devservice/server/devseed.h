// Creates the local service's state from a seed data set.
//
// The seed is a folder of JSON files. Each file is one object: a key whose
// value is an array names a kind of record and holds its rows (each with a
// numeric "id", in the service's wire form; keys beginning with "_" are the
// service's bookkeeping); a key whose value is a text is a setting. A row
// with "_file" (a path inside the seed folder) gets a copy of that file in
// the files folder and its file id in "_fileId". Every "person" with a
// mobile number ("phone1") gets an account under that number whose password
// is the setting "accountPassword".
#pragma once

#include <QString>

class DevStore;

namespace devseed {

bool load(DevStore &store, const QString &seedDir, const QString &filesDir, qint64 nowMs, QString *error);

// The digest the client sends for a typed password: MD5 of its Latin-1
// bytes, lower-case hex.
QString clientDigest(const QString &password);

} // namespace devseed
