// A team chat's member panel, member rows and their menu, and the @-member
// picker with the mention input, against the IM stand-in with a seeded team
// of 60 and a small team whose members are found by their names' pinyin,
// team cards, friend aliases and accounts.
#include "imfixture.h"
#include "windowprobe.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <im/callback/session/talk_callback.h>
#include <im/gui/session/at_list_form.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/team_item.h>
#include <im/module/service/im_services.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QTextEdit>
#include <QtTest>

using namespace imtest;
using dvz_comp::AtlistForm;
using dvz_comp::SessionForm;
using dvz_comp::TeamItem;

namespace {

// The sessions the tests open: 9100 has 60 members for lazy listing, 9300 has six for name
// matching, 9400 is seeded with type 0 as a discussion group. 9200 is left out of teamSeed(),
// because the two sync tests seed it themselves in the state they need.
const char kBigTeam[] = "9100";
const char kSmallTeam[] = "9300";
const char kSyncTeam[] = "9200";
const char kDiscussion[] = "9400";
// Twelve surnames and ten given names are indexed by the same counter, so a pair comes round again
// only after 60 steps and the 59 generated members all have different names. Member 0 is 赵一鸣,
// which the screenshot test waits for by name.
const QStringList kSurnames {"赵", "钱", "孙", "李", "周", "吴", "郑", "王", "冯", "陈", "褚", "卫"};
const QStringList kGiven {"一鸣", "子涵", "雨桐", "浩然", "思远", "佳怡", "明轩", "若曦", "博文", "语嫣"};

QJsonObject account(const QString &accid, const QString &name)
{
    return QJsonObject {{"accid", accid}, {"name", name}, {"icon", QString()}, {"gender", 1}};
}

// The big team: the user as owner and 59 members "2000".."2058", one a
// manager, one muted; the small one for the picker's matching.
QJsonObject teamSeed()
{
    // Members may be given as a plain account or as an object carrying a type, a mute flag or a
    // team card ("nick"); the small team mixes both forms. The user 1001 is in the lists but gets
    // no entry in the accounts here.
    QJsonArray accounts;
    QJsonArray big {QJsonObject {{"accid", "1001"}}};
    for (int i = 0; i < 59; ++i) {
        const QString accid = QString::number(2000 + i);
        accounts.append(account(accid, kSurnames[i % kSurnames.size()] + kGiven[i % kGiven.size()]));
        QJsonObject member {{"accid", accid}};
        // Type 2 marks a manager, so 2003 is one. The owner is not marked on the member at all but
        // named by the team's "owner" field.
        if (i == 3)
            member.insert("type", 2);
        if (i == 5)
            member.insert("mute", true);
        if (i == 7)
            member.insert("nick", "交付-老冯");
        big.append(member);
    }
    // Four of these answer to "zs", each for another reason: 3001 by its own name 张三, 3002 by its
    // team card 周三, 3003 by the friend alias 赵四 and zs88 by its account. 3005 answers to none of
    // them and shows that the filter really drops rows.
    accounts.append(account("3001", "张三"));
    accounts.append(account("3002", "王五"));
    accounts.append(account("3003", "钱六"));
    accounts.append(account("zs88", "Mike"));
    accounts.append(account("3005", "孙七"));
    QJsonArray small {
        "1001", "3001", QJsonObject {{"accid", "3002"}, {"nick", "周三"}}, "3003", "zs88", "3005"};
    return QJsonObject {
        {"accounts", accounts},
        {"friends", QJsonArray {QJsonObject {{"accid", "1001"}, {"peer", "3003"}, {"alias", "赵四"}}}},
        {"teams",
            QJsonArray {QJsonObject {{"tid", kBigTeam}, {"name", "交付协作群"}, {"type", 1},
                            {"owner", "1001"}, {"members", big}},
                QJsonObject {{"tid", kSmallTeam}, {"name", "小组"}, {"type", 1}, {"owner", "1001"},
                    {"members", small}},
                QJsonObject {{"tid", kDiscussion}, {"name", "讨论组"}, {"type", 0}, {"owner", "3001"},
                    {"members", QJsonArray {"3001", "1001", "3005"}}}}},
    };
}

// Reads the panel's rows in list order. Entries that are not member rows are skipped, so the
// result can be shorter than the list's own count.
QStringList rowAccounts(SessionForm *form)
{
    QStringList accounts;
    ui::ListBox *list = form->GetMemberList();
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto *row = dynamic_cast<TeamItem *>(list->GetItemAt(i)))
            accounts << QString::fromStdString(row->GetUserID());
    return accounts;
}

// The picker's rows as accounts in shown order. A "*" after the account marks the copy of a recent
// speaker, so one comparison checks both the order and the section a row stands in.
QStringList pickerRows(AtlistForm *picker)
{
    QStringList rows;
    for (int i = 0; i < picker->GetRowCount(); ++i)
        rows << QString::fromStdString(picker->GetRowAccount(i)) + (picker->IsRowRecentCopy(i) ? "*" : "");
    return rows;
}

// Where a row widget the picker's list has made shows another member than
// the row it stands at (empty when every made row agrees); how many are made.
QString madeRowsDisagree(AtlistForm *picker, int *made)
{
    // Both the account and the shown name are compared, since a widget that now stands for another
    // row could have taken over one and not the other. Rows without a widget are skipped and do
    // not count as made; after a mismatch the count stops at that row.
    ui::ListBox *list = picker->GetList();
    *made = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto *item = dynamic_cast<dvz_comp::AtListItem *>(list->GetItemIfMade(i));
        if (!item)
            continue;
        ++*made;
        if (item->GetUserID() != picker->GetRowAccount(i) || item->GetShownName() != picker->GetRowName(i))
            return QStringLiteral("row %1 shows %2").arg(i).arg(QString::fromStdString(item->GetUserID()));
    }
    return QString();
}

dvz::IMMessage teamText(const char *id, const char *from, int64_t time)
{
    dvz::IMMessage msg;
    msg.session_type = 1;
    msg.receiver_accid = kSmallTeam;
    msg.sender_accid = from;
    msg.client_msg_id = id;
    msg.type = dvz::kDVZMsgTypeText;
    msg.content = "收到";
    msg.timetag = time;
    msg.status = dvz::kDVZMsgLogStatusRead;
    return msg;
}

// Reports the team sync through the same callbacks the SDK would use: status 0 while it runs, 1
// once it has ended. Team information and member lists are synced separately, so both are
// reported.
void setSync(int status)
{
    dvz_comp::TeamService::GetInstance()->InvokeTeamDataSyncCallback(
        dvz::kDVZDataSyncTypeTeamInfo, status, "[]");
    dvz_comp::TeamService::GetInstance()->InvokeTeamDataSyncCallback(
        dvz::kDVZDataSyncTypeTeamUserList, status, "");
}

int infoQueries(const char *tid)
{
    int n = 0;
    for (const QJsonValue &call : dvz::Test::Calls("dvz_team_query_team_info_async"))
        n += call.toObject().value("tid").toString() == QLatin1String(tid);
    return n;
}

} // namespace

class TestTeamPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sixtyMembersFillTheListLazily();
    void rowsFillAListTooShortToScroll();
    void discussionGroupListsItsMembersForThePanelAndThePicker();
    void memberMenuOpensFromAnywhereOnTheRow();
    void reminderButtonSendsAReminderLine();
    void notMemberYetIsAskedAtMostElevenTimes();
    void answerDuringTheSyncIsDroppedAndAskedAgain();
    void selfMuteSwitchesTheInputArea_data();
    void selfMuteSwitchesTheInputArea();
    void muteItemByOwnAndRowType_data();
    void muteItemByOwnAndRowType();
    void pickerFindsMembersByEveryName_data();
    void pickerFindsMembersByEveryName();
    void recentSpeakersComeFirstNewestFirst();
    void onlyVisibleRowsFromTheSecondCharacter();
    void mentionIsTypedPickedAndErasedAtOnce();
    void lettersNarrowAndBackspacesWidenAgain();
    void aNameThePickerWasNotToldOfIsFoundByTheNextKey();
    void rowsMadeShowTheRowsFoundAfterEachKey();
    void whatHidesThePickerAndWhatLeavesIt_data();
    void whatHidesThePickerAndWhatLeavesIt();
    void oneToOneChatHasNoPicker();
    void teamChatScreenshots();

private:
    SessionForm *open(const std::string &session, int type = 1);
    // A failed QVERIFY returns only from the function it stands in, so this marks the test as
    // failed while the calling test runs on to its next line.
    void settle() { QVERIFY(m_im->sdk().settle()); }
    // Made in init() and dropped at the end of cleanup(); forms that are still open must be gone
    // before it is.
    std::unique_ptr<ImFixture> m_im;
};

// The services are installed once for the whole class; what a single test changes is set up again
// in init().
void TestTeamPanel::initTestCase()
{
    dvz_comp::InstallImServices();
}

void TestTeamPanel::init()
{
    m_im = std::make_unique<ImFixture>();
    dvz_comp::TalkCallback::Install();
    dvz::Test::Seed(teamSeed());
    // A fresh people service registers with the fresh stand-in (friend and card changes).
    dvz_comp::UserService::DestroyInstance();
    dvz_comp::UserService::GetInstance();
    QVERIFY(m_im->login("1001"));
    // The friend list's sync brings the alias.
    QVERIFY(dvz::Test::Inject("friend_change",
        QJsonObject {{"type", 5},
            {"content",
                QJsonObject {{"profiles",
                    QJsonArray {QJsonObject {{"accid", "3003"}, {"flag", 1}, {"alias", "赵四"}}}}}}}));
    settle();
    // The sync is reported as finished, because a team answer that arrives during a sync is
    // dropped and no test would get its member rows. answerDuringTheSyncIsDroppedAndAskedAgain()
    // sets it back to running before it opens its chat.
    setSync(1);
}

void TestTeamPanel::cleanup()
{
    closeBoxes();
    // Any test may have failed halfway, so every session id used in this class is tried and those
    // without a window are passed over.
    for (const char *id : {kBigTeam, kSmallTeam, kSyncTeam, kDiscussion, "1002"})
        if (SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox(id))
            form->Close(1);
    for (const char *id : {kBigTeam, kSmallTeam, kSyncTeam, kDiscussion, "1002"})
        QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox(id));
    dvz_comp::CSessionWindowHelper::Reset();
    m_im.reset();
}

// Opens a chat and brings it to the state the tests start from; type 1 is a team, 0 a one-to-one
// chat. It returns null if no form was made, so every caller checks the result before using it.
SessionForm *TestTeamPanel::open(const std::string &session, int type)
{
    SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox(session, type);
    if (form) {
        form->ShowWindow(true, false);
        // The team's information, then its members, then their name cards (local, then online).
        for (int i = 0; i < 4; ++i)
            m_im->sdk().settle();
    }
    return form;
}

// The first batch is the user as owner plus 21 members, 22 rows in all, while the label already
// gives the full number of 60.
void TestTeamPanel::sixtyMembersFillTheListLazily()
{
    SessionForm *form = open(kBigTeam);
    QVERIFY(form);
    QTRY_COMPARE(form->GetMemberRowCount(), 22);
    QVERIFY(visible(form, u"frame_right"));
    QCOMPARE(text(form, u"label_member"), QStringLiteral("成员（共60人）"));
    QStringList expected {"1001"};
    for (int i = 0; i < 21; ++i)
        expected << QString::number(2000 + i);
    QCOMPARE(rowAccounts(form), expected);
    QCOMPARE(form->FindMemberRow("1001")->GetMemberType(), 1);
    QCOMPARE(form->FindMemberRow("2003")->GetMemberType(), 2);
    QVERIFY(form->FindMemberRow("2005")->IsMuted());
    QCOMPARE(
        QString::fromStdU16String(form->FindMemberRow("2007")->GetShownName()), QStringLiteral("交付-老冯"));
    // Each scroll to the end brings up to 21 more, in account order.
    ui::ListBox *list = form->GetMemberList();
    // 22 rows plus 21 make 43, and the remaining 17 make 60. The third scroll finds nothing left
    // to add and must not repeat a member.
    for (const int rows : {43, 60, 60}) {
        list->SetScrollPos(list->GetScrollRange());
        QTRY_COMPARE(form->GetMemberRowCount(), rows);
    }
    // Rows 0 to 21 hold 1001 and 2000 to 2020, so the second batch has to begin at index 22 with
    // 2021; a gap or a repeat between batches would show here.
    QCOMPARE(rowAccounts(form).mid(22, 3), (QStringList {"2021", "2022", "2023"}));
    QCOMPARE(rowAccounts(form).last(), QStringLiteral("2058"));
    // The list arriving again leaves one row per member, lazily again.
    form->QueryTeamMembers();
    settle();
    QTRY_COMPARE(form->GetMemberRowCount(), 22);
}

void TestTeamPanel::rowsFillAListTooShortToScroll()
{
    SessionForm *form = open(kBigTeam);
    QVERIFY(form);
    QTRY_COMPARE(form->GetMemberRowCount(), 22);
    // A taller window: 22 rows no longer fill the list, which cannot be
    // scrolled to its end any more; it takes rows until it can, or all.
    const QRect was = form->GetPos();
    // Only the height changes. Loading on scroll alone would be stuck here, because a list without
    // a scroll range never reports that its end was reached.
    form->SetPos(QRect(was.topLeft(), QSize(was.width(), 2400)));
    ui::ListBox *list = form->GetMemberList();
    QTRY_VERIFY(form->GetMemberRowCount() > 22);
    // Together the two checks allow just two outcomes: all 60 rows with nothing to scroll, or
    // fewer rows with a list that scrolls and so can fetch the rest.
    QVERIFY(form->GetMemberRowCount() == 60 || list->GetScrollRange() > 0);
    QVERIFY(form->GetMemberRowCount() < 60 || list->GetScrollRange() == 0);
}

void TestTeamPanel::discussionGroupListsItsMembersForThePanelAndThePicker()
{
    SessionForm *form = open(kDiscussion);
    QVERIFY(form);
    // Plain account order would put 1001 first; here the owner 3001 leads and the user follows as
    // an ordinary member.
    QTRY_COMPARE(rowAccounts(form), (QStringList {"3001", "1001", "3005"}));
    QVERIFY(visible(form, u"frame_right"));
    QCOMPARE(text(form, u"label_member"), QStringLiteral("成员（共3人）"));
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    AtlistForm *picker = form->GetAtlistForm();
    QVERIFY(picker);
    // The caret goes to the end of the input, where the "@" is then typed. The user's own account
    // is missing from the picker although the panel lists it.
    input->SetSel(-1, -1);
    QTest::keyClicks(input->GetEditWidget(), QStringLiteral("@"));
    QTRY_VERIFY(picker->IsShown());
    QCOMPARE(pickerRows(picker), (QStringList {"3001", "3005"}));
}

void TestTeamPanel::memberMenuOpensFromAnywhereOnTheRow()
{
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    QTRY_VERIFY(form->FindMemberRow("3001"));
    TeamItem *row = form->FindMemberRow("3001");
    // The pointer finds the row's layout (its pictures and labels let it
    // through); the right click lands there.
    QWidget *target = row->childAt(QPoint(60, row->height() / 2));
    QVERIFY(target && target != row);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &event);
    ui::CMenuWnd *menu = nullptr;
    // The menu is a window of its own that nothing hands back here, so it is looked for among the
    // top-level widgets. Hidden ones are ignored, as a menu closed earlier may still exist.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = dynamic_cast<ui::CMenuWnd *>(ui::Window::FromWidget(w)); found && w->isVisible())
            menu = found;
    QVERIFY(menu);
    // The item is enabled because the user owns this team and 3001 is an ordinary member.
    QVERIFY(menu->FindControl(u"mute")->IsEnabled());
    menu->Close();
}

void TestTeamPanel::reminderButtonSendsAReminderLine()
{
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    QTRY_VERIFY(visible(form, u"btn_tip"));
    // The call log keeps growing, so the test compares it with its size before the click. Nothing
    // settles in between: the send has to happen within the click itself.
    const int before = dvz::Test::Calls("dvz_talk_send_msg").size();
    click(form, u"btn_tip");
    const QJsonArray sent = dvz::Test::Calls("dvz_talk_send_msg");
    QCOMPARE(sent.size(), before + 1);
    const QJsonObject msg = sent.last().toObject();
    QCOMPARE(msg.value("msg_type").toInt(), 10);
    QCOMPARE(msg.value("msg_body").toString(), QStringLiteral("这是一条提醒消息"));
    QCOMPARE(msg.value("to_accid").toString(), QLatin1String(kSmallTeam));
    // The default of true makes the check fail when the field is missing as well, so the message
    // must switch the push off explicitly.
    QVERIFY(!msg.value("push_enable").toBool(true));
    // The chat shows it as a line of its own at once.
    QVERIFY(form->GetMsgList()->FindSubControl(msg.value("client_msg_id").toString()));
}

void TestTeamPanel::notMemberYetIsAskedAtMostElevenTimes()
{
    dvz::Test::Seed(QJsonObject {{"teams",
        QJsonArray {QJsonObject {{"tid", kSyncTeam}, {"name", "同步中"}, {"type", 1}, {"owner", "1002"},
            {"members", QJsonArray {"1002", "1001"}}, {"member_valid", false}}}}});
    SessionForm *form = open(kSyncTeam);
    QVERIFY(form);
    // Together with the four rounds in open() this is more than eleven answers need, so the count
    // stops at 11 because of the limit and not for lack of time.
    for (int i = 0; i < 12; ++i)
        settle();
    QTRY_COMPARE(form->GetTeamInfoQueryCount(), 11);
    const int asked = infoQueries(kSyncTeam);
    settle();
    settle();
    QCOMPARE(form->GetTeamInfoQueryCount(), 11);
    QCOMPARE(infoQueries(kSyncTeam), asked);
    QVERIFY(!form->IsTeamValid());
    // After the eleventh answer the team is shown all the same.
    QTRY_COMPARE(form->GetMemberRowCount(), 2);
}

void TestTeamPanel::answerDuringTheSyncIsDroppedAndAskedAgain()
{
    // The sync has to be running before the chat opens, since the very first answer is the one to
    // be dropped.
    setSync(0);
    dvz::Test::Seed(QJsonObject {{"teams",
        QJsonArray {QJsonObject {{"tid", kSyncTeam}, {"name", "同步中"}, {"type", 1}, {"owner", "1002"},
            {"members", QJsonArray {"1002", "1001"}}, {"member_valid", false}}}}});
    SessionForm *form = open(kSyncTeam);
    QVERIFY(form);
    settle();
    // One query went out and was answered, yet the form stays invalid and without rows. It also
    // does not ask again by itself while the sync runs, unlike in the test above.
    QCOMPARE(infoQueries(kSyncTeam), 1);
    QVERIFY(!form->IsTeamValid());
    QCOMPARE(form->GetMemberRowCount(), 0);
    // The sync ends; the team is valid by now.
    dvz::Test::Seed(QJsonObject {{"teams",
        QJsonArray {QJsonObject {{"tid", kSyncTeam}, {"name", "同步中"}, {"type", 1}, {"owner", "1002"},
            {"members", QJsonArray {"1002", "1001"}}}}}});
    setSync(1);
    settle();
    settle();
    QCOMPARE(infoQueries(kSyncTeam), 2);
    QTRY_VERIFY(form->IsTeamValid());
    QTRY_COMPARE(form->GetMemberRowCount(), 2);
}

void TestTeamPanel::selfMuteSwitchesTheInputArea_data()
{
    QTest::addColumn<bool>("mute");
    QTest::newRow("muted") << true;
    QTest::newRow("unmuted") << false;
}

void TestTeamPanel::selfMuteSwitchesTheInputArea()
{
    QFETCH(bool, mute);
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    // Going through the opposite state first makes the second call a real change in both rows. In
    // "unmuted" the controls have been switched off before, so finding them on proves that they
    // come back.
    form->SetSelfMuted(!mute);
    form->SetSelfMuted(mute);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QCOMPARE(input->IsEnabled(), !mute);
    QCOMPARE(input->IsReadOnly(), mute);
    // Muting disables some controls and hides others, and the input itself is both disabled and
    // read-only. The two lists must be kept apart when a button is added.
    for (const char16_t *name : {u"btn_capture_audio", u"btn_file", u"btn_online_file", u"hbox_send"})
        QCOMPARE(enabled(form, name), !mute);
    for (const char16_t *name : {u"btn_image", u"btn_tip", u"hbox_clip"})
        QCOMPARE(visible(form, name), !mute);
    QCOMPARE(visible(form, u"input_edit_mute_tip"), mute);
    // These buttons stay hidden whether the user is muted or not, so lifting the mute must not
    // bring them up along with the others.
    for (const char16_t *name : {u"btn_face", u"btn_jsb", u"btn_custom_msg"})
        QVERIFY(!visible(form, name));
}

// Types are 0 for a member, 1 for the owner and 2 for a manager. The owner may mute members and
// managers, a manager only plain members, and a member nobody.
void TestTeamPanel::muteItemByOwnAndRowType_data()
{
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("owner, member") << 1 << 0 << false << true;
    QTest::newRow("owner, muted member") << 1 << 0 << true << true;
    QTest::newRow("owner, manager") << 1 << 2 << false << true;
    QTest::newRow("manager, member") << 2 << 0 << false << true;
    QTest::newRow("manager, manager") << 2 << 2 << false << false;
    QTest::newRow("manager, owner") << 2 << 1 << false << false;
    QTest::newRow("member, member") << 0 << 0 << false << false;
    QTest::newRow("member, manager") << 0 << 2 << false << false;
}

void TestTeamPanel::muteItemByOwnAndRowType()
{
    QFETCH(int, own);
    QFETCH(int, row);
    QFETCH(bool, muted);
    QFETCH(bool, enabled);
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    QTRY_VERIFY(form->FindMemberRow("3001"));
    auto member = [](const char *accid, int type, bool mute) {
        dvz::TeamMemberProperty m;
        m.tid = kSmallTeam;
        m.accid = accid;
        m.type = type;
        m.mute = mute;
        return m;
    };
    // The list is handed to the form directly, so the types under test replace those of the seeded
    // team. When the user is not the owner, 1002 joins as owner; otherwise 3005 fills the place as
    // a plain member.
    form->OnGetTeamMembers(kSmallTeam,
        {member("1001", own, false), member("3001", row, muted),
            member(own == 1 ? "3005" : "1002", own == 1 ? 0 : 1, false)});
    TeamItem *item = form->FindMemberRow("3001");
    QVERIFY(item);
    ui::CMenuWnd *menu = item->ShowMemberMenu(QPoint(100, 100));
    QVERIFY(menu);
    ui::Control *mute = menu->FindControl(u"mute");
    QCOMPARE(mute->IsEnabled(), enabled);
    // The text names what a click would do, so a muted member's item offers to lift the mute. This
    // holds for disabled items too and is checked before the early return.
    QCOMPARE(QString::fromStdU16String(menu->FindControl(u"mute_text")->GetText()),
        muted ? QStringLiteral("解除禁言") : QStringLiteral("禁言"));
    if (!enabled) {
        menu->Close();
        return;
    }
    const int before = dvz::Test::Calls("dvz_team_mute_member_async").size();
    mute->FireEvent(ui::kEventClick);
    const QJsonArray calls = dvz::Test::Calls("dvz_team_mute_member_async");
    QCOMPARE(calls.size(), before + 1);
    const QJsonObject args = calls.last().toObject();
    QCOMPARE(args.value("accid").toString(), QStringLiteral("3001"));
    // The request carries the wanted state and not a toggle: for a member already muted it must be
    // false.
    QCOMPARE(args.value("set_mute").toBool(), !muted);
    // The row follows the team's notice, not the click (the stand-in knows the user as owner).
    QCOMPARE(item->IsMuted(), muted);
    settle();
    // The row is looked up again instead of using the old pointer, since the notice may have
    // rebuilt the rows.
    QTRY_COMPARE(form->FindMemberRow("3001")->IsMuted(), !muted);
}

// Each row of the table reaches a member by one kind of name. "赵" finds 3003 through the alias
// alone, as its account name is 钱六, and "mike" finds "Mike", so case does not matter in either
// direction.
void TestTeamPanel::pickerFindsMembersByEveryName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("initials") << "zs" << QStringList {"3001", "3002", "3003", "zs88"};
    QTest::newRow("initials typed upper-case") << "ZS" << QStringList {"3001", "3002", "3003", "zs88"};
    QTest::newRow("full pinyin") << "zhang" << QStringList {"3001"};
    QTest::newRow("team card") << "周三" << QStringList {"3002"};
    QTest::newRow("friend alias") << "赵" << QStringList {"3003"};
    QTest::newRow("alias pinyin") << "zhaosi" << QStringList {"3003"};
    QTest::newRow("name in Latin letters") << "mike" << QStringList {"zs88"};
    QTest::newRow("account") << "3005" << QStringList {"3005"};
    QTest::newRow("nobody") << "xyz" << QStringList {};
}

void TestTeamPanel::pickerFindsMembersByEveryName()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    AtlistForm *picker = form->GetAtlistForm();
    QVERIFY(picker);
    // The user is never offered.
    QTRY_COMPARE(pickerRows(picker), (QStringList {"3001", "3002", "3003", "3005", "zs88"}));
    // Match() tells whether any row is left. The second argument false tests all members afresh;
    // true would look only at rows the previous text left visible.
    QCOMPARE(picker->Match(typed.toStdU16String(), false), !found.isEmpty());
    QCOMPARE(pickerRows(picker), found);
}

void TestTeamPanel::recentSpeakersComeFirstNewestFirst()
{
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    int64_t time = 1797400000000;
    // 3003 speaks second and fifth and counts once, by its later line. Read from the newest, that
    // gives 3002, 3003, 3001 and 3005, with the user's own lines left out.
    for (const char *from : {"3005", "3003", "1001", "3001", "3003", "3002", "1001"}) {
        time += 1000;
        form->ShowMsg(teamText(QByteArray("m") + QByteArray::number(qint64(time)), from, time), false);
    }
    const std::vector<std::string> recent = form->CollectRecentSenders();
    QCOMPARE(recent, (std::vector<std::string> {"3002", "3003", "3001", "3005"}));
    AtlistForm *picker = form->GetAtlistForm();
    picker->ShowMemberItems({recent.begin(), recent.end()});
    // A member with a copy at the top is not listed again below, so only zs88, who said nothing,
    // follows the four copies and the total stays at five.
    QCOMPARE(pickerRows(picker), (QStringList {"3002*", "3003*", "3001*", "3005*", "zs88"}));
    // A speaker who left the team gets no copy.
    picker->ShowMemberItems({"4040", "3005"});
    QCOMPARE(pickerRows(picker), (QStringList {"3005*", "3001", "3002", "3003", "zs88"}));
}

void TestTeamPanel::onlyVisibleRowsFromTheSecondCharacter()
{
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    AtlistForm *picker = form->GetAtlistForm();
    // 3001 now shows as a copy while its main row is hidden. Filtering works on the main rows, so
    // in the next result it appears without the "*" and in its sorted place.
    picker->ShowMemberItems({"3001"});
    // The first character tests every main row, the speaker's hidden one too.
    QVERIFY(picker->Match(u"z", false));
    QCOMPARE(pickerRows(picker), (QStringList {"3001", "3002", "3003", "zs88"}));
    QVERIFY(picker->Match(u"zh", true));
    QCOMPARE(pickerRows(picker), (QStringList {"3001", "3002", "3003"}));
    // Rows hidden by the first character stay hidden.
    QVERIFY(!picker->Match(u"3005", true));
    QCOMPARE(pickerRows(picker), QStringList {});
}

void TestTeamPanel::mentionIsTypedPickedAndErasedAtOnce()
{
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    // This line makes 3002 the recent speaker who heads the picker once "@" is typed.
    form->ShowMsg(teamText("m1", "3002", 1797400000000), false);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QWidget *edit = input->GetEditWidget();
    AtlistForm *picker = form->GetAtlistForm();
    input->SetText(u"好的");
    input->SetSel(-1, -1);
    QTest::keyClicks(edit, QStringLiteral("@"));
    QTRY_VERIFY(picker->IsShown());
    QCOMPARE(pickerRows(picker).first(), QStringLiteral("3002*"));
    QTest::keyClicks(edit, QStringLiteral("zs"));
    QCOMPARE(pickerRows(picker), (QStringList {"3001", "3002", "3003", "zs88"}));
    // Down and the wheel steer the picker; Return picks instead of sending.
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(picker->GetSelectedIndex(), 1);
    // An angle delta of -120 is one notch downwards. The event goes to the message list, so the
    // index moving from 1 to 2 shows that the chat passes the wheel on to the open picker.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->GetMsgList(), &wheel);
    QCOMPARE(picker->GetSelectedIndex(), 2);
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(picker->GetSelectedIndex(), 1);
    const int sent = dvz::Test::Calls("dvz_talk_send_msg").size();
    QTest::keyClick(edit, Qt::Key_Return);
    // Row 1 is 3002, written with its team card. The typed "zs" is replaced, the "@" stays and a
    // blank closes the mention; the unchanged send count shows that Return did not also send the
    // message.
    QTRY_COMPARE(QString::fromStdU16String(input->GetText()), QStringLiteral("好的@周三 "));
    QVERIFY(!picker->IsShown());
    QCOMPARE(dvz::Test::Calls("dvz_talk_send_msg").size(), sent);
    // The form remembers the account under the name it inserted, because the text itself carries
    // only the name.
    QCOMPARE(form->GetAtMembers().at("周三"), std::string("3002"));
    // One backspace after the blank takes the whole mention.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(QString::fromStdU16String(input->GetText()), QStringLiteral("好的"));
    // Backspace right after "@" hides the picker; with one letter after it the full list returns.
    QTest::keyClicks(edit, QStringLiteral("@q"));
    // 3003 is found by its account name 钱六 even though it has an alias, and 3005 by the second
    // syllable of 孙七, so a match need not start at the beginning of a name.
    QCOMPARE(pickerRows(picker), (QStringList {"3003", "3005"}));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(picker->IsShown());
    QCOMPARE(pickerRows(picker).size(), 5);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!picker->IsShown());
    // Letters that match nobody hide it.
    QTest::keyClicks(edit, QStringLiteral("@xyz"));
    QVERIFY(!picker->IsShown());
}

void TestTeamPanel::lettersNarrowAndBackspacesWidenAgain()
{
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QWidget *edit = input->GetEditWidget();
    AtlistForm *picker = form->GetAtlistForm();
    QTRY_COMPARE(pickerRows(picker).size(), 5);
    input->SetSel(-1, -1);
    QTest::keyClicks(edit, QStringLiteral("@zha"));
    // "zha" fits zhangsan and zhaosi but not 3002, whose card reads zhousan; that row has to come
    // back with the first backspace.
    QCOMPARE(pickerRows(picker), (QStringList {"3001", "3003"}));
    // Each backspace finds the rows a shorter text finds, those the longer
    // one had dropped too.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(pickerRows(picker), (QStringList {"3001", "3002", "3003"}));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(pickerRows(picker), (QStringList {"3001", "3002", "3003", "zs88"}));
    // The text after the "@" is now "zsx", which fits nobody and hides the picker. The backspace
    // back to "zs" must show it again, with the first row selected.
    QTest::keyClicks(edit, QStringLiteral("sx"));
    QVERIFY(!picker->IsShown());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(picker->IsShown());
    QCOMPARE(pickerRows(picker), (QStringList {"3001", "3002", "3003", "zs88"}));
    QCOMPARE(picker->GetSelectedIndex(), 0);
    // Narrowing again starts from the widened rows.
    QTest::keyClicks(edit, QStringLiteral("8"));
    QCOMPARE(pickerRows(picker), QStringList {"zs88"});
}

void TestTeamPanel::aNameThePickerWasNotToldOfIsFoundByTheNextKey()
{
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    AtlistForm *picker = form->GetAtlistForm();
    QTRY_COMPARE(pickerRows(picker).size(), 5);
    // A member whose card nobody has yet.
    std::map<std::string, dvz::TeamMemberProperty> members;
    // 3006 is not among the seeded accounts, so the picker has no name for it and "qdd" finds
    // nothing at first.
    for (const char *accid : {"3001", "3006"}) {
        dvz::TeamMemberProperty member;
        member.tid = kSmallTeam;
        member.accid = accid;
        members[accid] = member;
    }
    picker->InitTeamMembers(members);
    QVERIFY(!picker->Match(u"qdd", false));
    // A new people service (a new session) has the name; the picker listens
    // to the old one and hears nothing, yet the next keys find the name.
    dvz_comp::UserService::DestroyInstance();
    // GetInstance() makes a new service after the old one is destroyed. The name is put only into
    // the new one, so the picker can find it only by asking again when it matches.
    dvz_comp::UserService::GetInstance()->UpdateHostNames({{"3006", "钱多多"}});
    QVERIFY(picker->Match(u"qdd", false));
    QCOMPARE(pickerRows(picker), QStringList {"3006"});
    QCOMPARE(QString::fromStdU16String(picker->GetRowName(0)), QStringLiteral("钱多多"));
    // The typed text may end inside a syllable: "qiandu" is "qian" followed by the start of "duo".
    QVERIFY(picker->Match(u"qiandu", false));
    QCOMPARE(pickerRows(picker), QStringList {"3006"});
}

void TestTeamPanel::rowsMadeShowTheRowsFoundAfterEachKey()
{
    SessionForm *form = open(kBigTeam);
    QVERIFY(form);
    AtlistForm *picker = form->GetAtlistForm();
    // The user is left out, so 59 of the 60 members remain. Giving two of them copies keeps the
    // total at 59, since their main rows are hidden.
    QTRY_COMPARE(picker->GetRowCount(), 59);
    picker->ShowMemberItems({"2004", "2001"});
    picker->ShowAt(QRect(100, 100, 1, 16));
    // Down the list first, so that rows far from its top are made too.
    for (int i = 0; i < 40; ++i)
        QVERIFY(picker->SelectNext());
    // Each key: narrowing, narrowing to one, nobody, widening from nobody,
    // widening again; the recent speakers' section back.
    const std::vector<std::pair<std::u16string, bool>> keys {
        {u"z", false}, {u"zh", true}, {u"zhaoy", true}, {u"xyz", false}, {u"y", false}, {u"2", false}};
    for (const auto &key : keys) {
        picker->Match(key.first, key.second);
        picker->ShowAt(QRect(100, 100, 1, 16));
        int made = 0;
        QCOMPARE(madeRowsDisagree(picker, &made), QString());
        QCOMPARE(made > 0, picker->GetRowCount() > 0);
        // Each key puts the selection back on the first row, or on -1 when nothing is left,
        // however far down it stood before.
        QCOMPARE(picker->GetSelectedIndex(), picker->GetRowCount() > 0 ? 0 : -1);
        // Moving on makes further widgets, and these are compared as well; the walk ends early
        // when the found rows run out.
        for (int i = 0; i < 12 && picker->SelectNext(); ++i) { }
        QCOMPARE(madeRowsDisagree(picker, &made), QString());
    }
    picker->ShowMemberItems({"2004", "2001"});
    picker->ShowAt(QRect(100, 100, 1, 16));
    int made = 0;
    QCOMPARE(madeRowsDisagree(picker, &made), QString());
    QCOMPARE(pickerRows(picker).mid(0, 3), (QStringList {"2004*", "2001*", "2000"}));
    // 57 main rows and 2 copies; the filter left by the last key is gone.
    QCOMPARE(picker->GetRowCount(), 57 + 2);
}

void TestTeamPanel::whatHidesThePickerAndWhatLeavesIt_data()
{
    QTest::addColumn<QString>("then");
    // For a press in the chat window: its event time after the "@" key's.
    QTest::addColumn<int>("pressedAfter");
    // The picker stays only for a press made no later than the "@" itself; the other ways of
    // leaving it do not look at the time.
    QTest::addColumn<bool>("stays");
    // A window manager that holds a click hands it over after the keys typed after it.
    QTest::newRow("a click made before the @, handed over after it") << "press" << -40 << true;
    QTest::newRow("a click in the same millisecond") << "press" << 0 << true;
    QTest::newRow("a click away after the @") << "press" << 1 << false;
    QTest::newRow("a click away much later") << "press" << 60000 << false;
    // Made while the picker showed, handed over after a letter that only filtered it.
    QTest::newRow("a click after the @, handed over after the next letter") << "letter, press" << 50 << false;
    QTest::newRow("a click without an event time") << "untimed press" << 0 << false;
    QTest::newRow("Escape") << "escape" << 0 << false;
    QTest::newRow("the input losing the keyboard") << "focus out" << 0 << false;
    QTest::newRow("a click on the picker's first row") << "pick" << 0 << false;
}

void TestTeamPanel::whatHidesThePickerAndWhatLeavesIt()
{
    QFETCH(QString, then);
    QFETCH(int, pressedAfter);
    QFETCH(bool, stays);
    SessionForm *form = open(kSmallTeam);
    QVERIFY(form);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QWidget *edit = input->GetEditWidget();
    AtlistForm *picker = form->GetAtlistForm();
    input->SetText(u"好的");
    input->SetSel(-1, -1);
    // Event times near the 32-bit wrap of the X server's clock.
    const ulong typedAt = 0xffffffe0UL;
    // The event is built by hand because its timestamp must be known exactly for the clicks to be
    // placed before or after it.
    QKeyEvent at(QEvent::KeyPress, Qt::Key_At, Qt::ShiftModifier, QStringLiteral("@"));
    at.setTimestamp(typedAt);
    QApplication::sendEvent(edit, &at);
    QVERIFY(picker->IsShown());
    if (then.startsWith(QLatin1String("letter"))) {
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        letter.setTimestamp(ulong(uint32_t(typedAt + 100)));
        QApplication::sendEvent(edit, &letter);
        QVERIFY(picker->IsShown());
    }
    // "press", "letter, press" and "untimed press" all end up here; the start of the word decides
    // whether a letter was typed first or the time is left at 0.
    if (then.endsWith(QLatin1String("press"))) {
        QWidget *away = form->GetMsgList();
        const QPoint point = away->rect().center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, point, away->mapToGlobal(point), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            // The cast to 32 bits makes the sum wrap as the clock does, also where ulong is wider.
            // A negative offset works too: -40 gives a time 40 ms before the "@".
            click.setTimestamp(
                then.startsWith(QLatin1String("untimed")) ? 0 : ulong(uint32_t(typedAt + pressedAfter)));
            QApplication::sendEvent(away, &click);
        }
    } else if (then == QLatin1String("escape")) {
        QTest::keyClick(edit, Qt::Key_Escape);
    } else if (then == QLatin1String("focus out")) {
        // The event is sent straight to the input, so the result does not depend on whether the
        // test's window really has the keyboard.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(edit, &out);
    } else {
        QWidget *row = picker->GetList()->GetItemAt(0);
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
    }
    QCOMPARE(picker->IsShown(), stays);
    if (then == QLatin1String("pick")) {
        QTRY_COMPARE(QString::fromStdU16String(input->GetText()),
            QStringLiteral("好的@") + QString::fromStdU16String(picker->GetRowName(0)) + QLatin1Char(' '));
        return;
    }
    // Hiding the picker must leave the typed text alone; only a pick writes into the input.
    QCOMPARE(QString::fromStdU16String(input->GetText()),
        then.startsWith(QLatin1String("letter")) ? QStringLiteral("好的@z") : QStringLiteral("好的@"));
    if (!stays)
        return;
    // The input goes on filtering the picker it kept.
    QTest::keyClicks(edit, QStringLiteral("zs"));
    QVERIFY(picker->IsShown());
    QCOMPARE(pickerRows(picker), (QStringList {"3001", "3002", "3003", "zs88"}));
}

void TestTeamPanel::oneToOneChatHasNoPicker()
{
    SessionForm *form = open("1002", 0);
    QVERIFY(form);
    QVERIFY(!form->GetAtlistForm());
    QVERIFY(!visible(form, u"frame_right"));
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QTest::keyClicks(input->GetEditWidget(), QStringLiteral("@"));
    // The key is also passed in directly and must be refused, so that the "@" is handled as
    // ordinary text. The window lookup then shows that no picker was made under this session's id.
    QVERIFY(!form->HandleMentionKey('@'));
    QVERIFY(!dvz_comp::WindowsManager::GetInstance()->GetWindow(AtlistForm::kClassName, u"1002"));
}

void TestTeamPanel::teamChatScreenshots()
{
    SessionForm *form = open(kBigTeam);
    QVERIFY(form);
    QTRY_COMPARE(form->GetMemberRowCount(), 22);
    int64_t time = 1797400000000;
    form->ShowMsg(teamText("s1", "2002", time), false);
    // 2007 is the member with a team card, so the pictures show a card as well as an ordinary
    // name.
    form->ShowMsg(teamText("s2", "2007", time + 60000), false);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    input->SetText(u"请大家确认一下");
    input->SetSel(-1, -1);
    QTest::keyClicks(input->GetEditWidget(), QStringLiteral("@"));
    AtlistForm *picker = form->GetAtlistForm();
    QTRY_VERIFY(picker->IsShown());
    // Rows name their members once the name cards are here.
    QTRY_COMPARE(
        QString::fromStdU16String(form->FindMemberRow("2000")->GetShownName()), QStringLiteral("赵一鸣"));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_team_chat")));
    QVERIFY(orvtest::saveWindowShot(picker->GetHWND(), QStringLiteral("im_at_list")));
}

ORV_TEST_CLASS(TestTeamPanel);

#include "tst_teampanel.moc"
