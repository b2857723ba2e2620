// The account and general settings page of the main window: a frameless
// child laid over the main window below its title bar, with three tabs:
// "账号信息" (the avatar and the user's profile, edited in place and saved to
// the service by a press on the card's background, by Return in a field and
// when the page is left), "账号安全" (the login
// mobile number and the change-password dialog) and "通用设置" (five
// switches kept in config_table and userdata.data).
//
// At most one page exists; it lives until its back button or a navigation of
// the main window closes it. GUI thread only.
#pragma once

#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>
#include <data/organisation/profileupdate.h>

#include <QList>
#include <QPixmap>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class CMoreWidget;
}

class CMoreWidget : public QWidget
{
    Q_OBJECT
public:
    // The open page; when none is open, a new one over the main window.
    // Null when there is no main window.
    static CMoreWidget *instance();
    static bool isOpen();
    // Saves what was typed and closes the open page.
    static void closePage();
    static void fitToMainWindow(int width, int height);

    // The change-password dialog belongs to the login code; it hands its
    // maker here. Without one the page's "修改密码" button is disabled.
    static void setPasswordDialogFactory(std::function<QWidget *()> factory);

    explicit CMoreWidget(QWidget *parent = nullptr);
    ~CMoreWidget() override;

    void showAccountTab();
    int currentTab() const;

    // The user picked a picture (chooseAvatar asks with a file dialog).
    void useAvatarFile(const QString &path);
    // A press on the card's background, Return in a field or leaving the
    // page: saves changed profile fields. A refused landline or e-mail shows
    // its tip; staying, nothing is sent and the typed texts wait to be
    // mended, while `leaving` sends the other changes and keeps the refused
    // field's stored value. False when a check refused a field.
    bool savePersonalInfo(bool leaving = false);

signals:
    void signal_close();

private slots:
    void on_account_clicked(bool checked);
    void on_passwordBtn_clicked(bool checked);
    void on_settingBtn_clicked(bool checked);
    void on_promptTone_clicked(bool on);
    void on_exitSysIcon_clicked(bool on);
    void on_moveSysIcon_clicked(bool on);
    void on_autoLogin_clicked(bool on);
    void on_dtBalloonTip_clicked(bool on);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void onResponseTempUploadDoc(
        const QString &guid, bool ok, const QList<DocumentRecord> &records, const QString &message);
    void onResponseUploadDoc(const QVariant &tag, const QVariantMap &reply);
    void onResponseUpdateUserInfo(qlonglong personId, bool ok, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void deletePage();
    void showTab(int index);
    void loadSwitches();
    void loadPersonalInfo();
    // An empty or well-formed landline, e-mail.
    bool landlineAccepted() const;
    bool emailAccepted() const;
    void chooseAvatar();
    void uploadAvatar(const QString &path);
    void confirmUploadedAvatar();
    void updatePersonWithAvatar();
    ProfileUpdate profileUpdate(const QString &name) const;
    // 0 "男", 1 "女"; the record's own value while neither is picked.
    int chosenSex(const PersonBean &person) const;
    void sendProfile(const ProfileUpdate &profile);

    std::unique_ptr<Ui::CMoreWidget> ui;
    QList<DocumentRecord> m_uploadedAvatars;
    bool m_uploadPending = false;
    bool m_nameChanged = false;
    // A profile update is on its way; its answer shows "修改成功".
    bool m_updatePending = false;
    ProfileUpdate m_lastSent;
    QPixmap m_chosenPicture;
};
