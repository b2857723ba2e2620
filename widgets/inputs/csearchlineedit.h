// Search box with a magnifier icon inside its left end and a search button
// inside its right end; reports a search by signal_search with the text.
// With focus swap on, focusing it swaps the icon for the button.
#pragma once

#include <QLineEdit>

class QLabel;
class QPushButton;

class CSearchLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CSearchLineEdit(QWidget *parent = nullptr);

    void setSearchMode(bool iconLeft);
    void setFocusSwap(bool on);
    void setSearchCursor(bool on);

    QLabel *iconLabel() const { return m_icon; }
    QPushButton *searchButton() const { return m_button; }

signals:
    void signal_search(const QString &text);
    void signal_focusout();

public slots:
    void onBtnSearch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showIconLeft();
    void showButtonRight();

    QLabel *m_icon;
    QPushButton *m_button;
    bool m_focusSwap = false;
    bool m_searchCursor = false;
};
