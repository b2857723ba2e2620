// Forms walked with the keyboard. Tab reaches every field of a dialog in the
// order a person reads it, rows made after the form included, steps over
// what is hidden or disabled, stops once at a set of radio buttons, leaves a
// multi-line box without typing a tab and comes back round; nothing typed
// after a Tab is lost. The control with the keyboard wears a ring once the
// window was walked with the keyboard, and not after a click alone. A label
// that acts as a link is a stop that Space presses; the rows of a small menu
// are walked with the arrows and taken with Return or Space.
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/dialogs/cuserdialog.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/keyboard/focusring.h>
#include <widgets/keyboard/keyclicks.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

QLineEdit *field(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(QString::fromLatin1(name), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Counts the clicks a plain widget receives, as a form's filter acts on
// them: on the press (a link of 新建项目) or on the release (a menu's row).
class PressCounter : public QObject
{
public:
    explicit PressCounter(QEvent::Type type = QEvent::MouseButtonPress)
        : m_type(type)
    {
    }
    int presses = 0;
    QString lastPressed;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type) {
            ++presses;
            lastPressed = watched->objectName();
        }
        return false;
    }

private:
    QEvent::Type m_type;
};

// The forms of the cases, each a dialog whose widgets are made in another
// order than they stand.
std::unique_ptr<CUserDialog> makeForm(const QString &kind)
{
    auto dialog = std::make_unique<CUserDialog>();
    dialog->resize(420, 360);
    auto *column = new QVBoxLayout(dialog.get());
    if (kind == QLatin1String("rows made later")) {
        // A picker's rows and a contact's fields arrive with an answer,
        // after the form's button: in the layout they stand above it.
        column->addWidget(field(dialog.get(), "name"));
        auto *later = new QHBoxLayout;
        column->addLayout(later);
        column->addWidget(button(dialog.get(), "ok"));
        later->addWidget(field(dialog.get(), "contact"));
        later->addWidget(field(dialog.get(), "phone"));
    } else if (kind == QLatin1String("two columns")) {
        auto *row = new QHBoxLayout;
        column->addLayout(row);
        auto *left = new QVBoxLayout;
        auto *right = new QVBoxLayout;
        row->addLayout(left);
        row->addLayout(right);
        // Made row by row, read column by column.
        left->addWidget(field(dialog.get(), "title"));
        right->addWidget(field(dialog.get(), "executor"));
        left->addWidget(field(dialog.get(), "description"));
        right->addWidget(field(dialog.get(), "participants"));
    } else if (kind == QLatin1String("hidden and disabled")) {
        QLineEdit *hidden = field(dialog.get(), "hidden");
        QLineEdit *disabled = field(dialog.get(), "disabled");
        hidden->hide();
        disabled->setEnabled(false);
        column->addWidget(field(dialog.get(), "first"));
        column->addWidget(hidden);
        column->addWidget(disabled);
        column->addWidget(field(dialog.get(), "last"));
    } else if (kind == QLatin1String("radio set")) {
        column->addWidget(field(dialog.get(), "before"));
        auto *set = new QWidget(dialog.get());
        auto *setRow = new QHBoxLayout(set);
        for (const char *name : {"normal", "important", "urgent"}) {
            auto *radio = new QRadioButton(QString::fromLatin1(name), set);
            radio->setObjectName(QLatin1String(name));
            setRow->addWidget(radio);
        }
        set->findChild<QRadioButton *>(QStringLiteral("important"))->setChecked(true);
        column->addWidget(set);
        column->addWidget(field(dialog.get(), "after"));
    } else if (kind == QLatin1String("scroll area and multi-line box")) {
        auto *area = new QScrollArea(dialog.get());
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->addWidget(field(content, "subject"));
        auto *remarks = new CLimitTextEdit(content);
        remarks->setObjectName(QStringLiteral("remarksBox"));
        remarks->setMaxLength(100);
        inner->addWidget(remarks);
        inner->addWidget(field(content, "amount"));
        area->setWidget(content);
        column->addWidget(area);
        column->addWidget(button(dialog.get(), "save"));
    } else if (kind == QLatin1String("placed without a layout")) {
        // Made bottom first, placed by hand: read from the top.
        delete column;
        field(dialog.get(), "lower")->setGeometry(20, 200, 200, 30);
        field(dialog.get(), "right")->setGeometry(240, 20, 150, 30);
        field(dialog.get(), "left")->setGeometry(20, 20, 200, 30);
    } else if (kind == QLatin1String("a field inside a stop")) {
        // The keyboard in a field that a stop holds goes on after that stop.
        auto *box = new QWidget(dialog.get());
        box->setObjectName(QStringLiteral("box"));
        box->setFocusPolicy(Qt::StrongFocus);
        auto *inner = new QVBoxLayout(box);
        inner->addWidget(field(box, "inner"));
        column->addWidget(field(dialog.get(), "before"));
        column->addWidget(box);
        column->addWidget(field(dialog.get(), "after"));
    } else if (kind == QLatin1String("link label")) {
        column->addWidget(field(dialog.get(), "name"));
        auto *link = new QLabel(QStringLiteral("添加项目描述"), dialog.get());
        link->setObjectName(QStringLiteral("link"));
        keyclicks::makePressable(link);
        column->addWidget(link);
        column->addWidget(button(dialog.get(), "ok"));
    }
    return dialog;
}

QString keyboardName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("nothing");
    // The multi-line box's own text edit stands for the box.
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<CLimitTextEdit *>(w))
            return w->objectName();
    }
    return focus->objectName();
}

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The pixels of `image` in the ring's colour.
int ringPixels(const QImage &image)
{
    const QColor ring = focusring::colour();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - ring.red()) < 24 && qAbs(c.green() - ring.green()) < 24
                && qAbs(c.blue() - ring.blue()) < 24)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestKeyboardForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { focusring::install(); }
    void cleanupTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    void cleanup() { widgetstest::resetRegistry(); }

    void tabReachesEveryFieldInReadingOrder_data();
    void tabReachesEveryFieldInReadingOrder();
    void aLinkLabelIsPressedBySpace();
    void menuRowsWalkAndTakeOne_data();
    void menuRowsWalkAndTakeOne();
    void theKeyboardsControlWearsARing_data();
    void theKeyboardsControlWearsARing();
};

void TestKeyboardForms::tabReachesEveryFieldInReadingOrder_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("stops"); // from the first field, Tab after Tab, round to it again
    QTest::newRow("rows made later") << "rows made later"
                                     << QStringList {"name", "contact", "phone", "ok", "name"};
    QTest::newRow("two columns") << "two columns"
                                 << QStringList {"title", "description", "executor", "participants", "title"};
    QTest::newRow("hidden and disabled") << "hidden and disabled" << QStringList {"first", "last", "first"};
    QTest::newRow("radio set: the checked one")
        << "radio set" << QStringList {"before", "important", "after", "before"};
    QTest::newRow("scroll area and multi-line box")
        << "scroll area and multi-line box"
        << QStringList {"subject", "remarksBox", "amount", "save", "subject"};
    QTest::newRow("link label") << "link label" << QStringList {"name", "link", "ok", "name"};
    QTest::newRow("placed without a layout")
        << "placed without a layout" << QStringList {"left", "right", "lower", "left"};
    QTest::newRow("a field inside a stop")
        << "a field inside a stop" << QStringList {"inner", "after", "before", "box"};
}

void TestKeyboardForms::tabReachesEveryFieldInReadingOrder()
{
    QFETCH(QString, form);
    QFETCH(QStringList, stops);
    std::unique_ptr<CUserDialog> dialog = makeForm(form);
    QVERIFY(showActive(dialog.get()));
    dialog->findChild<QWidget *>(stops.first())->setFocus(Qt::MouseFocusReason);
    QCOMPARE(keyboardName(), stops.first());
    for (int i = 1; i < stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(keyboardName(), stops.at(i));
        // What a person types after the Tab lands in that field, without a
        // tab typed into a multi-line box.
        QWidget *focus = QApplication::focusWidget();
        if (auto *line = qobject_cast<QLineEdit *>(focus)) {
            QTest::keyClicks(line, QStringLiteral("x"));
            QCOMPARE(line->text().right(1), QStringLiteral("x"));
        } else if (auto *text = qobject_cast<QTextEdit *>(focus)) {
            QTest::keyClicks(text, QStringLiteral("y"));
            QCOMPARE(text->toPlainText(), QStringLiteral("y"));
        }
    }
    // Backtab goes the same way back.
    for (int i = stops.size() - 2; i >= 1; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(keyboardName(), stops.at(i));
    }
}

void TestKeyboardForms::aLinkLabelIsPressedBySpace()
{
    // As a form does it: its own filter on the label first, then the keys.
    CUserDialog dialog;
    auto *column = new QVBoxLayout(&dialog);
    auto *link = new QLabel(QStringLiteral("添加项目描述"), &dialog);
    column->addWidget(link);
    PressCounter counter;
    link->installEventFilter(&counter);
    keyclicks::makePressable(link);
    QVERIFY(showActive(&dialog));
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(counter.presses, 1);
    QCOMPARE(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Space);
    QCOMPARE(counter.presses, 2);
    // Return goes on to the dialog: it answers, the link does not act.
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(counter.presses, 2);
}

void TestKeyboardForms::menuRowsWalkAndTakeOne_data()
{
    // Rows a, b (hidden), c, d; the menu's button holds the keyboard.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("marked"); // before the last key; empty: none
    QTest::addColumn<QString>("taken"); // empty: none
    QTest::newRow("Down, Return") << QList<int> {Qt::Key_Down, Qt::Key_Return} << "a"
                                  << "a";
    QTest::newRow("Down, Down skips the hidden row, Space")
        << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Space} << "c"
        << "c";
    QTest::newRow("Up from no row: the last") << QList<int> {Qt::Key_Up, Qt::Key_Enter} << "d"
                                              << "d";
    QTest::newRow("End, Up, Return") << QList<int> {Qt::Key_End, Qt::Key_Up, Qt::Key_Return} << "c"
                                     << "c";
    QTest::newRow("Home after Down, Down: the first")
        << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Home, Qt::Key_Return} << "a"
        << "a";
    QTest::newRow("Down past the end stays on the last")
        << QList<int> {Qt::Key_End, Qt::Key_Down, Qt::Key_Return} << "d"
        << "d";
    // Without a row walked to, Space is the focused button's own.
    QTest::newRow("Space before an arrow") << QList<int> {Qt::Key_Space} << ""
                                           << "";
}

void TestKeyboardForms::menuRowsWalkAndTakeOne()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, marked);
    QFETCH(QString, taken);
    QWidget menu;
    auto *column = new QVBoxLayout(&menu);
    PressCounter counter(QEvent::MouseButtonRelease);
    QList<QWidget *> rows;
    for (const char *name : {"a", "b", "c", "d"}) {
        auto *row = new QLabel(QString::fromLatin1(name), &menu);
        row->setObjectName(QLatin1String(name));
        row->installEventFilter(&counter);
        column->addWidget(row);
        rows << row;
    }
    rows.at(1)->hide();
    auto *share = new QPushButton(QStringLiteral("分享"), &menu);
    column->addWidget(share);
    new MenuRowKeys(&menu, rows);
    QSignalSpy pressed(share, &QPushButton::clicked);
    QVERIFY(showActive(&menu));
    share->setFocus();
    const auto lastPressed = [&] { return counter.presses == 0 ? QString() : counter.lastPressed; };
    for (int i = 0; i + 1 < keys.size(); ++i)
        QTest::keyClick(share, Qt::Key(keys.at(i)));
    for (QWidget *row : qAsConst(rows))
        QCOMPARE(row->property("current").toBool(), row->objectName() == marked);
    QTest::keyClick(share, Qt::Key(keys.last()));
    QCOMPARE(lastPressed(), taken);
    QCOMPARE(counter.presses, taken.isEmpty() ? 0 : 1);
    QCOMPARE(pressed.count(), taken.isEmpty() ? 1 : 0);
    // Shown again, the menu starts without a row.
    menu.hide();
    menu.show();
    for (QWidget *row : qAsConst(rows))
        QVERIFY(!row->property("current").toBool());
}

void TestKeyboardForms::theKeyboardsControlWearsARing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("byTab");
    QTest::addColumn<bool>("ring");
    QTest::newRow("a blue button reached by Tab") << "blue" << true << true;
    QTest::newRow("a blue button clicked") << "blue" << false << false;
    QTest::newRow("a check box reached by Tab") << "check" << true << true;
    QTest::newRow("a styled combo box reached by Tab") << "combo" << true << true;
    QTest::newRow("a link label reached by Tab") << "link" << true << true;
    QTest::newRow("a link label clicked") << "link" << false << false;
}

void TestKeyboardForms::theKeyboardsControlWearsARing()
{
    QFETCH(QString, control);
    QFETCH(bool, byTab);
    QFETCH(bool, ring);
    CUserDialog dialog;
    dialog.resize(300, 200);
    auto *column = new QVBoxLayout(&dialog);
    QLineEdit *start = field(&dialog, "start");
    column->addWidget(start);
    QWidget *target = nullptr;
    if (control == QLatin1String("blue")) {
        QPushButton *blue = button(&dialog, "提交");
        blue->setMinimumSize(90, 34);
        blue->setStyleSheet(QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;"
                                           "border-radius:3px;}QPushButton:hover{background:#73bbff;}"));
        target = blue;
    } else if (control == QLatin1String("check")) {
        auto *check = new QCheckBox(QStringLiteral("全选"), &dialog);
        check->setStyleSheet(QStringLiteral("QCheckBox{color:#666666;}QCheckBox::indicator{width:14px;}"));
        target = check;
    } else if (control == QLatin1String("combo")) {
        auto *box = new QComboBox(&dialog);
        box->addItems({QStringLiteral("闲置任务"), QStringLiteral("正常处理")});
        box->setStyleSheet(QStringLiteral("border:1px solid #dbdbdb;border-radius:3px;color:#666666;"));
        target = box;
    } else {
        auto *link = new QLabel(QStringLiteral("设置起止时间"), &dialog);
        link->setStyleSheet(QStringLiteral("color:#4caff0;"));
        keyclicks::makePressable(link);
        target = link;
    }
    column->addWidget(target);
    column->addStretch();
    QVERIFY(showActive(&dialog));
    const int before = ringPixels(dialog.grab().toImage());
    if (byTab) {
        start->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(start, Qt::Key_Tab);
    } else {
        QTest::mouseClick(target, Qt::LeftButton);
    }
    QCOMPARE(QApplication::focusWidget(), target);
    QCoreApplication::processEvents();
    const int after = ringPixels(dialog.grab().toImage());
    if (!ring) {
        QCOMPARE(after, before);
        return;
    }
    QVERIFY2(
        after > before + 40, qPrintable(QStringLiteral("%1 ring pixels, %2 before").arg(after).arg(before)));
    // The ring goes with the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), start);
    QCoreApplication::processEvents();
    QCOMPARE(ringPixels(dialog.grab().toImage()), before);
}

ORV_TEST_CLASS(TestKeyboardForms);
#include "tst_keyboardforms.moc"
