// dvz_comp::IRichEditOleCallbackEx: the clipboard side of the chat's rich
// edits. Installed on a rich edit (input box, text bubble), it puts copied
// content on the clipboard as plain text (faces as their tags, a blank per
// picture or file) and, when the range holds a face, picture or file, also
// as the private format kRichEditMimeType (the RichEditFormat XML in
// UTF-8); on paste or drop of data with the private format it inserts that
// content itself (PasteRichFormat); any other data is left to the edit,
// which pastes plain text only.
//
// The object lives as long as the hooks of its rich edit hold it.
//
// Threads: GUI thread only.
#pragma once

#include <platform/kitbase/weakcallback.h>

#include <QPointer>
#include <QString>

#include <memory>

class QMimeData;

namespace ui {
class RichEdit;
}

namespace dvz_comp {

extern const QString kRichEditMimeType;

class IRichEditOleCallbackEx : public std::enable_shared_from_this<IRichEditOleCallbackEx>
{
public:
    // Creates the callback and sets it as the edit's copy, paste and drop hooks.
    static std::shared_ptr<IRichEditOleCallbackEx> Install(
        ui::RichEdit *edit, const kitbase::Closure &limitNotice);

    // The data of the character range; null when it holds nothing.
    QMimeData *GetClipboardData(int start, int end) const;
    // True when it inserted the data itself (the data had the private format).
    bool QueryAcceptData(const QMimeData *data);
    void SetAcceptAttachments(bool accept) { m_acceptAttachments = accept; }
    bool GetAcceptAttachments() const { return m_acceptAttachments; }

private:
    IRichEditOleCallbackEx(ui::RichEdit *edit, const kitbase::Closure &limitNotice);

    QPointer<ui::RichEdit> m_edit;
    kitbase::Closure m_limitNotice;
    bool m_acceptAttachments = true;
};

} // namespace dvz_comp
