// One row of the tray message list: an icon, a title, the "有人@我：" marker,
// a content line and a count. The list fills a row either with explicit
// texts or from a conversation (project 1, discussion group 10, company 12),
// whose title comes from the data managers' caches and whose content from
// the newest unread entry. GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CSysNaviItem;
}

class CSysNaviItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTextWidth = 165;

    explicit CSysNaviItem(QWidget *parent = nullptr);
    ~CSysNaviItem() override;

    void setData(const QPixmap &icon, const QString &title, const QString &content, int count);
    void setConversation(int type, qint64 id, int count);

    // The count label read as a number (0 when it is none).
    int count() const;
    qint64 objectId() const { return m_objectId; }
    bool isMentioned() const { return m_mentioned; }

    // An empty title hides the title; texts are cut at 165 px, full text as tip.
    void setTitle(const QString &text);
    void setContent(const QString &text);
    // Below 1 hides the count; 1 to 99 shows it; above 99 leaves it as it is.
    void setCount(int n);

private:
    std::unique_ptr<Ui::CSysNaviItem> ui;
    bool m_mentioned = false;
    int m_conversationType = 0;
    qint64 m_objectId = 0;
    qint64 m_requestedId = 0;
};
