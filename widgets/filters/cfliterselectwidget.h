// Base of the filter drop-downs: a frameless tool window under a filter bar
// (CFilterWidget) with an optional search field and a list of rows.
//
// The first rows are fixed (added with addFilterItem); rows that come from
// cached service data are keyed by the record id and kept in place across
// rebuilds (addKeyedItem, updateKeyedItem, removeKeyedItem, syncItems).
// Picking a row stores it as the current choice, reports it with
// signal_currentselectedchanged (id, true) and hides the window.
//
// From the keyboard: Down and Up move a row mark (none when the drop-down
// shows), Return or Enter picks the marked row as a click does, Escape closes
// the drop-down. The drop-down closes when its window is deactivated, when it
// loses the focus, and when the capture registry reports a press or an activation
// anywhere but in the drop-down itself or its owner bar (ICaptureHandler).
// It is registered with CCapturerManager from construction to destruction.
// GUI thread only.
#pragma once

#include <widgets/ccapturermanager.h>

#include <QMap>
#include <QPointer>
#include <QWidget>

class QListWidgetItem;
struct TaskBo;

namespace Ui {
class CFliterSelectWidget;
}

class CFliterSelectWidget : public QWidget, public ICaptureHandler
{
    Q_OBJECT
public:
    explicit CFliterSelectWidget(QWidget *parent = nullptr);
    ~CFliterSelectWidget() override;

    virtual void Show();
    virtual void Hide();
    virtual void addFilterItem(const QString &text, bool highlighted, int id);
    virtual void loadItems();
    virtual bool matchesSearch(const QString &text) const;
    virtual void refreshHeight();

    void setOwnerFilter(QWidget *bar);
    QWidget *ownerFilter() const { return m_ownerFilter; }
    void selectFirstItem();
    QString displayText() const;
    qint64 currentId() const { return m_currentId; }
    int filterType() const { return m_filterType; }
    QString searchText() const { return m_searchText; }

    void addKeyedItem(qint64 id, const QString &text);
    void updateKeyedItem(QListWidgetItem *item, const QString &text);
    void removeKeyedItem(QListWidgetItem *item);
    // Rows for the records, newest first by creation date, titles matching
    // the search; rows that exist keep their places, new ones are appended.
    void syncItems(const QList<TaskBo> &records);

    void handleCapturedWindow(QWidget *target) override;

signals:
    void signal_currentselectedchanged(qint64 id, bool send);

public slots:
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void onTextChanged(const QString &strText);
    void onLineEditSearch(const QString &strText);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // The filter type, the first row (which places no restriction; current
    // and default at first), the caption the bar shows for it, and whether
    // the search area is part of the drop-down.
    void initFilter(int type, qint64 firstId, const QString &firstText, const QString &caption, bool search);
    // Makes the keyed rows the given (id, text) rows: rows of other ids go,
    // rows that exist keep their places and take the text, new ones are
    // appended in the given order.
    void syncKeyedRows(const QList<QPair<qint64, QString>> &rows);
    // A data answer while the drop-down is open: rebuild (loadItems) at the
    // next paint. Answers while it is hidden are ignored.
    void scheduleRefresh();
    void setSearchVisible(bool visible);
    bool pointerOverOwner() const;
    // The keys of the drop-down, from its list or its search field; true
    // when the key was one of them.
    bool handleKey(int key);
    void markKeyRow(int row);

    int m_filterType = 0;
    qint64 m_currentId = 0;
    qint64 m_defaultId = 0;
    QString m_currentText;
    QString m_caption;
    QString m_searchText;
    bool m_searchShown = false;
    Ui::CFliterSelectWidget *ui;
    QMap<qint64, QListWidgetItem *> m_keyedItems;
    QPointer<QWidget> m_ownerFilter;
    bool m_refreshPending = false;
    // The row the arrow keys stand on; -1 while they have not been used.
    int m_keyRow = -1;
};
