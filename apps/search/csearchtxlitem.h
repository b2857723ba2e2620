// A contact or chat-group hit of the search page: the avatar (a person's
// picture, or the group picture), the name with the keyword coloured, the
// hit's texts (a group's manager), the person's occupation, and a chat
// button that opens the chat with the person or the group.
//
// GUI thread only.
#pragma once

#include <data/csearchmanager.h>

#include <QWidget>

class CLabel;
class Highlighter;
class QLabel;
class QPushButton;
class QTextEdit;

class CSearchTxlItem : public QWidget
{
    Q_OBJECT
public:
    explicit CSearchTxlItem(QWidget *parent = nullptr);

    virtual void setData(const QString &keyword, const SearchContactBean &contact);
    virtual void setTitle(const QString &keyword, const QString &title);

    const SearchContactBean &contact() const { return m_contact; }
    QPushButton *chatButton() const { return m_chat; }
    QTextEdit *titleEdit() const { return m_title; }

public slots:
    void onBtnChatClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    SearchContactBean m_contact;
    CLabel *m_avatar;
    QWidget *m_nameColumn;
    QWidget *m_occupationColumn;
    QWidget *m_teamColumn;
    QTextEdit *m_title;
    QLabel *m_texts;
    QLabel *m_occupation;
    QLabel *m_team;
    QPushButton *m_chat;
    Highlighter *m_highlighter;
};
