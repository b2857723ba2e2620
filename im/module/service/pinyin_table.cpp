/*
 * Loads a binary table of readings once, checks it in full, then converts text by plain array
 * lookups. The conversions rely on those checks: Load() proves that each kept offset starts a
 * terminated string, so Reading() follows it without testing again. After a failed load both
 * vectors are empty and the conversions return early.
 */
#include <im/module/service/pinyin_table.h>

#include <platform/kitbase/fileutil.h>

#include <QFile>

#include <cstring>

namespace {
uint32_t ReadUint32(const unsigned char *bytes)
{
    // Built by shifts, so neither the alignment nor the byte order of the machine matters: A6 51
    // 00 00 gives 0x51A6, which is 20902.
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16)
        | (uint32_t(bytes[3]) << 24);
}
} // namespace

PinyinTable *PinyinTable::GetInstance()
{
    static PinyinTable table(kitbase::GetProgramFolder() + "translation.bin");
    return &table;
}

PinyinTable::PinyinTable(const std::string &path)
{
    if (!Load(path)) {
        // Load() fills m_offsets before it checks the strings, so a late failure would otherwise
        // leave IsLoaded() true.
        m_offsets.clear();
        m_pool.clear();
    }
}

bool PinyinTable::Load(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const uint64_t size = uint64_t(data.size());
    if (size < 8)
        return false;
    const uint64_t count = ReadUint32(bytes);
    const uint64_t poolSize = ReadUint32(bytes + 4);
    // Summed in 64 bits, because 4 * count can exceed 32 bits when the header is damaged.
    if (count < kEntries || 8 + 4 * count + poolSize > size)
        return false;
    m_offsets.resize(kEntries);
    for (uint32_t i = 0; i < kEntries; ++i)
        m_offsets[i] = ReadUint32(bytes + 8 + 4 * i);
    // The pool follows all count offsets, including those past kEntries that are not kept.
    const char *pool = data.constData() + 8 + 4 * count;
    for (const uint32_t offset : m_offsets)
        if (offset >= poolSize || !std::memchr(pool + offset, 0, size_t(poolSize - offset)))
            return false;
    m_pool.assign(pool, pool + poolSize);
    return true;
}

const char *PinyinTable::Reading(char16_t c) const
{
    // The caller must have checked IsLoaded() and the range of c.
    return m_pool.data() + m_offsets[size_t(c - kFirst)];
}

std::string PinyinTable::ToFullPinyin(const std::u16string &text) const
{
    std::string out;
    if (!IsLoaded())
        return out;
    for (const char16_t c : text) {
        if (c < 0x80)
            out += char(c);
        else if (c >= kFirst && c <= kLast)
            out += Reading(c);
    }
    return out;
}

std::string PinyinTable::ToPinyinInitials(const std::u16string &text) const
{
    std::string out;
    if (!IsLoaded())
        return out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c >= kFirst && c <= kLast) {
            const char *reading = Reading(c);
            if (*reading)
                out += *reading;
        }
    }
    return out;
}
