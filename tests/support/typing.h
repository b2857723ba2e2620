// Typing as a person does, for the form tests: one key press per character
// with its text, so that Chinese, emoji (a surrogate pair goes as one key)
// and marks such as a leading U+FEFF reach a line edit's key handling, its
// length limit and its validator as typed (QTest::keyClicks takes only
// Latin-1 letters).
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace orvtest {

inline void typeText(QWidget *widget, const QString &text)
{
    for (int at = 0; at < text.size(); ++at) {
        const int length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(at, length), Qt::NoModifier);
        at += length - 1;
    }
}

// Whether text holds half of a character written as two UTF-16 units: a
// surrogate without its partner, as a cut at a length limit can leave.
inline bool holdsHalfCharacter(const QString &text)
{
    for (int at = 0; at < text.size(); ++at) {
        if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            ++at;
        else if (text.at(at).isSurrogate())
            return true;
    }
    return false;
}

} // namespace orvtest
