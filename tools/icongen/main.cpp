// icongen: paints the images listed in the icon tables and writes the
// resource file that compiles them in under the prefix "/style/blue".
//
//   icongen [--one-scale] <output folder> <qrc file> <table.tsv>...
//
// Each icon is painted twice: "name.png" at its size and "name@2x.png" at
// twice it, which Qt picks on a screen at twice the scale. --one-scale paints
// the first only (pictures beside the program that are looked up by name).
// Every table is read first; a malformed line, or one path given two
// different looks, stops the tool with "file:line: reason" and exit code 1.
#include "iconpainter.h"
#include "icontable.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QSaveFile>

#include <cstdio>

namespace {

// Only real trouble reaches the build log; Qt's notes about the headless
// platform (no runtime folder and the like) do not.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "icongen: %s\n", qPrintable(message));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "icongen: %s\n", qPrintable(message));
    return 1;
}

// `files` maps each resource name (below the prefix) to its file, relative to
// the resource file's folder.
QByteArray qrcText(const QMap<QString, QString> &files)
{
    QByteArray text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/style/blue\">\n";
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        text += "    <file alias=\"" + it.key().toHtmlEscaped().toUtf8() + "\">"
            + it.value().toHtmlEscaped().toUtf8() + "</file>\n";
    text += "</qresource>\n</RCC>\n";
    return text;
}

// "a/b.png" -> "a/b@2x.png": the name Qt looks for beside a picture when the
// screen draws at twice the scale.
QString twiceTheScale(const QString &path)
{
    QString name = path;
    return name.insert(name.size() - int(qstrlen(".png")), QStringLiteral("@2x"));
}

} // namespace

int main(int argc, char **argv)
{
    // Painting needs fonts, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool oneScale = args.size() > 1 && args.at(1) == QLatin1String("--one-scale");
    if (oneScale)
        args.removeAt(1);
    if (args.size() < 3)
        return fail(QStringLiteral("usage: icongen [--one-scale] <output folder> <qrc file> <table.tsv>..."));
    const QDir outDir(args.at(1));
    const QString qrcFile = args.at(2);

    QMap<QString, IconEntry> icons; // by path, so the resource file is sorted
    for (const QString &table : args.mid(3)) {
        QVector<IconEntry> entries;
        QString error;
        if (!readIconTable(table, entries, error))
            return fail(error);
        for (const IconEntry &entry : qAsConst(entries)) {
            const auto known = icons.constFind(entry.path);
            if (known != icons.constEnd() && !known->sameLook(entry))
                return fail(QStringLiteral("%1: %2 is already listed differently at %3")
                                .arg(entry.origin, entry.path, known->origin));
            if (known == icons.constEnd())
                icons.insert(entry.path, entry);
        }
    }

    const QDir qrcDir = QFileInfo(qrcFile).absoluteDir();
    QMap<QString, QString> files;
    for (const IconEntry &entry : qAsConst(icons)) {
        const QString folder = QFileInfo(outDir.filePath(entry.path)).absolutePath();
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("cannot create the folder %1").arg(folder));
        for (int scale = 1; scale <= (oneScale ? 1 : 2); ++scale) {
            const QString path = scale == 1 ? entry.path : twiceTheScale(entry.path);
            const QString target = outDir.filePath(path);
            if (!paintIcon(entry, scale).save(target, "PNG"))
                return fail(QStringLiteral("%1: cannot write %2").arg(entry.origin, target));
            files.insert(path, qrcDir.relativeFilePath(outDir.absoluteFilePath(path)));
        }
    }
    QSaveFile qrc(qrcFile);
    if (!qrc.open(QIODevice::WriteOnly) || qrc.write(qrcText(files)) < 0 || !qrc.commit())
        return fail(QStringLiteral("cannot write %1").arg(qrcFile));
    return 0;
}
