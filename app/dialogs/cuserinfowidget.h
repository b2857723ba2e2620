// "个人信息": the signed-in user edits nickname, sex, occupation, e-mail and
// office telephone, and may replace the avatar with a picture file (at most
// 1 MB; jpg, png, jpeg or bmp that decodes as a picture). The picture is
// uploaded as a temporary document carrying a tag of this dialog's own, and
// only that upload's answer is taken; it is then made permanent and saving
// sends its id as the new avatar. Saving sends every field and closes
// without waiting. Opened when the chat kit shows the user's own card.
// GUI thread only; the upload answer comes from the web service queued.
#pragma once

#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>
#include <data/organisation/profileupdate.h>

#include <widgets/dialogs/cuserdialog.h>

#include <QPixmap>
#include <QVariantMap>

#include <optional>

class CLabel;
class QLabel;
class QLineEdit;
class QRadioButton;

class CUserInfoWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CUserInfoWidget(QWidget *parent = nullptr);

    void setUserInfo(bool editable, qint64 personId);
    // The avatar file the user picked (the file dialog's answer).
    void useAvatarFile(const QString &path);
    // The profile as the form stands; none when a check fails (its warning
    // then shows).
    std::optional<ProfileUpdate> saveFields();
    QList<DocumentRecord> uploadedDocuments() const { return m_uploadedDocs; }
    QString uploadTag() const { return m_uploadTag; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onSaveBtnClicked();
    void onResponseTempUploadDoc(
        const QString &guid, bool ok, const QList<DocumentRecord> &records, const QString &message);

private:
    QList<DocumentRecord> m_uploadedDocs;
    QPixmap m_avatar;
    PersonBean m_person;
    QString m_uploadTag;
    CLabel *m_icon;
    QLabel *m_change;
    QLineEdit *m_account;
    QRadioButton *m_man;
    QRadioButton *m_woman;
    QLineEdit *m_name;
    QLineEdit *m_position;
    QLineEdit *m_email;
    QLineEdit *m_phone;
    QLabel *m_emailWarning;
    QLabel *m_phoneWarning;
};
