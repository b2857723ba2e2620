// The dialog "添加好友": the user looks up another member by mobile number
// and sends him a friend request (a verification) with the contact group the
// new friend is to join and a short verification text. For people who have
// not joined the service it shows the user's invitation link, ready to copy.
//
// Pages: 0 search (number, tip, invitation link), 1 the person found,
// 2 completion, 3 verification (group and text). Openers that already know
// the person use searchAccount (send-verification mode: the found person
// goes straight to the verification page) or addPerson.
//
// The red line under the number answers the number searched: typing another
// number takes it away (and drops an answer still on its way).
//
// The verification waits for the service: "验证已发送，等待对方通过！" shows and
// the dialog closes only when the service accepted the request; a refusal
// shows the service's message and keeps the dialog open. A request never
// names a group that does not exist: without a "我的好友" group the first of
// the user's groups is offered first.
//
// GUI thread only; the answers come from the web service queued.
#pragma once

#include <core/records/organisationrecords.h>

#include <widgets/dialogs/cuserdialog.h>

#include <QVariantMap>

class CLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextEdit;

// An 11-digit mobile number starting with 1 (ASCII digits), blanks around it allowed.
bool isMobileNumber(const QString &text);

class CAddFriendWidget : public CUserDialog
{
    Q_OBJECT
public:
    enum Page { SearchPage = 0, FoundPage = 1, CompletePage = 2, VerifyPage = 3 };

    explicit CAddFriendWidget(QWidget *parent = nullptr);

    void searchAccount(const QString &account, bool autoAdd);
    void addPerson(const PersonBean &person);

    QString tipText() const;
    int currentPage() const;
    QComboBox *groupBox() const { return m_groups; }
    QTextEdit *verifyEdit() const { return m_verify; }
    QPushButton *applyButton() const { return m_apply; }

public slots:
    void onCloseBtnClicked();
    void onSearchBtnClicked();
    void onReSearchBtnClicked();
    void onAddBtnClicked();
    void onCompleteBtnClicked();
    void onBtnCopyLinkClicked();
    void onResponseSearchFriend(const QVariant &tag, const QVariantMap &reply);
    void on_textEdit_textChanged();
    void on_applyBtn_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onResponseAddFriend(qlonglong personId, bool ok, const QString &message);
    void onNumberEdited();

private:
    bool checkAndSearch();
    void fillGroups();
    void showTip(const QString &text);

    QStackedWidget *m_pages;
    QLabel *m_title;
    QLineEdit *m_number;
    QLabel *m_tip;
    QLineEdit *m_link;
    CLabel *m_icon;
    QLabel *m_name;
    QLabel *m_account;
    QComboBox *m_groups;
    QTextEdit *m_verify;
    QPushButton *m_apply;
    QPushButton *m_again3;
    PersonBean m_found;
    bool m_pendingFoundPage = false;
    bool m_autoAdd = false;
    bool m_searching = false;
    bool m_sending = false;
};
