// CTeamToProject: the dialog "转为项目" that turns a chat team into a
// project: its name, an optional description and dates (each folded behind
// a button until asked for), the level and the owner (the user or one of
// the user's companies), with the team's members as the project's
// participants, in one request. A blank name or an end before the start
// gives a tip and keeps the dialog. The chat team's information dialog
// opens it (through the opener this library registers when the program
// starts) and closes itself on signal_close.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QVariant>

class CDateEdit;
class CLimitLineEdit;
class CLimitTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

namespace projectsettings {
class CompanyChoices;
}

class CTeamToProject : public CUserDialog
{
    Q_OBJECT
public:
    explicit CTeamToProject(QWidget *parent = nullptr);
    ~CTeamToProject() override;

    // Opens the dialog over `opener` (the chat team's information dialog)
    // for the team's record, its shown name and its members; null when the
    // window registry opened nothing.
    static CTeamToProject *open(
        QWidget *opener, qint64 recordId, const QString &name, const QVariant &members);

    void setCompanyId(qint64 id);
    void setTeamName(const QString &name);
    void setTeamData(const QVariant &data);

    CLimitLineEdit *nameEdit() const { return m_name; }
    CLimitTextEdit *descriptionEdit() const { return m_description; }
    CDateEdit *startDate() const { return m_start; }
    CDateEdit *endDate() const { return m_end; }
    QRadioButton *levelButton(int level) const;
    QRadioButton *personalButton() const { return m_personal; }
    QRadioButton *companyButton(qint64 companyId) const;
    QList<QRadioButton *> companyButtons() const;

signals:
    void signal_close();

public slots:
    void on_Btn_miaoshu_clicked();
    void on_Btn_time_clicked();
    void on_sendBtn_clicked();
    void onResponseGetProjects();
    void onStartDateChanged(const QDate &date);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_teamId = 0;
    QString m_teamName;
    QVariant m_teamData;
    CLimitLineEdit *m_name;
    QStackedWidget *m_descriptionArea;
    QStackedWidget *m_dateArea;
    CLimitTextEdit *m_description;
    CDateEdit *m_start;
    CDateEdit *m_end;
    QRadioButton *m_levels[3];
    QRadioButton *m_personal;
    projectsettings::CompanyChoices *m_companies;
};
