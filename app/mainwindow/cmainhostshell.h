// What the chat kit's host callbacks reach of the main window while it
// exists: restoring and minimising it, the user's own profile dialog, a chat
// with a person, and deleting a recent session in the kit. The kit's other
// requests (the cloud-file chooser, cards, pickers, image paging) go to
// windows this library does not hold; they are dropped here, as they are
// before the main window exists. Uploads go to the upload worker and the
// file check is the upload dialogs' own.
//
// The main window installs one while it lives. GUI thread only.
#pragma once

#include <data/hostcallbacks.h>

class CMainHostShell : public IHostShell
{
public:
    CMainHostShell();
    ~CMainHostShell();

    void restoreMainWindow() override;
    void minimizeMainWindow() override;
    void setUnreadState(int state) override;
    void showOwnProfile(qint64 personId) override;
    void openChatWithPerson(qint64 personId) override;
    void showCloudFileChooser() override { }
    void showContactCard(qint64) override { }
    void showTaskTeamCard(qint64, int) override { }
    void showImTeamCard(qint64, int) override { }
    void showContactPicker() override { }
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
