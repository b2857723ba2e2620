// Colours the search keyword in the read-only text of a search result row.
//
// A row creates one on the QTextDocument of its text edit (the document owns
// it) and calls setKeyword with the user's search text before it sets the
// row's text; every occurrence is painted in the accent colour at the next
// highlighting pass. The keyword is taken as literal text, case-sensitive:
// pattern characters the user typed ("a?", "(", ".") match only themselves.
// GUI thread only.
#pragma once

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

class Highlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    struct Rule
    {
        QRegExp pattern;
        QTextCharFormat format;
    };

    explicit Highlighter(QTextDocument *parent);

    void setKeyword(const QString &keyword);
    const QVector<Rule> &rules() const { return m_rules; }

protected:
    void highlightBlock(const QString &text) override;

private:
    QVector<Rule> m_rules;
    QTextCharFormat m_matchFormat;
};
