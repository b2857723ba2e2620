// The card of one project member in the project page's members tab:
// picture, name, a badge for the project's admins, account, occupation and
// buttons for the member's work overview, for evaluating the member and for
// a one-to-one chat. Which buttons show depends on the viewer's role in the
// project. A press on the picture or the name opens the contact card (the
// contacts library's, through its opener in app/mainpages/windowopeners.h).
//
// The work-overview and evaluation dialogs are opened through the opener
// that the members tab's registration installs (setDialogOpener,
// memberstabregistration.cpp); until it has, those two buttons stay hidden
// rather than offer something that cannot open.
//
// GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>
#include <core/records/taskbo.h>

#include <QWidget>

#include <functional>

class CElidedLabel;
class CLabel;
class QLabel;
class QPushButton;

class CMemberItem : public QWidget
{
    Q_OBJECT
public:
    // Opens the dialog of the given class name ("CGzkkWidget",
    // "CCypjWidget") for a member id.
    using DialogOpener = std::function<void(const QString &className, qint64 memberId)>;
    static void setDialogOpener(DialogOpener opener);

    explicit CMemberItem(QWidget *parent = nullptr);

    void setProject(const TaskBo &project) { m_project = project; }
    void setMember(TaskMemberBean member);
    qint64 memberId() const { return m_memberId; }

    QString nameText() const;
    QString accountText() const;
    QString occupationText() const;
    QString badgeText() const;
    bool badgeShown() const;
    bool overviewShown() const;
    bool evaluationShown() const;
    bool chatShown() const;
    CLabel *pictureLabel() const { return m_picture; }
    CElidedLabel *nameLabel() const { return m_name; }

public slots:
    void onBtnChatClicked();
    void onBtnGzgkClicked();
    void onBtnCypjClicked();
    void onGetPersonInfo(qlonglong id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PersonBean lookUpPerson() const;
    void showPerson(const PersonBean &person);
    void updateRoleBadge();
    void updateButtons();

    TaskBo m_project;
    TaskMemberBean m_member;
    qint64 m_memberId = 0;
    CLabel *m_picture;
    CElidedLabel *m_name;
    QLabel *m_badge;
    QLabel *m_account;
    QPushButton *m_overview;
    QPushButton *m_evaluation;
    QPushButton *m_chat;
    CElidedLabel *m_occupation;
};
