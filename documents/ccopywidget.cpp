/*
 * Turns the hub's copy replies into a tip or a filled conflict dialog. The hidden widget exists
 * for its two connections, made in the constructor, so replies are seen only once instance() has
 * been called. Both handlers first get kind and mode from readTag; a reply without elements marked
 * "exists" ends in a success tip, otherwise those elements become the dialog's rows.
 */
#include "ccopywidget.h"

#include "ccopytotipwidget.h"

#include <data/documents/cdocumentcenter.h>
#include <widgets/ctools.h>
#include <widgets/showwidgetbyname.h>

namespace {

// A QPointer turns null when the parent deletes the notifier, so the next instance() call makes a
// new one instead of returning a dangling pointer.
QPointer<CCopyWidget> g_notifier;

void readTag(const QVariant &tag, int fallbackMode, int &kind, int &mode)
{
    const QVariantMap map = tag.toMap();
    // The "mode" key tells the two forms apart. A plain tag of 1 converts to an empty map, so kind
    // becomes 1 and mode the fallback.
    if (map.contains(QStringLiteral("mode"))) {
        kind = map.value(QStringLiteral("kind")).toInt();
        mode = map.value(QStringLiteral("mode")).toInt();
        return;
    }
    kind = tag.toInt();
    mode = fallbackMode;
}

} // namespace

CCopyWidget::CCopyWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CCopyWidget"));
    hide();
    CDocumentCenter *hub = CDocumentCenter::instance();
    connect(hub, &CDocumentCenter::signal_response_copyto, this, &CCopyWidget::onResponseCopyTo);
    connect(hub, &CDocumentCenter::signal_response_copytofailed, this, &CCopyWidget::onResponseCopyFailed);
}

CCopyWidget *CCopyWidget::instance(QWidget *parent)
{
    if (!g_notifier)
        g_notifier = new CCopyWidget(parent);
    return g_notifier;
}

QVariantMap CCopyWidget::requestTag(int kind, int mode)
{
    return {{QStringLiteral("kind"), kind}, {QStringLiteral("mode"), mode}};
}

void CCopyWidget::onResponseCopyTo(const QVariant &tag, const QVariant &data)
{
    if (data.userType() != QMetaType::QVariantList)
        return;
    int kind = 0;
    int mode = m_mode;
    readTag(tag, m_mode, kind, mode);

    QVariantList conflicts;
    for (const QVariant &element : data.toList()) {
        if (element.userType() == QMetaType::QVariantMap
            && element.toMap().value(QStringLiteral("exists")).toBool())
            conflicts.append(element);
    }
    if (conflicts.isEmpty()) {
        static const char *const kDone[] = {"保存成功", "复制成功", "移动成功"};
        // Clamping keeps the index inside the three texts: mode 5 would read entry 2, mode -1
        // entry 0.
        CTools::showTip(QString::fromUtf8(kDone[qBound(0, mode, 2)]));
        return;
    }

    auto *dialog = qobject_cast<CCopyToTipWidget *>(
        ShowWidgetByName<CCopyToTipWidget>(QStringLiteral("CCopyToTipWidget"), QString()));
    if (!dialog)
        return;
    m_dialog = dialog;
    // Needed before the rows are added, because addFileItem derives each row's state from the
    // kind.
    dialog->setMode(kind);
    // The text also carries the mode: setResultText looks for "移动成功" in it, so rewording the
    // phrase would turn replaces after a move into copies.
    dialog->setResultText(mode == MoveMode
            ? QStringLiteral("移动成功！以下文件（夹）重名，未执行移动操作。")
            : QStringLiteral("复制成功！以下文件（夹）重名，未执行复制操作。"));
    dialog->hide();
    // One connection per reply signal, however often the dialog is refilled.
    CDocumentCenter *hub = CDocumentCenter::instance();
    disconnect(hub, &CDocumentCenter::signal_response_upLoadCopy, dialog,
        &CCopyToTipWidget::onResponseOverMyDocment);
    disconnect(hub, &CDocumentCenter::signal_response_moveDocment, dialog,
        &CCopyToTipWidget::onResponseOverDocument);
    connect(hub, &CDocumentCenter::signal_response_upLoadCopy, dialog,
        &CCopyToTipWidget::onResponseOverMyDocment);
    connect(hub, &CDocumentCenter::signal_response_moveDocment, dialog,
        &CCopyToTipWidget::onResponseOverDocument);
    dialog->clearItems();
    for (const QVariant &element : qAsConst(conflicts))
        dialog->addFileItem(element.toMap());
    dialog->setMode(kind);
    dialog->show();
}

void CCopyWidget::onResponseCopyFailed(const QVariant &tag, const QString &message)
{
    int kind = 0;
    int mode = m_mode;
    readTag(tag, m_mode, kind, mode);
    static const char *const kFailed[] = {"保存失败", "复制失败", "移动失败"};
    // The service's own message wins; the fixed text for the mode is used only when it is empty.
    CTools::showTip(message.isEmpty() ? QString::fromUtf8(kFailed[qBound(0, mode, 2)]) : message);
}
