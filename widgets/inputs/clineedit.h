// Line edit for names that later become item, folder or file names.
//
// It refuses the characters such names must not hold (* ^ ? : < > | / !
// space % & and the apostrophe), swallows the backslash key, turns Return
// and Enter into editingFinished (while the completer's list is open they
// pick its highlighted entry instead) and pops up its completer, when one is
// set, as soon as it gains focus or is clicked.
//
// A backslash can still arrive by pasting (the validator lets it through),
// so code that joins such a name into a local path must sanitise it there.
#pragma once

#include <QLineEdit>

class CLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CLineEdit(QWidget *parent = nullptr);

    void setCompleterOnFocus(bool on);
    void showCompleterPopup();
    void updateCompletionPrefix(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_popupOnFocus = true;
};
