// The send and forward picker: its three panes choose persons, project chats
// and chat groups once each and keep the tree's marks in step; Send hands
// every document of its own answer to every recipient as a file message on
// the IM stand-in, waits with Send disabled, and ends a failed wait with
// "发送失败"; a forward without a chat window says so.
#include "contactsfixture.h"

#include <data/documents/csendmanager.h>
#include <data/projects/cprojectmanager.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/sendto/citemselectwidget.h>
#include <support/service/manualtimeouts.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>

#include <QLabel>
#include <QPushButton>

using namespace contactstest;

namespace {

const QString kSendPath = QStringLiteral("/tc/sendReceiveService/sendOnlineArc");
const QString kProjectsPath = QStringLiteral("/tc/taskService/findTaskBos");

// Two projects: 801 (chat 9001) the user may send to, 802 (chat 9003) not.
const char kProjects[] = R"({"count":2,"list":[
    {"summaryBean":{"id":801,"title":"新品研发","tcategory":1,"teamId":"9001","isGetInto":1,"participant":[1001,2001]}},
    {"summaryBean":{"id":802,"title":"市场推广","tcategory":1,"teamId":"9003","isGetInto":0,"participant":[2004]}}]})";

// A document and a folder.
const char kDocuments[] = R"([
    {"id":8000013,"title":"周报.docx","atype":3,"asize":2048},
    {"id":8000014,"title":"项目资料","atype":0,"asize":0}])";

// The log holds the sends made so far, so tests note its size before acting and compare against
// that number.
QJsonArray sends()
{
    return dvz::Test::Calls("dvz_talk_send_msg");
}

// msg_attach is JSON text inside the message's JSON and has to be parsed a second time. Missing or
// malformed text gives an empty object, whose fields read as empty strings.
QJsonObject attachOf(const QJsonObject &sent)
{
    return QJsonDocument::fromJson(sent.value("msg_attach").toString().toUtf8()).object();
}

// One id can have several rows in the tree, and a single checked one is enough. A row without a
// widget of this type counts as unmarked.
bool treeMarked(CSelectTreeWidget *tree, qint64 id)
{
    for (QTreeWidgetItem *row : tree->memberRows(id)) {
        auto *widget = qobject_cast<CSelectListItemWidget *>(tree->rowWidget(row));
        if (widget && widget->isChecked())
            return true;
    }
    return false;
}

} // namespace

// The tests drive the picker through its panes' signals and its Send button, then look at two
// records: the requests the service received and the messages the IM side was asked to send.
class TestContactSelectFrom : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void panesChooseOnceAndMirrorTheTree_data();
    void panesChooseOnceAndMirrorTheTree();
    void projectWithoutRightIsRefused();
    void everyDocumentGoesToEveryRecipient();
    void onlyItsOwnAnswerIsSent();
    void aFailedWaitEndsWithSendFailed();
    void nothingChosenClosesWithoutSending();
    void forwardWithoutAChatWindowIsTold();
    void rowsInViewShowTheirWidgets_data();
    void rowsInViewShowTheirWidgets();
    void screenshot();

private:
    CContactSelectFrom *openPicker(bool sendMode = true);
    ServiceData m_data;
    std::unique_ptr<ImSide> m_im;
    servicetest::ManualTimeouts m_timeouts;
    // The dialog may be destroyed once it closes, so tests that expect closing accept either a
    // null pointer or a hidden dialog.
    QPointer<CContactSelectFrom> m_dialog;
};

void TestContactSelectFrom::init()
{
    QVERIFY(m_data.start());
    QVERIFY(m_data.loadContacts());
    QVERIFY(m_data.loadChatGroups(
        {chatGroup(601, QStringLiteral("周末羽毛球"), 9002, QStringLiteral("我自己"))}));
    // The answer is set before the projects are asked for, and the spy is made before the request,
    // so the reply cannot slip past it. The pickers opened later then find the projects loaded.
    m_data.service.answer(kProjectsPath, kProjects);
    QSignalSpy projects(CProjectManager::instance(), &CProjectManager::signal_response_getprojects);
    CProjectManager::instance()->GetProjects(0, 0, 0, 0, 999);
    QVERIFY(projects.wait());
    m_im = std::make_unique<ImSide>();
    QVERIFY(m_im->loggedIn());
}

void TestContactSelectFrom::cleanup()
{
    // The dialog goes before the IM side it may still be using. Deleting a null pointer, when the
    // dialog is already gone, does nothing.
    delete m_dialog;
    m_im.reset();
    // The web service outlives the test, so a timeout factory set by one test would stay in force
    // for the following ones.
    CWebService::instance()->setReplyTimeoutFactory(nullptr);
}

// With sendMode the dialog gets two documents to send; without it no items are set and it stays in
// its forward form. cleanup() deletes the dialog through m_dialog, which tracks one at a time, so
// call this once per test.
CContactSelectFrom *TestContactSelectFrom::openPicker(bool sendMode)
{
    m_dialog = new CContactSelectFrom;
    if (sendMode)
        m_dialog->setSendItems({8000013, 8000014});
    m_dialog->show();
    return m_dialog;
}

void TestContactSelectFrom::panesChooseOnceAndMirrorTheTree_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<QList<qint64>>("chosen");
    QTest::newRow("persons") << int(CContactSelectFrom::PersonsPage) << qint64(2001) << qint64(2004)
                             << QList<qint64> {2001, 2004};
    // Groups are chosen by their record and sent to by their chat.
    QTest::newRow("groups") << int(CContactSelectFrom::GroupsPage) << qint64(601) << qint64(601)
                            << QList<qint64> {9002};
}

// Choosing the first id twice must add it once. The persons row sends 2001, 2001, 2004 and ends
// with "发给：2 个"; the groups row sends 601 three times and ends with "发给：1 个".
void TestContactSelectFrom::panesChooseOnceAndMirrorTheTree()
{
    QFETCH(int, page);
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(QList<qint64>, chosen);
    CItemSelectWidget *pane = openPicker()->pane(CContactSelectFrom::Page(page));
    auto *count = pane->findChild<QLabel *>(QStringLiteral("selectcountlabel"));
    QCOMPARE(count->text(), QStringLiteral("发给："));
    emit pane->treeWidget()->signal_items_selected({first});
    emit pane->treeWidget()->signal_items_selected({first});
    emit pane->treeWidget()->signal_items_selected({second});
    QCOMPARE(pane->selectedIds(), chosen);
    QCOMPARE(count->text(), QStringLiteral("发给：%1 个").arg(chosen.size()));
    QVERIFY(treeMarked(pane->treeWidget(), first));

    // The row's own remove button, then remove-all: the tree follows.
    emit pane->listWidget()->signal_itemdeleted(chosen.first());
    // The list knows its entries by the id sent to, the tree by the record's id. For the group,
    // 9002 is removed here and the mark must vanish from 601, so the pane has to map the chat back
    // to its record.
    pane->listWidget()->onDeleteItem(chosen.first());
    QVERIFY(!treeMarked(pane->treeWidget(), first));
    // In the persons row 2004 is still chosen at this point. In the groups row the list is already
    // empty, so this also covers clearing nothing.
    QTest::mouseClick(pane->findChild<QPushButton *>(QStringLiteral("clearButton")), Qt::LeftButton);
    QVERIFY(pane->selectedIds().isEmpty());
    QCOMPARE(count->text(), QStringLiteral("发给："));
    QVERIFY(!treeMarked(pane->treeWidget(), second));
}

void TestContactSelectFrom::projectWithoutRightIsRefused()
{
    CItemSelectWidget *pane = openPicker()->pane(CContactSelectFrom::ProjectsPage);
    CSelectTreeWidget *tree = pane->treeWidget();
    // A known text is put up first, so a tip left from earlier cannot satisfy the check below.
    CTools::showTip(QStringLiteral("-"));
    // Clicks the project's first member row, or its group row if it has no member rows.
    emit tree->itemClicked(tree->memberRows(802).value(0, tree->groupRow(802)), 0);
    QCOMPARE(currentTip(), QStringLiteral("请选择您有权限的项目！"));
    QVERIFY(pane->selectedIds().isEmpty());
    emit tree->signal_items_selected({801});
    // A project is chosen by its own id, 801, but listed by its chat, 9001, as with the chat
    // groups.
    QCOMPARE(pane->selectedIds(), QList<qint64> {9001});
}

void TestContactSelectFrom::everyDocumentGoesToEveryRecipient()
{
    m_data.service.answer(kSendPath, kDocuments);
    CContactSelectFrom *dialog = openPicker();
    // One recipient from each pane: person 2001, project chat 9001 and group chat 9002. A single
    // Send must gather the choices of all three panes.
    emit dialog->pane(CContactSelectFrom::PersonsPage)->treeWidget()->signal_items_selected({2001});
    emit dialog->pane(CContactSelectFrom::ProjectsPage)->treeWidget()->signal_items_selected({801});
    emit dialog->pane(CContactSelectFrom::GroupsPage)->treeWidget()->signal_items_selected({601});
    const int before = sends().size();
    auto *send = dialog->findChild<QPushButton *>(QStringLiteral("sendBtn"));
    QTest::mouseClick(send, Qt::LeftButton);
    // No second request while the first is awaited.
    QVERIFY(!send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    QTRY_VERIFY(m_dialog.isNull() || !m_dialog->isVisible());
    // The messages are counted once the IM side has settled, because the dialog's closing alone
    // does not show that they have been recorded.
    QVERIFY(m_im->settle());
    QCOMPARE(m_data.service.requestsTo(kSendPath).size(), 1);

    const QJsonArray all = sends();
    // Two documents to three recipients make six messages.
    QCOMPARE(all.size(), before + 6);
    QMultiMap<QString, QString> names; // session -> name
    int folders = 0;
    int personChats = 0;
    for (int i = before; i < all.size(); ++i) {
        const QJsonObject sent = all.at(i).toObject();
        const QJsonObject attach = attachOf(sent);
        names.insert(sent.value("to_accid").toString(), attach.value("name").toString());
        // to_type 0 marks a person's chat. Only 2001 is one, so its two documents give a count of
        // 2.
        personChats += sent.value("to_type").toInt() == 0 ? 1 : 0;
        // The folder among the documents travels as a file message with the extension ".folder",
        // once per recipient, which gives 3.
        folders += attach.value("ext").toString() == QLatin1String(".folder") ? 1 : 0;
    }
    QCOMPARE(personChats, 2);
    QCOMPARE(folders, 3);
    // keys() repeats a session for each message it got; the set below reduces that to the distinct
    // sessions.
    const QStringList sessions = names.keys();
    QCOMPARE(QSet<QString>(sessions.begin(), sessions.end()), (QSet<QString> {"2001", "9001", "9002"}));
    for (const QString &session : {QStringLiteral("2001"), QStringLiteral("9001"), QStringLiteral("9002")}) {
        QStringList sessionNames = names.values(session);
        sessionNames.sort();
        // Exactly two messages, with both names found among them, means that neither document was
        // doubled or left out for this session.
        QCOMPARE(sessionNames.size(), 2);
        QVERIFY2(
            sessionNames.join('|').contains(QStringLiteral("周报.docx")), qPrintable(sessionNames.join('|')));
        QVERIFY2(
            sessionNames.join('|').contains(QStringLiteral("项目资料")), qPrintable(sessionNames.join('|')));
    }
    QCOMPARE(currentTip(), QStringLiteral("发送成功"));
}

// The answers are handed out in the order the requests arrive, so the dialog's request has to come
// first to be the one left open.
void TestContactSelectFrom::onlyItsOwnAnswerIsSent()
{
    // The dialog's request is never answered; another window's is.
    m_data.service.server.route(
        "POST", kSendPath, {orvtest::Answer::never(), orvtest::Answer::envelopeRaw(200, kDocuments)});
    CContactSelectFrom *dialog = openPicker();
    emit dialog->pane(CContactSelectFrom::PersonsPage)->treeWidget()->signal_items_selected({2001});
    const int before = sends().size();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
    // Besides the count, this makes sure the dialog's request has arrived before the other
    // window's goes out and takes the second answer.
    QCOMPARE(m_data.service.requestsTo(kSendPath).size(), 1);
    QSignalSpy answers(CWebService::instance(), &CWebService::signal_response_sendonlinefile);
    // The second argument comes back as the first value of the answer signal. It is what lets a
    // dialog tell its own answer from another's.
    CSendManager::instance()->sendDocuments({8000013}, QStringLiteral("another window"));
    QVERIFY(answers.wait());
    QCOMPARE(answers.last().at(0).toString(), QStringLiteral("another window"));
    // Gives the dialog a chance to react wrongly to the foreign answer before its waiting state is
    // checked.
    QCoreApplication::processEvents();
    QVERIFY(dialog->isWaiting());
    QVERIFY(dialog->isVisible());
    QVERIFY(m_im->settle());
    QCOMPARE(sends().size(), before);
}

// The failure must leave the dialog open with Send enabled again and nothing sent, so the user's
// choice is not lost with the window.
void TestContactSelectFrom::aFailedWaitEndsWithSendFailed()
{
    m_data.service.server.route("POST", kSendPath, orvtest::Answer::never());
    // Replaces the clock: a request now times out when the test says so. It has to be in place
    // before Send creates the request.
    CWebService::instance()->setReplyTimeoutFactory(m_timeouts.factory());
    CContactSelectFrom *dialog = openPicker();
    emit dialog->pane(CContactSelectFrom::GroupsPage)->treeWidget()->signal_items_selected({601});
    const int before = sends().size();
    auto *send = dialog->findChild<QPushButton *>(QStringLiteral("sendBtn"));
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(!send->isEnabled());
    // The request must be on its way before it is expired below, or there would be nothing to
    // expire.
    QCOMPARE(m_data.service.requestsTo(kSendPath).size(), 1);
    m_timeouts.expireRequestsTo(kSendPath);
    // The failure reaches the dialog from the network thread.
    QTRY_VERIFY(send->isEnabled());
    QCOMPARE(currentTip(), QStringLiteral("发送失败"));
    QVERIFY(!dialog->isWaiting());
    QVERIFY(dialog->isVisible());
    QVERIFY(m_im->settle());
    QCOMPARE(sends().size(), before);
}

// The documents are set but no recipient is. The dialog must close within the click, hence the
// check without waiting; the requests are flushed before their absence is judged.
void TestContactSelectFrom::nothingChosenClosesWithoutSending()
{
    CContactSelectFrom *dialog = openPicker();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
    QVERIFY(m_dialog.isNull() || !m_dialog->isVisible());
    QVERIFY(servicetest::flushRequests(m_data.service));
    QVERIFY(m_data.service.requestsTo(kSendPath).isEmpty());
}

void TestContactSelectFrom::forwardWithoutAChatWindowIsTold()
{
    CContactSelectFrom *dialog = openPicker(false);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("captionLabel"))->text(), QStringLiteral("转发给"));
    // A recipient is chosen so that the missing chat window, not an empty choice, is what stops
    // the forward.
    emit dialog->pane(CContactSelectFrom::PersonsPage)->treeWidget()->signal_items_selected({2001});
    const int before = sends().size();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
    QCOMPARE(currentTip(), QStringLiteral("转发失败，聊天窗口已关闭"));
    QVERIFY(m_im->settle());
    QCOMPARE(sends().size(), before);
}

// Both numbers count from 0, and scrollTo is used only in a row that also expands a group. In the
// last row, the first group is opened and its child 30 of 60 is brought to the top.
void TestContactSelectFrom::rowsInViewShowTheirWidgets_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("expanded"); // -1: none
    QTest::addColumn<int>("scrollTo"); // the row scrolled to the top, -1: none
    QTest::newRow("groups collapsed") << 40 << -1 << -1;
    QTest::newRow("a group expanded") << 40 << 1 << -1;
    QTest::newRow("an expanded group scrolled") << 40 << 0 << 30;
}

// Every row in the view shows its name and picture as soon as the dialog is
// on screen, also after a group was opened and the tree scrolled.
void TestContactSelectFrom::rowsInViewShowTheirWidgets()
{
    QFETCH(int, groups);
    QFETCH(int, expanded);
    QFETCH(int, scrollTo);
    QVariantList book;
    for (int g = 0; g < groups; ++g) {
        QVariantList persons;
        for (int p = 0; p < 60; ++p) {
            // The step of 100 per group keeps ids distinct while a group has fewer than 100
            // persons: person 5 of group 1 is 3000105.
            const qint64 id = 3000000 + g * 100 + p;
            persons << person(id, QStringLiteral("同事%1-%2").arg(g).arg(p));
        }
        book << group(100 + g, QStringLiteral("分组%1").arg(g), g == 0 ? 2 : 1, persons);
    }
    // Loaded before the picker opens, so its tree is built with this large book: 40 groups of 60
    // persons, far more rows than fit in the view.
    QVERIFY(m_data.loadContacts(book));
    CContactSelectFrom *dialog = openPicker();
    CSelectTreeWidget *tree = dialog->pane(CContactSelectFrom::PersonsPage)->treeWidget();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    if (expanded >= 0) {
        QTreeWidgetItem *top = tree->topLevelItem(expanded);
        // visualItemRect() is in viewport coordinates, so the click has to go to the viewport
        // rather than to the tree. A real click also tests that clicking a group row opens it.
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(top).center());
        QVERIFY(top->isExpanded());
        if (scrollTo >= 0)
            tree->scrollToItem(top->child(scrollTo), QAbstractItemView::PositionAtTop);
    }
    // One pass over the pending events is all the tree gets to supply its widgets; a longer wait
    // would hide rows that stay blank at first.
    QCoreApplication::processEvents();
    const QRect view = tree->viewport()->rect();
    int inView = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect row = tree->visualItemRect(*it);
        // Rows under a collapsed group have no valid rectangle, and rows scrolled out of view need
        // no widget yet.
        if (!row.isValid() || !row.intersects(view))
            continue;
        ++inView;
        QWidget *widget = tree->rowWidget(*it);
        QVERIFY2(widget, qPrintable(QStringLiteral("row at %1 has no widget").arg(row.top())));
        QVERIFY2(
            widget->isVisible(), qPrintable(QStringLiteral("row at %1 hides its widget").arg(row.top())));
        // A widget that exists but kept its place from before the scroll or the expansion would
        // fail here.
        QCOMPARE(widget->geometry().top(), row.top());
        QCOMPARE(widget->height(), row.height());
    }
    // Without a lower bound the loop would pass even if it had found no row in view.
    QVERIFY(inView >= 6);
}

void TestContactSelectFrom::screenshot()
{
    CContactSelectFrom *dialog = openPicker();
    CItemSelectWidget *persons = dialog->pane(CContactSelectFrom::PersonsPage);
    // Two persons are chosen before the shot, so it shows marked tree rows together with a filled
    // list.
    emit persons->treeWidget()->signal_items_selected({2001, 2003});
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->size(), QSize(600, 600));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("contacts_send_picker")));
}

ORV_TEST_CLASS(TestContactSelectFrom, "net");
#include "tst_ccontactselectfrom.moc"
