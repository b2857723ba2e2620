/*
 * Judges texts and file facts taken from the settings page and returns a verdict, keeping nothing
 * but constant tables built on first use.
 */
#include "settingschecks.h"

#include <QRegularExpression>
#include <QStringList>

namespace settingschecks {

bool isLandlineValid(const QString &text)
{
    // The anchors tie the pattern to the whole text: "010-1234567" fails on its dash although its
    // 11 characters fit the length.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    const QString trimmed = text.trimmed();
    return trimmed.size() >= 7 && trimmed.size() <= 13 && digits.match(trimmed).hasMatch();
}

bool isEmailValid(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.indexOf(QLatin1Char('@')) > 0 && trimmed.indexOf(QLatin1Char('.')) > 0;
}

AvatarProblem checkAvatarFile(qint64 size, const QString &suffix)
{
    // Size is judged first, so 1048577 bytes with suffix "gif" give TooLarge, not BadSuffix.
    if (size > kAvatarMaxBytes)
        return AvatarProblem::TooLarge;
    static const QStringList accepted
        = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("bmp")};
    if (!accepted.contains(suffix.toLower()))
        return AvatarProblem::BadSuffix;
    return AvatarProblem::Ok;
}

} // namespace settingschecks
