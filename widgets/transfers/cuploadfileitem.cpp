/*
 * Shows one file of an upload list with its state, progress and buttons, and reports presses as
 * signals. setState is the centre: applyColours sets the styles of the new state, then setState
 * sets texts and button visibility. The button handlers and the hover events read m_state again to
 * decide what a press or hover means. The row does no transfer itself; its signals carry a
 * QVariantMap built from its own fields and the data given to setItemData.
 */
#include "cuploadfileitem.h"
#include "ui_cuploadfileitem.h"

#include <core/formathelpers.h>
#include <core/iconhelpers.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>

namespace {

const QString kGreyState
    = QStringLiteral("QLabel{color:#9c9c9c;font: 12px \"微软雅黑\";background:transparent;}");
const QString kBlueState
    = QStringLiteral("QLabel{color:rgb(76, 175, 240);font: 12px \"微软雅黑\";background:transparent;}");
const QString kRedState
    = QStringLiteral("QLabel{color:#fc4c45;font: 12px \"微软雅黑\";background:transparent;}");
const QString kTextButton = QStringLiteral(
    "QPushButton{border:none;background:transparent;color:rgb(76, 175, 240);font: 12px \"微软雅黑\";}");
const QString kDownloadButton = QStringLiteral("QPushButton{border:none;background:transparent;image:url(:/"
                                               "style/blue/upload/upload_icon_download.png);}");

// A monotonic millisecond count that is never 0, so that 0 can mean "no
// report shown yet".
qint64 tickCount()
{
    // One clock serves all rows and starts with the first call.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed() + 1;
}

} // namespace

CUpLoadFileItem::CUpLoadFileItem(int index, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CUpLoadFileItem)
    , m_index(index)
{
    ui->setupUi(this);
    // Keeps the form's icon style, because showCancelButton overwrites it and showDeleteIcon needs
    // it back.
    m_deleteStyle = ui->btnDelete->styleSheet();
    ui->widget->installEventFilter(this);
    ui->btnCover->hide();
    ui->finishBtn->hide();
    ui->createdatelabel->hide();
    ui->labelSize->hide();
    connect(ui->btnDelete, &QPushButton::clicked, this, &CUpLoadFileItem::onBtnDeleteClicked);
    connect(ui->btnCover, &QPushButton::clicked, this, &CUpLoadFileItem::onBtnCoverClicked);
    connect(ui->finishBtn, &QPushButton::clicked, this, &CUpLoadFileItem::onFinishBtnClicked);
}

CUpLoadFileItem::~CUpLoadFileItem() = default;

// The whole name stays in m_name and the tool tip; the label gets only what fits.
void CUpLoadFileItem::setFileName(const QString &name)
{
    m_name = name;
    ui->labelName->setToolTip(name);
    elideName();
}

void CUpLoadFileItem::setFileSize(qint64 bytes)
{
    m_size = bytes;
    ui->labelSize->setText(formatFileSize(bytes));
    ui->labelSize->show();
    ui->controlwidget->setFixedWidth(50);
}

void CUpLoadFileItem::setFileIcon(int fileType)
{
    m_fileType = fileType;
    ui->labelIcon->setStyleSheet(
        QStringLiteral("QLabel{image: url(:%1);\tbackground-color: rgba(255, 255, 255, 0);}")
            .arg(fileTypeIcon(fileType)));
}

void CUpLoadFileItem::setAddedTime(const QDateTime &time)
{
    ui->createdatelabel->setText(
        QStringLiteral("添加于 %1").arg(serviceTimeText(time, QStringLiteral("yyyy-MM-dd hh:mm"))));
    ui->createdatelabel->show();
}

// Replaces the earlier map as a whole. signalMap, onBtnCoverClicked and setState look up their
// keys in it later, so a key left out here reaches the receivers as an invalid value. Without a
// "title" the shown name stays as it was.
void CUpLoadFileItem::setItemData(const QVariantMap &map)
{
    m_itemMap = map;
    if (map.contains(QStringLiteral("title")))
        setFileName(map.value(QStringLiteral("title")).toString());
}

// Sets styles only; texts and visibility belong to setState. The grey states bring the delete icon
// back here, while for the blue and red ones setState either hides that button or turns it into
// "取消". A state not listed, such as Packing, keeps the styles of the state before it.
void CUpLoadFileItem::applyColours(int state)
{
    switch (state) {
    case Uploading:
    case Waiting:
    case Attached:
        ui->labelState->setStyleSheet(kGreyState);
        showDeleteIcon();
        ui->btnCover->setStyleSheet(kTextButton);
        break;
    case Uploaded:
        ui->labelState->setStyleSheet(kBlueState);
        ui->btnCover->setStyleSheet(kTextButton);
        break;
    case SameNameInProject:
    case SameNameInDrive:
    case Exists:
    case SameNameNoRight:
    case Failed:
    case FileMissing:
        ui->labelState->setStyleSheet(kRedState);
        ui->btnCover->setStyleSheet(kTextButton);
        break;
    default:
        break;
    }
}

void CUpLoadFileItem::showCancelButton()
{
    ui->btnDelete->setStyleSheet(kTextButton);
    ui->btnDelete->setText(QStringLiteral("取消"));
    // Fits the button to its text: an advance of 24 px gives a width of 32.
    ui->btnDelete->setFixedWidth(ui->btnDelete->fontMetrics().horizontalAdvance(QStringLiteral("取消")) + 8);
}

void CUpLoadFileItem::showDeleteIcon()
{
    // The icon alone: a text left over from "取消" would not fit the icon's width.
    ui->btnDelete->setStyleSheet(m_deleteStyle);
    ui->btnDelete->setText(QString());
    ui->btnDelete->setFixedWidth(24);
}

void CUpLoadFileItem::setState(int state)
{
    if (m_state == SameNameNoRight)
        ui->labelName->setText(m_itemMap.value(QStringLiteral("title")).toString());
    m_state = state;
    applyColours(state);
    switch (state) {
    case Uploading:
        ui->labelState->setText(QStringLiteral("上传中..."));
        ui->btnCover->hide();
        break;
    case Uploaded:
        ui->labelState->setText(QStringLiteral("上传成功"));
        ui->btnCover->hide();
        ui->btnDelete->hide();
        // Attached may have left "下载" as the tool tip. In this state the button is a mark and no
        // action, since onFinishBtnClicked reacts to Attached alone.
        ui->finishBtn->setToolTip(QString());
        ui->finishBtn->show();
        break;
    case SameNameInProject:
    case SameNameInDrive:
        ui->labelState->setText(QStringLiteral("已存在同名文件"));
        ui->btnCover->setText(QStringLiteral("替换"));
        ui->btnCover->show();
        showCancelButton();
        break;
    case Waiting:
        ui->labelState->setText(QStringLiteral("等待上传..."));
        break;
    case Exists:
        ui->labelState->setText(QStringLiteral("已存在"));
        ui->btnCover->hide();
        ui->btnDelete->hide();
        break;
    case SameNameNoRight:
        ui->labelState->setText(QStringLiteral("无编辑权限，无法上传"));
        ui->btnCover->setText(QStringLiteral("重名并上传"));
        ui->btnCover->show();
        showCancelButton();
        break;
    case Packing:
        ui->labelState->setText(QStringLiteral("正在压缩..."));
        break;
    case Attached:
        ui->labelState->hide();
        // Turns the finish mark into the download button. It is not shown here: enterEvent does
        // that when the mouse comes over the row.
        ui->finishBtn->setStyleSheet(kDownloadButton);
        ui->finishBtn->setToolTip(QStringLiteral("下载"));
        break;
    case Failed:
        ui->labelState->setText(QStringLiteral("上传失败"));
        ui->btnCover->setText(QStringLiteral("重新上传"));
        ui->btnCover->show();
        showCancelButton();
        break;
    case FileMissing:
        ui->labelState->setText(QStringLiteral("文件不存在"));
        ui->btnCover->setText(QStringLiteral("重新上传"));
        // onBtnCoverClicked has no branch for this state, so the row offers cancelling only.
        ui->btnCover->hide();
        showCancelButton();
        break;
    default:
        break;
    }
    // Each state change starts the progress afresh, so the next setProgress counts as a first
    // report.
    m_lastTick = 0;
    m_lastSent = 0;
}

void CUpLoadFileItem::setProgress(qint64 sent, qint64 total)
{
    // Keeps a total of 0 out of the division below; a report with nothing sent yet leaves the row
    // unchanged.
    if (sent == 0 || total == 0)
        return;
    QString text = QStringLiteral("上传中");
    float fraction = 0;
    // The first report after a state change shows the bare text and a bar at 0; sizes and fraction
    // start with the second. With a total of 200, reports of 50 and then 100 set the bar to 0 and
    // then 0.5.
    if (m_lastTick != 0) {
        text += formatFileSize(sent) + QStringLiteral("（%1）").arg(formatFileSize(total));
        // Divided as double, since whole numbers would give 0 until sent reaches total.
        fraction = float(double(sent) / double(total));
    }
    m_lastTick = tickCount();
    m_lastSent = sent;
    ui->labelState->setText(text);
    ui->widget->setProgress(fraction);
}

void CUpLoadFileItem::setActionButtonVisible(bool visible)
{
    ui->btnDelete->setVisible(visible);
}

// Collects what the receivers need to find the file: state and index from the row, the rest from
// the item map. Each key is inserted even if the item map lacks it, with an invalid value then.
QVariantMap CUpLoadFileItem::signalMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("state"), m_state);
    map.insert(QStringLiteral("index"), m_index);
    for (const char *key : {"title", "spaceFileId", "exists"})
        map.insert(QString::fromLatin1(key), m_itemMap.value(QString::fromLatin1(key)));
    const qint64 arcId = m_itemMap.value(QStringLiteral("arcId")).toLongLong();
    // The type depends on the source: an arcId of 7 goes out as the number 7, while a missing or
    // zero one is replaced by the file id as a string, for example "42".
    map.insert(QStringLiteral("arcId"), arcId != 0 ? QVariant(arcId) : QVariant(QString::number(m_fileId)));
    return map;
}

// Only reports the press and leaves the row in place; the "state" entry tells the receiver what is
// being cancelled or deleted. Uploaded, Exists and Packing send nothing.
void CUpLoadFileItem::onBtnDeleteClicked()
{
    switch (m_state) {
    case Uploading:
    case SameNameInProject:
    case Waiting:
    case SameNameInDrive:
    case SameNameNoRight:
    case Attached:
    case Failed:
    case FileMissing:
        emit signal_controlclickeditem(signalMap());
        break;
    default:
        break;
    }
}

void CUpLoadFileItem::onBtnCoverClicked()
{
    QVariantMap map = signalMap();
    // Writes arcId a second time, straight from the item map, so the signals of this button go
    // without signalMap's file id fallback.
    for (const char *key : {"arcId", "privType", "guid", "oldId"})
        map.insert(QString::fromLatin1(key), m_itemMap.value(QString::fromLatin1(key)));
    if (m_state == SameNameInProject || m_state == SameNameInDrive) {
        emit signal_controlCoveritem(map);
    } else if (m_state == SameNameNoRight) {
        m_renaming = true;
        emit signal_renameUploadItem(map);
    } else if (m_state == Failed) {
        // Set before the signal goes out, so that a state a receiver sets in reply is not
        // overwritten. The map was built earlier, so its "state" entry still says Failed.
        setState(Uploading);
        map.insert(QStringLiteral("name"), m_entry.name);
        // Replaces the guid copied from the item map with that of the stored entry.
        map.insert(QStringLiteral("guid"), m_entry.guid);
        map.insert(QStringLiteral("path"), m_entry.path);
        map.insert(QStringLiteral("type"), m_entry.isFolder);
        emit signal_reUploadItem(map);
    }
}

void CUpLoadFileItem::onFinishBtnClicked()
{
    if (m_state == Attached && ui->finishBtn->isVisible())
        emit signal_downLoadItem(signalMap());
}

bool CUpLoadFileItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->widget && event->type() == QEvent::MouseButtonPress) {
        emit signal_clickFileItem(m_fileId);
        // The press ends here and does not travel on to the widgets around the row.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CUpLoadFileItem::enterEvent(QEvent *event)
{
    if (m_state == Attached && m_hoverDownload)
        ui->finishBtn->show();
    QWidget::enterEvent(event);
}

void CUpLoadFileItem::leaveEvent(QEvent *event)
{
    // Asks for the state alone, not m_hoverDownload, so a button already shown goes away even if
    // the flag has changed since. The Uploaded mark stays, as its state does not match.
    if (m_state == Attached)
        ui->finishBtn->hide();
    QWidget::leaveEvent(event);
}

void CUpLoadFileItem::resizeEvent(QResizeEvent *event)
{
    elideName();
    QWidget::resizeEvent(event);
}

// Cuts from m_name and not from the label's text, so a row that grows wider again gets back the
// letters it lost.
void CUpLoadFileItem::elideName()
{
    ui->labelName->setText(
        ui->labelName->fontMetrics().elidedText(m_name, Qt::ElideRight, ui->labelName->width()));
}
