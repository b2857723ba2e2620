// CExplorerWidget: the document list every file list of the client is built
// on. A title bar with a check-all box, a column header that sorts the rows,
// an operation bar that replaces the header while rows are checked, the rows
// themselves and three empty pages. It decides what a click on a row means
// (toggle its check, open a folder or document, preview a PDF, show a
// picture, play a video), checks a rename for a duplicate name, and turns the
// selection into the operations the permission rules of its kind allow. It
// never sends a request: it reports by signals and leaves requests to its
// owner page.
//
// Rows: each document is a QListWidgetItem carrying the document's data in
// item roles (explorerroles.h). A row widget (CFileInfoItemWidget or a
// subclass) is shown only for the items in view and a few around them
// (LazyRowWidgets): rows scrolled far away are kept aside and filled again
// for the items that come into view, since making and styling a row costs
// far more than filling one. The row widgets are made in the list's
// viewport and placed over their items by the list itself, not given to the
// view as item widgets (the view lays out every item again for each widget
// it is given); they are connected once, and report for the item they show.
// What the list reads of a row (its check, a name click, an accepted
// rename, its colour tag) lives in the item, so the selection, check-all,
// the busy check and the operation bar count every row, made or not. A row
// being renamed keeps its widget wherever the list scrolls.
//
// GUI thread only.
#pragma once

#include <core/records/documentrecords.h>
#include <data/documents/cpermissionbase.h>

#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QMutex>
#include <QPoint>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class CExplorerWidget;
}
class CButtonWidget;
class CControlPushButton;
class CFileInfoItemWidget;
class CListWidget;
class IFileProvider;
class LazyRowWidgets;
class QListWidgetItem;
class QMenu;
class QSignalMapper;
class QTimer;

// One header column: the sort key it reports, its title and its width
// (0 proportional, otherwise fixed in pixels).
struct ExplorerColumn
{
    int key = 0;
    QString title;
    int width = 0;
};

// What a click on a document's name opens, besides the list's own signals.
// The program uses the picture viewer, the video player and the tip; tests
// put recorders in their place.
struct ExplorerOpeners
{
    std::function<void(qint64 resourceId, QListWidgetItem *item)> viewPicture;
    std::function<void(qint64 documentId)> playVideo;
    std::function<void(const QString &text)> showTip;
};

class CExplorerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CExplorerWidget(QWidget *parent = nullptr);
    ~CExplorerWidget() override;

    virtual void loadItems(qint64 folderId);
    virtual void renameCurrentItem();
    virtual QWidget *currentItemWidget();
    virtual QVariant currentItemData();
    virtual qint64 currentItemId();
    virtual int currentItemType();
    virtual void selectedIds(QPoint &top, QList<qint64> &ids);
    // The stored-file ids of the checked rows, in row order.
    void selectedFileIds(QList<qint64> &ids);
    virtual bool hasNoBusyItem();
    virtual void setDocKind(int kind);
    virtual void setScopeId(qint64 id);
    virtual void showEmptyPage(int page);

    void setHeaderColumns(const QList<ExplorerColumn> &columns, bool wideFirst);
    void setHeaderLabels(const QStringList &labels, bool wideFirst);
    void setOperationButtons(const QList<FileOperationEntry> &entries);
    // The bar built for `room` pixels (setOperationButtons measures it).
    void layoutOperationBar(const QList<FileOperationEntry> &entries, int room);
    void updateOperationButtons();
    void clearItems();
    void removeItem(QListWidgetItem *item, bool dropId);
    void setLoadMoreEnabled(bool enabled);
    void showLoading();
    // Ends the loading row (and a failure row).
    void hideLoading();
    // A load that failed: the loading row gives way to `text` and "重试",
    // which emits signal_retry.
    void showLoadFailure(const QString &text);
    void setViewMode(int mode);
    int viewMode() const { return m_viewMode; }
    void setRecSendMode(bool on);
    void setTitle(const QString &title);
    void setTitleBarStyle(const QString &style);
    void setListBarStyle(const QString &style);
    bool isNameUnique(const QString &name);
    void setOpenOnClick(bool open) { m_openOnClick = open; }

    // Rows: adds an item for a document (roles from the record, sort text,
    // 45 px high) at the end and enters it into the id map.
    QListWidgetItem *addDocumentItem(const DocumentRecord &record);
    // The item of a document id, or null.
    QListWidgetItem *itemOf(qint64 id) const { return m_items.value(id); }
    // The row widget of an item: the one in view, or null when not made.
    CFileInfoItemWidget *rowWidget(QListWidgetItem *item) const;
    // The row widget of an item, made now when it is not.
    CFileInfoItemWidget *ensureRow(QListWidgetItem *item);
    // Gives the rows now in view (and a few around) their widgets, and puts
    // aside those of rows far away.
    void refreshRows();
    int madeRowCount() const;
    int documentCount() const;
    bool isDocumentItem(QListWidgetItem *item) const;
    void setOpeners(const ExplorerOpeners &openers) { m_openers = openers; }
    void setFileProvider(IFileProvider *provider) { m_provider = provider; }
    CListWidget *listWidget() const;
    QList<FileOperationEntry> currentOperations() const { return m_operations; }
    CControlPushButton *overflowButton() const { return m_moreButton; }
    bool isCheckAll() const { return m_checkAll; }
    int sortKey() const { return m_sortKey; }
    int sortState() const { return m_sortState; }
    // The duplicate-name box while it is open, else null.
    QMessageBox *duplicateNameBox() const { return m_duplicateBox; }

signals:
    void signal_clicked(int operation);
    void signal_pdfclicked(qlonglong id);
    void signal_openfileclicked(qlonglong id);
    void signal_editingfinished(const QVariant &map);
    void signal_choiseFile(const QString &fileName);
    void signal_reachedbottom();
    void signal_readonlyclicked(qlonglong id);
    void signal_selectchanged(int count);
    // The row menu was opened (for tests and pages that add to it).
    void signal_rowmenushown(QMenu *menu);
    // The failure row's "重试": the owner loads again.
    void signal_retry();

public slots:
    void onCheckStateChanged(int checked);
    void onSignalStateChanged(int key, int state);
    void itemDoubleClicked(QListWidgetItem *item);
    void itemClicked(QListWidgetItem *item);
    void onEditingFinished();
    void onCheckAllStateChanged(bool checked);
    void onRecSendItemsCheckAllStateChanged(bool checked);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Makes an empty row widget of this list's kind in `parent` (the list's
    // viewport, where it stays); the base a plain row.
    virtual CFileInfoItemWidget *createRow(QWidget *parent);
    // Shows an item in a row, new or kept aside (then reset to a new row's
    // state); the base shows the name, date and size.
    virtual void fillRow(CFileInfoItemWidget *row, QListWidgetItem *item);
    // Connects a new row to the list, once: a row reports for the item it
    // shows at the time (itemOfRow). The base connects check, rename, name
    // click and onChoiseFile.
    virtual void bindRow(CFileInfoItemWidget *row);
    // An item for a document (as addDocumentItem) that is in no list yet;
    // it is in the id map already.
    QListWidgetItem *makeDocumentItem(const DocumentRecord &record);
    // Applies the base roles of a record to an item.
    static void writeRecordRoles(QListWidgetItem *item, const DocumentRecord &record);
    void scheduleRowRefresh();
    void clearCheckAll() { m_checkAll = false; }
    QMap<qint64, QListWidgetItem *> &idMap() { return m_items; }
    QListWidgetItem *itemOfRow(const QObject *row) const;
    IFileProvider *fileProvider() const;
    Ui::CExplorerWidget *form() const { return ui.get(); }

private:
    void clearOperationButtons();
    void showSelectionHeader(int count);
    void showColumnHeader();
    void applyProportionalWidth();
    void removeHeaderColumns();
    // fillRow, then the item's check.
    void showItem(CFileInfoItemWidget *row, QListWidgetItem *item);
    void setItemChecked(QListWidgetItem *item, bool checked, bool notify);
    int checkedCount() const;
    QList<QListWidgetItem *> checkedItems() const;
    void showDuplicateNameBox(const QString &name);
    QListWidgetItem *documentItemAt(const QPoint &viewportPos) const;
    // Checks `chosen` and no other row.
    void selectOnly(QListWidgetItem *chosen);
    // What a click outside the name and the check box does to the rows.
    void clickSelect(QListWidgetItem *item);
    // Opens a row's document as a click on its name does; false when it
    // opened nothing (no access, not cached) or opened a folder.
    bool openItem(QListWidgetItem *item);
    void showRowMenu(const QPoint &viewportPos);

    std::unique_ptr<Ui::CExplorerWidget> ui;
    QList<FileOperationEntry> m_operations;
    int m_docKind = -1;
    qint64 m_scopeId = 0;
    int m_columnCount = 0;
    int m_viewMode = 0;
    QMap<qint64, QListWidgetItem *> m_items;
    // The row widgets: made for the rows near the view, kept and refilled.
    LazyRowWidgets *m_rowWidgets = nullptr;
    bool m_checkAll = false;
    bool m_recSendMode = false;
    QMutex m_rowLock;
    CControlPushButton *m_moreButton = nullptr;
    QSignalMapper *m_mapper = nullptr;
    QString m_title = QStringLiteral("文件名");
    QString m_selectFormat = QStringLiteral("已选择%1个文件");
    int m_sortKey = 2;
    int m_sortState = 0;
    QTimer *m_resizeGuard = nullptr;
    QTimer *m_rowTimer = nullptr;
    bool m_openOnClick = true;
    ExplorerOpeners m_openers;
    IFileProvider *m_provider = nullptr;
    QPointer<QMessageBox> m_duplicateBox;
    // The modifiers of the last press in the list, and the row a Shift
    // click selects from (by document id).
    Qt::KeyboardModifiers m_pressModifiers = Qt::NoModifier;
    qint64 m_anchorId = -1;
};
