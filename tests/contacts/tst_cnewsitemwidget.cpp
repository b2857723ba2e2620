// A notice row: titles and descriptions cut to their widths with the whole
// text as tool tip, the date, and the delete action with the row's id.
#include <contacts/cnewsitemwidget.h>
#include <support/testregistry.h>

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

// Checks one notice row on its own, without a list, a store or a service. Text is given through
// the row's setters and read back from its labels, and its actions are observed through the one
// signal they share, which carries the row's id and the action's number. The cases marked _data
// feed the case of the same name, which runs once for each of their rows.
class TestNewsItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void textsAreCutToTheirWidthsAndShownWholeAsToolTips_data();
    void textsAreCutToTheirWidthsAndShownWholeAsToolTips();
    void deleteReportsActionFourWithTheRowsId_data();
    void deleteReportsActionFourWithTheRowsId();
    void timeUsesTheCommonDateForm();
};

void TestNewsItemWidget::textsAreCutToTheirWidthsAndShownWholeAsToolTips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("short") << QStringLiteral("王磊") << false;
    QTest::newRow("long") << QStringLiteral(
        "把项目「华东区渠道拓展二期」的负责人改为了周婷婷，并把截止时间延后到下个月底，请相关成员留意")
                          << true;
}

void TestNewsItemWidget::textsAreCutToTheirWidthsAndShownWholeAsToolTips()
{
    QFETCH(QString, text);
    QFETCH(bool, cut);

    CNewsItemWidget row;
    row.setTitleText(text);
    row.setDescriptionText(text);
    auto *title = row.findChild<QLabel *>(QStringLiteral("labelName"));
    auto *description = row.findChild<QLabel *>(QStringLiteral("labelMessage"));
    for (auto [label, width] : {std::pair<QLabel *, int> {title, CNewsItemWidget::kTitleWidth},
             std::pair<QLabel *, int> {description, CNewsItemWidget::kDescriptionWidth}}) {
        // The tool tip holds the whole text in every case, even when nothing was cut.
        QCOMPARE(label->toolTip(), text);
        QCOMPARE(label->text() != text, cut);
        // The limit is in pixels of the label's own font, not in characters, so the shown text is
        // measured again with that font.
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= width);
        if (cut)
            QVERIFY(label->text().endsWith(QChar(0x2026)));
    }
    // The title has the narrower width: a text that fits the description
    // may still be cut in the title.
    if (cut)
        QVERIFY(title->text().length() < description->text().length());
}

void TestNewsItemWidget::deleteReportsActionFourWithTheRowsId_data()
{
    QTest::addColumn<qint64>("id");
    QTest::newRow("no id given") << qint64(0);
    // 2 to the power of 42 does not fit into 32 bits, so an id narrowed to int on its way through
    // the signal would come out wrong.
    QTest::newRow("a large id") << (qint64(1) << 42);
}

void TestNewsItemWidget::deleteReportsActionFourWithTheRowsId()
{
    QFETCH(qint64, id);
    CNewsItemWidget row;
    // For 0 setId is not called at all, which tests that a row without an id reports 0.
    if (id)
        row.setId(id);
    QSignalSpy spy(&row, &CNewsItemWidget::signal_controlclicked);
    row.onActionDelete();
    // Another action number has to pass through unchanged, so 4 belongs to deleting and is not
    // sent for everything.
    row.onControlClicked(2);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toLongLong(), id);
    QCOMPARE(spy.at(0).at(1).toInt(), 4);
    QCOMPARE(spy.at(1).at(1).toInt(), 2);
}

void TestNewsItemWidget::timeUsesTheCommonDateForm()
{
    CNewsItemWidget row;
    // The time carries its own offset, 8 * 3600 = 28800 seconds east of UTC, and the label must
    // show its 09:05 with month, day and hour padded to two digits.
    row.setTime(QDateTime(QDate(2026, 3, 7), QTime(9, 5), Qt::OffsetFromUTC, 8 * 3600));
    QCOMPARE(
        row.findChild<QLabel *>(QStringLiteral("labelDate"))->text(), QStringLiteral("2026/03/07 09:05"));
}

ORV_TEST_CLASS(TestNewsItemWidget);

#include "tst_cnewsitemwidget.moc"
