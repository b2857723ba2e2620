// CMessageManager: chat messages counted per category and key, attachments
// routed to pushes, group notices or chat, push counters, clearing and
// reading the unread table, and the pushes replayed from the login reply.
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <data/business/cxsglmanager.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>

#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

const QString kContactsPath = QStringLiteral("/tc/userContactService/getPersonContacts");
const QString kApprovalPath = QStringLiteral("/tc/saleService/listApprovalRecord");

HostChatMessage personMessage(const std::string &sender, const std::string &session, const std::string &text)
{
    HostChatMessage message;
    message.sessionType = 0;
    message.senderId = sender;
    message.sessionId = session;
    message.content = text;
    return message;
}

HostChatMessage teamMessage(int tCategory, qint64 taskId, int mentioned)
{
    HostChatMessage message;
    message.sessionType = 1;
    message.senderId = "2001";
    message.sessionId = "7700";
    message.content = "王五: 大家好";
    message.teamCategory = tCategory;
    message.teamTaskId = taskId;
    message.mentioned = mentioned;
    return message;
}

HostChatMessage withAttachment(const QByteArray &attachment)
{
    HostChatMessage message = personMessage("2001", "1001", "[文件]");
    message.attachment = attachment.toStdString();
    return message;
}

PushMessageRecord push(int type, int unreadNum, const QVariantMap &data = QVariantMap(), int businessType = 0)
{
    PushMessageRecord record;
    record.type = type;
    record.unreadNum = unreadNum;
    record.desc = QStringLiteral("通知");
    record.accId = 2001;
    record.imAccountId = 7700;
    record.businessType = businessType;
    record.data = data;
    return record;
}

} // namespace

class TestMessageManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void personChats();
    void teamChats_data();
    void teamChats();
    void otherSessionType();
    void attachments_data();
    void attachments();
    void pushThroughAttachment();
    void pushCounters();
    void friendRequestPushes();
    void projectPushes_data();
    void projectPushes();
    void salesApprovalPush();
    void clearing();
    void readingPushCategories();
    void groupNotices_data();
    void groupNotices();
    void loginReplay();

private:
    CMessageManager *hub() { return CMessageManager::instance(); }
    ServiceFixture m_service;
};

void TestMessageManager::init()
{
    QVERIFY(m_service.start());
    hub()->resetForTesting();
    CXsglManager::instance()->resetForTesting();
}

void TestMessageManager::personChats()
{
    QSignalSpy newMessage(hub(), &CMessageManager::signal_comingChatNewMessage);
    QSignalSpy chat(hub(), &CMessageManager::signal_comingchatmessage);
    hub()->onNewMessage(personMessage("2001", "1001", "你好"));
    hub()->onNewMessage(personMessage("2001", "1001", "在吗"));
    QCOMPARE(hub()->messageCount(0), 2);
    const UnreadEntry entry = hub()->message(0, 2001);
    QCOMPARE(entry.id, Q_INT64_C(2001));
    QCOMPARE(entry.count, 2);
    QCOMPARE(entry.text, QStringLiteral("在吗"));
    QCOMPARE(newMessage.size(), 2);
    QCOMPARE(
        newMessage.last(), (QList<QVariant> {0, qlonglong(2001), qlonglong(1001), QStringLiteral("在吗")}));
    QCOMPARE(chat.last(), (QList<QVariant> {0, qlonglong(2001), qlonglong(1001)}));

    // Sent by the user from another device: counted under the receiver.
    hub()->onNewMessage(personMessage("1001", "2002", "我在手机上"));
    QCOMPARE(hub()->message(0, 2002).count, 1);
    QCOMPARE(hub()->message(0, 1001).count, 0);
    QCOMPARE(chat.last(), (QList<QVariant> {0, qlonglong(2002), qlonglong(1001)}));

    // Account 1 has a category of its own.
    hub()->onNewMessage(personMessage("1", "1001", "系统"));
    QCOMPARE(hub()->messageCount(6), 1);
    QCOMPARE(hub()->messages(6).keys(), QList<qint64> {1});
    QCOMPARE(hub()->messageCount(0), 3);

    // Ids that are no decimal text read as 0; 64-bit ids exactly.
    hub()->onNewMessage(personMessage("9007199254740993", "1001", "长"));
    QCOMPARE(hub()->message(0, Q_INT64_C(9007199254740993)).count, 1);
    hub()->onNewMessage(personMessage("abc", "1001", "坏"));
    QCOMPARE(hub()->message(0, 0).count, 1);
}

void TestMessageManager::teamChats_data()
{
    QTest::addColumn<int>("tCategory");
    QTest::addColumn<int>("category");
    QTest::newRow("project team") << 0 << 1;
    QTest::newRow("discussion group") << 4 << 10;
    QTest::newRow("company") << 5 << 12;
}

void TestMessageManager::teamChats()
{
    QFETCH(int, tCategory);
    QFETCH(int, category);
    QSignalSpy chat(hub(), &CMessageManager::signal_comingchatmessage);
    hub()->onNewMessage(teamMessage(tCategory, 880, 0));
    hub()->onNewMessage(teamMessage(tCategory, 880, 1));
    hub()->onNewMessage(teamMessage(tCategory, 880, 0));
    const UnreadEntry entry = hub()->message(category, 880);
    QCOMPARE(entry.id, Q_INT64_C(880));
    QCOMPARE(entry.count, 3);
    QVERIFY(entry.mentioned); // stays set until the entry is removed
    QCOMPARE(entry.tCategory, tCategory);
    QCOMPARE(entry.sessionId, Q_INT64_C(7700));
    QCOMPARE(entry.text, QStringLiteral("王五: 大家好"));
    QCOMPARE(chat.last(), (QList<QVariant> {category, qlonglong(2001), qlonglong(880)}));
    hub()->clearMessage(category, 880);
    QVERIFY(hub()->messages(category).isEmpty());
    QVERIFY(!hub()->message(category, 880).mentioned);
}

void TestMessageManager::otherSessionType()
{
    QSignalSpy chat(hub(), &CMessageManager::signal_comingchatmessage);
    HostChatMessage message = personMessage("2001", "3003", "x");
    message.sessionType = 5;
    hub()->onNewMessage(message);
    QCOMPARE(chat.size(), 1);
    QCOMPARE(chat.last(), (QList<QVariant> {5, qlonglong(2001), qlonglong(3003)}));
    QVERIFY(hub()->messages(5).isEmpty());
    QVERIFY(hub()->messages(0).isEmpty());
}

void TestMessageManager::attachments_data()
{
    QTest::addColumn<QByteArray>("attachment");
    QTest::addColumn<int>("chatCount");
    QTest::newRow("file message") << QByteArray(R"({"ext":"docx","url":"http://x/y","size":12})") << 1;
    QTest::newRow("custom without unreadNum") << QByteArray(R"({"msg":{"type":2,"desc":"x"}})") << 0;
    QTest::newRow("not json") << QByteArray("{not json") << 0;
    QTest::newRow("json array") << QByteArray("[1,2]") << 0;
    QTest::newRow("no known key") << QByteArray(R"({"hello":1})") << 0;
    QTest::newRow("group notice of another id") << QByteArray(R"({"id":3,"data":{}})") << 0;
}

void TestMessageManager::attachments()
{
    QFETCH(QByteArray, attachment);
    QFETCH(int, chatCount);
    QSignalSpy sync(hub(), &CMessageManager::signal_comingDataSyncMessage);
    QSignalSpy request(hub(), &CMessageManager::signal_comingrequestmessage);
    hub()->onNewMessage(withAttachment(attachment));
    QCOMPARE(sync.size(), 1);
    QCOMPARE(sync.at(0).at(0).toByteArray(), attachment);
    QCOMPARE(hub()->messageCount(0), chatCount);
    QCOMPARE(request.size(), 0);
}

void TestMessageManager::pushThroughAttachment()
{
    QSignalSpy request(hub(), &CMessageManager::signal_comingrequestmessage);
    QSignalSpy chat(hub(), &CMessageManager::signal_comingchatmessage);
    hub()->onNewMessage(withAttachment(R"({"msg":{"type":3,"unreadNum":5,"desc":"分享","accId":2001}})"));
    QCOMPARE(request.size(), 1);
    QCOMPARE(request.at(0),
        (QList<QVariant> {4, qlonglong(2001), qlonglong(1001), QVariant(QStringLiteral("分享"))}));
    QCOMPARE(hub()->messageCount(4), 5);
    QCOMPARE(chat.size(), 0);
    // The push may also stand at the top level, marked by "type".
    hub()->onNewMessage(withAttachment(R"({"type":4,"unreadNum":3})"));
    QCOMPARE(hub()->messageCount(7), 3);
}

void TestMessageManager::pushCounters()
{
    QSignalSpy request(hub(), &CMessageManager::signal_comingrequestmessage);
    QCOMPARE(hub()->handlePushMessage(push(3, 5)), 1);
    QCOMPARE(hub()->handlePushMessage(push(3, 2)), 1);
    QCOMPARE(hub()->messageCount(4), 2); // absolute, not added
    hub()->handlePushMessage(push(7, 9));
    QCOMPARE(hub()->messageCount(11), 9);
    hub()->handlePushMessage(push(9, 4));
    QCOMPARE(request.last(),
        (QList<QVariant> {9, qlonglong(2001), qlonglong(7700), QVariant(QStringLiteral("通知"))}));
    QVERIFY(hub()->messages(9).isEmpty());

    QSignalSpy activity(hub(), &CMessageManager::signal_comingrwdtmessage);
    hub()->handlePushMessage(push(7, 1, {{QStringLiteral("id"), 5}}, 5));
    QCOMPARE(activity.size(), 1);
    hub()->handlePushMessage(push(7, 1, {}, 3));
    QCOMPARE(activity.size(), 1);
}

void TestMessageManager::friendRequestPushes()
{
    QSignalSpy request(hub(), &CMessageManager::signal_comingrequestmessage);
    PushMessageRecord first = push(1, 2);
    first.desc = QStringLiteral("张三请求加你为好友");
    hub()->handlePushMessage(first);
    QCOMPARE(hub()->message(2, 2001).count, 2);
    QCOMPARE(hub()->message(2, 2001).text, first.desc);
    QCOMPARE(request.last().at(0).toInt(), 2);

    // From the user: announced, not stored.
    PushMessageRecord mine = push(1, 7);
    mine.accId = kUserId;
    hub()->handlePushMessage(mine);
    QCOMPARE(hub()->messages(2).size(), 1);
    QCOMPARE(request.size(), 2);

    // A contact change re-reads the contacts; 103101102 ends there.
    const QVariantMap changed {{QStringLiteral("behType"), 103101102}};
    hub()->handlePushMessage(push(1, 4, changed));
    QCOMPARE(request.size(), 2);
    QCOMPARE(hub()->message(2, 2001).count, 2);
    QCOMPARE(m_service.requestsTo(kContactsPath, 1).size(), 1);
    const QVariantMap accepted {{QStringLiteral("behType"), 103101101}};
    hub()->handlePushMessage(push(1, 4, accepted));
    QCOMPARE(request.size(), 3);
    QCOMPARE(m_service.requestsTo(kContactsPath, 2).size(), 2);
}

void TestMessageManager::projectPushes_data()
{
    QTest::addColumn<int>("behType");
    QTest::addColumn<qint64>("belongToResId");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<bool>("activity");
    QTest::newRow("plain") << 101100100 << qint64(0) << true << false;
    QTest::newRow("dropped 113") << 101100113 << qint64(0) << false << false;
    QTest::newRow("dropped 108001") << 101108001 << qint64(0) << false << false;
    QTest::newRow("106 of mine") << 101100106 << qint64(kUserId) << false << false;
    QTest::newRow("107 of another") << 101100107 << qint64(2001) << true << false;
    QTest::newRow("activity 109001") << 101109001 << qint64(0) << true << true;
    QTest::newRow("activity 109002") << 101109002 << qint64(0) << true << true;
}

void TestMessageManager::projectPushes()
{
    QFETCH(int, behType);
    QFETCH(qint64, belongToResId);
    QFETCH(bool, counted);
    QFETCH(bool, activity);
    QSignalSpy request(hub(), &CMessageManager::signal_comingrequestmessage);
    QSignalSpy activitySpy(hub(), &CMessageManager::signal_comingrwdtmessage);
    const QVariantMap data {{QStringLiteral("behType"), behType},
        {QStringLiteral("belongToResId"), QString::number(belongToResId)}};
    QCOMPARE(hub()->handlePushMessage(push(2, 6, data)), 1);
    QCOMPARE(request.size(), counted ? 1 : 0);
    QCOMPARE(hub()->messageCount(3), counted ? 6 : 0);
    if (counted)
        QCOMPARE(hub()->message(3, 0).behType, behType);
    QCOMPARE(activitySpy.size(), activity ? 1 : 0);
    if (activity)
        QCOMPARE(activitySpy.at(0).at(0).value<BehSummaryBean>().behType, behType);
}

void TestMessageManager::salesApprovalPush()
{
    QVariantMap data {{QStringLiteral("behType"), 101105007}, {QStringLiteral("belongToResId"), kUserId},
        {QStringLiteral("taskId"), QStringLiteral("9007199254740993")}};
    hub()->handlePushMessage(push(2, 1, data));
    QVERIFY(hub()->messages(3).isEmpty());
    data.insert(QStringLiteral("belongToResId"), 2001);
    hub()->handlePushMessage(push(2, 1, data));
    QCOMPARE(hub()->messageCount(3), 1);
    const auto requests = m_service.requestsTo(kApprovalPath, 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(headerText(requests.at(0), "taskId"), QStringLiteral("9007199254740993"));
}

void TestMessageManager::clearing()
{
    hub()->handlePushMessage(push(2, 6));
    QSignalSpy chat(hub(), &CMessageManager::signal_comingchatmessage);
    QSignalSpy request(hub(), &CMessageManager::signal_comingrequestmessage);
    QSignalSpy cleared(hub(), &CMessageManager::signal_clearmessage);

    // Category 3 keeps its entry under key 0: id 77 removes nothing but
    // still counts as a change.
    hub()->clearMessage(3, 77);
    QCOMPARE(hub()->messageCount(3), 6);
    QCOMPARE(chat.size(), 1);
    QCOMPARE(request.last(), (QList<QVariant> {3, qlonglong(0), qlonglong(0), QVariant(0)}));
    QCOMPARE(cleared.last().at(0).toInt(), 3);
    QCOMPARE(cleared.last().at(1).value<QList<qint64>>(), QList<qint64> {77});
    hub()->clearMessage(3, 0);
    QCOMPARE(hub()->messageCount(3), 0);

    // A category never filled: only the clear signal.
    hub()->clearMessage(5, 1);
    QCOMPARE(chat.size(), 2);
    QCOMPARE(request.size(), 2);
    QCOMPARE(cleared.last().at(0).toInt(), 5);
    QCOMPARE(cleared.last().at(1).value<QList<qint64>>(), QList<qint64> {1});

    // Category 7 empties whatever the id.
    hub()->handlePushMessage(push(4, 3));
    hub()->clearMessage(7, 12345);
    QCOMPARE(hub()->messageCount(7), 0);

    // Chat categories: only a held key counts as a change.
    hub()->onNewMessage(personMessage("2001", "1001", "x"));
    const int before = chat.size();
    hub()->clearMessage(0, 2002);
    QCOMPARE(chat.size(), before);
    QCOMPARE(hub()->messageCount(0), 1);
    hub()->clearMessage(0, 2001);
    QCOMPARE(chat.size(), before + 1);
    QCOMPARE(hub()->messageCount(0), 0);
}

void TestMessageManager::readingPushCategories()
{
    hub()->handlePushMessage(push(3, 4));
    QCOMPARE(hub()->message(4, 999).count, 4); // the key-0 entry for any id
    QCOMPARE(hub()->message(12, 1).count, 0);
    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(hub()->message(12, 1).time >= before.addSecs(-1));
    QCOMPARE(hub()->messageCount(99), 0);
}

void TestMessageManager::groupNotices_data()
{
    QTest::addColumn<QByteArray>("attachment");
    QTest::addColumn<QByteArray>("sender");
    QTest::addColumn<bool>("reload");
    QTest::newRow("0 from another") << QByteArray(R"({"id":0,"data":{}})") << QByteArray("2001") << true;
    QTest::newRow("0 from me") << QByteArray(R"({"id":0,"data":{}})") << QByteArray("1001") << false;
    QTest::newRow("3 ignored") << QByteArray(R"({"id":3,"data":{}})") << QByteArray("2001") << false;
}

void TestMessageManager::groupNotices()
{
    QFETCH(QByteArray, attachment);
    QFETCH(QByteArray, sender);
    QFETCH(bool, reload);
    CChatGroupManager::instance()->resetForTesting();
    HostChatMessage message = withAttachment(attachment);
    message.senderId = sender.toStdString();
    QSignalSpy chat(hub(), &CMessageManager::signal_comingchatmessage);
    hub()->onNewMessage(message);
    QCOMPARE(CChatGroupManager::instance()->isReloadPending(), reload);
    QCOMPARE(chat.size(), 0);
    CChatGroupManager::instance()->resetForTesting();
}

void TestMessageManager::loginReplay()
{
    const QVariantMap login {{QStringLiteral("data"),
        QVariantMap {{QStringLiteral("sysMessageList"),
            QVariantList {QVariantMap {{QStringLiteral("type"), 4}, {QStringLiteral("unreadNum"), 8}},
                QVariantMap {{QStringLiteral("type"), 7}, {QStringLiteral("unreadNum"), 2}}}}}}};
    hub(); // made before the replay, as the main window does
    CUserManager::instance()->readSysMessageList(login);
    CUserManager::instance()->replaySysMessages();
    QCOMPARE(hub()->messageCount(7), 8);
    QCOMPARE(hub()->messageCount(11), 2);
    QCOMPARE(hub()->message(7, 0).sessionId, Q_INT64_C(0));
}

ORV_TEST_CLASS(TestMessageManager, "net");
#include "tst_messagemanager.moc"
