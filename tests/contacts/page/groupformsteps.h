// The steps of the discussion-group forms, shared by the tests of "新建群组"
// and of the group's information dialog: the IM side of the running client,
// "新建群组" filled and sent with the people picked as a person picks them,
// the information dialog opened on a group. Over one live local service
// (liveservice.h) that the test class starts.
#pragma once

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

namespace groupformsteps {

using namespace formsteps;

inline constexpr qint64 kUser = livetest::kSeededUserId;

inline QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The group of the user's groups with that title, 0 when none.
inline qint64 groupTitled(const QString &title)
{
    const QMap<qint64, TaskBo> groups = CChatGroupManager::instance()->chatGroupMap();
    for (const TaskBo &group : groups) {
        if (group.summaryBean.title == title)
            return group.summaryBean.id;
    }
    return 0;
}

// The people the member panel shows, the owner's chip first.
inline QList<qint64> chipIds(CPersonShowWidget *panel)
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

class GroupSteps
{
public:
    explicit GroupSteps(livetest::LiveService &live)
        : m_live(live)
    {
    }

    // Logs the chat side out and closes the information dialog left open.
    void endIm() { m_im.reset(); }
    void closeInfo() { delete m_info; }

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

private:
    livetest::LiveService &m_live;
    std::unique_ptr<LiveImSide> m_im; // logged in once, when a case first opens a chat
    QPointer<CTeamInfoWidget> m_info;
};

} // namespace groupformsteps
