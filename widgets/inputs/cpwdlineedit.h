// Line edit that shows ordinary text (a hint) until it first gains focus,
// then empties itself and echoes its input as password characters.
#pragma once

#include <QLineEdit>

class CPwdLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CPwdLineEdit(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_cleared = false;
};
