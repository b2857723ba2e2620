#include "climittextedit.h"
#include "ui_climittextedit.h"
#include "wholecharacters.h"

#include <widgets/lists/clistwidget.h>

#include <QScrollBar>
#include <QTextCursor>

namespace {
const char kEditableStyle[] = "QTextEdit{font: 14px \"微软雅黑\";border:1px solid #dbdbdb;"
                              "color: rgb(102, 102, 102);padding: 0 8px;}";
const char kReadOnlyStyle[] = "QTextEdit{font: 14px \"微软雅黑\";border:0px;"
                              "color: rgb(102, 102, 102);background-color: rgb(255, 255, 255);padding: 0px;}";
} // namespace

CLimitTextEdit::CLimitTextEdit(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CLimitTextEdit)
{
    ui->setupUi(this);
    // A box of a form: Tab moves on to the next field instead of typing a tab.
    ui->lineEditDescription->setTabChangesFocus(true);
    ui->lineEditDescription->verticalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
}

CLimitTextEdit::~CLimitTextEdit()
{
    delete ui;
}

void CLimitTextEdit::setMaxLength(int limit)
{
    m_limit = limit;
    ui->label_num->setText(
        QStringLiteral("%1/%2").arg(ui->lineEditDescription->toPlainText().size()).arg(m_limit));
}

void CLimitTextEdit::setText(const QString &text)
{
    // What a person typed is shown as typed: "<b>x</b>" is text, not bold,
    // so that the next save keeps it.
    ui->lineEditDescription->setPlainText(text);
}

QString CLimitTextEdit::toPlainText() const
{
    return ui->lineEditDescription->toPlainText();
}

void CLimitTextEdit::setPlaceholderText(const QString &text)
{
    ui->lineEditDescription->setPlaceholderText(text);
}

void CLimitTextEdit::setEditToolTip(const QString &text)
{
    ui->lineEditDescription->setToolTip(text);
}

void CLimitTextEdit::setEditMinimumHeight(int height)
{
    ui->lineEditDescription->setMinimumHeight(height);
}

QTextEdit *CLimitTextEdit::textEdit() const
{
    return ui->lineEditDescription;
}

void CLimitTextEdit::setReadOnly(bool on)
{
    ui->lineEditDescription->setReadOnly(on);
    ui->lineEditDescription->setStyleSheet(QString::fromUtf8(on ? kReadOnlyStyle : kEditableStyle));
    ui->label_num->setVisible(!on);
}

QString CLimitTextEdit::counterText() const
{
    return ui->label_num->text();
}

void CLimitTextEdit::on_lineEditDescription_textChanged()
{
    QTextEdit *edit = ui->lineEditDescription;
    QString text = edit->toPlainText();
    const int len = text.size();
    if (len > m_limit) {
        const int excess = len - m_limit;
        const int pos = edit->textCursor().position();
        int cursorAt = 0;
        if (pos >= excess) {
            // Drop what was just typed or pasted: the run ending at the
            // cursor, widened to the start of a character it would halve.
            cursorAt = wholeCharacterBoundary(text, pos - excess);
            text.remove(cursorAt, pos - cursorAt);
        } else {
            text = wholeCharactersLeft(text, m_limit);
        }
        edit->setPlainText(text); // runs this slot again, within the limit
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(cursorAt);
        edit->setTextCursor(cursor);
        return;
    }
    ui->label_num->setText(QStringLiteral("%1/%2").arg(len).arg(m_limit));
}
