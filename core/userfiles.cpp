/*
 * Gives the client its own data and configuration folders and brings the files from the shared
 * folders into them. prepare finds the folders, sets the names and calls moveFiles once for each
 * pair of folders. moveFiles decides file by file whether to move, leave or skip, and narrows the
 * rights of what it handles. A file already moved is no longer found at its source, so the run can
 * be repeated at each start.
 */
#include <core/userfiles.h>

#include <core/csqldb.h>
#include <core/logcategories.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace userfiles {

const char kOrganisationName[] = "Lumora";
const char kApplicationName[] = "OrvClient";

namespace {

    // Moves one file, across file systems too; an older file at the target
    // goes first.
    bool moveOne(const QString &from, const QString &to)
    {
        // Neither rename nor copy overwrites an existing file, so the target must be gone before
        // either is tried.
        if (QFileInfo::exists(to) && !QFile::remove(to))
            return false;
        if (QFile::rename(from, to))
            return true;
        return QFile::copy(from, to) && QFile::remove(from);
    }

    // A database moves with its journal files; journals of the file it
    // replaces would be played into it, so they go.
    QStringList companionsOf(const QString &name)
    {
        QStringList out;
        if (name.endsWith(QLatin1String(".db"))) {
            for (const QString &suffix : CSqlDB::journalSuffixes())
                out << name + suffix;
        }
        return out;
    }

} // namespace

QStringList dataFileNames()
{
    return {QStringLiteral("userdata.data"), QStringLiteral("filesdb.db"), QStringLiteral("bubGuid.ini")};
}

QStringList configFileNames()
{
    return {QStringLiteral("userdata.key")};
}

bool makeOwnFolder(const QString &path)
{
    // The owner's execute right is what lets the user enter the folder; without it the files
    // inside could not be opened.
    return QDir().mkpath(path)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool restrictToOwner(const QString &path)
{
    return QFileInfo(path).isFile() && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QStringList moveFiles(const QString &from, const QString &to, const QStringList &names)
{
    QStringList moved;
    // With one and the same folder on both sides, every file would meet itself as the present one
    // and be reported as kept.
    if (QDir(from).absolutePath() == QDir(to).absolutePath())
        return moved;
    for (const QString &name : names) {
        const QString source = QDir(from).filePath(name);
        const QFileInfo old(source);
        if (!old.isFile())
            continue;
        const QFileInfo present(QDir(to).filePath(name));
        // Equal times also keep the file in place: only a source strictly newer than the present
        // file replaces it.
        if (present.exists() && present.lastModified() >= old.lastModified()) {
            qCWarning(lcUserData).noquote()
                << name << "is kept where an earlier version left it: a newer one is in" << to;
            restrictToOwner(source);
            continue;
        }
        // Made only once there is a file to move. A failure ends the whole run, since the
        // remaining names need the same folder, whereas a file that cannot be moved is merely
        // passed over.
        if (!makeOwnFolder(to)) {
            qCWarning(lcUserData).noquote() << "cannot make the folder" << to;
            return moved;
        }
        // Must come before the moves below, which put the source's own journals under these same
        // names.
        for (const QString &companion : companionsOf(name))
            QFile::remove(QDir(to).filePath(companion));
        if (!moveOne(source, present.filePath())) {
            qCWarning(lcUserData).noquote() << "cannot move" << source << "to" << to;
            restrictToOwner(source);
            continue;
        }
        restrictToOwner(present.filePath());
        for (const QString &companion : companionsOf(name)) {
            const QString journal = QDir(from).filePath(companion);
            if (QFileInfo::exists(journal) && moveOne(journal, QDir(to).filePath(companion)))
                restrictToOwner(QDir(to).filePath(companion));
        }
        moved << name;
    }
    return moved;
}

void prepare()
{
    const QString sharedData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString sharedConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    // Asked only after the names are set, because Qt builds these two paths from them; the generic
    // locations above do not depend on the names.
    const QString ownData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString ownConfig = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    makeOwnFolder(ownData);
    makeOwnFolder(ownConfig);
    moveFiles(sharedData, ownData, dataFileNames());
    moveFiles(sharedConfig, ownConfig, configFileNames());
}

} // namespace userfiles
