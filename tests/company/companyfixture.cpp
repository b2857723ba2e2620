/*
 * Answers company requests from JSON fixtures on a loopback server and drives the real managers
 * against it. start() launches the server and installs the basic routes; routeOrganisation() then
 * registers richer department answers and a rename route on that same server. Handlers choose
 * their answer by values in the request's headers. The load functions attach a signal spy before
 * they ask a manager and turn the wait into a bool, so a caller can verify the outcome.
 */
#include "companyfixture.h"

#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/loopbackserver.h>

#include <QJsonDocument>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace companytest {

namespace {

    // Text that does not parse gives an invalid QVariant, which toMap() turns into an empty map.
    QVariant fixture(const QString &name)
    {
        return QJsonDocument::fromJson(servicetest::fixtureBytes(QStringLiteral("company/") + name))
            .toVariant();
    }

    QString taskIdOf(const orvtest::RecordedRequest &request)
    {
        return servicetest::headerText(request, "taskId");
    }

} // namespace

bool start(servicetest::ServiceFixture &service)
{
    if (!service.start())
        return false;
    orvtest::LoopbackServer &server = service.server;
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    server.route(
        "POST", kListPath, orvtest::Answer::envelope(200, fixture(QStringLiteral("companies.json"))));
    server.route(
        "POST", kApprovalsPath, orvtest::Answer::envelope(200, fixture(QStringLiteral("approvals.json"))));
    // The map is keyed by the company id as text, so header "501" finds key "501"; an id without a
    // key gets a 500 envelope. The handler holds its own copy because it runs after this function
    // has returned.
    const QVariantMap details = fixture(QStringLiteral("details.json")).toMap();
    server.route("POST", kDetailPath, [details](const orvtest::RecordedRequest &request) {
        const QVariant detail = details.value(taskIdOf(request));
        return detail.isValid() ? orvtest::Answer::envelope(200, detail)
                                : orvtest::Answer::envelope(500, QVariant(), QStringLiteral("公司不存在"));
    });
    // Other companies get a well-formed empty list, not an error.
    const QVariant departments = fixture(QStringLiteral("departments.json"));
    server.route("POST", kDepartmentsPath, [departments](const orvtest::RecordedRequest &request) {
        return orvtest::Answer::envelope(200,
            taskIdOf(request) == QLatin1String("501") ? departments : QVariantMap {{"list", QVariantList()}});
    });
    return true;
}

void routeOrganisation(servicetest::ServiceFixture &service)
{
    // Renames are kept, as the service keeps them, so the list asked for
    // after a rename names the department as renamed.
    struct Organisation
    {
        QMutex mutex;
        QVariantMap companies;
    };
    // Both handlers share this one object, so a rename in one shows in the other's next answer.
    // Their copies of the pointer keep it alive after this function returns.
    auto organisation = std::make_shared<Organisation>();
    organisation->companies = fixture(QStringLiteral("organisation.json")).toMap();
    service.server.route("POST", kDepartmentsPath, [organisation](const orvtest::RecordedRequest &request) {
        QMutexLocker lock(&organisation->mutex);
        return orvtest::Answer::envelope(
            200, organisation->companies.value(taskIdOf(request), QVariantMap {{"list", QVariantList()}}));
    });
    service.server.route(
        "POST", kDepartmentRenamePath, [organisation](const orvtest::RecordedRequest &request) {
            const QString id = servicetest::headerText(request, "dpmId");
            const QString name = servicetest::headerText(request, "name");
            QMutexLocker lock(&organisation->mutex);
            // The request names no company, so all of them are searched. The nested maps and lists
            // are copies: a changed row must go back into its list, the list into its map and the
            // map into the company, or the rename is lost.
            for (auto company = organisation->companies.begin(); company != organisation->companies.end();
                 ++company) {
                QVariantMap departments = company->toMap();
                QVariantList list = departments.value(QStringLiteral("list")).toList();
                for (QVariant &row : list) {
                    QVariantMap department = row.toMap();
                    // Compared as text, so a numeric id in the JSON matches the header's string.
                    if (department.value(QStringLiteral("id")).toString() != id)
                        continue;
                    department.insert(QStringLiteral("name"), name);
                    row = department;
                }
                departments.insert(QStringLiteral("list"), list);
                *company = departments;
            }
            return orvtest::Answer::envelope(200);
        });
}

bool loadDepartments(qint64 companyId)
{
    // Any department list answer ends this wait; its company is not compared.
    QSignalSpy spy(CDepartmentManager::instance(), &CDepartmentManager::signal_response_getdepartmentlist);
    CDepartmentManager::instance()->GetDepartmentList(companyId);
    return spy.wait();
}

bool loadCompanies()
{
    QSignalSpy spy(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    CTeamManager::instance()->GetProjects(0, 999);
    return spy.wait();
}

bool loadDetail(qint64 companyId)
{
    QSignalSpy spy(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
    CTeamManager::instance()->GetGsDetail(companyId);
    // A page's own question about another company may be answered first.
    return QTest::qWaitFor([&spy, companyId] {
        // All emissions so far are searched, not just the latest. With 501 asked for and 502
        // answered first, the wait goes on until 501 arrives.
        for (const QList<QVariant> &emitted : qAsConst(spy)) {
            if (emitted.value(0).toLongLong() == companyId)
                return true;
        }
        return false;
    });
}

} // namespace companytest
