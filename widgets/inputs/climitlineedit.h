// One-line name field with a character counter ("current/limit") at its
// right end; the limit (60 by default) is the inner edit's maximum length.
#pragma once

#include <QWidget>

class QLineEdit;

namespace Ui {
class CLimitLineEdit;
}

class CLimitLineEdit : public QWidget
{
    Q_OBJECT
public:
    explicit CLimitLineEdit(QWidget *parent = nullptr);
    ~CLimitLineEdit() override;

    void setMaxLength(int limit);
    void setText(const QString &text);
    QString text() const;
    void setPlaceholderText(const QString &text);
    QLineEdit *lineEdit() const;
    void setReadOnly(bool on);
    QString counterText() const;

signals:
    void textChanged(const QString &text);

private slots:
    void on_lineEditPrjName_textChanged(const QString &text);

private:
    Ui::CLimitLineEdit *ui;
    int m_limit = 60;
};
