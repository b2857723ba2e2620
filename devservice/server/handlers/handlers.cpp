/*
 * Collects the handler groups that register themselves during static initialisation in one
 * process-wide list, from which addAll later calls each group's function on a handler table in
 * sorted order.
 */
#include <devservice/server/handlers/handlers.h>

#include <algorithm>

namespace handlers {

bool GroupList::add(int order, const QString &name, GroupFunction function)
{
    if (!function || name.isEmpty())
        return false;
    for (const Group &group : qAsConst(m_groups)) {
        if (group.name == name)
            return false;
    }
    m_groups.append(Group {order, name, function});
    return true;
}

QList<GroupList::Group> GroupList::sorted() const
{
    QList<Group> groups = m_groups;
    std::sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        // The name breaks ties between equal keys. As add refuses duplicate names, no two groups
        // compare equal, so std::sort, which is not stable, still gives one fixed order.
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
    return groups;
}

QStringList GroupList::names() const
{
    QStringList out;
    for (const Group &group : sorted())
        out << group.name;
    return out;
}

void GroupList::addTo(HandlerTable &table) const
{
    for (const Group &group : sorted())
        group.function(table);
}

GroupList &registeredGroups()
{
    // Built on first use: the registrations run while statics are initialised.
    static GroupList groups;
    return groups;
}

bool registerGroup(int order, const char *name, GroupFunction function)
{
    return registeredGroups().add(order, QString::fromLatin1(name), function);
}

void addAll(HandlerTable &table)
{
    registeredGroups().addTo(table);
}

} // namespace handlers
