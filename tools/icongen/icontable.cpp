/*
 * Reads a tab-separated table of icons, one entry per line, and stops at the first line that
 * breaks a rule. Each column is checked before it is used, with glyph names compared against the
 * painter's own list. Entries collect in a local vector and reach the caller only when the whole
 * file has passed, so a failure leaves the caller's vector as it was and puts the reason in the
 * error string.
 */
#include "icontable.h"
#include "iconpainter.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// A path stays inside the output folder: relative, no "..", '/' only.
QString pathProblem(const QString &path)
{
    // The result is the reason for rejecting the path; an empty string means that it passed.
    if (path.isEmpty())
        return QStringLiteral("empty path");
    if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QLatin1Char(':')))
        return QStringLiteral("path must be relative and use '/'");
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // Splitting keeps empty parts, so "a//b.png" is caught here.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringLiteral("path has an empty, '.' or '..' component");
    }
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("path has a control character");
    }
    if (!path.endsWith(QLatin1String(".png")))
        return QStringLiteral("path must end in .png");
    // Qt takes "name@2x.png" for the picture of "name.png" at twice the
    // scale; the tool paints those itself.
    static const QRegularExpression scaled(QStringLiteral("@[0-9]+x\\.png$"));
    if (scaled.match(path).hasMatch())
        return QStringLiteral(
            "path must not end in @Nx.png (the pictures at twice the scale are painted from it)");
    return QString();
}

} // namespace

bool readIconTable(const QString &fileName, QVector<IconEntry> &out, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot read: %2").arg(fileName, file.errorString());
        return false;
    }
    // Each side is 1 to 9999 without a leading zero, so toInt cannot fail below and no size is
    // empty.
    static const QRegularExpression sizeRe(QStringLiteral("^([1-9][0-9]{0,3})x([1-9][0-9]{0,3})$"));
    static const QRegularExpression colourRe(QStringLiteral("^#[0-9a-fA-F]{6}$"));

    QVector<IconEntry> entries;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // With CRLF line ends the carriage return would otherwise stick to the last column and
        // spoil the colour or label.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;

        // Skipped lines count too, so the number is the line's position in the file, starting at
        // 1.
        const QString origin = QStringLiteral("%1:%2").arg(fileName).arg(i + 1);
        // Returns false so that a check can set the error and leave readIconTable in one
        // statement.
        auto fail = [&](const QString &reason) {
            error = origin + QStringLiteral(": ") + reason;
            return false;
        };
        const QStringList columns = line.split(QLatin1Char('\t'));
        // A trailing TAB after the colour makes a fifth, empty column, which means the same as no
        // label.
        if (columns.size() < 4 || columns.size() > 5)
            return fail(
                QStringLiteral("expected path, size, glyph, colour and an optional label, TAB-separated"));

        IconEntry entry;
        entry.origin = origin;
        entry.path = columns.at(0);
        const QString problem = pathProblem(entry.path);
        if (!problem.isEmpty())
            return fail(problem);
        const QRegularExpressionMatch size = sizeRe.match(columns.at(1));
        if (!size.hasMatch())
            return fail(QStringLiteral("size must be WxH, e.g. 32x32"));
        entry.size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
        entry.glyph = columns.at(2);
        if (!knownGlyphs().contains(entry.glyph))
            return fail(QStringLiteral("unknown glyph \"%1\"; known: %2")
                            .arg(entry.glyph, knownGlyphs().join(QLatin1Char(' '))));
        // QColor also accepts names such as "red", so the pattern is what limits the column to six
        // hex digits.
        if (!colourRe.match(columns.at(3)).hasMatch())
            return fail(QStringLiteral("colour must be #rrggbb"));
        entry.colour = QColor(columns.at(3));
        if (columns.size() == 5)
            entry.label = columns.at(4);
        // This glyph paints nothing itself, so without a label the image would stay blank.
        if (entry.glyph == QLatin1String("text") && entry.label.isEmpty())
            return fail(QStringLiteral("glyph \"text\" needs a label"));
        // An icon is a picture: one character on it stands in for one (only
        // a file's type badge is a letter, "W" on a document).
        if (entry.label.toUcs4().size() == 1 && entry.glyph != QLatin1String("file"))
            return fail(QStringLiteral("label \"%1\" is one character standing in for a picture; "
                                       "use a pictogram (glyphs: %2)")
                            .arg(entry.label, knownGlyphs().join(QLatin1Char(' '))));
        entries.append(entry);
    }
    // Appends, so entries already in the vector from an earlier call are kept.
    out += entries;
    return true;
}
