// The process-wide catalogue of faces: tag ("[微笑]") to picture file under
// the program's "res/emoji/", read once from "res/emoji.xml" (the root's
// first child element is the group the picker shows; the tags of every
// group are known in texts and pastes). Texts with tags become rich-edit
// content with InsertTextWithFaces.
//
// Sticker pictures: "res/stickers/<collection>/<name>.png".
//
// Threads: GUI thread only.
#pragma once

#include <string>
#include <vector>

namespace ui {
class RichEdit;
}

namespace dvz_comp {

struct EmojiEntry
{
    std::u16string tag;
    std::u16string file;
    std::u16string path;
};

// Reads the catalogue file once per process (later calls keep it); the
// lookups below read it on first use.
void LoadEmojiCatalogue();
// Reads a catalogue file into the process-wide catalogue (tests).
void LoadEmojiCatalogueFrom(const std::u16string &xmlPath);
bool FindEmojiFile(const std::u16string &tag, std::u16string &file);
// The faces of the first group, in order.
std::vector<EmojiEntry> GetEmojiList();
// The program's "res/emoji/" folder (ends in "/").
std::u16string EmojiFolder();
void InsertFaceByFile(ui::RichEdit *edit, const std::u16string &file, const std::u16string &tag);
void InsertTextWithFaces(ui::RichEdit *edit, const std::u16string &text);
// The sticker picture of (collection, name); empty when either is not a
// plain file name.
std::u16string StickerPath(const std::string &collection, const std::string &name);

} // namespace dvz_comp
