// The host callbacks: the sixteen plain functions through which the chat kit
// reaches the Qt client (new messages, recent sessions, cards, the cloud-file
// chooser, the forward picker, copying to the cloud drive, uploads, the
// file-type check, restoring or minimising the main window).
//
// They are thin: each turns the kit's arguments (UTF-8 std::strings, decimal
// id texts, plain numbers) into Qt values and hands them to the manager or
// window that owns the feature. The data library links no widget and no chat
// kit, so what lies there goes through IHostShell, which the program installs
// when its main window exists (and removes before it goes): windows, the
// upload worker, the file check and the kit's own recent list. Without a
// shell the callbacks that need the main window do nothing (false where a
// result is expected); uploads are dropped, the file check refuses (4).
//
// Threads: the kit calls them on its user-interface thread, which is the Qt
// GUI thread. A call from any other thread is posted to the GUI thread with
// copies of its arguments, through a queue of the kit's base library
// (kitbase::UiMessageLoop) that hands them over under a standard lock, which
// ThreadSanitizer sees; the two callbacks with a result
// (onImShowContactCard, onImCheckUploadFile) then wait for it, so the GUI
// thread must never wait on the thread that calls them. Once the application
// ends, a waiting call returns what it returns without a shell (false, 4)
// and later calls from other threads are dropped. The shell pointer is set
// and read on the GUI thread only.
#pragma once

#include <data/im/imhostrecords.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <string>

// What the host callbacks and the session list need of the program's windows,
// the upload worker and the chat kit. Implemented by the program.
class IHostShell
{
public:
    virtual void restoreMainWindow() = 0;
    virtual void minimizeMainWindow() = 0;
    virtual void setUnreadState(int state) = 0;
    virtual void showOwnProfile(qint64 personId) = 0;
    // Navigation 12 (recent chats), sub id 0, the person, payload {1, 0}.
    virtual void openChatWithPerson(qint64 personId) = 0;
    virtual void showCloudFileChooser() = 0;
    // The contact card, opened from a chat (its chat button navigates).
    virtual void showContactCard(qint64 personId) = 0;
    virtual void showTaskTeamCard(qint64 taskId, int tCategory) = 0;
    virtual void showImTeamCard(qint64 teamId, int tCategory) = 0;
    virtual void showContactPicker() = 0;
    // The copy-to chooser with its title "保存到".
    virtual void showCopyToCloud(const QList<qint64> &ids, const QString &name) = 0;
    virtual void showNextImage() = 0;
    virtual void showPreviousImage() = 0;
    virtual void uploadFile(
        const QString &sessionId, const QString &uploadKey, const QString &path, intptr_t progressHandle)
        = 0;
    // checkUploadFileType of the path.
    virtual int checkUploadFile(const QString &path) = 0;
    // Asks the kit to delete a recent session (type 0 one-to-one, 1 team).
    virtual void deleteRecentSession(int sessionType, qint64 id) = 0;

protected:
    ~IHostShell() = default;
};

namespace hostcallbacks {

// Installs the shell (null: the main window is gone). GUI thread.
void setShell(IHostShell *shell);
IHostShell *shell();

// Asks the kit to delete a recent session; nothing without a shell.
void deleteRecentSession(int sessionType, qint64 id);

} // namespace hostcallbacks

void onImNewMessage(const HostChatMessage &message);
// The chat kit's JSON record of a new message ("session_type", "msg_type",
// "at_me", "sender", "receiver", "attach", "text", "team_custom",
// "tCategory", "taskId"), read into a HostChatMessage; a text that is no
// JSON object is dropped.
void onImNewMessageRecord(const std::string &record);
void onImShowUserInfo(const std::string &accountId, const std::string &unused);
void onImShowMainWindow(bool restore);
void onImUnreadState(int state);
void onImUserInfoChanged(const std::string &accountId, const std::string &name, const std::string &avatar);
void onImSelectCloudFile(const std::string &unused);
bool onImShowContactCard(const std::string &accountId);
void onImShowTeamInfo(const std::string &teamId, const std::string &teamCustom);
void onImTeamInfoChanged(const std::string &teamId, const std::string &name);
void onImImagePaging(bool next);
void onImForwardMessage(const std::string &unused);
void onImCopyToCloud(const std::string &unused, const std::string &ids, const std::string &name);
void onImUploadFiles(const std::string &sessionId, const std::string &uploadKey, const std::string &path,
    intptr_t progressHandle);
int onImCheckUploadFile(const std::string &path);
void onImRecentSessions(const RecentSessionRecordList &persons, const RecentSessionRecordList &teams);
void onImSessionChanged(const RecentSessionRecord &session);
