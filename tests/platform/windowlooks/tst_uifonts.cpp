// The fonts that draw a company name mixing Chinese, Latin letters and
// emoji, in the widgets that show it as the forms style them: every part of
// the name comes from the font meant for it once the application's fonts are
// installed as at start.
#include <platform/windowlooks/uifonts.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QtTest>

#include <memory>

namespace {

// The families that draw text[from, from + length) in `font`.
QSet<QString> familiesDrawing(const QFont &font, const QString &text, int from, int length)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> families;
    const QList<QGlyphRun> runs = layout.glyphRuns(from, length);
    for (const QGlyphRun &run : runs)
        families.insert(run.rawFont().familyName().toLower());
    return families;
}

} // namespace

class TestUiFonts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyPartOfANameIsDrawnByTheFontMeantForIt_data();
    void everyPartOfANameIsDrawnByTheFontMeantForIt();

private:
    QFont m_oldFont;
};

void TestUiFonts::initTestCase()
{
    m_oldFont = QApplication::font();
    const QStringList families = uifonts::fallbackFamilies();
    QVERIFY2(families.size() == 2,
        qPrintable(QStringLiteral("a CJK and a colour emoji font are needed (scripts/packages.txt); found: ")
            + families.join(QStringLiteral(", "))));
    uifonts::install();
    // Fonts laid out by earlier classes of this process were cached with the
    // system's choice; the client installs its fonts before any text.
    QFont::cleanup();
}

void TestUiFonts::cleanupTestCase()
{
    uifonts::removeFallbacks();
    QApplication::setFont(m_oldFont);
    QFont::cleanup();
}

void TestUiFonts::everyPartOfANameIsDrawnByTheFontMeantForIt_data()
{
    QTest::addColumn<QString>("widget"); // tip, field, header
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("emoji"); // drawn by the emoji font, else by the Chinese one
    const QString deleted = QStringLiteral("公司abc公司已被删除");
    QTest::newRow("tip: Latin letters as the Chinese") << "tip" << deleted << "abc" << false;
    QTest::newRow("tip: the Chinese") << "tip" << deleted << "已被删除" << false;
    QTest::newRow("tip: an emoji the sans font has in grey")
        << "tip" << QStringLiteral("公司😀已被删除") << QStringLiteral("😀") << true;
    QTest::newRow("tip: an emoji no text font has")
        << "tip" << QStringLiteral("公司🎉已被删除") << QStringLiteral("🎉") << true;
    QTest::newRow("name field: emoji")
        << "field" << QStringLiteral("星河🚀智造") << QStringLiteral("🚀") << true;
    QTest::newRow("name field: digits and Latin")
        << "field" << QStringLiteral("星河 2026 Lab") << QStringLiteral("2026 Lab") << false;
    QTest::newRow("header: a heart") << "header" << QStringLiteral("公司❤") << QStringLiteral("❤") << true;
    QTest::newRow("header: markup as text")
        << "header" << QStringLiteral("删除试验<b>x</b>") << QStringLiteral("<b>x</b>") << false;
}

void TestUiFonts::everyPartOfANameIsDrawnByTheFontMeantForIt()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(bool, emoji);
    std::unique_ptr<QWidget> shown;
    if (widget == QLatin1String("tip")) {
        shown = std::make_unique<CTipPopWidget>(text, false, nullptr, true);
    } else if (widget == QLatin1String("field")) {
        // The new company's name field.
        auto *field = new QLineEdit(text);
        field->setStyleSheet(QStringLiteral("QLineEdit{font:14px \"微软雅黑\";color:#666666;}"));
        shown.reset(field);
    } else {
        // The company page's header.
        auto *header = new QLabel(text);
        header->setTextFormat(Qt::PlainText);
        header->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
        shown.reset(header);
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QWidget *drawing = shown.get();
    if (auto *label = shown->findChild<QLabel *>())
        drawing = label;
    drawing->ensurePolished();
    const QStringList families = uifonts::fallbackFamilies();
    const QString expected = (emoji ? families.last() : families.first()).toLower();
    const int from = text.indexOf(part);
    QVERIFY(from >= 0);
    const QSet<QString> drawnBy = familiesDrawing(drawing->font(), text, from, part.size());
    QVERIFY2(drawnBy == QSet<QString> {expected},
        qPrintable(QStringLiteral("\"%1\" drawn by %2, not %3")
                       .arg(part, QStringList(drawnBy.values()).join(QStringLiteral(", ")), expected)));
}

ORV_TEST_CLASS(TestUiFonts);
#include "tst_uifonts.moc"
