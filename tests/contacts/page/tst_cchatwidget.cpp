// The chat area: the real chat window, opened through the bridge on the IM
// stand-in, stands over the area's screen rectangle on open, resize and
// main-window move; it shows the contact's name and account; it hides with
// the area and comes back after a floating panel only while the area shows;
// and the frame pointer never names a destroyed frame.
#include "contactsfixture.h"

#include <app/mainpages/imovewidget.h>
#include <contacts/page/cchatwidget.h>
#include <im/gui/session/session_form.h>
#include <im/module/session/session_manager.h>
#include <support/testregistry.h>
#include <widgets/cflowwindowmanager.h>
#include <widgets/dialogs/cshadewidget.h>

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

using namespace contactstest;
using dvz_comp::CSessionWindowHelper;

namespace {

// A main-window stand-in: the area sits 40 px down and 215 px in.
struct Host
{
    Host()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(215, 40, 0, 0);
        area = new CChatWidget;
        layout->addWidget(area);
        window.resize(900, 640);
        window.move(100, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    CChatWidget *area = nullptr;
};

dvz_comp::SessionForm *currentForm()
{
    return dynamic_cast<dvz_comp::SessionForm *>(CSessionWindowHelper::CurrentSessionBox());
}

QRect expectedRect(const CChatWidget *area)
{
    const QPoint origin = area->mapToGlobal(QPoint(0, 0));
    return QRect(origin.x() + 5, origin.y() + 3, area->width() - 5, area->height() - 9);
}

} // namespace

class TestChatWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void chatWindowStandsOverTheAreaOnOpenResizeAndMove();
    void titleAndAccountFollowAKnownContactOnly_data();
    void titleAndAccountFollowAKnownContactOnly();
    void hidingTheAreaHidesTheChatAndAPanelBringsItBackOnlyWhileShown();
    void chatComesBackWhenTheAreaShowsAgainUnlessClosed();
    void chatStepsAsideWhileAPanelOfTheMainWindowLiesOverTheArea_data();
    void chatStepsAsideWhileAPanelOfTheMainWindowLiesOverTheArea();
    void theFramePointerNeverNamesADestroyedFrame();

private:
    ServiceData m_data;
    std::unique_ptr<ImSide> m_im;
};

void TestChatWidget::init()
{
    QVERIFY(m_data.start());
    m_im = std::make_unique<ImSide>();
    QVERIFY(m_im->loggedIn());
}

void TestChatWidget::cleanup()
{
    m_im.reset();
    g_currentMoveWidget.clear();
}

void TestChatWidget::chatWindowStandsOverTheAreaOnOpenResizeAndMove()
{
    Host host;
    host.area->onBtnFriendClicked(1002, false);
    dvz_comp::SessionForm *form = currentForm();
    QVERIFY(form);
    QCOMPARE(form->GetSessionId(), std::string("1002"));
    QVERIFY(form->GetWidget()->isVisible());
    QCOMPARE(g_currentMoveWidget.get(), static_cast<IMoveWidget *>(host.area));
    QCOMPARE(form->GetWidget()->geometry(), expectedRect(host.area));

    host.window.resize(1100, 760);
    QTRY_COMPARE(form->GetWidget()->geometry(), expectedRect(host.area));

    // The main window moves and asks the current frame to place the chat.
    host.window.move(300, 200);
    g_currentMoveWidget.get()->moveSessionWindow();
    QCOMPARE(form->GetWidget()->geometry(), expectedRect(host.area));
    QCOMPARE(form->GetWidget()->geometry().topLeft(), host.area->mapToGlobal(QPoint(5, 3)));

    // The same conversation again reuses its window; another hides it.
    host.area->onBtnFriendClicked(1002, false);
    QCOMPARE(currentForm(), form);
    host.area->onBtnFriendClicked(9001, true);
    QVERIFY(currentForm() != form);
    QVERIFY(!form->GetWidget()->isVisible());
    QCOMPARE(currentForm()->GetWidget()->geometry(), expectedRect(host.area));
    QVERIFY(orvtest::saveWindowShot(currentForm()->GetWidget(), QStringLiteral("contacts_chat_window")));
}

void TestChatWidget::titleAndAccountFollowAKnownContactOnly_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("team");
    QTest::addColumn<bool>("retitled");

    QTest::newRow("a contact") << qint64(2001) << false << true;
    QTest::newRow("the assistant") << qint64(1002) << false << false;
    QTest::newRow("oneself") << qint64(1001) << false << false;
    QTest::newRow("a person nobody knows") << qint64(1003) << false << false;
    QTest::newRow("a team") << qint64(9001) << true << false;
}

void TestChatWidget::titleAndAccountFollowAKnownContactOnly()
{
    QFETCH(qint64, id);
    QFETCH(bool, team);
    QFETCH(bool, retitled);

    QVERIFY(m_data.loadContacts());
    CUserManager::instance()->setLoginData(QVariantMap {{QStringLiteral("data"),
        QVariantMap {{QStringLiteral("sysClerk"),
            QVariantMap {
                {QStringLiteral("id"), 1002}, {QStringLiteral("pname"), QStringLiteral("小助手")}}}}}});
    Host host;
    host.area->onBtnFriendClicked(id, team);
    dvz_comp::SessionForm *form = currentForm();
    QVERIFY(form);
    const QString title = QString::fromStdU16String(form->GetTitleText());
    const QString account = QString::fromStdU16String(form->GetTidText());
    if (retitled) {
        QCOMPARE(title, QStringLiteral("王磊"));
        QCOMPARE(account, QStringLiteral("13800000011"));
    } else {
        QVERIFY(title != QStringLiteral("王磊"));
        QVERIFY(title != QStringLiteral("小助手"));
        QVERIFY(account.isEmpty());
    }
}

void TestChatWidget::hidingTheAreaHidesTheChatAndAPanelBringsItBackOnlyWhileShown()
{
    Host host;
    host.area->onBtnFriendClicked(1002, false);
    QWidget *chat = currentForm()->GetWidget();
    QVERIFY(chat->isVisible());

    host.area->hide();
    QVERIFY(!chat->isVisible());
    CFlowWindowManager::instance()->closeFlowWindow();
    QVERIFY(!chat->isVisible());

    host.area->show();
    CFlowWindowManager::instance()->closeFlowWindow();
    QVERIFY(chat->isVisible());
}

void TestChatWidget::chatComesBackWhenTheAreaShowsAgainUnlessClosed()
{
    Host host;
    host.area->onBtnFriendClicked(1002, false);
    dvz_comp::SessionForm *form = currentForm();
    QPointer<QWidget> chat = form->GetWidget();
    // Another page took the main window and the contacts page comes back.
    host.area->hide();
    QVERIFY(!chat->isVisible());
    host.area->show();
    QTRY_VERIFY(chat->isVisible());
    QCOMPARE(chat->geometry(), expectedRect(host.area));
    // A chat closed meanwhile stays closed.
    host.area->hide();
    form->Close(1);
    QTRY_VERIFY(!chat);
    host.area->show();
    QCoreApplication::processEvents();
    QVERIFY(!currentForm());
    QVERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
}

void TestChatWidget::chatStepsAsideWhileAPanelOfTheMainWindowLiesOverTheArea_data()
{
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("covers");
    QTest::newRow("a panel over the whole window") << QRect(0, 0, 900, 640) << QString() << true;
    QTest::newRow("a search panel over part of the area") << QRect(500, 30, 300, 200) << QString() << true;
    QTest::newRow("a panel beside the area") << QRect(0, 40, 200, 300) << QString() << false;
    // A dialog's shade: the chat stays up, dimmed by a shade of its own,
    // where the dialog is a window of its own (it stands above the chat);
    // it steps aside for a dialog drawn inside the shade, over the area or
    // not quite beside it.
    QTest::newRow("a shade under a dialog window")
        << QRect(0, 0, 900, 640) << QStringLiteral("window") << false;
    QTest::newRow("a shade holding a dialog over the area")
        << QRect(300, 150, 400, 300) << QStringLiteral("inside") << true;
    QTest::newRow("a shade holding a dialog beside the area")
        << QRect(0, 100, 200, 300) << QStringLiteral("inside") << false;
}

void TestChatWidget::chatStepsAsideWhileAPanelOfTheMainWindowLiesOverTheArea()
{
    QFETCH(QRect, panel);
    QFETCH(QString, kind);
    QFETCH(bool, covers);
    Host host;
    host.area->onBtnFriendClicked(1002, false);
    QPointer<QWidget> chat = currentForm()->GetWidget();
    QVERIFY(chat->isVisible());
    // Where no compositing manager runs, a dialog and its shade are drawn
    // inside the main window: under the chat window, which stands above it.
    QWidget *cover = nullptr;
    if (kind.isEmpty()) {
        cover = new QWidget(&host.window);
        cover->setGeometry(panel);
    } else {
        auto *shade = new CShadeWidget(&host.window, CShadeWidget::Placement::InsideParent);
        shade->cover(&host.window);
        cover = shade;
    }
    cover->show();
    cover->raise();
    if (kind == QLatin1String("window")) {
        auto *dialog = new QDialog(cover);
        dialog->resize(panel.size() / 2);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    } else if (kind == QLatin1String("inside")) {
        auto *dialog = new QWidget(cover);
        dialog->setGeometry(panel);
        dialog->show();
    }
    if (covers) {
        QTRY_VERIFY(!chat->isVisible());
        QVERIFY(host.area->isCovered());
    } else {
        QCoreApplication::processEvents();
        QVERIFY(!host.area->isCovered());
        QVERIFY(chat->isVisible());
    }
    // The panel goes: the chat stands over the area again.
    cover->hide();
    QTRY_VERIFY(chat->isVisible());
    QCOMPARE(chat->geometry(), expectedRect(host.area));
    delete cover;
}

void TestChatWidget::theFramePointerNeverNamesADestroyedFrame()
{
    Host host;
    auto *other = new CChatWidget;
    host.area->onBtnFriendClicked(1002, false);
    // Another frame going away leaves the current one named.
    delete other;
    QCOMPARE(g_currentMoveWidget.get(), static_cast<IMoveWidget *>(host.area));
    delete host.area;
    QCOMPARE(g_currentMoveWidget.get(), nullptr);

    // A frame that is gone before the main window moves is not called.
    auto *frame = new CChatWidget;
    g_currentMoveWidget.set(frame);
    frame->deleteLater();
    QTRY_COMPARE(g_currentMoveWidget.get(), nullptr);
}

ORV_TEST_CLASS(TestChatWidget, "net");
#include "tst_cchatwidget.moc"
