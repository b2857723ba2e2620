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
} // namespace

bool FilePathIsExist(const std::string &path, bool isFolder)
{
    const QFileInfo info(q(path));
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

std::string GetProgramFolder()
{
    std::string buffer(4096, '\0');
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
    size_t skip = 0;
    while (skip < name.size() && name[skip] == kFilePathSeparator)
        ++skip;
    return out + name.substr(skip);
}

bool CopyFilePath(const std::string &from, const std::string &to, bool overwrite)
{
    if (!FileExists(from) || from == to)
        return false;
    if (QFileInfo::exists(q(to))) {
        if (!overwrite || !QFile::remove(q(to)))
            return false;
    }
    return QFile::copy(q(from), q(to));
}

bool MoveFilePath(const std::string &from, const std::string &to, bool overwrite)
{
    if (!FileExists(from))
        return false;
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
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir())
        return false;
    return QFile::remove(q(path));
}

bool DeleteFolder(const std::string &path)
{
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
    content->assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

bool WriteFileFromString(const std::string &path, const std::string &content)
{
    QSaveFile file(q(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content.data(), static_cast<qint64>(content.size()))
        != static_cast<qint64>(content.size()))
        return false;
    return file.commit();
}

} // namespace kitbase
