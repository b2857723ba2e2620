/*
 * Identifies, scales and re-encodes picture files, going by file content rather than file name in
 * most readers. Scaling runs in a fixed order: ZoomImage checks the settings, probes the source,
 * asks NeedZoom, lets CalcTargetSize fill in the target, decodes at that size through LoadUpright
 * and hands the result to SaveImage. MakeThumbnail is that same path with a preset box. The MIME
 * constants link the two format tables, one from reader names to types and one from types to
 * writer names.
 */
#include <im/capture/zoom_image.h>

#include <data/boundedpicture.h>
#include <platform/kitbase/logger.h>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cmath>

namespace dvz_comp {

const QString kImageGif = QStringLiteral("image/gif");
const QString kImageJpeg = QStringLiteral("image/jpeg");
const QString kImagePng = QStringLiteral("image/png");
const QString kImageBmp = QStringLiteral("image/bmp");

namespace {

    const int kThumbWidth = 270;
    const int kThumbHeight = 180;
    const int kQuality = 95;

    // An unknown type gives an empty name, which SaveImage refuses. A name alone does not promise
    // a writer; SaveImage checks that separately.
    QByteArray FormatOf(const QString &mimeType)
    {
        if (mimeType == kImageJpeg)
            return "jpeg";
        if (mimeType == kImagePng)
            return "png";
        if (mimeType == kImageBmp)
            return "bmp";
        if (mimeType == kImageGif)
            return "gif";
        return QByteArray();
    }

    // Reads the picture upright (its orientation tag applied), decoded at
    // `size` (upright; invalid: its own size). A picture beyond the limits
    // of pictures from outside is not read.
    bool LoadUpright(const QString &path, const QSize &size, QImage *image)
    {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return false;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        if (!size.isValid())
            return reader.read(image);
        QSize scaled = size;
        // The scaled size applies to the stored pixels, before the reader turns them, so an
        // upright size must be swapped for quarter turns. For an upright 135 x 180 the decoder is
        // asked for 180 x 135. The Rotate90 bit is set in all four transformations that include a
        // quarter turn, so one test covers them.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
        return reader.read(image);
    }

} // namespace

QString MimeTypeFromFormat(const QByteArray &format)
{
    if (format == "gif")
        return kImageGif;
    if (format == "jpeg" || format == "jpg")
        return kImageJpeg;
    if (format == "png")
        return kImagePng;
    if (format == "bmp")
        return kImageBmp;
    return QString();
}

QString GetImageMimeType(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    // The format may be recognised although the picture cannot be decoded, hence the second test.
    // A readable picture of some other format also yields an empty type, but without a log entry.
    if (format.isEmpty() || !reader.canRead()) {
        KITLOG_ERR("Image {0} error {1}") << path << reader.errorString();
        return QString();
    }
    return MimeTypeFromFormat(format);
}

void GuessImageExtension(const QString &path, QString *ext)
{
    const QString mimeType = GetImageMimeType(path);
    if (mimeType == kImageGif)
        *ext = QStringLiteral(".gif");
    else if (mimeType == kImageJpeg)
        *ext = QStringLiteral(".jpg");
    else if (mimeType == kImagePng)
        *ext = QStringLiteral(".png");
    else if (mimeType == kImageBmp)
        *ext = QStringLiteral(".bmp");
}

bool SaveImage(int quality, const QString &mimeType, const QImage &image, const QString &dest)
{
    const QByteArray format = FormatOf(mimeType);
    if (format.isEmpty() || dest.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return false;
    // QSaveFile writes to a temporary file and replaces dest only in commit(); each earlier return
    // drops the temporary, leaving an existing dest untouched.
    QSaveFile file(dest);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    // JPEG has no alpha channel, so the pixels go out as opaque RGB32.
    const QImage out = format == "jpeg" ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!writer.write(out)) {
        KITLOG_APP("SaveImage Error: {0}") << writer.errorString();
        return false;
    }
    return file.commit();
}

RotateFlipType RotateFlipOfExifOrientation(int orientation)
{
    switch (orientation) {
    case 2:
        return RotateNoneFlipX;
    case 3:
        return Rotate180FlipNone;
    case 4:
        return Rotate180FlipX;
    case 5:
        return Rotate90FlipX;
    case 6:
        return Rotate90FlipNone;
    case 7:
        return Rotate270FlipX;
    case 8:
        return Rotate270FlipNone;
    default:
        return RotateNoneFlipNone;
    }
}

RotateFlipType GetExifRotateFlip(const QString &path)
{
    // Translates Qt's transformation back to the EXIF number so that the table above stays the
    // single place that picks the result. A file that cannot be read reports no transformation and
    // ends in the default.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // The reader tells the orientation as the transformation it asks for.
    switch (reader.transformation()) {
    case QImageIOHandler::TransformationMirror:
        return RotateFlipOfExifOrientation(2);
    case QImageIOHandler::TransformationRotate180:
        return RotateFlipOfExifOrientation(3);
    case QImageIOHandler::TransformationFlip:
        return RotateFlipOfExifOrientation(4);
    case QImageIOHandler::TransformationFlipAndRotate90:
        return RotateFlipOfExifOrientation(5);
    case QImageIOHandler::TransformationRotate90:
        return RotateFlipOfExifOrientation(6);
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return RotateFlipOfExifOrientation(7);
    case QImageIOHandler::TransformationRotate270:
        return RotateFlipOfExifOrientation(8);
    default:
        return RotateNoneFlipNone;
    }
}

bool ImageZoomer::NeedZoom(int width, int height) const
{
    switch (mode) {
    case kFixedSize:
        return width != target_width || height != target_height;
    case kRatio:
        return ratio != 1.0f;
    case kFitBox:
        // Compares pixel counts in 64 bits, since 50000 x 50000 would overflow an int. With the
        // default box of 1,638,400 pixels, 2000 x 800 passes unscaled although it is wider than
        // 1280.
        if (keep_area)
            return qint64(width) * height > qint64(box_width) * box_height;
        return width > box_width || height > box_height;
    default:
        return false;
    }
}

void ImageZoomer::CalcTargetSize(int width, int height)
{
    // Keeps zero out of the divisions below. In kFixedSize and kNone the targets stay as the
    // caller set them; the other modes overwrite them, rounding down.
    if (width <= 0 || height <= 0)
        return;
    if (mode == kRatio) {
        target_width = int(width * ratio);
        target_height = int(height * ratio);
    } else if (mode == kFitBox && keep_area) {
        const float area = float(box_height) * float(box_width);
        // Solves for the sides whose product is the box area and whose ratio is the picture's:
        // 4000 x 1000 in the default box becomes 2560 x 640. Area is a float, so these products do
        // not overflow an int.
        target_width = int(std::sqrt(area * width / height));
        target_height = int(std::sqrt(area * height / width));
    } else if (mode == kFitBox) {
        // The tighter side decides: 1080 x 540 in a 270 x 180 box gives scales 0.25 and 0.33, so
        // the result is 270 x 135.
        const float scale = std::min(float(box_height) / height, float(box_width) / width);
        target_width = int(width * scale);
        target_height = int(height * scale);
    }
}

bool ImageZoomer::ZoomImage(const QString &source, const QString &mimeType)
{
    if (!QFileInfo(source).isFile())
        return false;
    // Settings that can yield no size are turned down before the source is probed.
    if (mode == kNone || (mode == kFixedSize && (target_width <= 0 || target_height <= 0))
        || (mode == kRatio && ratio <= 0.0000001f))
        return false;
    // Measured first, then decoded straight at the target size: never the
    // whole picture.
    const boundedpicture::Probe probe = boundedpicture::probe(source);
    if (probe.verdict != boundedpicture::Verdict::Readable || probe.format == "gif")
        return false;
    const int width = probe.size.width(), height = probe.size.height();
    if (!NeedZoom(width, height))
        return false;
    CalcTargetSize(width, height);
    // Rounding down can leave a long thin picture without a side: 5000 x 10 in a 270 x 180 box
    // comes to 270 x 0 and is refused.
    if (target_width <= 0 || target_height <= 0)
        return false;
    QImage scaled;
    if (!LoadUpright(source, QSize(target_width, target_height), &scaled))
        return false;
    return SaveImage(kQuality, mimeType, scaled, dest_path);
}

bool ImageZoomer::ConvertImage(const QString &source, const QString &mimeType)
{
    // Decoding below is at full size, so the limits have to be checked before any pixels are read.
    if (boundedpicture::probe(source).verdict != boundedpicture::Verdict::Readable)
        return false;
    QImage image;
    if (!QFileInfo(source).isFile() || !QImageReader(source).read(&image))
        return false;
    return SaveImage(kQuality, mimeType, image, dest_path);
}

bool GetThumbnailSize(const QString &path, QSize *size)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QSize natural = reader.size();
    // size() reports the stored dimensions, so quarter turns are swapped by hand: a picture stored
    // as 1440 x 1080 counts as 1080 x 1440 and is shown at 135 x 180.
    if (natural.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        natural.transpose();
    const int w = natural.isValid() ? natural.width() : 0;
    const int h = natural.isValid() ? natural.height() : 0;
    if (w <= 0 || h <= 0) {
        *size = QSize(kThumbWidth, 166);
        return true;
    }
    if (w > kThumbWidth || h > kThumbHeight) {
        const float f = std::min(float(kThumbWidth) / w, float(kThumbHeight) / h);
        *size = QSize(int(w * f), int(h * f));
        return true;
    }
    *size = QSize(w, h);
    return false;
}

bool MakeThumbnail(const QString &source, const QString &dest)
{
    // keep_area stays off, so each side is limited on its own, with the same box and rounding down
    // as GetThumbnailSize. The output is JPEG whatever the source type.
    ImageZoomer zoomer;
    zoomer.mode = ImageZoomer::kFitBox;
    zoomer.box_width = kThumbWidth;
    zoomer.box_height = kThumbHeight;
    zoomer.dest_path = dest;
    return zoomer.ZoomImage(source, kImageJpeg);
}

} // namespace dvz_comp
