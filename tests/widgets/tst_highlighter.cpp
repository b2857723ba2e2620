/*
 * Checks which stretches of a text get the match colour for a keyword, and that the flow window
 * manager is one shared object whose close signal reaches its listeners. The keyword cases set a
 * keyword on a highlighter attached to a text edit's document, then set the text, which triggers
 * the colouring. The result is read back from the document's first block, so the sample texts are
 * single lines. The order matters: a keyword set after the text has no effect until text is set
 * again.
 */
#include <support/testregistry.h>
#include <widgets/cflowwindowmanager.h>
#include <widgets/inputs/highlighter.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

namespace {

// The stretches of the first block painted in the match colour, as text.
QStringList marked(QTextDocument &document)
{
    QStringList stretches;
    const QTextBlock block = document.firstBlock();
    // A syntax highlighter stores its colours as extra formats on the block's layout, not in the
    // document's own character formats. For "abc ABC xabcx" and the keyword abc, the ranges start
    // at 0 and 9, each 3 long.
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.format.foreground().color() == QColor(64, 156, 242))
            stretches << block.text().mid(range.start, range.length);
    }
    return stretches;
}

} // namespace

class TestHighlighter : public QObject
{
    Q_OBJECT
private slots:
    void marksLiteralKeyword_data();
    void marksLiteralKeyword();
    void keywordChangeWaitsForText();
    void flowWindowManager();
};

void TestHighlighter::marksLiteralKeyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("case-sensitive") << "abc"
                                    << "abc ABC xabcx" << QStringList {"abc", "abc"};
    QTest::newRow("every occurrence") << "项目"
                                      << "项目A 与 项目B 项目" << QStringList {"项目", "项目", "项目"};
    // Read as a regular expression, a.c would also match abc and a-c.
    QTest::newRow("dot is a dot") << "a.c"
                                  << "abc a-c a.c" << QStringList {"a.c"};
    QTest::newRow("question mark") << "a?"
                                   << "a? b a" << QStringList {"a?"};
    // An unescaped open bracket is not a valid regular expression, so it would match nothing.
    QTest::newRow("open bracket") << "("
                                  << "f(x) (y" << QStringList {"(", "("};
    // After C++ escaping the keyword is a backslash and a star; the lone star at the end must stay
    // unmarked.
    QTest::newRow("backslash and star") << "\\*"
                                        << "a\\*b *" << QStringList {"\\*"};
    QTest::newRow("not found") << "zz"
                               << "abc" << QStringList {};
    QTest::newRow("empty keyword") << ""
                                   << "abc" << QStringList {};
}

void TestHighlighter::marksLiteralKeyword()
{
    QFETCH(QString, keyword);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // As in a result row: the highlighter sits on a read-only text edit's
    // document, and the keyword is set before the text.
    QTextEdit edit;
    edit.setReadOnly(true);
    QTextDocument &document = *edit.document();
    // The document is the highlighter's parent and deletes it, so the test does not.
    auto *highlighter = new Highlighter(&document);
    highlighter->setKeyword(keyword);
    // One rule is expected in every row, the empty keyword included.
    QCOMPARE(highlighter->rules().size(), 1);
    document.setPlainText(text); // the highlighting pass runs here and ends
    QCOMPARE(marked(document), expected);
    QCOMPARE(highlighter->parent(), edit.document());
}

void TestHighlighter::keywordChangeWaitsForText()
{
    QTextEdit edit;
    QTextDocument &document = *edit.document();
    auto *highlighter = new Highlighter(&document);
    highlighter->setKeyword(QStringLiteral("abc"));
    document.setPlainText(QStringLiteral("abc def"));
    highlighter->setKeyword(QStringLiteral("def"));
    // The new keyword alone repaints nothing: abc is still the marked word.
    QCOMPARE(marked(document), QStringList {"abc"});
    // Setting even the same text runs the colouring again, now with def.
    document.setPlainText(QStringLiteral("abc def"));
    QCOMPARE(marked(document), QStringList {"def"});
}

void TestHighlighter::flowWindowManager()
{
    CFlowWindowManager *manager = CFlowWindowManager::instance();
    QCOMPARE(CFlowWindowManager::instance(), manager);
    QSignalSpy first(manager, &CFlowWindowManager::signal_closeflowwindow);
    // Both spies watch the same object, so a single close call counts once in each.
    QSignalSpy second(CFlowWindowManager::instance(), &CFlowWindowManager::signal_closeflowwindow);
    manager->closeFlowWindow();
    QCOMPARE(first.count(), 1);
    QCOMPARE(second.count(), 1);
}

ORV_TEST_CLASS(TestHighlighter);
#include "tst_highlighter.moc"
