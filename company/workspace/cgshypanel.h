// The industry chooser of the new-company dialog: the entries of the
// service dictionary "T00009" as a flow of checkable name buttons, in the
// order of their ids, one picked at a time. The dialog asks for the
// dictionary; the panel rebuilds whenever the manager announces it, keeping
// the buttons (and their checks) of ids that remain, once per burst while
// shown. The strip is one row high and expands to show more.
//
// The chosen industry is the one clicked last: a second click unchecks its
// button but keeps it chosen.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>

#include <QList>
#include <QMap>
#include <QWidget>

class CHyItemWidget;
class DeferredWork;
class StripExpandBox;
class QScrollArea;

class CGsHyPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 40;
    static constexpr int kExpandedHeight = 110;
    // Rows one button high (32) and 4 apart, from y 4: the collapsed strip
    // shows the first row whole and nothing of the next, the expanded one
    // three whole rows.
    static constexpr int kItemHeight = 32;
    static constexpr int kHSpacing = 10;
    static constexpr int kVSpacing = 4;
    static constexpr int kStartY = 4;

    explicit CGsHyPanel(QWidget *parent = nullptr);

    // The dictionary code of the chosen industry; empty while none is chosen.
    QString selectedIndustryCode() const;
    qint64 selectedId() const { return m_selectedId; }

    // The buttons in dictionary id order.
    QList<CHyItemWidget *> items() const { return m_items.values(); }
    CHyItemWidget *item(qint64 id) const { return m_items.value(id); }
    QWidget *contents() const { return m_contents; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *expandBox() const;
    bool isExpanded() const;

signals:
    void signal_hyclicked(qint64 id);

public slots:
    void onBtnExpandClicked();
    void onBtnHyClicked(qint64 id);
    void onIndustry();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void refreshItems();
    void layoutItems();
    void updateEditable();

    qint64 m_selectedId = 0;
    QList<DictionaryBean> m_dictionary;
    QMap<qint64, CHyItemWidget *> m_items;
    QScrollArea *m_scrollArea;
    QWidget *m_contents;
    StripExpandBox *m_expand;
    DeferredWork *m_rebuild;
};
