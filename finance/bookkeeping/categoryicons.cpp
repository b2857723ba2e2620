#include <finance/bookkeeping/categoryicons.h>

#include <QHash>

namespace categoryicons {

namespace {

    const QHash<QString, QString> &rowIcons()
    {
        static const QHash<QString, QString> table {
            {QString(), QStringLiteral("style/blue/jizhang/new.png")},
            {QStringLiteral("TE"), QStringLiteral("style/blue/jizhang/car.png")},
            {QStringLiteral("HE"), QStringLiteral("style/blue/jizhang/build.png")},
            {QStringLiteral("EF"), QStringLiteral("style/blue/jizhang/happy.png")},
            {QStringLiteral("FAB"), QStringLiteral("style/blue/jizhang/drink.png")},
            {QStringLiteral("AC"), QStringLiteral("style/blue/jizhang/money.png")},
        };
        return table;
    }

    // Keyed by alias, and alias + "_checked" for the checked look. The
    // catering picture's plain name is written with a hyphen.
    const QHash<QString, QString> &buttonImages()
    {
        static const QHash<QString, QString> table {
            {QString(), QStringLiteral("style/blue/jizhang/classify_n.png")},
            {QStringLiteral("_checked"), QStringLiteral("style/blue/jizhang/classify_a.png")},
            {QStringLiteral("TE"), QStringLiteral("style/blue/jizhang/traffic_n.png")},
            {QStringLiteral("TE_checked"), QStringLiteral("style/blue/jizhang/traffic_a.png")},
            {QStringLiteral("HE"), QStringLiteral("style/blue/jizhang/Accommodation_n.png")},
            {QStringLiteral("HE_checked"), QStringLiteral("style/blue/jizhang/Accommodation_a.png")},
            {QStringLiteral("EF"), QStringLiteral("style/blue/jizhang/entertainment_n.png")},
            {QStringLiteral("EF_checked"), QStringLiteral("style/blue/jizhang/entertainment_a.png")},
            {QStringLiteral("FAB"), QStringLiteral("style/blue/jizhang/catering-n.png")},
            {QStringLiteral("FAB_checked"), QStringLiteral("style/blue/jizhang/catering_a.png")},
            {QStringLiteral("AC"), QStringLiteral("style/blue/jizhang/Receivables_n.png")},
            {QStringLiteral("AC_checked"), QStringLiteral("style/blue/jizhang/Receivables_a.png")},
        };
        return table;
    }

} // namespace

QString rowIcon(const QString &alias)
{
    return rowIcons().value(alias, rowIcons().value(QString()));
}

QString buttonImage(const QString &alias, bool checked)
{
    const QString key = buttonImages().contains(alias) ? alias : QString();
    return buttonImages().value(checked ? key + QStringLiteral("_checked") : key);
}

} // namespace categoryicons
