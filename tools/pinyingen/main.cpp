// pinyingen: writes the pinyin table "translation.bin" of the IM side's
// member search from the Mandarin readings of the Unihan database
// (Unihan_Readings.txt, read through bzcat when the name ends in ".bz2").
//
//   pinyingen <Unihan_Readings.txt[.bz2]> <translation.bin>
//
// Layout (unsigned 32-bit little endian): the count N of characters from
// U+4E00 on, the pool size M, N offsets into the pool, then the pool of
// NUL-terminated readings. A character gets its first kMandarin reading,
// lower case and without tone marks ("zhāng" -> "zhang"; "ü" -> "u"); one
// without a reading gets the empty text at offset 0.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QString>
#include <QVector>

#include <cstdio>

namespace {
constexpr uint kFirst = 0x4E00;
constexpr uint kLast = 0x9FA5;

int fail(const QString &message)
{
    std::fprintf(stderr, "pinyingen: %s\n", qPrintable(message));
    return 1;
}

QByteArray readSource(const QString &path)
{
    if (!path.endsWith(QLatin1String(".bz2"))) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QProcess bzcat;
    bzcat.start(QStringLiteral("bzcat"), {path});
    if (!bzcat.waitForFinished(-1) || bzcat.exitCode() != 0)
        return QByteArray();
    return bzcat.readAllStandardOutput();
}

QByteArray plainReading(const QString &reading)
{
    QString out;
    for (const QChar c : reading.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out.toLatin1();
}

void put(QByteArray &data, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data.append(char((value >> (8 * i)) & 0xff));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: pinyingen <Unihan_Readings.txt[.bz2]> <translation.bin>"));
    const QByteArray source = readSource(args.at(1));
    if (source.isEmpty())
        return fail(QStringLiteral("cannot read %1").arg(args.at(1)));

    QVector<QByteArray> readings(int(kLast - kFirst + 1));
    int found = 0;
    for (const QByteArray &line : source.split('\n')) {
        // U+4E00<TAB>kMandarin<TAB>yī [more]
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3 || fields.at(1) != "kMandarin" || !fields.at(0).startsWith("U+"))
            continue;
        bool ok = false;
        const uint code = fields.at(0).mid(2).toUInt(&ok, 16);
        if (!ok || code < kFirst || code > kLast)
            continue;
        const QString first = QString::fromUtf8(fields.at(2)).trimmed().section(QLatin1Char(' '), 0, 0);
        readings[int(code - kFirst)] = plainReading(first);
        ++found;
    }
    if (found == 0)
        return fail(QStringLiteral("no kMandarin readings in %1").arg(args.at(1)));

    QByteArray pool(1, '\0'); // offset 0: the empty reading
    QVector<quint32> offsets;
    for (const QByteArray &reading : readings) {
        if (reading.isEmpty()) {
            offsets.append(0);
            continue;
        }
        offsets.append(quint32(pool.size()));
        pool += reading;
        pool += '\0';
    }
    QByteArray data;
    put(data, quint32(offsets.size()));
    put(data, quint32(pool.size()));
    for (const quint32 offset : offsets)
        put(data, offset);
    data += pool;

    QSaveFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return fail(QStringLiteral("cannot write %1").arg(args.at(2)));
    return 0;
}
