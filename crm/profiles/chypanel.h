// The strip "客户分组：" of the customer profiles page: the company's
// customer groups as a flow of checkable buttons with their customer counts,
// "全部" (all, id 0) first, and a "+" that opens a field for a new group.
// A click reports the group (signal_hyclicked); while the user administers
// the company the buttons offer rename and delete. Buttons are reused by id
// and placed by hand (flow rows, see place()); rebuilds for the manager's
// announcements run once per burst while the panel is shown. The strip is
// one row high and expands to three.
//
// GUI thread only.
#pragma once

#include <core/records/customerrecords.h>
#include <widgets/controls/buttonstrip.h>

#include <QList>
#include <QMap>
#include <QWidget>

class CHyItemWidget;
class CLineEdit;
class DeferredRefresh;
class StripExpandBox;
class QPushButton;
class QScrollArea;

class CHyPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 58;
    static constexpr int kExpandedHeight = 131;
    static constexpr int kItemHeight = 32;
    static constexpr int kHSpacing = 20;
    static constexpr int kVSpacing = 7;
    static constexpr int kAddFieldWidth = 180;

    explicit CHyPanel(QWidget *parent = nullptr);

    void setTeamId(qint64 teamId);
    qint64 teamId() const { return m_teamId; }
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    bool isExpanded() const;

    // Where the "+" stands after the buttons: the next row when less than
    // the add field's width remains.
    static QPoint addPosition(const StripPlacement &placement, int available);

    QList<CHyItemWidget *> items() const;
    CHyItemWidget *item(qint64 id) const { return m_items.value(id); }
    QPushButton *addButton() const { return m_addButton; }
    CLineEdit *addField() const { return m_lineEdit; }
    QWidget *contents() const { return m_contents; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *expandBox() const;

signals:
    void signal_hyclicked(qint64 id);

public slots:
    void onBtnExpandClicked();
    void onBtnAddClicked();
    void onBtnHyClicked(qint64 id);
    void onBtnDeleteClicked(qint64 id);
    void onEditingFinished();
    void onDelIndustry();
    void onResponseUpdateIndustry(const TaskIndustryBean &bean);
    void onResponseAddIndustry(const TaskIndustryBean &bean);
    void onResponseFindIndustryList(qint64 id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void refreshItems();
    void layoutItems();
    void updateEditable();
    void checkAllEntry();

    qint64 m_teamId = 0;
    bool m_editable = false;
    QList<TaskIndustryBean> m_industries;
    QMap<qint64, CHyItemWidget *> m_items;
    qint64 m_pendingDeleteId = 0;
    qint64 m_pendingRenameId = 0;
    QScrollArea *m_scrollArea;
    QWidget *m_contents;
    QPushButton *m_addButton;
    CLineEdit *m_lineEdit;
    StripExpandBox *m_expand;
    DeferredRefresh *m_deferred;
};
