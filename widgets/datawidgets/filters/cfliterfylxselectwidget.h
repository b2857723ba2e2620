// The expense-category filter drop-down of the bookkeeping page (filter type
// 6): "全部分类", one row per cached category of the source project or
// company for the chosen kind (income or expenditure), by category id, and a
// "管理分类" button under the list. Shown, it asks for the source's
// categories; the answer for that source while it is open is taken in at its
// next paint. GUI thread.
#pragma once

#include <widgets/filters/cfliterselectwidget.h>

class QPushButton;

class CFliterFylxSelectWidget : public CFliterSelectWidget
{
    Q_OBJECT
public:
    explicit CFliterFylxSelectWidget(QWidget *parent = nullptr);

    void setTeamId(qint64 id);
    qint64 teamId() const { return m_sourceId; }
    void setCategoryKind(int kind) { m_categoryKind = kind; }
    void Show() override;
    void loadItems() override;
    void refreshHeight() override;
    void reloadCategories();

signals:
    void signal_glflclicked();

public slots:
    void onResponseGetTdFylxList(qlonglong tdid);

private:
    void addManageButton();

    qint64 m_sourceId = 0;
    int m_categoryKind = 0;
    QPushButton *m_manageButton = nullptr;
};
