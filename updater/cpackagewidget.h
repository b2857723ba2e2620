// The update window: shows the offered version, downloads the package into
// the download folder with a progress bar, checks it and installs it.
//
// States: offer (version and "下载更新"), downloading (progress), ready
// ("安装更新"), installing (the installer runs; the client starts when it has
// ended) and failed (what went wrong, "重新下载" and "启动当前版本"). Nothing
// from the package runs before its size, digest and signature are checked;
// a package failing a check is deleted. A download that announces or sends
// more bytes than the version reply gave as the package's size is stopped
// at once and fails: no byte past that size reaches the disk. Closing the window, by its button or
// otherwise, ends the updater without starting anything.
//
// Created once, without parent, by CPackage; GUI thread only. The download
// folder and the public key's path are the platform's defaults unless given.
#pragma once

#include <updater/clientversionbean.h>

#include <QPoint>
#include <QWidget>

#include <memory>

class QFile;

namespace Ui {
class CPackageWidget;
}

namespace updater {

class CPackageWidget : public QWidget
{
    Q_OBJECT
public:
    enum class State { Offer, Downloading, Ready, Installing, Failed };

    explicit CPackageWidget(QWidget *parent = nullptr, const QString &downloadFolder = QString(),
        const QString &publicKeyPath = QString());
    ~CPackageWidget() override;

    void setPackageInfo(const ClientVersionBean &bean);
    // True when a file of exactly the announced size is at the package path;
    // a file of another size is deleted.
    bool isPackageComplete();

    State state() const { return m_state; }
    QString packagePath() const { return m_packagePath; }

    // The version shown for a package file name: from index 6, without the
    // last 4 characters ("setup_2.4.0.run" gives "2.4.0").
    static QString versionText(const QString &fileName);
    // The base name of the service's file name, so the package stays inside
    // the download folder; empty for "", "." and "..".
    static QString packageFileName(const QString &fileName);

public slots:
    void onBtnCloseClicked();
    void onBtnDownLoadClicked();
    void onBtnInstallClicked();
    void onBtnStartClientClicked();
    void onResponseDownLoadProgress(qint64 received, qint64 total);
    void onResponseDownLoadDoc(const QVariantMap &reply);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showProgress(qint64 received);
    void showReady();
    void showFailure(const QString &text, bool canRetry);
    void dropPackageFile();
    // Stops the download and shows the failure; the package file goes.
    void refuseOversizedPackage(qint64 bytes);

    std::unique_ptr<Ui::CPackageWidget> ui;
    ClientVersionBean m_bean;
    QString m_downloadFolder;
    QString m_publicKeyPath;
    QString m_packagePath;
    std::unique_ptr<QFile> m_file;
    QPoint m_dragOffset;
    State m_state = State::Offer;
};

} // namespace updater
