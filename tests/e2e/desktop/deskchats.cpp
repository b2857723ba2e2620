// The messaging windows at the desktop: the 群提醒 window that a team
// application opens after the login, and a one-to-one chat opened from the
// address book with what its toolbar, header and bubbles open.
#include "deskwalk.h"

#include <app/callback/login/login_manager.h>
#include <app/imframe/util/windows_manager.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <contacts/cteaminfowidget.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/cnewmessageitem.h>
#include <contacts/page/cnewmessagewidget.h>
#include <contacts/page/cqzitemwidget.h>
#include <im/gui/session/session_form.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/control.h>
#include <platform/ui/richedit.h>
#include <widgets/clistwidget.h>
#include <widgets/cpersonitemwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

namespace e2etest {

dvz_comp::SessionForm *chatOf(const std::string &sessionId)
{
    return dvz_comp::SessionManager::GetInstance()->FindSessionBox(sessionId);
}

dvz_comp::SessionForm *openChatFromAddressBook(DeskWalk &walk, const QString &group,
    const std::function<bool(QWidget *)> &isTarget, const std::string &sessionId, int *clicks)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    if (main->currentNavId() != NavigateParam::kContacts
        && !d.click(main->navigateBar()->item(NavigateParam::kContacts)))
        qWarning("%s", d.why());
    CContactsPageWidget *page = nullptr;
    if (!d.waitFor([&] { return (page = qobject_cast<CContactsPageWidget *>(main->shownPage())); }))
        return nullptr;
    if (page->currentTab() != CContactsPageWidget::kAddressBookTab
        && !d.click(page->findChild<QPushButton *>(QStringLiteral("btnTxl"))))
        qWarning("%s", d.why());
    CContactsTreeWidget *tree = page->contactsTree();
    // The group's row: the one whose title (a label of its widget) starts so.
    const auto groupRow = [&]() -> QTreeWidgetItem * {
        return findItem(tree, [&](QTreeWidgetItem *item) {
            QWidget *row = tree->itemWidget(item, 0);
            if (!row || item->data(0, CContactsTreeWidget::RowKindRole).toInt() == 0)
                return false;
            for (QLabel *label : row->findChildren<QLabel *>()) {
                if (label->text().startsWith(group))
                    return true;
            }
            return false;
        });
    };
    QTreeWidgetItem *header = nullptr;
    if (!d.waitFor([&] { return (header = groupRow()) && tree->itemWidget(header, 0)->isVisible(); })) {
        qWarning("no group row %s in the address book", qPrintable(group));
        return nullptr;
    }
    if (!header->isExpanded()) {
        if (!scrollIntoView(d, tree, header)) {
            qWarning("the group row %s does not scroll into view", qPrintable(group));
            return nullptr;
        }
        if (!d.click(tree->itemWidget(header, 0)))
            qWarning("%s", d.why());
    }
    QTreeWidgetItem *target = nullptr;
    const auto targetRow = [&]() -> QTreeWidgetItem * {
        for (int i = 0; header->isExpanded() && i < header->childCount(); ++i) {
            QWidget *row = tree->itemWidget(header->child(i), 0);
            if (row && isTarget(row))
                return header->child(i);
        }
        return nullptr;
    };
    // Rows get their widgets near the view: scroll down the group until the target's comes.
    for (int turn = 0; turn < 40 && !(target = targetRow()); ++turn) {
        if (!d.waitFor([&] { return (target = targetRow()); }, 1000))
            d.scroll(tree->viewport(), 1);
    }
    if (!target || !scrollIntoView(d, tree, target)) {
        qWarning("no row of the wanted chat under %s", qPrintable(group));
        return nullptr;
    }
    // The chat shows once the X server maps its window; where a click left
    // it unshown, a person clicks the row again.
    dvz_comp::SessionForm *chat = nullptr;
    const auto shown = [&] {
        return (chat = chatOf(sessionId)) && chat->GetHWND()->isVisible()
            && d.x().isViewable(desk::XConnection::windowOf(chat->GetHWND()));
    };
    for (int click = 1; click <= 3; ++click) {
        if (!d.click(tree->itemWidget(target, 0)))
            qWarning("%s", d.why());
        if (d.waitFor(shown, 5000)) {
            if (clicks)
                *clicks = click;
            return chat;
        }
    }
    return nullptr;
}

desk::Verdict openedAtFirstClick(int clicks)
{
    if (clicks == 1)
        return {};
    return {false,
        "the chat window did not show at the first click on its row (it did after "
            + QByteArray::number(clicks) + ")"};
}

} // namespace e2etest

namespace {

using namespace e2etest;

// 唐雪梅's application to join 总经办部门群 arrives after the messaging
// login and opens the 群提醒 window over the main window; its 同意 button
// answers it and closes it. First, as a person answers it before going on:
// the notice stays above the other windows until then.
void walkTeamNotice(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    QVERIFY(d.waitFor(
        [] { return dvz_comp::LoginManager::GetInstance()->GetPhase() == dvz_comp::LoginPhase::LoggedIn; },
        20000));
    QWidget *notice = d.waitForWindow(
        [](QWidget *w) { return dynamic_cast<dvz_comp::TeamNotifyForm *>(ui::Window::FromWidget(w)); },
        20000);
    DESK_VERIFY(desk::isShown(d, notice));
    DESK_VERIFY(desk::isAbove(d, notice, walk.main));
    // Where it opened behind, a person brings it up from the taskbar.
    QVERIFY(bringToFront(d, notice));
    DESK_VERIFY(desk::isInsideScreen(d, notice));
    DESK_VERIFY(desk::isSizedToContent(notice));
    DESK_VERIFY(desk::hasOwnTitle(d, notice));
    DESK_VERIFY(desk::hasNoBlackFrame(d, notice));
    QVERIFY(desk::shoot(d, QStringLiteral("team_notice")));
    auto *form = dynamic_cast<dvz_comp::TeamNotifyForm *>(ui::Window::FromWidget(notice));
    QPointer<QWidget> open(notice);
    QVERIFY2(d.click(form->FindControl(u"btn_ask_yes")), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
}

// 通讯 → 最新消息: the account's earlier conversations, people's and
// groups', are listed as a person left them.
void walkRecentChats(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(main->navigateBar()->item(NavigateParam::kContacts)), d.why());
    CContactsPageWidget *page = nullptr;
    QVERIFY(d.waitFor([&] { return (page = qobject_cast<CContactsPageWidget *>(main->shownPage())); }));
    QVERIFY2(d.click(page->findChild<QPushButton *>(QStringLiteral("btnSession"))), d.why());
    QVERIFY(d.waitFor([page] { return page->currentTab() == CContactsPageWidget::kSessionTab; }));
    CNewMessageWidget *recent = page->sessionPage();
    const QStringList expected
        = {QStringLiteral("星河智造交付协作群"), QStringLiteral("星河智造科技"), QStringLiteral("李梦瑶"),
            QStringLiteral("午餐约饭群"), QStringLiteral("林雨桐"), QStringLiteral("王建国")};
    QStringList listed;
    const auto complete = [&] {
        listed.clear();
        for (int i = 0; i < recent->listWidget()->count(); ++i) {
            auto *row = qobject_cast<CNewMessageItem *>(
                recent->listWidget()->itemWidget(recent->listWidget()->item(i)));
            if (row && row->isVisibleTo(recent))
                listed << row->name();
        }
        for (const QString &name : expected) {
            if (!std::any_of(
                    listed.begin(), listed.end(), [&](const QString &row) { return row.startsWith(name); }))
                return false;
        }
        return recent->isVisible();
    };
    QVERIFY2(d.waitFor(complete),
        qPrintable(QStringLiteral("最新消息 lists %1").arg(listed.join(QLatin1Char(',')))));
    QVERIFY(desk::shoot(d, QStringLiteral("recent_chats")));
}

// 通讯录 → 我的群组: the discussion groups the account belongs to.
void walkMyGroups(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    auto *page = qobject_cast<CContactsPageWidget *>(main->shownPage());
    QVERIFY(page);
    QVERIFY2(d.click(page->findChild<QPushButton *>(QStringLiteral("btnTxl"))), d.why());
    QVERIFY(d.waitFor([page] { return page->currentTab() == CContactsPageWidget::kAddressBookTab; }));
    CContactsTreeWidget *tree = page->contactsTree();
    QTreeWidgetItem *header = nullptr;
    QVERIFY(d.waitFor([&] {
        header = findItem(tree, [&](QTreeWidgetItem *item) {
            QWidget *row = tree->itemWidget(item, 0);
            if (!row || item->data(0, CContactsTreeWidget::RowKindRole).toInt() == 0)
                return false;
            for (QLabel *label : row->findChildren<QLabel *>()) {
                if (label->text().startsWith(QStringLiteral("我的群组(")))
                    return true;
            }
            return false;
        });
        return header != nullptr;
    }));
    if (!header->isExpanded()) {
        QVERIFY(scrollIntoView(d, tree, header));
        QVERIFY2(d.click(tree->itemWidget(header, 0)), d.why());
        QVERIFY(d.waitFor([header] { return header->isExpanded(); }));
    }
    QStringList titles;
    QVERIFY2(d.waitFor([&] {
        titles.clear();
        for (int i = 0; i < header->childCount(); ++i) {
            if (auto *group = qobject_cast<CQzItemWidget *>(tree->itemWidget(header->child(i), 0)))
                titles << group->titleText();
        }
        return titles.contains(QStringLiteral("星河智造交付协作群"))
            && titles.contains(QStringLiteral("总经办部门群"));
    }),
        qPrintable(QStringLiteral("我的群组 shows %1").arg(titles.join(QLatin1Char(',')))));
    QVERIFY(scrollIntoView(d, tree, header->child(0)));
    QVERIFY(desk::shoot(d, QStringLiteral("my_groups")));
}

// The chat with 林雨桐 from the address book: the window over the chat area,
// a text typed and sent, the peer's answer.
void walkOneToOneChat(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    int clicks = 0;
    dvz_comp::SessionForm *chat = openChatFromAddressBook(
        walk, QStringLiteral("同事("),
        [](QWidget *row) {
            auto *person = qobject_cast<CPersonItemWidget *>(row);
            return person && person->id() == 1000002;
        },
        "1000002", &clicks);
    QVERIFY2(chat, "the chat did not show");
    DESK_VERIFY(openedAtFirstClick(clicks));
    QWidget *window = chat->GetHWND();
    DESK_VERIFY_OPENED(d, window, walk.main);
    // A click on the maximised main window (its title bar, beside the
    // product's name) takes the focus there; the chat, a window of its own,
    // still shows above it.
    QVERIFY(walk.main->isMaximised());
    auto *titleBar = walk.main->findChild<QWidget *>(QStringLiteral("titleBarWidget"));
    auto *label = walk.main->findChild<QWidget *>(QStringLiteral("labelTitle"));
    QVERIFY(titleBar && label);
    QVERIFY2(
        d.click(titleBar, label->mapTo(titleBar, QPoint(label->width() + 40, label->height() / 2))), d.why());
    QVERIFY(d.waitFor([&] { return walk.main->isActiveWindow(); }));
    DESK_VERIFY(desk::isAbove(d, window, walk.main));
    QVERIFY(bringToFront(d, window));
    auto *input = dynamic_cast<ui::RichEdit *>(chat->FindControl(u"input_edit"));
    QVERIFY(input);
    QVERIFY2(d.click(input->GetEditWidget()), d.why());
    QVERIFY(d.waitFor([&] { return input->GetEditWidget()->hasFocus(); }));
    const QString text = QStringLiteral("周一的演示版我已经打包好了");
    d.pasteText(text);
    QVERIFY(d.waitFor([&] { return QString::fromStdU16String(input->GetText()) == text; }));
    const size_t rows = chat->GetRowIds().size();
    QVERIFY2(d.click(chat->FindControl(u"btn_send")), d.why());
    QVERIFY(d.waitFor([&] { return chat->GetRowIds().size() >= rows + 2; }));
    QVERIFY(desk::shoot(d, QStringLiteral("chat_one_to_one")));
}

// The discussion group the user manages, from 我的群组: its chat, and its
// header's information window above it.
void walkTeamChat(DeskWalk &walk)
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
    QVERIFY2(chat, "the chat did not show");
    DESK_VERIFY(openedAtFirstClick(clicks));
    DESK_VERIFY_OPENED(d, chat->GetHWND(), walk.main);
    QVERIFY(d.waitFor([chat] { return !chat->GetRowIds().empty(); }));
    QVERIFY(desk::shoot(d, QStringLiteral("team_chat")));
    QVERIFY2(d.click(chat->FindControl(u"btn_header")), d.why());
    CTeamInfoWidget *info = waitForShown<CTeamInfoWidget>(d);
    QVERIFY(info);
    DESK_VERIFY_OPENED(d, info, chat->GetHWND());
    QVERIFY(d.waitFor([info] { return info->knownMemberIds().size() == 5; }));
    QVERIFY(desk::shoot(d, QStringLiteral("team_information")));
    QVERIFY(closeWindow(d, info));
}

} // namespace

ORV_DESK_STEP(50, "team notice", walkTeamNotice);
ORV_DESK_STEP(1000, "recent chats", walkRecentChats);
ORV_DESK_STEP(1050, "my groups", walkMyGroups);
ORV_DESK_STEP(1100, "one-to-one chat", walkOneToOneChat);
ORV_DESK_STEP(1800, "team chat", walkTeamChat);
