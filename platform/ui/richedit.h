// ui::RichEdit: the text box of the IM window toolkit, over QTextEdit.
//
// Holds plain text with embedded objects (faces, images, a loading picture,
// files) drawn as text objects; each object counts as one character. The
// rules callers rely on:
// - a length limit (characters, objects included): input beyond it is cut
//   and kEventLimitReached is raised;
// - Return: never while Shift is held; with "wantreturnmsg" Enter without
//   Ctrl raises kEventReturn (36), or, with "returnmsgwantctrl" as well,
//   Ctrl+Enter does; every other Enter is ordinary editing (a new line when
//   multi-line, nothing when single-line);
// - pasting inserts plain text unless the paste hook takes the data (images,
//   files);
// - links found in text set by SetText (with auto URL detection on) raise
//   kEventCustomLinkClick with wParam pointing to the link's std::u16string;
// - right click raises kEventMouseMenu (22); text changes kEventTextChange.
// At most kMaxObjects objects that are not faces are accepted.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/control.h>

#include <QImage>

#include <functional>
#include <vector>

class QMimeData;
class QTextDocument;

namespace ui {

class RichEditView;

enum RichEditObjectType { kObjectFace = 0, kObjectImage = 1, kObjectLoading = 2, kObjectFile = 3 };

struct RichEditObject
{
    RichEditObjectType type = kObjectFace;
    // Face / image file, or the icon of a file object (empty: the toolkit's own).
    std::u16string path;
    // The face's tag ("[大笑]"), the file's name or path, the image's description.
    std::u16string description;
    // Caller's data (a message id, a file size text).
    std::u16string data;
    // Filled by GetObjects: the object's character position.
    int position = -1;
};

class RichEdit : public Control
{
public:
    static constexpr int kMaxObjects = 9;

    explicit RichEdit(QWidget *parent = nullptr);
    ~RichEdit() override;
    QString GetControlClass() const override { return QStringLiteral("RichEdit"); }

    std::u16string GetText() const override;
    void SetText(const std::u16string &text) override;
    using Control::SetText;
    int GetTextLength() const;
    bool IsEmpty() const { return GetTextLength() == 0; }

    int GetLimitText() const { return m_limit; }
    // 0 or less: no limit.
    void SetLimitText(int limit);
    bool IsReadOnly() const;
    void SetReadOnly(bool readOnly);
    bool IsMultiLine() const { return m_multiLine; }
    void SetMultiLine(bool multiLine);
    bool GetWantReturnMsg() const { return m_wantReturnMsg; }
    void SetWantReturnMsg(bool want) { m_wantReturnMsg = want; }
    bool GetReturnMsgWantCtrl() const { return m_returnMsgWantCtrl; }
    void SetReturnMsgWantCtrl(bool want) { m_returnMsgWantCtrl = want; }
    void SetAutoURLDetect(bool detect) { m_autoUrl = detect; }
    // Marks the web addresses of the present text as links (auto URL detection on).
    void DetectLinks()
    {
        if (m_autoUrl)
            ApplyLinks();
    }
    void SetPromptText(const std::u16string &text);
    void SetTextColor(const QString &color);
    void SetFont(int id);

    // Selection in characters: [start, end).
    void GetSel(long &start, long &end) const;
    void SetSel(long start, long end);
    void SetSelAll() { SetSel(0, -1); }
    void SetSelNone();
    std::u16string GetSelText() const;
    void ReplaceSel(const std::u16string &text, bool canUndo);
    std::u16string GetTextRange(long start, long end) const;
    void Clear();

    // Inserts an object at the caret; false when the limits refuse it.
    bool InsertObject(const RichEditObject &object);
    std::vector<RichEditObject> GetObjects() const;
    int GetObjectCount(bool includeFaces) const;
    // Replaces the object at position by another (a loading picture by the image).
    bool ReplaceObject(int position, const RichEditObject &object);

    // Paste / drop hooks: return true when they took the data.
    void SetPasteHook(const std::function<bool(const QMimeData *)> &hook) { m_pasteHook = hook; }
    // Copy / cut / drag hook: the data of the character range [start, end);
    // null leaves the editor's own plain-text data.
    void SetCopyHook(const std::function<QMimeData *(int start, int end)> &hook) { m_copyHook = hook; }
    // Copies the selection to the clipboard (through the copy hook); Cut
    // also removes it; Paste inserts the clipboard (through the paste hook).
    void Copy();
    void Cut();
    void Paste();
    void SetDropHook(const std::function<bool(const QMimeData *)> &hook) { m_dropHook = hook; }

    // The height the content needs when laid out at width.
    int GetNaturalHeight(int width) const;
    // The size the content needs within maxWidth: as narrow as its longest
    // line (at most maxWidth), as tall as it wraps there.
    QSize GetNaturalSize(int maxWidth) const;
    // Lays the document out at the width GetNaturalSize(maxWidth) measures
    // it at: text put in next is laid out there once and measured without
    // another layout (a reused row would else lay it out at its last width,
    // then at the room, then back). The view takes its own width again when
    // it is placed (SetPos).
    void PrepareNaturalSize(int maxWidth);
    QSize EstimateSize(const QSize &available) override;
    void SetPos(const QRect &rect) override;
    void SetAttribute(const QString &name, const QString &value) override;
    void SetFocusToEdit();
    bool HasEditFocus() const;

    // The underlying editor (tests, drag and drop set-up).
    QWidget *GetEditWidget() const;
    QTextDocument *GetDocument() const;

private:
    friend class RichEditView;
    // The text's width GetNaturalSize(maxWidth) measures at.
    int NaturalRoom(int maxWidth) const;
    void OnContentsChange(int position, int removed, int added);
    bool HandleReturn(int modifiers);
    void ApplyLinks();

    RichEditView *m_view = nullptr;
    int m_limit = 0;
    bool m_multiLine = true;
    bool m_wantReturnMsg = false;
    bool m_returnMsgWantCtrl = false;
    bool m_autoUrl = false;
    bool m_enforcing = false;
    int m_fontId = -1;
    QMargins m_textPadding;
    std::function<bool(const QMimeData *)> m_pasteHook;
    std::function<bool(const QMimeData *)> m_dropHook;
    std::function<QMimeData *(int, int)> m_copyHook;
};

} // namespace ui
