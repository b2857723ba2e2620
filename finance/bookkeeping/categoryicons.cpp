/*
 * Picks picture paths from the filetables tables, falling back to the entry under the empty key.
 */
#include <finance/bookkeeping/categoryicons.h>

#include <data/documents/filetables.h>

#include <QHash>

namespace categoryicons {

QString rowIcon(const QString &alias)
{
    const QHash<QString, QString> &icons = filetables::expenseCategoryIcons();
    return icons.value(alias, icons.value(QString()));
}

QString buttonImage(const QString &alias, bool checked)
{
    const QHash<QString, QString> &images = filetables::expenseTypeIcons();
    // The plain image decides the key, so an unknown alias takes the generic picture in both
    // states.
    const QString key = images.contains(alias) ? alias : QString();
    return images.value(checked ? key + QStringLiteral("_checked") : key);
}

} // namespace categoryicons
