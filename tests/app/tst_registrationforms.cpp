// Registering as a new person does, through the live local service: the
// login window's 注册 page, the phone number typed, "获取验证码", the code the
// service "texted" typed, a password typed, 注册; the window hands over to
// the main window as the new person, and a fresh login later with the same
// number and password is that person again. Then 忘记密码 with a new
// password, and a login with it.
#include "loginfixture.h"

#include <app/login/cloginwidget.h>
#include <app/startup/loginhandover.h>
#include <core/cuserdata.h>
#include <data/organisation/cusermanager.h>
#include <devservice/server/devservice.h>
#include <platform/os/singleinstance.h>
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace apptest;
using namespace formsteps;

class TestRegistrationForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    QTemporaryDir m_folder;
    QList<QWidget *> m_mainWindows;
    qint64 m_now = 1000000;

    // The code the service "texts" to the number once the button is clicked.
    QString askCode(QLineEdit *phone, QPushButton *button, const QString &number)
    {
        QSignalSpy texted(&m_live.service(), &DevService::codeSent);
        typeInto(phone, number);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!texted.wait(10000) || texted.first().at(0).toString() != number)
            return QString();
        return texted.first().at(2).toString();
    }

    // A login window as the program opens one, nobody logged in.
    static CLoginWidget *freshWindow()
    {
        CUserManager::instance()->resetForTesting();
        auto *window = new CLoginWidget;
        window->show();
        return window;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        // The single-instance marker of this process only.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
        CUserData::setDataFolder(m_folder.path());
        CUserData::setKeyFilePath(m_folder.filePath(QStringLiteral("userdata.key")));
        QVERIFY(m_live.start());
        CLoginWidget::setClockForTesting([this] { return m_now; });
        setMainWindowOpenerForTesting([this] {
            auto *window = new QWidget;
            window->show();
            m_mainWindows << window;
            return window;
        });
    }
    void cleanup()
    {
        closePopups();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<CLoginWidget *>(window))
                window->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(m_mainWindows);
        m_mainWindows.clear();
        os::releaseInstanceLocks();
        m_now += 10000;
    }
    void cleanupTestCase()
    {
        setMainWindowOpenerForTesting(nullptr);
        CLoginWidget::setClockForTesting(nullptr);
    }

    void aRegisteredPersonLogsInAgainAndAfterAResetWithTheNewPassword_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password"); // what the field kept of it
        QTest::addColumn<QString>("renewed");
        // Any printable ASCII of six characters or more is a password.
        QTest::newRow("letters and digits") << QStringLiteral("13900000101") << QStringLiteral("newpass1")
                                            << QStringLiteral("newpass1") << QStringLiteral("another9");
        QTest::newRow("symbols and a blank")
            << QStringLiteral("18600000102") << QStringLiteral("p@ss w0rd!%&+~<b>")
            << QStringLiteral("p@ss w0rd!%&+~<b>") << QStringLiteral("a1b2c3");
        // The field keeps 20 of the 200 typed.
        QTest::newRow("200 characters typed")
            << QStringLiteral("15000000103") << QString(200, QLatin1Char('x'))
            << QString(20, QLatin1Char('x')) << QStringLiteral("zz99zz");
    }
    void aRegisteredPersonLogsInAgainAndAfterAResetWithTheNewPassword()
    {
        QFETCH(QString, number);
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, renewed);
        QVERIFY(!m_live.store().hasAccount(number));
        CLoginWidget *window = freshWindow();
        LoginControls c(window);
        QTest::mouseClick(c.btnRegPage, Qt::LeftButton);
        const QString code = askCode(c.lineAccount_3, c.btnGetRegVerifCode, number);
        QVERIFY(!code.isEmpty());
        typeInto(c.lineVerifCode_2, code);
        typeInto(c.linePwd_3, typed);
        QCOMPARE(c.linePwd_3->text(), password);
        QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
        QTest::mouseClick(c.btnRegister, Qt::LeftButton);
        QVERIFY(handOver.wait(10000));
        QVERIFY(handOver.first().first().value<QWidget *>());
        QVERIFY(m_live.settle());
        const qint64 person = m_live.store().personOfAccount(number);
        QVERIFY(person != 0);
        QCOMPARE(CUserManager::instance()->currentUserInfo().curUser.id, person);
        cleanup();

        // Logged in again later: the same person.
        QVERIFY(m_live.loginAs(number, password));
        QCOMPARE(CUserManager::instance()->currentUserInfo().curUser.id, person);
        QVERIFY(!m_live.loginAs(number, renewed));

        // 忘记密码: a new password with a new code.
        window = freshWindow();
        LoginControls again(window);
        QTest::mouseClick(again.btnForgotPwd, Qt::LeftButton);
        const QString resetCode = askCode(again.lineAccount_2, again.btnGetUpdateVerifCode, number);
        QVERIFY(!resetCode.isEmpty());
        typeInto(again.linePwd_2, renewed);
        typeInto(again.lineVerifCode, resetCode);
        QTest::mouseClick(again.btnUpdate, Qt::LeftButton);
        QVERIFY(m_live.settle());
        QTRY_VERIFY(openMessageBox(window));
        cleanup();
        QVERIFY(m_live.loginAs(number, renewed));
        QCOMPARE(CUserManager::instance()->currentUserInfo().curUser.id, person);
        QVERIFY(!m_live.loginAs(number, password));
    }
};

ORV_TEST_CLASS(TestRegistrationForms, "net,form");
#include "tst_registrationforms.moc"
