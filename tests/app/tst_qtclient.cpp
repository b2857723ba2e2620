#include "loginfixture.h"

#include <app/login/cloginwidget.h>
#include <app/startup/mainthread.h>
#include <app/startup/qtclient.h>
#include <app/startup/switchtable.h>
#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <data/documents/cofficehelper.h>
#include <platform/os/singleinstance.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cloadingwidget.h>
#include <widgets/dialogs/cofficetipwidget.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

COfficeTipWidget *findTip()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *tip = qobject_cast<COfficeTipWidget *>(window))
            return tip;
    return nullptr;
}

} // namespace

class TestQtClient : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        QApplication::setFont(QFont());
        QDir::setCurrent(m_startFolder);
        m_fixture.finish();
    }

    void missingStyleChangesNothing();
    void styleIsReadAsUtf8WithFont();
    void styleStopsAtZeroByte();
    void blueStyleDressesTheSystemControls();
    void translationFoundBesideProgramOrInQtFolder();
    void singleInstanceIsTakenOnce();
    void sessionOpensLoginWindow();
    void calendarsOfTheSessionNameMonthsAndDaysInChinese();
    void sessionGivesTheOfficeCheckItsDialogs();
    void loginWindowStandsInTheMiddleOfTheScreen();
    void crashRestartSaysSoOnceOverTheLoginWindow();

private:
    QString m_startFolder = QDir::currentPath();
    apptest::LoginFixture m_fixture;
};

void TestQtClient::missingStyleChangesNothing()
{
    const QFont before = QApplication::font();
    applyStyle(QStringLiteral("nosuchstyle"));
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(QApplication::font().family(), before.family());
}

void TestQtClient::styleIsReadAsUtf8WithFont()
{
    applyStyle(QStringLiteral("blue"));
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("\"微软雅黑\"")));
    QCOMPARE(QApplication::font().family(), QStringLiteral("微软雅黑"));
}

void TestQtClient::styleStopsAtZeroByte()
{
    applyStyle(QStringLiteral("zerotest"));
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: #123456; }"));
}

// A combo box, a check box and a message box's button left unstyled by their
// window look like the styled ones beside them.
void TestQtClient::blueStyleDressesTheSystemControls()
{
    applyStyle(QStringLiteral("blue"));
    QWidget window;
    window.resize(400, 200);
    auto *layout = new QVBoxLayout(&window);
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("所有状态"), QStringLiteral("进行中")});
    combo->setFixedSize(200, 36);
    auto *check = new QCheckBox(QStringLiteral("全选"), &window);
    layout->addWidget(combo);
    layout->addWidget(check);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage comboPicture = combo->grab().toImage();
    // A white field inside a #dbdbdb line (#73bbff while it has the focus).
    const QColor line = comboPicture.pixelColor(0, 18);
    QVERIFY2(line == QColor(0xdb, 0xdb, 0xdb) || line == QColor(0x73, 0xbb, 0xff), qPrintable(line.name()));
    QCOMPARE(comboPicture.pixelColor(4, 18), QColor(Qt::white));
    // A ticked check box shows the tables' picture: a blue box.
    check->setChecked(true);
    const QImage checkPicture = check->grab().toImage();
    bool blue = false;
    for (int x = 0; x < 16 && !blue; ++x) {
        for (int y = 0; y < checkPicture.height() && !blue; ++y)
            blue = checkPicture.pixelColor(x, y) == QColor(0x40, 0x9c, 0xf2);
    }
    QVERIFY(blue);

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("提示框"), QStringLiteral("请输入正确的验证码！"),
        QMessageBox::Ok);
    box.show();
    QVERIFY(box.button(QMessageBox::Ok)->icon().isNull());
}

void TestQtClient::translationFoundBesideProgramOrInQtFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QDir::setCurrent(folder.path());
    const QString shipped
        = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_zh_CN.qm");
    QCOMPARE(chineseTranslationPath(), QFile::exists(shipped) ? shipped : QString());
    QFile local(folder.filePath(QStringLiteral("qt_zh_CN.qm")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.close();
    QCOMPARE(chineseTranslationPath(), QFileInfo(local).absoluteFilePath());
}

void TestQtClient::singleInstanceIsTakenOnce()
{
    QVERIFY(m_fixture.start()); // a marker folder of this process
    os::releaseInstanceLocks();
    QCOMPARE(acquireSingleInstance("tst-qtclient"), 0);
    QCOMPARE(acquireSingleInstance("tst-qtclient"), -1);
}

void TestQtClient::sessionOpensLoginWindow()
{
    QVERIFY(m_fixture.start());
    QPointer<QWidget> login;
    {
        CQtClientSession session;
        login = session.loginWindow();
        QVERIFY(qobject_cast<CLoginWidget *>(login));
        QVERIFY(login->isVisible());
        QCOMPARE(QApplication::font().family(), QStringLiteral("微软雅黑"));
        // Qt's own texts come out in Chinese when the translation is there.
        if (!chineseTranslationPath().isEmpty())
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Qt's calendar takes its month and week-day names from the locale, not
// from the translation: a machine set to English must not make them English.
void TestQtClient::calendarsOfTheSessionNameMonthsAndDaysInChinese()
{
    QVERIFY(m_fixture.start());
    const QLocale before;
    {
        CQtClientSession session;
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 12, 28));
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        auto *month = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("十二月"));
        auto *days = calendar.findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        QStringList header;
        for (int column = 0; column < days->model()->columnCount(); ++column)
            header << days->model()->index(0, column).data().toString();
        // The locale picks the first day of the week; a week-number column may lead.
        header.removeAll(QString());
        header.sort();
        QStringList expected {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
            QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
        expected.sort();
        QCOMPARE(header, expected);
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));
    }
    QCOMPARE(QLocale(), before);
}

// The office check shows the loading dialog while it travels; an answer
// that the document cannot be edited online ends it and shows the tip, and a
// check that gets no answer ends it too.
void TestQtClient::sessionGivesTheOfficeCheckItsDialogs()
{
    QVERIFY(m_fixture.start());
    CQtClientSession session;
    ServiceUrls::build(m_fixture.server.baseUrl());
    const QString check = QStringLiteral("/wopi/officeOnline/officeCheck");
    m_fixture.server.route("POST", check,
        orvtest::Answer::envelopeRaw(200, R"({"operationType":"view","outOfBounds":false})").withDelay(100));
    openOfficeEdit(42);
    QVERIFY(CTools::currentLoading() && CTools::currentLoading()->isVisible());
    QTRY_VERIFY(!CTools::currentLoading());
    COfficeTipWidget *tip = nullptr;
    QTRY_VERIFY((tip = findTip()) && tip->isVisible());
    QVERIFY(QUrl(tip->url()).query().contains(QStringLiteral("arcId=42")));
    tip->close();

    const int timeout = CWebService::instance()->requestTimeout();
    CWebService::instance()->setRequestTimeout(300);
    const auto restore = qScopeGuard([timeout] { CWebService::instance()->setRequestTimeout(timeout); });
    m_fixture.server.route("POST", check, orvtest::Answer::never());
    openOfficeEdit(43);
    QVERIFY(CTools::currentLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!CTools::currentLoading(), 15000);
}

// A login window that the window manager places finds the middle taken by a
// first copy (or the ending run's main window) and goes to a corner: the
// window places itself, and carries its position for the manager to keep.
void TestQtClient::loginWindowStandsInTheMiddleOfTheScreen()
{
    QVERIFY(m_fixture.start());
    CQtClientSession session;
    QWidget *login = session.loginWindow();
    QVERIFY(login);
    QVERIFY(login->testAttribute(Qt::WA_Moved));
    const QRect area = login->screen()->availableGeometry();
    const QPoint offset = login->frameGeometry().center() - area.center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
        qPrintable(QStringLiteral("%1,%2 off the middle").arg(offset.x()).arg(offset.y())));
}

namespace {
QList<CWarnWidget *> shownNotices()
{
    QList<CWarnWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<CWarnWidget *>(widget); box && box->isVisible())
            shown << box;
    }
    return shown;
}
} // namespace

void TestQtClient::crashRestartSaysSoOnceOverTheLoginWindow()
{
    QVERIFY(m_fixture.start());
    // A start without the crash switch shows the login window alone.
    {
        CQtClientSession session;
        QVERIFY(shownNotices().isEmpty());
    }
    const QString dump = QStringLiteral("/tmp/dvz/20261218_093012.dmp");
    SwitchTable::instance().load({QStringLiteral("/AppCrash"), dump});
    MainThread &mainThread = MainThread::instance();
    mainThread.setRunsQtClient(false);
    mainThread.AttachCurrentThreadWithLoop(kitbase::FrameworkThread::LoopType::UI);
    auto detach = qScopeGuard([&mainThread] {
        mainThread.DetachCurrentThread();
        mainThread.setRunsQtClient(true);
        SwitchTable::instance().clear();
    });
    {
        CQtClientSession session;
        const QList<CWarnWidget *> notices = shownNotices();
        QCOMPARE(notices.size(), 1);
        QString text;
        for (QLabel *label : notices.first()->findChildren<QLabel *>())
            text += label->text();
        text.remove(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("程序异常退出：") + dump), qPrintable(text));
        QCoreApplication::processEvents(); // the layout follows the text
        QVERIFY(orvtest::saveWindowShot(notices.first(), QStringLiteral("app_crash_notice")));
        notices.first()->findChild<QAbstractButton *>(QStringLiteral("btnOk"))->click();
        QTRY_VERIFY(shownNotices().isEmpty());
    }
    // A later login window of the same run (after a log-out) says nothing.
    CQtClientSession again;
    QVERIFY(again.loginWindow()->isVisible());
    QVERIFY(shownNotices().isEmpty());
}

ORV_TEST_CLASS(TestQtClient);
#include "tst_qtclient.moc"
