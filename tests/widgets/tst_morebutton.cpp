/*
 * Checks how a MoreButton panel orders its sections and which section a button ends up in. The
 * helpers read sections and buttons back from the widgets' own layouts, found by object name, so
 * the order tested is the one the layout shows. Sections come first, through addArea();
 * addButton() and addToolButton() then look one up by name, or take an unnamed one when no name is
 * given. The last test uses a MoreButtonArea without a panel.
 */
#include <support/testregistry.h>
#include <widgets/controls/morebutton.h>
#include <widgets/controls/morebuttonarea.h>

#include <QFrame>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The panel's sections from top to bottom, as the indexes of their layout.
QList<MoreButtonArea *> sectionsTopDown(MoreButton *panel)
{
    QList<MoreButtonArea *> sections;
    auto *layout = panel->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    for (int i = 0; i < layout->count(); ++i) {
        // Spacers, whose widget() is null, and widgets of other kinds are passed over, so a
        // position in the result can differ from the index in the layout.
        if (auto *area = qobject_cast<MoreButtonArea *>(layout->itemAt(i)->widget()))
            sections << area;
    }
    return sections;
}

// The buttons of one section from top to bottom.
QStringList buttonTexts(MoreButtonArea *area)
{
    QStringList texts;
    auto *layout = area->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    for (int i = 0; i < layout->count(); ++i) {
        // The cast to the common base takes in push buttons and tool buttons alike and drops the
        // line and the spacer.
        if (auto *button = qobject_cast<QAbstractButton *>(layout->itemAt(i)->widget()))
            texts << button->text();
    }
    return texts;
}

// The button starts without a parent. Being placed in a section gives it one that deletes it;
// otherwise the caller must.
QPushButton *pushButton(const QString &text)
{
    return new QPushButton(text);
}

} // namespace

class TestMoreButton : public QObject
{
    Q_OBJECT
private slots:
    void namedSectionsStackNewestOnTop();
    void takenNameKeepsFirstSection();
    void buttonWithoutSectionIsNotPlaced();
    void buttonStyles();
    void sectionForm();
};

void TestMoreButton::namedSectionsStackNewestOnTop()
{
    MoreButton panel;
    QVERIFY(!panel.hasAreas());
    panel.addArea(QStringLiteral("A"));
    panel.addArea(QStringLiteral("B"));
    panel.addArea();
    panel.addArea(QStringLiteral("C"));
    panel.addArea();
    QVERIFY(panel.hasAreas());
    panel.addButton(pushButton(QStringLiteral("a")), QStringLiteral("A"));
    panel.addButton(pushButton(QStringLiteral("b")), QStringLiteral("B"));
    panel.addButton(pushButton(QStringLiteral("c")), QStringLiteral("C"));
    // Both nameless buttons must land in the lowest unnamed section, in the order of the calls,
    // while the unnamed section above it stays empty.
    panel.addButton(pushButton(QStringLiteral("last unnamed 1")));
    panel.addButton(pushButton(QStringLiteral("last unnamed 2")));
    const QList<MoreButtonArea *> sections = sectionsTopDown(&panel);
    QCOMPARE(sections.size(), 5);
    // The named sections were added as A, B, C and read C, B, A from the top.
    QCOMPARE(buttonTexts(sections[0]), QStringList {QStringLiteral("c")});
    QCOMPARE(buttonTexts(sections[1]), QStringList {QStringLiteral("b")});
    QCOMPARE(buttonTexts(sections[2]), QStringList {QStringLiteral("a")});
    QCOMPARE(buttonTexts(sections[3]), QStringList {});
    QCOMPARE(buttonTexts(sections[4]),
        (QStringList {QStringLiteral("last unnamed 1"), QStringLiteral("last unnamed 2")}));
    // The named sections stand above the empty area widget, the unnamed below.
    auto *layout = panel.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    // The three named sections take the layout's places 0 to 2, so the area widget is at 3.
    QCOMPARE(layout->itemAt(3)->widget()->objectName(), QStringLiteral("areaWidget"));
}

void TestMoreButton::takenNameKeepsFirstSection()
{
    MoreButton panel;
    panel.addArea(QStringLiteral("A"));
    panel.addArea(QStringLiteral("A"));
    QCOMPARE(sectionsTopDown(&panel).size(), 1);
    panel.addButton(pushButton(QStringLiteral("x")), QStringLiteral("A"));
    panel.addToolButton(new QToolButton, QStringLiteral("A"));
    // The tool button has no text but still counts, as an empty string in the list.
    QCOMPARE(buttonTexts(sectionsTopDown(&panel).first()).size(), 2);
}

void TestMoreButton::buttonWithoutSectionIsNotPlaced()
{
    MoreButton panel;
    // A button that finds no section gets no parent and stays the caller's to delete, hence the
    // unique_ptr. Neither call makes a section on demand.
    std::unique_ptr<QPushButton> orphan(pushButton(QStringLiteral("o")));
    panel.addButton(orphan.get(), QStringLiteral("nowhere"));
    panel.addButton(orphan.get()); // no unnamed section either
    QCOMPARE(orphan->parentWidget(), nullptr);
    QVERIFY(!panel.hasAreas());
}

void TestMoreButton::buttonStyles()
{
    MoreButton panel;
    panel.addArea();
    QPushButton *plain = pushButton(QStringLiteral("plain"));
    QPushButton *kept = pushButton(QStringLiteral("kept"));
    kept->setStyleSheet(QStringLiteral("QPushButton{color:red;}"));
    auto *tool = new QToolButton;
    tool->setText(QStringLiteral("tool"));
    panel.addButton(plain);
    // The empty name stands for the unnamed section; it is passed to reach the third argument,
    // which lets the button keep its own style sheet.
    panel.addButton(kept, QString(), true);
    panel.addToolButton(tool);
    // Heights and the palettes that follow from style sheets are settled once the panel is laid
    // out and polished, so it is shown before they are read.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    for (QWidget *button :
        {static_cast<QWidget *>(plain), static_cast<QWidget *>(kept), static_cast<QWidget *>(tool)})
        QVERIFY(button->height() >= 28);
    // Rows of the menu are white and flat; a button that keeps its own style
    // keeps its colour, and tool buttons write in grey.
    QCOMPARE(plain->grab().toImage().pixelColor(3, 3), QColor(Qt::white));
    QCOMPARE(tool->grab().toImage().pixelColor(3, 3), QColor(Qt::white));
    QCOMPARE(kept->palette().color(QPalette::ButtonText), QColor(Qt::red));
    QCOMPARE(tool->palette().color(QPalette::ButtonText), QColor(0x88, 0x88, 0x88));
}

void TestMoreButton::sectionForm()
{
    MoreButtonArea area;
    auto *line = area.findChild<QFrame *>(QStringLiteral("line"));
    QVERIFY(line);
    QCOMPARE(line->maximumHeight(), 1);
    // New buttons go in above the bottom spacer, so the layout reads line, 1, 2, spacer.
    area.addButton(pushButton(QStringLiteral("1")), false);
    area.addButton(pushButton(QStringLiteral("2")), false);
    QCOMPARE(buttonTexts(&area), (QStringList {QStringLiteral("1"), QStringLiteral("2")}));
    auto *layout = area.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem()); // the bottom spacer stays last
    QCOMPARE(layout->itemAt(0)->widget(), line);
}

ORV_TEST_CLASS(TestMoreButton);
#include "tst_morebutton.moc"
