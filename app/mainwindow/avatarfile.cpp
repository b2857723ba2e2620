/*
 * Screens a chosen picture file by size and suffix, then decodes it. Each refusal ends in a null
 * pixmap, so callers need only test isNull() and show no message of their own.
 */
#include "avatarfile.h"

#include "settingschecks.h"

#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

void tellBadFormat()
{
    CTools::showTip(QStringLiteral("图片格式不正确，请选择jpg、png、jpeg或bmp格式文件"));
}

} // namespace

QPixmap acceptAvatarFile(const QString &path, QWidget *asking)
{
    const QFileInfo file(path);
    // Only the size and the suffix are needed here, so a file that is too large is refused before
    // its content is read.
    switch (settingschecks::checkAvatarFile(file.size(), file.suffix())) {
    case settingschecks::AvatarProblem::TooLarge: {
        auto *warn = qobject_cast<CWarnWidget *>(
            ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示"), asking));
        if (warn) {
            warn->setFixedWidth(380);
            warn->setMessage(QStringLiteral("头像文件最大为1MB。"));
            warn->moveToParentCenter();
        }
        return QPixmap();
    }
    case settingschecks::AvatarProblem::BadSuffix:
    case settingschecks::AvatarProblem::NotAPicture:
        tellBadFormat();
        return QPixmap();
    case settingschecks::AvatarProblem::Ok:
        break;
    }
    QPixmap picture(path);
    // The second attempt hands over the bytes alone, so the format is judged from the content,
    // with no file name or suffix involved.
    if (picture.isNull()) {
        QFile bytes(path);
        if (bytes.open(QIODevice::ReadOnly))
            picture = QPixmap::fromImage(QImage::fromData(bytes.readAll()));
    }
    // Nothing a person could see as an avatar: refused before uploading.
    if (picture.isNull())
        tellBadFormat();
    return picture;
}
