// A plain text edit whose height follows its content: after every change of
// a non-empty text its fixed height is the document's height. Emptying it
// keeps the last height. GUI thread only.
#pragma once

#include <QTextEdit>

class CTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CTextEdit(QWidget *parent = nullptr);

protected slots:
    void onTextAreaChanged();
};
