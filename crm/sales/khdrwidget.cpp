/*
 * Runs one Excel sheet at a time through a cycle of choosing, sending and answering. chooseFile()
 * fixes the path and a fresh guid, sendImport() passes both to the shared CXsglManager, and the
 * manager's signals return to the onResponse slots, which filter them by guid or company id. A
 * verdict that needs the user opens a check dialog, whose choice leads back to sendImport() with
 * other flags or to enterFailedState(). The status text is state as well as display, since closing
 * reads it. setCompanyId() has to come before a send.
 */
#include <crm/sales/khdrwidget.h>

#include <core/formathelpers.h>
#include <crm/sales/ckhsjcfwidget.h>
#include <crm/sales/salesdialog.h>
#include <crm/sales/salesexport.h>
#include <data/business/cxsglmanager.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/dialogs/filedialogs.h>
#include <widgets/showwidgetbyname.h>
#include <widgets/transfers/cuploaditemwidget.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// The rules match object names and the dynamic properties step and status, so renaming either in
// the constructor silently drops the look. The font name is not ASCII, hence the decoding with
// QString::fromUtf8().
const char kImportStyle[] = R"(
QLabel[step="true"] { font: 14px "微软雅黑"; color: #333333; }
QLabel#label_heading { font: 14px "微软雅黑"; color: #999999; }
QLabel#label_hint { font: 14px "微软雅黑"; color: #999999; }
QPushButton#btn_download { border: none; background: transparent; color: #409cf2; font: 14px "微软雅黑"; }
QWidget#fileRow { border: 1px solid #dbdbdb; }
QLabel#label_fileName { font: 14px "微软雅黑"; color: #333333; }
QLabel#label_status[status="normal"] { font: 14px "微软雅黑"; color: #999999; }
QLabel#label_status[status="exigence"] { font: 14px "微软雅黑"; color: #FC4C45; }
QPushButton#btn_delete { border: none; image: url(:/style/blue/dingbutools/zhushou_icon_close_n.png); }
QPushButton#btn_delete:hover { image: url(:/style/blue/dingbutools/zhushou_icon_close_h.png); }
QPushButton#btn_refresh { border: none; image: url(:/style/blue/dingbutools/zhushou_icon_refresh_n.png); }
QPushButton#btn_refresh:hover { image: url(:/style/blue/dingbutools/zhushou_icon_refresh_h.png); }
)";

QLabel *stepLabel(QWidget *parent, const QString &text)
{
    // The property is set before the label is first polished, so the step rule applies without a
    // repolish.
    auto *label = new QLabel(text, parent);
    label->setProperty("step", true);
    return label;
}

} // namespace

khdrWidget::khdrWidget(QWidget *parent)
    : CUserDialog(parent)
{
    const salesdialog::Frame frame = salesdialog::build(
        this, QStringLiteral("客户导入"), QSize(600, 500), QString::fromUtf8(kImportStyle));
    // frame.body is a layout; parentWidget() gives the widget it is installed on, which becomes
    // the parent of the controls below.
    QWidget *body = frame.body->parentWidget();
    auto *steps = new QVBoxLayout;
    steps->setContentsMargins(40, 24, 40, 0);
    steps->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("导入步骤"), body);
    heading->setObjectName(QStringLiteral("label_heading"));
    steps->addWidget(heading);
    auto *first = new QHBoxLayout;
    first->setSpacing(0);
    first->addWidget(stepLabel(body, QStringLiteral("1.")));
    auto *download = new QPushButton(QStringLiteral("下载模板"), body);
    download->setObjectName(QStringLiteral("btn_download"));
    download->setCursor(Qt::PointingHandCursor);
    first->addWidget(download);
    first->addWidget(stepLabel(body, QStringLiteral("《客户导入模板》")));
    first->addStretch();
    steps->addLayout(first);
    steps->addWidget(stepLabel(body, QStringLiteral("2.填写客户模板信息，然后导入客户信息")));
    m_select = salesdialog::okButton(body, QStringLiteral("btn_selectFile"), QStringLiteral("选择文件"));
    steps->addWidget(m_select);
    auto *hint = new QLabel(
        QStringLiteral("小提示：\n只能导入excel文件，且单次导入的数据量上限为1000条，文件大小为5MB"), body);
    hint->setObjectName(QStringLiteral("label_hint"));
    hint->setWordWrap(true);
    steps->addWidget(hint);

    m_fileRow = new QWidget(body);
    m_fileRow->setObjectName(QStringLiteral("fileRow"));
    m_fileRow->setAttribute(Qt::WA_StyledBackground);
    auto *rowLayout = new QHBoxLayout(m_fileRow);
    rowLayout->setContentsMargins(1, 1, 1, 1);
    m_progressRow = new CUpLoadItemWidget(m_fileRow);
    m_progressRow->setFixedHeight(52);
    rowLayout->addWidget(m_progressRow);
    auto *progressLayout = new QHBoxLayout(m_progressRow);
    progressLayout->setContentsMargins(14, 0, 14, 0);
    auto *icon = new QLabel(m_progressRow);
    icon->setFixedSize(26, 26);
    icon->setStyleSheet(QStringLiteral("border-image: url(:/style/blue/yunpan/yunpan_icon_xls_n.png);"));
    m_fileName = new QLabel(m_progressRow);
    m_fileName->setObjectName(QStringLiteral("label_fileName"));
    // A file name can contain characters that look like markup; plain text keeps QLabel from
    // rendering them as rich text.
    m_fileName->setTextFormat(Qt::PlainText);
    m_fileName->setMaximumWidth(290);
    m_status = new QLabel(m_progressRow);
    m_status->setObjectName(QStringLiteral("label_status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setProperty("status", QStringLiteral("normal"));
    // Holds the delete and refresh buttons, so that both appear and vanish with one show() or
    // hide().
    m_retry = new QWidget(m_progressRow);
    auto *retryLayout = new QHBoxLayout(m_retry);
    retryLayout->setContentsMargins(10, 0, 0, 0);
    retryLayout->setSpacing(20);
    auto *remove = new QPushButton(m_retry);
    remove->setObjectName(QStringLiteral("btn_delete"));
    remove->setFixedSize(20, 20);
    auto *refresh = new QPushButton(m_retry);
    refresh->setObjectName(QStringLiteral("btn_refresh"));
    refresh->setFixedSize(20, 20);
    retryLayout->addWidget(remove);
    retryLayout->addWidget(refresh);
    progressLayout->addWidget(icon);
    progressLayout->addWidget(m_fileName);
    progressLayout->addStretch();
    progressLayout->addWidget(m_status);
    progressLayout->addWidget(m_retry);
    steps->addSpacing(8);
    steps->addWidget(m_fileRow);
    m_fileRow->hide();
    // Needs its own hide(): an explicitly hidden child stays hidden when chooseFile() shows the
    // row around it.
    m_retry->hide();
    frame.body->addLayout(steps);
    frame.body->addStretch();

    QPushButton *cancel
        = salesdialog::cancelButton(body, QStringLiteral("cancelBtn"), QStringLiteral("取消"));
    m_send = salesdialog::okButton(body, QStringLiteral("sendBtn"), QStringLiteral("导入"));
    m_send->setEnabled(false);
    frame.body->addLayout(salesdialog::footer(cancel, m_send));

    connect(frame.close, &QPushButton::clicked, this, &khdrWidget::on_btnClose_clicked);
    connect(cancel, &QPushButton::clicked, this, &khdrWidget::on_cancelBtn_clicked);
    connect(m_send, &QPushButton::clicked, this, &khdrWidget::on_sendBtn_clicked);
    connect(m_select, &QPushButton::clicked, this, &khdrWidget::on_btn_selectFile_clicked);
    connect(download, &QPushButton::clicked, this, &khdrWidget::on_btn_download_clicked);
    connect(remove, &QPushButton::clicked, this, &khdrWidget::on_btn_delete_clicked);
    connect(refresh, &QPushButton::clicked, this, &khdrWidget::on_btn_refresh_clicked);
    // The manager is shared, so signals about other uploads arrive here too and each slot has to
    // check whose they are.
    CXsglManager *sales = CXsglManager::instance();
    connect(sales, &CXsglManager::signal_excelUploadProgress, this, &khdrWidget::onResponseUploadProgress);
    connect(sales, &CXsglManager::signal_excelUploadFailed, this, &khdrWidget::onResponseUploadException);
    connect(sales, &CXsglManager::signal_uploadExcel, this, &khdrWidget::onResponseUploadExcel);
}

// The id goes out with every import and is compared with the id in the answer. If it changes while
// a sheet is under way, the answer for that sheet is ignored.
void khdrWidget::setCompanyId(qint64 companyId)
{
    m_companyId = companyId;
}

void khdrWidget::on_btn_selectFile_clicked()
{
    const QString path = filedialogs::askOpenPath(
        this, QStringLiteral("选择文件"), QStringLiteral("/"), QStringLiteral("excel Files (*.xls *.xlsx)"));
    // An empty path leaves an earlier choice as it was.
    if (!path.isEmpty())
        chooseFile(path);
}

// Refusal returns before any member changes, so a sheet chosen earlier stays ready with its guid.
// Acceptance resets the row to waiting and enables the import button, but sends nothing yet.
bool khdrWidget::chooseFile(const QString &path)
{
    const QFileInfo info(path);
    // The limit itself is refused: 5 * 1024 * 1024 is 5242880, so a file of 5242879 bytes passes
    // and one of 5242880 does not.
    if (info.size() >= kMaxFileSize) {
        auto *notice = qobject_cast<CWarnWidget *>(
            ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示")));
        if (notice) {
            notice->setMessage(QStringLiteral("抱歉，您选择的文件大于5MB，请重新选择文件！"));
            notice->setButtonText(QStringLiteral("知道了"), QStringLiteral("取消"));
            notice->hideCancelButton();
        }
        return false;
    }
    m_path = info.absoluteFilePath();
    m_name = info.fileName();
    // A new guid for each accepted file makes late progress or failure signals of the previous one
    // fail the guid comparison.
    m_guid = QUuid::createUuid().toString();
    m_fileRow->show();
    m_retry->hide();
    m_fileName->setText(m_name);
    setProgress(0);
    setStatus(QStringLiteral("等待上传"), true);
    m_send->setEnabled(true);
    return true;
}

void khdrWidget::on_sendBtn_clicked()
{
    sendImport(0, 0);
}

// Sends the same path and guid again with both flags 0, so an earlier decision to continue or
// overwrite is not carried into the retry.
void khdrWidget::on_btn_refresh_clicked()
{
    sendImport(0, 0);
}

void khdrWidget::on_btn_delete_clicked()
{
    m_fileRow->hide();
    m_send->setEnabled(false);
}

// isContinue is 1 only after a choice in the check dialog. isCover is then m_coverMode (1 or 2)
// for overwriting, or 0 for going on without it. Without a chosen path nothing is sent.
void khdrWidget::sendImport(int isContinue, int isCover)
{
    if (m_path.isEmpty())
        return;
    m_send->setEnabled(false);
    // Set before the request goes out, so that a progress report arriving right after it is
    // already accepted.
    m_awaitingReply = true;
    CXsglManager::instance()->requestReadExcelFile(m_companyId, m_path, m_guid, isContinue, isCover);
}

// Zero counts are dropped before the division below, and the empty guid test keeps a dialog
// without a chosen sheet from matching a report that has no guid.
void khdrWidget::onResponseUploadProgress(const QString &guid, qlonglong bytesSent, qlonglong bytesTotal)
{
    // A report the network thread queued before the answer came may arrive
    // after it: the sheet is no longer on its way then.
    if (!m_awaitingReply || guid != m_guid || m_guid.isEmpty() || bytesSent == 0 || bytesTotal == 0)
        return;
    // on_btnClose_clicked() searches the status for this very text to know that an upload is
    // running; change both together.
    QString text = QStringLiteral("上传中");
    float progress = 0;
    // The first report the dialog takes shows the bare text at progress 0; later ones add the
    // amounts. With 1 MB of 4 MB sent, the fraction is 0.25.
    if (m_reported) {
        text += formatFileSize(bytesSent) + QStringLiteral("（%1）").arg(formatFileSize(bytesTotal));
        progress = static_cast<float>(static_cast<double>(bytesSent) / static_cast<double>(bytesTotal));
    }
    m_reported = true;
    setStatus(text, true);
    setProgress(progress);
    // Another file chosen now would replace the guid and cut this upload off from its signals. The
    // answer or a failure enables the button again.
    m_select->setEnabled(false);
    m_send->setEnabled(false);
}

// Unlike the verdict, a failed transfer is matched by guid, and it leads straight to the state
// that offers a retry.
void khdrWidget::onResponseUploadException(const QString &guid)
{
    if (m_guid.isEmpty() || guid != m_guid)
        return;
    m_awaitingReply = false;
    enterFailedState();
}

// The signal carries no guid, so the company id alone ties the answer to this dialog. A missing or
// non-numeric code converts to 0 and ends in the default branch.
void khdrWidget::onResponseUploadExcel(qlonglong companyId, const QVariantMap &reply)
{
    if (companyId != m_companyId)
        return;
    m_awaitingReply = false;
    // Both buttons are released before the code is looked at; branches that end in
    // enterFailedState() disable the import button again.
    m_send->setEnabled(true);
    m_select->setEnabled(true);
    const int code = reply.value(QStringLiteral("code")).toInt();
    switch (code) {
    case 200:
        setStatus(QStringLiteral("导入完成"), true);
        // Emitted before close(), while the dialog is still open, so that listeners hear of the
        // new customers first.
        emit signal_uploadFinished();
        close();
        return;
    case 411:
    case 417:
        // Remembers which kind of overwrite the service has to be asked for if the user agrees:
        // 411 gives 1, 417 gives 2. onResponseKhsjcfclSelected() sends it back as isCover.
        m_coverMode = code == 411 ? 1 : 2;
        m_retry->show();
        setStatus(QStringLiteral("数据重复"), false);
        openCheckDialog(reply, code);
        return;
    case 414:
        m_retry->show();
        setStatus(QStringLiteral("字段不符"), false);
        openCheckDialog(reply, code);
        return;
    case 403:
    case 500:
        m_retry->show();
        // A reply without a message yields an empty string here, which showImportError() takes to
        // mean that the sheet does not fit the template.
        showImportError(reply.value(QStringLiteral("message")).toString());
        return;
    default:
        // Whatever else went wrong, the sheet is no longer on its way.
        setStatus(QStringLiteral("导入失败"), false);
        return;
    }
}

// The caller has already set the status and shown the retry buttons, so if no check dialog can be
// had the user still has a way on.
void khdrWidget::openCheckDialog(const QVariantMap &reply, int code)
{
    auto *check = qobject_cast<CKhsjcfWidget *>(
        ShowWidgetByName<CKhsjcfWidget>(QStringLiteral("CKhsjcfWidget"), QStringLiteral("提示")));
    if (!check)
        return;
    connect(check, &CKhsjcfWidget::signal_khsjcfcl_selected, this, &khdrWidget::onResponseKhsjcfclSelected);
    check->setData(m_companyId, reply);
    // Code 414 offers to import the valid rows; the other codes that get here, 411 and 417, ask
    // about overwriting and differ only in the first text.
    if (code == 414) {
        check->setFieldErrorMode(1);
        check->setTexts(QStringLiteral("字段提示"),
            QStringLiteral("抱歉，客户名称、渠道来源为必填项，且客户名称限制20个字符！"),
            QStringLiteral("我们会将符合要求的客户信息导入系统，是否继续当前操作？"),
            QStringLiteral("继续操作"));
        return;
    }
    check->setFieldErrorMode(0);
    check->setTexts(QStringLiteral("重复提示"),
        code == 411 ? QStringLiteral("抱歉，您上传的数据中，以下部分数据重复")
                    : QStringLiteral("抱歉，您上传的数据和系统已经有数据，以下部分数据重复"),
        QStringLiteral("是否对这部分客户信息进行覆盖操作？（覆盖后这部分客户将只保留最新上传的数据信息）"),
        QStringLiteral("直接覆盖"));
}

// After code 417, choice 1 sends (1, 2), which continues and overwrites, while choice 2 sends (1,
// 0), which continues without overwriting. Choice 0 sends nothing and leaves the sheet marked as
// failed; other values are ignored.
void khdrWidget::onResponseKhsjcfclSelected(int choice)
{
    switch (choice) {
    case 1:
        sendImport(1, m_coverMode);
        break;
    case 2:
        sendImport(1, 0);
        break;
    case 0:
        enterFailedState();
        break;
    default:
        break;
    }
}

// With a message, the tip is shown and the failed state entered at once. Without one, the template
// notice appears and enterFailedState() waits until the user confirms it.
void khdrWidget::showImportError(const QString &message)
{
    if (!message.isEmpty()) {
        CTools::showTip(message);
        enterFailedState();
        return;
    }
    // The status may not keep saying the sheet is on its way.
    setStatus(QStringLiteral("导入失败"), false);
    auto *notice = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示")));
    if (!notice)
        return;
    notice->setMessage(QStringLiteral("抱歉，您选择的文件与《客户导入模板》字段不符，\n请重新选择文件！"));
    notice->setButtonText(QStringLiteral("知道了"), QStringLiteral("取消"));
    notice->hideCancelButton();
    connect(notice, &CWarnWidget::signal_okclicked, this, &khdrWidget::enterFailedState);
}

// Choosing a file is possible again after the progress reports blocked it. The import button stays
// off, so the way on is the refresh button or a new file.
void khdrWidget::enterFailedState()
{
    setStatus(QStringLiteral("导入失败"), false);
    m_retry->show();
    m_select->setEnabled(true);
    m_send->setEnabled(false);
}

void khdrWidget::setStatus(const QString &text, bool ok)
{
    m_status->setText(text);
    setStatusStyle(ok);
}

// Qt evaluates property selectors when a widget is polished, so after the property changes the
// label must be unpolished and polished for its colour to follow.
void khdrWidget::setStatusStyle(bool ok)
{
    m_status->setProperty("status", ok ? QStringLiteral("normal") : QStringLiteral("exigence"));
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
}

float khdrWidget::progress() const
{
    return m_progressRow->progress();
}

void khdrWidget::setProgress(float progress)
{
    m_progressRow->setProgress(progress);
}

void khdrWidget::on_btn_download_clicked()
{
    salesexport::downloadTemplate(m_companyId);
}

void khdrWidget::on_btnClose_clicked()
{
    // Decided by the status text, not by a flag, so a status worded anew has to keep the running
    // text apart from the others.
    if (m_status->text().contains(QStringLiteral("上传中"))) {
        auto *ask = qobject_cast<CWarnWidget *>(
            ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示")));
        if (!ask)
            return;
        ask->setMessage(QStringLiteral("导入文件未完成，关闭后将不会被保存，\n确定要退出？"));
        ask->setButtonText(QStringLiteral("确定"), QStringLiteral("取消"));
        // Connected to close() and not to this slot, which would find the same status and ask
        // again.
        connect(ask, &CWarnWidget::signal_okclicked, this, &QWidget::close);
        return;
    }
    // Among the statuses set in this class, only the one for a finished import contains this word.
    if (m_status->text().contains(QStringLiteral("完成")))
        emit signal_uploadFinished();
    close();
}

void khdrWidget::on_cancelBtn_clicked()
{
    on_btnClose_clicked();
}
