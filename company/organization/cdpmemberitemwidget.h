// One member row of the department view: avatar, name, the company role
// badge ("公司负责人" / "公司管理员"), the department-manager badge, account
// and occupation, a chat button shown while the mouse is over the row and a
// "..." button for the member menu. A press on the row opens the member's
// contact card. Badges and the "..." button follow the record of the company
// the row belongs to (handed down by the view, not the current company) and
// the logged-in user's rights in it.
//
// GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>

#include <QWidget>

class CElidedLabel;
class CLabel;
class QLabel;
class QPushButton;

class CDpMemberItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 72;

    explicit CDpMemberItemWidget(QWidget *parent = nullptr);

    // The rows' looks. A list of many rows sets it once on itself (rows
    // inherit it; a style sheet per row makes each row slow to build); a row
    // without such a list sets it on itself.
    static QString styleSheetText();

    void setTeamId(qint64 teamId) { m_teamId = teamId; }
    qint64 teamId() const { return m_teamId; }
    void setMember(qint64 personId, qint64 departmentManagerId);
    void setDepartmentManager(qint64 departmentManagerId);
    qint64 personId() const { return m_personId; }

    QPushButton *chatButton() const { return m_chatButton; }
    QPushButton *settingButton() const { return m_settingButton; }
    QLabel *roleBadge() const { return m_roleBadge; }
    QLabel *managerBadge() const { return m_managerBadge; }

signals:
    void signal_settingclicked(qint64 personId);

public slots:
    void onBtnChatClicked();

private slots:
    void onBtnSettingClicked();
    void onGetPersonInfo(qlonglong personId);

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateRoleBadges();
    void updateSettingButton();
    void showPerson(const PersonBean &person);

    qint64 m_teamId = 0;
    qint64 m_personId = 0;
    qint64 m_departmentManagerId = 0;
    PersonBean m_person;

    QWidget *m_nameBox;
    CLabel *m_icon;
    CElidedLabel *m_name;
    QLabel *m_roleBadge;
    QLabel *m_managerBadge;
    CElidedLabel *m_account;
    CElidedLabel *m_occupation;
    QPushButton *m_chatButton;
    QPushButton *m_settingButton;
};
