/*
 * Each non-empty change sets minimum and maximum height to the same number, which leaves a layout
 * no room to stretch or squeeze the box.
 */
#include "ctextedit.h"

CTextEdit::CTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    connect(this, &QTextEdit::textChanged, this, &CTextEdit::onTextAreaChanged);
}

void CTextEdit::onTextAreaChanged()
{
    if (toPlainText().isEmpty())
        return;
    const int height = static_cast<int>(document()->size().height());
    setMinimumHeight(height);
    setMaximumHeight(height);
}
