// The input checks of the account settings page, as pure functions so that
// their tables are tested without a page.
#pragma once

#include <QString>

namespace settingschecks {

constexpr qint64 kAvatarMaxBytes = 1048576; // 1 MiB, included

// The page's empty-field marker: a field showing it counts as unchanged.
inline const QString &emptyMarker()
{
    static const QString marker = QStringLiteral("无");
    return marker;
}

// A landline: after trimming, 7 to 13 decimal digits.
bool isLandlineValid(const QString &text);

// An e-mail text: after trimming, its first "@" and its first "." each have
// at least one character before them.
bool isEmailValid(const QString &text);

// Why a picture file cannot become the avatar; Ok when it can.
enum class AvatarProblem { Ok, TooLarge, BadSuffix, NotAPicture };

// Size and suffix only (jpg, png, jpeg or bmp, any case); the content is
// checked when the picture is loaded.
AvatarProblem checkAvatarFile(qint64 size, const QString &suffix);

} // namespace settingschecks
