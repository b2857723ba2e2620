/*
 * Builds fixed texts and dates for test rows, counting text length in UTF-16 units and taking both
 * instants of a day from serviceDayStart.
 */
#include "personvalues.h"

#include <core/formathelpers.h>

#include <QTest>

namespace personvalues {

QString longText(const QString &stem, int length)
{
    const QString fill = QStringLiteral("项目计划书Plan");
    QString text = stem;
    // The index follows the whole text's length: after a 3-unit stem, filling starts at index 3 of
    // the 9-unit fill.
    while (text.size() < length)
        text += fill.at(text.size() % fill.size());
    return text.left(length);
}

QString edited(const QString &text, int limit)
{
    const QString mark = QStringLiteral("改");
    // An empty text has no last unit to inspect, and replacing half a surrogate pair would leave a
    // lone half.
    if (text.size() < limit || text.isEmpty() || text.back().isSurrogate())
        return text + mark;
    return text.left(text.size() - 1) + mark;
}

void addTextRows(const QString &stem, int limit)
{
    QTest::addColumn<QString>("text");
    QTest::newRow("chinese") << stem + QStringLiteral("季度合同资料");
    QTest::newRow("emoji") << stem + QString::fromUcs4(U"进度\U0001F680\U0001F600");
    QTest::newRow(qPrintable(QStringLiteral("%1 characters").arg(limit)))
        << longText(stem + QStringLiteral("长"), limit);
    QTest::newRow("markup") << QStringLiteral("<b>%1</b>").arg(stem);
    QTest::newRow("leading mark") << QChar(0xFEFF) + stem + QStringLiteral("标记");
}

QDate firstDay()
{
    return QDate(2026, 1, 1);
}

QDate lastDay()
{
    return QDate(2026, 12, 31);
}

QDateTime firstMinuteOf(const QDate &day)
{
    return serviceDayStart(day);
}

QDateTime lastMinuteOf(const QDate &day)
{
    // Adds 86340 seconds, giving 23:59:00 rather than 23:59:59.
    return serviceDayStart(day).addSecs(23 * 3600 + 59 * 60);
}

} // namespace personvalues
