// CZmInfoItem: one bookkeeping entry as a row of six columns (kind, creator,
// date, category, amount, participants) after an optional check box, or, in
// header mode, the column titles of such a list. The entry table, the claim
// dialogs and the company statistics show it; a press on the row body
// reports the entry id. Column widths follow the row's width: equal units,
// the participants two, texts elided to fit with the whole text as tooltip.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;

class CZmInfoItem : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CZmInfoItem(QWidget *parent = nullptr);

    void setData(const AccountRecordBean &entry);
    const AccountRecordBean &entry() const { return m_entry; }
    void setHeaderMode();
    bool isHeaderMode() const { return m_headerMode; }
    void setCheckBoxVisible(bool visible);
    void setClickableCursor(bool clickable);
    // Only column 1 (the kind) can be hidden; other columns are ignored.
    void setColumnVisible(int column, bool visible);
    void relayoutColumns();

    // Checking from code does not emit signal_checkstatechanged.
    void setSelected(bool selected, bool notify) override;
    bool isSelected() override;

    // Columns 1 to 6 (0 is the check box); for tests and owners that style them.
    QLabel *column(int index) const { return m_labels.value(index - 1); }
    QCheckBox *checkBox() const { return m_checkBox; }

signals:
    void signal_checkstatechanged(bool state);
    void signal_zmxqclicked(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setColumnText(int index, const QString &text);

    AccountRecordBean m_entry;
    QWidget *m_body;
    QCheckBox *m_checkBox;
    QList<QLabel *> m_labels; // typelabel .. cyrlabel
    int m_visibleLabels = 6;
    bool m_headerMode = false;
};
