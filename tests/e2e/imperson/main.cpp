// orv-imperson: one person of the IM side without a desktop, for the
// two-person test. It starts the stand-in SDK linked to the relay given as
// its argument, takes commands on its standard input and writes what the
// SDK's callbacks tell on its standard output, one JSON object a line:
//
//   in:  {"cmd":"login","account":..,"password":..}   out: {"event":"login","step":..,"code":..}
//        {"cmd":"send_text","to":..,"to_type":0|1,"body":..}    {"event":"ack","msg_id":..,"code":..}
//        {"cmd":"receipt","client_msg_id":..}                   {"event":"receive","msg":{..}}
//        {"cmd":"call","to":..,"mode":1|2} {"event":"status","status":..,"session_id":..}
//        {"cmd":"call_answer","channel_id":..,"accept":bool}    {"event":"team","id":..,"tid":..,"ids":[..]}
//        {"cmd":"call_end","to":..}                             {"event":"cards","cards":[..]}
//        {"cmd":"members","tid":..}                             {"event":"members","tid":..,"ids":[..]}
//        {"cmd":"quit"} {"event":"vchat","type":..,"channel_id":..,"json":{..}}
//
// Usage: orv-imperson ws://127.0.0.1:<port> (its message log lives in a
// temporary folder of its own).
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/sdk/wrapper/dvzvchat.h>
#include <support/dvzsdkfixture.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

// Writes one event as one line. Compact JSON escapes line breaks inside strings, so the newline
// added here is the only one and marks the end of the event. The flush is needed because standard
// output to a pipe is fully buffered, and the waiting test would otherwise see nothing until the
// buffer filled.
void tell(const QJsonObject &event)
{
    std::fputs(QJsonDocument(event).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Text that is not a JSON object gives an empty object, so the event it goes into is still
// written.
QJsonObject parsed(const std::string &json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// Ties the SDK to the line protocol: listen() turns callbacks into events, run() turns one command
// into one SDK call. Most results come back later through a callback, not from run() itself. The
// receive callback holds `this`, so the object must live as long as the SDK may deliver messages.
class Person
{
public:
    void listen()
    {
        dvz::Talk::RegSendMsgCb([](const dvz::SendMessageArc &arc) {
            tell({{"event", "ack"}, {"msg_id", QString::fromStdString(arc.msg_id)}, {"code", arc.rescode},
                {"time", qint64(arc.msg_timetag)}});
        });
        dvz::Talk::RegReceiveCb([this](const dvz::IMMessage &msg) {
            // The whole message is kept, not just its id, because a later "receipt" command names
            // only the id while the SDK wants the full message. A message that comes again with
            // the same id replaces the earlier one.
            m_received.insert(QString::fromStdString(msg.client_msg_id), msg);
            tell({{"event", "receive"}, {"msg", msg.ToJson()}});
        });
        dvz::MsgLog::RegMessageStatusChangedCb([](const dvz::MessageStatusChangedResult &result) {
            // One result can carry several changes; each becomes an event of its own, so a test
            // can wait for a single conversation's change.
            for (const dvz::MessageStatusChanged &change : result.results)
                tell({{"event", "status"}, {"status", change.status},
                    {"session_id", QString::fromStdString(change.talk_id)},
                    {"time", qint64(change.msg_timetag)}});
        });
        dvz::Team::RegTeamEventCb([](const dvz::TeamEvent &event) {
            QJsonArray ids;
            for (const std::string &id : event.ids)
                ids.append(QString::fromStdString(id));
            tell({{"event", "team"}, {"id", event.notification_id}, {"code", event.res_code},
                {"tid", QString::fromStdString(event.team_id)},
                {"name", QString::fromStdString(event.team_info.GetName())}, {"ids", ids}});
        });
        dvz::User::RegUserNameCardChangedCb([](const std::list<dvz::UserNameCard> &cards) {
            QJsonArray list;
            for (const dvz::UserNameCard &card : cards)
                list.append(QJsonObject {{"accid", QString::fromStdString(card.accid)},
                    {"name", QString::fromStdString(card.name)}});
            tell({{"event", "cards"}, {"cards", list}});
        });
        dvz::VChat::SetCbFunc([](int type, int64_t channel, int code, const std::string &json) {
            // The JSON text is parsed first so that it nests as an object in the event instead of
            // arriving as an escaped string.
            tell({{"event", "vchat"}, {"type", type}, {"channel_id", qint64(channel)}, {"code", code},
                {"json", parsed(json)}});
        });
        dvz::Client::RegDisconnectCb([] { tell({{"event", "disconnect"}}); });
        dvz::Client::RegReloginCb([](const dvz::LoginRes &res) {
            tell({{"event", "relogin"}, {"code", res.res_code}});
        });
    }

    // Missing fields do not stop a command: text becomes an empty string and numbers fall back to
    // their default, so the test has to send complete commands.
    void run(const QJsonObject &command)
    {
        const QString cmd = command.value("cmd").toString();
        const auto text = [&command](const char *key) {
            return command.value(QLatin1String(key)).toString().toStdString();
        };
        if (cmd == "login") {
            // The callback may come once per login step, and each call is told as it is.
            // ImPersonProcess::login() picks out the one that settles the login.
            dvz::Client::Login("key", text("account"), text("password"), [](const dvz::LoginRes &res) {
                tell({{"event", "login"}, {"step", res.login_step}, {"code", res.res_code}});
            });
        } else if (cmd == "send_text") {
            const dvz::IMMessage msg = dvz::CreateTextMessage(
                text("to"), command.value("to_type").toInt(), dvz::Tool::GetUuid(), text("body"), {}, 0);
            // The id is made here, so it is told before the message is sent. The test can then
            // match the later "ack" or a "receive" on the other side to this message.
            tell({{"event", "sending"}, {"msg_id", QString::fromStdString(msg.client_msg_id)}});
            dvz::Talk::SendMsg(msg.ToJsonString());
        } else if (cmd == "receipt") {
            // An id that has not been received sends no receipt and tells no event.
            const auto found = m_received.constFind(command.value("client_msg_id").toString());
            if (found != m_received.constEnd())
                dvz::MsgLog::SendReceiptAsync(found->ToJsonString(), {});
        } else if (cmd == "call") {
            // Without a "mode" the call uses 2. The called person is named both as the session and
            // as the only entry of the uids.
            dvz::VChat::Start(command.value("mode").toInt(2), "视频通话邀请test", "test custom info",
                {{"session_id", command.value("to")}, {"uids", QJsonArray {command.value("to")}}});
        } else if (cmd == "call_answer") {
            // The channel id goes through a variant to a 64-bit number, as toInt() would give 0
            // for an id beyond the int range. Only an accepted call passes a JSON object; a
            // refusal passes an empty string.
            dvz::VChat::CalleeAck(command.value("channel_id").toVariant().toLongLong(),
                command.value("accept").toBool(),
                command.value("accept").toBool() ? std::string("{}") : std::string());
        } else if (cmd == "call_end") {
            dvz::VChat::End(QJsonDocument(QJsonObject {{"session_id", command.value("to")}})
                                .toJson(QJsonDocument::Compact)
                                .toStdString());
        } else if (cmd == "members") {
            const QString tid = command.value("tid").toString();
            // `tid` is captured by value because the answer may come after run() has returned and
            // its locals are gone.
            dvz::Team::QueryTeamMembersAsync(tid.toStdString(), false,
                [tid](const std::string &, int, const std::list<dvz::TeamMemberProperty> &members) {
                    QJsonArray ids;
                    for (const dvz::TeamMemberProperty &member : members)
                        ids.append(QString::fromStdString(member.accid));
                    tell({{"event", "members"}, {"tid", tid}, {"ids", ids}});
                });
        } else if (cmd == "quit") {
            // The event loop ends only from the logout's callback, so the logout is finished
            // before main goes on to the cleanup. If that takes over ten seconds,
            // ImPersonProcess::stop() kills the process.
            dvz::Client::Logout(3, [](int) { QCoreApplication::quit(); });
        } else {
            tell({{"event", "unknown"}, {"cmd", cmd}});
        }
    }

private:
    // Messages received so far by their client_msg_id, for "receipt"; entries stay until the
    // program ends.
    QMap<QString, dvz::IMMessage> m_received;
};

} // namespace

// Sets up the SDK, registers the callbacks, then serves commands from standard input and callbacks
// from one event loop until "quit" or the end of input. The exit code is 2 without a relay address
// and 1 when the SDK does not initialise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orv-imperson ws://127.0.0.1:<port>\n");
        return 2;
    }
    // Declared before `person`, so it is destroyed after it.
    orvtest::DvzSdkFixture sdk; // thread 0 is this one; the message log in a folder of its own
    dvz::SDKConfig config;
    config.use_private_server = true;
    config.default_link_address = {argv[1]};
    if (!dvz::Client::Init("key", "Darivaz", "", config))
        return 1;
    dvz::VChat::Init("");
    Person person;
    // The callbacks are registered before "ready" is told, so no command can run before its
    // results have somewhere to go.
    person.listen();
    QByteArray input;
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        // Reads the descriptor directly: a buffered stdio read could take several lines at once,
        // and the notifier would not fire again for those left in the buffer.
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit(); // the test went away
            return;
        }
        input.append(buffer, int(got));
        int end;
        // One read may hold several commands or part of one. Whole lines run in order and the
        // remainder waits in `input`, so a command may be longer than the 4096 bytes of the
        // buffer.
        while ((end = input.indexOf('\n')) >= 0) {
            const QJsonObject command = QJsonDocument::fromJson(input.left(end)).object();
            input.remove(0, end + 1);
            person.run(command);
        }
    });
    // ImPersonProcess::start() waits for this line. A command written before exec() begins simply
    // waits in the pipe.
    tell({{"event", "ready"}});
    const int code = app.exec();
    // Runs while `person` and `sdk` still exist, since the receive callback refers to `person`.
    dvz::Client::Cleanup("");
    return code;
}
