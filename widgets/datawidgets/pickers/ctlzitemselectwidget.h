// The member picker of a discussion group: the people who may be added (from
// the projects manager's picker data) in a selection tree beside the chosen
// members, with their count and a remove-all button.
//
// loadMembers() fills the tree and adds the group's current members: the
// owner and managers (relation types 0 and 1) as fixed rows, the others
// removable; for a group the discussion-group cache does not know (a new
// group), the logged-in user alone as a fixed row. Picks from the tree are
// added as removable rows; remove-all removes the removable rows only. A
// member the projects manager does not know takes its row from the contact
// cache, so no row is ever without id or title. GUI thread only.
#pragma once

#include <widgets/teams/selectinfo.h>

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

    void setGroupId(qint64 id) { m_groupId = id; }
    qint64 groupId() const { return m_groupId; }
    virtual void loadMembers();
    QList<SelectInfo> selectedPeople() const;
    QList<qint64> selectedIdList() const;

    // A removable row; with warn, an id already chosen is told in a tip.
    void addMember(qint64 id, bool warn);
    // A row remove-all keeps (the group's owner and managers, or the user).
    void addFixedMember(qint64 id);
    void addMembers(const QList<qint64> &ids);

    CSelectTreeWidget *treeWidget() const;
    CSelectListWidget *listWidget() const;

public slots:
    void onAddItems(const QSet<qint64> &ids);
    void onAddItem(qint64 id);
    void onDeleteItem(qint64 id);
    void onBtnClearClicked();

private:
    QVariantMap memberItem(qint64 id) const;
    void addRow(const QVariantMap &item, bool fixed);
    void refreshCount();
    void syncChecks();

    Ui::CTlzItemSelectWidget *ui;
    qint64 m_groupId = 0;
    bool m_hasFixedMembers = false;
    QMap<qint64, QString> m_titles;
};
