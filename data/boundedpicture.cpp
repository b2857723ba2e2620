#include <data/boundedpicture.h>

#include <QBuffer>
#include <QImageReader>

namespace boundedpicture {

namespace {

    bool turnsSideways(const QImageReader &reader)
    {
        return reader.transformation() & QImageIOHandler::TransformationRotate90;
    }

    // The header's answer; the reader stays where it was, ready to decode.
    Probe inspect(QImageReader &reader)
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
        const qint64 pixels = qint64(size.width()) * size.height();
        const qint64 limit
            = reader.supportsOption(QImageIOHandler::ScaledSize) ? kMaxPixels : kMaxFullDecodePixels;
        if (turnsSideways(reader))
            size.transpose();
        result.size = size;
        result.frames = qMax(1, reader.imageCount());
        result.verdict = pixels > limit ? Verdict::TooLarge : Verdict::Readable;
        return result;
    }

    QImage decode(QImageReader &reader, const QSize &box, Probe *probed)
    {
        const Probe result = inspect(reader);
        if (probed)
            *probed = result;
        if (result.verdict != Verdict::Readable)
            return QImage();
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

QSize fitted(const QSize &size, const QSize &box)
{
    if (size.isEmpty() || box.isEmpty())
        return size;
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    const QSize scaled = size.scaled(box, Qt::KeepAspectRatio);
    return QSize(qMax(1, scaled.width()), qMax(1, scaled.height()));
}

Probe probe(const QString &path)
{
    QImageReader reader(path);
    return inspect(reader);
}

Probe probeData(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return inspect(reader);
}

QImage read(const QString &path, const QSize &box, Probe *probed)
{
    QImageReader reader(path);
    return decode(reader, box, probed);
}

QImage readData(const QByteArray &bytes, const QSize &box, Probe *probed)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decode(reader, box, probed);
}

} // namespace boundedpicture
