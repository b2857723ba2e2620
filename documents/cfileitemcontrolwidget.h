// CFileItemControlWidget: the row of a list of documents being transferred
// or waiting for a decision: type picture, name, size, a state text and up
// to two link buttons. The name-conflict dialog fills its list with these
// rows (same-name and no-edit-right states); the buttons raise signals that
// carry the document's map and the owner confirms back through
// onControlCoverItem. The row never talks to the service. GUI thread only.
#pragma once

#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class CFileItemControlWidget;
}

class CFileItemControlWidget : public QWidget
{
    Q_OBJECT
public:
    // States (those of the upload rows).
    enum State {
        Uploading = 0,
        Uploaded = 1,
        SameName = 2,
        Waiting = 3,
        SameNameMine = 4,
        Exists = 5,
        NoEditRight = 6,
        Packing = 7,
        Failed = -1,
        Missing = -2
    };

    explicit CFileItemControlWidget(int index, QWidget *parent = nullptr);
    ~CFileItemControlWidget() override;

    void setIcon(int fileType);
    void setName(const QString &name);
    void setSize(int bytes);
    void setItem(const QVariantMap &item);
    // The local file of an upload, sent with a re-upload.
    void setLocalFile(int type, const QString &name, const QString &path, const QString &guid);
    void narrowButtons();
    void setState(int state);
    // A replace or keep-both the service did not carry out: the reason in
    // red (whole in the tool tip); the state and its buttons stay, so the
    // user may try again or drop the row.
    void showActionFailure(const QString &text);

    int index() const { return m_index; }
    int state() const { return m_state; }
    QVariantMap item() const { return m_item; }
    QString name() const { return m_name; }
    bool renameUploadUsed() const { return m_renameUploadUsed; }

signals:
    void signal_deleteitem(int index);
    void signal_controlclickeditem(const QVariantMap &map);
    void signal_controlCoveritem(const QVariantMap &map);
    void signal_renameUploadItem(const QVariantMap &map);
    void signal_reUploadItem(const QVariantMap &map);

public slots:
    void onControlCoverItem(const QVariantMap &map);
    void onBtnDeleteClicked();
    void on_btnCover_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QVariantMap commonKeys() const;
    void showElidedName(const QString &name);

    std::unique_ptr<Ui::CFileItemControlWidget> ui;
    int m_index = 0;
    int m_state = 0;
    QVariantMap m_item;
    QString m_name;
    int m_fileType = 0;
    int m_size = 0;
    int m_localType = 0;
    QString m_localName;
    QString m_localPath;
    QString m_localGuid;
    bool m_renameUploadUsed = false;
};
