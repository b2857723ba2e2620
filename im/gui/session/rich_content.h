// The rich content of the chat's rich edits (input box, text bubbles,
// custom-notification rows): text with embedded objects (faces, pictures,
// loading pictures, files), read back as text with face tags, as the items
// the send action turns into messages, and as the private clipboard format
// RichEditFormat that keeps faces, pictures and files across a copy and
// paste between rich edits.
//
// The objects are the toolkit's embedded objects (ui::RichEditObject, told
// apart from other text by the toolkit's own object mark); each keeps its
// kind, its text (the face's tag, or the full path of a picture or file)
// and an identifier (a new UUID per insert). At most nine pictures, loading
// pictures and files together are accepted in one rich edit; faces do not count.
//
// RichEditFormat: UTF-8 XML, root "RichEditFormat", one "EditElement" per
// run of text ("type" 0, the text as its content, line ends CR LF), face
// ("type" 1, "facetag"), picture ("type" 2, "filepath") or file ("type" 4,
// "filepath"); loading pictures are never written. Printed with four-blank
// indents and LF line ends; characters below 32 as "&#xNN;".
//
// Threads: GUI thread only. A limit notice is posted to the GUI thread,
// never called during the insert.
#pragma once

#include <platform/kitbase/weakcallback.h>

#include <string>
#include <vector>

namespace ui {
class RichEdit;
}

namespace dvz_comp {

enum InputElementKind {
    kInputElementText = 0,
    kInputElementFace = 1,
    kInputElementImage = 2,
    kInputElementLoadingImage = 3,
    kInputElementFile = 4,
};

struct InputContentItem
{
    int kind = kInputElementText;
    // The text (kind 0) or the path of the object (kinds 2, 3, 4).
    std::u16string text;
};

// position -1: at the selection (replacing it); else at that character.
bool InsertRichObject(ui::RichEdit *edit, const std::u16string &image, const std::u16string &text, int kind,
    int number, bool sizeFlag, int width, int height, int position, const kitbase::Closure &limitNotice);
bool InsertFaceObject(ui::RichEdit *edit, const std::u16string &faceFile, const std::u16string &tag);
bool InsertImageObject(ui::RichEdit *edit, const std::u16string &imagePath, bool loading, int position,
    const kitbase::Closure &limitNotice);
// False (nothing inserted) when the file is already in the box outside the selection.
bool InsertFileObject(
    ui::RichEdit *edit, const std::u16string &filePath, const kitbase::Closure &limitNotice);
int CountAttachmentObjects(ui::RichEdit *edit);
bool IsFileInEdit(ui::RichEdit *edit, const std::u16string &path);
// The icon of a file by its extension (compared case-sensitively), under "res/icons/".
std::u16string FileIconForPath(const std::u16string &path);
// The text limit minus the content length (the selection does not count).
int GetRemainingRoom(ui::RichEdit *edit);
int GetEditTextRange(ui::RichEdit *edit, int start, int end, std::u16string &text);
// Appends the content: text (line ends CR LF) with faces as their tags.
void GetTextWithFaceTags(ui::RichEdit *edit, std::u16string &text);
void GetInputContentItems(ui::RichEdit *edit, std::vector<InputContentItem> &items);
// True when a face, picture or file was written to the XML.
bool CopyRangeAsRichFormat(
    ui::RichEdit *edit, int start, int end, std::u16string &plainText, std::u16string &xml);
void PasteRichFormat(ui::RichEdit *edit, const std::u16string &xml, bool acceptAttachments,
    const kitbase::Closure &limitNotice);
// Copies the selection, or the whole content when nothing is selected (the
// caret then stays where it was).
void CopySelectionOrAll(ui::RichEdit *edit);

} // namespace dvz_comp
