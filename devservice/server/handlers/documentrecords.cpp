#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>

namespace documentrecords {

const QString &kind()
{
    static const QString name = QStringLiteral("arc");
    return name;
}

QVariantMap wire(const DevStore &store, const QVariantMap &row)
{
    QVariantMap out = DevStore::wire(row);
    const QVariantMap creator
        = store.row(QStringLiteral("person"), row.value(QStringLiteral("creatorId")).toLongLong());
    if (!creator.isEmpty())
        out.insert(QStringLiteral("personName"), creator.value(QStringLiteral("pname")));
    return out;
}

QList<QVariantMap> children(
    const DevStore &store, qint64 parentId, const std::function<bool(const QVariantMap &)> &keep)
{
    QList<QVariantMap> rows = store.rowsWhere(kind(), [&](const QVariantMap &row) {
        return row.value(QStringLiteral("parentId")).toLongLong() == parentId
            && row.value(QStringLiteral("deleteFlag")).toInt() == 0 && (!keep || keep(row));
    });
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
        const bool folderA = a.value(QStringLiteral("atype")).toInt() == 0;
        const bool folderB = b.value(QStringLiteral("atype")).toInt() == 0;
        if (folderA != folderB)
            return folderA;
        return a.value(QStringLiteral("createDate")).toLongLong()
            > b.value(QStringLiteral("createDate")).toLongLong();
    });
    return rows;
}

QVariantMap tree(const DevStore &store, const QVariantMap &row, bool withFiles)
{
    QVariantMap node = wire(store, row);
    QVariantList subs;
    for (const QVariantMap &child : children(store, row.value(QStringLiteral("id")).toLongLong(), nullptr)) {
        if (withFiles || child.value(QStringLiteral("atype")).toInt() == 0)
            subs.append(tree(store, child, withFiles));
    }
    node.insert(QStringLiteral("subList"), subs);
    return node;
}

} // namespace documentrecords
