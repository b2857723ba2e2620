// What a chat opens in the running client, through the main window's host
// shell: a one-to-one chat's header opens the person's contact card (whose
// chat button navigates), a discussion group's header its information
// dialog on its record, and a bubble's forward command the forward picker,
// whose Send forwards that message to the chosen person on the IM stand-in.
#include "../mainwindowfixture.h"
#include "contactsfixture.h"

#include <contacts/ccontactinfowidget.h>
#include <contacts/cteaminfowidget.h>
#include <contacts/page/chatwindowopeners.h>
#include <documents/documentopeners.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/sendto/citemselectwidget.h>
#include <im/gui/session/msg_bubble_item.h>
#include <platform/ui/menuwnd.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>

#include <QJsonDocument>
#include <QPushButton>

using namespace contactstest;

namespace {

const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");

// The chat of discussion group 601, as the chat side knows it: its record
// kind and record id in the team's custom data.
QJsonArray groupChat()
{
    // The ids here must agree with other places: "9002" is the chat id given to chatGroup in init
    // and the session opened by the header test, and "601" is the record its dialog must show. The
    // custom data is JSON held as a string inside the JSON.
    return {QJsonObject {{QStringLiteral("tid"), QStringLiteral("9002")},
        {QStringLiteral("name"), QStringLiteral("周末羽毛球")}, {QStringLiteral("type"), 1},
        {QStringLiteral("owner"), QStringLiteral("1001")},
        {QStringLiteral("members"), QJsonArray {QStringLiteral("1001"), QStringLiteral("2001")}},
        {QStringLiteral("server_custom"), QStringLiteral(R"({"tCategory":4,"taskId":"601"})")}}};
}

// Opens or switches to a chat and returns the session that is then current. The cast gives nullptr
// if the current box is of another type, so callers check the result before using it.
dvz_comp::SessionForm *openChat(bool team, const std::string &id)
{
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(
        CWidgetManager::instance()->mainWindow(), team, id, std::string());
    return dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
}

} // namespace

class TestChatWindowOpeners : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void headerOpensTheChatsCard_data();
    void headerOpensTheChatsCard();
    void forwardCommandOpensThePickerThatForwards();

private:
    // Members are destroyed in reverse order, so the window goes first, then the IM side, then the
    // service. cleanup() keeps the same order when it resets the first two.
    ServiceData m_data;
    std::unique_ptr<ImSide> m_im;
    std::unique_ptr<CMainWindow> m_window;
};

void TestChatWindowOpeners::initTestCase()
{
    // The program does this at its start; the forward picker is the documents'.
    chatwindowopeners::install();
    documentopeners::install();
}

// The contacts, the group's record and the IM login must all be in place before the main window is
// shown, since the tests open chats in it straight away.
void TestChatWindowOpeners::init()
{
    QVERIFY(m_data.start());
    QVERIFY(m_data.loadContacts());
    QVERIFY(m_data.loadChatGroups(
        {chatGroup(601, QStringLiteral("周末羽毛球"), 9002, QStringLiteral("我自己"))}));
    m_im = std::make_unique<ImSide>(groupChat());
    QVERIFY(m_im->loggedIn());
    m_window = mainwindowtest::shownMainWindow();
    QVERIFY(m_window);
}

void TestChatWindowOpeners::cleanup()
{
    // A test may leave its card, dialog or picker open, or fail before opening one, so the popup
    // can be null. It is closed while the main window still exists.
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
    m_window.reset();
    mainwindowtest::closeWindows();
    m_im.reset();
}

// The sessions are chat ids. For a person that is also the user id, but chat 9002 belongs to the
// record with id 601.
void TestChatWindowOpeners::headerOpensTheChatsCard_data()
{
    QTest::addColumn<bool>("team");
    QTest::addColumn<QString>("session");
    QTest::newRow("a person's chat") << false << QStringLiteral("1002");
    QTest::newRow("a discussion group's chat") << true << QStringLiteral("9002");
}

void TestChatWindowOpeners::headerOpensTheChatsCard()
{
    QFETCH(bool, team);
    QFETCH(QString, session);
    dvz_comp::SessionForm *chat = openChat(team, session.toStdString());
    QVERIFY(chat);
    ui::Control *header = chat->FindControl(u"btn_header");
    QVERIFY(header);
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, header->rect().center());
    QWidget *popup = CWidgetManager::instance()->currentPopup();
    // A person's chat has to give a contact card for the same number, "1002" becoming user id
    // 1002. The row ends here, since the record checks below are for groups only.
    if (!team) {
        auto *card = qobject_cast<CContactInfoWidget *>(popup);
        QVERIFY(card);
        QCOMPARE(card->userId(), qint64(1002));
        return;
    }
    auto *dialog = qobject_cast<CTeamInfoWidget *>(popup);
    QVERIFY(dialog);
    QCOMPARE(dialog->kind(), int(CTeamInfoWidget::ChatGroupKind));
    QCOMPARE(dialog->record().summaryBean.id, qint64(601));
    // The dialog asks for its record's details.
    QCOMPARE(m_data.service.requestsTo(kDetailPath).size(), 1);
    QVERIFY(dialog->isVisible());
}

void TestChatWindowOpeners::forwardCommandOpensThePickerThatForwards()
{
    dvz_comp::SessionForm *chat = openChat(false, "1002");
    QVERIFY(chat);
    chat->SendText("周五的评审材料");
    // The sent message must have gone through the IM side before its bubble is looked for.
    QVERIFY(m_im->settle());
    dvz_comp::MsgBubbleItem *bubble = nullptr;
    // Searches the whole session for a row with the text just sent and keeps the last match.
    for (auto *item : chat->GetHWND()->findChildren<QWidget *>())
        if (auto *row = dynamic_cast<dvz_comp::MsgBubbleItem *>(item);
            row && row->GetMessage().content == "周五的评审材料")
            bubble = row;
    QVERIFY(bubble);
    ui::CMenuWnd *menu = bubble->ShowContextMenu(true, true, true);
    QVERIFY(menu);
    menu->FindControl(u"retweet")->FireEvent(ui::kEventClick);
    menu->Close();

    // Sending may close and delete the picker, so it is held in a QPointer. The check after the
    // click accepts either a deleted picker or a hidden one.
    QPointer<CContactSelectFrom> picker
        = qobject_cast<CContactSelectFrom *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(picker);
    QVERIFY(!picker->isSendMode());
    QVERIFY(picker->isVisible());
    // Stands for ticking person 2001 in the tree: the picker hears the same signal from its
    // persons pane as it would from a real selection.
    emit picker->pane(CContactSelectFrom::PersonsPage)->treeWidget()->signal_items_selected({2001});
    // The log can already hold sends, such as the original message, so the test checks that it
    // grows by exactly one and then reads the last entry.
    const int before = dvz::Test::Calls("dvz_talk_send_msg").size();
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
    QVERIFY(picker.isNull() || !picker->isVisible());
    QVERIFY(m_im->settle());
    const QJsonArray sends = dvz::Test::Calls("dvz_talk_send_msg");
    QCOMPARE(sends.size(), before + 1);
    const QJsonObject sent = sends.last().toObject();
    QCOMPARE(sent.value(QStringLiteral("to_accid")).toString(), QStringLiteral("2001"));
    // The text is searched in the whole call instead of one field, and the full call is printed if
    // it is not there.
    QVERIFY2(
        QJsonDocument(sent).toJson().contains("周五的评审材料"), QJsonDocument(sent).toJson().constData());
}

ORV_TEST_CLASS(TestChatWindowOpeners, "net");
#include "tst_chatwindowopeners.moc"
