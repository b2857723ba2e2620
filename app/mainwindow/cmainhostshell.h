// What the chat kit's host callbacks reach of the main window while it
// exists: restoring and minimising it, the user's own profile dialog, a chat
// with a person, and deleting a recent session in the kit. A chat's contact
// card, its group's information and the forward picker live in libraries
// that link this one: they fill the ChatWindows openers at start, and a
// request whose opener is missing is dropped, as it is before the main
// window exists. The cloud-file chooser, copying to the drive and image
// paging reach their windows through the kit's own callbacks. Uploads go to
// the upload worker and the file check is the upload dialogs' own.
//
// The main window installs one while it lives. GUI thread only.
#pragma once

#include <app/mainpages/mainwindowhooks.h>
#include <data/im/hostcallbacks.h>

#include <functional>

class CMainHostShell : public IHostShell
{
public:
    CMainHostShell();
    ~CMainHostShell();

    // Opens the windows a chat asks for.
    using ChatWindows = mainwindowhooks::ChatWindows;
    static void setChatWindows(ChatWindows windows);

    void restoreMainWindow() override;
    void minimizeMainWindow() override;
    void setUnreadState(int state) override;
    void showOwnProfile(qint64 personId) override;
    void openChatWithPerson(qint64 personId) override;
    void showCloudFileChooser() override { }
    void showContactCard(qint64 personId) override;
    void showTaskTeamCard(qint64 taskId, int tCategory) override;
    void showImTeamCard(qint64 teamId, int tCategory) override;
    void showContactPicker() override;
    void showCopyToCloud(const QList<qint64> &, const QString &) override { }
    void showNextImage() override { }
    void showPreviousImage() override { }
    void uploadFile(const QString &sessionId, const QString &uploadKey, const QString &path,
        intptr_t progressHandle) override;
    int checkUploadFile(const QString &path) override;
    void deleteRecentSession(int sessionType, qint64 id) override;

    // The kit's unread state as last told.
    int unreadState() const { return m_unreadState; }

private:
    int m_unreadState = 0;
};
