// A picture file of any size in a few megabytes, as a stranger could send
// one: a valid grey PNG whose pixels are all black, its deflate stream made
// of back-references of 258 bytes (13 bits each). 30000 x 30000 pixels take
// about 5.6 MB of file and 3.6 GB once decoded.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QtEndian>

#include <array>

namespace orvtest {

namespace hostiledetail {

    inline quint32 crc32(const QByteArray &bytes)
    {
        static const std::array<quint32, 256> table = [] {
            std::array<quint32, 256> t {};
            for (quint32 n = 0; n < 256; ++n) {
                quint32 c = n;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        quint32 c = 0xFFFFFFFFu;
        for (const char b : bytes)
            c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }

    inline void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
    {
        char length[4];
        qToBigEndian(quint32(data.size()), length);
        png.append(length, 4);
        const QByteArray body = QByteArray(type, 4) + data;
        png.append(body);
        char crc[4];
        qToBigEndian(crc32(body), crc);
        png.append(crc, 4);
    }

    // Deflate bits go in from the lowest; Huffman codes from their top bit.
    struct BitWriter
    {
        QByteArray out;
        quint32 bits = 0;
        int count = 0;
        void put(quint32 value, int width)
        {
            bits |= value << count;
            count += width;
            while (count >= 8) {
                out.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        }
        void code(quint32 value, int width)
        {
            quint32 reversed = 0;
            for (int i = 0; i < width; ++i)
                reversed |= ((value >> i) & 1) << (width - 1 - i);
            put(reversed, width);
        }
        void flush()
        {
            if (count > 0)
                out.append(char(bits & 0xFF));
            bits = 0;
            count = 0;
        }
    };

    // A zlib stream of `size` zero bytes.
    inline QByteArray zeros(qint64 size)
    {
        BitWriter w;
        w.out.append(char(0x78)).append(char(0x01));
        w.put(1, 1); // the last block
        w.put(1, 2); // fixed Huffman codes
        const qint64 literals = size == 0 ? 0 : 1 + (size - 1) % 258;
        for (qint64 i = 0; i < literals; ++i)
            w.code(0x30, 8); // the literal 0
        for (qint64 i = literals; i < size; i += 258) {
            w.code(0xC5, 8); // length 258
            w.code(0, 5); // distance 1
        }
        w.code(0, 7); // end of block
        w.flush();
        const quint32 adler = (quint32(size % 65521) << 16) | 1u;
        char tail[4];
        qToBigEndian(adler, tail);
        w.out.append(tail, 4);
        return w.out;
    }

} // namespace hostiledetail

// `whole` false: only the first bytes of the pixel data, for a test of what
// is refused by the header, which must never decode a file of gigabytes.
inline QByteArray hugePng(const QSize &size, bool whole = true)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 0; // grey
    hostiledetail::appendChunk(png, "IHDR", header);
    const qint64 raw = qint64(size.height()) * (1 + qint64(size.width()));
    hostiledetail::appendChunk(png, "IDAT",
        whole ? hostiledetail::zeros(raw) : hostiledetail::zeros(qMin<qint64>(raw, 1 << 16)).left(64));
    hostiledetail::appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace orvtest
