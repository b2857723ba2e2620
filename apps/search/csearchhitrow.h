// The common form of the file and project rows of the search page: an icon,
// the title with the keyword coloured and a grey second line, on a row that
// turns grey while hovered. A click anywhere on the row calls openItem.
//
// GUI thread only.
#pragma once

#include <QWidget>

class Highlighter;
class QLabel;
class QTextEdit;

class CSearchHitRow : public QWidget
{
    Q_OBJECT
public:
    explicit CSearchHitRow(QWidget *parent = nullptr);

    QTextEdit *titleEdit() const { return m_title; }
    QLabel *iconLabel() const { return m_icon; }
    QLabel *secondLine() const { return m_second; }
    QWidget *rowWidget() const { return m_row; }

    virtual void openItem() { }

protected:
    void setTitle(const QString &keyword, const QString &text);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_row;
    QLabel *m_icon;
    QTextEdit *m_title;
    QLabel *m_second;
    Highlighter *m_highlighter;
};
