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

// The sex the two buttons say: 0 "男", 1 "女"; while neither is picked (the
// record names neither), the record's own value, so that a save does not
// set one the person never chose.
inline int chosenSex(bool man, bool woman, int recorded)
{
    return man ? 0 : woman ? 1 : recorded;
}

// Why a picture file cannot become the avatar; Ok when it can.
enum class AvatarProblem { Ok, TooLarge, BadSuffix, NotAPicture };

// Size and suffix only (jpg, png, jpeg or bmp, any case); the content is
// checked when the picture is loaded.
AvatarProblem checkAvatarFile(qint64 size, const QString &suffix);

} // namespace settingschecks
