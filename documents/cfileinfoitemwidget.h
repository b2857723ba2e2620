// CFileInfoItemWidget: the row of every document list. It shows a check
// box, the file-type icon, the eliding name with its version, lock and
// permission marks, three hover buttons (download, share, delete; made when
// the row first shows them, as most rows of a list are never hovered), an
// optional colour-tag dot, three text cells, a link-style extra control and
// a hidden arrow marker. It owns in-place renaming, its check state, the
// lock mark and the proportional sizing of its cells. It never talks to the
// service: it reports by signals that carry the document id.
//
// The lists make rows only for the items in view, so a row may be made
// again for the same document at any time: whatever the list must still
// know after the row is gone (check state, a committed rename, the name
// click) it reads from the row's signals into its item. GUI thread only.
#pragma once

#include <widgets/lists/iselectableitem.h>

#include <QFileInfo>
#include <QWidget>

#include <memory>

namespace Ui {
class CFileInfoItemWidget;
}
class CElidedLabel;
class CLineEdit;
class QLabel;

class CFileInfoItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    // Cell keys of the cell operations.
    enum ColumnKey { FirstColumn = 1, SecondColumn = 2, ThirdColumn = 3, ControlColumn = 10 };

    explicit CFileInfoItemWidget(QWidget *parent = nullptr);
    ~CFileInfoItemWidget() override;

    // The row that shows its hover buttons hides them unless `globalPos`
    // lies on it: a pop-up (the row menu) or a window opened over the row
    // takes the pointer's enter and leave tracking, so the row may get no
    // leave event once it is gone.
    static void dropHoverUnlessUnder(const QPoint &globalPos);
    // The rows made inside `host` (a list's viewport) take their looks from
    // one sheet on it, parsed once for them all, and carry none of their own.
    static void shareLooks(QWidget *host);

    void setFileId(qint64 id) { m_fileId = id; }
    qint64 fileId() const { return m_fileId; }
    void setGroupId(qint64 id) { m_groupId = id; }
    qint64 groupId() const { return m_groupId; }
    void setFileIcon(int fileType);
    int fileType() const { return m_fileType; }
    void setFileName(const QString &name);
    void setCustomName(const QString &name);
    // The full name the name label shows (its tool tip), not the elided text.
    QString fileName() const;
    void setNameText(const QString &text);
    void setColumnText(int key, const QString &text);
    void setColumnMinimumWidth(int key, int width);
    void setColumnMaximumWidth(int key, int width);
    void setTime(const QDateTime &time);
    void setTimeCell(const QDateTime &time);
    void setFirstCellSize(qint64 size);
    void setSizeText(qint64 size);
    void setOwnerName(const QString &name);
    void narrowOwnerCell();
    void setNameCellWidth(int width);
    void setVersion(int version);
    void setPermission(int level);
    int permission() const { return m_permission; }
    void setPermissionEditable(bool editable);
    void setEditingState(bool visible, bool lockedByMe, qint64 userId, bool noRequest);
    void updateLockIcon();
    void setHoverControlsEnabled(bool enabled);
    void applyColumns(const QList<int> &columns);
    void setRenaming(bool renaming);
    bool isRenaming() const;
    QString editedName() const { return m_editedName; }
    void applyEditedName();
    bool isNameClicked() const { return m_nameClicked; }
    void setNameClicked(bool clicked);
    // Back to a new row's state (no document, nothing shown beyond the
    // name cell), for a list filling a kept row with another document: its
    // state and marks go at once, while the cells it showed stay until
    // finishReuse, which hides those the new fill did not show again (a
    // cell hidden and shown again costs the row a layout and its cells'
    // show events, more than the rest of a refill), and sizes its cells for
    // the new document.
    virtual void resetForReuse();
    void finishReuse();

    // ISelectAbleItem
    void setSelected(bool selected, bool notify) override;
    bool isSelected() override;

public slots:
    // The colour-tag cell was clicked; rows with colour tags override it.
    virtual void updateContent();
    // Sizes the cells from the row width.
    virtual void layoutColumns();

    void onCheckStateChanged(bool checked);
    void onChoiseFile(const QString &fileName);
    void onEditingFinished();
    void onEditingCancel();
    void onLabelResetClicked();
    void onBtnDownLoadClicked();
    void onBtnShareClicked();
    void onBtnDeleteClicked();
    void onBtnExtContrlClicked();
    void onBtnLockClicked();
    void onGetPersonInfo(qlonglong personId);

signals:
    void signal_checkstatechanged(int checked);
    void signal_editingfinished();
    void signal_hovercontrolclicked(int operation, qlonglong fileId);
    void signal_extcontrolclicked(qlonglong groupId);
    void signal_showGroupSetting(qlonglong fileId);
    void signal_lockstatechanged(qlonglong fileId, bool locked);
    void signal_resetstatus(qlonglong fileId);
    void signal_itemClicked(qlonglong fileId);
    // The name-clicked flag changed (the list keeps it with its item).
    void signal_nameclickedchanged(bool clicked);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // The colour-tag cell, for rows that show a tag.
    QWidget *colorTagCell() const;
    QLabel *colorTagDot() const;
    // The dot shows the tag's own picture, without the round look of the form.
    void showTagPicture();
    // The layout of the cells, for rows that size them differently.
    QList<int> columnList() const { return m_columns; }
    void sizeColumns(int reserved);
    // Shows or hides a cell, which a kept row's finishReuse then leaves as it is.
    void showCell(QWidget *cell);
    void hideCell(QWidget *cell);

    std::unique_ptr<Ui::CFileInfoItemWidget> ui;

private:
    void layoutPendingColumns();
    void showElided(CElidedLabel *label, const QString &text);
    void applyCheckedLook(bool checked);
    void showHoverControls(bool show);
    // The hover buttons' box, made with its buttons on first use.
    QWidget *hoverButtons();
    void dropHover();
    QLabel *cellLabel(int key) const;
    QWidget *cellWidget(int key) const;

    CLineEdit *m_editor = nullptr;
    // The cells shown before a refill that it has not shown again.
    QList<QWidget *> m_unclaimed;
    // The widths the name and first cell were last cut for.
    int m_nameCutWidth = -1;
    int m_firstCutWidth = -1;
    qint64 m_fileId = 0;
    qint64 m_groupId = 0;
    int m_fileType = 0;
    QString m_fullName;
    QString m_editedName;
    QFileInfo m_fileInfo;
    QString m_suffix;
    int m_permission = 0;
    bool m_lockedByMe = false;
    qint64 m_editingUserId = 0;
    QList<int> m_columns;
    bool m_layoutPending = true;
    int m_lastWidth = 0;
    bool m_hoverControls = false;
    QWidget *m_hoverButtons = nullptr;
    bool m_namePressed = false;
    bool m_nameClicked = false;
    bool m_tagPressed = false;
};
