// "客户导入": imports customers from an Excel sheet. Step 1 saves the
// service's template, step 2 uploads a filled-in sheet (at most 5 MB) with
// its progress in the file row, and the service's verdict decides the rest:
// imported, duplicates (the user may overwrite), faulty fields (the user may
// import the valid rows only), a sheet unlike the template, or another
// failure. After any answer, or a failed upload, the row no longer says
// "上传中", so closing asks only while a sheet is really on its way.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QVariantMap>

class CUpLoadItemWidget;
class QLabel;
class QPushButton;
class QWidget;

class khdrWidget : public CUserDialog
{
    Q_OBJECT
public:
    // Files of this size or more are refused.
    static constexpr qint64 kMaxFileSize = 5 * 1024 * 1024;

    explicit khdrWidget(QWidget *parent = nullptr);

    void setCompanyId(qint64 companyId);
    // Takes a chosen sheet (the open dialog's answer); false when refused.
    bool chooseFile(const QString &path);

    QString uploadGuid() const { return m_guid; }
    int coverMode() const { return m_coverMode; }
    // The file row's progress background (0 .. 1).
    float progress() const;
    QLabel *statusLabel() const { return m_status; }
    QLabel *fileNameLabel() const { return m_fileName; }
    QWidget *fileRow() const { return m_fileRow; }
    QWidget *retryHolder() const { return m_retry; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *selectButton() const { return m_select; }

signals:
    void signal_uploadFinished();

public slots:
    void on_btn_download_clicked();
    void on_btn_selectFile_clicked();
    void on_btn_delete_clicked();
    void on_btn_refresh_clicked();
    void on_btnClose_clicked();
    void on_cancelBtn_clicked();
    void on_sendBtn_clicked();
    void onResponseUploadProgress(const QString &guid, qlonglong bytesSent, qlonglong bytesTotal);
    void onResponseUploadExcel(qlonglong companyId, const QVariantMap &reply);
    void onResponseUploadException(const QString &guid);
    void onResponseKhsjcfclSelected(int choice);

private:
    void sendImport(int isContinue, int isCover);
    void setStatus(const QString &text, bool ok);
    void setStatusStyle(bool ok);
    void showImportError(const QString &message);
    void enterFailedState();
    void openCheckDialog(const QVariantMap &reply, int code);
    void setProgress(float progress);

    qint64 m_companyId = 0;
    QString m_path;
    QString m_name;
    QString m_guid;
    bool m_reported = false;
    // Between a send and its answer (or failure): only then does a progress
    // report show 上传中.
    bool m_awaitingReply = false;
    int m_coverMode = 1;
    QWidget *m_fileRow;
    CUpLoadItemWidget *m_progressRow;
    QLabel *m_fileName;
    QLabel *m_status;
    QWidget *m_retry;
    QPushButton *m_select;
    QPushButton *m_send;
};
