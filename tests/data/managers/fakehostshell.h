// A host shell that records what the host callbacks and the session list ask
// of the program's windows, the upload worker and the chat kit, one line per
// call ("name arg arg").
#pragma once

#include <data/im/hostcallbacks.h>

#include <QStringList>
#include <QThread>

// Stands in for the real windows: each override turns its arguments into one line of text and
// passes it to record(), so a test can compare the whole sequence of calls as strings. Nothing is
// shown, uploaded or deleted.
class FakeHostShell : public IHostShell
{
public:
    void restoreMainWindow() override { record(QStringLiteral("restore")); }
    void minimizeMainWindow() override { record(QStringLiteral("minimize")); }
    void setUnreadState(int state) override { record(QStringLiteral("unread %1").arg(state)); }
    void showOwnProfile(qint64 id) override { record(QStringLiteral("profile %1").arg(id)); }
    void openChatWithPerson(qint64 id) override { record(QStringLiteral("chat %1").arg(id)); }
    void showCloudFileChooser() override { record(QStringLiteral("cloud")); }
    void showContactCard(qint64 id) override { record(QStringLiteral("card %1").arg(id)); }
    void showTaskTeamCard(qint64 taskId, int category) override
    {
        record(QStringLiteral("taskteam %1 %2").arg(taskId).arg(category));
    }
    void showImTeamCard(qint64 teamId, int category) override
    {
        record(QStringLiteral("imteam %1 %2").arg(teamId).arg(category));
    }
    void showContactPicker() override { record(QStringLiteral("picker")); }
    void showCopyToCloud(const QList<qint64> &ids, const QString &name) override
    {
        QStringList texts;
        for (qint64 id : ids)
            texts.append(QString::number(id));
        // The ids are joined with commas, so ids 1 and 2 with the name x give "copy 1,2 x".
        record(QStringLiteral("copy %1 %2").arg(texts.join(QLatin1Char(',')), name));
    }
    void showNextImage() override { record(QStringLiteral("next")); }
    void showPreviousImage() override { record(QStringLiteral("previous")); }
    void uploadFile(const QString &session, const QString &key, const QString &path, intptr_t handle) override
    {
        // The handle is written as an unsigned number, so -1 would read 18446744073709551615.
        record(QStringLiteral("upload %1 %2 %3 %4").arg(session, key, path).arg(qulonglong(handle)));
    }
    int checkUploadFile(const QString &path) override
    {
        record(QStringLiteral("check %1").arg(path));
        // The answer is whatever the test put into checkResult beforehand, whichever path is asked
        // about.
        return checkResult;
    }
    void deleteRecentSession(int type, qint64 id) override
    {
        record(QStringLiteral("delete %1 %2").arg(type).arg(id));
    }

    QStringList calls;
    QList<QThread *> threads; // the thread of each call
    int checkResult = 0;

private:
    // Appends to both lists together, so calls[i] was made on threads[i]. It runs on the caller's
    // own thread and takes no lock, so calls from different threads must not overlap.
    void record(const QString &call)
    {
        calls.append(call);
        threads.append(QThread::currentThread());
    }
};
