/*
 * Runs the settings page that lies over the main window. instance() builds the page as a child of
 * the main window and g_page tracks it; closePage and on_pushButton_2_clicked save the profile
 * before deletePage removes it. Switches are stored as soon as they are clicked, while the profile
 * fields are compared with the stored user, checked and sent through sendProfile. An avatar goes a
 * longer way: upload, a request to keep the file, then a profile update that carries its id.
 */
#include "cmorewidget.h"

#include "avatarfile.h"
#include "cmainwindow.h"
#include "settingschecks.h"
#include "ui_cmorewidget.h"
#include <app/imhost/imcalls.h>

#include <app/mainpages/logcategories.h>
#include <core/cconfigdb.h>
#include <core/constants.h>
#include <core/cuserdata.h>
#include <core/formathelpers.h>
#include <core/responsecheck.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/csummarymanager.h>
#include <widgets/cflowwindowmanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/avataruploadrequest.h>
#include <widgets/dialogs/filedialogs.h>
#include <widgets/inputs/wholecharacters.h>

#include <QDebug>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace {

// A QPointer because the page is a child of the main window: if the window deletes it, this turns
// null and no stale page is handed out.
QPointer<CMoreWidget> g_page;
std::function<QWidget *()> g_passwordDialogFactory;

using settingschecks::emptyMarker;

// A field's text counts as a change when it differs and is not the marker.
bool changed(const QString &text, const QString &stored)
{
    return text != stored && text != emptyMarker();
}

} // namespace

void CMoreWidget::setPasswordDialogFactory(std::function<QWidget *()> factory)
{
    g_passwordDialogFactory = std::move(factory);
}

// Creates and shows the page on first use, so merely asking has a visible effect; use isOpen() to
// test for it. The result is null while there is no main window, and callers must check.
CMoreWidget *CMoreWidget::instance()
{
    if (g_page)
        return g_page;
    CMainWindow *main = CMainWindow::instance();
    if (!main)
        return nullptr;
    g_page = new CMoreWidget(main);
    g_page->show();
    g_page->raise();
    return g_page;
}

bool CMoreWidget::isOpen()
{
    return !g_page.isNull();
}

void CMoreWidget::closePage()
{
    if (!g_page)
        return;
    // Leaving the page keeps what the checks accept: a navigation cannot
    // wait, so a refused landline or e-mail is only told by its tip.
    g_page->savePersonalInfo(true);
    deletePage();
}

void CMoreWidget::deletePage()
{
    if (!g_page)
        return;
    CMoreWidget *page = g_page;
    // Cleared before the page closes, so code that runs from close() or from signal_close sees
    // isOpen() as false and a nested deletePage() returns at once.
    g_page = nullptr;
    page->close();
    delete page;
}

// Takes the new size from its caller. Away from the origin, 1200 x 800 gives a page of 1200 x 740;
// at the origin, 1920 x 1080 gives 1914 x 1009. The constructor pairs position and size the other
// way round, because there the window is not in the middle of a change.
void CMoreWidget::fitToMainWindow(int width, int height)
{
    CMainWindow *main = CMainWindow::instance();
    if (!g_page || !main)
        return;
    // The main window resizes before it moves: at the origin it is leaving
    // the maximised state.
    if (main->pos() == QPoint(0, 0))
        g_page->setFixedSize(width - 6, height - 71);
    else
        g_page->setFixedSize(width, height - 60);
    g_page->move(main->pageOrigin());
}

CMoreWidget::CMoreWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CMoreWidget>())
{
    ui->setupUi(this);
    for (QLineEdit *box : {ui->lineEdit_name, ui->lineEditPosition, ui->lineEditTele, ui->lineEditEmail})
        keepWholeCharacters(box);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    for (QWidget *watched : std::initializer_list<QWidget *> {
             ui->widget_2, ui->page, ui->headerLabel, ui->widget_6, ui->updateHeaderLabel})
        watched->installEventFilter(this);
    ui->updateHeaderLabel->hide();
    ui->headerLabel->setScaledContents(true);

    if (CMainWindow *main = CMainWindow::instance()) {
        // The window is settled here, so the origin means maximised: 1920 x 1080 gives 1920 x
        // 1020, while a 1200 x 800 window elsewhere gives 1194 x 729.
        if (main->pos() == QPoint(0, 0))
            setFixedSize(main->width(), main->height() - 60);
        else
            setFixedSize(main->width() - 6, main->height() - 71);
        move(main->pageOrigin());
    }
    ui->stackedWidget->setCurrentIndex(0);
    // Decided once, when the page is built: a factory set later does not enable the button of an
    // open page.
    ui->pushButton->setEnabled(bool(g_passwordDialogFactory));

    loadSwitches();
    loadPersonalInfo();
    imcalls::showSessionWindow(false);
    // The form's style sheet gives the fields their text colour, with which
    // the toolkit also draws the hints: an empty field would read as one
    // holding "请填写您的座机". The hints are drawn in the page's grey.
    for (QLineEdit *field : {ui->lineEdit_name, ui->lineEditPosition, ui->lineEditTele, ui->lineEditEmail}) {
        // Polishing applies the style sheet to the field. It has to happen before the palette is
        // read, or a later polish could replace the hint colour set here.
        field->ensurePolished();
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
        field->setPalette(palette);
    }
    // Return in a profile field commits it, as a press on the card does.
    for (QLineEdit *field : {ui->lineEdit_name, ui->lineEditPosition, ui->lineEditTele, ui->lineEditEmail})
        connect(field, &QLineEdit::returnPressed, this, [this] { savePersonalInfo(); });

    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_myDriveFilesUploaded, this,
        &CMoreWidget::onResponseTempUploadDoc);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_uploadprojectdoc, this,
        &CMoreWidget::onResponseUploadDoc);
    connect(CUserManager::instance(), &CUserManager::signal_profileSaved, this,
        &CMoreWidget::onResponseUpdateUserInfo);
}

// Emitted on whichever way the page goes, including deletion by its parent. The form still exists
// while directly connected receivers run, since ui is released only after this body.
CMoreWidget::~CMoreWidget()
{
    emit signal_close();
}

void CMoreWidget::showAccountTab()
{
    ui->account->setChecked(true);
    ui->passwordBtn->setChecked(false);
    ui->settingBtn->setChecked(false);
    ui->stackedWidget->setCurrentIndex(0);
}

int CMoreWidget::currentTab() const
{
    return ui->stackedWidget->currentIndex();
}

// Sets all three buttons along with the stacked page, so the marked button and the visible tab
// agree. Index 0 is the account, 1 the password and 2 the settings.
void CMoreWidget::showTab(int index)
{
    ui->account->setChecked(index == 0);
    ui->passwordBtn->setChecked(index == 1);
    ui->settingBtn->setChecked(index == 2);
    ui->stackedWidget->setCurrentIndex(index);
}

void CMoreWidget::on_account_clicked(bool checked)
{
    if (checked)
        showTab(0);
}

void CMoreWidget::on_passwordBtn_clicked(bool checked)
{
    if (checked)
        showTab(1);
}

void CMoreWidget::on_settingBtn_clicked(bool checked)
{
    if (checked)
        showTab(2);
}

// Fills the boxes from the stored settings. setChecked does not emit clicked, so loading does not
// write the values back through the click slots.
void CMoreWidget::loadSwitches()
{
    CConfigDB *config = CConfigDB::instance();
    ui->promptTone->setChecked(config->tone());
    // The box is the inverse of the stored preference: ticked means that closing does not exit.
    // on_exitSysIcon_clicked turns it round again when saving.
    ui->exitSysIcon->setChecked(!config->exitOnClose());
    ui->moveSysIcon->setChecked(config->newsFlash());
    ui->dtBalloonTip->setChecked(config->balloonTip());
    UserData data;
    CUserData::read(data);
    ui->autoLogin->setChecked(data.autoLogin());
}

void CMoreWidget::on_promptTone_clicked(bool on)
{
    imcalls::setPromptTone(on);
    CConfigDB::instance()->setTone(on);
}

void CMoreWidget::on_exitSysIcon_clicked(bool on)
{
    CConfigDB::instance()->setExitOnClose(!on);
}

void CMoreWidget::on_moveSysIcon_clicked(bool on)
{
    CConfigDB::instance()->setNewsFlash(on);
}

void CMoreWidget::on_dtBalloonTip_clicked(bool on)
{
    CConfigDB::instance()->setBalloonTip(on);
}

void CMoreWidget::on_autoLogin_clicked(bool on)
{
    UserData data;
    CUserData::read(data);
    data.autoLoginFlag = on ? QStringLiteral("1") : QStringLiteral("0");
    // Automatic log-in needs the remembered password, so switching it on sets that flag as well.
    // Switching it off leaves the flag as it was.
    if (on)
        data.rememberFlag = QStringLiteral("1");
    CUserData::write(data);
}

void CMoreWidget::loadPersonalInfo()
{
    const PersonBean person = CUserManager::instance()->currentUserInfo().curUser;
    ui->headerLabel->setUserId(person.id);
    const QString name = person.displayName();
    // A user without a name gets the marker, which changed() never counts as an edit, so the
    // placeholder is not saved as a nickname.
    ui->lineEdit_name->setText(name.isEmpty() ? emptyMarker() : name);
    // An exclusive group refuses to uncheck its checked button. With the rule lifted for a moment,
    // a sex that is neither 0 nor 1 can leave both buttons empty.
    ui->radioBtnMan->setAutoExclusive(false);
    ui->radioBtnWoman->setAutoExclusive(false);
    ui->radioBtnMan->setChecked(person.sex == 0);
    ui->radioBtnWoman->setChecked(person.sex == 1);
    ui->radioBtnMan->setAutoExclusive(true);
    ui->radioBtnWoman->setAutoExclusive(true);
    ui->lineEditPosition->setText(person.occupationName);
    ui->lineEditTele->setText(person.phone2);
    ui->lineEditEmail->setText(person.email1);
    ui->labelphone->setText(person.username);
}

int CMoreWidget::chosenSex(const PersonBean &person) const
{
    return settingschecks::chosenSex(
        ui->radioBtnMan->isChecked(), ui->radioBtnWoman->isChecked(), person.sex);
}

// Compares the form with the stored user and sends one update when something differs. The result
// tells whether landline and e-mail were both accepted, not whether anything was sent; an
// unchanged form gives true. When staying, a refused field stops the whole save. When leaving, a
// new name with a bad landline is still sent, with the stored landline in place of the typed one,
// and the result is false.
bool CMoreWidget::savePersonalInfo(bool leaving)
{
    const PersonBean person = CUserManager::instance()->currentUserInfo().curUser;
    const QString nameText = ui->lineEdit_name->text();
    // An emptied nickname keeps the current name, as the marker does.
    const bool nameChanged = changed(nameText, person.displayName()) && !nameText.trimmed().isEmpty();
    const bool landlineChanged = changed(ui->lineEditTele->text(), person.phone2);
    const bool emailChanged = changed(ui->lineEditEmail->text(), person.email1);
    const bool others = nameChanged || chosenSex(person) != person.sex
        || changed(ui->lineEditPosition->text(), person.occupationName);
    if (!others && !landlineChanged && !emailChanged)
        return true;
    const bool landlineOk = landlineAccepted();
    const bool emailOk = emailAccepted();
    // Both checks have run by now, but only one tip is shown: the landline's goes first when both
    // are refused.
    if (!landlineOk || !emailOk) {
        CTools::showTip(
            !landlineOk ? QStringLiteral("请输入正确的手机号！") : QStringLiteral("请输入正确的邮箱地址！"));
        // Staying, the typed text is kept to be mended; leaving cannot wait.
        if (!leaving)
            return false;
    }
    ProfileUpdate profile = profileUpdate(nameChanged ? nameText.trimmed() : person.displayName());
    // A refused field keeps its stored value; what the checks accept is saved.
    if (!landlineOk)
        profile.officePhone = person.phone2;
    if (!emailOk)
        profile.email = person.email1;
    // Leaving with nothing but a refused landline sends no update: others is false, and the
    // landline's own term fails on landlineOk.
    if (others || (landlineChanged && landlineOk) || (emailChanged && emailOk)) {
        // Kept raised once set. A name committed with Return no longer differs from the stored one
        // after the answer, yet on_pushButton_2_clicked still has to know that lists need
        // reloading.
        m_nameChanged = m_nameChanged || nameChanged;
        sendProfile(profile);
    }
    return landlineOk && emailOk;
}

// Empty is accepted, so that a stored number can be removed; emailAccepted follows the same rule.
bool CMoreWidget::landlineAccepted() const
{
    const QString text = ui->lineEditTele->text();
    return text.isEmpty() || settingschecks::isLandlineValid(text);
}

bool CMoreWidget::emailAccepted() const
{
    const QString text = ui->lineEditEmail->text();
    return text.isEmpty() || settingschecks::isEmailValid(text);
}

// Collects the form without checking it, and savePersonalInfo puts the stored values back for
// refused fields. The name comes from the caller, because the field may hold the marker or be
// empty.
ProfileUpdate CMoreWidget::profileUpdate(const QString &name) const
{
    ProfileUpdate profile;
    profile.personId = CUserManager::instance()->currentUserInfo().curUser.id;
    profile.name = name;
    profile.sex = chosenSex(CUserManager::instance()->currentUserInfo().curUser);
    profile.officePhone = ui->lineEditTele->text().trimmed();
    profile.email = ui->lineEditEmail->text().trimmed();
    profile.occupation = ui->lineEditPosition->text().trimmed();
    return profile;
}

// Drops an update only if it equals the last one in every field while that one is unanswered.
// pictureId is compared too, so a new avatar goes out even when the rest of the profile is the
// same.
void CMoreWidget::sendProfile(const ProfileUpdate &profile)
{
    // The record changes only once the service's answer is read: until then
    // the same values would count as changed again (Return, then leaving).
    const auto same = [&profile](const ProfileUpdate &sent) {
        return sent.personId == profile.personId && sent.name == profile.name && sent.sex == profile.sex
            && sent.officePhone == profile.officePhone && sent.email == profile.email
            && sent.occupation == profile.occupation && sent.pictureId == profile.pictureId;
    };
    if (m_updatePending && same(m_lastSent))
        return;
    m_updatePending = true;
    m_lastSent = profile;
    CUserManager::instance()->UpdateOrgPersonBeanByPid(profile);
}

void CMoreWidget::onResponseUpdateUserInfo(qlonglong personId, bool ok, const QString &message)
{
    Q_UNUSED(personId)
    Q_UNUSED(message)
    if (!m_updatePending)
        return;
    // Lowered after a failure as well, so that the same values can be sent again.
    m_updatePending = false;
    // The tip tells what the service did, not what was asked.
    if (ok)
        CTools::showTip(QStringLiteral("修改成功"));
}

void CMoreWidget::chooseAvatar()
{
    const QString path = filedialogs::askOpenPath(this, QStringLiteral("选择头像"), QString(),
        QStringLiteral("所有文件 (*.*);;图片文件(*.png *.jpg *.jpeg *.bmp)"));
    if (!path.isEmpty())
        useAvatarFile(path);
}

// A null picture means the file was not accepted, and nothing changes. Otherwise the preview is
// drawn from the local file before the upload has been answered.
void CMoreWidget::useAvatarFile(const QString &path)
{
    const QPixmap picture = acceptAvatarFile(path, this);
    if (picture.isNull())
        return;
    m_chosenPicture = picture;
    ui->headerLabel->setPixmap(
        picture.scaled(ui->headerLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    CTools::showTip(QStringLiteral("上传中...."));
    uploadAvatar(path);
}

void CMoreWidget::uploadAvatar(const QString &path)
{
    // The upload signal does not say whose files arrived, and this flag is how
    // onResponseTempUploadDoc knows to act. It is raised before the upload starts, so that even a
    // prompt answer is not missed.
    m_uploadPending = true;
    uploadAvatarFile(path);
}

void CMoreWidget::onResponseTempUploadDoc(
    const QString &guid, bool ok, const QList<DocumentRecord> &records, const QString &message)
{
    Q_UNUSED(guid)
    if (!m_uploadPending)
        return;
    m_uploadPending = false;
    if (!ok) {
        qCDebug(lcMainWindow) << "avatar upload not accepted:" << message;
        CTools::showTip(QStringLiteral("头像上传失败"));
        return;
    }
    m_uploadedAvatars = records;
    confirmUploadedAvatar();
}

// Second step of the avatar's way. The first record's id doubles as the request tag: records 41
// and 42 are sent as the list 41, 42 under tag 41, and onResponseUploadDoc then accepts only an
// answer tagged 41. An upload that returned no records ends here.
void CMoreWidget::confirmUploadedAvatar()
{
    if (m_uploadedAvatars.isEmpty())
        return;
    QList<qint64> ids;
    for (const DocumentRecord &record : m_uploadedAvatars)
        ids << record.id;
    CDocumentCenter::instance()->keepUploadedFiles(
        QVariant::fromValue<qint64>(m_uploadedAvatars.first().id), ids);
}

void CMoreWidget::onResponseUploadDoc(const QVariant &tag, const QVariantMap &reply)
{
    // The signal is shared by several request kinds: only our own tag counts.
    if (m_uploadedAvatars.isEmpty() || tag.toLongLong() != m_uploadedAvatars.first().id)
        return;
    if (!IsResponseOk(reply)) {
        qCDebug(lcMainWindow) << "获取项目文档接口调用失败!";
        m_uploadedAvatars.clear();
        CTools::showTip(QStringLiteral("头像上传失败"));
        return;
    }
    updatePersonWithAvatar();
}

// Last step of the avatar's way. The stored name is used, so a nickname typed but not yet
// committed does not slip in with the picture.
void CMoreWidget::updatePersonWithAvatar()
{
    const PersonBean person = CUserManager::instance()->currentUserInfo().curUser;
    ProfileUpdate profile = profileUpdate(person.displayName());
    profile.pictureId = m_uploadedAvatars.first().id;
    // Emptied once the id has been taken, so that a second answer with the same tag is ignored.
    m_uploadedAvatars.clear();
    sendProfile(profile);
}

void CMoreWidget::on_pushButton_clicked()
{
    if (!g_passwordDialogFactory)
        return;
    if (QWidget *dialog = g_passwordDialogFactory()) {
        dialog->setWindowTitle(QStringLiteral("修改密码"));
        dialog->show();
    }
}

void CMoreWidget::on_pushButton_2_clicked()
{
    // What the checks accept is saved; a refused landline or e-mail keeps
    // its stored value, says so once, and the page is left all the same.
    savePersonalInfo(true);
    // A changed name may appear in lists already loaded, so the page underneath is refreshed: on
    // the home page the lists are requested again here, and on the projects page a navigation does
    // it. Other pages are left alone, as is a run without a main window, where navId is -1.
    if (m_nameChanged) {
        CMainWindow *main = CMainWindow::instance();
        const int navId = main ? main->currentNavId() : -1;
        if (navId == NavigateParam::kHome) {
            CTeamManager::instance()->GetProjects(0, 999);
            CProjectManager::instance()->GetZjxms(0);
            MyItemQuery query;
            query.pageSize = 999;
            CSummaryManager::instance()->findMyItemList(query);
            CSummaryManager::instance()->findMyManageItemList(query);
        } else if (navId == NavigateParam::kProjects && main) {
            // The projects page reloads its lists when asked for its start view.
            NavigateParam param;
            param.navId = NavigateParam::kProjects;
            main->postNavigate(param);
        }
    }
    CFlowWindowManager::instance()->closeFlowWindow();
    // Has to stay last: it deletes this object, and no member may be touched afterwards.
    deletePage();
}

// Events handled here return true and go no further to the watched widget. Everything else,
// including a press on the avatar itself, falls through to the base class.
bool CMoreWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == ui->updateHeaderLabel) {
            chooseAvatar();
            ui->updateHeaderLabel->hide();
            return true;
        }
        if (watched == ui->page || watched == ui->widget_2) {
            // A press on the card's background takes the focus out of the field being edited
            // before its text is saved.
            ui->page->setFocus(Qt::OtherFocusReason);
            savePersonalInfo();
            return true;
        }
        break;
    case QEvent::Enter:
        if (watched == ui->headerLabel) {
            ui->updateHeaderLabel->show();
            return true;
        }
        break;
    case QEvent::Leave:
        // The overlay goes away on its own Leave event, not on the avatar's, so it stays while the
        // cursor is over it and can be pressed.
        if (watched == ui->updateHeaderLabel) {
            ui->updateHeaderLabel->hide();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
