// CTemplateDocTreeView: the folder tree of the templates page. It is built
// once, from the first template tree the document hub announces that holds
// the library's root, and shows only folders; a later tree refreshes the
// hub's cache but not this tree. Choosing a folder reports its id.
//
// The tree is built at the paint after the hub's announcement, from a copy
// of the hub's template cache. The parent ids come from the service: a
// folder listed below one of its own descendants is shown once, where it
// was met first. GUI thread only; the announcement arrives queued.
#pragma once

#include <core/records/documentrecords.h>

#include <QMap>
#include <QSet>
#include <QTreeView>

class QStandardItem;
class QStandardItemModel;

class CTemplateDocTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit CTemplateDocTreeView(QWidget *parent = nullptr);

    void buildTree();
    bool isBuilt() const { return m_built; }
    QStandardItemModel *treeModel() const { return m_model; }

signals:
    void signal_itemclicked(qlonglong folderId);

public slots:
    void onResponseGetProjectTemplate();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void paintEvent(QPaintEvent *event) override;

private:
    using NodeMap = QMap<qint64, DocumentNode>;
    static QStandardItem *folderItem(const DocumentNode &node);
    void appendSubfolders(
        QStandardItem *parent, const DocumentNode &folder, const NodeMap &nodes, QSet<qint64> &placed) const;

    QStandardItemModel *m_model;
    bool m_dirty = true;
    bool m_built = false;
    qint64 m_rootId;
};
