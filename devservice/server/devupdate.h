// The client update the local service offers, for trying the updater.
//
// At start the service keeps, in "<data folder>/update/", an Ed25519 key pair
// (update-key.pem, readable by the user only, and update-public-key.pem, which
// the run command puts beside the updater) and a small self-contained
// installer, setup_<version>.run, signed with that key. The installer installs
// nothing: it leaves the marker file installed.txt in the same folder. Both are
// made once, at the first start that offers that version, and then kept as
// they are on disk, so an altered package stays altered (its recorded digest
// and signature do not follow). No threads.
#pragma once

#include <QString>
#include <QVariantMap>

namespace devupdate {

// "update" below the data folder.
QString updateDir(const QString &dataDir);
// The installer's marker file.
QString markerPath(const QString &dataDir);
QString publicKeyPath(const QString &dataDir);

// The version text of a version number: its digits joined by dots (231 -> "2.3.1").
QString versionText(int versionNo);

// Makes the key pair and the installer of `versionNo` when they are missing.
// False with the reason in `error` when a file cannot be written.
bool prepare(const QString &dataDir, int versionNo, QString *error);

// The package of `versionNo` as the version reply describes it: fileName,
// fileSize, sha256 and signature as they were made; empty when none was.
QVariantMap package(const QString &dataDir, int versionNo);

} // namespace devupdate
