// The picker of the address-book invitation: people who can be added to a
// company (the projects manager's picker data: companies with their
// departments, contact groups) in a tree beside the people picked so far.
// Members of the company and people already picked cannot be picked again
// ("该成员已加入公司中，无需重复选择！"); the tree shows both as checked.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QSet>
#include <QWidget>

#include <memory>

class CSelectListWidget;
class CSelectTreeWidget;

namespace Ui {
class CTdItemSelectWidget;
}

class CTdItemSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTdItemSelectWidget(QWidget *parent = nullptr);
    ~CTdItemSelectWidget() override;

    // Fills the tree and the set of the company's members; keeps the picks.
    virtual void loadTeamMembers(qint64 companyId);
    QList<qint64> selectedIds() const;
    QString countText() const;

    CSelectTreeWidget *treeWidget() const;
    CSelectListWidget *listWidget() const;

public slots:
    void onAddItems(const QSet<qint64> &ids);
    void onAddItem(qint64 id);
    void onDeleteItem(qint64 id);
    void onBtnClearClicked();

private:
    void addId(qint64 id, bool tip);
    void refreshChecks();
    void refreshCount();

    std::unique_ptr<Ui::CTdItemSelectWidget> ui;
    QSet<qint64> m_members;
};
