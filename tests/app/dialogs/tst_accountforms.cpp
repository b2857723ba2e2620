// The account as a person edits it, through the live local service: the
// settings page's "账号信息" (nickname, sex, occupation, landline, e-mail
// and the head picture), the "个人信息" dialog with the same fields, and the
// change of password. Each is saved with the form's own buttons and keys,
// closed, opened again and read back field by field.
#include "../mainwindow/mainwindowfixture.h"

#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <app/dialogs/cupdatepassword.h>
#include <app/dialogs/cuserinfowidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cmorewidget.h>
#include <core/cwebservice.h>
#include <data/cbitmapmanager.h>
#include <data/organisation/cusermanager.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

// Types into the account forms, waits until the service's store and the program's own user record
// agree, then opens a fresh form and reads the fields back. All tests work on the one seeded user
// and share a service, a main window and a folder for pictures, so each starts from what the one
// before it saved. The profile tests take pairs of typed and kept values, because the forms cut
// long input. The password rows also depend on their order, as each begins with the password left
// by the last successful change.
constexpr qint64 kUser = livetest::kSeededUserId;

// What a person enters in the profile, and what the form keeps of it.
struct Profile
{
    QString name;
    // 0 is the man's button and 1 the woman's, in the forms as in the stored record.
    int sex = 0;
    QString occupation;
    QString landline;
    QString email;
};

} // namespace

// Lets a Profile be a test data column and be read with QFETCH. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Profile)

class TestAccountForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    mwtest::ImRecorder m_im;
    std::unique_ptr<CMainWindow> m_window;
    // The folder and the pictures in it are removed when the test object is destroyed.
    QTemporaryDir m_files;
    // The password the account has now. It changes with each accepted change, so the next data row
    // knows what to type as the old one.
    QString m_password = devtest::kPassword;

    template <class T>
    static T *field(QWidget *form, const char *name)
    {
        // Gives null if the form has no child of both that name and that type.
        return form->findChild<T *>(QLatin1String(name));
    }

    // Reads the store anew on each call, so a value taken before an action can be compared with
    // one taken after it.
    QVariantMap storedPerson() { return m_live.store().row(QStringLiteral("person"), kUser); }

    // Waits until the service has the profile and the user's record, read
    // again, says so too.
    bool profileStored(const Profile &expected)
    {
        // An idle service alone is not enough, because the user manager may take in the new record
        // later. It is polled for up to 10 seconds until all five fields match.
        return m_live.settle()
            && QTest::qWaitFor(
                [&] {
                    const PersonBean me = CUserManager::instance()->currentUserInfo().curUser;
                    return me.pname == expected.name && me.sex == expected.sex
                        && me.occupationName == expected.occupation && me.phone2 == expected.landline
                        && me.email1 == expected.email;
                },
                10000);
    }

    // The two forms name some of their fields differently, such as lineEdit_name and lineEditName,
    // so the names are passed in. The sex buttons have the same names in both.
    void fill(QWidget *form, const char *name, const char *position, const char *landline, const char *email,
        const Profile &typed)
    {
        typeInto(field<QLineEdit>(form, name), typed.name);
        QTest::mouseClick(
            field<QRadioButton>(form, typed.sex == 0 ? "radioBtnMan" : "radioBtnWoman"), Qt::LeftButton);
        typeInto(field<QLineEdit>(form, position), typed.occupation);
        typeInto(field<QLineEdit>(form, landline), typed.landline);
        typeInto(field<QLineEdit>(form, email), typed.email);
    }

    // A failed QCOMPARE returns only from this helper. The test is marked as failed, but the
    // calling slot runs on.
    void compareStored(const Profile &kept)
    {
        const QVariantMap person = storedPerson();
        QCOMPARE(person.value(QStringLiteral("pname")).toString(), kept.name);
        QCOMPARE(person.value(QStringLiteral("sex")).toInt(), kept.sex);
        QCOMPARE(person.value(QStringLiteral("occupationName")).toString(), kept.occupation);
        QCOMPARE(person.value(QStringLiteral("phone2")).toString(), kept.landline);
        QCOMPARE(person.value(QStringLiteral("email1")).toString(), kept.email);
    }

    // Gives the file's path, or an empty string if it could not be saved. The name comes from the
    // colour without its leading #, so #2e8b57 is written to 2e8b57.png and two colours never
    // share a file.
    QString writePicture(const QColor &colour)
    {
        QImage image(96, 96, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_files.filePath(colour.name().mid(1) + QStringLiteral(".png"));
        return image.save(path, "PNG") ? path : QString();
    }

    // The colour in the middle of the head picture a label shows.
    static QColor shownColour(QLabel *label)
    {
        // The pictures are of one colour throughout, so the middle pixel keeps that colour even if
        // the label scales the picture or rounds its corners. A label without a picture gives an
        // invalid colour, which equals none of those expected.
        const QPixmap picture = label->pixmap(Qt::ReturnByValue);
        if (picture.isNull())
            return QColor();
        const QImage image = picture.toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    // Rows that both forms must keep unchanged. The row with overlong input is added by each test
    // itself, because the forms have different limits.
    static void profileRows()
    {
        QTest::addColumn<Profile>("typed");
        QTest::addColumn<Profile>("kept");
        const Profile chinese {QStringLiteral("陈思远🙂"), 1, QStringLiteral("产品<b>总监</b>"),
            QStringLiteral("02188886666"), QStringLiteral("chen.siyuan@xinghe.example")};
        QTest::newRow("Chinese, emoji and markup, 女") << chinese << chinese;
        // The byte-order mark is invisible and easily lost when text is converted, so it leads
        // both the name and the occupation here.
        const Profile marked {QStringLiteral("\uFEFF思远"), 0, QStringLiteral("\uFEFF架构师"),
            QStringLiteral("1234567"), QStringLiteral("a@b.c")};
        QTest::newRow("leading U+FEFF, 男, the shortest landline") << marked << marked;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // Done before the service and the window start, so that neither begins with another data
        // folder.
        mwtest::useOwnDataFolder();
        QVERIFY(m_live.start());
        m_im.install();
        // Made only after the service runs and the message recorder is installed, since the window
        // may use both as soon as it exists.
        m_window = std::make_unique<CMainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_live.settle());
    }
    void cleanup()
    {
        CMoreWidget::closePage();
        closePopups();
        QVERIFY(m_live.settle());
    }
    void cleanupTestCase()
    {
        // The window goes first, while the message handlers are still set, so it can't call into
        // handlers already removed.
        m_window.reset();
        mwtest::resetWindows();
        imcalls::setHandlers({});
    }

    void settingsProfileComesBack_data()
    {
        profileRows();
        // This page cuts the name to 20 characters and the occupation to 30. The 13 digits of the
        // landline and the 30 characters of the e-mail stay whole.
        QTest::newRow("200 characters, the longest landline")
            << Profile {QString(200, QChar(u'名')), 1, QString(200, QChar(u'职')),
                   QStringLiteral("0213456789012"), QStringLiteral("abcdefghijklmnopqrstuvw@xyz.cn")}
            << Profile {QString(20, QChar(u'名')), 1, QString(30, QChar(u'职')),
                   QStringLiteral("0213456789012"), QStringLiteral("abcdefghijklmnopqrstuvw@xyz.cn")};
    }
    // The fields typed, the sex clicked, Return commits; the back button
    // leaves; the page opened again shows what was saved.
    void settingsProfileComesBack()
    {
        QFETCH(Profile, typed);
        QFETCH(Profile, kept);
        CMoreWidget *page = CMoreWidget::instance();
        QVERIFY(page);
        page->showAccountTab();
        fill(page, "lineEdit_name", "lineEditPosition", "lineEditTele", "lineEditEmail", typed);
        // Return in the last field filled has to save all five, not only the e-mail.
        QTest::keyClick(field<QLineEdit>(page, "lineEditEmail"), Qt::Key_Return);
        // Waits for the save before the page is left, so that closing it can't get ahead of the
        // request.
        QVERIFY(profileStored(kept));
        QTest::mouseClick(field<QPushButton>(page, "pushButton_2"), Qt::LeftButton);
        // The page must be closed before instance() is called again. Otherwise the fields read
        // below could be those of the page just typed into, which would prove nothing about
        // saving.
        QTRY_VERIFY(!CMoreWidget::isOpen());
        compareStored(kept);

        page = CMoreWidget::instance();
        QVERIFY(page);
        page->showAccountTab();
        QCOMPARE(field<QLineEdit>(page, "lineEdit_name")->text(), kept.name);
        QCOMPARE(field<QRadioButton>(page, "radioBtnMan")->isChecked(), kept.sex == 0);
        QCOMPARE(field<QRadioButton>(page, "radioBtnWoman")->isChecked(), kept.sex == 1);
        QCOMPARE(field<QLineEdit>(page, "lineEditPosition")->text(), kept.occupation);
        QCOMPARE(field<QLineEdit>(page, "lineEditTele")->text(), kept.landline);
        QCOMPARE(field<QLineEdit>(page, "lineEditEmail")->text(), kept.email);
        // The account itself is not edited here and must still be the one logged in.
        QCOMPARE(field<QLabel>(page, "labelphone")->text(), devtest::kAccount);
    }

    // A picture picked for the head: uploaded, kept as the person's picture,
    // and shown again when the page opens the next time.
    void settingsHeadPictureComesBack()
    {
        // The two picture tests use different colours, so the later one can't pass on the picture
        // left by the earlier.
        const QColor colour(0x2e, 0x8b, 0x57);
        const QString path = writePicture(colour);
        QVERIFY(!path.isEmpty());
        // The new picture's stored name isn't known beforehand, so the test waits for the value to
        // differ from this one.
        const QString before = storedPerson().value(QStringLiteral("picon")).toString();
        CMoreWidget *page = CMoreWidget::instance();
        QVERIFY(page);
        // On this page the picture is stored as soon as it is picked; no button or key follows.
        // The user dialog needs a confirmation as well.
        page->useAvatarFile(path);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return m_live.settle() && storedPerson().value(QStringLiteral("picon")).toString() != before;
            },
            15000));
        QTest::mouseClick(field<QPushButton>(page, "pushButton_2"), Qt::LeftButton);
        QTRY_VERIFY(!CMoreWidget::isOpen());

        page = CMoreWidget::instance();
        QVERIFY(page);
        auto *head = field<QLabel>(page, "headerLabel");
        // The picture may arrive after the page is open, so the label is polled instead of read
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(shownColour(head), colour, 10000);
    }

    void userInfoDialogComesBack_data()
    {
        profileRows();
        // The limits differ from the settings page: the name keeps 30 characters instead of 20,
        // and a landline of 14 digits loses its last one.
        QTest::newRow("200 characters, the longest landline")
            << Profile {QString(200, QChar(u'名')), 0, QString(200, QChar(u'职')),
                   QStringLiteral("02134567890123"), QStringLiteral("abcdefghijklmnopqrstuvw@xyz.cn")}
            << Profile {QString(30, QChar(u'名')), 0, QString(30, QChar(u'职')),
                   QStringLiteral("0213456789012"), QStringLiteral("abcdefghijklmnopqrstuvw@xyz.cn")};
    }
    // "个人信息": the fields typed, the sex clicked, "确认"; the dialog
    // opened again shows what was saved.
    void userInfoDialogComesBack()
    {
        QFETCH(Profile, typed);
        QFETCH(Profile, kept);
        auto dialog = std::make_unique<CUserInfoWidget>();
        dialog->setUserInfo(true, kUser);
        dialog->show();
        fill(dialog.get(), "lineEditName", "lineEditPosition", "lineEditTele", "lineEditEmail", typed);
        QTest::mouseClick(field<QPushButton>(dialog.get(), "btnSave"), Qt::LeftButton);
        QVERIFY(waitClosed(dialog.get()));
        QVERIFY(profileStored(kept));
        compareStored(kept);

        // A new dialog replaces the closed one, so the values below come from the saved record and
        // not from fields still holding the typed text.
        dialog = std::make_unique<CUserInfoWidget>();
        dialog->setUserInfo(true, kUser);
        dialog->show();
        // Despite its name this is a line edit, and it shows the account, not the nickname.
        QCOMPARE(field<QLineEdit>(dialog.get(), "labelName")->text(), devtest::kAccount);
        QCOMPARE(field<QLineEdit>(dialog.get(), "lineEditName")->text(), kept.name);
        QCOMPARE(field<QRadioButton>(dialog.get(), "radioBtnMan")->isChecked(), kept.sex == 0);
        QCOMPARE(field<QRadioButton>(dialog.get(), "radioBtnWoman")->isChecked(), kept.sex == 1);
        QCOMPARE(field<QLineEdit>(dialog.get(), "lineEditPosition")->text(), kept.occupation);
        QCOMPARE(field<QLineEdit>(dialog.get(), "lineEditTele")->text(), kept.landline);
        QCOMPARE(field<QLineEdit>(dialog.get(), "lineEditEmail")->text(), kept.email);
    }

    // The head picture picked in "个人信息" and kept with "确认".
    void userInfoHeadPictureComesBack()
    {
        const QColor colour(0x8a, 0x2b, 0xe2);
        const QString path = writePicture(colour);
        QVERIFY(!path.isEmpty());
        const QString before = storedPerson().value(QStringLiteral("picon")).toString();
        auto dialog = std::make_unique<CUserInfoWidget>();
        dialog->setUserInfo(true, kUser);
        dialog->show();
        // Made before the picture is picked, so that a tip shown early in the upload is recorded
        // too.
        orvtest::ShownTips tips;
        dialog->useAvatarFile(path);
        // The upload only prepares the picture. Confirming before this tip appears could save the
        // profile without it.
        QTRY_VERIFY_WITH_TIMEOUT(tips.texts.contains(QStringLiteral("上传成功, 确认后保存")), 10000);
        QVERIFY(m_live.settle());
        QTest::mouseClick(field<QPushButton>(dialog.get(), "btnSave"), Qt::LeftButton);
        QVERIFY(waitClosed(dialog.get()));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return m_live.settle() && storedPerson().value(QStringLiteral("picon")).toString() != before;
            },
            10000));

        dialog = std::make_unique<CUserInfoWidget>();
        dialog->setUserInfo(true, kUser);
        dialog->show();
        QTRY_COMPARE_WITH_TIMEOUT(shownColour(field<QLabel>(dialog.get(), "labelIcon")), colour, 10000);
    }

    // The rows build on one another: a refused row leaves the password as it was, and the last one
    // puts back the seeded password for whatever logs in afterwards.
    void passwordChangeComesBack_data()
    {
        QTest::addColumn<QString>("oldPassword"); // empty: the current one
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("warning"); // empty: changed
        QTest::newRow("letters and digits") << QString() << QStringLiteral("Lumora2026") << QString();
        QTest::newRow("a blank inside, 20 characters")
            << QString() << QStringLiteral("!@#$%^&* ()_+-=[]{};") << QString();
        QTest::newRow("a wrong old password")
            << QStringLiteral("wrong-one") << QStringLiteral("Another123") << QStringLiteral("原密码错误");
        // Eight characters, so the length is within 6 to 20 and only the Chinese characters can be
        // the reason for the refusal.
        QTest::newRow("a Chinese character") << QString() << QStringLiteral("密码abc123")
                                             << QStringLiteral("密码由6到20位字母、数字、符号组成");
        QTest::newRow("back to the seeded one") << QString() << devtest::kPassword << QString();
    }
    // "修改密码" typed and "确定": the new password logs in, the old one no
    // longer does; a refusal says why and changes nothing.
    void passwordChangeComesBack()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, warning);
        // A copy, because the member is overwritten after a successful change while the old
        // password is still needed for the login that must fail.
        const QString current = m_password;
        CUpdatePassword dialog;
        dialog.show();
        typeInto(field<QLineEdit>(&dialog, "oldPassword"), oldPassword.isEmpty() ? current : oldPassword);
        typeInto(field<QLineEdit>(&dialog, "newPassword"), newPassword);
        typeInto(field<QLineEdit>(&dialog, "repPassword"), newPassword);
        QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_updatePassword);
        QTest::mouseClick(field<QPushButton>(&dialog, "applyBtn"), Qt::LeftButton);
        // A password that breaks the rule on length and characters is refused without an answer to
        // wait for. The wrong old password is judged by the service, so that row waits like the
        // successful ones.
        if (warning.isEmpty() || !warning.startsWith(QStringLiteral("密码由"))) {
            QVERIFY(answered.wait(10000));
            QVERIFY(m_live.settle());
        }
        QCOMPARE(dialog.isWarningShown(), !warning.isEmpty());
        if (!warning.isEmpty()) {
            QCOMPARE(dialog.warning(), warning);
            // The login shows that the refused change left the old password working.
            QVERIFY(m_live.login(devtest::kAccount, current));
            return;
        }
        // Recorded before the logins are checked, so the next row starts from the right password
        // even if one of those checks ends this row early.
        m_password = newPassword;
        QVERIFY(m_live.login(devtest::kAccount, newPassword));
        // When the seeded row runs alone, the new password equals the current one, and the old one
        // would rightly still log in.
        if (newPassword != current)
            QVERIFY(!m_live.login(devtest::kAccount, current));
        // The attempt before this one was meant to be refused, so the row ends with an accepted
        // login.
        QVERIFY(m_live.login(devtest::kAccount, newPassword));
    }
};

ORV_TEST_CLASS(TestAccountForms, "net,form");
#include "tst_accountforms.moc"
