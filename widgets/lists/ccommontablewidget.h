// Checkable table of the paged record tables: a CLoadingBaseWidget whose
// list holds a header row (row 0, with the check-all box) and one row per
// record (rows 1 and on, record id under role 257). Every row widget
// implements ISelectAbleItem; the header's selectMode chooses check-all (1)
// or single selection (0). The header's state is derived from the rows after
// every change, which is reported by signal_checkeditemchanged.
#pragma once

#include <QList>
#include <QWidget>

class CLoadingBaseWidget;
class ISelectAbleItem;
class QListWidget;

namespace Ui {
class CCommonTableWidget;
}

class CCommonTableWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCommonTableWidget(QWidget *parent = nullptr);
    ~CCommonTableWidget() override;

    CLoadingBaseWidget *loadingWidget() const;
    QListWidget *listWidget() const { return m_list; }
    // Appends the ids of the checked rows in row order; a checked header
    // without an id yields 0.
    void selectedIds(QList<qint64> &ids) const;
    void refreshCheckAll();

signals:
    void signal_checkeditemchanged();

public slots:
    void onItemCheckStateChanged(bool state);
    void onCheckAllStateChanged(bool state);

private:
    ISelectAbleItem *rowAt(int row) const;
    void updateCheckState(bool state);
    void syncCheckAll();
    void keepSingleSelection(bool state);

    Ui::CCommonTableWidget *ui;
    QListWidget *m_list = nullptr;
};
