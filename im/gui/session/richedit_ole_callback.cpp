/*
 * Links a rich edit's copy, paste and drop hooks to the conversion in rich_content. A copied range
 * becomes plain text and, when it holds objects, XML in a second format beside it. Paste and drop
 * look for that XML and insert it, and return false for other data so that the edit deals with it.
 */
#include <im/gui/session/richedit_ole_callback.h>

#include <im/gui/session/rich_content.h>
#include <platform/ui/richedit.h>

#include <QMimeData>

namespace dvz_comp {

const QString kRichEditMimeType = QStringLiteral("application/x-dvz-richedit-format");

IRichEditOleCallbackEx::IRichEditOleCallbackEx(ui::RichEdit *edit, const kitbase::Closure &limitNotice)
    : m_edit(edit)
    , m_limitNotice(limitNotice)
{
}

std::shared_ptr<IRichEditOleCallbackEx> IRichEditOleCallbackEx::Install(
    ui::RichEdit *edit, const kitbase::Closure &limitNotice)
{
    std::shared_ptr<IRichEditOleCallbackEx> callback(new IRichEditOleCallbackEx(edit, limitNotice));
    if (!edit)
        return callback;
    // The hooks capture the shared pointer, so the callback stays alive while the edit holds them,
    // even if the caller drops the returned pointer.
    edit->SetCopyHook([callback](int start, int end) { return callback->GetClipboardData(start, end); });
    auto accept = [callback](const QMimeData *data) { return callback->QueryAcceptData(data); };
    edit->SetPasteHook(accept);
    edit->SetDropHook(accept);
    return callback;
}

QMimeData *IRichEditOleCallbackEx::GetClipboardData(int start, int end) const
{
    // The QPointer turns null once the edit is destroyed, which a callback held elsewhere can
    // outlive.
    if (!m_edit)
        return nullptr;
    std::u16string plain;
    std::u16string xml;
    const bool objects = CopyRangeAsRichFormat(m_edit, start, end, plain, xml);
    if (plain.empty() && !objects)
        return nullptr;
    auto *data = new QMimeData;
    data->setText(QString::fromStdU16String(plain));
    if (objects)
        data->setData(kRichEditMimeType, QString::fromStdU16String(xml).toUtf8());
    return data;
}

bool IRichEditOleCallbackEx::QueryAcceptData(const QMimeData *data)
{
    if (!m_edit || !data || !data->hasFormat(kRichEditMimeType))
        return false;
    const QString xml = QString::fromUtf8(data->data(kRichEditMimeType));
    PasteRichFormat(m_edit, xml.toStdU16String(), m_acceptAttachments, m_limitNotice);
    return true;
}

} // namespace dvz_comp
