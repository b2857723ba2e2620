/*
 * Wraps one line edit and a counter label from the form; text, placeholder and limit pass straight
 * to the edit, which holds the text. A text change has two receivers: the private slot rewrites
 * the counter, and the widget's own textChanged hands the new text to its users. Turning the
 * widget read-only hides the counter and cannot be undone.
 */
#include "climitlineedit.h"
#include "ui_climitlineedit.h"
#include "wholecharacters.h"

CLimitLineEdit::CLimitLineEdit(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CLimitLineEdit)
{
    ui->setupUi(this);
    keepWholeCharacters(ui->lineEditPrjName);
    ui->lineEditPrjName->setMinimumHeight(height() - 4);
    connect(ui->lineEditPrjName, &QLineEdit::textChanged, this, &CLimitLineEdit::textChanged);
}

CLimitLineEdit::~CLimitLineEdit()
{
    delete ui;
}

void CLimitLineEdit::setMaxLength(int limit)
{
    m_limit = limit;
    ui->lineEditPrjName->setMaxLength(limit);
    // The edit cuts longer text and reports the change, but text that fits stays silent, so the
    // slot is called by hand: 5 characters under a new limit of 20 then read "5/20".
    on_lineEditPrjName_textChanged(ui->lineEditPrjName->text());
}

void CLimitLineEdit::setText(const QString &text)
{
    ui->lineEditPrjName->setText(text);
}

QString CLimitLineEdit::text() const
{
    return ui->lineEditPrjName->text();
}

void CLimitLineEdit::setPlaceholderText(const QString &text)
{
    ui->lineEditPrjName->setPlaceholderText(text);
}

QLineEdit *CLimitLineEdit::lineEdit() const
{
    return ui->lineEditPrjName;
}

void CLimitLineEdit::setReadOnly(bool on)
{
    // Every caller passes true; an edit made read-only keeps that look.
    if (!on)
        return;
    ui->widget->setStyleSheet(
        QStringLiteral("border:0px;color: rgb(102, 102, 102);background-color: rgb(255, 255, 255);"));
    ui->label_num->hide();
    ui->lineEditPrjName->setReadOnly(true);
    ui->lineEditPrjName->setStyleSheet(
        QStringLiteral("QLineEdit{font: 14px \"微软雅黑\";border:1px solid #ffffff;"
                       "color: rgb(102, 102, 102);padding: 0 0px;}"));
}

QString CLimitLineEdit::counterText() const
{
    return ui->label_num->text();
}

void CLimitLineEdit::on_lineEditPrjName_textChanged(const QString &text)
{
    ui->label_num->setText(QStringLiteral("%1/%2").arg(text.size()).arg(m_limit));
}
