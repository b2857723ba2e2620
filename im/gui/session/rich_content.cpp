/*
 * Moves text, faces, images and files into and out of a rich edit. Inserts go through
 * InsertRichObject, which keeps the face tag or file path as the object's description, while the
 * path field holds the picture shown. The readers load a range with ReadContent and let Walk split
 * it into runs of text and objects; they differ in what they make of these: text with tags, a list
 * of items, or XML. PasteRichFormat reads that XML back and inserts it item by item, within the
 * edit's text limit.
 */
#include <im/gui/session/rich_content.h>

#include <app/imhost/imframe/util/post_task_to_ui.h>
#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/session_util.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/ui/richedit.h>

#include <QUuid>

#include <algorithm>
#include <map>
#include <tinyxml.h>

namespace dvz_comp {

namespace {

    // Text limit of a rich edit that sets none.
    const int kDefaultLimit = 32767;
    const QChar kObjectChar = QChar::ObjectReplacementCharacter;

    int KindOf(ui::RichEditObjectType type)
    {
        switch (type) {
        case ui::kObjectFace:
            return kInputElementFace;
        case ui::kObjectImage:
            return kInputElementImage;
        case ui::kObjectLoading:
            return kInputElementLoadingImage;
        case ui::kObjectFile:
            return kInputElementFile;
        }
        return kInputElementText;
    }

    ui::RichEditObjectType TypeOf(int kind)
    {
        switch (kind) {
        case kInputElementImage:
            return ui::kObjectImage;
        case kInputElementLoadingImage:
            return ui::kObjectLoading;
        case kInputElementFile:
            return ui::kObjectFile;
        default:
            return ui::kObjectFace;
        }
    }

    // The content of [start, end): its characters (objects as U+FFFC) and
    // its objects by position.
    struct Content
    {
        QString text;
        std::map<int, ui::RichEditObject> objects;
        int start = 0;
    };

    Content ReadContent(ui::RichEdit *edit, int start, int end)
    {
        Content content;
        content.start = start;
        content.text = QString::fromStdU16String(edit->GetTextRange(start, end));
        for (const ui::RichEditObject &object : edit->GetObjects()) {
            // Bounded by the text received rather than by end, so an object kept here has its
            // character in text. With start 5, an object at position 7 belongs to character 2.
            if (object.position >= start && object.position < start + content.text.size())
                content.objects.emplace(object.position, object);
        }
        return content;
    }

    QString WithCrLf(QString text)
    {
        // Pairs are folded first, or the next step would turn \r\n into two breaks. So a\r\nb\rc
        // becomes a\nb\nc and then a\r\nb\r\nc.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return text;
    }

    // Walks the content: runs of text between objects, then each object.
    template <typename OnText, typename OnObject>
    void Walk(const Content &content, OnText onText, OnObject onObject)
    {
        // onText also gets empty runs: one before an object that starts the text or follows
        // another, and one at the end after a last object. Callers must cope with that.
        QString run;
        for (int i = 0; i < content.text.size(); ++i) {
            const QChar c = content.text.at(i);
            auto it = content.objects.find(content.start + i);
            // An object character without an object is left out and does not split the run.
            if (c == kObjectChar && it != content.objects.end()) {
                onText(run);
                run.clear();
                onObject(it->second);
            } else if (c != kObjectChar) {
                run += c;
            }
        }
        onText(run);
    }

    std::string Utf8(const QString &text)
    {
        return text.toStdString();
    }

    std::u16string NewIdentifier()
    {
        std::string uuid = dvz::Tool::GetUuid();
        if (uuid.empty())
            uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        return kitbase::UTF8ToUTF16(uuid);
    }

} // namespace

bool InsertRichObject(ui::RichEdit *edit, const std::u16string &image, const std::u16string &text, int kind,
    int, bool, int, int, int position, const kitbase::Closure &limitNotice)
{
    if (!edit)
        return false;
    // Kinds from kInputElementImage upwards count as attachments and are held to the limit, so the
    // place of a new kind in that order decides whether it is limited.
    if (kind >= kInputElementImage && CountAttachmentObjects(edit) >= ui::RichEdit::kMaxObjects) {
        if (limitNotice)
            PostTaskToUi(limitNotice);
        return false;
    }
    ui::RichEditObject object;
    object.type = TypeOf(kind);
    object.description = text;
    object.data = NewIdentifier();
    object.path = image;
    if (kind == kInputElementFile && image.empty())
        object.path = FileIconForPath(text);
    if (kind == kInputElementLoadingImage && image.empty())
        object.path = AppResFolder() + u"icons/loading.png";
    // A negative position leaves the selection as it is; otherwise the caret goes there with
    // nothing selected.
    if (position >= 0)
        edit->SetSel(position, position);
    return edit->InsertObject(object);
}

bool InsertFaceObject(ui::RichEdit *edit, const std::u16string &faceFile, const std::u16string &tag)
{
    return InsertRichObject(edit, faceFile, tag, kInputElementFace, 0, true, 24, 0, -1, {});
}

bool InsertImageObject(ui::RichEdit *edit, const std::u16string &imagePath, bool loading, int position,
    const kitbase::Closure &limitNotice)
{
    // A loading image gets no picture here, so InsertRichObject shows the placeholder icon, while
    // the description keeps the real path.
    const int kind = loading ? kInputElementLoadingImage : kInputElementImage;
    return InsertRichObject(edit, loading ? std::u16string() : imagePath, imagePath, kind, 0, false, 150, 150,
        position, limitNotice);
}

bool InsertFileObject(ui::RichEdit *edit, const std::u16string &filePath, const kitbase::Closure &limitNotice)
{
    if (IsFileInEdit(edit, filePath))
        return false;
    return InsertRichObject(
        edit, std::u16string(), filePath, kInputElementFile, 0, false, 200, 150, -1, limitNotice);
}

int CountAttachmentObjects(ui::RichEdit *edit)
{
    return edit ? edit->GetObjectCount(false) : 0;
}

bool IsFileInEdit(ui::RichEdit *edit, const std::u16string &path)
{
    if (!edit)
        return false;
    long start = 0;
    long end = 0;
    edit->GetSel(start, end);
    for (const ui::RichEditObject &object : edit->GetObjects()) {
        // A selected object is about to be replaced, so the same file may go in again. The range
        // is half open: with 3 to 5 selected, an object at 5 is not.
        const bool selected = object.position >= start && object.position < end;
        if (object.type == ui::kObjectFile && !selected && object.description == path)
            return true;
    }
    return false;
}

std::u16string FileIconForPath(const std::u16string &path)
{
    const size_t dot = path.rfind(u'.');
    std::u16string icon = u"file_default.png";
    // A path without a dot is taken for a folder. An extension the lookup does not know keeps the
    // default icon.
    if (dot == std::u16string::npos) {
        icon = u"file_folder.png";
    } else {
        const std::u16string known = FileIconOfExtension(path.substr(dot + 1));
        if (!known.empty())
            icon = known;
    }
    return AppResFolder() + u"icons/" + icon;
}

int GetRemainingRoom(ui::RichEdit *edit)
{
    if (!edit)
        return 0;
    const int limit = edit->GetLimitText() > 0 ? edit->GetLimitText() : kDefaultLimit;
    long start = 0;
    long end = 0;
    edit->GetSel(start, end);
    // Selected text counts as free: limit 5000, length 4990 and 20 selected leave 30. The result
    // is negative when the text is already over the limit.
    return limit - (edit->GetTextLength() - static_cast<int>(end - start));
}

int GetEditTextRange(ui::RichEdit *edit, int start, int end, std::u16string &text)
{
    text.clear();
    if (!edit || end <= start)
        return 0;
    text = edit->GetTextRange(start, end);
    return static_cast<int>(text.size());
}

void GetTextWithFaceTags(ui::RichEdit *edit, std::u16string &text)
{
    if (!edit)
        return;
    // Built apart and then appended, so what the caller had in text stays. Images and files leave
    // no trace: hi, a face tagged [smile] and an image give hi[smile].
    QString out;
    Walk(
        ReadContent(edit, 0, edit->GetTextLength()), [&](const QString &run) { out += WithCrLf(run); },
        [&](const ui::RichEditObject &object) {
            if (object.type == ui::kObjectFace)
                out += WithCrLf(QString::fromStdU16String(object.description));
        });
    text += out.toStdU16String();
}

void GetInputContentItems(ui::RichEdit *edit, std::vector<InputContentItem> &items)
{
    items.clear();
    if (!edit)
        return;
    // Text and face tags gather here until an attachment ends them. The input a, a face [x], b, an
    // image and c gives the items a[x]b, the image and c.
    QString pending;
    auto flush = [&] {
        // Two attachments in a row leave no empty text item between them.
        if (!pending.isEmpty())
            items.push_back({kInputElementText, pending.toStdU16String()});
        pending.clear();
    };
    Walk(
        ReadContent(edit, 0, edit->GetTextLength()), [&](const QString &run) { pending += WithCrLf(run); },
        [&](const ui::RichEditObject &object) {
            if (object.type == ui::kObjectFace) {
                pending += WithCrLf(QString::fromStdU16String(object.description));
                return;
            }
            flush();
            items.push_back({KindOf(object.type), object.description});
        });
    flush();
}

bool CopyRangeAsRichFormat(
    ui::RichEdit *edit, int start, int end, std::u16string &plainText, std::u16string &xml)
{
    plainText.clear();
    xml.clear();
    if (!edit)
        return false;
    TiXmlElement root("RichEditFormat");
    QString plain;
    // Tells the caller whether the XML holds more than text; a range of plain text alone returns
    // false although xml is filled.
    bool wroteObject = false;
    auto element = [&](int type) {
        TiXmlElement item("EditElement");
        item.SetAttribute("type", type);
        return item;
    };
    Walk(
        ReadContent(edit, start, end),
        [&](const QString &run) {
            if (run.isEmpty())
                return;
            const QString text = WithCrLf(run);
            plain += text;
            TiXmlElement item = element(kInputElementText);
            item.InsertEndChild(TiXmlText(Utf8(text).c_str()));
            // TinyXML stores a copy, so an element must be complete before it goes into root.
            root.InsertEndChild(item);
        },
        [&](const ui::RichEditObject &object) {
            const int kind = KindOf(object.type);
            if (kind == kInputElementLoadingImage)
                return;
            TiXmlElement item = element(kind);
            const std::string text = Utf8(QString::fromStdU16String(object.description));
            if (kind == kInputElementFace) {
                plain += QString::fromStdU16String(object.description);
                item.SetAttribute("facetag", text.c_str());
            } else {
                // An image or file stands as one space in the plain text; its path is in the XML
                // alone.
                plain += QLatin1Char(' ');
                item.SetAttribute("filepath", text.c_str());
            }
            root.InsertEndChild(item);
            wroteObject = true;
        });
    TiXmlDocument document;
    document.InsertEndChild(root);
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    plainText = plain.toStdU16String();
    xml = QString::fromUtf8(printer.CStr()).toStdU16String();
    return wroteObject;
}

void PasteRichFormat(ui::RichEdit *edit, const std::u16string &xml, bool acceptAttachments,
    const kitbase::Closure &limitNotice)
{
    if (!edit || xml.empty())
        return;
    TiXmlDocument document;
    document.Parse(QString::fromStdU16String(xml).toUtf8().constData(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement *root = nullptr;
    for (TiXmlElement *e = document.FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (qstrcmp(e->Value(), "RichEditFormat") == 0) {
            root = e;
            break;
        }
    }
    if (!root)
        return;
    for (TiXmlNode *node = root->FirstChild(); node; node = node->NextSibling()) {
        TiXmlElement *item = node->ToElement();
        if (!item || qstrcmp(item->Value(), "EditElement") != 0)
            continue;
        // Asked anew for each item, as the ones before it used some up; the first item may also
        // replace the selection, which counts as room.
        const int room = GetRemainingRoom(edit);
        if (room < 1)
            return;
        int type = 0;
        item->QueryIntAttribute("type", &type);
        // Without acceptAttachments, text and faces still go in. A loading image has no branch
        // below and inserts nothing.
        if (type > kInputElementFile || (!acceptAttachments && type >= kInputElementImage))
            continue;
        if (type == kInputElementText) {
            const TiXmlNode *child = item->FirstChild();
            if (!child || !child->Value())
                continue;
            QString text = QString::fromUtf8(child->Value());
            // Folded before measuring, so a break takes one place: ab\r\ncd has 6 characters and
            // fits a room of 5.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            const bool cut = text.size() > room;
            if (cut)
                text.truncate(room);
            edit->ReplaceSel(text.toStdU16String(), true);
            // Stops here, so that no later item follows a text that lost its end.
            if (cut)
                return;
        } else if (type == kInputElementFace) {
            const char *tag = item->Attribute("facetag");
            // A tag without a known picture inserts nothing, not even its text.
            std::u16string file;
            if (tag && FindEmojiFile(kitbase::UTF8ToUTF16(tag), file))
                InsertFaceObject(edit, EmojiFolder() + file, kitbase::UTF8ToUTF16(tag));
        } else if (type == kInputElementImage) {
            if (const char *path = item->Attribute("filepath"))
                InsertImageObject(edit, kitbase::UTF8ToUTF16(path), false, -1, limitNotice);
        } else if (type == kInputElementFile) {
            if (const char *path = item->Attribute("filepath"))
                InsertFileObject(edit, kitbase::UTF8ToUTF16(path), limitNotice);
        }
    }
}

void CopySelectionOrAll(ui::RichEdit *edit)
{
    if (!edit)
        return;
    long start = 0;
    long end = 0;
    edit->GetSel(start, end);
    if (start < end) {
        edit->Copy();
        return;
    }
    edit->SetSelAll();
    edit->Copy();
    // Nothing was selected, so the caret goes back to its place instead of leaving the whole text
    // selected.
    edit->SetSel(start, start);
}

} // namespace dvz_comp
