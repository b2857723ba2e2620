// CZmInfoItem: one bookkeeping entry as a row of six columns (kind, creator,
// date, category, amount, participants) after an optional check box, or, in
// header mode, the column titles of such a list. The claim dialogs show it as
// a row widget and every entry list as its header; the entry table and the
// account totals paint their rows in its look (EntryRowDelegate, from the
// statics below). A press on the row body reports the entry id. Column widths
// follow the row's width: equal units, the participants two, texts elided to
// fit with the whole text as tooltip.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;

class CZmInfoItem : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 6;
    // The row's left margin before the first column (or the check box).
    static constexpr int kLeftMargin = 30;
    static constexpr int kCheckBoxWidth = 30;

    explicit CZmInfoItem(QWidget *parent = nullptr);

    // What a row of the entry shows in columns 1 to 6, uncut.
    static QStringList columnTexts(const AccountRecordBean &entry);
    // The amount's colour (column 5): by the entry's kind.
    static QColor amountColour(const QString &recordType);
    // The colour of the other texts of a data row.
    static QColor textColour();
    // The width unit of a row: every column one, the participants two.
    static int columnUnit(int rowWidth, bool checkBox, int visibleColumns);
    // The font of the texts, as the row's sheet sets it.
    static QFont cellFont();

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
