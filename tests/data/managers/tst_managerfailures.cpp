// A request that gets no answer (the service cannot be reached) ends at the
// manager that sent it: each manager passes the failure of its own kinds on
// through its signal_request_failed with the kind and the caller's tag, so a
// page waiting on it can stop waiting. Other managers stay silent.
#include <support/queuedspy.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <core/methodtype.h>
#include <data/business/capprovalmanager.h>
#include <data/business/ccrmmanager.h>
#include <data/business/cexpensemanager.h>
#include <data/business/cxsglmanager.h>
#include <data/csearchmanager.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/csharecenter.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/cmessagedb.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cemailmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <data/projects/cxmmbmanager.h>

#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One row of the table. Manager and request are callables, so building the table neither touches a
// manager nor sends anything: instance() runs when the test calls manager() or send(). The kind is
// the value expected as first argument of signal_request_failed, so it has to belong to the
// request that send() makes.
struct Sender
{
    const char *name;
    std::function<QObject *()> manager;
    std::function<void()> send;
    int kind;
};

// Built on the first call and kept, so the reference the test holds to a row stays valid while it
// walks the table again. A manager may fill several rows: user info and contacts both go through
// CUserManager.
const std::vector<Sender> &senders()
{
    static const std::vector<Sender> list {
        {"user info", [] { return CUserManager::instance(); },
            [] { CUserManager::instance()->GetUserInfo(); }, MethodType_GetUserInfo},
        {"contacts", [] { return CUserManager::instance(); }, [] { CUserManager::instance()->GetContacts(); },
            MethodType_GetContacts},
        {"document centre", [] { return CDocumentCenter::instance(); },
            [] { CDocumentCenter::instance()->requestDocumentCenter(); }, MethodType_GetDocumentCenter},
        {"projects", [] { return CProjectManager::instance(); },
            [] { CProjectManager::instance()->GetProjects(0, 0, 0, 0, 20); }, MethodType_GetProjects},
        {"companies", [] { return CTeamManager::instance(); },
            [] { CTeamManager::instance()->GetProjects(0, 20); }, MethodType_GetTeams},
        {"company detail", [] { return CTeamManager::instance(); },
            [] { CTeamManager::instance()->GetGsDetail(7001); }, MethodType_GetGsDetail},
        {"discussion groups", [] { return CChatGroupManager::instance(); },
            [] { CChatGroupManager::instance()->GetChatGroups(0, 20, 0); }, MethodType_GetChatGroups},
        {"leaving a group", [] { return CChatGroupManager::instance(); },
            [] { CChatGroupManager::instance()->QuitChatGroup(42); }, MethodType_QuitChatGroups},
        {"notices", [] { return CMessageDB::instance(); },
            [] { CMessageDB::instance()->SetMessagesRead(CMessageDB::MessageKind_FriendRequest); },
            MethodType_ReadFriMessage},
        {"industries", [] { return CCrmManager::instance(); },
            [] { CCrmManager::instance()->requestDelIndustryById(7001, 3); }, MethodType_DelIndustry},
        {"share links", [] { return CShareCenter::instance(); },
            [] { CShareCenter::instance()->getShareLinkListByRange(0, 25); }, MethodType_GetShareLinkList},
        {"daily records", [] { return CApprovalManager::instance(); },
            [] { CApprovalManager::instance()->requestGetTaskRecordDates(7001, 2026, 12); },
            MethodType_GetTdYtjjlList},
        {"expense kinds", [] { return CExpenseManager::instance(); },
            [] { CExpenseManager::instance()->requestListConsumptionType(7001, 0); },
            MethodType_getTdFylxList},
        {"search", [] { return CSearchManager::instance(); },
            [] { CSearchManager::instance()->SearchMyTask(QStringLiteral("项目"), 0, 20); },
            MethodType_SearchQjXmtd},
        {"sales tabs", [] { return CXsglManager::instance(); },
            [] { CXsglManager::instance()->requestListTab(7001, 0); }, MethodType_GetXsglRole},
        {"mail address", [] { return CEmailManager::instance(); },
            [] { CEmailManager::instance()->UpdateEmail(QStringLiteral("me@example.org")); },
            MethodType_ChangeEmailAddr},
        {"template classes", [] { return CXmmbManager::instance(); },
            [] { CXmmbManager::instance()->requestAddXmmbClass(QStringLiteral("模板")); },
            MethodType_AddXmmbClass},
        {"departments", [] { return CDepartmentManager::instance(); },
            [] { CDepartmentManager::instance()->GetDepartmentList(7001); }, MethodType_GetDepartmentList},
    };
    return list;
}

} // namespace

class TestManagerFailures : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each data row. The service is started first and then made to
    // refuse, and if either check fails the row is not run.
    void init()
    {
        QVERIFY(m_service.start());
        // Nothing listens there any more: every request fails to connect.
        QVERIFY(m_service.refuseConnections());
    }

    // Only the index travels through the data table, because a Sender is no type that QFETCH can
    // read without registration. The name still labels the row in the test output.
    void failureReachesTheSender_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < senders().size(); ++i)
            QTest::newRow(senders()[i].name) << int(i);
    }

    void failureReachesTheSender()
    {
        QFETCH(int, row);
        const Sender &sender = senders()[size_t(row)];
        QObject *own = sender.manager();
        // Every other manager of the table, to see that it stays silent.
        QSet<QObject *> silent;
        // The set drops repeated managers: 18 rows name 15 of them, so 14 are left to watch once
        // the sender's own is taken out.
        for (const Sender &other : senders())
            silent.insert(other.manager());
        // Without this the sender's own failure would be counted among the managers that must stay
        // silent.
        silent.remove(own);
        // Held by pointer, so each spy keeps its address while the vector grows.
        std::vector<std::unique_ptr<orvtest::QueuedSpy>> others;
        for (QObject *manager : qAsConst(silent)) {
            others.push_back(std::make_unique<orvtest::QueuedSpy>(
                manager, SIGNAL(signal_request_failed(int, QVariant, int))));
            // SIGNAL() is matched as text at run time. A manager without this exact signature
            // would give a spy that never counts, and the check for silence below would pass
            // without having watched anything.
            QVERIFY(others.back()->isValid());
        }
        // Set up before the request is sent, so that even an early failure is caught.
        orvtest::QueuedSpy failed(own, SIGNAL(signal_request_failed(int, QVariant, int)));
        QVERIFY(failed.isValid());

        sender.send();

        QVERIFY(failed.wait());
        // The kind tells a page which of its requests ended. The comparison matters for managers
        // with several kinds, such as CTeamManager with MethodType_GetTeams and
        // MethodType_GetGsDetail.
        QCOMPARE(failed.first().at(0).toInt(), sender.kind);
        QVERIFY(failed.first().at(2).toInt() != 0);
        for (const auto &spy : others)
            QCOMPARE(spy->count(), 0);
    }

private:
    servicetest::ServiceFixture m_service;
};

// The class with Q_OBJECT is defined in this source file, so the .moc generated from it has to be
// included below the class.
ORV_TEST_CLASS(TestManagerFailures, "net");
#include "tst_managerfailures.moc"
