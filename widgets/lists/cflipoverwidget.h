// The pager under the paged tables: a previous button, up to nine numbered
// page buttons in three groups of three with "..." separators between the
// groups, a next button and a page edit ("第" [page] "页"), and optionally a
// selected and a total counter on the left.
//
// The owner sets the page count when data arrives and loads the page that
// signal_currentpagechanged names. The pager always has a current page in
// 1 … page count. GUI thread only.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class CFlipOverWidget;
}
class QPushButton;

class CFlipOverWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFlipOverWidget(QWidget *parent = nullptr);
    ~CFlipOverWidget() override;

    void setCurrentPage(int page, bool notify);
    void setPageCount(int count);
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    void setCountLabelsVisible(bool showSelected, bool showTotal);
    void setSelectedCount(int n);
    void setTotalCount(int n);
    void setCountPrefixes(const QString &totalPrefix, const QString &selectedPrefix);

public slots:
    void onMaxPageChanged();

signals:
    void signal_currentpagechanged(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int clamp(int page) const;
    void goTo(int page, bool notify);
    void refreshButtons();

    Ui::CFlipOverWidget *ui;
    int m_groupSize = 3;
    int m_pageCount = 0;
    int m_currentPage = 0;
    QList<QPushButton *> m_pageButtons;
    bool m_showSelected = false;
    bool m_showTotal = false;
    int m_totalCount = 0;
    QString m_totalPrefix = QStringLiteral("全部 ");
    QString m_selectedPrefix = QStringLiteral("已选 ");
};
