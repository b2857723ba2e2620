/*
 * Shows the offered version and takes it through download, check and installation. m_state governs
 * the flow: the download button leads to Downloading, the service's signals then deliver the
 * blocks until one is marked as finished, Ready allows the installation, and Failed offers a retry
 * or the installed client. The download, progress and install slots test the state first, so late
 * or repeated signals do nothing. setPackageInfo must come before a download, since it sets the
 * target path and the size against which arriving data is measured.
 */
#include "cpackagewidget.h"
#include "ui_cpackagewidget.h"

#include <platform/windowlooks/translucency.h>
#include <updater/cpackagecheck.h>
#include <updater/cwebservice.h>
#include <updater/startprogram.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QtMath>

// Resources of a static library are registered by hand, from the global
// namespace.
static void initUpdaterResources()
{
    Q_INIT_RESOURCE(updater_images);
}

namespace updater {

Q_LOGGING_CATEGORY(lcPackageWidget, "orv.updater.window")

namespace {

    // Margin in pixels kept free around the white body for the shadow that paintEvent draws.
    constexpr int kShadow = 10;

    // The selectors match the object names of the form; a widget renamed there loses its style
    // without an error.
    const char kStyle[] = R"(
QWidget#widget_title { background: #409cf2; }
QLabel#label_title { color: #ffffff; font: 16px "微软雅黑"; }
QPushButton#btnClose { border: none; background: transparent;
    image: url(:/Update/Resources/close.png); }
QPushButton#btnClose:hover { image: url(:/Update/Resources/close_hover.png); }
QLabel#label_version { color: #303133; font: bold 22px "微软雅黑"; }
QLabel#label_hint, QLabel#label_3, QLabel#label_install_state { color: #606266; font: 14px "微软雅黑"; }
QLabel#label_failed { color: #fc4c45; font: 14px "微软雅黑"; }
QPushButton#btnDownLoad, QPushButton#install_tmp, QPushButton#btnRetry {
    color: #ffffff; font: 14px "微软雅黑"; border: none;
    border-image: url(:/Update/Resources/button.png); }
QPushButton#btnDownLoad:hover, QPushButton#install_tmp:hover, QPushButton#btnRetry:hover {
    border-image: url(:/Update/Resources/button_hover.png); }
QPushButton#install_tmp:disabled { color: #dcdfe6; }
QPushButton#btnStartClient { color: #409cf2; font: 14px "微软雅黑"; background: #ffffff;
    border: 1px solid #409cf2; border-radius: 10px; }
QProgressBar#xz_progressbar { border: none; background: #ebeef5; height: 12px; border-radius: 6px;
    color: #606266; font: 12px "微软雅黑"; text-align: right; margin-right: 44px; }
QProgressBar#xz_progressbar::chunk { background: #409cf2; border-radius: 6px; }
)";

} // namespace

CPackageWidget::CPackageWidget(QWidget *parent, const QString &downloadFolder, const QString &publicKeyPath)
    : QWidget(parent)
    , ui(new Ui::CPackageWidget)
    , m_downloadFolder(downloadFolder.isEmpty()
              ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
              : downloadFolder)
    , m_publicKeyPath(publicKeyPath.isEmpty() ? CPackageCheck::defaultPublicKeyPath() : publicKeyPath)
{
    // Has to run before the style sheet is set, which names its images by ":/Update" paths.
    initUpdaterResources();
    ui->setupUi(this);
    // The version comes from the service: shown as it is written.
    ui->label_version->setTextFormat(Qt::PlainText);
    ui->label_title->setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setWindowTitle(QStringLiteral("plovix"));
    setStyleSheet(QString::fromUtf8(kStyle));

    ui->stackedWidget_top->setCurrentWidget(ui->page1);
    ui->stackedWidget_bottom->setCurrentWidget(ui->page_dl);

    connect(ui->btnClose, &QPushButton::clicked, this, &CPackageWidget::onBtnCloseClicked);
    connect(ui->btnDownLoad, &QPushButton::clicked, this, &CPackageWidget::onBtnDownLoadClicked);
    connect(ui->install_tmp, &QPushButton::clicked, this, &CPackageWidget::onBtnInstallClicked);
    // Retry shares the slot of the first download, which accepts the Failed state.
    connect(ui->btnRetry, &QPushButton::clicked, this, &CPackageWidget::onBtnDownLoadClicked);
    connect(ui->btnStartClient, &QPushButton::clicked, this, &CPackageWidget::onBtnStartClientClicked);
    CWebService *service = CWebService::instance();
    connect(service, &CWebService::signal_response_downloadprogress, this,
        &CPackageWidget::onResponseDownLoadProgress);
    connect(
        service, &CWebService::signal_response_downloaddocment, this, &CPackageWidget::onResponseDownLoadDoc);

    // Only the folder for now; setPackageInfo appends the file name.
    m_packagePath = m_downloadFolder;
    if (!QDir().mkpath(m_downloadFolder))
        qCWarning(lcPackageWidget) << "cannot create the download folder" << m_downloadFolder;
}

CPackageWidget::~CPackageWidget() = default;

// Cuts six characters off the front and four off the end: "Client1.2.3.run" has 15, so 5 are taken
// from position 6, giving "1.2.3". A name under ten characters has no room for both cuts and loses
// only the front; "abc" gives an empty text.
QString CPackageWidget::versionText(const QString &fileName)
{
    if (fileName.size() < 10)
        return fileName.mid(6);
    return fileName.mid(6, fileName.size() - 10);
}

QString CPackageWidget::packageFileName(const QString &fileName)
{
    // Both separators count: a name from the service never names a folder.
    const int slash = qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    // Without a separator slash is -1, so the whole name is kept. "a/b\c.run" gives "c.run", and
    // "pkg/" gives an empty base, which is refused below.
    const QString base = fileName.mid(slash + 1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    return base;
}

void CPackageWidget::setPackageInfo(const ClientVersionBean &bean)
{
    m_bean = bean;
    const QString version = versionText(bean.fileName);
    ui->label_version->setText(version);
    ui->label_title->setText(QStringLiteral("Lumora协作客户端") + version + QStringLiteral("版"));
    const QString name = packageFileName(bean.fileName);
    if (name.isEmpty()) {
        qCWarning(lcPackageWidget) << "package name refused:" << bean.fileName;
        // The empty path marks a refused name; the download slot then shows a failure instead of
        // writing a file.
        m_packagePath.clear();
    } else {
        m_packagePath = QStringLiteral("%1/%2").arg(m_downloadFolder, name);
    }
}

// Tells by size alone whether a package is already there, for instance from an earlier run; its
// content is checked only at installation. A file of another size is deleted on the way.
bool CPackageWidget::isPackageComplete()
{
    const QFileInfo file(m_packagePath);
    if (m_packagePath.isEmpty() || !file.isFile())
        return false;
    if (file.size() == m_bean.fileSize)
        return true;
    QFile::remove(m_packagePath);
    return false;
}

void CPackageWidget::onBtnDownLoadClicked()
{
    // Opening the file again would truncate a package that is still being written or installed.
    if (m_state == State::Downloading || m_state == State::Installing)
        return;
    if (m_packagePath.isEmpty()) {
        // No retry is offered, because the name would be refused again.
        showFailure(QStringLiteral("更新信息有误，无法下载更新包。可先启动当前版本。"), false);
        return;
    }
    ui->stackedWidget_top->setCurrentWidget(ui->page1);
    ui->stackedWidget_bottom->setCurrentWidget(ui->page_progress);
    ui->xz_progressbar->setValue(0);
    if (isPackageComplete()) {
        showReady();
        return;
    }

    m_file = std::make_unique<QFile>(m_packagePath);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcPackageWidget) << "cannot write" << m_packagePath << m_file->errorString();
        m_file.reset();
        showFailure(QStringLiteral("无法保存更新包，请检查下载文件夹。"), true);
        return;
    }
    // Set before the request goes out, since the answer slots ignore what arrives in another
    // state.
    m_state = State::Downloading;
    const QVariantMap params {{QStringLiteral("clientType"), 1}};
    const QMap<QString, QString> headers {{QStringLiteral("clientType"), QStringLiteral("1")}};
    CWebService::instance()->callService(CWebService::Download, m_bean.location, params, headers);
}

void CPackageWidget::onResponseDownLoadProgress(qint64 received, qint64 total)
{
    if (m_state != State::Downloading)
        return;
    // The server's announced length already tells a package that is too large.
    if (qMax(received, total) > m_bean.fileSize) {
        // The larger of the two counts is reported. Taking the maximum also copes with a total of
        // -1, Qt's value for an unknown length.
        refuseOversizedPackage(qMax(received, total));
        return;
    }
    showProgress(received);
}

void CPackageWidget::refuseOversizedPackage(qint64 bytes)
{
    qCWarning(lcPackageWidget) << "the download sends" << bytes << "bytes, the package has"
                               << m_bean.fileSize;
    dropPackageFile();
    showFailure(QStringLiteral("更新包大小与版本信息不符，已停止下载。请重新下载，或先启动当前版本。"), true);
    // Comes last: showFailure has already left Downloading, so a signal sent while aborting is
    // ignored and cannot replace the message.
    CWebService::instance()->abortDownloads();
}

void CPackageWidget::showProgress(qint64 received)
{
    // A size beyond the announced one leaves the bar where it was.
    if (m_bean.fileSize <= 0)
        return;
    // The cast cuts the fraction off: 199 of 200 bytes is 99.5 and shows 99, so 100 appears only
    // with the last byte.
    const double percent = double(received) * 100.0 / double(m_bean.fileSize);
    if (percent >= 0.0 && percent <= 100.0)
        ui->xz_progressbar->setValue(int(percent));
}

// Takes one block of the download per call. An empty map means failure; otherwise "data" is
// appended to the file, and the presence of "Finished", whatever its value, ends the download.
void CPackageWidget::onResponseDownLoadDoc(const QVariantMap &reply)
{
    if (m_state != State::Downloading || !m_file)
        return;
    if (reply.isEmpty()) {
        dropPackageFile();
        showFailure(QStringLiteral("下载更新失败，请检查网络后重试，或先启动当前版本。"), true);
        return;
    }
    const QByteArray bytes = reply.value(QStringLiteral("data")).toByteArray();
    // Tested before writing, so the file does not grow past the announced size. With 900 of 1000
    // bytes written, a block of 100 passes and one of 101 is refused.
    if (m_file->size() + bytes.size() > m_bean.fileSize) {
        refuseOversizedPackage(m_file->size() + bytes.size());
        return;
    }
    // The flush brings a write error, such as a full disk, to light at this block. An empty block
    // is no error; it may just carry the end mark.
    if (!bytes.isEmpty() && (m_file->write(bytes) != bytes.size() || !m_file->flush())) {
        qCWarning(lcPackageWidget) << "writing the package failed:" << m_file->errorString();
        dropPackageFile();
        showFailure(QStringLiteral("无法保存更新包，请检查下载文件夹。"), true);
        return;
    }
    // The network layer reports progress at most every few hundred
    // milliseconds; what has been written is the surer count.
    showProgress(m_file->size());
    if (!reply.contains(QStringLiteral("Finished")))
        return;
    // Closed before the size is read through the path. Surplus blocks were refused above, so a
    // mismatch now points to missing bytes.
    m_file->close();
    m_file.reset();
    if (QFileInfo(m_packagePath).size() != m_bean.fileSize) {
        qCWarning(lcPackageWidget) << "package has" << QFileInfo(m_packagePath).size() << "bytes instead of"
                                   << m_bean.fileSize;
        QFile::remove(m_packagePath);
        showFailure(QStringLiteral("更新包不完整，已删除。请重新下载，或先启动当前版本。"), true);
        return;
    }
    showReady();
}

// The file's extension chooses the way: "rar" starts the installed client, "run" is checked and
// then run as an installer, and others leave the window as it is.
void CPackageWidget::onBtnInstallClicked()
{
    if (m_state != State::Ready)
        return;
    const QFileInfo package(m_packagePath);
    // The file may have disappeared since the download ended; the installed client is started
    // then.
    if (m_packagePath.isEmpty() || !package.isFile()) {
        startProgram(clientProgramPath());
        return;
    }
    const QString extension = package.suffix().toLower();
    if (extension == QLatin1String("rar")) {
        startProgram(clientProgramPath());
        return;
    }
    if (extension != QLatin1String("run"))
        return;

    // Checked here and not after the download, so that a package found complete on disk passes the
    // same test.
    const CPackageCheck::Result result = CPackageCheck::check(
        m_packagePath, m_bean.fileSize, m_bean.sha256, m_bean.signature, m_publicKeyPath);
    if (result != CPackageCheck::Passed) {
        qCWarning(lcPackageWidget) << "package check failed:" << int(result);
        // Its size is right, so isPackageComplete would accept the same file again; only deleting
        // it makes a retry download anew.
        QFile::remove(m_packagePath);
        showFailure(
            QStringLiteral("更新包校验未通过，已删除，不会运行。请重新下载，或先启动当前版本。"), true);
        return;
    }
    // A self-contained installer: executable only now that it has passed.
    QFile::setPermissions(m_packagePath, QFile::permissions(m_packagePath) | QFile::ExeOwner);
    // Keeps a second click from starting another installer and a download from overwriting the
    // running file.
    m_state = State::Installing;
    ui->label_install_state->setText(QStringLiteral("正在安装更新..."));
    ui->install_tmp->setEnabled(false);
    // The callback works on this copy and not on the window, so it does not depend on the window
    // still existing.
    const QString program = m_packagePath;
    programLauncher()->runInstaller(program, [program]() {
        qCInfo(lcPackageWidget) << "installer" << program << "has ended; starting the client";
        startProgram(clientProgramPath());
    });
}

void CPackageWidget::onBtnStartClientClicked()
{
    startProgram(clientProgramPath());
}

void CPackageWidget::onBtnCloseClicked()
{
    endUpdater();
}

// Reached after a finished download as well as for a complete file found on disk.
void CPackageWidget::showReady()
{
    m_state = State::Ready;
    ui->label_install_state->setText(QStringLiteral("更新已下载完成"));
    ui->install_tmp->setEnabled(true);
    ui->stackedWidget_top->setCurrentWidget(ui->page2);
    ui->stackedWidget_bottom->setCurrentWidget(ui->page_install);
}

void CPackageWidget::showFailure(const QString &text, bool canRetry)
{
    m_state = State::Failed;
    ui->label_failed->setText(text);
    ui->btnRetry->setVisible(canRetry);
    ui->stackedWidget_top->setCurrentWidget(ui->page1);
    ui->stackedWidget_bottom->setCurrentWidget(ui->page_failed);
}

void CPackageWidget::dropPackageFile()
{
    // A partial package is never kept: the next attempt starts afresh.
    if (m_file) {
        // Closed before the removal, since some platforms refuse to delete an open file.
        m_file->close();
        m_file.reset();
    }
    QFile::remove(m_packagePath);
}

void CPackageWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // The body leaves the margin free on all four sides, hence twice the margin off width and
    // height.
    painter.fillRect(QRect(kShadow, kShadow, width() - 2 * kShadow, height() - 2 * kShadow), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each pass draws a frame one pixel further out. Without translucency there is nothing to
    // blend with, so the loop ends at once.
    for (int i = 0; i < kShadow && translucency::isTranslucent(this); ++i) {
        QColor colour(0, 0, 0);
        // Fades outwards: alpha is 150 at i = 0, 50 at i = 4 and 0 at i = 9. A margin wider than
        // 10 would make it negative.
        colour.setAlpha(int(150 - 50 * qSqrt(i)));
        painter.setPen(colour);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            kShadow - i, kShadow - i, width() - 2 * kShadow + 2 * i, height() - 2 * kShadow + 2 * i);
    }
}

void CPackageWidget::mousePressEvent(QMouseEvent *event)
{
    // Keeps the distance from the window's corner to the cursor. Pressed at (500, 300) with the
    // window at (400, 250) it is (100, 50); a move to (520, 310) then puts the window at (420,
    // 260).
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPos() - pos();
    event->accept();
}

void CPackageWidget::mouseMoveEvent(QMouseEvent *event)
{
    // A move event has no single button, so the held ones are tested; equality means that only the
    // left one is down.
    if (event->buttons() == Qt::LeftButton)
        move(event->globalPos() - m_dragOffset);
    event->accept();
}

void CPackageWidget::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Closing by other means than the button, such as a keyboard shortcut of the system, ends the
    // updater too.
    endUpdater();
}

} // namespace updater
