#include <data/im/hostcallbacks.h>

#include <core/cjsonhelper.h>
#include <core/records/readerutil.h>
#include <data/im/cmessagemanager.h>
#include <data/im/csessionmanager.h>
#include <data/organisation/cusermanager.h>
#include <platform/kitbase/uimessageloop.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace {

IHostShell *g_shell = nullptr; // GUI thread only

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

qint64 idOf(const std::string &text)
{
    bool ok = false;
    const qint64 id = QByteArray::fromStdString(text).trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The queue through which calls from other threads reach the GUI thread: the
// kit's own GUI-thread loop, whose tasks pass under a standard lock and whose
// queued call only wakes that thread. Made on the GUI thread as each
// application starts and quit as it ends, which drops the tasks not run (a
// waiting caller then gets its fallback). Never deleted: a late caller may
// still hold it, and a quit queue refuses its posts.
std::atomic<kitbase::UiMessageLoop *> g_guiQueue {nullptr};

void quitGuiQueue()
{
    if (kitbase::UiMessageLoop *queue = g_guiQueue.load(std::memory_order_acquire))
        queue->Quit();
}

void makeGuiQueue()
{
    kitbase::UiMessageLoop *queue = g_guiQueue.load(std::memory_order_acquire);
    if (!queue || queue->IsQuitting())
        g_guiQueue.store(new kitbase::UiMessageLoop, std::memory_order_release);
    qAddPostRoutine(quitGuiQueue);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(makeGuiQueue)

namespace {

// False when the task was not queued (no application, or it is ending).
bool postToGui(kitbase::Closure task)
{
    kitbase::UiMessageLoop *queue = g_guiQueue.load(std::memory_order_acquire);
    return queue && queue->PostTask(std::move(task));
}

// Runs fn on the GUI thread: at once there, else posted with its copies.
template <typename Fn>
void onGui(Fn fn)
{
    if (onGuiThread())
        fn();
    else
        postToGui(std::move(fn));
}

// As onGui, waiting for the result when called from another thread. The wait
// ends when the task has run or when the queue dropped it unrun (the
// application ended): the result is then `fallback`.
template <typename Result, typename Fn>
Result onGuiWaiting(Fn fn, Result fallback)
{
    if (onGuiThread())
        return fn();
    struct Reply
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false; // guarded by mutex
        Result result; // guarded by mutex
    };
    // Held by the task's copies only: the last one to go, run or not, ends the wait.
    class Ender
    {
    public:
        explicit Ender(std::shared_ptr<Reply> reply)
            : m_reply(std::move(reply))
        {
        }
        ~Ender()
        {
            std::lock_guard<std::mutex> lock(m_reply->mutex);
            m_reply->done = true;
            m_reply->ended.notify_all();
        }
        Reply &reply() const { return *m_reply; }

    private:
        std::shared_ptr<Reply> m_reply;
    };
    auto reply = std::make_shared<Reply>();
    reply->result = fallback;
    {
        auto ender = std::make_shared<Ender>(reply);
        postToGui([fn = std::move(fn), ender]() mutable {
            Result result = fn();
            std::lock_guard<std::mutex> lock(ender->reply().mutex);
            ender->reply().result = std::move(result);
        });
    }
    std::unique_lock<std::mutex> lock(reply->mutex);
    reply->ended.wait(lock, [&reply] { return reply->done; });
    return reply->result;
}

} // namespace

namespace hostcallbacks {

void setShell(IHostShell *shell)
{
    g_shell = shell;
}

IHostShell *shell()
{
    return g_shell;
}

void deleteRecentSession(int sessionType, qint64 id)
{
    if (g_shell)
        g_shell->deleteRecentSession(sessionType, id);
}

} // namespace hostcallbacks

void onImNewMessage(const HostChatMessage &message)
{
    onGui([message] {
        // Before the main window exists nobody shows or counts messages.
        if (g_shell)
            CMessageManager::instance()->onNewMessage(message);
    });
}

void onImNewMessageRecord(const std::string &record)
{
    QVariantMap map;
    if (!CJsonHelper::parseJson(map, QByteArray::fromStdString(record)))
        return;
    auto text = [&map](const char *key) { return map.value(QLatin1String(key)).toString().toStdString(); };
    HostChatMessage message;
    message.sessionType = readerutil::toInt32(map.value(QStringLiteral("session_type")));
    message.messageType = readerutil::toInt32(map.value(QStringLiteral("msg_type")));
    message.mentioned = map.value(QStringLiteral("at_me")).toBool() ? 1 : 0;
    message.senderId = text("sender");
    message.sessionId = text("receiver");
    message.attachment = text("attach");
    message.content = text("text");
    message.teamCustom = text("team_custom");
    message.teamCategory = readerutil::toInt32(map.value(QStringLiteral("tCategory")));
    message.teamTaskId = readerutil::toInt64(map.value(QStringLiteral("taskId")));
    onImNewMessage(message);
}

void onImShowUserInfo(const std::string &accountId, const std::string &)
{
    const qint64 personId = idOf(accountId);
    onGui([personId] {
        if (!g_shell)
            return;
        CUserManager *users = CUserManager::instance();
        if (users->isCurrentUser(personId)) {
            g_shell->showOwnProfile(personId);
            return;
        }
        g_shell->openChatWithPerson(personId);
        // A partner the client does not know goes into the strangers group.
        PersonBean person;
        if (!users->personById(personId, person, false) && users->groupIdByType(3) != -1)
            users->AddStrangerForce(personId);
    });
}

void onImShowMainWindow(bool restore)
{
    onGui([restore] {
        if (!g_shell)
            return;
        if (restore)
            g_shell->restoreMainWindow();
        else
            g_shell->minimizeMainWindow();
    });
}

void onImUnreadState(int state)
{
    onGui([state] {
        if (g_shell)
            g_shell->setUnreadState(state);
    });
}

void onImUserInfoChanged(const std::string &accountId, const std::string &name, const std::string &avatar)
{
    const qint64 personId = idOf(accountId);
    const QString personName = fromUtf8(name);
    const QString avatarUrl = fromUtf8(avatar);
    onGui([personId, personName, avatarUrl] {
        CUserManager::instance()->updatePersonFromIM(personId, personName, avatarUrl);
    });
}

void onImSelectCloudFile(const std::string &)
{
    onGui([] {
        if (g_shell)
            g_shell->showCloudFileChooser();
    });
}

bool onImShowContactCard(const std::string &accountId)
{
    const qint64 personId = idOf(accountId);
    return onGuiWaiting(
        [personId] {
            if (!g_shell)
                return false;
            g_shell->showContactCard(personId);
            return true;
        },
        false);
}

void onImShowTeamInfo(const std::string &teamId, const std::string &teamCustom)
{
    const qint64 chatTeamId = idOf(teamId);
    const QByteArray custom = QByteArray::fromStdString(teamCustom);
    onGui([chatTeamId, custom] {
        if (!g_shell)
            return;
        QVariantMap map;
        CJsonHelper::parseJson(map, custom);
        const int tCategory = readerutil::toInt32(map.value(QStringLiteral("tCategory")));
        const qint64 taskId = readerutil::toInt64(map.value(QStringLiteral("taskId")));
        // A company's team shows the company's card, as discussion groups and
        // projects show theirs.
        if (taskId != 0)
            g_shell->showTaskTeamCard(taskId, tCategory);
        else
            g_shell->showImTeamCard(chatTeamId, tCategory);
    });
}

void onImTeamInfoChanged(const std::string &teamId, const std::string &name)
{
    const qint64 chatTeamId = idOf(teamId);
    const QString teamName = fromUtf8(name);
    onGui([chatTeamId, teamName] {
        if (g_shell)
            CSessionManager::instance()->updateTeamName(chatTeamId, teamName);
    });
}

void onImImagePaging(bool next)
{
    onGui([next] {
        if (!g_shell)
            return;
        if (next)
            g_shell->showNextImage();
        else
            g_shell->showPreviousImage();
    });
}

void onImForwardMessage(const std::string &)
{
    onGui([] {
        if (g_shell)
            g_shell->showContactPicker();
    });
}

void onImCopyToCloud(const std::string &, const std::string &ids, const std::string &name)
{
    QList<qint64> idList;
    const QStringList parts = fromUtf8(ids).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        idList.append(part.trimmed().toLongLong());
    const QString title = fromUtf8(name);
    onGui([idList, title] {
        if (g_shell)
            g_shell->showCopyToCloud(idList, title);
    });
}

void onImUploadFiles(const std::string &sessionId, const std::string &uploadKey, const std::string &path,
    intptr_t progressHandle)
{
    const QString session = fromUtf8(sessionId);
    const QString key = fromUtf8(uploadKey);
    const QString localPath = fromUtf8(path);
    onGui([session, key, localPath, progressHandle] {
        if (g_shell)
            g_shell->uploadFile(session, key, localPath, progressHandle);
    });
}

int onImCheckUploadFile(const std::string &path)
{
    const QString localPath = fromUtf8(path);
    return onGuiWaiting([localPath] { return g_shell ? g_shell->checkUploadFile(localPath) : 4; }, 4);
}

void onImRecentSessions(const RecentSessionRecordList &persons, const RecentSessionRecordList &teams)
{
    onGui([persons, teams] { CSessionManager::instance()->setRecentSessions(persons, teams); });
}

void onImSessionChanged(const RecentSessionRecord &session)
{
    onGui([session] { CSessionManager::instance()->updateSession(session); });
}
