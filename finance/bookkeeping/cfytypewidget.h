// CFyTypeWidget: the category picker of the entry editor: at most four
// category buttons of the entry's kind, the selected one first and checked,
// and "更多分类", which toggles a popup of every category of the kind. The
// picker holds no categories of its own: it re-reads the manager's cache when
// the selection is set from outside, when a category is picked in the popup
// and when the manager reports the project's categories. A selection that is
// no category of the kind stays selected, with nothing checked.
//
// Kind: 0 expenditure, 1 income, 2 contract amount (no categories: list
// reports are ignored).
//
// GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

class CFyTypeItem;
class CXzflWidget;
class QHBoxLayout;
struct ConsumptionTypeBean;

class CFyTypeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFyTypeWidget(QWidget *parent = nullptr);
    ~CFyTypeWidget() override;

    void setTaskId(qint64 projectId);
    void setKind(int kind);
    void setSelectedId(qint64 id);
    qint64 selectedId() const { return m_selectedId; }

    // The shown category ids, left to right, and the checked one (0: none).
    QList<qint64> shownIds() const;
    qint64 checkedId() const;
    CFyTypeItem *moreButton() const { return m_more; }
    CFyTypeItem *button(qint64 id) const { return m_buttons.value(id); }
    CXzflWidget *popup() const { return m_popup; }

public slots:
    void onBtnGdflClicked(qint64 id);
    void onFylxSelected(qint64 id);
    void onGdFylxSelected(qint64 id);
    void onResponseGetTdFylxList(qlonglong projectId);

private:
    void rebuildButtons();
    QList<ConsumptionTypeBean> pickShownTypes();
    void addTypeButton(const ConsumptionTypeBean &category);
    void updateChecked();

    qint64 m_projectId = 0;
    int m_kind = 2;
    qint64 m_selectedId = 0;
    QMap<qint64, CFyTypeItem *> m_buttons;
    QWidget *m_background;
    QHBoxLayout *m_row;
    CFyTypeItem *m_more;
    CXzflWidget *m_popup;
};
