/*
 * Checks a picture's header against pixel limits before decoding it. The path and byte-array entry
 * points each set up a reader plus the picture's first bytes and hand both to inspect, which
 * decode also runs first, so probing and reading apply the same limits.
 */
#include <data/boundedpicture.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace boundedpicture {

namespace {

    // Tests one bit, not equality: Qt's 270 degree turn and the mirrored quarter turns contain the
    // Rotate90 bit too.
    bool turnsSideways(const QImageReader &reader)
    {
        return reader.transformation() & QImageIOHandler::TransformationRotate90;
    }

    // What the markers need: the frame header follows the file's metadata,
    // which stays below this in any camera's file.
    constexpr int kJpegHeadBytes = 256 * 1024;

    // A file that can't be opened gives no bytes, which isSequentialJpeg answers with false.
    QByteArray fileHead(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(kJpegHeadBytes) : QByteArray();
    }

    // The header's answer (head: the picture's first bytes); the reader
    // stays ready to decode.
    Probe inspect(QImageReader &reader, const QByteArray &head)
    {
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        Probe result;
        result.format = reader.format();
        if (result.format.isEmpty() || !reader.canRead())
            return result;
        QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            return result;
        // Widened before multiplying, as 50000 x 50000 overflows an int. At 8000 x 6000, 48
        // million pixels, a baseline JPEG passes and a PNG is too large.
        const qint64 pixels = qint64(size.width()) * size.height();
        const bool scaledWhileDecoded = result.format == "jpeg" && isSequentialJpeg(head);
        const qint64 limit = scaledWhileDecoded ? kMaxPixels : kMaxFullDecodePixels;
        if (turnsSideways(reader))
            size.transpose();
        result.size = size;
        result.frames = qMax(1, reader.imageCount());
        result.verdict = pixels > limit ? Verdict::TooLarge : Verdict::Readable;
        return result;
    }

    QImage decode(QImageReader &reader, const QByteArray &head, const QSize &box, Probe *probed)
    {
        const Probe result = inspect(reader, head);
        // Stored before the verdict is tested, so the caller learns why the image is null.
        if (probed)
            *probed = result;
        if (result.verdict != Verdict::Readable)
            return QImage();
        // An upright 3000 x 4000 picture in a 400 x 400 box gives 300 x 400; if the file is stored
        // sideways, the reader must be given 400 x 300.
        QSize target = fitted(result.size, box.isValid() ? box : result.size);
        if (target != result.size) {
            // The scaled size is the file's own orientation, before the turn.
            if (turnsSideways(reader))
                target.transpose();
            reader.setScaledSize(target);
        }
        return reader.read();
    }

} // namespace

bool isSequentialJpeg(const QByteArray &head)
{
    // Yields -1 past the end, which matches no marker; uchar keeps 0xFF from turning negative.
    const auto byte = [&head](int at) { return at < head.size() ? int(uchar(head.at(at))) : -1; };
    if (byte(0) != 0xFF || byte(1) != 0xD8)
        return false;
    int at = 2;
    while (at + 3 < head.size()) {
        if (byte(at) != 0xFF)
            return false;
        while (byte(at) == 0xFF)
            ++at; // fill bytes
        const int marker = byte(at++);
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        // A frame header: 0xC0 baseline, 0xC1 extended, the others progressive,
        // lossless or arithmetic coded.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker == 0xC0 || marker == 0xC1;
        if (marker == 0xD9 || marker == 0xDA || marker < 0)
            return false; // the image data before any frame header
        // Big-endian and counting its own two bytes: after FF D8 FF E0 00 10, at is 4 and the
        // length 16, so the next marker is at 20.
        const int length = (byte(at) << 8) | byte(at + 1);
        if (length < 2)
            return false;
        at += length;
    }
    return false;
}

QSize fitted(const QSize &size, const QSize &box)
{
    if (size.isEmpty() || box.isEmpty())
        return size;
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    const QSize scaled = size.scaled(box, Qt::KeepAspectRatio);
    // Rounding can reach zero: 5000 x 10 in 100 x 100 scales to 100 x 0 and becomes 100 x 1.
    return QSize(qMax(1, scaled.width()), qMax(1, scaled.height()));
}

Probe probe(const QString &path)
{
    QImageReader reader(path);
    return inspect(reader, fileHead(path));
}

Probe probeData(const QByteArray &bytes)
{
    // Declared before the reader, which uses it until destroyed.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return inspect(reader, bytes.left(kJpegHeadBytes));
}

QImage read(const QString &path, const QSize &box, Probe *probed)
{
    QImageReader reader(path);
    return decode(reader, fileHead(path), box, probed);
}

QImage readData(const QByteArray &bytes, const QSize &box, Probe *probed)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decode(reader, bytes.left(kJpegHeadBytes), box, probed);
}

} // namespace boundedpicture
