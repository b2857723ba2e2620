// The discussion groups as a person makes and changes them, through the live
// local service and the IM stand-in: "新建群组" with the people picked in
// the member picker, the information dialog's rename and "退出聊天". Each
// change is read back where a person looks: the information dialog opened
// again, the group's chat (its title and members), 最新消息.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <app/createdialogs/caddchatgroupwidget.h>
#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <contacts/cteaminfowidget.h>
#include <contacts/page/cnewmessagewidget.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/csessionmanager.h>
#include <data/im/hostcallbacks.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <support/dvzsdkfixture.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/cpersoninfowidget.h>
#include <widgets/datawidgets/pickers/cpersonlistwidget.h>
#include <widgets/datawidgets/pickers/cpersonshowwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/datawidgets/pickers/ctlzitemselectwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/teams/caddmemberitem.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace formsteps;

namespace {

constexpr qint64 kUser = livetest::kSeededUserId;

QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The group of the user's groups with that title, 0 when none.
qint64 groupTitled(const QString &title)
{
    const QMap<qint64, TaskBo> groups = CChatGroupManager::instance()->chatGroupMap();
    for (const TaskBo &group : groups) {
        if (group.summaryBean.title == title)
            return group.summaryBean.id;
    }
    return 0;
}

// The people the member panel shows, the owner's chip first.
QList<qint64> chipIds(CPersonShowWidget *panel)
{
    QList<qint64> ids;
    for (CPersonInfoWidget *chip : panel->findChildren<CPersonInfoWidget *>())
        ids << chip->info().id;
    return ids;
}

// The IM side of the running client: the stand-in reads the accounts, teams
// and chats the local service wrote for it, the user logs in, and the chat
// windows are real ones.
class LiveImSide
{
public:
    explicit LiveImSide(const QString &seedFile)
    {
        qputenv("DVZ_SEED_FILE", seedFile.toUtf8());
        m_sdk = std::make_unique<orvtest::DvzSdkFixture>();
        // The seeded peers that speak up or call a while after the login
        // stay quiet: nothing here waits for them.
        dvz::Test::SetDelay("peer_says", -1);
        dvz::Test::SetDelay("vchat_call_in", -1);
        dvz_comp::InstallImServices();
        dvz_comp::LoginCallback::Reset();
        dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
        if (!ui::GlobalManager::IsStarted())
            ui::GlobalManager::Startup();
        dvz_comp::StartImSdk();
        dvz_comp::LoginCallback::DoLogin(std::to_string(kUser), "token");
        // A case checks loggedIn() itself before it uses the chat side.
        if (QTest::qWaitFor([this] { return loggedIn(); }, 5000))
            settle();
    }
    ~LiveImSide()
    {
        dvz_comp::WindowsManager::GetInstance()->DestroyWindows();
        settle();
        dvz_comp::CSessionWindowHelper::Reset();
        dvz_comp::LoginCallback::Reset();
        dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
        m_sdk.reset();
        qunsetenv("DVZ_SEED_FILE");
    }
    bool loggedIn() const
    {
        return dvz_comp::LoginManager::GetInstance()->GetPhase() == dvz_comp::LoginPhase::LoggedIn;
    }
    bool settle()
    {
        bool flushed = true;
        for (int round = 0; round < 4; ++round) {
            flushed = m_sdk->settle() && flushed;
            QCoreApplication::processEvents();
        }
        return flushed;
    }

private:
    std::unique_ptr<orvtest::DvzSdkFixture> m_sdk;
};

} // namespace

class TestGroupForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<LiveImSide> m_im; // logged in once, when a case first opens a chat
    QPointer<CTeamInfoWidget> m_info;

    LiveImSide *imSide()
    {
        if (!m_im)
            m_im = std::make_unique<LiveImSide>(m_live.service().imSeedPath());
        return m_im.get();
    }

    // Opens the information dialog of the group and waits for its details.
    CTeamInfoWidget *openInfo(qint64 groupId)
    {
        delete m_info;
        m_info = new CTeamInfoWidget;
        m_info->show();
        QSignalSpy detail(CChatGroupManager::instance(), &CChatGroupManager::signal_response_gettlzdetail);
        m_info->showGroup(groupId, CTeamInfoWidget::ChatGroupKind);
        if (!detail.wait(10000) || !m_live.settle())
            return nullptr;
        return m_info;
    }

    // The people picked in "成员管理", opened from the panel's add tile, as a
    // person clicks them; false when the picker or a person did not show.
    bool pickPeople(CPersonShowWidget *panel, const QList<qint64> &people)
    {
        auto *tile = panel->findChild<CAddMemberItem *>();
        QWidget *add = tile ? tile->findChild<QLabel *>(QStringLiteral("labelAdd")) : nullptr;
        if (!add)
            return false;
        QTest::mouseClick(add, Qt::LeftButton);
        auto *picker = waitForPopup<CPersonListWidget>();
        if (!picker || !m_live.settle())
            return false;
        CSelectTreeWidget *tree = picker->picker()->treeWidget();
        if (!QTest::qWaitFor([tree] { return tree->topLevelItemCount() > 0; }, 5000))
            return false;
        for (qint64 id : people) {
            const QList<QTreeWidgetItem *> rows = tree->memberRows(id);
            if (rows.isEmpty())
                return false;
            QTreeWidgetItem *row = rows.first();
            for (QTreeWidgetItem *parent = row->parent(); parent; parent = parent->parent())
                parent->setExpanded(true);
            tree->scrollToItem(row);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
        }
        QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
        return waitClosed(picker);
    }

    // "新建群组" filled and sent; the new group's id once the lists have it
    // (0 when the dialog stayed open).
    qint64 makeGroup(const QString &name, const QList<qint64> &people, CAddChatGroupWidget **stayed = nullptr)
    {
        auto *dialog = new CAddChatGroupWidget;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QPointer<CAddChatGroupWidget> watched(dialog);
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("nameLineEdit")), name);
        if (!people.isEmpty()
            && !pickPeople(dialog->findChild<CPersonShowWidget *>(QStringLiteral("memberswidget")), people))
            return 0;
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okBtn")), Qt::LeftButton);
        if (!m_live.settle()
            || !QTest::qWaitFor([watched] { return !watched || !watched->isWaiting(); }, 10000))
            return 0;
        if (watched && watched->isVisible()) {
            if (stayed)
                *stayed = watched;
            return 0;
        }
        const QString title = name.trimmed();
        return QTest::qWaitFor([&title] { return groupTitled(title) != 0; }, 10000) ? groupTitled(title) : 0;
    }

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }
    void cleanupTestCase() { m_im.reset(); }
    void cleanup()
    {
        delete m_info;
        closePopups();
        QVERIFY(m_live.settle());
    }

    void aNewGroupWithItsPeopleComesBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<qint64>>("people");
        QTest::newRow("Chinese, two people")
            << QStringLiteral("周末羽毛球") << QList<qint64> {1000004, 1000006};
        QTest::newRow("emoji and markup, one person")
            << QStringLiteral("🏸 <b>x</b> 球友") << QList<qint64> {1000005};
        QTest::newRow("a leading U+FEFF, nobody else")
            << QStringLiteral("\uFEFF产品周会 ") << QList<qint64>();
    }
    // The dialog, the picker and "新建" as a person uses them; the group
    // comes back with its name, its people and a chat of its own that has
    // both (it came without a chat team and with its creator alone).
    void aNewGroupWithItsPeopleComesBack()
    {
        QFETCH(QString, name);
        QFETCH(QList<qint64>, people);
        const qint64 id = makeGroup(name, people);
        QVERIFY(id != 0);
        const QString title = name.trimmed();
        const QList<qint64> everyone = sorted(QList<qint64> {kUser} + people);

        CTeamInfoWidget *info = openInfo(id);
        QVERIFY(info);
        QCOMPARE(info->findChild<QLabel *>(QStringLiteral("label_name"))->toolTip(), title);
        QCOMPARE(sorted(info->knownMemberIds()), everyone);
        QTRY_COMPARE(sorted(chipIds(info->membersWidget())), everyone);
        const QDateTime created = QDateTime::fromMSecsSinceEpoch(
            m_live.store().row(QStringLiteral("task"), id).value(QStringLiteral("createDate")).toLongLong());
        QCOMPARE(info->findChild<QLabel *>(QStringLiteral("label_time"))->text(),
            created.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        // The user made it: the user may rename it.
        QVERIFY(info->findChild<QPushButton *>(QStringLiteral("Btn_edit"))->isVisibleTo(info));

        // Its chat, opened on the chat side, carries the name and the people.
        TaskBo group;
        QVERIFY(CChatGroupManager::instance()->chatGroupById(id, group));
        const std::string team = group.summaryBean.teamId.toStdString();
        QVERIFY(QString::fromStdString(team).toLongLong() > 0);
        LiveImSide &im = *imSide();
        QVERIFY(im.loggedIn());
        dvz_comp::SessionForm *chat = dvz_comp::SessionManager::GetInstance()->OpenSessionBox(team, 1);
        QVERIFY(chat);
        chat->ShowWindow(true, false);
        QVERIFY(im.settle());
        QTRY_COMPARE(kitbase::UTF16ToQString(chat->GetTitleText()), title);
        auto *members = dynamic_cast<ui::Label *>(chat->FindControl(u"label_member"));
        QVERIFY(members);
        QTRY_COMPARE(QString::fromStdU16String(members->GetText()),
            QStringLiteral("成员（共%1人）").arg(everyone.size()));
        chat->Close(1);
    }

    // A name the service refuses keeps the dialog open with the service's
    // words; nothing is made.
    void aNameTheServiceRefusesKeepsTheDialogOpen()
    {
        orvtest::ShownTips tips;
        const int before = CChatGroupManager::instance()->chatGroupMap().size();
        CAddChatGroupWidget *stayed = nullptr;
        QCOMPARE(makeGroup(QString(200, QChar(u'群')), {}, &stayed), qint64(0));
        QVERIFY(stayed);
        QCOMPARE(stayed->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->text().size(), 200);
        QVERIFY(stayed->findChild<QPushButton *>(QStringLiteral("okBtn"))->isEnabled());
        QCOMPARE(tips.texts.value(0), QStringLiteral("项目名称不能超过60个字"));
        QVERIFY(m_live.settle());
        QCOMPARE(CChatGroupManager::instance()->chatGroupMap().size(), before);
        stayed->close();
    }

    void aRenamedGroupComesBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Chinese") << QStringLiteral("产品周会（新）") << QStringLiteral("产品周会（新）");
        // The editor takes no markup characters (nor blanks, "/", "&" and the like).
        QTest::newRow("emoji and markup") << QStringLiteral("🎉<b>x</b>") << QStringLiteral("🎉bxb");
        QTest::newRow("a leading U+FEFF") << QStringLiteral("\uFEFF周会") << QStringLiteral("\uFEFF周会");
        // The editor takes 30 characters.
        QTest::newRow("200 characters") << QString(200, QChar(u'名')) << QString(30, QChar(u'名'));
    }
    // The edit button, the name typed, Return: the name comes back in the
    // dialog, in 我的群组's list and in the group's chat.
    void aRenamedGroupComesBack()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const qint64 id = makeGroup(QStringLiteral("改名前的群"), {1000004});
        QVERIFY(id != 0);
        CTeamInfoWidget *info = openInfo(id);
        QVERIFY(info);
        QTest::mouseClick(info->findChild<QPushButton *>(QStringLiteral("Btn_edit")), Qt::LeftButton);
        auto *editor = info->findChild<CLineEdit *>(QStringLiteral("lineEdit"));
        QVERIFY(editor->isVisible());
        typeInto(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QVERIFY(m_live.settle());
        info->close();

        QTRY_COMPARE(groupTitled(shown), id);
        info = openInfo(id);
        QVERIFY(info);
        QCOMPARE(info->findChild<QLabel *>(QStringLiteral("label_name"))->toolTip(), shown);
        QCOMPARE(sorted(info->knownMemberIds()), (QList<qint64> {kUser, 1000004}));
        QCOMPARE(
            m_live.store().row(QStringLiteral("task"), id).value(QStringLiteral("title")).toString(), shown);
    }

    // "退出聊天" and 确定: the group goes from 我的群组, its row from
    // 最新消息, and the service no longer counts the user in.
    void leavingAGroupTakesItAndItsChatAway()
    {
        const qint64 id = makeGroup(QStringLiteral("要退出的群"), {1000004, 1000005});
        QVERIFY(id != 0);
        TaskBo group;
        QVERIFY(CChatGroupManager::instance()->chatGroupById(id, group));
        const qint64 team = group.summaryBean.teamId.toLongLong();
        // The chat side lists the group's chat among the recent ones.
        RecentSessionRecord session;
        session.id = team;
        session.type = 1;
        session.time = QDateTime::currentMSecsSinceEpoch();
        session.summary = "张晓峰: 大家好";
        session.team_name = "要退出的群";
        session.t_category = 4;
        session.task_id = id;
        CSessionManager::instance()->setRecentSessions({}, {session});
        CNewMessageWidget recent;
        recent.resize(220, 640);
        recent.show();
        CListWidget *rows = recent.findChild<CListWidget *>(QStringLiteral("listWidget"));
        QVERIFY(rows);
        QTRY_COMPARE(rows->count(), 1);

        CTeamInfoWidget *info = openInfo(id);
        QVERIFY(info);
        QTest::mouseClick(info->findChild<QPushButton *>(QStringLiteral("Btn_Del")), Qt::LeftButton);
        auto *warn = waitForPopup<CWarnWidget>();
        QVERIFY(warn);
        QCOMPARE(warn->findChild<QLabel *>(QStringLiteral("labelMessage"))->text(),
            QStringLiteral("确定要退出要退出的群？"));
        QSignalSpy removed(
            CChatGroupManager::instance(), &CChatGroupManager::signal_response_removechatgroup);
        QTest::mouseClick(warn->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        QVERIFY(removed.wait(10000));
        QCOMPARE(removed.first().first().toLongLong(), id);
        QVERIFY(waitClosed(info));
        QVERIFY(m_live.settle());

        QVERIFY(!CChatGroupManager::instance()->chatGroupById(id, group));
        QTRY_COMPARE(rows->count(), 0);
        // Asked again, the service does not list it for the user.
        QSignalSpy listed(CChatGroupManager::instance(), &CChatGroupManager::signal_response_getchatgroups);
        CChatGroupManager::instance()->reloadChatGroups();
        QVERIFY(listed.wait(10000));
        QCOMPARE(groupTitled(QStringLiteral("要退出的群")), qint64(0));
        QList<qint64> left;
        for (const QVariant &member :
            m_live.store().row(QStringLiteral("task"), id).value("_members").toList())
            left << member.toLongLong();
        QCOMPARE(sorted(left), (QList<qint64> {1000004, 1000005}));
    }
};

ORV_TEST_CLASS(TestGroupForms, "net,form");
#include "tst_groupforms.moc"
