/*
 * Shows a person's profile in a form and sends the edited values as an update of the signed-in
 * user. setUserInfo fills the fields and keeps the record in m_person, which later restores the
 * picture and supplies the stored sex. A chosen picture is previewed and uploaded at once, ahead
 * of any save; the answer, matched by m_uploadTag, fills or empties m_uploadedDocs. On
 * confirmation saveFields checks the input and collects it, adding the first uploaded document as
 * the picture if there is one. The dialog closes once the update is handed over and stays open
 * when a check fails.
 */
#include "cuserinfowidget.h"

#include <widgets/dialogs/dialogframe.h>

#include <app/mainpages/logcategories.h>

#include <app/mainwindow/avatarfile.h>
#include <app/mainwindow/settingschecks.h>
#include <core/formathelpers.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/avataruploadrequest.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/dialogs/filedialogs.h>
#include <widgets/inputs/wholecharacters.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QUuid>
#include <QVBoxLayout>

// Every dialog makes its own random upload tag, which is how it later tells its upload from others
// on the shared signal. The widgets made in the initialiser list start as children of the dialog
// and are placed below.
CUserInfoWidget::CUserInfoWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_uploadTag(QStringLiteral("avatar-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_icon(new CLabel(this))
    , m_change(new QLabel(QStringLiteral("更换头像"), this))
    , m_account(new QLineEdit(this))
    , m_man(new QRadioButton(QStringLiteral("男"), this))
    , m_woman(new QRadioButton(QStringLiteral("女"), this))
    , m_emailWarning(new QLabel(QStringLiteral("请输入正确的邮箱地址！"), this))
    , m_phoneWarning(new QLabel(QStringLiteral("请输入正确的座机号码！"), this))
{
    setObjectName(QStringLiteral("CUserInfoWidget"));
    setWindowTitle(QStringLiteral("CUserInfoWidget"));
    dialogframe::makeModalFrameless(this);
    setFixedSize(512, 496);
    setStyleSheet(QStringLiteral("QWidget#CUserInfoWidget{border: 1px solid #dbdbdb; background: white;}"
                                 "QLabel{color: rgb(136, 136, 136);}")
        + dialogframe::lineEditStyle());
    const dialogframe::Header header = dialogframe::makeHeader(this, QStringLiteral("个人信息"), 38,
        QStringLiteral(":/style/blue/index/index_header_close.png"),
        QStringLiteral(":/style/blue/index/index_header_close_hover.png"));
    header.title->setObjectName(QStringLiteral("label"));

    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(80, 80);
    m_icon->setStyleSheet(QStringLiteral("border: 2px solid #888888; border-radius: 40px;"));
    m_change->setObjectName(QStringLiteral("label_2"));
    m_change->setFixedSize(80, 20);
    m_change->setAlignment(Qt::AlignCenter);
    m_change->setCursor(Qt::PointingHandCursor);
    m_change->setStyleSheet(QStringLiteral("color: white; font: 8pt; background: rgba(168, 168, 168, 155);"));
    // A QLabel has no clicked signal, so the press on the caption is caught in eventFilter.
    m_change->installEventFilter(this);
    auto *avatar = new QWidget(this);
    avatar->setFixedSize(80, 80);
    // Picture and caption move into a plain widget without a layout, because a layout would not
    // let them overlap. The caption is moved in second and so lies on top, covering the strip from
    // y = 61 to the lower edge at 80.
    m_icon->setParent(avatar);
    m_change->setParent(avatar);
    m_change->move(0, 61);

    m_account->setObjectName(QStringLiteral("labelName"));
    m_account->setReadOnly(true);
    m_account->setStyleSheet(QStringLiteral("border: none; color: rgb(136, 136, 136);"));
    m_man->setObjectName(QStringLiteral("radioBtnMan"));
    m_woman->setObjectName(QStringLiteral("radioBtnWoman"));
    // Without a focus policy the two buttons are left out of the Tab order and a click on them
    // does not take the cursor from a text field.
    m_man->setFocusPolicy(Qt::NoFocus);
    m_woman->setFocusPolicy(Qt::NoFocus);
    auto *sexRow = new QHBoxLayout;
    // Radio buttons exclude each other among siblings, and both have the dialog as parent. Placing
    // them under different parents would need a QButtonGroup.
    sexRow->addWidget(m_man);
    sexRow->addWidget(m_woman);
    sexRow->addStretch();
    auto *identity = new QFormLayout;
    identity->addRow(QStringLiteral("账号(手机)："), m_account);
    identity->addRow(QStringLiteral("性别："), sexRow);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(30, 30, 30, 20);
    top->setSpacing(33);
    top->addWidget(avatar);
    top->addLayout(identity, 1);

    // Makes one editable line with its length cap. Placement is left to the form layout below, so
    // the order of these calls does not decide the order of the rows.
    const auto edit = [this](const QString &name, const QString &placeholder, int length) {
        auto *line = new QLineEdit(this);
        line->setObjectName(name);
        line->setPlaceholderText(placeholder);
        line->setMaxLength(length);
        keepWholeCharacters(line);
        line->setFixedHeight(28);
        return line;
    };
    m_name = edit(QStringLiteral("lineEditName"), QStringLiteral("您的姓名或花名（选填）"), 30);
    m_position = edit(QStringLiteral("lineEditPosition"), QStringLiteral("您的职业或职位（选填）"), 30);
    m_email = edit(QStringLiteral("lineEditEmail"), QStringLiteral("您的常用电子邮箱（选填）"), 30);
    m_phone = edit(QStringLiteral("lineEditTele"), QStringLiteral("您的座机（选填）"), 13);
    // The warnings have rows of their own under the field they belong to and stay hidden until
    // saveFields finds that field wrong.
    for (QLabel *warning : {m_emailWarning, m_phoneWarning}) {
        warning->setStyleSheet(QStringLiteral("color: red;"));
        warning->hide();
    }
    m_emailWarning->setObjectName(QStringLiteral("labelWarnEamil"));
    m_phoneWarning->setObjectName(QStringLiteral("labelWarnPhone"));
    auto *fields = new QFormLayout;
    fields->setContentsMargins(40, 16, 40, 0);
    fields->setVerticalSpacing(10);
    fields->addRow(QStringLiteral("昵称："), m_name);
    fields->addRow(QStringLiteral("职业："), m_position);
    fields->addRow(QStringLiteral("邮箱："), m_email);
    fields->addRow(QString(), m_emailWarning);
    fields->addRow(QStringLiteral("座机："), m_phone);
    fields->addRow(QString(), m_phoneWarning);
    auto *rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #dbdbdb;"));

    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setFixedSize(90, 34);
    cancel->setStyleSheet(dialogframe::secondaryButtonStyle());
    auto *save = new QPushButton(QStringLiteral("确认"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setFixedSize(90, 34);
    save->setStyleSheet(dialogframe::primaryButtonStyle());
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 30, 24);
    buttons->setSpacing(20);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header.band);
    layout->addLayout(top);
    auto *ruleRow = new QHBoxLayout;
    ruleRow->setContentsMargins(30, 0, 30, 0);
    ruleRow->addWidget(rule);
    layout->addLayout(ruleRow);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(save, &QPushButton::clicked, this, &CUserInfoWidget::onSaveBtnClicked);
    // The document centre is shared and reports other uploads here as well;
    // onResponseTempUploadDoc sorts them out by tag.
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_myDriveFilesUploaded, this,
        &CUserInfoWidget::onResponseTempUploadDoc);
}

// Fills the form from the user manager's record of the person. If the person is not found, nothing
// is touched, neither the fields nor m_person.
void CUserInfoWidget::setUserInfo(bool editable, qint64 personId)
{
    Q_UNUSED(editable)
    PersonBean person;
    if (!CUserManager::instance()->personById(personId, person, true))
        return;
    // Kept because the failure path of the upload needs the id, and saveFields the stored sex.
    m_person = person;
    m_account->setText(person.username);
    m_icon->setUserId(person.id);
    // 0 selects 男 and 1 selects 女. Any other value leaves both unchecked in a freshly built
    // dialog.
    m_man->setChecked(person.sex == 0);
    m_woman->setChecked(person.sex == 1);
    m_name->setText(person.displayName());
    m_phone->setText(person.phone2);
    m_email->setText(person.email1);
    m_position->setText(person.occupationName);
}

// Takes only mouse presses on the caption and passes everything else to the base class. The press
// is consumed even when the file dialog is cancelled, so it goes no further.
bool CUserInfoWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_change || event->type() != QEvent::MouseButtonPress)
        return CUserDialog::eventFilter(watched, event);
    const QString path = filedialogs::askOpenPath(this, QStringLiteral("选择头像"), QString(),
        QStringLiteral("所有文件 (*.*);;图片文件(*.png *.jpg *.jpeg *.bmp)"));
    if (!path.isEmpty())
        useAvatarFile(path);
    return true;
}

// Previews the picture and starts its upload under this dialog's tag. A file that acceptAvatarFile
// turns down changes nothing, so the previous picture stays.
void CUserInfoWidget::useAvatarFile(const QString &path)
{
    const QPixmap picture = acceptAvatarFile(path, this);
    if (picture.isNull())
        return;
    m_avatar = picture;
    // The preview goes up before the service has answered, so a failed upload has to take it back.
    // The proportions are kept: in the 80 by 80 label a 200 by 100 picture becomes 80 by 40.
    m_icon->setPixmap(picture.scaled(m_icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    CTools::showTip(QStringLiteral("上传中...."));
    UploadFilesRequest request = avatarUploadRequest(path);
    // The tag has to be in the request before it is sent, as the answer is recognised by this
    // value alone.
    request.guid = m_uploadTag;
    CDocumentCenter::instance()->copyToMyDrive(kAvatarUploadDocumentKind, request);
}

// Settles the upload of this dialog. Success keeps the records for the next save; failure takes
// back everything useAvatarFile changed on screen.
void CUserInfoWidget::onResponseTempUploadDoc(
    const QString &guid, bool ok, const QList<DocumentRecord> &records, const QString &message)
{
    // Other uploads answer on the same signal: only this dialog's own counts.
    if (guid != m_uploadTag)
        return;
    // The "上传中" tip must not be the last word: a refused, unreadable or
    // lost answer says so, and the save keeps the avatar the user had.
    if (!ok) {
        qCWarning(lcDialogs) << "avatar upload not accepted:" << message;
        // Emptying the list also drops the result of an earlier successful upload, so a save after
        // this failure sends no picture id.
        m_uploadedDocs.clear();
        m_avatar = QPixmap();
        // Setting the user id again puts that person's own picture back in place of the preview.
        m_icon->setUserId(m_person.id);
        CTools::showTip(QStringLiteral("头像上传失败，请重试"));
        return;
    }
    // The new list replaces the old one, so after several uploads the save uses the latest result.
    m_uploadedDocs = records;
    QList<qint64> ids;
    for (const DocumentRecord &record : records)
        ids << record.id;
    CTools::showTip(QStringLiteral("上传成功, 确认后保存"));
    // This happens as soon as the upload is accepted and does not wait for the user to save.
    CDocumentCenter::instance()->keepUploadedFiles(0, ids);
}

// Returns the update to send, or nullopt as soon as a check fails. The landline is checked first,
// so with both entries wrong only its warning appears; the e-mail warning follows on the next try.
std::optional<ProfileUpdate> CUserInfoWidget::saveFields()
{
    // Both warnings go first, so that a corrected field does not keep its old one.
    m_phoneWarning->hide();
    m_emailWarning->hide();
    const QString phone = m_phone->text().trimmed();
    // Both fields are optional: an empty one skips the check and is sent empty, which also holds
    // for one with only blanks, as it is trimmed before.
    if (!phone.isEmpty() && !settingschecks::isLandlineValid(phone)) {
        m_phoneWarning->show();
        return std::nullopt;
    }
    const QString email = m_email->text().trimmed();
    if (!email.isEmpty() && !settingschecks::isEmailValid(email)) {
        m_emailWarning->show();
        return std::nullopt;
    }
    // The update takes its id from the signed-in user and not from the person loaded by
    // setUserInfo.
    const PersonBean me = CUserManager::instance()->currentUserInfo().curUser;
    // The nickname is optional on the form: left empty, the name stays.
    QString name = m_name->text().trimmed();
    if (name.isEmpty())
        name = me.pname;
    ProfileUpdate profile;
    profile.personId = me.id;
    profile.name = name;
    // The stored value goes along with the two button states, because the buttons alone cannot
    // express anything but 0 or 1.
    profile.sex = settingschecks::chosenSex(m_man->isChecked(), m_woman->isChecked(), m_person.sex);
    profile.officePhone = phone;
    profile.email = email;
    profile.occupation = m_position->text().trimmed();
    // Without an accepted upload pictureId keeps the default of ProfileUpdate. Only the first
    // record counts, even if the answer held several.
    if (!m_uploadedDocs.isEmpty())
        profile.pictureId = m_uploadedDocs.first().id;
    return profile;
}

void CUserInfoWidget::onSaveBtnClicked()
{
    const std::optional<ProfileUpdate> profile = saveFields();
    // A failed check leaves the dialog open with the warning and all input in place.
    if (!profile)
        return;
    CUserManager::instance()->UpdateOrgPersonBeanByPid(*profile);
    close();
}
