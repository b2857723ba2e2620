// Multi-line description field with a character counter under the text;
// the limit (500 by default) is enforced on every change by cutting what
// was just typed or pasted.
#pragma once

#include <QWidget>

class QTextEdit;

namespace Ui {
class CLimitTextEdit;
}

class CLimitTextEdit : public QWidget
{
    Q_OBJECT
public:
    explicit CLimitTextEdit(QWidget *parent = nullptr);
    ~CLimitTextEdit() override;

    void setMaxLength(int limit);
    // Plain text: markup in it shows as typed.
    void setText(const QString &text);
    QString toPlainText() const;
    void setPlaceholderText(const QString &text);
    void setEditToolTip(const QString &text);
    void setEditMinimumHeight(int height);
    QTextEdit *textEdit() const;
    void setReadOnly(bool on);
    QString counterText() const;

private slots:
    void on_lineEditDescription_textChanged();

private:
    Ui::CLimitTextEdit *ui;
    int m_limit = 500;
};
