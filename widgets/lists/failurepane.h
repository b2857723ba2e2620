// What a list or page shows when what it asked for did not come: why, and a
// 重新加载 link under it that emits retryClicked (the page asks again). Every
// page shows its failure with this one pane: as a page of its own (a column
// with the text and the link in its middle), or, where a page says why in a
// text it already shows, with only the pane's link under that text (the
// failure rows of the address book, the search results and the document
// pickers too, whose link says "重试").
// GUI thread only.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class FailurePane : public QWidget
{
    Q_OBJECT
public:
    explicit FailurePane(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QLabel *textLabel() const { return m_text; }
    QPushButton *retryButton() const { return m_retry; }

    // The pane's 重新加载 link alone, for a page that says why in a text of
    // its own: the same look and name ("retryButton"). A row whose link has
    // always said "重试" (a list's failure row) gives those words.
    static QPushButton *makeRetryButton(
        QWidget *parent = nullptr, const QString &words = QStringLiteral("重新加载"));

signals:
    void retryClicked();

private:
    QLabel *m_text = nullptr;
    QPushButton *m_retry = nullptr;
};
