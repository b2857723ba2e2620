// A team chat of the address book (产品周会讨论组, whose owner is the walk's
// user): a member row's menu offers the owner 禁言, and 发公告
// opens the announcement editor above the chat, whose 发布 publishes, closes
// the editor and shows the change in the chat.
#include "deskwalk.h"

#include <contacts/page/cqzitemwidget.h>
#include <im/gui/broad/broad_form.h>
#include <im/gui/session/session_form.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>

#include <QPointer>
#include <QtTest>

namespace {

using namespace e2etest;

// Waits for a window whose toolkit object is a T. The widget itself says nothing of its toolkit
// class, so each candidate is mapped back with FromWidget and told apart by dynamic_cast. Callers
// test the result before they use it.
template <typename T>
QWidget *imWindow(desk::Driver &d, int timeoutMs = 10000)
{
    return d.waitForWindow(
        [](QWidget *w) { return dynamic_cast<T *>(ui::Window::FromWidget(w)); }, timeoutMs);
}

// Looks a control up by name inside a toolkit window. Gives nullptr when the widget belongs to no
// ui::Window, so a caller's one null check covers a wrong window too.
ui::Control *controlOf(QWidget *window, const char16_t *name)
{
    auto *toolkitWindow = dynamic_cast<ui::Window *>(ui::Window::FromWidget(window));
    return toolkitWindow ? toolkitWindow->FindControl(name) : nullptr;
}

// Each QVERIFY returns from this function when it fails, so later lines rely on the pointers
// checked before them. The chat is left open at the end, with the announcement published.
void walkTeamMemberMenuAndAnnouncement(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    int clicks = 0;
    dvz_comp::SessionForm *chat = openChatFromAddressBook(
        walk, QStringLiteral("我的群组("),
        [](QWidget *row) {
            auto *group = qobject_cast<CQzItemWidget *>(row);
            return group && group->group().summaryBean.teamId == QLatin1String("6000310");
        },
        "6000310", &clicks);
    QVERIFY2(chat && chat->GetHWND()->isVisible(), "the team chat did not show");
    QVERIFY(bringToFront(d, chat->GetHWND()));

    // 1000004 is a plain member: the owner may mute them.
    ui::Control *member = nullptr;
    // The poll assigns `member` on each try, so after the wait it holds the row that was found
    // visible.
    QVERIFY(d.waitFor([&] { return (member = chat->FindControl(u"1000004")) && member->isVisible(); }));
    QVERIFY2(d.rightClick(member), d.why());
    // A QPointer, since closing may delete the menu: it then turns null by itself, and the waits
    // below take either null or hidden as closed.
    QPointer<QWidget> menu = imWindow<ui::CMenuWnd>(d);
    QVERIFY2(menu, "a right click on a member row opened no menu");
    DESK_VERIFY(desk::isShown(d, menu));
    DESK_VERIFY(desk::isAbove(d, menu, chat->GetHWND()));
    ui::Control *mute = controlOf(menu, u"mute");
    QVERIFY2(mute && mute->isVisible() && mute->isEnabled(), "the owner's member menu offers no 禁言");
    QVERIFY(desk::shoot(d, QStringLiteral("team_member_menu")));
    d.pressKey(Qt::Key_Escape);
    // Escape gets two seconds; if the menu still shows, a click on the chat's header dismisses it.
    // The menu must be gone before the next click, which it could otherwise take.
    if (!d.waitFor([&] { return !menu || !menu->isVisible(); }, 2000))
        QVERIFY2(d.click(chat->FindControl(u"btn_header")), d.why());
    QVERIFY(d.waitFor([&] { return !menu || !menu->isVisible(); }));

    ui::Control *newBroad = chat->FindControl(u"btn_new_broad");
    QVERIFY2(newBroad && newBroad->isVisible(), "the owner's team chat has no 发公告");
    QVERIFY(bringToFront(d, chat->GetHWND()));
    QVERIFY2(d.click(newBroad), d.why());
    QPointer<QWidget> editor = imWindow<dvz_comp::BroadForm>(d);
    QVERIFY2(editor, "发公告 opened no editor");
    DESK_VERIFY(desk::isShown(d, editor));
    DESK_VERIFY(desk::isAbove(d, editor, chat->GetHWND()));
    DESK_VERIFY(desk::hasOwnTitle(d, editor));
    auto *title = dynamic_cast<ui::RichEdit *>(controlOf(editor, u"re_title"));
    auto *content = dynamic_cast<ui::RichEdit *>(controlOf(editor, u"re_content"));
    QVERIFY(title && content);
    // Each field typed into once it has the focus the click gave it.
    QVERIFY2(d.click(title->GetEditWidget()), d.why());
    QVERIFY(d.waitFor([title] { return title->GetEditWidget()->hasFocus(); }));
    d.typeText(QStringLiteral("Weekly"));
    // The whole title has to arrive before the click below moves the focus, or late letters could
    // land in the content.
    QVERIFY(d.waitFor([title] { return title->GetText() == u"Weekly"; }));
    QVERIFY2(d.click(content->GetEditWidget()), d.why());
    QVERIFY(d.waitFor([content] { return content->GetEditWidget()->hasFocus(); }));
    d.typeText(QStringLiteral("Agenda by Tuesday"));
    QVERIFY(d.waitFor([&] { return !title->GetText().empty() && !content->GetText().empty(); }));
    QVERIFY(desk::shoot(d, QStringLiteral("team_announcement_editor")));
    // Both counts are taken just before the click, so what earlier steps did does not matter: with
    // 3 update calls so far, exactly 4 must follow.
    const size_t rows = chat->GetRowIds().size();
    const int updates = dvz::Test::Calls("dvz_team_update_team_info_async").size();
    QVERIFY2(d.click(controlOf(editor, u"commit")), d.why());
    QVERIFY2(d.waitFor([&] { return !editor || !editor->isVisible(); }), "发布 left the editor open");
    // Compared without waiting: the update has to be sent by the time the editor is gone, and only
    // once. The chat's new row may come later, so that is waited for.
    QCOMPARE(dvz::Test::Calls("dvz_team_update_team_info_async").size(), updates + 1);
    QVERIFY2(d.waitFor([&] { return chat->GetRowIds().size() > rows; }), "the chat shows nothing of 发布");
    QVERIFY(desk::shoot(d, QStringLiteral("team_announcement_published")));
}

} // namespace

ORV_DESK_STEP(1850, "team member menu and announcement", walkTeamMemberMenuAndAnnouncement);
