// The messaging windows at the desktop: the 群提醒 window that a team
// application opens after the login, and a one-to-one chat opened from the
// address book with what its toolbar, header and bubbles open; a later
// application's notice above an open chat, the close buttons of the
// announcement editor and of a chat, and a burn-after-reading picture
// viewed once.
#include "deskwalk.h"

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <contacts/cteaminfowidget.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/cfriendrequestitemwidget.h>
#include <contacts/page/cnewmessageitem.h>
#include <contacts/page/cnewmessagewidget.h>
#include <contacts/page/cqzitemwidget.h>
#include <im/gui/broad/broad_form.h>
#include <im/gui/image_view/image_view_form.h>
#include <im/gui/session/at_list_form.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_notice.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/team_item.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>
#include <widgets/datawidgets/avatars/cpersonitemwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QWindow>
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

// The widget of the recent chats' row at `row` from the top, while it has
// one (the rows near the view).
CNewMessageItem *recentRowAt(CNewMessageWidget *recent, int row)
{
    return recent->rowWidget(
        recent->listWidget()->shownItem(row)->data(CNewMessageWidget::kKeyRole).toLongLong());
}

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
            CNewMessageItem *row = recentRowAt(recent, i);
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

// 通讯录 → 新朋友: each request's card names the person above what he asks.
void walkNewFriends(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    auto *page = qobject_cast<CContactsPageWidget *>(walk.main->shownPage());
    QVERIFY(page);
    if (page->currentTab() != CContactsPageWidget::kAddressBookTab)
        QVERIFY2(d.click(page->findChild<QPushButton *>(QStringLiteral("btnTxl"))), d.why());
    CContactsTreeWidget *tree = page->contactsTree();
    QTreeWidgetItem *row = nullptr;
    QVERIFY(d.waitFor([&] { return (row = tree->groupRow(CContactsTreeWidget::kNewFriendsKey)); }));
    QVERIFY(scrollIntoView(d, tree, row));
    QWidget *rowWidget = tree->itemWidget(row, 0);
    if (rowWidget)
        QVERIFY2(d.click(rowWidget), d.why());
    else
        QVERIFY2(d.click(tree->viewport(), tree->visualItemRect(row).center()), d.why());
    QList<CFriendRequestItemWidget *> cards;
    QVERIFY2(d.waitFor([&] {
        cards.clear();
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *card = qobject_cast<CFriendRequestItemWidget *>(widget);
            if (card && card->isVisible())
                cards << card;
        }
        return !cards.isEmpty();
    }),
        "新朋友 shows no request");
    for (CFriendRequestItemWidget *card : cards) {
        auto *name = card->findChild<QLabel *>(QStringLiteral("labelName"));
        auto *message = card->findChild<QLabel *>(QStringLiteral("labelMessage"));
        QVERIFY(name && message);
        QVERIFY2(name->isVisible() && !name->text().trimmed().isEmpty(), "a request's card names nobody");
        QVERIFY2(name->mapTo(card, QPoint()).y() < message->mapTo(card, QPoint()).y(),
            "a request's card shows its request line above the person's name");
    }
    QVERIFY(desk::shoot(d, QStringLiteral("new_friends")));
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

// A chat of 通讯 → 最新消息 opened by a click on its row (its name's
// start): its window once the X server shows it.
dvz_comp::SessionForm *openRecentChat(DeskWalk &walk, const QString &name)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    if (main->currentNavId() != NavigateParam::kContacts
        && !d.click(main->navigateBar()->item(NavigateParam::kContacts)))
        qWarning("%s", d.why());
    CContactsPageWidget *page = nullptr;
    if (!d.waitFor([&] { return (page = qobject_cast<CContactsPageWidget *>(main->shownPage())); }))
        return nullptr;
    if (page->currentTab() != CContactsPageWidget::kSessionTab
        && !d.click(page->findChild<QPushButton *>(QStringLiteral("btnSession"))))
        qWarning("%s", d.why());
    CNewMessageWidget *recent = page->sessionPage();
    CNewMessageItem *row = nullptr;
    d.waitFor([&] {
        for (int i = 0; i < recent->listWidget()->count() && !row; ++i) {
            CNewMessageItem *item = recentRowAt(recent, i);
            if (item && item->isVisible() && item->name().startsWith(name))
                row = item;
        }
        return row != nullptr;
    });
    if (!row) {
        qWarning("no row %s in the recent chats", qPrintable(name));
        return nullptr;
    }
    if (!d.click(row))
        qWarning("%s", d.why());
    dvz_comp::SessionForm *chat = nullptr;
    d.waitFor([&] {
        dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
        chat = box ? chatOf(box->GetSessionId()) : nullptr;
        return chat && chat->GetHWND()->isVisible()
            && d.x().isViewable(desk::XConnection::windowOf(chat->GetHWND()))
            && chat->GetHWND()->windowTitle().startsWith(name);
    });
    return chat;
}

// The company's chat (星河智造科技): its 群成员 list fills as it is scrolled
// until all 40 members show; the header opens the company's 资料 with its
// members.
void walkCompanyChat(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = openRecentChat(walk, QStringLiteral("星河智造科技"));
    QVERIFY2(chat, "the company's chat did not show");
    DESK_VERIFY_OPENED(d, chat->GetHWND(), walk.main);
    ui::ListBox *members = chat->GetMemberList();
    QVERIFY(members);
    QVERIFY(d.waitFor([&] { return members->isVisible() && chat->GetMemberRowCount() > 0; }));
    for (int turn = 0; turn < 40 && chat->GetMemberRowCount() < 40; ++turn) {
        const int rows = chat->GetMemberRowCount();
        d.scroll(members, 3);
        d.waitFor([&] { return chat->GetMemberRowCount() != rows; }, 500);
    }
    QCOMPARE(chat->GetMemberRowCount(), 40);
    QVERIFY(desk::shoot(d, QStringLiteral("company_chat_members")));
    QVERIFY2(d.click(chat->FindControl(u"btn_header")), d.why());
    CTeamInfoWidget *info = waitForShown<CTeamInfoWidget>(d);
    QVERIFY2(info, "the company chat's header opened no information");
    DESK_VERIFY_OPENED(d, info, chat->GetHWND());
    QVERIFY(d.waitFor([info] { return info->knownMemberIds().size() >= 40; }));
    QVERIFY(desk::shoot(d, QStringLiteral("company_information")));
    QVERIFY(closeWindow(d, info));
}

// Counts the mouse releases the client is handed on a widget or its
// children: a window manager that holds a click (its button grab) may hand
// it over only after the keys typed after it.
class ReleasesSeen : public QObject
{
public:
    explicit ReleasesSeen(QWidget *widget)
        : m_widget(widget)
    {
        qApp->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonRelease && m_widget && widget
            && (widget == m_widget || m_widget->isAncestorOf(widget)))
            ++m_count;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    int m_count = 0;
};

// A discussion group (午餐约饭群): its six members listed; "@" typed in the
// input right after the click into it maps the @ picker with the five
// others, and the picker stays once the click has reached the client, even
// when the window manager hands the click over after the "@".
void walkDiscussionGroup(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = openRecentChat(walk, QStringLiteral("午餐约饭群"));
    QVERIFY2(chat, "the discussion group's chat did not show");
    DESK_VERIFY_OPENED(d, chat->GetHWND(), walk.main);
    QVERIFY(d.waitFor([&] { return chat->GetMemberRowCount() == 6; }));
    auto *input = dynamic_cast<ui::RichEdit *>(chat->FindControl(u"input_edit"));
    QVERIFY(input);
    ReleasesSeen clicked(input->GetEditWidget());
    QVERIFY2(d.click(input->GetEditWidget()), d.why());
    QVERIFY(d.waitFor([&] { return input->GetEditWidget()->hasFocus(); }));
    d.typeText(QStringLiteral("@"));
    QVERIFY(
        d.waitFor([&] { return QString::fromStdU16String(input->GetText()).endsWith(QLatin1Char('@')); }));
    dvz_comp::AtlistForm *atList = chat->GetAtlistForm();
    QVERIFY(atList);
    const auto mapped = [&] {
        return atList->IsShown() && d.x().isViewable(desk::XConnection::windowOf(atList->GetHWND()));
    };
    QVERIFY2(d.waitFor(mapped, 3000), "\"@\" did not map the @ picker");
    QVERIFY2(d.waitFor([&] { return clicked.count() > 0; }), "the click into the input never reached it");
    QVERIFY2(mapped(), "the @ picker hid as the click made before the \"@\" reached the client");
    QVERIFY(input->GetEditWidget()->hasFocus());
    QWidget *picker = atList->GetHWND();
    DESK_VERIFY(desk::isAbove(d, picker, chat->GetHWND()));
    DESK_VERIFY(desk::isInsideScreen(d, picker));
    QCOMPARE(atList->GetRowCount(), 5);
    QVERIFY(desk::shoot(d, QStringLiteral("discussion_group_at_picker")));
    // Typing after the "@" goes on filtering in the input.
    d.typeText(QStringLiteral("zzzz"));
    QVERIFY2(d.waitFor([&] { return !atList->IsShown(); }), "letters that match nobody left the @ picker");
    QVERIFY(input->GetEditWidget()->hasFocus());
    // The letters and the "@" taken back: the picker comes back, then goes.
    for (int i = 0; i < 4; ++i)
        d.pressKey(Qt::Key_Backspace);
    QVERIFY2(d.waitFor(mapped), "the @ picker did not come back with its bare \"@\"");
    d.pressKey(Qt::Key_Backspace);
    QVERIFY(d.waitFor([&] { return input->GetText().empty(); }));
    QVERIFY2(d.waitFor([&] { return !atList->IsShown(); }), "the @ picker stayed without its \"@\"");
}

// Whether the chat shows a notice row whose text holds `text`.
bool showsNotice(dvz_comp::SessionForm *chat, const QString &text)
{
    for (QWidget *widget : chat->GetHWND()->findChildren<QWidget *>()) {
        auto *notice = dynamic_cast<dvz_comp::MsgBubbleNotice *>(widget);
        if (notice && notice->isVisible() && notice->GetNoticeLabel()
            && QString::fromStdU16String(notice->GetNoticeLabel()->GetText()).contains(text))
            return true;
    }
    return false;
}

// The delivery team the account manages (星河智造交付协作群): a right click
// on 林雨桐's member row offers 禁言, which the chat tells; 提醒 writes a
// reminder line; 发公告 opens the editor over the chat, ready for typing,
// and what it publishes the chat tells.
void walkTeamManagement(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = openRecentChat(walk, QStringLiteral("星河智造交付协作群"));
    QVERIFY2(chat, "the delivery team's chat did not show");
    dvz_comp::TeamItem *member = nullptr;
    QVERIFY(d.waitFor([&] { return (member = chat->FindMemberRow("1000002")) && member->isVisible(); }));
    QVERIFY2(d.rightClick(member), d.why());
    QWidget *menu
        = d.waitForWindow([](QWidget *w) { return dynamic_cast<ui::CMenuWnd *>(ui::Window::FromWidget(w)); });
    DESK_VERIFY(desk::isShown(d, menu));
    DESK_VERIFY(desk::isSizedToContent(menu));
    ui::Control *mute = dynamic_cast<ui::Window *>(ui::Window::FromWidget(menu))->FindControl(u"mute");
    QVERIFY(mute && mute->isVisible());
    QVERIFY2(d.click(mute), d.why());
    QVERIFY2(d.waitFor([&] { return showsNotice(chat, QStringLiteral("禁言")); }),
        "禁言 was not told in the chat");
    QVERIFY2(d.click(chat->FindControl(u"btn_tip")), d.why());
    QVERIFY2(d.waitFor([&] { return showsNotice(chat, QStringLiteral("这是一条提醒消息")); }),
        "提醒 wrote no reminder");
    QVERIFY(desk::shoot(d, QStringLiteral("team_mute_and_reminder")));

    QVERIFY2(d.click(chat->FindControl(u"btn_new_broad")), d.why());
    QWidget *editor = d.waitForWindow(
        [](QWidget *w) { return dynamic_cast<dvz_comp::BroadForm *>(ui::Window::FromWidget(w)); });
    DESK_VERIFY(desk::isShown(d, editor));
    DESK_VERIFY(desk::isAbove(d, editor, chat->GetHWND()));
    DESK_VERIFY(desk::hasOwnTitle(d, editor));
    QVERIFY(editor->windowHandle());
    QCOMPARE(editor->windowHandle()->transientParent(), chat->GetHWND()->windowHandle());
    auto *form = dynamic_cast<dvz_comp::BroadForm *>(ui::Window::FromWidget(editor));
    auto *title = dynamic_cast<ui::RichEdit *>(form->FindControl(u"re_title"));
    auto *content = dynamic_cast<ui::RichEdit *>(form->FindControl(u"re_content"));
    QVERIFY(title && content);
    QVERIFY2(d.waitFor([&] {
        return editor->isActiveWindow() && QApplication::focusWidget()
            && editor->isAncestorOf(QApplication::focusWidget());
    }),
        "the announcement editor is not ready for typing");
    QVERIFY2(d.click(title->GetEditWidget()), d.why());
    QVERIFY(d.waitFor([title] { return title->GetEditWidget()->hasFocus(); }));
    d.pasteText(QStringLiteral("周五交付安排"));
    QVERIFY(d.waitFor([&] { return !title->GetText().empty(); }));
    QVERIFY2(d.click(content->GetEditWidget()), d.why());
    QVERIFY(d.waitFor([content] { return content->GetEditWidget()->hasFocus(); }));
    d.pasteText(QStringLiteral("周五下午三点前提交全部交付物。"));
    QVERIFY(d.waitFor([&] { return !content->GetText().empty(); }));
    QVERIFY(desk::shoot(d, QStringLiteral("team_announcement_editor")));
    QPointer<QWidget> open(editor);
    QVERIFY2(d.click(form->FindControl(u"commit")), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
    QVERIFY2(d.waitFor([&] { return showsNotice(chat, QStringLiteral("管理员修改了群资料")); }),
        "the published announcement was not told in the chat");
    QVERIFY(desk::shoot(d, QStringLiteral("team_announcement_published")));
}

// The row of 最新消息 whose name starts with `name`.
CNewMessageItem *recentRow(CContactsPageWidget *page, const QString &name)
{
    CNewMessageWidget *recent = page->sessionPage();
    for (int i = 0; i < recent->listWidget()->count(); ++i) {
        CNewMessageItem *item = recentRowAt(recent, i);
        if (item && item->name().startsWith(name))
            return item;
    }
    return nullptr;
}

// A text sent to 林雨桐, and 李梦瑶's chat chosen before the answer comes:
// the answer marks 林雨桐's row with a badge, the 最新消息 tab and the
// navigation entry with a dot. 林雨桐 opened from the address book: all
// three go.
void walkUnreadMarks(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    int clicks = 0;
    dvz_comp::SessionForm *chat = openChatFromAddressBook(
        walk, QStringLiteral("同事("),
        [](QWidget *row) {
            auto *person = qobject_cast<CPersonItemWidget *>(row);
            return person && person->id() == 1000002;
        },
        "1000002", &clicks);
    QVERIFY2(chat, "the chat with 林雨桐 did not show");
    auto *input = dynamic_cast<ui::RichEdit *>(chat->FindControl(u"input_edit"));
    QVERIFY(input);
    QVERIFY2(d.click(input->GetEditWidget()), d.why());
    QVERIFY(d.waitFor([&] { return input->GetEditWidget()->hasFocus(); }));
    d.pasteText(QStringLiteral("下午的评审几点开始？"));
    QVERIFY(d.waitFor([&] { return !input->GetText().empty(); }));
    // 林雨桐 answers a few seconds later, after the switch.
    dvz::Test::SetDelay("peer", 4000);
    const size_t rows = chat->GetRowIds().size();
    QVERIFY2(d.click(chat->FindControl(u"btn_send")), d.why());
    QVERIFY(d.waitFor([&] { return chat->GetRowIds().size() > rows; }));
    dvz_comp::SessionForm *other = openRecentChat(walk, QStringLiteral("李梦瑶"));
    dvz::Test::SetDelay("peer", 0);
    QVERIFY2(other, "李梦瑶's chat did not show");
    auto *page = qobject_cast<CContactsPageWidget *>(main->shownPage());
    QVERIFY(page);
    CNavWidgetItem *entry = main->navigateBar()->item(NavigateParam::kContacts);
    QVERIFY2(d.waitFor(
                 [&] {
                     CNewMessageItem *row = recentRow(page, QStringLiteral("林雨桐"));
                     return row && row->badgeShown() && page->sessionDotShown() && entry->hasBadge();
                 },
                 10000),
        "the answer of a chat not shown left no badge, tab dot and navigation dot");
    QVERIFY(desk::shoot(d, QStringLiteral("unread_marks")));
    chat = openChatFromAddressBook(
        walk, QStringLiteral("同事("),
        [](QWidget *row) {
            auto *person = qobject_cast<CPersonItemWidget *>(row);
            return person && person->id() == 1000002;
        },
        "1000002", &clicks);
    QVERIFY2(chat, "the chat with 林雨桐 did not show again");
    QVERIFY2(d.waitFor([&] {
        CNewMessageItem *row = recentRow(page, QStringLiteral("林雨桐"));
        return row && !row->badgeShown() && !page->sessionDotShown() && !entry->hasBadge();
    }),
        "the chat opened from the address book left its unread marks");
    QVERIFY(desk::shoot(d, QStringLiteral("unread_marks_read")));
}

} // namespace

// Turns the wheel over a chat's messages, as a person scrolls, until
// `control` stands wholly in their view. False when it does not come.
bool wheelIntoView(desk::Driver &d, QWidget *list, QWidget *control)
{
    for (int turn = 0; turn < 40; ++turn) {
        const QRect inList(control->mapTo(list, QPoint()), control->size());
        if (list->rect().contains(inList))
            return true;
        const QPoint before = control->mapTo(list, QPoint());
        if (!d.scroll(list, inList.top() < 0 ? -1 : 1))
            return false;
        d.waitFor([&] { return control->mapTo(list, QPoint()) != before; }, 1000);
    }
    return false;
}

// An application to join the delivery team comes in while another chat is
// open; the team's chat, opened after it, leaves its 群提醒 above (a notice
// stays at the top), and a click on 忽略 is the notice's own. The
// announcement editor closes by its ×.
void walkNoticeOverChatAndCloseButtons(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = openRecentChat(walk, QStringLiteral("星河智造交付协作群"));
    QVERIFY2(chat, "the delivery team's chat did not show");
    const QString team = QString::fromStdString(chat->GetSessionId());
    QVERIFY2(openRecentChat(walk, QStringLiteral("王建国")), "王建国's chat did not show");
    QVERIFY(dvz::Test::Inject("sysmsg",
        QJsonObject {{"msg_type", 0}, {"from_account", "1000020"}, {"to_account", team},
            {"msg", QStringLiteral("申请加入群")}}));
    QWidget *notice = d.waitForWindow([](QWidget *w) {
        return dynamic_cast<dvz_comp::TeamNotifyForm *>(ui::Window::FromWidget(w)) && w->isVisible();
    });
    DESK_VERIFY(desk::isShown(d, notice));
    chat = openRecentChat(walk, QStringLiteral("星河智造交付协作群"));
    QVERIFY2(chat, "the delivery team's chat did not show again");
    DESK_VERIFY(desk::isAbove(d, notice, chat->GetHWND()));
    QVERIFY(desk::shoot(d, QStringLiteral("team_notice_over_chat")));
    auto *form = dynamic_cast<dvz_comp::TeamNotifyForm *>(ui::Window::FromWidget(notice));
    QPointer<QWidget> open(notice);
    QVERIFY2(d.click(form->FindControl(u"btn_ignore")), d.why());
    QVERIFY2(d.waitFor([&] { return !open || !open->isVisible(); }), "the click meant for 忽略 did not act");

    QVERIFY2(d.click(chat->FindControl(u"btn_new_broad")), d.why());
    QWidget *editor = d.waitForWindow(
        [](QWidget *w) { return dynamic_cast<dvz_comp::BroadForm *>(ui::Window::FromWidget(w)); });
    DESK_VERIFY(desk::isShown(d, editor));
    auto *broad = dynamic_cast<dvz_comp::BroadForm *>(ui::Window::FromWidget(editor));
    QPointer<QWidget> openEditor(editor);
    QVERIFY2(d.click(broad->FindControl(u"closebtn")), d.why());
    QVERIFY2(d.waitFor([&] { return !openEditor || !openEditor->isVisible(); }),
        "the announcement editor's × did nothing");
}

// 王建国 sent a burn-after-reading picture: a click on its words 点击查看
// shows the picture in the viewer, and the card is gone from the chat. The
// chat closes by its ×; opened again, the card does not come back.
void walkBurnAfterReading(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = openRecentChat(walk, QStringLiteral("王建国"));
    QVERIFY2(chat, "王建国's chat did not show");
    dvz_comp::MsgBubbleEphemeral *card = nullptr;
    ui::Control *words = nullptr;
    QVERIFY2(d.waitFor([&] {
        card = dynamic_cast<dvz_comp::MsgBubbleEphemeral *>(
            chat->GetMsgList()->FindSubControl(QStringLiteral("seed-chat-56")));
        words = card ? card->FindSubControl(QStringLiteral("ephemeral_view")) : nullptr;
        return words && words->isVisible();
    }),
        "no burn-after-reading card with 点击查看 in the chat");
    QVERIFY2(wheelIntoView(d, chat->GetMsgList(), words), "the card did not come into view");
    QVERIFY(desk::shoot(d, QStringLiteral("chat_burn_after_reading")));
    QPointer<QWidget> alive(card);
    QVERIFY2(d.click(words), d.why());
    QWidget *viewer = d.waitForWindow(
        [](QWidget *w) { return dynamic_cast<dvz_comp::ImageViewForm *>(ui::Window::FromWidget(w)); });
    QVERIFY2(viewer, "点击查看 showed no picture");
    DESK_VERIFY(desk::isShown(d, viewer));
    QVERIFY2(d.waitFor([&] {
        return !alive || !alive->isVisible()
            || !chat->GetMsgList()->FindSubControl(QStringLiteral("seed-chat-56"));
    }),
        "the card stayed after it was viewed");
    QVERIFY(desk::shoot(d, QStringLiteral("chat_burn_viewed")));
    QVERIFY(closeWindow(d, viewer));

    QPointer<QWidget> chatWindow(chat->GetHWND());
    QVERIFY2(d.click(chat->FindControl(u"closebtn")), d.why());
    QVERIFY2(d.waitFor([&] { return !chatWindow || !chatWindow->isVisible(); }), "the chat's × did nothing");
    chat = openRecentChat(walk, QStringLiteral("王建国"));
    QVERIFY2(chat, "王建国's chat did not show again");
    QVERIFY(!chat->GetMsgList()->FindSubControl(QStringLiteral("seed-chat-56")));
}

ORV_DESK_STEP(50, "team notice", walkTeamNotice);
ORV_DESK_STEP(1000, "recent chats", walkRecentChats);
ORV_DESK_STEP(1050, "my groups", walkMyGroups);
ORV_DESK_STEP(1070, "new friends", walkNewFriends);
ORV_DESK_STEP(1100, "one-to-one chat", walkOneToOneChat);
ORV_DESK_STEP(1800, "team chat", walkTeamChat);
ORV_DESK_STEP(1820, "company chat", walkCompanyChat);
ORV_DESK_STEP(1840, "discussion group", walkDiscussionGroup);
ORV_DESK_STEP(1860, "unread marks", walkUnreadMarks);
ORV_DESK_STEP(1880, "team management", walkTeamManagement);
ORV_DESK_STEP(1885, "notice over a chat and close buttons", walkNoticeOverChatAndCloseButtons);
ORV_DESK_STEP(1890, "burn after reading", walkBurnAfterReading);
