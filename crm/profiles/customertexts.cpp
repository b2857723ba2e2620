/*
 * Writes and reads the quoted object texts of a customer profile, and formats switchboards and
 * assets. The writers for regions, contacts and shareholders share object(), which escapes each
 * value; listText() joins their results. On the way back splitRegion() and parseList() find an
 * opening brace and leave the rest to readObject(), which removes the escapes while it scans. No
 * state is kept between calls.
 */
#include <crm/profiles/customertexts.h>

#include <QMap>

namespace customertexts {

namespace {

    // The single-quoted key/value pairs of one "{...}" object, from pos
    // (just after "{") to its closing "}"; pos ends after it. False when
    // the object is not closed.
    bool readObject(const QString &text, int &pos, QMap<QString, QString> &fields)
    {
        QStringList tokens;
        QString current;
        bool inQuote = false;
        for (; pos < text.size(); ++pos) {
            const QChar c = text.at(pos);
            if (inQuote) {
                // The character after a backslash is taken as it is, so an escaped quote does not
                // end the value. Values leave here already unescaped and must not go through
                // unescaped() again.
                if (c == QLatin1Char('\\') && pos + 1 < text.size()) {
                    current += text.at(++pos);
                } else if (c == QLatin1Char('\'')) {
                    inQuote = false;
                    // An empty value '' is stored as a token too; dropping it would shift every
                    // later key and value by one.
                    tokens << current;
                    current.clear();
                } else {
                    current += c;
                }
            } else if (c == QLatin1Char('\'')) {
                // Outside quotes only a quote or "}" matters, so colons, commas and blanks are
                // passed over. A brace inside quotes is plain text.
                inQuote = true;
            } else if (c == QLatin1Char('}')) {
                ++pos;
                // Tokens are taken in pairs: a last key without a value is dropped, and a repeated
                // key keeps its last value. Fields are filled only here, so an unclosed object
                // leaves them untouched.
                for (int i = 0; i + 1 < tokens.size(); i += 2)
                    fields.insert(tokens.at(i), tokens.at(i + 1));
                return true;
            }
        }
        return false;
    }

    // Keys are written as given, only values are escaped. A missing value becomes empty, and the
    // single arg() call keeps a "%1" inside a value from being replaced.
    QString object(const QStringList &keys, const QStringList &values)
    {
        QStringList pairs;
        for (int i = 0; i < keys.size(); ++i)
            pairs << QStringLiteral("'%1':'%2'").arg(keys.at(i), escaped(values.value(i)));
        return QLatin1Char('{') + pairs.join(QLatin1Char(',')) + QLatin1Char('}');
    }

} // namespace

QString regionText(const QString &province, const QString &city)
{
    return object({QStringLiteral("province"), QStringLiteral("city")}, {province, city});
}

void splitRegion(const QString &text, QString &province, QString &city)
{
    int pos = text.indexOf(QLatin1Char('{'));
    QMap<QString, QString> fields;
    if (pos >= 0) {
        ++pos;
        readObject(text, pos, fields);
    }
    province = fields.value(QStringLiteral("province")).trimmed();
    city = fields.value(QStringLiteral("city")).trimmed();
}

bool switchboardText(const QString &area, const QString &number, QString &out)
{
    const QString a = area.trimmed();
    const QString n = number.trimmed();
    // True when exactly one part is empty after trimming. " 010 " and "1234" pass and give
    // "010-1234".
    if (a.isEmpty() != n.isEmpty())
        return false;
    out = a.isEmpty() ? QString() : a + QLatin1Char('-') + n;
    return true;
}

bool splitSwitchboard(const QString &text, QString &area, QString &number)
{
    // Only the first dash splits: "010-1234-5" gives "010" and "1234-5".
    const int dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return false;
    area = text.left(dash).trimmed();
    number = text.mid(dash + 1).trimmed();
    return true;
}

// The backslash must be escaped as well as the quote, otherwise a value ending in one would
// swallow its closing quote. For example, a'b becomes a\'b.
QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString unescaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to protect and is kept.
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size())
            ++i;
        out += value.at(i);
    }
    return out;
}

QString contactText(const QString &id, const QString &name, const QString &phone)
{
    return object({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("phone")}, {id, name, phone});
}

QString shareholderText(const QString &id, const QString &name, const QString &proportion)
{
    if (name.isEmpty() || proportion.isEmpty())
        return QString();
    return object(
        {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("proportion")}, {id, name, proportion});
}

QString listText(const QStringList &objects)
{
    QStringList kept;
    for (const QString &o : objects) {
        if (!o.isEmpty())
            kept << o;
    }
    return QLatin1Char('[') + kept.join(QLatin1Char(',')) + QLatin1Char(']');
}

QList<QStringList> parseList(const QString &text, const QStringList &keys)
{
    QList<QStringList> out;
    int pos = 0;
    while (true) {
        // The search goes on behind the object just read, so a "{" inside one of its values does
        // not start another. An unclosed object ends the loop, and the objects read before it are
        // kept.
        pos = text.indexOf(QLatin1Char('{'), pos);
        if (pos < 0)
            break;
        ++pos;
        QMap<QString, QString> fields;
        if (!readObject(text, pos, fields))
            break;
        QStringList values;
        for (const QString &key : keys)
            values << fields.value(key);
        out << values;
    }
    return out;
}

QString assetText(double value)
{
    QString text = QString::number(value, 'f', 6);
    // Without this check, zeros of a text that has no decimal point could be cut. 100 is first
    // "100.000000"; the loop stops at the point, leaving "100.", and the point goes next.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value such as -0.0000001 rounds to "-0.000000" and is cut down to "-0",
    // which is shown as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace customertexts
