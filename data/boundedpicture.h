// Reading pictures that arrive from outside (chat pictures, head pictures,
// covers, documents): a few hundred bytes of PNG may claim 30000 x 30000
// pixels, gigabytes once decoded. The size is read from the picture's header
// first, and a picture beyond the limits is never decoded; one within them is
// decoded only as large as it is shown (QImageReader's scaled size).
//
// Only a baseline JPEG is scaled while it is decoded, whatever its size (a
// few megabytes for 100 megapixels). Every other picture may be decoded whole
// first, or hold a buffer as large (a PNG of grey or palette pixels, an
// interlaced one, a progressive JPEG's coefficients, a GIF): up to 5 bytes a
// pixel, so such pictures stop at kMaxFullDecodePixels (about 180 MB).
//
// Pure functions; safe from any thread (each call has its own reader).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

namespace boundedpicture {

// Beyond this many pixels a baseline JPEG is refused: even a scaled decode
// costs time in proportion to every pixel.
constexpr qint64 kMaxPixels = 100LL * 1000 * 1000;
// Every other picture stops at this many.
constexpr qint64 kMaxFullDecodePixels = 32LL * 1000 * 1000;

enum class Verdict { Readable, TooLarge, Unreadable };

struct Probe
{
    Verdict verdict = Verdict::Unreadable;
    QSize size; // upright (its orientation tag applied); invalid when unknown
    QByteArray format; // "png", "jpeg", "gif", ...
    int frames = 0; // more than 1: animated
};

// What the header says, without decoding a pixel. A picture whose header
// gives no size is unreadable.
Probe probe(const QString &path);
Probe probeData(const QByteArray &bytes);

// The picture decoded upright so that it fits box (never enlarged; an
// invalid box means its own size); a null image when the probe refuses it.
// The probe's answer is stored in `probed` when given.
QImage read(const QString &path, const QSize &box, Probe *probed = nullptr);
QImage readData(const QByteArray &bytes, const QSize &box, Probe *probed = nullptr);

// The size a picture of `size` has when fitted into box (keeping its
// aspect, never enlarged, at least 1 x 1).
QSize fitted(const QSize &size, const QSize &box);

// True for the first bytes of a JPEG whose frame is baseline (or extended)
// sequential: one that is scaled while it is decoded. False for anything else.
bool isSequentialJpeg(const QByteArray &head);

} // namespace boundedpicture
