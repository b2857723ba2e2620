// Taking a picture file as the user's new avatar, for the settings page and
// the profile dialog alike: at most 1 MB (the warning dialog says so over
// the asking window), jpg, png, jpeg or bmp in any case, and a file that
// decodes as a picture (else the format tip). GUI thread.
#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

// The picture of the file; null after the user was told why it was refused.
QPixmap acceptAvatarFile(const QString &path, QWidget *asking);
