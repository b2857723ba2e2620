// Projects, companies and discussion groups in the service's wire form.
//
// All three are "task" records: a project (tcategory 1; a sub-project has a
// parentId), a discussion group (tcategory 4) and a company (tcategory 5).
// A row holds its summary fields as the client reads them ("summaryBean")
// plus "_members", the person ids of its members. The client receives a
// TaskBo: {"summaryBean", "memberBeans", "subList"}.
#pragma once

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class DevStore;

namespace taskrecords {

constexpr int kProjectCategory = 1;
constexpr int kChatGroupCategory = 4;
constexpr int kCompanyCategory = 5;
constexpr int kOwnerTypePerson = 10000003;
constexpr int kOwnerTypeCompany = 40010001;

const QString &kind();

QList<qint64> members(const QVariantMap &row);
bool isMember(const QVariantMap &row, qint64 personId);
// Whether the person administers a project or discussion group: the person
// in charge, the team manager or one of "adminGroups", the list the member
// handlers keep. A company keeps its own list ("_admins"): ask
// companyrecords::isAdmin about a company.
bool isAdmin(const QVariantMap &row, qint64 personId);

// Whether the record of that id is a discussion group: the project handlers
// of a path that serves both hand such requests to the group service.
bool isChatGroup(const DevStore &store, qint64 id);

// The rows of one category the person belongs to, in id order.
QList<QVariantMap> rowsOf(const DevStore &store, qint64 personId, int category,
    const std::function<bool(const QVariantMap &)> &keep = nullptr);

// The summary with the names and counts the client shows.
QVariantMap summary(const DevStore &store, const QVariantMap &row, qint64 nowMs);
QVariantList memberBeans(const DevStore &store, const QVariantMap &row);
// The TaskBo of a row; sub-projects (the rows whose parentId is this one)
// come along in "subList".
QVariantMap taskBo(const DevStore &store, const QVariantMap &row, qint64 nowMs, bool withMembers = true);

// {"count": n, "list": [rows start .. start + size)}.
QVariantMap pageOf(const QVariantList &list, qint64 start, qint64 size);

} // namespace taskrecords
