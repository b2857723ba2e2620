// CGlflWidget: the dialog "管理分类" of a project's expense categories, one
// page for expenditure and one for income. Categories are added from the
// name box of the page shown, renamed and deleted on their rows. The lists
// mirror the manager's category cache each time it reports the project's
// categories: rows keep their places, new ones come at the end.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QMap>

class CategoryAdder;
class CListWidget;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

class CGlflWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CGlflWidget(QWidget *parent = nullptr);

    void setTaskId(qint64 projectId);

    int currentPage() const;
    QLineEdit *nameBox() const { return m_nameBox; }
    QPushButton *pageButton(int index) const { return m_pageButtons.value(index); }
    CListWidget *list(int kind) const { return kind == 1 ? m_expenseList : m_incomeList; }

public slots:
    void onButtonClicked(int index);
    void onBtnSaveClicked();
    void onResponseGetTdFylxList(qlonglong projectId);

private:
    qint64 m_projectId = 0;
    QMap<int, QPushButton *> m_pageButtons;
    QMap<qint64, QListWidgetItem *> m_expenseRows;
    QMap<qint64, QListWidgetItem *> m_incomeRows;
    QLineEdit *m_nameBox;
    QStackedWidget *m_stack;
    CListWidget *m_expenseList;
    CListWidget *m_incomeList;
    CategoryAdder *m_adder;
};
