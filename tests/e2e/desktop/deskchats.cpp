// The messaging windows at the desktop: the 群提醒 window that a team
// application opens after the login, and a one-to-one chat opened from the
// address book with what its toolbar, header and bubbles open.
#include "deskwalk.h"

#include <app/callback/login/login_manager.h>
#include <app/imframe/util/windows_manager.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/clxrfzitemwidget.h>
#include <im/gui/session/session_form.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/control.h>
#include <platform/ui/richedit.h>
#include <widgets/cpersonitemwidget.h>

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

using namespace e2etest;

dvz_comp::SessionForm *chatOf(const std::string &sessionId)
{
    return dvz_comp::SessionManager::GetInstance()->FindSessionBox(sessionId);
}

// A chat opened from the address book as a person opens it: the group row
// `group` (its title's start) unfolded, then the row whose widget `isTarget`
// picks, scrolled into view and clicked. The chat window of `sessionId`.
dvz_comp::SessionForm *openChatFromAddressBook(DeskWalk &walk, const QString &group,
    const std::function<bool(QWidget *)> &isTarget, const std::string &sessionId)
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
    const auto groupRow = [&]() -> QTreeWidgetItem * {
        return findItem(tree, [&](QTreeWidgetItem *item) {
            auto *row = qobject_cast<CLxrFzItemWidget *>(tree->itemWidget(item, 0));
            return row && row->nameText().startsWith(group);
        });
    };
    QTreeWidgetItem *header = nullptr;
    if (!d.waitFor([&] { return (header = groupRow()) && tree->itemWidget(header, 0)->isVisible(); }))
        return nullptr;
    if (!header->isExpanded() && !d.click(tree->itemWidget(header, 0)))
        qWarning("%s", d.why());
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
    if (!target || !scrollIntoView(d, tree, target))
        return nullptr;
    if (!d.click(tree->itemWidget(target, 0)))
        qWarning("%s", d.why());
    dvz_comp::SessionForm *chat = nullptr;
    d.waitFor([&] { return (chat = chatOf(sessionId)) && chat->GetHWND()->isVisible(); });
    return chat;
}

// 唐雪梅's application to join 总经办部门群 arrives after the messaging
// login and opens the 群提醒 window over the main window; its 同意 button
// answers it and closes it.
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
    QEXPECT_FAIL("", "windows opened behind their parent: the 群提醒 window", Continue);
    DESK_VERIFY(desk::isAbove(d, notice, walk.main));
    // Where it opened behind, a person brings it up from the taskbar.
    QVERIFY(bringToFront(d, notice));
    DESK_VERIFY(desk::isInsideScreen(d, notice));
    DESK_VERIFY(desk::isSizedToContent(notice));
    DESK_VERIFY(desk::hasOwnTitle(d, notice));
    QEXPECT_FAIL("", "black frames around frameless shadowed windows", Continue);
    DESK_VERIFY(desk::hasNoBlackFrame(d, notice));
    QVERIFY(desk::shoot(d, QStringLiteral("team_notice")));
    auto *form = dynamic_cast<dvz_comp::TeamNotifyForm *>(ui::Window::FromWidget(notice));
    QPointer<QWidget> open(notice);
    QVERIFY2(d.click(form->FindControl(u"btn_ask_yes")), d.why());
    QVERIFY(d.waitFor([&] { return !open || !open->isVisible(); }));
}

// The chat with 林雨桐 from the address book: the window over the chat area,
// a text typed and sent, the peer's answer.
void walkOneToOneChat(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    dvz_comp::SessionForm *chat = openChatFromAddressBook(
        walk, QStringLiteral("同事"),
        [](QWidget *row) {
            auto *person = qobject_cast<CPersonItemWidget *>(row);
            return person && person->id() == 1000002;
        },
        "1000002");
    QVERIFY(chat);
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

} // namespace

ORV_DESK_STEP(1000, "team notice", walkTeamNotice);
ORV_DESK_STEP(1100, "one-to-one chat", walkOneToOneChat);
