// The row of one contact group in the address book: an expand arrow, the
// group's name with its member count, an unread badge (the "新朋友" row) and
// an inline editor for naming a new group or renaming one of the user's own.
// Under its own tree item it keeps one child row per member (a
// CPersonItemWidget) in step with the group's members of CUserManager. The
// editor sends the create or rename request itself; the row reports only a
// delete request.
//
// Member rows are bare tree items; the tree asks the row for a member's
// widget (makeMemberWidget) only while that member is in view, so a group of
// thousands of members shows at once. Rows already shown are only updated.
//
// GUI thread only.
#pragma once

#include <core/records/activityrecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QMap>
#include <QPointer>
#include <QWidget>

class CContactsTreeWidget;
class CElidedLabel;
class CLineEdit;
class CPersonItemWidget;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
struct PersonBean;

class CLxrFzItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    static constexpr int kNameWidth = 110;
    static constexpr int kMaxNameLength = 30;

    explicit CLxrFzItemWidget(QWidget *parent = nullptr);
    ~CLxrFzItemWidget() override;

    void setTree(CContactsTreeWidget *tree);
    void setId(qint64 id)
    {
        if (id != m_id)
            m_syncedRevision = 0;
        m_id = id;
    }
    qint64 id() const { return m_id; }
    void setEditable(bool editable) { m_userGroup = editable; }
    void setName(const QString &name);
    QString nameText() const;
    void setBadge(int count);
    QString badgeText() const;
    bool badgeShown() const;
    void setGroup(QTreeWidgetItem *item, const TeamRelationData &group);
    void startEdit(bool open);
    bool isEditing() const;
    CLineEdit *editor() const { return m_editor; }
    void clearMembers();
    int memberRowCount() const { return m_members.size(); }
    // The widget of one of this row's member items, or null when the item is
    // not (or no longer) one of them.
    CPersonItemWidget *makeMemberWidget(QTreeWidgetItem *member);
    bool isExpanded() const { return m_expanded; }

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override { return true; }

signals:
    void signal_delete(qint64 groupId);

public slots:
    void onDeleteClicked();
    void onEditingFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncMembers();
    static QTreeWidgetItem *newMemberRow(const PersonBean &person);
    // True when the member's sort text changed.
    bool updateMemberRow(const PersonBean &person);
    void removeMemberRow(QTreeWidgetItem *member);
    void updateArrow();
    void applyState();

    QWidget *m_frame;
    QLabel *m_arrow;
    CElidedLabel *m_name;
    QPushButton *m_delete;
    QLabel *m_number;
    CLineEdit *m_editor;
    QPointer<CContactsTreeWidget> m_tree;
    QTreeWidgetItem *m_item = nullptr;
    QMap<qint64, QTreeWidgetItem *> m_members;
    // The user manager's contacts revision the member rows were last made
    // from (0: not yet): a refresh at the same revision has nothing to do.
    quint64 m_syncedRevision = 0;
    qint64 m_id = 0;
    bool m_userGroup = false;
    bool m_editDone = false;
    bool m_expanded = false;
    bool m_selected = false;
    QString m_nameStyle;
};

// The frame, arrow and name of an expandable row of the address book
// (contact groups, "我的群组"): names, sizes and the "status" looks.
void setupGroupRowFrame(QWidget *row, QWidget *frame, QLabel *arrow, QLabel *name);
// Look switches through the dynamic "status" property.
void setStatusProperty(QWidget *widget, const char *status);
// The unread badge of the address-book rows: hidden at 0, "99+" above 99.
void applyBadge(QLabel *label, int count);
