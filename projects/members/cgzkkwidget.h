// CGzkkWidget: the modal "work overview" of one member in the project the
// project page shows: avatar, name and gender from the local contact, the
// number of the member's tasks, how many are unfinished, and a round figure
// with the finished share in percent. Opened from a member card by
// ShowWidgetByName("CGzkkWidget"), then setMember. It reads only: one query
// through the projects manager; only the answer for the member shown is
// applied. A reply that counts more finished tasks than tasks shows nothing
// unfinished and a full figure.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QVariant>
#include <QVariantMap>

class CLabel;
class CRoundProgressBar;
class QLabel;

class CGzkkWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CGzkkWidget(QWidget *parent = nullptr);

    // Shows the member of the current project and asks for the counts;
    // nothing for a person the users manager does not know.
    void setMember(qint64 memberId);

    qint64 memberId() const { return m_memberId; }
    CRoundProgressBar *progress() const { return m_progress; }
    QString totalText() const;
    QString unfinishedText() const;
    QString nameText() const;

public slots:
    // The counts the project manager read: shown only when they answer this
    // dialog's member and project.
    void onResponseCxGzgk(qlonglong personId, bool ok, int total, int done, qlonglong answeredPersonId,
        qlonglong answeredProjectId);

private:
    qint64 m_memberId = 0;
    qint64 m_projectId = 0;
    CLabel *m_avatar;
    QLabel *m_name;
    QLabel *m_sex;
    CRoundProgressBar *m_progress;
    QLabel *m_total;
    QLabel *m_unfinished;
};
