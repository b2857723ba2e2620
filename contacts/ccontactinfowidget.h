// The card of one person: avatar, name, account, occupation, mobile,
// landline and e-mail, with a button that starts a conversation. Opened by
// class name, then given the person with setUserId; it asks for the
// person's record and fills itself when the record arrives. Openers that
// chat in their own way connect signal_chatclicked; a card that navigates
// (setChatByNavigation) opens the conversation on the contacts page.
// The contact-group box and the friend buttons come with the address book.
//
// GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>
#include <widgets/cuserdialog.h>

class CElidedLabel;
class CLabel;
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

    QPushButton *chatButton() const { return m_chatButton; }

signals:
    void signal_chatclicked();

private slots:
    void onGetPersonInfo(qlonglong id);
    void onChatClicked();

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
};
