// What the contacts page tests start from: the loopback service with the
// test user (1001, "我自己"), the address book, discussion groups and
// companies as the service sends them, recent sessions as the chat side
// pushes them, and the IM stand-in with the chat window for the tests that
// open conversations.
#pragma once

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/csessionmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/globalmanager.h>
#include <support/dvzsdkfixture.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace contactstest {

using servicetest::kUserId;

const QString kContactsPath = QStringLiteral("/tc/userContactService/getPersonContacts");
const QString kChatGroupsPath = QStringLiteral("/tc/taskService/findMyTaskList");
const QString kCompaniesPath = QStringLiteral("/tc/taskService/getMyCompanyList");
const QString kRenamePath = QStringLiteral("/tc/userContactService/reNameTeam");
const QString kAddTeamPath = QStringLiteral("/tc/userContactService/addTeam");
const QString kDeleteTeamPath = QStringLiteral("/tc/userContactService/deleteTeam");
const QString kApplyPath = QStringLiteral("/tc/userContactService/addPersonToTeamApply");
const QString kSearchPath = QStringLiteral("/tc/userContactService/findPersonByUName");
const QString kCreatePath = QStringLiteral("/tc/taskService/addTaskByTemplate");
const QString kRequestsPath = QStringLiteral("/tc/userContactService/findContactApply");
const QString kAnswerPath = QStringLiteral("/tc/userContactService/addPersonToTeam");
const QString kClearPath = QStringLiteral("/tc/systemMessageService/deleteMyContactApps");

inline QVariantMap person(qint64 id, const QString &name, const QString &phone = QString())
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("pname"), name}, {QStringLiteral("phone1"), phone},
        {QStringLiteral("username"), phone.isEmpty() ? QString::number(id) : phone}};
}

inline QVariantMap group(qint64 id, const QString &name, int type, const QVariantList &persons)
{
    return {{QStringLiteral("team"),
                QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("tname"), name},
                    {QStringLiteral("ttype"), type}}},
        {QStringLiteral("personList"), persons}};
}

// A discussion group (category 4) or company (5) with its chat-side team.
inline QVariantMap chatGroup(qint64 id, const QString &title, qint64 teamId, const QString &manager,
    const QString &operateDate = QStringLiteral("2026-12-01 09:00:00"))
{
    return {{QStringLiteral("summaryBean"),
        QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
            {QStringLiteral("teamId"), QString::number(teamId)}, {QStringLiteral("tcategory"), 4},
            {QStringLiteral("managerName"), manager}, {QStringLiteral("operateDate"), operateDate}}}};
}

inline QVariantMap company(qint64 id, const QString &name, qint64 teamId, const QString &boss)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("teamId"), teamId},
        {QStringLiteral("pname"), boss}};
}

// The address book most tests use: "我的好友" (three friends), two groups
// of the user's own, the stranger group.
inline QVariantList addressBook()
{
    return {group(11, QStringLiteral("我的好友"), 2,
                {person(2001, QStringLiteral("王磊"), QStringLiteral("13800000011")),
                    person(2002, QStringLiteral("刘佳怡"), QStringLiteral("13800000012")),
                    person(2003, QStringLiteral("周婷婷"), QStringLiteral("13800000013"))}),
        group(12, QStringLiteral("同事"), 1,
            {person(2004, QStringLiteral("陈思远"), QStringLiteral("13800000014"))}),
        group(14, QStringLiteral("合作伙伴"), 1, {}),
        group(13, QStringLiteral("陌生人"), 3,
            {person(2005, QStringLiteral("路人甲"), QStringLiteral("13800000015"))})};
}

// Current time in the text the recent list sorts by.
inline QString nowText()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

// The tip of a case before, left out of currentTip.
inline QPointer<CTipPopWidget> &staleTip()
{
    static QPointer<CTipPopWidget> tip;
    return tip;
}

// The last tip shown in this case, also once its two seconds are over.
inline QString currentTip()
{
    CTipPopWidget *tip = CTools::currentTip();
    return tip && tip != staleTip() ? tip->text() : QString();
}

// The confirmation on screen, wherever it was parented.
inline CWarnWidget *openWarning()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *warn = qobject_cast<CWarnWidget *>(widget); warn && warn->isVisible())
            return warn;
    }
    return nullptr;
}

class ServiceData
{
public:
    bool start()
    {
        staleTip() = CTools::currentTip();
        if (!service.start())
            return false;
        service.server.setDefaultAnswer(orvtest::Answer::envelope(200));
        return true;
    }

    bool loadContacts(const QVariantList &groups = addressBook())
    {
        service.answer(kContactsPath, servicetest::ServiceFixture::json(groups));
        QSignalSpy spy(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
        CUserManager::instance()->GetContacts();
        return spy.wait();
    }

    bool loadChatGroups(const QVariantList &groups)
    {
        service.answer(kChatGroupsPath,
            servicetest::ServiceFixture::json(
                QVariantMap {{QStringLiteral("count"), groups.size()}, {QStringLiteral("list"), groups}}));
        CChatGroupManager *manager = CChatGroupManager::instance();
        QSignalSpy spy(manager, &CChatGroupManager::signal_response_getchatgroups);
        manager->GetChatGroups(0, 999, 4);
        // A reload an earlier case started may answer first with the list
        // it was given; the list is loaded once every group asked for is in.
        const auto allIn = [&] {
            for (const QVariant &group : groups) {
                TaskBo found;
                const QVariantMap summary = group.toMap().value(QStringLiteral("summaryBean")).toMap();
                if (!manager->chatGroupById(summary.value(QStringLiteral("id")).toLongLong(), found))
                    return false;
            }
            return true;
        };
        for (int replies = 0; replies < 3; ++replies) {
            if (!spy.wait())
                return false;
            if (allIn())
                return true;
        }
        return false;
    }

    bool loadCompanies(const QVariantList &companies)
    {
        service.answer(kCompaniesPath, servicetest::ServiceFixture::json(companies));
        QSignalSpy spy(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
        CTeamManager::instance()->GetProjects(0, 999);
        return spy.wait();
    }

    servicetest::ServiceFixture service;
};

inline RecentSessionRecord personSession(qint64 id, qint64 time, const std::string &text)
{
    RecentSessionRecord session;
    session.id = id;
    session.time = time;
    session.summary = text;
    return session;
}

inline RecentSessionRecord teamSession(
    qint64 teamId, qint64 groupId, int category, const std::string &name, qint64 time)
{
    RecentSessionRecord session;
    session.id = teamId;
    session.type = 1;
    session.time = time;
    session.summary = "王磊: 收到";
    session.team_name = name;
    session.t_category = category;
    session.task_id = groupId;
    return session;
}

// The IM stand-in with the user 1001 logged in and the chat window's
// services installed: chats the tests open are real chat windows. Extra
// teams join the sample seed's.
class ImSide
{
public:
    explicit ImSide(const QJsonArray &extraTeams = QJsonArray())
        : m_sdk(std::make_unique<orvtest::DvzSdkFixture>())
    {
        dvz_comp::InstallImServices();
        dvz_comp::LoginCallback::Reset();
        dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
        if (!ui::GlobalManager::IsStarted())
            ui::GlobalManager::Startup();
        QJsonObject seed = orvtest::DvzSdkFixture::sampleSeed();
        QJsonArray accounts = seed.value(QStringLiteral("accounts")).toArray();
        for (const char *accid : {"2001", "2004"})
            accounts.append(QJsonObject {{QStringLiteral("accid"), QLatin1String(accid)},
                {QStringLiteral("name"), QStringLiteral("同事")}, {QStringLiteral("icon"), QString()},
                {QStringLiteral("sign"), QString()}, {QStringLiteral("gender"), 1},
                {QStringLiteral("mobile"), QString()}, {QStringLiteral("email"), QString()}});
        seed.insert(QStringLiteral("accounts"), accounts);
        QJsonArray teams = seed.value(QStringLiteral("teams")).toArray();
        for (const QJsonValue &team : extraTeams)
            teams.append(team);
        seed.insert(QStringLiteral("teams"), teams);
        dvz::Test::Seed(seed);
        dvz_comp::StartImSdk();
        dvz_comp::LoginCallback::DoLogin("1001", "secret");
        // The login's answers start further queries (the teams, then the
        // sessions): the side is ready once they are all answered and handled.
        for (int round = 0; round < 6; ++round) {
            m_sdk->settle();
            QCoreApplication::processEvents();
        }
    }
    ~ImSide()
    {
        for (const char *id : {"1001", "1002", "2001", "2004", "9001", "9002"}) {
            if (auto *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox(id))
                form->Close(1);
        }
        QCoreApplication::processEvents();
        dvz_comp::CSessionWindowHelper::Reset();
        dvz_comp::LoginCallback::Reset();
        dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
        m_sdk.reset();
    }
    bool loggedIn() const
    {
        return dvz_comp::LoginManager::GetInstance()->GetPhase() == dvz_comp::LoginPhase::LoggedIn;
    }
    bool settle() { return m_sdk->settle(); }

private:
    std::unique_ptr<orvtest::DvzSdkFixture> m_sdk;
};

} // namespace contactstest
