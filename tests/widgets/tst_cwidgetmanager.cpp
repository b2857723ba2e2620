#include "testwindows.h"
#include "widgetsfixture.h"

#include <platform/windowlooks/translucency.h>
#include <support/testregistry.h>
#include <support/typing.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cshadewidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QWindow>
#include <QtTest>

#include <optional>

using widgetstest::resetRegistry;

class TestWidgetManager : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { resetRegistry(); }

    void needsShade_data();
    void needsShade();
    void beforeMainWindowNoShade();
    void mainWindowRegistered();
    void dialogsShareCountedShade();
    void sameClassIsReused();
    void closedPopupIsNotReused();
    void derivedClassIsReused();
    void clickOnShadeClosesAll();
    void pressOnDialogBodyKeepsShade();
    void releaseAndCloseShadeEdges();
    void dismissShade();
    void deletedMainWindowIsForgotten();
    void framelessWindowCanBeDragged_data();
    void framelessWindowCanBeDragged();
    void selfManagedWindowDecidesItsClose();
    void placement();
    void loginWindowAlwaysNew();
    void textReachesOnlyFactoryClasses();
    void finishedDialogLeavesNoShade_data();
    void finishedDialogLeavesNoShade();
    void dialogThatFinishesAndClosesCountsOnce();
    void dialogInsideTheShadeTakesTheKeyboardFromThePage();
    void dialogInsideTheShadeGivesTheKeyboardToTheFieldItChose_data();
    void dialogInsideTheShadeGivesTheKeyboardToTheFieldItChose();
    void aFormThatChoosesNoFieldTakesTypingInItsFirstField_data();
    void aFormThatChoosesNoFieldTakesTypingInItsFirstField();
    void dialogFromDialogStandsAboveIt_data();
    void dialogFromDialogStandsAboveIt();
    void dialogFromMainWindowStaysOverTheShade_data();
    void dialogFromMainWindowStaysOverTheShade();
    void pageWindowIsShadedWithTheMainWindow_data();
    void pageWindowIsShadedWithTheMainWindow();
    void dialogOnADialogDimsTheOneUnderIt_data();
    void dialogOnADialogDimsTheOneUnderIt();
    void theDialogUnderAClosedOneGetsTheKeyboardBack_data();
    void theDialogUnderAClosedOneGetsTheKeyboardBack();
};

void TestWidgetManager::needsShade_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shaded");
    QTest::newRow("register") << "CRegisterWidget" << false;
    QTest::newRow("main") << "CMainWindow" << false;
    QTest::newRow("login") << "CLoginWidget" << false;
    QTest::newRow("package") << "CPackageWidget" << false;
    QTest::newRow("more") << "CMoreWidget" << false;
    QTest::newRow("warn") << "CWarnWidget" << true;
    QTest::newRow("other case") << "cmainwindow" << true;
    QTest::newRow("empty") << "" << true;
}

void TestWidgetManager::needsShade()
{
    QFETCH(QString, name);
    QFETCH(bool, shaded);
    QCOMPARE(CWidgetManager::needsShade(name), shaded);
}

void TestWidgetManager::beforeMainWindowNoShade()
{
    CWidgetManager *manager = CWidgetManager::instance();
    QVERIFY(manager->isPopupActive());
    QWidget parent;
    QWidget *dialog = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"), QString(), &parent);
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &parent);
    QVERIFY(!manager->shadeWidget());
    QCOMPARE(manager->shadeUsers(), 1);
    QVERIFY(manager->isPopupActive());

    // A parentless plain window is left where the window system puts it.
    QWidget *plain = ShowWidgetByName<TestPlainPopup>(QStringLiteral("TestPlainPopup"));
    QVERIFY(plain->isWindow());
    QCOMPARE(plain->pos(), QPoint(0, 0));
    delete plain;
}

void TestWidgetManager::mainWindowRegistered()
{
    CWidgetManager *manager = CWidgetManager::instance();
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QCOMPARE(manager->mainWindow(), main);
    QVERIFY(main->isVisible());
    QCOMPARE(manager->shadeUsers(), 0);
    QVERIFY(!manager->shadeWidget());
    // With the main window and nothing over it, no pop-up is active.
    manager->dismissShade(true);
    QVERIFY(manager->isPopupActive()); // the main window itself is the current pop-up
    main->hide();
    QVERIFY(!manager->isPopupActive());
}

void TestWidgetManager::dialogsShareCountedShade()
{
    CWidgetManager *manager = CWidgetManager::instance();
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    main->move(40, 30);
    QPointer<QWidget> a = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QPointer<QWidget> shade = manager->shadeWidget();
    QVERIFY(shade);
    QCOMPARE(shade->size(), main->size());
    QCOMPARE(shade->pos(), main->pos());
    QCOMPARE(shade->windowTitle(), QStringLiteral("Lumora协作"));
    QCOMPARE(a->parentWidget(), shade.data());
    QVERIFY(manager->isPopupActive());

    QPointer<QWidget> b = ShowWidgetByName<TestDialogB>(QStringLiteral("TestDialogB"));
    QCOMPARE(b->parentWidget(), shade.data());
    QCOMPARE(manager->shadeUsers(), 2);
    QCOMPARE(manager->currentPopup(), b.data());

    b->close();
    QTRY_VERIFY(b.isNull());
    QCOMPARE(manager->shadeUsers(), 1);
    QCOMPARE(manager->shadeWidget(), shade.data());
    QVERIFY(a->isVisible());

    a->close();
    QVERIFY(!manager->shadeWidget());
    QCOMPARE(manager->shadeUsers(), 0);
    QTRY_VERIFY(a.isNull() && shade.isNull());
}

void TestWidgetManager::sameClassIsReused()
{
    CWidgetManager *manager = CWidgetManager::instance();
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QWidget *first = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    first->move(1, 1);
    QCOMPARE(manager->shadeUsers(), 1);
    QWidget *second = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QCOMPARE(second, first);
    QCOMPARE(manager->shadeUsers(), 1);
    // Placed again in the middle of the shade.
    QWidget *shade = manager->shadeWidget();
    QCOMPARE(
        first->pos(), QPoint((shade->width() - first->width()) / 2, (shade->height() - first->height()) / 2));

    // The factory classes are always new.
    QWidget *warn1 = ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示"));
    QWidget *warn2 = ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示"));
    QVERIFY(warn1 != warn2);
    QCOMPARE(manager->shadeUsers(), 3);
}

void TestWidgetManager::closedPopupIsNotReused()
{
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QPointer<QWidget> first = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    first->close();
    // Opened again before the closed one is deleted: a new dialog that
    // outlives the old one's deferred delete.
    QPointer<QWidget> second = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QVERIFY(second && second != first);
    QTRY_VERIFY(!first);
    QVERIFY(second && second->isVisible());
}

void TestWidgetManager::derivedClassIsReused()
{
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QWidget *derived = ShowWidgetByName<TestDialogADerived>(QStringLiteral("TestDialogADerived"));
    QWidget *asBase = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QCOMPARE(asBase, derived);
    QCOMPARE(CWidgetManager::instance()->shadeUsers(), 1);
}

void TestWidgetManager::clickOnShadeClosesAll()
{
    CWidgetManager *manager = CWidgetManager::instance();
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QPointer<QWidget> a = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QPointer<QWidget> b = ShowWidgetByName<TestDialogB>(QStringLiteral("TestDialogB"));
    QPointer<QWidget> shade = manager->shadeWidget();
    QSignalSpy spy(manager, &CWidgetManager::signal_closebypressshade);

    // The user clicks the dark area, away from both dialogs.
    auto *dark = shade->findChild<QWidget *>(QStringLiteral("widget"));
    QVERIFY(dark);
    QTest::mouseClick(dark, Qt::LeftButton, {}, QPoint(3, 3));

    QCOMPARE(spy.count(), 1);
    QVERIFY(!manager->shadeWidget());
    QCOMPARE(manager->shadeUsers(), 0);
    QVERIFY(!manager->currentPopup());
    QVERIFY(!shade->isVisible());
    QTRY_VERIFY(shade.isNull() && a.isNull() && b.isNull());
    QCOMPARE(spy.count(), 1);

    // The next dialog gets a fresh shade.
    ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QVERIFY(manager->shadeWidget());
    QCOMPARE(manager->shadeUsers(), 1);
}

void TestWidgetManager::pressOnDialogBodyKeepsShade()
{
    CWidgetManager *manager = CWidgetManager::instance();
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QWidget *a = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QSignalSpy spy(manager, &CWidgetManager::signal_closebypressshade);
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(spy.count(), 0);
    QVERIFY(manager->shadeWidget());
    QVERIFY(a->isVisible());
}

void TestWidgetManager::releaseAndCloseShadeEdges()
{
    CWidgetManager *manager = CWidgetManager::instance();
    manager->releaseShade(true);
    QCOMPARE(manager->shadeUsers(), 0);

    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    manager->showShade(true, nullptr);
    QCOMPARE(manager->shadeUsers(), 1);
    manager->releaseShade(false);
    QCOMPARE(manager->shadeUsers(), 1);
    manager->releaseShade(true);
    QCOMPARE(manager->shadeUsers(), 0);
    // With no users the shade stays, whatever closeShade is asked.
    manager->closeShade();
    QVERIFY(manager->shadeWidget());

    manager->showShade(true, nullptr);
    manager->showShade(true, nullptr);
    QCOMPARE(manager->shadeUsers(), 2);
    QPointer<QWidget> shade = manager->shadeWidget();
    manager->closeShade();
    QVERIFY(shade.isNull()); // deleted at once
    QVERIFY(!manager->shadeWidget());
    QCOMPARE(manager->shadeUsers(), 1);
}

void TestWidgetManager::dismissShade()
{
    CWidgetManager *manager = CWidgetManager::instance();
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QPointer<QWidget> a = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QPointer<QWidget> shade = manager->shadeWidget();
    manager->dismissShade(false);
    QVERIFY(!manager->shadeWidget());
    QCOMPARE(manager->shadeUsers(), 0);
    QTRY_VERIFY(shade.isNull() && a.isNull());
}

void TestWidgetManager::deletedMainWindowIsForgotten()
{
    CWidgetManager *manager = CWidgetManager::instance();
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    delete main;
    QVERIFY(!manager->mainWindow());
    QVERIFY(manager->isPopupActive());
    // A shaded dialog afterwards must not touch the deleted window.
    QWidget parent;
    QWidget *dialog = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"), QString(), &parent);
    QCOMPARE(dialog->parentWidget(), &parent);
    QVERIFY(!manager->shadeWidget());

    // A main window closed by the user goes the same way.
    QPointer<QWidget> second = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QVERIFY(second->close());
    QTRY_VERIFY(second.isNull());
    QVERIFY(!manager->mainWindow());
}

void TestWidgetManager::framelessWindowCanBeDragged_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("main") << "CMainWindow";
    QTest::newRow("login") << "CLoginWidget";
}

void TestWidgetManager::framelessWindowCanBeDragged()
{
    QFETCH(QString, name);
    QWidget *window = ShowWidgetByName<TestFramelessWindow>(name);
    window->move(100, 100);
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPoint(60, 40), window->mapToGlobal(QPoint(60, 40)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(60, 40));
    QCOMPARE(window->pos(), QPoint(150, 130));
    if (name != QLatin1String("CMainWindow"))
        delete window;
}

void TestWidgetManager::selfManagedWindowDecidesItsClose()
{
    CWidgetManager *manager = CWidgetManager::instance();
    auto *main = static_cast<TestFramelessWindow *>(
        ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow")));
    QPointer<TestFramelessWindow> login = static_cast<TestFramelessWindow *>(
        ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CLoginWidget")));
    ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QCOMPARE(manager->shadeUsers(), 1);

    // A main window that stays in the tray refuses the close and stays.
    main->refuseClose = true;
    QVERIFY(!main->close());
    QCOMPARE(main->closeEvents, 1);
    QCOMPARE(manager->mainWindow(), main);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(manager->mainWindow(), main);

    // The login window closes itself; it never counted as a shade user.
    QVERIFY(login->close());
    QCOMPARE(login->closeEvents, 1);
    QTRY_VERIFY(login.isNull());
    QCOMPARE(manager->shadeUsers(), 1);
    QVERIFY(manager->shadeWidget());
}

void TestWidgetManager::placement()
{
    CWidgetManager *manager = CWidgetManager::instance();
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    main->move(0, 0);
    // Built over the shade: a child dialog placed in the middle of it.
    QWidget *a = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QCOMPARE(a->pos(), QPoint((800 - 300) / 2, (600 - 200) / 2));

    // A CUserDialog without a centring parent is centred on the shade by the registry.
    auto *orphan = new TestDialogB(nullptr);
    manager->showShade(true, nullptr);
    manager->showPopup(orphan);
    QWidget *shade = manager->shadeWidget();
    QCOMPARE(orphan->pos(), shade->mapToGlobal(QPoint((800 - 200) / 2, (600 - 100) / 2)));
    delete orphan;

    // With a centring parent it places itself, in its own coordinates.
    QWidget host;
    host.resize(500, 300);
    auto *own = new TestDialogB(&host);
    manager->showPopup(own);
    QCOMPARE(own->pos(), QPoint((500 - 200) / 2, (300 - 100) / 2));
}

void TestWidgetManager::loginWindowAlwaysNew()
{
    QWidget *first = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CLoginWidget"));
    QWidget *second = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CLoginWidget"));
    QVERIFY(first != second);
    QVERIFY(first->isWindow() && second->isWindow());
    QVERIFY(!CWidgetManager::instance()->shadeWidget());
    QCOMPARE(CWidgetManager::instance()->shadeUsers(), 0);
    delete first;
    delete second;
}

void TestWidgetManager::textReachesOnlyFactoryClasses()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("标题一")));
    QVERIFY(warn);
    QCOMPARE(warn->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("标题一"));
    QVERIFY(!CWidgetManager::instance()->createWidget(
        QStringLiteral("TestDialogA"), QStringLiteral("x"), nullptr, nullptr));
    // The registration window registers its factory from the login code.
    QVERIFY(!CWidgetManager::instance()->createWidget(
        QStringLiteral("CRegisterWidget"), QString(), nullptr, nullptr));
    QWidget parent;
    QString seenText;
    QWidget *seenParent = nullptr;
    CWidgetManager::instance()->registerFactory(
        QStringLiteral("CRegisterWidget"), [&](const QString &text, QWidget *p, QWidget *) {
            seenText = text;
            seenParent = p;
            return new TestFramelessWindow(p);
        });
    QWidget *reg = ShowWidgetByName<TestFramelessWindow>(
        QStringLiteral("CRegisterWidget"), QStringLiteral("t"), &parent);
    QVERIFY(reg);
    QCOMPARE(seenText, QStringLiteral("t"));
    QCOMPARE(seenParent, &parent);
    CWidgetManager::instance()->registerFactory(QStringLiteral("CRegisterWidget"), nullptr);
    delete warn;
}

// Escape (QDialog::reject) and accept() end a dialog without a Close event:
// the shade it counted in goes with it, and the next click reaches the page.
void TestWidgetManager::finishedDialogLeavesNoShade_data()
{
    QTest::addColumn<bool>("ownWindow");
    QTest::addColumn<bool>("escape");
    QTest::newRow("escape on a dialog inside the shade") << false << true;
    QTest::newRow("escape on a dialog window") << true << true;
    QTest::newRow("accept on a dialog inside the shade") << false << false;
}

void TestWidgetManager::finishedDialogLeavesNoShade()
{
    QFETCH(bool, ownWindow);
    QFETCH(bool, escape);
    CWidgetManager *manager = CWidgetManager::instance();
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QPointer<QWidget> dialog = ownWindow
        ? ShowWidgetByName<TestDialogWindow>(QStringLiteral("TestDialogWindow"))
        : ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QPointer<QWidget> shade = manager->shadeWidget();
    QVERIFY(shade);
    QCOMPARE(manager->shadeUsers(), 1);
    if (escape) {
        dialog->setFocus();
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
        static_cast<QDialog *>(dialog.data())->accept();
    }
    QCOMPARE(manager->shadeUsers(), 0);
    QVERIFY(!manager->shadeWidget());
    QVERIFY(!manager->currentPopup());
    QTRY_VERIFY(dialog.isNull() && shade.isNull());
}

// A dialog drawn inside the shade takes the keyboard from the field of the
// page under it: Escape, as the window system hands it to the focus, ends
// the dialog and takes the shade with it; the field gets nothing.
void TestWidgetManager::dialogInsideTheShadeTakesTheKeyboardFromThePage()
{
    CWidgetManager *manager = CWidgetManager::instance();
    auto *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    auto *field = new QLineEdit(main);
    field->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);
    QPointer<QWidget> dialog = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QVERIFY(dialog && !dialog->isWindow());
    // The shade may be a window of its own, whose activation comes later.
    const auto focusInDialog = [&dialog] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == dialog || dialog->isAncestorOf(focus));
    };
    QTRY_VERIFY(focusInDialog());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!manager->shadeWidget());
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(field->text().isEmpty());
}

// What is typed into a dialog drawn inside the shade reaches the field the
// dialog gave the focus to, whether it was opened from the page or from a
// small window of its own (the 新建 chooser) that had the keyboard.
void TestWidgetManager::dialogInsideTheShadeGivesTheKeyboardToTheFieldItChose_data()
{
    QTest::addColumn<bool>("fromAnotherWindow");
    QTest::newRow("opened from the page") << false;
    QTest::newRow("opened from a chooser window") << true;
}

void TestWidgetManager::dialogInsideTheShadeGivesTheKeyboardToTheFieldItChose()
{
    QFETCH(bool, fromAnotherWindow);
    auto *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    auto *pageField = new QLineEdit(main);
    pageField->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    pageField->setFocus();
    QWidget chooser;
    chooser.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    chooser.resize(170, 120);
    if (fromAnotherWindow) {
        chooser.show();
        chooser.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
    }
    QPointer<TestNameDialog> dialog
        = qobject_cast<TestNameDialog *>(ShowWidgetByName<TestNameDialog>(QStringLiteral("TestNameDialog")));
    QVERIFY(dialog && !dialog->isWindow());
    chooser.hide();
    QTRY_COMPARE(QApplication::focusWidget(), dialog->field);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("notes 12"));
    QCOMPARE(dialog->field->text(), QStringLiteral("notes 12"));
    QVERIFY(pageField->text().isEmpty());
    dialog->close();
    QTRY_VERIFY(dialog.isNull());
}

void TestWidgetManager::aFormThatChoosesNoFieldTakesTypingInItsFirstField_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("typedInto"); // a field's name, or "" for the form itself
    // Without a compositor the shade is drawn inside the main window, so the
    // page's own fields come after the form's in the window's tab order.
    QTest::addColumn<bool>("composited");
    QTest::newRow("a line") << QStringList {"line", "line"} << "f0" << false;
    QTest::newRow("a line, over a shade of its own") << QStringList {"line", "line"} << "f0" << true;
    QTest::newRow("a shown value, then the lines")
        << QStringList {"readonly", "line", "line"} << "f1" << false;
    QTest::newRow("disabled and hidden lines first")
        << QStringList {"disabled", "hidden", "line"} << "f2" << false;
    QTest::newRow("a button first") << QStringList {"button", "line"} << "f1" << false;
    QTest::newRow("a line whose list opens on focus first")
        << QStringList {"completer", "line"} << "f1" << false;
    QTest::newRow("a text box") << QStringList {"readonlytext", "text", "line"} << "f1" << false;
    QTest::newRow("nothing to type into") << QStringList {"button", "readonly"} << "" << false;
}

// Drawn inside the shade, a form is never activated as a window is, so
// nothing else gives its first field the keyboard: what a person types at
// once lands there, nowhere else, and Escape still reaches the form.
void TestWidgetManager::aFormThatChoosesNoFieldTakesTypingInItsFirstField()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, typedInto);
    QFETCH(bool, composited);
    translucency::overrideForTesting(composited);
    auto restore = qScopeGuard([] { translucency::overrideForTesting(std::nullopt); });
    auto *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    auto *pageField = new QLineEdit(main);
    pageField->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    pageField->setFocus();
    TestFormDialog::fields = fields;
    QPointer<TestFormDialog> form
        = qobject_cast<TestFormDialog *>(ShowWidgetByName<TestFormDialog>(QStringLiteral("TestFormDialog")));
    QVERIFY(form && !form->isWindow());
    QCOMPARE(CWidgetManager::instance()->shadeWidget()->isWindow(), composited);
    QWidget *expected = typedInto.isEmpty() ? form.data() : form->findChild<QWidget *>(typedInto);
    QVERIFY(expected);
    // The form holds its keyboard there from the moment it shows; the
    // application hands it over as the window is activated.
    QCOMPARE(form->focusWidget(), expected);
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    const QString typed = QStringLiteral("星河 <b>x</b> 🚀");
    orvtest::typeText(QApplication::focusWidget(), typed);
    for (auto *line : form->findChildren<QLineEdit *>())
        QCOMPARE(line->text(), line == expected ? typed : QString());
    for (auto *text : form->findChildren<QTextEdit *>())
        QCOMPARE(text->toPlainText(), text == expected ? typed : QString());
    QVERIFY(pageField->text().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(form.isNull());
}

// A dialog that answers in reject() and then closes itself leaves the shade
// of the dialog under it standing.
void TestWidgetManager::dialogThatFinishesAndClosesCountsOnce()
{
    CWidgetManager *manager = CWidgetManager::instance();
    ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    QPointer<QWidget> under = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QPointer<QWidget> over = ShowWidgetByName<TestDialogB>(QStringLiteral("TestDialogB"));
    QCOMPARE(manager->shadeUsers(), 2);
    static_cast<QDialog *>(over.data())->reject();
    over->close();
    QCOMPARE(manager->shadeUsers(), 1);
    QVERIFY(manager->shadeWidget());
    QTRY_VERIFY(over.isNull());
    QVERIFY(under && under->isVisible());
}

// A dialog opened from a dialog window (copy a task from the task dialog,
// a template's details from the new project, the member picker from a new
// group) stands above it and takes the keyboard: a dialog that would be
// drawn inside the shade becomes a window of its own, keeps the shade as its
// parent and stands where it would have been drawn.
void TestWidgetManager::dialogFromDialogStandsAboveIt_data()
{
    QTest::addColumn<bool>("composited");
    QTest::addColumn<bool>("innerIsWindow");
    QTest::newRow("shade inside the main window, dialog inside the shade") << false << false;
    QTest::newRow("shade inside the main window, dialog window") << false << true;
    QTest::newRow("shade of its own, dialog inside the shade") << true << false;
}

void TestWidgetManager::dialogFromDialogStandsAboveIt()
{
    QFETCH(bool, composited);
    QFETCH(bool, innerIsWindow);
    translucency::overrideForTesting(composited);
    CWidgetManager *manager = CWidgetManager::instance();
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    main->move(40, 30);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QWidget *opener = ShowWidgetByName<TestDialogWindow>(QStringLiteral("TestDialogWindow"));
    QVERIFY(QTest::qWaitForWindowActive(opener));
    QWidget *shade = manager->shadeWidget();
    QCOMPARE(shade->isWindow(), composited);

    QWidget *inner = innerIsWindow
        ? ShowWidgetByName<TestDialogWindowOver>(QStringLiteral("TestDialogWindowOver"))
        : ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    translucency::overrideForTesting(std::nullopt);
    QVERIFY(inner->isWindow());
    QCOMPARE(inner->parentWidget(), shade);
    QVERIFY(inner->windowHandle());
    QCOMPARE(inner->windowHandle()->transientParent(), opener->windowHandle());
    QTRY_COMPARE(QApplication::activeWindow(), inner);
    // Where it would have been drawn inside the shade (a dialog window keeps
    // placing itself).
    if (!innerIsWindow) {
        QCOMPARE(inner->pos(),
            shade->mapToGlobal(
                QPoint((shade->width() - inner->width()) / 2, (shade->height() - inner->height()) / 2)));
    }
    QCOMPARE(manager->shadeUsers(), 2);
    // The dialog under it is dimmed, all of it, while it is up; and bright
    // again once it went.
    const auto openerShade = [opener] {
        for (auto *child : opener->findChildren<CShadeWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                return child;
        }
        return static_cast<CShadeWidget *>(nullptr);
    };
    QVERIFY(openerShade());
    QCOMPARE(openerShade()->geometry(), opener->rect());
    inner->close();
    QTRY_VERIFY(!openerShade());
    QVERIFY(opener->isVisible());
    QCOMPARE(manager->shadeUsers(), 1);
}

// Opened from the main window, or from a menu of its own window that goes
// away as the dialog opens (a project's settings menu), a dialog stays
// inside the shade as before.
void TestWidgetManager::dialogFromMainWindowStaysOverTheShade_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("the main window") << false;
    QTest::newRow("a menu window") << true;
}

void TestWidgetManager::dialogFromMainWindowStaysOverTheShade()
{
    QFETCH(bool, fromMenu);
    translucency::overrideForTesting(false);
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QWidget menu;
    menu.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    menu.resize(194, 250);
    if (fromMenu) {
        menu.show();
        menu.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
    }
    QWidget *dialog = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    translucency::overrideForTesting(std::nullopt);
    QVERIFY(!dialog->isWindow());
    QCOMPARE(dialog->parentWidget(), CWidgetManager::instance()->shadeWidget());
}

// The chat that stands over the project or contacts page is a window of its
// own: a shade drawn inside the main window leaves it bright, so it gets a
// shade of its own, which goes with the main window's; a press on it is a
// press on the shade.
void TestWidgetManager::pageWindowIsShadedWithTheMainWindow_data()
{
    QTest::addColumn<QString>("ending"); // how the shade goes
    QTest::newRow("the dialog closes") << "close";
    QTest::newRow("escape") << "escape";
    QTest::newRow("a press on the chat's shade") << "press";
}

void TestWidgetManager::pageWindowIsShadedWithTheMainWindow()
{
    QFETCH(QString, ending);
    translucency::overrideForTesting(false);
    CWidgetManager *manager = CWidgetManager::instance();
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QWidget chat;
    chat.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    chat.resize(500, 400);
    chat.show();
    manager->setPageWindow(&chat);
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QPointer<QWidget> dialog = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    translucency::overrideForTesting(std::nullopt);
    QPointer<CShadeWidget> chatShade = chat.findChild<CShadeWidget *>();
    QVERIFY2(chatShade, "the chat over the page was left bright");
    QVERIFY(chatShade->isVisible());
    QCOMPARE(chatShade->geometry(), chat.rect());
    QSignalSpy pressed(manager, &CWidgetManager::signal_closebypressshade);
    if (ending == QLatin1String("close")) {
        dialog->close();
    } else if (ending == QLatin1String("escape")) {
        dialog->setFocus();
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
        QTest::mouseClick(chatShade->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
    }
    QVERIFY(!manager->shadeWidget());
    QTRY_VERIFY(!chatShade);
    QTRY_VERIFY(!dialog);
    manager->setPageWindow(nullptr);
}

// A confirmation opened from a dialog (删除公司 over 公司设置) dims that
// dialog while it stands on it, wherever each is drawn, and only while it
// does; a dialog opened over the plain shade dims nothing.
void TestWidgetManager::dialogOnADialogDimsTheOneUnderIt_data()
{
    QTest::addColumn<bool>("composited");
    QTest::addColumn<QString>("under"); // "inside": drawn inside the shade, "window": one of its own, "none"
    QTest::addColumn<QString>("ending"); // "ok", "escape", "close"
    QTest::newRow("both inside the shade, 确定") << false << "inside"
                                                 << "ok";
    QTest::newRow("both inside the shade, escape") << false << "inside"
                                                   << "escape";
    QTest::newRow("over a dialog window, ×") << false << "window"
                                             << "close";
    QTest::newRow("translucent shade, both inside it") << true << "inside"
                                                       << "ok";
    QTest::newRow("nothing under it") << false << "none"
                                      << "ok";
}

void TestWidgetManager::dialogOnADialogDimsTheOneUnderIt()
{
    QFETCH(bool, composited);
    QFETCH(QString, under);
    QFETCH(QString, ending);
    translucency::overrideForTesting(composited);
    QWidget *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QWidget *opener = nullptr;
    if (under == QLatin1String("inside")) {
        opener = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    } else if (under == QLatin1String("window")) {
        opener = ShowWidgetByName<TestDialogWindow>(QStringLiteral("TestDialogWindow"));
        QVERIFY(QTest::qWaitForWindowActive(opener));
    }
    QPointer<CWarnWidget> warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除公司"), opener));
    translucency::overrideForTesting(std::nullopt);
    QVERIFY(warn);
    const QList<CShadeWidget *> everyShade = main->window()->findChildren<CShadeWidget *>();
    if (!opener) {
        for (CShadeWidget *shade : everyShade)
            QCOMPARE(shade, CWidgetManager::instance()->shadeWidget());
        return;
    }
    QPointer<CShadeWidget> dim = opener->findChild<CShadeWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY2(dim, "the dialog under the confirmation is left bright");
    QVERIFY(!dim->isWindow());
    QVERIFY(dim->isVisible());
    QCOMPARE(dim->geometry(), opener->rect());
    // It is painted dark over the dialog, under the confirmation.
    const QImage picture = opener->grab().toImage();
    QVERIFY2(qGray(picture.pixel(2, 2)) < 200, qPrintable(QColor(picture.pixel(2, 2)).name()));
    if (ending == QLatin1String("ok"))
        QTest::mouseClick(warn->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    else if (ending == QLatin1String("escape"))
        QTest::keyClick(warn, Qt::Key_Escape);
    else
        warn->close();
    QTRY_VERIFY(!dim);
    QVERIFY(opener->isVisible());
    opener->close();
}

void TestWidgetManager::theDialogUnderAClosedOneGetsTheKeyboardBack_data()
{
    QTest::addColumn<QString>("ending"); // "escape", "close"
    QTest::newRow("escape") << "escape";
    QTest::newRow("×") << "close";
}

void TestWidgetManager::theDialogUnderAClosedOneGetsTheKeyboardBack()
{
    // A settings dialog with a field, and a picker opened from it, both
    // drawn inside the shade, over a page with a field of its own.
    QFETCH(QString, ending);
    auto *main = ShowWidgetByName<TestFramelessWindow>(QStringLiteral("CMainWindow"));
    auto *pageField = new QLineEdit(main);
    pageField->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    pageField->setFocus();
    QPointer<TestNameDialog> dialog
        = qobject_cast<TestNameDialog *>(ShowWidgetByName<TestNameDialog>(QStringLiteral("TestNameDialog")));
    QVERIFY(dialog && !dialog->isWindow());
    QTRY_COMPARE(QApplication::focusWidget(), dialog->field);
    // The person pressed a button of the dialog to open the picker, and
    // types into the picker's search field.
    auto *opens = new QPushButton(QStringLiteral("修改"), dialog);
    opens->show();
    opens->setFocus(Qt::MouseFocusReason);
    QPointer<QWidget> picker = ShowWidgetByName<TestDialogA>(QStringLiteral("TestDialogA"));
    QVERIFY(picker && !picker->isWindow());
    auto *search = new QLineEdit(picker);
    search->show();
    search->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), search);
    if (ending == QLatin1String("escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        picker->close();
    QTRY_VERIFY(picker.isNull());
    QCOMPARE(QApplication::focusWidget(), opens);
    // So the next key is the dialog's: Escape closes it, not the page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(dialog.isNull());
}

ORV_TEST_CLASS(TestWidgetManager);
#include "tst_cwidgetmanager.moc"
