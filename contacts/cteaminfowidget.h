// The information dialog of one chat team: a discussion group (kind 4), a
// project (0) or a company (5). It shows the record's name, creation date and
// members; the record's manager may rename it and turn it into a project;
// every member may change the members and leave the chat.
//
// Opened by class name ("CTeamInfoWidget", "资料"), then given the record by
// showGroup (its id) or showGroupByTeamKey (the chat team's key). It asks the
// kind's manager for the record's details and fills itself from the refreshed
// cache when they arrive. A discussion group the manager's list lacks makes
// it ask for the list once and look again when it comes.
//
// A rename sends the record's current values for every field it does not
// change, so nothing is lost whatever the service does with "updateFields".
// The member change never names the user, nor the record's owner and
// managers (whom the panel cannot remove), and sends nothing unchanged.
//
// "转为项目" opens the team-to-project dialog of the projects library through
// the opener that library installs (windowopeners::teamToProject, which opens
// it over this dialog, for the record, its shown name and the member panel's
// value, and returns the opened window, whose closing closes this dialog too
// when it has a signal_close()); without one the button stays hidden.
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QVariant>

class CLabel;
class CLineEdit;
class CPersonShowWidget;
class QLabel;
class QPushButton;

class CTeamInfoWidget : public CUserDialog
{
    Q_OBJECT
public:
    enum Kind { ProjectKind = 0, ChatGroupKind = 4, CompanyKind = 5 };

    explicit CTeamInfoWidget(QWidget *parent = nullptr);

    void showGroup(qint64 id, int kind);
    void showGroupByTeamKey(qint64 key, int kind);

    const TaskBo &record() const { return m_record; }
    int kind() const { return m_kind; }
    QList<qint64> knownMemberIds() const { return m_knownMembers; }
    CPersonShowWidget *membersWidget() const { return m_members; }

public slots:
    void onTimer();
    void onResponseGetProjectDetial(qlonglong id);
    void onEditingFinished();
    void onUpdateMembers();
    void onQuitTeam();

private slots:
    void on_btnClose_clicked();
    void on_Btn_edit_clicked();
    void on_Btn_Del_clicked();
    void on_Btn_toProject_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildForm();
    bool lookUp(TaskBo &out) const;
    void reloadRecord();
    void fillView();
    void sendRename(const QString &name);
    void setShownName(const QString &name);

    int m_kind = 0;
    qint64 m_recordId = 0;
    qint64 m_teamKey = 0;
    bool m_askedForList = false;
    TaskBo m_record;
    QList<qint64> m_knownMembers;
    QVariant m_memberValue;
    QString m_newName;

    CLabel *m_icon = nullptr;
    QLabel *m_name = nullptr;
    CLineEdit *m_editor = nullptr;
    QPushButton *m_editButton = nullptr;
    QLabel *m_time = nullptr;
    QPushButton *m_toProjectButton = nullptr;
    QPushButton *m_leaveButton = nullptr;
    CPersonShowWidget *m_members = nullptr;
};
