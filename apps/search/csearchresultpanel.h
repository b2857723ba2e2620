// One block of the quick results under the title-bar search box: a title
// bar with the kind's name ("项目/公司", "任务", "文件", "通讯录") and, when
// the quick search found more than three hits of the kind, the button
// "更多搜索结果>"; under it "没有搜索到相关数据" or up to three rows.
//
// A refill keeps the rows of hits that stay where they are, drops the others
// and appends the new ones, so the list does not jump while the user types.
// The panel's height is 95 without rows, 45 + 50 per row up to three rows,
// 195 with the button.
//
// GUI thread only.
#pragma once

#include <QListWidgetItem>
#include <QMap>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

class CSearchResultPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShownRows = 3;

    explicit CSearchResultPanel(QWidget *parent = nullptr);

    // Refills the rows from the search manager's quick result.
    virtual void setKeyword(const QString &keyword);
    virtual void initPanel();
    virtual void refreshHeight();

    int kind() const { return m_kind; }
    QString keyword() const { return m_keyword; }
    int hitCount() const { return m_hitCount; }
    int panelHeight() const { return m_height; }
    QListWidget *listWidget() const { return m_list; }
    QPushButton *moreButton() const { return m_more; }
    // The row widgets in list order.
    QList<QWidget *> rows() const;

    void removeRow(QListWidgetItem *item);

signals:
    void signal_ckgdjg(int kind);

public slots:
    void onBtnGdjgClicked();

protected:
    void setKindAndTitle(int kind, const QString &title);

    // The refill of one kind: Row has setData(keyword, Hit); key(hit) names
    // the hit's row.
    template <class Row, class Hit, class KeyFn>
    void refill(const QList<Hit> &hits, KeyFn key)
    {
        m_hitCount = hits.size();
        QList<qint64> shown;
        for (const Hit &hit : hits) {
            if (shown.size() == kShownRows)
                break;
            shown.append(key(hit));
        }
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (shown.contains(it.key())) {
                ++it;
                continue;
            }
            removeRow(it.value());
            it = m_rows.erase(it);
        }
        for (const Hit &hit : hits) {
            const qint64 id = key(hit);
            if (!shown.contains(id))
                continue;
            if (QListWidgetItem *item = m_rows.value(id)) {
                static_cast<Row *>(rowOf(item))->setData(m_keyword, hit);
                continue;
            }
            auto *row = new Row;
            row->setData(m_keyword, hit);
            m_rows.insert(id, addRow(row));
        }
        refreshHeight();
    }

private:
    QListWidgetItem *addRow(QWidget *row);
    QWidget *rowOf(QListWidgetItem *item) const;

    int m_kind = 0;
    QString m_keyword;
    int m_hitCount = 0;
    int m_height = 0;
    QMap<qint64, QListWidgetItem *> m_rows;
    QLabel *m_title;
    QPushButton *m_more;
    QStackedWidget *m_stack;
    QListWidget *m_list;
};

class CSearchResultXmtdPanel : public CSearchResultPanel
{
    Q_OBJECT
public:
    explicit CSearchResultXmtdPanel(QWidget *parent = nullptr);
    void setKeyword(const QString &keyword) override;
};

class CSearchResultRwPanel : public CSearchResultPanel
{
    Q_OBJECT
public:
    explicit CSearchResultRwPanel(QWidget *parent = nullptr);
    void setKeyword(const QString &keyword) override;
};

class CSearchResultWjPanel : public CSearchResultPanel
{
    Q_OBJECT
public:
    explicit CSearchResultWjPanel(QWidget *parent = nullptr);
    void setKeyword(const QString &keyword) override;
};

class CSearchResultTxlPanel : public CSearchResultPanel
{
    Q_OBJECT
public:
    explicit CSearchResultTxlPanel(QWidget *parent = nullptr);
    void setKeyword(const QString &keyword) override;
};
