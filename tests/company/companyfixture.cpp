#include "companyfixture.h"

#include <data/cdepartmentmanager.h>
#include <data/cteammanager.h>
#include <support/loopbackserver.h>

#include <QJsonDocument>
#include <QSignalSpy>

namespace companytest {

namespace {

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
    const QVariantMap details = fixture(QStringLiteral("details.json")).toMap();
    server.route("POST", kDetailPath, [details](const orvtest::RecordedRequest &request) {
        const QVariant detail = details.value(taskIdOf(request));
        return detail.isValid() ? orvtest::Answer::envelope(200, detail)
                                : orvtest::Answer::envelope(500, QVariant(), QStringLiteral("公司不存在"));
    });
    const QVariant departments = fixture(QStringLiteral("departments.json"));
    server.route("POST", kDepartmentsPath, [departments](const orvtest::RecordedRequest &request) {
        return orvtest::Answer::envelope(200,
            taskIdOf(request) == QLatin1String("501") ? departments : QVariantMap {{"list", QVariantList()}});
    });
    return true;
}

void routeOrganisation(servicetest::ServiceFixture &service)
{
    const QVariantMap companies = fixture(QStringLiteral("organisation.json")).toMap();
    service.server.route("POST", kDepartmentsPath, [companies](const orvtest::RecordedRequest &request) {
        return orvtest::Answer::envelope(
            200, companies.value(taskIdOf(request), QVariantMap {{"list", QVariantList()}}));
    });
}

bool loadDepartments(qint64 companyId)
{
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
    return spy.wait();
}

} // namespace companytest
