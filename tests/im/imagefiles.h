// Picture files the viewer and image helper tests make: an animated GIF
// (Qt writes no GIF, so the frames are encoded here) and a JPEG carrying an
// EXIF orientation.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

namespace imtest {

// An animated GIF of w x h whose frames are filled with the given colours
// (at most 4), 100 ms each, looping.
inline QByteArray animatedGif(int w, int h, const QList<QColor> &frames)
{
    QByteArray out("GIF89a");
    auto le16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    le16(w);
    le16(h);
    out.append(char(0xF1)); // a global table of 4 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 4; ++i) {
        const QColor c = i < frames.size() ? frames.at(i) : QColor(Qt::black);
        out.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    }
    out.append(QByteArray::fromHex("21FF0B"));
    out.append("NETSCAPE2.0");
    out.append(QByteArray::fromHex("0301000000")); // loop for ever
    for (int f = 0; f < frames.size(); ++f) {
        out.append(QByteArray::fromHex("21F904000A000000"));
        out.append(char(0x2C));
        le16(0);
        le16(0);
        le16(w);
        le16(h);
        out.append(char(0));
        out.append(char(2)); // LZW minimum code size
        // 3-bit codes, a clear code before the table would grow: no compression.
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int p = 0; p < w * h; ++p) {
            if (p % 2 == 0)
                put(4);
            put(f);
        }
        put(5);
        if (count > 0)
            data.append(char(bits & 0xff));
        for (int i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

// A JPEG of the image whose EXIF orientation tag is orientation (1..8).
inline QByteArray jpegWithOrientation(const QImage &image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    // APP1: "Exif", a little-endian TIFF header and one IFD entry (0x0112, SHORT).
    QByteArray exif("Exif\0\0", 6);
    exif.append(QByteArray::fromHex("49492A0008000000"));
    exif.append(QByteArray::fromHex("0100"));
    exif.append(QByteArray::fromHex("1201030001000000"));
    exif.append(char(orientation));
    exif.append(QByteArray::fromHex("00000000000000"));
    QByteArray segment = QByteArray::fromHex("FFE1");
    const int length = exif.size() + 2;
    segment.append(char(length >> 8)).append(char(length & 0xff));
    segment.append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace imtest
