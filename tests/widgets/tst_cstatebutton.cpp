/*
 * Tests four small controls: a button that flips between two styled states, a button with normal
 * and hover pictures, an approve or refuse box with a popup menu, and a label that shortens its
 * text. Mouse input is simulated and the outcome is read from what a user or caller would notice:
 * style sheet, icon colour, label text and emitted signals. Pictures are solid colours written to
 * a temporary folder, so one pixel identifies the icon in use.
 */
#include <support/testregistry.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/controls/cpushbuttonbox.h>
#include <widgets/controls/cresizelabel.h>
#include <widgets/controls/cstatebutton.h>

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The file lives only as long as dir, so the folder must outlast every button that loads from it.
// The suffix of name selects the image format.
QString savedPicture(const QTemporaryDir &dir, const QString &name, const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    const QString path = dir.filePath(name);
    pixmap.save(path);
    return path;
}

// An invalid colour stands for no icon. Otherwise the centre pixel is enough, as the pictures are
// one solid colour.
QColor shownColor(const QPushButton &button)
{
    if (button.icon().isNull())
        return QColor();
    return button.icon().pixmap(16, 16).toImage().pixelColor(8, 8);
}

// Delivered synchronously, so the hover look can be checked on the next line without moving a real
// pointer.
void sendEvent(QWidget *widget, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(widget, &event);
}

// The menu is a window of its own with no parent, so its buttons are searched from the menu, not
// from the box. Null when no text matches exactly.
QPushButton *menuButton(CPushButtonBox *box, const QString &text)
{
    for (QPushButton *button : box->menu()->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class TestStateButton : public QObject
{
    Q_OBJECT
private slots:
    void newButtonHasNoState();
    void clicks_data();
    void clicks();
    void releaseOutsideStillToggles();
    void toggleStateIsSilent();
    void pictureButton();
    void approveRefuseBox();
    void resizeLabel_data();
    void resizeLabel();
};

void TestStateButton::newButtonHasNoState()
{
    CStateButton button;
    // -1 means neither state. A new button has it together with an empty style sheet.
    QCOMPARE(button.state(), -1);
    QVERIFY(button.styleSheet().isEmpty());
    button.setStateStyle(
        0, QStringLiteral("QPushButton{color:red;}"), QStringLiteral("QPushButton:hover{color:blue;}"));
    // The normal and hover sheets are joined in that order into one style sheet.
    button.setState(0);
    QCOMPARE(button.styleSheet(), QStringLiteral("QPushButton{color:red;}QPushButton:hover{color:blue;}"));
    // Going back to -1 does not restore the empty sheet of a new button but applies a built-in one
    // with a picture.
    button.setState(-1);
    QVERIFY(button.styleSheet().contains(QStringLiteral("menu_icon_yunpan_a_1.png")));
}

void TestStateButton::clicks_data()
{
    QTest::addColumn<QList<int>>("setStates");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QList<int>>("emitted");
    QTest::newRow("new button") << QList<int> {} << 1 << QList<int> {0};
    QTest::newRow("from 0 twice") << QList<int> {0} << 2 << QList<int> {1, 0};
    // A click in the default state returns to the last real state instead of flipping it: after 1
    // and then -1 it gives 1. With 0 and then -1, two clicks give 0 and then 1.
    QTest::newRow("1, default, back to 1") << QList<int> {1, -1} << 1 << QList<int> {1};
    QTest::newRow("0, default, back to 0") << QList<int> {0, -1} << 2 << QList<int> {0, 1};
}

void TestStateButton::clicks()
{
    QFETCH(QList<int>, setStates);
    QFETCH(int, clicks);
    QFETCH(QList<int>, emitted);
    CStateButton button;
    button.resize(40, 20);
    button.show();
    // The hover sheets are empty, so the button's style sheet must equal the normal sheet of its
    // state exactly.
    button.setStateStyle(0, QStringLiteral("QPushButton{color:#111111;}"), QString());
    button.setStateStyle(1, QStringLiteral("QPushButton{color:#222222;}"), QString());
    for (int s : setStates)
        button.setState(s);
    // The spies start after the states are set, so they hold only what the clicks cause.
    QSignalSpy changed(&button, &CStateButton::signal_statechanged);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(changed.count(), emitted.size());
    for (int i = 0; i < emitted.size(); ++i)
        QCOMPARE(int(changed.at(i).at(0).value<ButtonState>()), emitted.at(i));
    QCOMPARE(button.state(), emitted.last());
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(button.styleSheet(),
        emitted.last() == 0 ? QStringLiteral("QPushButton{color:#111111;}")
                            : QStringLiteral("QPushButton{color:#222222;}"));

    QTest::mouseClick(&button, Qt::RightButton); // changes nothing
    QCOMPARE(changed.count(), emitted.size());
    QCOMPARE(button.state(), emitted.last());
}

void TestStateButton::releaseOutsideStillToggles()
{
    CStateButton button;
    button.resize(40, 20);
    button.show();
    button.setState(0);
    QSignalSpy changed(&button, &CStateButton::signal_statechanged);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    // The release lies outside the 40 by 20 button, so Qt emits no clicked(), yet the state flips
    // from 0 to 1. Code that follows the state must listen to signal_statechanged.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(button.state(), 1);
    QCOMPARE(clicked.count(), 0);
}

void TestStateButton::toggleStateIsSilent()
{
    CStateButton button;
    QSignalSpy changed(&button, &CStateButton::signal_statechanged);
    // Takes the same steps as clicks on a new button, -1 to 0 to 1, but emits nothing, so a caller
    // that needs listeners told must do it itself.
    button.toggleState();
    QCOMPARE(button.state(), 0);
    button.toggleState();
    QCOMPARE(button.state(), 1);
    QCOMPARE(changed.count(), 0);
}

void TestStateButton::pictureButton()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QColor normal(Qt::red);
    const QColor hover(Qt::blue);
    CPushButton button;
    // The default constructor turns mouse tracking on; the one taking an icon and text, used at
    // the end, leaves it off.
    QVERIFY(button.hasMouseTracking());
    button.resize(40, 40);
    button.show();
    button.setNormalIcon(savedPicture(dir, QStringLiteral("n.png"), normal));
    // Setting the hover picture must not change what is shown while the mouse is elsewhere.
    button.setHoverIcon(savedPicture(dir, QStringLiteral("h.png"), hover));
    QCOMPARE(shownColor(button), normal);
    sendEvent(&button, QEvent::Enter);
    QCOMPARE(shownColor(button), hover);
    sendEvent(&button, QEvent::Leave);
    QCOMPARE(shownColor(button), normal);

    // Checked: the hover picture stays while the mouse comes and goes.
    button.setCheckable(true);
    button.setCheckedState(true);
    QCOMPARE(shownColor(button), hover);
    sendEvent(&button, QEvent::Enter);
    sendEvent(&button, QEvent::Leave);
    QCOMPARE(shownColor(button), hover);

    // A press shows the look the release is about to give.
    QTest::mousePress(&button, Qt::LeftButton);
    // The button is checked here, so the release will uncheck it and the press already shows the
    // normal picture.
    QCOMPARE(shownColor(button), normal);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QVERIFY(!button.isChecked());

    // A picture that cannot be loaded shows nothing in that state.
    button.setNormalIcon(dir.filePath(QStringLiteral("missing.png")));
    QVERIFY(button.icon().isNull());

    CPushButton plain(QIcon(), QStringLiteral("文本"));
    QVERIFY(!plain.hasMouseTracking());
    QCOMPARE(plain.text(), QStringLiteral("文本"));
}

void TestStateButton::approveRefuseBox()
{
    CPushButtonBox box;
    // Moved off the origin so that the menu position below is checked against the box and not
    // against the screen corner.
    box.move(200, 100);
    box.show();
    QCOMPARE(box.minimumSize(), QSize(72, 32));
    auto *label = box.findChild<QLabel *>(QStringLiteral("label"));
    QCOMPARE(label->text(), QStringLiteral("通过"));
    QMenu *menu = box.menu();
    QCOMPARE(menu->objectName(), QStringLiteral("menu"));
    // Without a parent, the menu is not found by searches that start at the box and is not deleted
    // as its child.
    QCOMPARE(menu->parentWidget(), nullptr);
    QVERIFY(!menu->isVisible());

    QSignalSpy checked(&box, &CPushButtonBox::signal_checked);
    // The press alone opens the menu, before any release.
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(menu->isVisible());
    // Just under the box's face (the headless platform may add its frame margins).
    QVERIFY((menu->pos() - box.mapToGlobal(QPoint(0, 30))).manhattanLength() <= 4);
    QTest::mouseClick(menuButton(&box, QStringLiteral("驳回")), Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("驳回"));
    QVERIFY(!menu->isVisible());
    QCOMPARE(checked.count(), 1);
    // The signal carries 2 for refuse and 1 for approve, matching the label text.
    QCOMPARE(checked.last().at(0).toInt(), 2);

    // The small button inside the box is a second way to open the same menu.
    QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("pushButton_2")), Qt::LeftButton);
    QVERIFY(menu->isVisible());
    QTest::mouseClick(menuButton(&box, QStringLiteral("驳回")), Qt::LeftButton);
    // Choosing the entry that is already shown still emits, so listeners can get the same value
    // twice.
    QCOMPARE(checked.count(), 2);
    QCOMPARE(checked.last().at(0).toInt(), 2);

    QTest::mousePress(&box, Qt::LeftButton);
    QTest::mouseClick(menuButton(&box, QStringLiteral("通过")), Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("通过"));
    QCOMPARE(checked.last().at(0).toInt(), 1);
}

void TestStateButton::resizeLabel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("available");
    QTest::newRow("80 px") << 80 << 80;
    QTest::newRow("100 px") << 100 << 100;
    // Labels of 80 and 100 px use their whole width, while one of 300 px fits its text into 290.
    QTest::newRow("300 px") << 300 << 290;
}

void TestStateButton::resizeLabel()
{
    QFETCH(int, width);
    QFETCH(int, available);
    CResizeLabel label;
    label.resize(width, 20);
    const QString full = QStringLiteral("项目文档/二零一九年第二季度/市场部/周报与月报汇总/最终版本");
    label.setFullText(full);
    // setFullText() shows the text uncut; only fitText() shortens it, so it has to be called after
    // the text or the width changes.
    QCOMPARE(label.text(), full);
    label.fitText();
    // The expected text comes from the label's own font metrics, so the check does not depend on
    // the installed font.
    QCOMPARE(label.text(), label.fontMetrics().elidedText(full, Qt::ElideRight, available));
    // Proves that the text was really cut: had it fitted, the comparison above would hold without
    // any shortening.
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <= available);

    label.setFullText(QStringLiteral("短"));
    label.fitText();
    QCOMPARE(label.text(), QStringLiteral("短"));
    label.setFullText(QString());
    // setText() bypasses the stored full text. With that empty, fitText() must keep the visible
    // text and not blank it.
    label.setText(QStringLiteral("kept"));
    label.fitText(); // nothing to fit
    QCOMPARE(label.text(), QStringLiteral("kept"));
}

ORV_TEST_CLASS(TestStateButton);
#include "tst_cstatebutton.moc"
