// The handler groups of the local service, one per service name, each in a
// file of its own. A group registers itself at the end of its file:
//
//     ORV_HANDLER_GROUP(120, addTaskService);
//
// The number is the group's order key: addAll adds the groups in ascending
// key, so a group with a larger key takes over the paths that an earlier one
// also serves. Keys go in steps of ten to leave room between groups. The
// service's library is linked as objects (see server/CMakeLists.txt), so a
// group file that nothing names is kept.
#pragma once

#include <QList>
#include <QString>

class DevStore;
class HandlerContext;
class HandlerTable;
struct DevReply;

namespace handlers {

using GroupFunction = void (*)(HandlerTable &table);

// An ordered list of handler groups.
class GroupList
{
public:
    // False (nothing changed) for a null function or a name already listed.
    bool add(int order, const QString &name, GroupFunction function);
    // The names in the order addTo runs them: by key, then by name, whatever
    // order the registrations came in.
    QStringList names() const;
    void addTo(HandlerTable &table) const;

private:
    struct Group
    {
        int order = 0;
        QString name;
        GroupFunction function = nullptr;
    };
    QList<Group> sorted() const;
    QList<Group> m_groups;
};

// The groups registered by ORV_HANDLER_GROUP in this program.
GroupList &registeredGroups();
bool registerGroup(int order, const char *name, GroupFunction function);

// Every registered group, in order.
void addAll(HandlerTable &table);

// The paths that the updater program, not the client, requests: its version
// query and the prefix of the package download.
QString updaterVersionPath();
QString updaterPackagePrefix();
// True when the customer profile is hidden from the department's members.
bool crmDepartmentHidden(const DevStore &store, qint64 customerId, qint64 departmentId);
// Parts of the sale service's group, added by addSaleService.
void addSaleStatistics(HandlerTable &table); // /tc/saleService statistics
void addSaleCustomers(HandlerTable &table); // /tc/saleService customer changes
QString backstagePagesPrefix(); // opened by the browser, not by the client
QString sharePagesPrefix(); // a share link's page, opened by the browser
// The bytes of a stored file (files/<id>) as a download, honouring a single
// "Range: bytes=a-b"; the error envelope when the file is unknown or lost.
DevReply storedFileReply(HandlerContext &context, qint64 fileId);

} // namespace handlers

#define ORV_HANDLER_GROUP_JOIN2(a, b) a##b
#define ORV_HANDLER_GROUP_JOIN(a, b) ORV_HANDLER_GROUP_JOIN2(a, b)
#define ORV_HANDLER_GROUP(order, function)                                                                   \
    static const bool ORV_HANDLER_GROUP_JOIN(orvHandlerGroupRegistered_, __LINE__)                           \
        = ::handlers::registerGroup(order, #function, function)
