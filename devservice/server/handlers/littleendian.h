// Little-endian integers appended to, written into and read out of a byte
// array: the binary Office formats (the compound document and the workbook
// it holds) store every number so. Reads take an offset the caller has
// checked against the bytes there are.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace littleendian {

inline void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

inline void set16(QByteArray &out, int at, quint16 value)
{
    Q_ASSERT(at >= 0 && at + 2 <= out.size());
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.replace(at, 2, bytes, 2);
}

inline void set32(QByteArray &out, int at, quint32 value)
{
    qToLittleEndian(value, out.data() + at);
}

inline quint16 get16(const QByteArray &in, int at)
{
    return qFromLittleEndian<quint16>(in.constData() + at);
}

inline quint32 get32(const QByteArray &in, int at)
{
    return qFromLittleEndian<quint32>(in.constData() + at);
}

} // namespace littleendian
