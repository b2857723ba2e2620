#include "documentopeners.h"

#include "ccloudfileselectwidget.h"
#include "drive/cjudgewindow.h"
#include "sendto/ccontactselectfrom.h"
#include "upload/cuploadfilewidget.h"

#include <app/mainpages/mainwindowhooks.h>
#include <app/mainpages/windowopeners.h>
#include <widgets/showwidgetbyname.h>

#include <memory>
#include <utility>

namespace {

// Calls `closed` once when the dialog closes, for as long as `context`
// lives; a dialog brought back for the same context keeps only the latest.
// A dialog says so by its signal_close, but the window registry takes the
// Close of a dialog shown over the shade itself (the dialog's closeEvent,
// where the cloud-file chooser raises it, never runs), and a press on the
// shade deletes the dialog without any Close: so its deletion, which ends
// every closed popup, counts as its closing too.
template <class Dialog>
void whenClosed(Dialog *dialog, QObject *context, std::function<void()> closed)
{
    QObject *receiver = context ? context : dialog;
    QObject::disconnect(dialog, &Dialog::signal_close, receiver, nullptr);
    QObject::disconnect(dialog, &QObject::destroyed, receiver, nullptr);
    if (!closed)
        return;
    auto told = std::make_shared<bool>(false);
    const auto once = [told, closed = std::move(closed)] {
        if (!std::exchange(*told, true))
            closed();
    };
    QObject::connect(dialog, &Dialog::signal_close, receiver, once);
    QObject::connect(dialog, &QObject::destroyed, receiver, once);
}

QWidget *openReviewDecision(qint64 auditId, int mode, QObject *context, windowopeners::ReviewDecided decided)
{
    auto *judge = qobject_cast<CJudgeWindow *>(
        ShowWidgetByName<CJudgeWindow>(QStringLiteral("CJudgeWindow"), QStringLiteral("审核")));
    if (!judge)
        return nullptr;
    judge->setMode(mode);
    judge->setAuditId(auditId);
    QObject *receiver = context ? context : judge;
    QObject::disconnect(judge, &CJudgeWindow::signal_judgeinfo, receiver, nullptr);
    if (decided)
        QObject::connect(judge, &CJudgeWindow::signal_judgeinfo, receiver, std::move(decided));
    return judge;
}

QWidget *openAttachmentUpload(
    const windowopeners::AttachmentTarget &target, QObject *context, std::function<void()> closed)
{
    auto *upload = qobject_cast<CUploadFileWidget *>(
        ShowWidgetByName<CUploadFileWidget>(QStringLiteral("CUploadFileWidget"), QStringLiteral("上传文档")));
    if (!upload)
        return nullptr;
    upload->setUploadType(target.type);
    upload->setTargetId(target.id);
    upload->setFolderUpload(false);
    upload->setRemainingCount(target.remaining);
    whenClosed(upload, context, std::move(closed));
    return upload;
}

QWidget *openCloudAttachments(
    const windowopeners::AttachmentTarget &target, QObject *context, std::function<void()> closed)
{
    auto *chooser = qobject_cast<CCloudFileSelectWidget *>(ShowWidgetByName<CCloudFileSelectWidget>(
        QStringLiteral("CCloudFileSelectWidget"), QStringLiteral("选择文件")));
    if (!chooser)
        return nullptr;
    chooser->setTarget(target.id, target.type);
    chooser->setFolderAllowed(false);
    chooser->setMaxCount(target.remaining);
    chooser->setTitle(QStringLiteral("选择在线文件"));
    whenClosed(chooser, context, std::move(closed));
    return chooser;
}

} // namespace

void documentopeners::install()
{
    windowopeners::setReviewDecision(openReviewDecision);
    windowopeners::setAttachmentUpload(openAttachmentUpload);
    windowopeners::setCloudAttachments(openCloudAttachments);
    mainwindowhooks::chatWindows().forwardPicker = [] {
        ShowWidgetByName<CContactSelectFrom>(QStringLiteral("CContactSelectFrom"), QStringLiteral("转发"));
    };
}
