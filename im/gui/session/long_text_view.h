// dvz_comp::LongTextView: the window "消息全文" that a text message too long
// for its bubble opens with "展开全文": the whole text, read-only, in a plain
// text view that lays out only what it shows, and "复制全部".
//
// Texts come from other people and may hold one word of a megabyte: what the
// view shows has a zero-width space after every kMaxRunChars characters of a
// run without a break, so that wrapping costs time in proportion to the text
// (a run without a break opportunity costs in proportion to its square).
// Copying gives the text as it was sent, without those marks.
//
// Threads: GUI thread only. Each window deletes itself when closed.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

namespace dvz_comp {

// The longest run of characters without a break that text shows as it is.
constexpr int kMaxRunChars = 200;
// text with a zero-width space (U+200B) after every kMaxRunChars characters
// of a run without white space; the text itself when it has no such run.
QString BreakLongRuns(const QString &text);
// text without the zero-width spaces BreakLongRuns added (any U+200B).
QString WithoutRunBreaks(QString text);

class LongTextView : public QWidget
{
    Q_OBJECT
public:
    explicit LongTextView(const QString &text, QWidget *parent = nullptr);

    // Opens a window for text, at the cursor's screen.
    static LongTextView *Open(const QString &text);

    QString GetText() const { return m_text; }
    QPlainTextEdit *GetView() const { return m_view; }
    void CopyAll();

private:
    QString m_text;
    QPlainTextEdit *m_view = nullptr;
};

} // namespace dvz_comp
