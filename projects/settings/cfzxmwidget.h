// CFzxmWidget: the dialog "复制项目" of the project page's project, for its
// person in charge. The user names the copy, chooses its owner (the user or
// one of the user's companies; a sub-project's copy stays under the same
// parent) and what goes with it (task groups, files, members). The dialog
// first asks what the project holds and greys the options for what it has
// not; an answer about another project is ignored. An empty name gives a
// tip and keeps the dialog; the copy is sent and the dialog closes, the tip
// "已成功复制项目" shows when the service accepts, its message when it
// refuses.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QVariant>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

namespace projectsettings {
class CompanyChoices;
}

class CFzxmWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CFzxmWidget(QWidget *parent = nullptr);
    ~CFzxmWidget() override;

    void setProjectId(qint64 projectId);

    QLineEdit *nameEdit() const { return m_name; }
    QRadioButton *personalButton() const { return m_personal; }
    QList<QRadioButton *> companyButtons() const;
    QRadioButton *companyButton(qint64 companyId) const;
    QLabel *parentLabel() const { return m_parentLabel; }
    QCheckBox *groupsBox() const { return m_groups; }
    QCheckBox *filesBox() const { return m_files; }
    QCheckBox *membersBox() const { return m_members; }

public slots:
    void onBtnOkClicked();
    void onResponseGetProjects();
    // What the project manager says a copy could take along: options with
    // nothing to copy are greyed out, for this dialog's project only.
    void onResponseCopyProject(qlonglong projectId, bool ok, int fileCount, int groupCount);

private:
    qint64 m_projectId = 0;
    TaskBo m_project;
    QLineEdit *m_name;
    QRadioButton *m_personal;
    QLabel *m_parentLabel;
    QVBoxLayout *m_ownerLayout;
    projectsettings::CompanyChoices *m_companies;
    QCheckBox *m_groups;
    QCheckBox *m_files;
    QCheckBox *m_members;
};
