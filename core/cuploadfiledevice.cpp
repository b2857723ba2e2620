/*
 * Serves a file as an upload body of fixed length. open() records size and modification time,
 * readData() delivers against that size, and the end of the body triggers a comparison with the
 * file on disk.
 */
#include "cuploadfiledevice.h"

#include <QFileInfo>

#include <cstring>

CUploadFileDevice::CUploadFileDevice(const QString &path, QObject *parent)
    : QIODevice(parent)
    , m_file(path)
{
}

bool CUploadFileDevice::open(OpenMode mode)
{
    if ((mode & ReadWrite) != ReadOnly || !m_file.open(ReadOnly))
        return false;
    m_size = m_file.size();
    m_modified = QFileInfo(m_file).lastModified();
    m_changed = false;
    // Unbuffered stops QIODevice from reading ahead, so pos() in readData() matches the bytes
    // being asked for.
    return QIODevice::open(ReadOnly | Unbuffered);
}

void CUploadFileDevice::close()
{
    QIODevice::close();
    m_file.close();
}

bool CUploadFileDevice::isSequential() const
{
    return false;
}

qint64 CUploadFileDevice::size() const
{
    return m_size;
}

bool CUploadFileDevice::seek(qint64 pos)
{
    if (pos < 0 || pos > m_size || !QIODevice::seek(pos))
        return false;
    // Past the file's current end the bytes are zeros anyway.
    m_file.seek(qMin(pos, m_file.size()));
    return true;
}

QString CUploadFileDevice::fileName() const
{
    return m_file.fileName();
}

bool CUploadFileDevice::hasChanged() const
{
    return m_changed;
}

qint64 CUploadFileDevice::readData(char *data, qint64 maxSize)
{
    // With a noted size of 100 and pos() at 90, a request for 64 bytes yields 10.
    const qint64 wanted = qMin(maxSize, m_size - pos());
    if (wanted <= 0)
        return 0;
    // The positions differ after a seek beyond the end of a shrunken file; nothing is read then
    // and the whole block becomes zeros.
    qint64 got = m_file.pos() == pos() ? m_file.read(data, wanted) : -1;
    if (got < wanted) {
        got = qMax<qint64>(got, 0);
        std::memset(data + got, 0, size_t(wanted - got));
        markChanged();
    }
    if (pos() + wanted >= m_size)
        checkUnchanged();
    return wanted;
}

qint64 CUploadFileDevice::writeData(const char *, qint64)
{
    return -1;
}

void CUploadFileDevice::checkUnchanged()
{
    // Looks the path up afresh, so a file replaced under the same name is noticed too.
    const QFileInfo now(m_file.fileName());
    if (!now.exists() || now.size() != m_size || now.lastModified() != m_modified)
        markChanged();
}

void CUploadFileDevice::markChanged()
{
    if (m_changed)
        return;
    m_changed = true;
    emit fileChanged();
}
