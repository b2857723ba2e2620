// CUpLoadFileItem: the list row of one file being uploaded, or of one file
// already attached to a task or a bookkeeping entry (state 100). The upload
// dialog drives it through the upload states; the row shows the state, the
// transfer's progress and the buttons that fit the state, and reports the
// user's choices by signals carrying the row's map ("state", "index",
// "title", "arcId", "spaceFileId", "exists", ...). It sends no request.
//
// Row states: 0 uploading, 1 uploaded, 2 same name in a project or company
// folder, 3 waiting, 4 same name in the member's drive, 5 exists, 6 same
// name without the right to overwrite, 7 packing a folder, 100 attached,
// -1 failed, -2 the local file is gone. GUI thread only.
#pragma once

#include "uploadentry.h"

#include <QDateTime>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class CUpLoadFileItem;
}

class CUpLoadFileItem : public QWidget
{
    Q_OBJECT
public:
    enum State {
        Uploading = 0,
        Uploaded = 1,
        SameNameInProject = 2,
        Waiting = 3,
        SameNameInDrive = 4,
        Exists = 5,
        SameNameNoRight = 6,
        Packing = 7,
        Attached = 100,
        Failed = -1,
        FileMissing = -2,
    };

    explicit CUpLoadFileItem(int index, QWidget *parent = nullptr);
    ~CUpLoadFileItem() override;

    void setFileName(const QString &name);
    QString fileName() const { return m_name; }
    void setFileSize(qint64 bytes);
    void setFileIcon(int fileType);
    int fileIcon() const { return m_fileType; }
    void setAddedTime(const QDateTime &time);
    void setFileId(qint64 id) { m_fileId = id; }
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    void setUploadEntry(const UploadEntry &entry) { m_entry = entry; }
    const UploadEntry &uploadEntry() const { return m_entry; }
    void setItemData(const QVariantMap &map);
    const QVariantMap &itemData() const { return m_itemMap; }

    void setState(int state);
    int state() const { return m_state; }
    // Bytes sent of total; the first report after a state change only
    // shows "上传中" with an empty bar.
    void setProgress(qint64 sent, qint64 total);

    void setActionButtonVisible(bool visible);
    void setHoverDelete(bool hover) { m_hoverDownload = hover; }
    bool isRenaming() const { return m_renaming; }
    void setRenaming(bool renaming) { m_renaming = renaming; }

    // The map the signals carry.
    QVariantMap signalMap() const;

signals:
    void signal_controlclickeditem(const QVariantMap &map);
    void signal_controlCoveritem(const QVariantMap &map);
    void signal_renameUploadItem(const QVariantMap &map);
    void signal_reUploadItem(const QVariantMap &map);
    void signal_downLoadItem(const QVariantMap &map);
    void signal_clickFileItem(qlonglong id);

private slots:
    void onBtnDeleteClicked();
    void onBtnCoverClicked();
    void onFinishBtnClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColours(int state);
    void showCancelButton();
    void showDeleteIcon();
    void elideName();

    std::unique_ptr<Ui::CUpLoadFileItem> ui;
    int m_index = 0;
    int m_fileType = 0;
    QString m_name;
    int m_state = Uploading;
    QVariantMap m_itemMap;
    UploadEntry m_entry;
    qint64 m_size = 0;
    // Non-zero once a progress report was shown since the last state change.
    qint64 m_lastTick = 0;
    qint64 m_lastSent = 0;
    bool m_renaming = false;
    qint64 m_fileId = 0;
    bool m_hoverDownload = false;
    QString m_deleteStyle;
};
