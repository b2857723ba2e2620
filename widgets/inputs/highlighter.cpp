/*
 * Holds the current keyword as one rule and lets QSyntaxHighlighter call highlightBlock for the
 * blocks that need colouring. setKeyword replaces the rule but starts no pass itself, so text
 * already shown keeps its colours until its block is next highlighted.
 */
#include "highlighter.h"

namespace {
QBrush matchBrush()
{
    return QBrush(QColor(64, 156, 242));
}
} // namespace

Highlighter::Highlighter(QTextDocument *parent)
    : QSyntaxHighlighter(parent)
{
    m_matchFormat.setForeground(matchBrush());
}

void Highlighter::setKeyword(const QString &keyword)
{
    m_rules.clear();
    m_matchFormat.setForeground(matchBrush());
    // The user's text is a word to find, never a pattern.
    Rule rule;
    rule.pattern = QRegExp(QRegExp::escape(keyword), Qt::CaseSensitive, QRegExp::RegExp);
    rule.format = m_matchFormat;
    m_rules.append(rule);
}

void Highlighter::highlightBlock(const QString &text)
{
    for (const Rule &rule : qAsConst(m_rules)) {
        QRegExp expression(rule.pattern);
        int index = expression.indexIn(text, 0);
        // For "ab" in "abab" the matches fall at 0 and 2. An empty keyword matches with length 0,
        // so nothing is coloured and the scan ends once next passes the end of the text.
        while (index >= 0) {
            const int length = expression.matchedLength();
            if (length > 0)
                setFormat(index, length, rule.format);
            // An empty match must still move the scan on.
            const int next = index + qMax(length, 1);
            if (next > text.size())
                break;
            index = expression.indexIn(text, next);
        }
    }
}
