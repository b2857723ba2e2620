// Picture helpers of the chat: the type of a picture file by its content,
// scaling into a new file under a size rule, re-encoding, chat thumbnails.
// They work on files only and keep no state; a missing or unreadable source
// gives false (or an empty type), never an error.
//
// Threads: any thread (each call works on its own images); callers use the GUI thread.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

class QImage;

namespace dvz_comp {

extern const QString kImageGif;
extern const QString kImageJpeg;
extern const QString kImagePng;
extern const QString kImageBmp;

// "image/gif", "image/jpeg", "image/png" or "image/bmp" by the file's
// content; empty when the file is no readable picture of those four.
QString GetImageMimeType(const QString &path);
// The MIME type of an image format name as QImageReader gives it ("jpeg",
// "png", ...); empty for any format but the four.
QString MimeTypeFromFormat(const QByteArray &format);
// Sets ext to ".gif", ".jpg", ".png" or ".bmp" by the file's content;
// leaves it as it was for anything else.
void GuessImageExtension(const QString &path, QString *ext);
// Writes the image with the writer of the MIME type at that quality, whole
// or not at all; false (nothing written) when no writer has the type or
// writing fails.
bool SaveImage(int quality, const QString &mimeType, const QImage &image, const QString &dest);

// How a picture must be turned to stand upright, by its EXIF orientation
// (2..8; anything else needs nothing). Values as the image helpers of other
// platforms number them: rotation 0/90/180/270 clockwise, +4 when mirrored.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
};
RotateFlipType RotateFlipOfExifOrientation(int orientation);
// The rotate/flip the picture file's EXIF orientation asks for.
RotateFlipType GetExifRotateFlip(const QString &path);

struct ImageZoomer
{
    enum Mode { kFixedSize = 0, kRatio = 1, kFitBox = 2, kNone = 3 };
    int mode = kNone;
    // Fit mode: limit the pixel count (box width x box height) instead of each side.
    bool keep_area = false;
    int box_width = 1280;
    int box_height = 1280;
    int target_width = 0;
    int target_height = 0;
    float ratio = 0;
    QString dest_path;

    bool NeedZoom(int width, int height) const;
    void CalcTargetSize(int width, int height);
    // Writes the scaled picture (quality 95) to dest_path, decoded at its
    // target size; false when nothing needed scaling, the source is a GIF,
    // cannot be read or is beyond the limits of boundedpicture, or saving failed.
    bool ZoomImage(const QString &source, const QString &mimeType);
    // Writes the source again in the given type at quality 95.
    bool ConvertImage(const QString &source, const QString &mimeType);
};

// The box a chat bubble shows pictures in.
inline const QSize kThumbnailBox(270, 180);
// The size a chat bubble shows the picture at: its own size when it fits
// within 270 x 180 (false), else scaled to fit keeping its aspect (true);
// 270 x 166 (true) when its size cannot be read. Missing file: false.
bool GetThumbnailSize(const QString &path, QSize *size);
// Writes a JPEG that fits within 270 x 180, keeping the aspect, decoded at
// that size (never the whole picture first); false for a GIF, an unreadable
// source, a picture beyond the limits of boundedpicture or one that already
// fits. Safe on a worker thread; the file appears whole or not at all.
bool MakeThumbnail(const QString &source, const QString &dest);

} // namespace dvz_comp
