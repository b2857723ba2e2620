// One pane of the send and forward picker: a tree of what can be chosen
// (persons, project chats or chat groups, from a data manager through
// IDataProvider) beside the list of what is chosen, with its count ("发给：n
// 个") and a remove-all button. The chosen list's ids are the pane's state;
// the tree's marks only mirror them. The pane loads once, from what the
// manager caches when the provider is set. GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QWidget>

class CSelectListWidget;
class CSelectTreeWidget;
class IDataProvider;

namespace Ui {
class CItemSelectWidget;
}

class CItemSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CItemSelectWidget(QWidget *parent = nullptr);
    ~CItemSelectWidget() override;

    virtual void setDataProvider(IDataProvider *provider);
    virtual void reload();
    // The chosen ids from the top of the list down: persons' ids, the chat
    // keys of projects and groups.
    QList<qint64> selectedIds() const;
    void setUnselectableTip(const QString &text);
    QString countText() const;

    CSelectTreeWidget *treeWidget() const;
    CSelectListWidget *listWidget() const;

public slots:
    void onAddItems(const QSet<qint64> &ids);
    void onAddItem(qint64 id);
    void onDeleteItem(qint64 id);
    void onBtnClearClicked();

private:
    void refreshCount();
    void syncTreeChecks();

    Ui::CItemSelectWidget *ui;
    IDataProvider *m_provider = nullptr;
    // Tree id -> chosen list id, for every id ever chosen.
    QMap<qint64, qint64> m_chosenKeys;
};
