// The column-driven row of the sales lists and statistics: a background
// widget "glybkwidget" holding one fixed-width label per column (plain, or
// cut on the right with the whole text as tool tip), in the data look or
// the header look. The subclasses say what a column shows; a row class
// without a record is its table's header and shows the captions.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QString>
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
    // The text a column shows (the full text of an elided one).
    QString columnText(const QString &objectName) const;
    int columnCount() const { return m_labels.size(); }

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
};
