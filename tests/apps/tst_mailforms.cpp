// The mail binding as a person does it, through the live local service: the
// mail page's "添加"/"修改", the address typed, "发送验证码", the code read
// from the mail the service "sent" (its log), the code typed and "确认";
// the two notice switches clicked. The page opened again shows what was
// saved.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <apps/mail/ctjyxwidget.h>
#include <apps/mail/cyjtzpage.h>
#include <data/organisation/cemailmanager.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/controls/cstatebutton.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace formsteps;

// The tests share one live service and its store, so what one test saves is the starting state of
// the next. Qt Test runs the slots in the order they are declared, and that order matters here:
// aBoundAddressComesBack leaves an address bound, noticeSwitchesComeBack needs one, and
// unbindingComesBack clears it.
class TestMailForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    // The page as the apps page shows it, with the user's settings read.
    std::unique_ptr<CYjtzPage> openPage()
    {
        auto page = std::make_unique<CYjtzPage>();
        page->resize(900, 600);
        page->show();
        // The spy is set up before showPage asks for the settings, so an early answer is not
        // missed.
        QSignalSpy read(CEmailManager::instance(), &CEmailManager::signal_getemailsetting);
        page->showPage(0);
        // Failure is reported as a null pointer because QVERIFY expands to a plain return, which
        // does not fit a function with a result. Callers must check the pointer before using the
        // page.
        if (!read.wait(10000) || !m_live.settle())
            return nullptr;
        return page;
    }

    // The code of the last binding mail to the address, as its reader sees it.
    QString mailedCode(const QString &address)
    {
        // The log is read from the start on each call, so the request for the mail must have
        // settled before this is called.
        QFile log(m_live.fixture().dataDir() + QStringLiteral("/devservice.log"));
        if (!log.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromUtf8(log.readAll());
        const QRegularExpression mail(QStringLiteral("Mail to %1: 邮箱绑定 — 验证码：(\\d{6})")
                                          .arg(QRegularExpression::escape(address)));
        // Each match overwrites the one before, so the newest mail wins. With no match the code
        // stays empty, and the callers' check for six characters fails.
        QString code;
        for (auto found = mail.globalMatch(text); found.hasNext();)
            code = found.next().captured(1);
        return code;
    }

    // Reads the user's row straight from the service's store, so a test can tell what was saved
    // apart from what the page shows.
    QVariantMap stored()
    {
        return m_live.store().row(QStringLiteral("mailSetting"), livetest::kSeededUserId);
    }

private slots:
    // If the service does not start, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(m_live.start()); }
    // Runs after each data row, also after a failed one. It closes dialogs a test left open, such
    // as the one reopened at the end of aBoundAddressComesBack, so that the next waitForPopup does
    // not find an old one.
    void cleanup()
    {
        closePopups();
        QVERIFY(m_live.settle());
    }

    // "typed" goes into the field and "bound" is what must be mailed, stored and shown. In the
    // longest address, 23 letters, the at sign and "xyz.cn" make exactly 30 characters, so "more"
    // is cut off.
    void aBoundAddressComesBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bound");
        QTest::newRow("plain") << QStringLiteral("chen.siyuan@xinghe.example")
                               << QStringLiteral("chen.siyuan@xinghe.example");
        QTest::newRow("Chinese and emoji")
            << QStringLiteral("思远🙂@例子.中国") << QStringLiteral("思远🙂@例子.中国");
        QTest::newRow("markup") << QStringLiteral("<b>x</b>@a.cn") << QStringLiteral("<b>x</b>@a.cn");
        // The blanks at both ends are dropped, but U+FEFF does not count as a blank and must
        // survive as part of the address.
        QTest::newRow("a leading U+FEFF and blanks")
            << QStringLiteral(" \uFEFFsi@a.cn ") << QStringLiteral("\uFEFFsi@a.cn");
        // The field takes 30 characters.
        QTest::newRow("the longest address") << QStringLiteral("abcdefghijklmnopqrstuvw@xyz.cnmore")
                                             << QStringLiteral("abcdefghijklmnopqrstuvw@xyz.cn");
    }
    void aBoundAddressComesBack()
    {
        QFETCH(QString, typed);
        QFETCH(QString, bound);
        auto page = openPage();
        QVERIFY(page);
        // After the first row an address is already bound and the button reads "修改"; it is the
        // same button and opens the same dialog.
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnTjyx")), Qt::LeftButton);
        auto *dialog = waitForPopup<CTjyxWidget>();
        QVERIFY(dialog);
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("emailLineEdit")), typed);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnFsyzm")), Qt::LeftButton);
        QVERIFY(m_live.settle());
        // The mail is looked up under "bound", not "typed", which also checks that it went to the
        // trimmed and shortened address.
        const QString code = mailedCode(bound);
        QCOMPARE(code.size(), 6);
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("yzmLineEdit")), code);
        QSignalSpy read(CEmailManager::instance(), &CEmailManager::signal_getemailsetting);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okBtn")), Qt::LeftButton);
        QVERIFY(waitClosed(dialog));
        QVERIFY(m_live.settle());
        // The store is checked before the page is opened again, so a failure shows whether saving
        // or reading back went wrong.
        QCOMPARE(stored().value(QStringLiteral("email")).toString(), bound);
        // The old page is destroyed first, so the labels checked below belong to a newly built
        // one.
        page.reset();

        page = openPage();
        QVERIFY(page);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("label_email"))->text(), bound);
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("btnTjyx"))->text(), QStringLiteral("修改"));
        QVERIFY(page->findChild<QPushButton *>(QStringLiteral("btnJb"))->isVisible());
        // "修改" offers the bound address to change.
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnTjyx")), Qt::LeftButton);
        dialog = waitForPopup<CTjyxWidget>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("emailLineEdit"))->text(), bound);
    }

    // A code that is not the one mailed binds nothing.
    void aWrongCodeBindsNothing()
    {
        // Rows of the test before may have left an address bound, so the old value is remembered
        // instead of being taken as empty.
        const QString before = stored().value(QStringLiteral("email")).toString();
        auto page = openPage();
        QVERIFY(page);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnTjyx")), Qt::LeftButton);
        auto *dialog = waitForPopup<CTjyxWidget>();
        QVERIFY(dialog);
        typeInto(
            dialog->findChild<QLineEdit *>(QStringLiteral("emailLineEdit")), QStringLiteral("wrong@a.cn"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnFsyzm")), Qt::LeftButton);
        QVERIFY(m_live.settle());
        const QString code = mailedCode(QStringLiteral("wrong@a.cn"));
        QCOMPARE(code.size(), 6);
        // The mailed code is random and could be "000000" itself; in that case "111111" is typed,
        // so the code is wrong in every run.
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("yzmLineEdit")),
            code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
        orvtest::ShownTips tips;
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okBtn")), Qt::LeftButton);
        // The tip is compared straight after the click, without waiting: the refusal must not
        // depend on an answer from the service.
        QCOMPARE(tips.texts, QStringList {QStringLiteral("验证码错误")});
        QVERIFY(dialog->isVisible());
        // Settling first gives a binding request sent by mistake the time to reach the store,
        // where the next line would see it.
        QVERIFY(m_live.settle());
        QCOMPARE(stored().value(QStringLiteral("email")).toString(), before);
    }

    // Each row starts from the switches the row before left. Going from "company only" to "work
    // only" clicks both, and from there to "both on" clicks just the company switch.
    void noticeSwitchesComeBack_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("work");
        QTest::newRow("both off") << 0 << 0;
        QTest::newRow("company only") << 1 << 0;
        QTest::newRow("work only") << 0 << 1;
        QTest::newRow("both on") << 1 << 1;
    }
    // The two switches clicked to the wanted states; the page opened again
    // shows them so.
    void noticeSwitchesComeBack()
    {
        QFETCH(int, company);
        QFETCH(int, work);
        auto page = openPage();
        QVERIFY(page);
        // A bound address shows the switches.
        QVERIFY(!stored().value(QStringLiteral("email")).toString().isEmpty());
        for (const auto &[name, wanted] : {std::pair<const char *, int> {"btnJsgsxx", company},
                 std::pair<const char *, int> {"btnJsgztz", work}}) {
            auto *button = page->findChild<CStateButton *>(QLatin1String(name));
            QVERIFY(button && button->isVisible());
            // A click flips the switch, so one that already has the wanted state must be left
            // alone.
            if (button->state() != wanted) {
                QTest::mouseClick(button, Qt::LeftButton);
                QVERIFY(m_live.settle());
            }
            // Checked after the service has settled, so a switch that sprang back on a refusal
            // would be caught.
            QCOMPARE(button->state(), wanted);
        }
        QCOMPARE(stored().value(QStringLiteral("receiveComMail")).toInt(), company);
        QCOMPARE(stored().value(QStringLiteral("receiveWorkMail")).toInt(), work);
        page.reset();

        page = openPage();
        QVERIFY(page);
        QCOMPARE(page->findChild<CStateButton *>(QStringLiteral("btnJsgsxx"))->state(), company);
        QCOMPARE(page->findChild<CStateButton *>(QStringLiteral("btnJsgztz"))->state(), work);
    }

    // 解绑 and 确定: the page says no address is bound, also when opened again.
    void unbindingComesBack()
    {
        // Relies on the address bound by the earlier tests, since without one the page hides the
        // unbind button.
        auto page = openPage();
        QVERIFY(page);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnJb")), Qt::LeftButton);
        auto *warn = waitForPopup<QWidget>();
        QVERIFY(warn);
        QTest::mouseClick(warn->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        QVERIFY(m_live.settle());
        // An empty address in the store is what stands for "not bound".
        QCOMPARE(stored().value(QStringLiteral("email")).toString(), QString());
        page.reset();
        page = openPage();
        QVERIFY(page);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("label_email"))->text(),
            QStringLiteral("当前无绑定邮箱"));
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("btnTjyx"))->text(), QStringLiteral("添加"));
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("btnJb"))->isVisible());
    }
};

// The class is defined in a .cpp file, so its moc output has to be included below; without it the
// Q_OBJECT class would not link.
ORV_TEST_CLASS(TestMailForms, "net,form");
#include "tst_mailforms.moc"
