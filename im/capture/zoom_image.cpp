#include <im/capture/zoom_image.h>

#include <platform/kitbase/logger.h>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace dvz_comp {

const QString kImageGif = QStringLiteral("image/gif");
const QString kImageJpeg = QStringLiteral("image/jpeg");
const QString kImagePng = QStringLiteral("image/png");
const QString kImageBmp = QStringLiteral("image/bmp");

namespace {

    const int kThumbWidth = 270;
    const int kThumbHeight = 180;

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

    bool SaveImage(const QImage &image, const QString &mimeType, const QString &dest)
    {
        const QByteArray format = FormatOf(mimeType);
        if (format.isEmpty() || format == "gif" || dest.isEmpty())
            return false;
        QImageWriter writer(dest, format);
        writer.setQuality(95);
        const QImage out = format == "jpeg" ? image.convertToFormat(QImage::Format_RGB32) : image;
        if (!writer.write(out)) {
            KITLOG_APP("SaveImage Error: {0}") << writer.errorString();
            return false;
        }
        return true;
    }

    // Reads the picture upright (its orientation tag applied).
    bool LoadUpright(const QString &path, QImage *image, QByteArray *format)
    {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return false;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        if (format)
            *format = reader.format();
        return reader.read(image);
    }

} // namespace

QString GetImageMimeType(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty() || !reader.canRead()) {
        KITLOG_ERR("Image {0} error {1}") << path << reader.errorString();
        return QString();
    }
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

bool ImageZoomer::NeedZoom(int width, int height) const
{
    switch (mode) {
    case kFixedSize:
        return width != target_width || height != target_height;
    case kRatio:
        return ratio != 1.0f;
    case kFitBox:
        if (keep_area)
            return qint64(width) * height > qint64(box_width) * box_height;
        return width > box_width || height > box_height;
    default:
        return false;
    }
}

void ImageZoomer::CalcTargetSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (mode == kRatio) {
        target_width = int(width * ratio);
        target_height = int(height * ratio);
    } else if (mode == kFitBox && keep_area) {
        const float area = float(box_height) * float(box_width);
        target_width = int(std::sqrt(area * width / height));
        target_height = int(std::sqrt(area * height / width));
    } else if (mode == kFitBox) {
        const float scale = std::min(float(box_height) / height, float(box_width) / width);
        target_width = int(width * scale);
        target_height = int(height * scale);
    }
}

bool ImageZoomer::ZoomImage(const QString &source, const QString &mimeType)
{
    if (!QFileInfo(source).isFile())
        return false;
    if (mode == kNone || (mode == kFixedSize && (target_width <= 0 || target_height <= 0))
        || (mode == kRatio && ratio <= 0.0000001f))
        return false;
    QImage image;
    QByteArray format;
    if (!LoadUpright(source, &image, &format) || format == "gif")
        return false;
    if (!NeedZoom(image.width(), image.height()))
        return false;
    CalcTargetSize(image.width(), image.height());
    if (target_width <= 0 || target_height <= 0)
        return false;
    const QImage scaled
        = image.scaled(target_width, target_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return SaveImage(scaled, mimeType, dest_path);
}

bool ImageZoomer::ConvertImage(const QString &source, const QString &mimeType)
{
    QImage image;
    if (!QFileInfo(source).isFile() || !QImageReader(source).read(&image))
        return false;
    return SaveImage(image, mimeType, dest_path);
}

bool GetThumbnailSize(const QString &path, QSize *size)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QSize natural = reader.size();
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
    ImageZoomer zoomer;
    zoomer.mode = ImageZoomer::kFitBox;
    zoomer.box_width = kThumbWidth;
    zoomer.box_height = kThumbHeight;
    zoomer.dest_path = dest;
    return zoomer.ZoomImage(source, kImageJpeg);
}

} // namespace dvz_comp
