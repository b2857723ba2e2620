// The column-driven row of the sales lists and statistics: a background
// widget "glybkwidget" holding one fixed-width label per column, in the data
// look or the header look. A text longer than its column (less a gap before
// the next one) is cut on the right with the whole text as tool tip; an
// "elided" column shows its whole text as tool tip always. The subclasses say what a column shows; a row
// class without a record is its table's header and shows the captions.
//
// GUI thread only.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// One column of a row over records of type R.
template <class R>
struct RecordColumn
{
    const char *objectName;
    const char *caption; // UTF-8
    QString (*value)(const R &record);
    int width = 120;
    bool elided = false;
    bool masked = false; // "****" unless the row may show contact data
};

class CColumnRowWidget : public QWidget
{
    Q_OBJECT
public:
    // The looks of the rows, set once on the list that holds them: a sheet
    // per row would be parsed again for every row that comes into view.
    static QString listStyleSheet();

    // Captions in the header look; false changes nothing.
    void setHeaderStyle(bool header);
    bool hasHeaderStyle() const { return m_header; }

    QWidget *background() const { return m_background; }
    // The label of a column by object name; null when the row has none.
    QLabel *columnLabel(const QString &objectName) const;
    // The text a column shows (the full text of a cut one).
    QString columnText(const QString &objectName) const;
    int columnCount() const { return m_labels.size(); }
    // The width the row's fixed cells and margins take.
    int naturalWidth() const;
    // The font the list draws the cells with, and a text as a cell of that
    // width shows it; `cut` tells whether it had to be cut.
    static QFont cellFont();
    static QString fittedText(const QString &text, int width, bool *cut);

protected:
    struct Column
    {
        QString objectName;
        QString caption;
        int width = 120;
        bool elided = false;
    };
    template <class R>
    static QList<Column> columnsOf(const QList<RecordColumn<R>> &columns)
    {
        QList<Column> out;
        for (const RecordColumn<R> &c : columns)
            out.append({QString::fromLatin1(c.objectName), QString::fromUtf8(c.caption), c.width, c.elided});
        return out;
    }

    CColumnRowWidget(const QList<Column> &columns, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // A mouse press anywhere on the row.
    virtual void pressed() { }
    void setColumnText(int index, const QString &text);
    void showCaptions();
    // The row's layout inside its background, for cells before the columns.
    QHBoxLayout *rowLayout() const { return m_rowLayout; }
    void setBackgroundProperty(const char *name, bool value);

private:
    const QList<Column> m_columns;
    bool m_header = false;
    QWidget *m_background;
    QHBoxLayout *m_rowLayout;
    QList<QLabel *> m_labels;
    QStringList m_texts;
};
