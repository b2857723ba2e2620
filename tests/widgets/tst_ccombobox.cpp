/*
 * Drives the combo box through its public calls and reads the results back from its list widget,
 * tooltip, rendered pixels and signal connections. Functions ending in _data fill a table, and Qt
 * Test runs the function of the same name once per row of it. Width matters in several tests: a
 * row shows a shortened text while the full text stays under FullTextRole, so those tests size the
 * box before they add rows. Tests that look at pixels or the popup wait until the window is
 * exposed, because nothing useful can be read from it earlier.
 */
#include <support/readability.h>
#include <support/testregistry.h>
#include <widgets/inputs/ccombobox.h>

#include <QApplication>
#include <QListWidget>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

namespace {

const QString longText = QStringLiteral("二零一九年度第二季度华东区域销售部客户回访计划");

// Sends one downward wheel step and tells whether the box refused it. sendEvent delivers at once,
// so the accepted flag can be read right after the call. Qt passes a refused wheel event on to the
// parent widget, which is what lets a page scroll under the mouse.
bool wheelIsIgnored(QComboBox *box)
{
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box, &event);
    return !event.isAccepted();
}

// Qt offers no public access to its tooltip label, so it is searched for by its object name among
// the top-level windows. A hidden label may linger, hence the visibility check. The null result
// lets callers poll until the tip appears.
QWidget *shownToolTip()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
            return window;
    }
    return nullptr;
}

// Counts the connections to the box's index signal.
class ProbeComboBox : public CComboBox
{
public:
    // receivers() is protected in QObject, so only a subclass can ask for the count. The signature
    // picks the int form of the signal.
    int indexReceivers() const { return receivers(SIGNAL(currentIndexChanged(int))); }
};

} // namespace

class TestComboBox : public QObject
{
    Q_OBJECT
private slots:
    void rowsKeepFullTextAndValue();
    void elisionWidth_data();
    void elisionWidth();
    void resizeReelidesFromFullText();
    void currentItemData();
    void setCurrentRowPastEnd();
    void toolTipFollowsRows();
    void connectIndexChangedOnce();
    void styleSheets_data();
    void styleSheets();
    void popupRowsStayReadableUnderTheBoxsLook_data();
    void popupRowsStayReadableUnderTheBoxsLook();
    void wheelGoesToThePage();
};

void TestComboBox::rowsKeepFullTextAndValue()
{
    CComboBox box;
    box.resize(300, 30);
    box.addItemText(QStringLiteral("甲"), 11);
    // Inserting at 0 pushes the first entry down: row 0 now carries "b" and row 1 carries 11.
    box.insertItemText(0, QStringLiteral("乙"), QStringLiteral("b"));
    QCOMPARE(box.count(), 2);
    QListWidget *list = box.listWidget();
    QCOMPARE(box.view(), list);
    QCOMPARE(list->item(0)->data(CComboBox::FullTextRole).toString(), QStringLiteral("乙"));
    QCOMPARE(box.itemDataAt(0), QVariant(QStringLiteral("b")));
    QCOMPARE(box.itemDataAt(1).toInt(), 11);
    // With two rows, 2 is one past the end and -1 lies before the start. Both must give an invalid
    // variant.
    QCOMPARE(box.itemDataAt(2), QVariant());
    QCOMPARE(box.itemDataAt(-1), QVariant());
    QCOMPARE(list->item(1)->sizeHint(), QSize(0, 30));
    QCOMPARE(list->item(1)->foreground().color(), QColor(102, 102, 102));
    QVERIFY(list->itemWidget(list->item(1)));
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestComboBox::elisionWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("available");
    // The expected room is the width minus 45, but at least 50: 80 would give 35 and is raised to
    // 50, 95 gives exactly 50, and 200 gives 155.
    QTest::newRow("80 px: at least 50") << 80 << 50;
    QTest::newRow("95 px") << 95 << 50;
    QTest::newRow("200 px") << 200 << 155;
}

void TestComboBox::elisionWidth()
{
    QFETCH(int, width);
    QFETCH(int, available);
    CComboBox box;
    box.resize(width, 30);
    QCOMPARE(box.elisionWidth(), available);
    box.addItemText(longText);
    const QString shown = box.listWidget()->item(0)->text();
    // The expected text is computed with the box's own font, so the result does not depend on the
    // fonts of the machine.
    QCOMPARE(shown, box.fontMetrics().elidedText(longText, Qt::ElideRight, available));
    // Makes sure the text really was cut. 0x2026 is the ellipsis, which a text that fits would not
    // end in.
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QCOMPARE(box.listWidget()->item(0)->data(CComboBox::FullTextRole).toString(), longText);
}

void TestComboBox::resizeReelidesFromFullText()
{
    CComboBox box;
    box.resize(80, 30);
    box.show(); // a hidden widget gets its resize events only when shown
    box.addItemText(longText);
    // At 80 and 60 the room is the minimum of 50, at 2000 it is 1955 and the whole text fits, and
    // at 120 it is 75.
    box.resize(60, 30);
    box.resize(2000, 30);
    QCOMPARE(box.listWidget()->item(0)->text(), longText); // elided from the full text, never twice
    box.resize(120, 30);
    QCOMPARE(box.listWidget()->item(0)->text(), box.fontMetrics().elidedText(longText, Qt::ElideRight, 75));
}

void TestComboBox::currentItemData()
{
    CComboBox box;
    QCOMPARE(box.currentItemData(), QVariant());
    box.addItemText(QStringLiteral("一"), 1);
    box.addItemText(QStringLiteral("二"), 2);
    // Takes the current row away, which adding rows alone would not do, so that the fallback is
    // reached.
    box.listWidget()->setCurrentItem(nullptr);
    QCOMPARE(box.currentItemData().toInt(), 1); // no current row: the first
    box.setCurrentRow(1);
    QCOMPARE(box.currentItemData().toInt(), 2);
    QCOMPARE(box.currentItemData(CComboBox::FullTextRole).toString(), QStringLiteral("二"));
}

void TestComboBox::setCurrentRowPastEnd()
{
    CComboBox box;
    box.addItemText(QStringLiteral("一"), 1);
    box.addItemText(QStringLiteral("二"), 2);
    box.setCurrentRow(1);
    // Rows 0 and 1 exist, so 5 is out of range. It must not clear the selection.
    box.setCurrentRow(5);
    QCOMPARE(box.listWidget()->currentRow(), 1);
}

void TestComboBox::toolTipFollowsRows()
{
    CComboBox box;
    box.resize(80, 30);
    // The first row added to an empty combo box becomes current, so its text becomes the tooltip.
    // The second row leaves the current one alone, and the tooltip with it.
    box.addItemText(longText, 1);
    QCOMPARE(box.toolTip(), longText);
    box.addItemText(QStringLiteral("第二项"), 2);
    QCOMPARE(box.toolTip(), longText);
    box.setCurrentIndex(1);
    QCOMPARE(box.toolTip(), QStringLiteral("第二项"));
    box.clearItems();
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.toolTip(), QString());
    // After clearing, the box must behave as new: the next row becomes current again and brings
    // its tooltip.
    box.addItemText(QStringLiteral("新"), 3);
    QCOMPARE(box.toolTip(), QStringLiteral("新"));
}

void TestComboBox::connectIndexChangedOnce()
{
    ProbeComboBox box;
    // The constructor has already made the one connection, so both later calls must find it and
    // add none. A second one would run the handler twice for each change.
    QCOMPARE(box.indexReceivers(), 1);
    box.connectIndexChanged();
    box.connectIndexChanged();
    QCOMPARE(box.indexReceivers(), 1);
    box.addItemText(QStringLiteral("一"), 1);
    box.addItemText(QStringLiteral("二"), 2);
    // Shows that the remaining connection still works: the new index updates the tooltip.
    box.setCurrentIndex(1);
    QCOMPARE(box.toolTip(), QStringLiteral("二"));
}

void TestComboBox::styleSheets_data()
{
    QTest::addColumn<QString>("pageStyle");
    QTest::addColumn<QColor>("field");
    QTest::newRow("default look") << QString() << QColor(0xf8, 0xf8, 0xfc);
    QTest::newRow("page's own look") << "QComboBox{background-color:#ffeedd;border:none;}"
                                     << QColor(0xff, 0xee, 0xdd);
}

void TestComboBox::styleSheets()
{
    QFETCH(QString, pageStyle);
    QFETCH(QColor, field);
    CComboBox box;
    box.addItemText(longText, 1);
    box.setStyleSheetWithToolTip(pageStyle);
    box.resize(160, 36);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.grab().toImage().pixelColor(4, box.height() / 2), field);

    // The tooltip of the full text keeps the client's look either way.
    QToolTip::showText(box.mapToGlobal(QPoint(5, 5)), box.toolTip(), &box);
    QTRY_VERIFY(shownToolTip());
    QWidget *tip = shownToolTip();
    QCOMPARE(tip->grab().toImage().pixelColor(3, 3), QColor(0xf9, 0xf8, 0xfd));
    // Starts hiding the tip so that it does not stay up into the next data row, where the search
    // could find it.
    QToolTip::hideText();
}

void TestComboBox::popupRowsStayReadableUnderTheBoxsLook_data()
{
    QTest::addColumn<QString>("pageStyle");
    QTest::newRow("default look") << QString();
    // White text on an accent field: the rows below are white.
    QTest::newRow("accent field")
        << "QComboBox{background:#73bbff;border:1px solid #73bbff;color:#ffffff;padding-left:16px;}";
}

// Every row of the open list, the current one too, is dark text on a light
// row, whatever colours the box's own field has.
void TestComboBox::popupRowsStayReadableUnderTheBoxsLook()
{
    QFETCH(QString, pageStyle);
    CComboBox box;
    for (const char *text : {"累计排行", "年度统计", "月度统计"})
        box.addItemText(QString::fromUtf8(text));
    box.setStyleSheet(pageStyle);
    box.resize(160, 36);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    QListWidget *list = box.listWidget();
    // The popup is a window of its own and must be visible before its rows are examined.
    QTRY_VERIFY(list->isVisible());
    // An empty string means that no row failed. Otherwise the text is printed as the failure
    // message.
    const QString unreadable = orvtest::unreadableRows(list);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
    box.hidePopup();
}

void TestComboBox::wheelGoesToThePage()
{
    CComboBox box;
    box.addItemText(QStringLiteral("一"), 1);
    box.addItemText(QStringLiteral("二"), 2);
    // From row 0 a downward step would have a next row to go to, so an unchanged index shows that
    // the wheel had no effect.
    box.setCurrentIndex(0);
    QVERIFY(wheelIsIgnored(&box));
    QCOMPARE(box.currentIndex(), 0);

    CComboBoxEx plain;
    plain.addItems({QStringLiteral("一"), QStringLiteral("二")});
    QVERIFY(wheelIsIgnored(&plain));
    QCOMPARE(plain.currentIndex(), 0);
}

ORV_TEST_CLASS(TestComboBox);
#include "tst_ccombobox.moc"
