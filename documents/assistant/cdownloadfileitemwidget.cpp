/*
 * Fills one recyclable row with a download's stored data and turns button clicks into requests
 * carrying that download's key. setInfo replaces the whole row and calls setState for the status
 * text and buttons; setProgress then lays the latest figures over it, so the calls belong in that
 * order. Deleting and reloading are left to the listener of the signals, while opening a finished
 * file is handled here. The progress bar is no widget of its own but is painted from m_progress by
 * the event filter.
 */
#include "cdownloadfileitemwidget.h"

#include "showinfolder.h"
#include "ui_cdownloadfileitemwidget.h"

#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <widgets/ctools.h>

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <core/screenpictures.h>

namespace {

// Shared by all rows of the process, not kept per row; while it is empty, the open button uses
// showinfolder::show.
std::function<void(const QString &)> g_showInFolder;

const QString kGreyStatus
    = QStringLiteral("color: rgb(120, 120, 120); background-color: rgba(255, 255, 255, 0);");
const QString kRedStatus = QStringLiteral("color: rgb(255, 0, 0); background-color: rgba(255, 255, 255, 0);");

} // namespace

CDownloadFileItemWidget::CDownloadFileItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CDownloadFileItemWidget>())
{
    ui->setupUi(this);
    ui->openBtn->hide();
    ui->reloadBtn->hide();
    // The progress is painted behind the row's contents.
    ui->widget->installEventFilter(this);
    connect(ui->openBtn, &QPushButton::clicked, this, &CDownloadFileItemWidget::onOpenBtnClicked);
    connect(ui->delBtn, &QPushButton::clicked, this, &CDownloadFileItemWidget::onDelBtnClicked);
    connect(ui->reloadBtn, &QPushButton::clicked, this, &CDownloadFileItemWidget::onReloadBtnClicked);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
CDownloadFileItemWidget::~CDownloadFileItemWidget() = default;

void CDownloadFileItemWidget::setShowInFolder(std::function<void(const QString &)> show)
{
    g_showInFolder = std::move(show);
}

// m_info is stored and the speed label cleared before setState runs, because the finished state
// writes m_info.strDateTime into that same label. Progress restarts at 0 so that a reused row does
// not paint the previous download's bar.
void CDownloadFileItemWidget::setInfo(const DownloadFileInfo &info)
{
    m_info = info;
    m_progress = 0;
    ui->label_header->setPixmap(screenpictures::load(QLatin1Char(':') + fileTypeIcon(info.iFileType)));
    ui->label_speeTime->clear();
    ui->label_fileName->setToolTip(info.strFileName);
    ui->label_fileName->setText(
        QFontMetrics(ui->label_fileName->font()).elidedText(info.strFileName, Qt::ElideRight, kNameWidth));
    setState(info.iFileState);
    // A download queued without a known size shows what arrived.
    const qint64 size = info.lFileSize > 0 ? info.lFileSize : QFileInfo(info.strFilePath).size();
    ui->labelFileSize->setText(
        info.iFileState == DownloadState_Done ? formatFileSize(size) : QStringLiteral("---"));
    ui->widget->update();
}

// An unknown state keeps the texts and buttons as they are and gets the grey style.
void CDownloadFileItemWidget::setState(int state)
{
    m_state = state;
    switch (state) {
    case DownloadState_Downloading:
        ui->label_downloadStatus->setText(QStringLiteral("正在下载"));
        break;
    case DownloadState_Waiting:
        ui->label_downloadStatus->setText(QStringLiteral("等待下载"));
        ui->openBtn->hide();
        ui->reloadBtn->hide();
        break;
    case DownloadState_Done:
        ui->label_downloadStatus->setText(QStringLiteral("下载成功"));
        ui->label_speeTime->setText(m_info.strDateTime);
        ui->openBtn->show();
        ui->openBtn->setToolTip(QStringLiteral("打开本地文件夹"));
        ui->reloadBtn->hide();
        break;
    case DownloadState_Failed:
        ui->label_downloadStatus->setText(QStringLiteral("下载失败"));
        ui->openBtn->hide();
        ui->reloadBtn->show();
        ui->reloadBtn->setToolTip(QStringLiteral("重新下载"));
        break;
    default:
        break;
    }
    // A new sheet polishes the label again: a row refilled for a row of the
    // same state keeps its own.
    const QString &statusStyle = state == DownloadState_Failed ? kRedStatus : kGreyStatus;
    if (ui->label_downloadStatus->styleSheet() != statusStyle)
        ui->label_downloadStatus->setStyleSheet(statusStyle);
}

// Empty texts leave their labels alone. Speed is also skipped once the row is finished, since that
// label then holds the finishing time; m_state must therefore be current before this call.
void CDownloadFileItemWidget::setProgress(double fraction, const QString &speedText, const QString &sizeText)
{
    m_progress = fraction;
    if (!speedText.isEmpty() && m_state != DownloadState_Done)
        ui->label_speeTime->setText(speedText);
    if (!sizeText.isEmpty())
        ui->labelFileSize->setText(sizeText);
    ui->widget->update();
}

// Painting happens before the watched widget handles its own paint event, and the base filter's
// result lets that event continue, so the contents land on top. A fraction of 0.5 on a 400 pixel
// wide row tints the left 200 pixels; zero, practically complete or finished leaves plain white.
bool CDownloadFileItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->widget && event->type() == QEvent::Paint) {
        QPainter painter(ui->widget);
        const QRect area = ui->widget->rect();
        painter.fillRect(area, Qt::white);
        if (m_progress > 0 && m_progress < 0.999999 && m_state != DownloadState_Done)
            painter.fillRect(QRect(area.topLeft(), QSize(int(area.width() * m_progress), area.height())),
                QColor(238, 246, 255));
    }
    return QWidget::eventFilter(watched, event);
}

void CDownloadFileItemWidget::onOpenBtnClicked()
{
    const QFileInfo file(m_info.strFilePath);
    // A folder found under the stored path counts as missing too, and then the record is dropped
    // from the store by its key.
    if (file.exists() && file.isFile()) {
        if (g_showInFolder)
            g_showInFolder(file.absoluteFilePath());
        else
            showinfolder::show(file.absoluteFilePath());
        return;
    }
    CTools::showTip(QStringLiteral("文件不存在"));
    CDownLoadFileDB::instance()->removeItem(m_info.strKey);
}

void CDownloadFileItemWidget::onDelBtnClicked()
{
    // The list deletes the record, stops a running transfer and takes the
    // row away (later: this handler is still running).
    emit signal_delItem(m_info.strKey);
}

void CDownloadFileItemWidget::onReloadBtnClicked()
{
    emit signal_reload(m_info.strKey);
}
