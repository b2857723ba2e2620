/*
 * Wraps Qt's file classes behind UTF-8 std::string paths, which q() converts at the call. The
 * helpers that cut and join paths work on the text alone and do not look at the disk. SafeFileName
 * turns a foreign name into a plain one, and UniqueFilePath numbers a name until it meets no
 * existing entry; both ask ExtensionDot where the extension begins. Nothing is remembered between
 * calls, so an answer about the disk holds only for the moment it was asked.
 */
#include <platform/kitbase/fileutil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace kitbase {

namespace {
    QString q(const std::string &path)
    {
        return QString::fromStdString(path);
    }

    // Marks that make a name show in another order than it has
    // ("xcod.exe" shown as "exe.docx").
    bool IsDirectionMark(ushort u)
    {
        return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069);
    }

    bool IsControl(ushort u)
    {
        return u < 0x20 || (u >= 0x7F && u <= 0x9F);
    }

    constexpr int kMaxKeptExtension = 16;

    // A dangling link takes its name too.
    bool IsTaken(const QString &path)
    {
        // exists() follows a link and is false when the target is gone, so without isSymLink() a
        // dangling link's name would look free.
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    }

    // The name's last dot that starts an extension worth keeping, or -1.
    int ExtensionDot(const QString &name)
    {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // A leading dot starts no extension, and a tail of more than 16 characters counts as part
        // of the name: "a.txt" gives 1, ".profile" and "notes" give -1.
        return dot > 0 && name.size() - dot - 1 <= kMaxKeptExtension ? dot : -1;
    }
} // namespace

QString SafeFileName(const QString &name, const QString &fallback)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (IsDirectionMark(u))
            continue;
        // With both separators replaced the name cannot reach another folder: "../a/b" becomes
        // ".._a_b" here and "_a_b" after tidy.
        safe += (u == '/' || u == '\\' || IsControl(u)) ? QLatin1Char('_') : c;
    }
    // Tidied before the cut and again after it: a cut can end the base on a
    // dot that meets the extension's, or on a blank.
    auto tidy = [&safe] {
        // Repeated because one pass can leave new pairs behind: "...." becomes ".." and only then
        // ".".
        while (safe.contains(QLatin1String("..")))
            safe.replace(QLatin1String(".."), QLatin1String("."));
        int lead = 0;
        while (lead < safe.size() && (safe.at(lead) == QLatin1Char('.') || safe.at(lead).isSpace()))
            ++lead;
        safe.remove(0, lead);
        while (!safe.isEmpty() && QChar(safe.back()).isSpace())
            safe.chop(1);
    };
    tidy();
    if (size_t(safe.toUtf8().size()) > kMaxSafeNameBytes) {
        const int dot = ExtensionDot(safe);
        const QString extension = dot < 0 ? QString() : safe.mid(dot);
        QString base = dot < 0 ? safe : safe.left(dot);
        // Counted in UTF-8 bytes: a dot and 16 kept characters take at most 49, so at least 151
        // remain for the base.
        const int room = int(kMaxSafeNameBytes) - extension.toUtf8().size();
        while (!base.isEmpty() && base.toUtf8().size() > room) {
            base.chop(1);
            // A character outside the basic plane takes two QChars; once its low half is cut, the
            // high half must go too, or the name would hold a broken character.
            if (!base.isEmpty() && QChar(base.back()).isHighSurrogate())
                base.chop(1);
        }
        safe = base + extension;
        tidy();
    }
    // Names such as "..." or a run of blanks end up empty here.
    return safe.isEmpty() ? fallback : safe;
}

std::string SafeFileName(const std::string &name, const std::string &fallback)
{
    return SafeFileName(QString::fromUtf8(name.data(), int(name.size())), QString::fromStdString(fallback))
        .toStdString();
}

std::string UniqueFilePath(const std::string &folder, const std::string &name)
{
    const QDir dir(q(folder));
    const QString wanted = q(name);
    if (!IsTaken(dir.filePath(wanted)))
        return dir.filePath(wanted).toStdString();
    // The number goes in front of the last extension, so a taken "a.tar.gz" becomes "a.tar
    // (1).gz".
    const int dot = ExtensionDot(wanted);
    const QString base = dot < 0 ? wanted : wanted.left(dot);
    const QString extension = dot < 0 ? QString() : wanted.mid(dot);
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
        if (!IsTaken(candidate))
            return candidate.toStdString();
    }
    return std::string();
}

bool FilePathIsExist(const std::string &path, bool isFolder)
{
    const QFileInfo info(q(path));
    // isFolder narrows the answer to folders; when it is false, a file and a folder both count.
    return info.exists() && (isFolder ? info.isDir() : true);
}

bool FileExists(const std::string &path)
{
    const QFileInfo info(q(path));
    return info.exists() && !info.isDir();
}

bool FolderExists(const std::string &path)
{
    return !path.empty() && QFileInfo(q(path)).isDir();
}

int64_t GetFileSize(const std::string &path)
{
    const QFileInfo info(q(path));
    return info.exists() && !info.isDir() ? info.size() : -1;
}

bool CreateDirectoryRecursively(const std::string &path)
{
    return !path.empty() && QDir().mkpath(q(path));
}

bool CreatePrivateDirectory(const std::string &path)
{
    // The execute bit lets the owner enter the folder; SetOwnerOnly leaves it out for files.
    return CreateDirectoryRecursively(path)
        && QFile::setPermissions(q(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool SetOwnerOnly(const std::string &path)
{
    return !path.empty() && QFileInfo(q(path)).isFile()
        && QFile::setPermissions(q(path), QFile::ReadOwner | QFile::WriteOwner);
}

std::string GetProgramFolder()
{
    std::string buffer(4096, '\0');
    // readlink adds no terminating zero, so the returned length alone tells where the path ends.
    const ssize_t length = ::readlink("/proc/self/exe", &buffer[0], buffer.size() - 1);
    if (length <= 0)
        return "./";
    buffer.resize(static_cast<size_t>(length));
    return GetFileFolder(buffer);
}

std::string GetFileName(const std::string &path)
{
    const size_t slash = path.rfind(kFilePathSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetFileFolder(const std::string &path)
{
    const size_t slash = path.rfind(kFilePathSeparator);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string GetFileExtension(const std::string &path)
{
    // The folder part is cut off first, so a dot in it is not mistaken for an extension: "/a.b/c"
    // gives "".
    const std::string name = GetFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string FilePathCompose(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    std::string out = folder;
    if (out.back() != kFilePathSeparator)
        out += kFilePathSeparator;
    // Leading separators of the name are skipped, so "/a/" and "/b" join to "/a/b" and not
    // "/a//b".
    size_t skip = 0;
    while (skip < name.size() && name[skip] == kFilePathSeparator)
        ++skip;
    return out + name.substr(skip);
}

bool CopyFilePath(const std::string &from, const std::string &to, bool overwrite)
{
    // Equal paths are refused before the target is removed; with overwrite set, the source itself
    // would be deleted.
    if (!FileExists(from) || from == to)
        return false;
    if (QFileInfo::exists(q(to))) {
        // QFile::copy does not replace an existing target, so the old one has to go first.
        if (!overwrite || !QFile::remove(q(to)))
            return false;
    }
    return QFile::copy(q(from), q(to));
}

bool MoveFilePath(const std::string &from, const std::string &to, bool overwrite)
{
    if (!FileExists(from))
        return false;
    // A move onto itself counts as done; going on with overwrite set would remove the only copy.
    if (from == to)
        return true;
    if (QFileInfo::exists(q(to))) {
        if (!overwrite || !QFile::remove(q(to)))
            return false;
    }
    return QFile::rename(q(from), q(to)); // copies and deletes across file systems
}

bool DeleteFilePath(const std::string &path)
{
    const QFileInfo info(q(path));
    // A dangling link does not "exist" but still has to be removed; a path that is neither counts
    // as deleted already.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir())
        return false;
    return QFile::remove(q(path));
}

bool DeleteFolder(const std::string &path)
{
    // QDir reads an empty path as the current directory, so going on would delete the working
    // folder's content.
    if (path.empty())
        return false;
    QDir dir(q(path));
    return !dir.exists() || dir.removeRecursively();
}

bool ReadFileToString(const std::string &path, std::string *content)
{
    QFile file(q(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Assigned by length, so zero bytes inside the file are kept.
    content->assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

bool WriteFileFromString(const std::string &path, const std::string &content)
{
    // QSaveFile writes to a temporary file that takes the real name in commit(); an early return
    // discards it and leaves the old content in place.
    QSaveFile file(q(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content.data(), static_cast<qint64>(content.size()))
        != static_cast<qint64>(content.size()))
        return false;
    return file.commit();
}

} // namespace kitbase
