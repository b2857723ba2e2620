// CSetApproverItem: one candidate in the approver picker: a check box, the
// avatar and the name, marked "（公司负责人）" or "（公司管理员）". It keeps the
// candidate's person id (to match a preselection) and approver id (its
// member entry, what the picker hands back).
//
// GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>

#include <QWidget>

class CLabel;
class QCheckBox;
class QLabel;

class CSetApproverItem : public QWidget
{
    Q_OBJECT
public:
    // Company roles, in the order the picker lists them.
    static constexpr int kHead = 0;
    static constexpr int kAdministrator = 1;
    static constexpr int kMember = 2;

    explicit CSetApproverItem(QWidget *parent = nullptr);

    // candidateName: the candidate's own name, shown when the users
    // manager does not know the person.
    void setPerson(qint64 personId, int companyRole, const QString &candidateName = QString());
    void setApproverId(qint64 id) { m_approverId = id; }
    qint64 approverId() const { return m_approverId; }
    qint64 personId() const { return m_personId; }
    bool isChecked() const;
    // Without a click: nothing is emitted.
    void setChecked(bool checked);

    QCheckBox *checkBox() const { return m_check; }
    QLabel *nameLabel() const { return m_name; }

signals:
    void signal_checkstatechanged(bool checked);

public slots:
    void onCheckStateChanged(bool checked);

private:
    qint64 m_personId = 0;
    qint64 m_approverId = 0;
    PersonBean m_person;
    QCheckBox *m_check;
    CLabel *m_avatar;
    QLabel *m_name;
};
