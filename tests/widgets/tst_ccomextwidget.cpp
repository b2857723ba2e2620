/*
 * Checks how a frameless window turns service errors into tips, follows the mouse while dragged
 * and hands over to a main window. TestExtWindow overrides two virtual hooks, so calls from the
 * base class end up in counters. Tips and the user manager are reached through static calls and so
 * are shared by the tests, which is why each test sets up the tip it needs and cleanup resets the
 * registry afterwards.
 */
#include "widgetsfixture.h"

#include <core/methodtype.h>
#include <data/organisation/cusermanager.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/ccomextwidget.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QtTest>

namespace {

// A frameless window that counts the main windows it was asked to open.
class TestExtWindow : public CComExtWidget
{
public:
    using CComExtWidget::CComExtWidget;
    int opened = 0;
    int moves = 0;
    // A member, so the pointer returned by openMainWindow stays valid as long as this object
    // lives.
    QWidget mainWindow;

protected:
    QWidget *openMainWindow() override
    {
        ++opened;
        return &mainWindow;
    }
    void onWindowMove() override { ++moves; }
};

} // namespace

class TestComExtWidget : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and after every data row.
    void cleanup() { widgetstest::resetRegistry(); }

    void serviceErrorsBecomeTips_data();
    void serviceErrorsBecomeTips();
    void dragMovesOnlyWithLeftButtonAlone();
    void userInformationHandsOverOnlyForLoginWindow_data();
    void userInformationHandsOverOnlyForLoginWindow();
};

void TestComExtWidget::serviceErrorsBecomeTips_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // empty: no tip
    QTest::newRow("login failure") << int(MethodType_Login) << "网络断开"
                                   << "网络断开";
    QTest::newRow("contact exists, any type") << int(MethodType_Login) << "该联系人已存在"
                                              << "";
    // The replacement text needs both the delete type and the message about the missing right. The
    // rows below change one of the two, and the service's own text comes through.
    QTest::newRow("delete without right") << int(MethodType_DeleteProjectDoc) << "没有权限删除"
                                          << "您不能删除文件夹中他人的共享文件！";
    QTest::newRow("delete, other failure") << int(MethodType_DeleteProjectDoc) << "文件不存在"
                                           << "文件不存在";
    QTest::newRow("no right under another type") << int(MethodType_GetUserInfo) << "没有权限"
                                                 << "没有权限";
}

void TestComExtWidget::serviceErrorsBecomeTips()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Puts up a known tip first. An error that shows nothing leaves this text in place, which
    // tells silence from an empty tip.
    CTools::showTip(QStringLiteral("之前的提示"));
    TestExtWindow window(false);
    window.onResponseNetworkErrorMsg(type, text);
    CTipPopWidget *tip = CTools::currentTip();
    QVERIFY(tip);
    QCOMPARE(tip->text(), shown.isEmpty() ? QStringLiteral("之前的提示") : shown);
}

void TestComExtWidget::dragMovesOnlyWithLeftButtonAlone()
{
    TestExtWindow window(false);
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The local position is worked out at the time of sending, because the window may have moved
    // since the last event.
    const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, window.mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    const QPoint start = window.pos();
    send(QEvent::MouseButtonPress, start + QPoint(20, 20), Qt::RightButton, Qt::RightButton);
    QCOMPARE(window.dragOffset(), QPoint());
    // The offset is the distance from the window's corner to the press. The right button before it
    // must leave the offset null.
    send(QEvent::MouseButtonPress, start + QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(window.dragOffset(), QPoint(20, 20));
    send(QEvent::MouseMove, start + QPoint(60, 50), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    QCOMPARE(window.pos(), start);
    // The new corner is the mouse position minus the offset: (60, 50) - (20, 20) = (40, 30) from
    // the start.
    send(QEvent::MouseMove, start + QPoint(60, 50), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window.pos(), start + QPoint(40, 30));
    // One call only: the move with both buttons held did not reach the hook.
    QCOMPARE(window.moves, 1);
}

void TestComExtWidget::userInformationHandsOverOnlyForLoginWindow_data()
{
    QTest::addColumn<bool>("loginWindow");
    QTest::newRow("login window") << true;
    QTest::newRow("player window") << false;
}

void TestComExtWidget::userInformationHandsOverOnlyForLoginWindow()
{
    QFETCH(bool, loginWindow);
    auto *window = new TestExtWindow(loginWindow);
    // The test reads the window after it may have closed and deletes it itself, so closing must
    // not delete it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    // A direct connection runs its slot before emit returns, so the checks can follow without
    // waiting.
    emit CUserManager::instance()->signal_response_getuserinfo();
    QCOMPARE(window->opened, loginWindow ? 1 : 0);
    QCOMPARE(window->isVisible(), !loginWindow);
    delete window;
}

ORV_TEST_CLASS(TestComExtWidget);
#include "tst_ccomextwidget.moc"
