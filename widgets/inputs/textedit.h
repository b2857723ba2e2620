// The comment input of the task pages: rich text in which Shift+@ (or an "@"
// committed by an input method) opens the list of people who can be
// mentioned; picking one inserts a blue "@name". The page reads the plain
// text without the mentions (messageText) and the ids mentioned
// (mentionedIds). Return or Enter with the list closed sends
// (signal_inputfinished).
//
// The mention map follows the text: a mention deleted by Backspace, by
// deleting or cutting a selection, or by typing over a selection leaves the
// map with it, so that only people still named are notified.
//
// GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>

#include <QList>
#include <QMap>
#include <QTextBrowser>

#include <functional>

class QCompleter;
class QStandardItemModel;

class TextEdit : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TextEdit(QWidget *parent = nullptr);
    ~TextEdit() override;

    void setMentionCandidates(QList<PersonBean> persons);
    void addMention(qint64 personId, const QString &name);
    QList<qint64> mentionedIds() const;
    QString messageText() const;
    void clearAll();
    void resetCharFormat();
    QString textUnderCursor() const;

    QCompleter *completer() const { return m_completer; }

signals:
    void signal_inputfinished();

private slots:
    void insertCompletion(const QString &completion);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void openCandidateList();
    // Runs a deletion and drops the mentions it took out of the text; the
    // whole of a partly deleted mention goes.
    void deleteMentionAware(const std::function<void()> &deletion);
    QString mentionTag(const QString &html, const QString &name) const;
    // True while the text shows "@name" in the mention colour.
    bool showsMention(const QString &name) const;
    // Drops the entries whose mention is no longer in the text.
    void dropVanishedMentions();

    QCompleter *m_completer = nullptr;
    QStandardItemModel *m_model = nullptr;
    QMap<qint64, QString> m_mentions;
    bool m_inputMethodAt = false;
    bool m_editingMentions = false;
};
