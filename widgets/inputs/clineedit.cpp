/*
 * Filters input in two places: a validator refuses characters, while keyPressEvent swallows or
 * redirects a few keys before QLineEdit sees them. The completer is whatever setCompleter
 * supplied, and updateCompletionPrefix feeds it; focus and mouse clicks open its list unless
 * setCompleterOnFocus turned that off.
 */
#include "clineedit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QRegExpValidator>
#include <QScrollBar>

CLineEdit::CLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Inside the brackets only the first ^ negates; the later ones are literal, so ^ itself is
    // refused too. The closing * lets empty text pass.
    const QRegExp refused(QStringLiteral("[^*^?^:^<^>^|^/^^!^ ^%^&^']*"), Qt::CaseSensitive, QRegExp::RegExp);
    setValidator(new QRegExpValidator(refused, this));
}

void CLineEdit::setCompleterOnFocus(bool on)
{
    m_popupOnFocus = on;
}

void CLineEdit::showCompleterPopup()
{
    QCompleter *c = completer();
    if (!m_popupOnFocus || !c)
        return;
    // A completer can serve several edits but only one at a time, so it is tied to this one before
    // it opens.
    c->setWidget(this);
    QRect rect = cursorRect();
    QAbstractItemView *popup = c->popup();
    rect.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width());
    c->complete(rect);
}

void CLineEdit::updateCompletionPrefix(const QString &text)
{
    QCompleter *c = completer();
    if (c && c->completionPrefix() != text)
        c->setCompletionPrefix(text);
}

void CLineEdit::mousePressEvent(QMouseEvent *event)
{
    showCompleterPopup();
    QLineEdit::mousePressEvent(event);
}

void CLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backslash)
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With the completer's list open, Return picks the highlighted entry:
        // the completer acts only on keys the line edit leaves unaccepted.
        QCompleter *c = completer();
        if (c && c->popup() && c->popup()->isVisible()) {
            event->ignore();
            return;
        }
        if (isVisible())
            emit editingFinished();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    showCompleterPopup();
}

void CLineEdit::focusOutEvent(QFocusEvent *event)
{
    emit editingFinished();
    QLineEdit::focusOutEvent(event);
}
