/*
 * Turns a LocalArcUpload into its header map, starting from the token headers with the owner's id
 * and adding the optional flags.
 */
#include <data/attachmentupload.h>

#include <data/datarequest.h>

namespace datarequest {

QVariantMap localArcUploadHeaders(const LocalArcUpload &upload)
{
    QVariantMap headers = tokenHeadersWith(QStringLiteral("id"), number(upload.ownerId));
    const auto flag = [&headers](const char *key, const std::optional<bool> &value) {
        // Tests whether the flag is set, not its value: false is sent as "false".
        if (value)
            headers.insert(
                QString::fromLatin1(key), *value ? QStringLiteral("true") : QStringLiteral("false"));
    };
    flag("isFolder", upload.isFolder);
    flag("allowSameTitle", upload.allowSameTitle);
    flag("autoRename", upload.autoRename);
    return headers;
}

} // namespace datarequest
