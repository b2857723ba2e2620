// The desktop walk's own means, on the walk's X server with small windows of
// their own: the driver's clicks and keys reach a widget only through the X
// server, and each check fails on the fault it is there to see (a class name
// for a title, a window left behind its opener, a black band, a box far
// larger than its content, a click that something covers).
#include "deskchecks.h"
#include "driver.h"

#include <support/testregistry.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A top-level window with one text, shown where the window manager puts it.
std::unique_ptr<QWidget> shownWindow(desk::Driver &d, const QString &title, Qt::WindowFlags flags = {})
{
    auto window = std::make_unique<QWidget>(nullptr, flags);
    window->setWindowTitle(title);
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel(QStringLiteral("窗口内容"), window.get()));
    window->resize(240, 120);
    window->show();
    d.waitForShown(window.get());
    return window;
}

// A frameless window whose margin stays transparent, as a shadowed window
// paints itself where no compositing manager runs.
class MarginWindow : public QWidget
{
public:
    explicit MarginWindow(bool translucent)
        : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground, translucent);
        setWindowTitle(QStringLiteral("边框"));
        resize(260, 160);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), testAttribute(Qt::WA_TranslucentBackground) ? Qt::transparent : Qt::white);
        painter.fillRect(rect().adjusted(12, 12, -12, -12), Qt::white);
    }
};

// Counts the presses that reach it.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

class TestDesktopChecks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void titleCheckRejectsClassNamesAndMissingTitles_data();
    void titleCheckRejectsClassNamesAndMissingTitles();
    void stackingCheckSeesAWindowLeftBehindItsOpener();
    void frameCheckSeesATransparentMarginShownBlack();
    void sizeCheckRejectsABoxFarLargerThanItsContent();
    void clickReachesTheWidgetOrNamesWhatCoversIt();
    void keysTypeAsciiAndPasteChinese();

private:
    desk::Driver m_driver;
};

void TestDesktopChecks::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_driver.x().isOpen());
}

void TestDesktopChecks::titleCheckRejectsClassNamesAndMissingTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("tool");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the product's words") << QStringLiteral("修改密码") << false << true;
    QTest::newRow("the product's name") << QStringLiteral("Lumora协作") << false << true;
    QTest::newRow("a Qt class name") << QStringLiteral("CWarnWidget") << false << false;
    QTest::newRow("a messaging window's class") << QStringLiteral("SessionForm") << false << false;
    QTest::newRow("a class name on a tool window") << QStringLiteral("EmojiForm") << true << false;
    QTest::newRow("none on a taskbar window") << QString() << false << false;
    QTest::newRow("none on a tool window") << QString() << true << true;
}

void TestDesktopChecks::titleCheckRejectsClassNamesAndMissingTitles()
{
    QFETCH(QString, title);
    QFETCH(bool, tool);
    QFETCH(bool, accepted);
    auto window = shownWindow(m_driver, title, tool ? Qt::Tool : Qt::Window);
    const desk::Verdict verdict = desk::hasOwnTitle(m_driver, window.get());
    QVERIFY2(verdict.ok == accepted, verdict.why.constData());
}

void TestDesktopChecks::stackingCheckSeesAWindowLeftBehindItsOpener()
{
    auto opener = shownWindow(m_driver, QStringLiteral("主窗口"));
    auto opened = shownWindow(m_driver, QStringLiteral("对话框"));
    DESK_VERIFY(desk::isAbove(m_driver, opened.get(), opener.get()));
    // The opener comes to the front afterwards, as a faulty window does.
    m_driver.activate(opener.get());
    QVERIFY(m_driver.waitFor([&] { return !desk::isAbove(m_driver, opened.get(), opener.get()).ok; }));
    QVERIFY(!desk::isAbove(m_driver, opened.get(), opener.get()).ok);
}

void TestDesktopChecks::frameCheckSeesATransparentMarginShownBlack()
{
    // The walk's desktop has no compositing manager: transparent pixels
    // come out black.
    MarginWindow translucent(true);
    translucent.show();
    QVERIFY(m_driver.waitForShown(&translucent));
    QVERIFY(!desk::hasNoBlackFrame(m_driver, &translucent).ok);
    translucent.hide();
    MarginWindow opaque(false);
    opaque.show();
    QVERIFY(m_driver.waitForShown(&opaque));
    DESK_VERIFY(desk::hasNoBlackFrame(m_driver, &opaque));
}

void TestDesktopChecks::sizeCheckRejectsABoxFarLargerThanItsContent()
{
    // Three entries at the top, as a menu lays them out.
    QWidget menu(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    for (int row = 0; row < 3; ++row) {
        auto *entry = new QLabel(QStringLiteral("转发"), &menu);
        entry->setGeometry(8, 8 + row * 26, 100, 24);
    }
    menu.resize(124, 92);
    menu.show();
    QVERIFY(m_driver.waitForShown(&menu));
    DESK_VERIFY(desk::isSizedToContent(&menu));
    menu.resize(640, 480);
    QVERIFY(m_driver.waitFor([&] { return menu.width() == 640; }));
    QVERIFY(!desk::isSizedToContent(&menu).ok);
}

void TestDesktopChecks::clickReachesTheWidgetOrNamesWhatCoversIt()
{
    auto window = shownWindow(m_driver, QStringLiteral("按钮"));
    auto *button = new QPushButton(QStringLiteral("确定"), window.get());
    window->layout()->addWidget(button);
    QVERIFY(m_driver.waitFor([button] { return button->isVisible() && button->width() > 0; }));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QVERIFY2(m_driver.click(button), m_driver.why());
    QTRY_COMPARE(clicked.count(), 1);

    // A transparent layer over the window takes the next click.
    PressCounter cover(window.get());
    cover.setObjectName(QStringLiteral("cover"));
    cover.setGeometry(window->rect());
    cover.show();
    cover.raise();
    QVERIFY(!m_driver.click(button));
    QVERIFY2(QByteArray(m_driver.why()).contains("\"cover\""), m_driver.why());
    QTRY_COMPARE(cover.presses, 1);
    QCOMPARE(clicked.count(), 1);
}

void TestDesktopChecks::keysTypeAsciiAndPasteChinese()
{
    auto window = shownWindow(m_driver, QStringLiteral("输入"));
    auto *edit = new QLineEdit(window.get());
    window->layout()->addWidget(edit);
    QVERIFY(m_driver.waitFor([edit] { return edit->isVisible(); }));
    QVERIFY2(m_driver.click(edit), m_driver.why());
    QVERIFY(m_driver.waitFor([edit] { return edit->hasFocus(); }));
    m_driver.typeText(QStringLiteral("Ab1!@ z"));
    QVERIFY(m_driver.waitFor([edit] { return edit->text() == QStringLiteral("Ab1!@ z"); }));
    m_driver.pasteText(QStringLiteral("周报"));
    QVERIFY(m_driver.waitFor([edit] { return edit->text() == QStringLiteral("Ab1!@ z周报"); }));
    m_driver.pressKey(Qt::Key_Backspace);
    QVERIFY(m_driver.waitFor([edit] { return edit->text() == QStringLiteral("Ab1!@ z周"); }));
}

ORV_TEST_CLASS(TestDesktopChecks);

#include "tst_desktopchecks.moc"
