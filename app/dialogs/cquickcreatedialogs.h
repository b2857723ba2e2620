// The three dialogs of quick create, in the least form the shell needs until
// the address book and project pages bring their full ones: each shows its
// title and the fields its request needs, sends that request itself and
// closes without waiting (the managers take the answer).
//
//  - CAddFriendWidget "添加好友": a mobile number is looked up
//    ("findPersonByUName"); the person found can be sent a friend request
//    with a verification text into the default contact group.
//  - CAddChatGroupWidget "新建群组": a discussion group (a task of category 4)
//    with the user as its manager.
//  - CCreateProjectWidget "新建项目": the new-project dialog of the projects
//    page (app/newproject/ccreateprojectwidget.h).
//
// GUI thread only; the search answer comes from the web service queued.
#pragma once

#include <core/records/organisationrecords.h>

#include <app/newproject/ccreateprojectwidget.h>
#include <widgets/cuserdialog.h>

#include <QVariantMap>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

// An 11-digit mobile number starting with 1, blanks around it allowed.
bool isMobileNumber(const QString &text);

class CAddFriendWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CAddFriendWidget(QWidget *parent = nullptr);
    QString tipText() const;
    int currentPage() const;

private slots:
    void onSearchBtnClicked();
    void onResponseSearchFriend(const QVariant &tag, const QVariantMap &reply);
    void onApplyBtnClicked();

private:
    QStackedWidget *m_pages;
    QLineEdit *m_number;
    QLabel *m_tip;
    QLabel *m_name;
    QLineEdit *m_message;
    QPushButton *m_apply;
    qint64 m_foundId = 0;
    bool m_searching = false;
};

class CAddChatGroupWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CAddChatGroupWidget(QWidget *parent = nullptr);

private slots:
    void onOkBtnClicked();

private:
    QLineEdit *m_name;
    QPushButton *m_ok;
};
