#include <app/imhost/callback/login/app_version.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <cctype>
#include <limits>

namespace dvz_comp {

namespace {
    // Leading blanks and one sign, then digits up to the first other character.
    int32_t LeadingNumber(const std::string &text)
    {
        size_t at = 0;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negative = text[at++] == '-';
        int64_t value = 0;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
            value = value * 10 + (text[at] - '0');
            // A number too long for the field stops growing instead of wrapping.
            if (value > std::numeric_limits<int32_t>::max())
                return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
        }
        return static_cast<int32_t>(negative ? -value : value);
    }
} // namespace

bool ReadAppVersionFile(const QString &path, int32_t &version, std::u16string &flag)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    // The root element, then its first child element.
    if (!xml.readNextStartElement())
        return false;
    if (!xml.readNextStartElement())
        return false;
    const QXmlStreamAttributes attributes = xml.attributes();
    const int32_t number = LeadingNumber(attributes.value(QLatin1String("version")).toString().toStdString());
    std::u16string text = attributes.value(QLatin1String("version_flag")).toString().toStdU16String();
    // The whole document must parse, as a broken file is no version at all.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;
    version = number;
    flag = std::move(text);
    return true;
}

bool ReadAppVersion(int32_t &version, std::u16string &flag)
{
    return ReadAppVersionFile(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("app_ver.dll")), version, flag);
}

} // namespace dvz_comp
