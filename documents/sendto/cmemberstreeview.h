// CMembersTreeView: the user's contact groups with their persons, each
// person with a check box, headed by a "全选" row. Dialogs that send to
// people place it in their form and read checkedMembers when the user
// confirms. It fetches nothing: the tree is built at its first paint from the
// user manager's caches (and again after a friend was added), every row
// starting unchecked. A person in two groups is listed (and reported) twice.
// Every person row is as high as a picture and shows the default head until
// the person's picture arrives (or when none does). A person's picture is
// asked for when one of their rows first comes into view (a tree of many
// thousand contacts asks for the dozen it shows, not for all at once); a
// picture once shown stays, and a row scrolled away and back does not ask
// again until the tree is built anew.
// GUI thread only.
#pragma once

#include <widgets/teams/selectinfo.h>

#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QTreeView>

class QStandardItem;
class QStandardItemModel;
struct TeamRelationData;

class CMembersTreeView : public QTreeView
{
    Q_OBJECT
public:
    // Item data: the row's kind (0 person, 1 group, 2 select-all) and ids.
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kKindRole = Qt::UserRole + 6;
    static constexpr int kPictureRole = Qt::UserRole + 7;
    static constexpr int kGroupRole = Qt::UserRole + 8;
    static constexpr int kNameRole = Qt::UserRole + 9;

    explicit CMembersTreeView(QWidget *parent = nullptr);

    void checkedMembers(QList<SelectInfo> &out) const;
    QStandardItemModel *itemModel() const { return m_model; }
    // Builds the tree now rather than at the next paint.
    void reload();

signals:
    void signal_checkstatechanged(qint64 id, bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void itemChanged(QStandardItem *item);
    void onResponseAddFriend(qlonglong groupId);
    void onUpdateBitmap(qint64 personId);

private:
    void addGroup(const TeamRelationData &group);
    void setAllChecked(bool checked);
    void updateSelectAllRow();
    // Gives the person rows in view that have not asked yet their pictures
    // (cached ones at once, the others once they arrive).
    void askPicturesInView();
    void setPicture(qint64 personId);

    QStandardItemModel *m_model = nullptr;
    QStandardItem *m_selectAll = nullptr;
    // Every person row, by person (one per group that lists them).
    QHash<qint64, QList<QStandardItem *>> m_personRows;
    bool m_needsReload = true;
    bool m_ignoreSelectAllChange = false;
    bool m_cascading = false;
    // The persons whose pictures were asked for since the tree was built.
    QSet<qint64> m_pictureAsked;
    // The head every person row shows until its picture is asked for (one
    // icon shared by every row).
    QIcon m_defaultHead;
    // A picture being set is no change of a check box.
    bool m_settingPicture = false;
};
