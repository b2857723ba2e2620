#include <data/documents/documentsort.h>

#include <QDateTime>

#include <limits>

namespace documentsort {

QString numberKey(qint64 value)
{
    // Flipping the sign bit maps the signed range onto the unsigned one in
    // the same order; 20 digits hold every unsigned 64-bit value.
    const quint64 shifted = quint64(value) ^ (quint64(1) << 63);
    return QStringLiteral("%1").arg(shifted, 20, 10, QLatin1Char('0'));
}

QString sortKey(const std::function<QVariant(int role)> &data, int column, bool ascending)
{
    static const QString blanks = QStringLiteral("     ");
    switch (column) {
    case 0: {
        const bool folder = data(TypeRole).toInt() == 0;
        // Folders stay ahead of files in both directions.
        const QChar group = (folder != ascending) ? QLatin1Char('1') : QLatin1Char('0');
        return blanks + group + QLatin1Char('-') + data(TitleRole).toString();
    }
    case 1:
        return blanks + QStringLiteral("0-") + numberKey(data(NumberRole).toLongLong());
    case 2: {
        const QDateTime date = data(DateRole).toDateTime();
        const qint64 ms = date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        return blanks + QStringLiteral("0-") + numberKey(ms);
    }
    case 3:
        return blanks + QStringLiteral("0-") + numberKey(data(SizeRole).toLongLong()) + QLatin1Char('-')
            + data(TitleRole).toString();
    case 4:
        return blanks + QStringLiteral("0-") + data(TextRole).toString();
    default:
        return QString();
    }
}

} // namespace documentsort
