// The card of one person: avatar, name, account, occupation, mobile,
// landline, e-mail and contact group, with buttons to start a conversation,
// to add the person as a friend and to delete the friend, and a box that
// moves the friend to another of the user's groups. Opened by class name,
// then given the person with setUserId; it asks for the person's record and
// fills itself when the record arrives. Openers that chat in their own way
// connect signal_chatclicked; a card that navigates (setChatByNavigation)
// opens the conversation on the contacts page.
//
// Deleting waits for the service's answer: "删除成功" only once the service
// confirmed it, its message on a refusal; the card closes either way.
//
// GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>
#include <widgets/dialogs/cuserdialog.h>

class CElidedLabel;
class CLabel;
class QComboBox;
class QLabel;
class QPushButton;

class CContactInfoWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CContactInfoWidget(QWidget *parent = nullptr);

    void setUserId(qint64 id);
    qint64 userId() const { return m_userId; }
    void setChatByNavigation(bool on) { m_chatByNavigation = on; }
    void showPerson(const PersonBean &person);

    void fillGroupBox();

    QPushButton *chatButton() const { return m_chatButton; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QComboBox *groupBox() const { return m_groupBox; }

signals:
    void signal_chatclicked();

private slots:
    void onGetPersonInfo(qlonglong id);
    void onChatClicked();
    void onAddClicked();
    void onDeleteClicked();
    void onDeleteFriend();
    void onGroupChosen(int index);
    void onDeleteAnswer(qint64 personId, bool ok, const QString &message);
    void onRequestFailed(int type, const QVariant &tag, int code);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *addRow(QWidget *parent, const char *captionName, const QString &caption, const char *valueName);

    qint64 m_userId = 0;
    bool m_chatByNavigation = false;
    PersonBean m_person;
    CLabel *m_icon;
    QLabel *m_name;
    QLabel *m_account;
    QLabel *m_occupation;
    QLabel *m_phone;
    QLabel *m_landline;
    QLabel *m_email;
    QPushButton *m_chatButton;
    QPushButton *m_addButton;
    QPushButton *m_deleteButton;
    QComboBox *m_groupBox;
    bool m_filling = false;
    bool m_deleting = false;
};
