// The dialog "新建部门": a name for a new department of a company. The name
// is sent trimmed; a name of blanks only cannot be confirmed. The
// departments manager shows the outcome and announces the new list.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class QLineEdit;
class QPushButton;

class CCreateDepartmentWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CCreateDepartmentWidget(QWidget *parent = nullptr);

    void setTeamId(qint64 teamId) { m_teamId = teamId; }
    qint64 teamId() const { return m_teamId; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *okButton() const { return m_okButton; }

private slots:
    void onNameTextChanged(const QString &text);
    void onOkBtnClicked();

private:
    qint64 m_teamId = 0;
    QLineEdit *m_nameEdit;
    QPushButton *m_okButton;
};
