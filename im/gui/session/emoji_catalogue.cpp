/*
 * Reads a table of face tags and picture files from XML and uses it to turn text with bracketed
 * tags into rich-edit content. One static table serves the whole process; FindEmojiFile and
 * GetEmojiList load it before they look into it. InsertTextWithFaces cuts a text at its brackets,
 * asks FindEmojiFile about each candidate tag and hands the piece to InsertFaceByFile or
 * InsertPlain. StickerPath stands apart: it builds a path from two names without the table.
 */
#include <im/gui/session/emoji_catalogue.h>

#include <im/gui/session/rich_content.h>
#include <im/gui/session/session_util.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/richedit.h>

#include <QFile>
#include <QFileInfo>

#include <map>
#include <tinyxml.h>

namespace dvz_comp {

namespace {

    struct Catalogue
    {
        // Set before the file is opened, so after a missing or broken file the table stays empty
        // and LoadEmojiCatalogue does not try again.
        bool loaded = false;
        std::vector<EmojiEntry> faces;
        std::map<std::u16string, std::u16string> tags;
    };

    Catalogue &catalogue()
    {
        static Catalogue c;
        return c;
    }

    std::u16string Attr(TiXmlElement *element, const char *name)
    {
        const char *value = element->Attribute(name);
        return value ? kitbase::UTF8ToUTF16(value) : std::u16string();
    }

    // Puts the group's child elements into the tag map and, with intoList, into the picker's list
    // too. A tag that occurs twice stays twice in the list, while in the map the later file
    // replaces the earlier one.
    void ReadGroup(TiXmlElement *group, bool intoList)
    {
        Catalogue &c = catalogue();
        for (TiXmlElement *face = group->FirstChildElement(); face; face = face->NextSiblingElement()) {
            EmojiEntry entry;
            entry.tag = Attr(face, "Tag");
            entry.file = Attr(face, "File");
            entry.path = EmojiFolder() + entry.file;
            if (intoList)
                c.faces.push_back(entry);
            c.tags[entry.tag] = entry.file;
        }
    }

    void InsertPlain(ui::RichEdit *edit, const std::u16string &text)
    {
        if (text.empty())
            return;
        QString plain = QString::fromStdU16String(text);
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        edit->ReplaceSel(plain.toStdU16String(), false);
    }

} // namespace

void LoadEmojiCatalogue()
{
    if (catalogue().loaded)
        return;
    LoadEmojiCatalogueFrom(AppResFolder() + u"emoji.xml");
}

void LoadEmojiCatalogueFrom(const std::u16string &xmlPath)
{
    Catalogue &c = catalogue();
    // Starting from an empty table makes a second load replace the earlier faces instead of adding
    // to them.
    c = Catalogue();
    c.loaded = true;
    QFile file(QString::fromStdU16String(xmlPath));
    if (!file.open(QIODevice::ReadOnly)) {
        KITLOG_ERR("open xml file fail: {0}") << static_cast<int>(file.error());
        return;
    }
    const QByteArray data = file.readAll();
    TiXmlDocument document;
    document.Parse(data.constData(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement *root = document.RootElement();
    if (document.Error() || !root) {
        KITLOG_ERR("load xml fail: {0}") << xmlPath;
        return;
    }
    TiXmlElement *first = root->FirstChildElement();
    if (!first)
        return;
    ReadGroup(first, true);
    for (TiXmlElement *group = first->NextSiblingElement(); group; group = group->NextSiblingElement())
        ReadGroup(group, false);
}

bool FindEmojiFile(const std::u16string &tag, std::u16string &file)
{
    // The faces are read on first use (texts are shown before any picker opens).
    LoadEmojiCatalogue();
    const auto &tags = catalogue().tags;
    auto it = tags.find(tag);
    if (it == tags.end())
        return false;
    file = it->second;
    return true;
}

std::vector<EmojiEntry> GetEmojiList()
{
    LoadEmojiCatalogue();
    return catalogue().faces;
}

std::u16string EmojiFolder()
{
    return AppResFolder() + u"emoji/";
}

void InsertFaceByFile(ui::RichEdit *edit, const std::u16string &file, const std::u16string &tag)
{
    const std::u16string path = EmojiFolder() + file;
    // The name is joined to the folder as it stands, so it has to be a plain file name before the
    // path is used.
    if (!IsPlainFileName(kitbase::UTF16ToUTF8(file))
        || !QFileInfo(QString::fromStdU16String(path)).isFile()) {
        KITLOG_ERR("emoj {0} {1} miss") << tag << path;
        return;
    }
    if (!InsertFaceObject(edit, path, tag))
        KITLOG_ERR("insert emoj {0} {1} fail") << tag << path;
}

void InsertTextWithFaces(ui::RichEdit *edit, const std::u16string &text)
{
    if (!edit || text.empty())
        return;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find(u'[', pos);
        if (open == std::u16string::npos) {
            InsertPlain(edit, text.substr(pos));
            return;
        }
        InsertPlain(edit, text.substr(pos, open - pos));
        const size_t close = text.find(u']', open);
        if (close == std::u16string::npos) {
            InsertPlain(edit, text.substr(open));
            return;
        }
        // The tag starts at the last "[" before the "]". For "a[b[微笑]c" the "a" is already
        // inserted, the segment is "[b[微笑]" and last is 2: "[b" goes in as text, "[微笑]" is looked
        // up, and the loop goes on at "c".
        const std::u16string segment = text.substr(open, close - open + 1);
        const size_t last = segment.rfind(u'[');
        InsertPlain(edit, segment.substr(0, last));
        const std::u16string candidate = segment.substr(last);
        std::u16string file;
        // A tag listed without a file has an empty name here and is shown as its own text.
        if (FindEmojiFile(candidate, file) && !file.empty())
            InsertFaceByFile(edit, file, candidate);
        else
            InsertPlain(edit, candidate);
        pos = close + 1;
    }
}

std::u16string StickerPath(const std::string &collection, const std::string &name)
{
    // Both names become parts of a path, so ".." is refused anywhere in them, even within a longer
    // name such as "a..b".
    if (!IsPlainFileName(collection) || !IsPlainFileName(name) || collection.find("..") != std::string::npos
        || name.find("..") != std::string::npos)
        return std::u16string();
    return AppResFolder() + u"stickers/" + kitbase::UTF8ToUTF16(collection) + u"/"
        + kitbase::UTF8ToUTF16(name) + u".png";
}

} // namespace dvz_comp
