// The member picker of a project, discussion group or company: the people
// who may be added (from the projects manager's picker data) in a selection
// tree beside the picked people, with their count and a clear button.
//
// reload() fills the tree and adds the record's current members: the owner
// and managers (relation types 0 and 1) as fixed rows, the others removable;
// for a record the discussion-group cache does not know, the logged-in user
// alone as a fixed row. Picks from the tree are added as removable rows; the
// clear button removes the removable rows only. GUI thread only.
#pragma once

#include <widgets/selectinfo.h>

#include <QMap>
#include <QSet>
#include <QWidget>

class CSelectListWidget;
class CSelectTreeWidget;

namespace Ui {
class CTlzItemSelectWidget;
}

class CTlzItemSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTlzItemSelectWidget(QWidget *parent = nullptr);
    ~CTlzItemSelectWidget() override;

    void setProjectId(qint64 id) { m_projectId = id; }
    qint64 projectId() const { return m_projectId; }
    virtual void reload();
    QList<SelectInfo> selectedInfos() const;
    QList<qint64> pickedIdList() const;

    CSelectTreeWidget *treeWidget() const;
    CSelectListWidget *listWidget() const;

public slots:
    void onAddItems(const QSet<qint64> &ids);
    void onDeleteItem(qint64 id);
    void onBtnClearClicked();

private:
    void addRow(const QVariantMap &item, bool fixed);
    void refreshCount();
    void syncTreeChecks();

    Ui::CTlzItemSelectWidget *ui;
    qint64 m_projectId = 0;
    QMap<qint64, QString> m_titles;
};
