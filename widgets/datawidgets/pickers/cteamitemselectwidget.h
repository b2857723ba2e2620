// The administrator picker of a company: its departments with their members
// in a selection tree (the company's manager left out, since the manager
// cannot be an administrator) beside the picked administrators, with their
// count and a clear button. Filled once per setTeamId from the companies and
// departments managers' caches. GUI thread only.
#pragma once

#include <QList>
#include <QSet>
#include <QVariantList>
#include <QWidget>

class CSelectListWidget;
class CSelectTreeWidget;

namespace Ui {
class CTeamItemSelectWidget;
}

class CTeamItemSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTeamItemSelectWidget(QWidget *parent = nullptr);
    ~CTeamItemSelectWidget() override;

    void setTeamId(qint64 id);
    qint64 teamId() const { return m_teamId; }
    virtual void reload();
    QList<qint64> selectedIdList() const;
    void addFixedItem(qint64 id);
    void refreshCountLabel();
    QString countText() const;

    CSelectTreeWidget *treeWidget() const;
    CSelectListWidget *listWidget() const;

    // Removes the first member map with that id from the first group that
    // lists it.
    static void removeMemberFromTree(QVariantList &items, qint64 id);

public slots:
    void onAddItems(const QSet<qint64> &ids);
    void onAddItem(qint64 id);
    void onDeleteItem(qint64 id);
    void onBtnClearClicked();

private:
    void syncTreeChecks();
    void addItems(const QList<qint64> &ids);
    QVariantMap personItem(qint64 id) const;

    Ui::CTeamItemSelectWidget *ui;
    qint64 m_teamId = 0;
};
