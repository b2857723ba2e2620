// PinyinTable: turns names written in Chinese characters into their pinyin,
// so that lists of people can be searched by typing Latin letters: the full
// pinyin of each character, or only its first letter.
//
// The data is "translation.bin" beside the program (made at build time by
// tools/pinyingen): a count N and a pool size M (unsigned 32-bit little
// endian), N offsets into the pool (entry i for U+4E00 + i), then the pool of
// NUL-terminated lower-case readings. A file is used only when every bound
// holds: the sizes fit the file, N covers U+4E00..U+9FA5 (0x51A6 entries)
// and each of those offsets lies in the pool with a NUL before its end;
// otherwise the table stays empty and every lookup answers "".
//
// In the converted text, code units below 0x80 pass unchanged, characters
// U+4E00..U+9FA5 become their pinyin (or its first letter), and anything
// else is dropped.
//
// Threads: loaded once; the lookups only read, from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PinyinTable
{
public:
    static constexpr char16_t kFirst = 0x4E00;
    static constexpr char16_t kLast = 0x9FA5;
    static constexpr uint32_t kEntries = kLast - kFirst + 1;

    // The table of the program's "translation.bin".
    static PinyinTable *GetInstance();

    // A table read from path (tests, tools).
    explicit PinyinTable(const std::string &path);

    bool IsLoaded() const { return !m_offsets.empty(); }
    std::string ToFullPinyin(const std::u16string &text) const;
    std::string ToPinyinInitials(const std::u16string &text) const;

private:
    bool Load(const std::string &path);
    const char *Reading(char16_t c) const;

    std::vector<uint32_t> m_offsets;
    std::vector<char> m_pool;
};
