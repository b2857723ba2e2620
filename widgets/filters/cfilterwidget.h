// The filter bar: a small clickable field that shows the current choice of
// one filter of a list page (task state, deadline, member, project, company,
// bookkeeping type, expense category) and opens its drop-down just under
// itself. It owns the drop-down (a parentless top-level window) from
// setSelectWidget on and deletes it with itself; it reports a choice the user
// made as (filter type, id). GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

class CFliterSelectWidget;

namespace Ui {
class CFilterWidget;
}

class CFilterWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFilterWidget(QWidget *parent = nullptr);
    ~CFilterWidget() override;

    void setSelectWidget(CFliterSelectWidget *dropDown);
    CFliterSelectWidget *selectWidget() const { return m_selectWidget; }
    qint64 currentId() const { return m_currentId; }
    int filterType() const { return m_filterType; }
    void refreshSelectWidget();
    void setCurrentPage(int index);
    QString currentText() const;

signals:
    void signal_currentselectedchanged(int type, qint64 id);

public slots:
    void onResponseCurrentChanged(qint64 id, bool send);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::CFilterWidget *ui;
    QPointer<CFliterSelectWidget> m_selectWidget;
    int m_filterType = 0;
    qint64 m_currentId = 0;
};
