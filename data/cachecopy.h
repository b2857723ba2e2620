// The accessors of the data managers hand out copies of cached records: one
// helper so that each of them reads "copy when known, false when absent".
#pragma once

namespace cachecopy {

// Copies the value cached under key into out and returns true; leaves out
// untouched and returns false when the key is not cached. Works for QMap and
// QHash alike.
template <typename Map, typename Value>
bool copyOut(const Map &map, const typename Map::key_type &key, Value &out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return false;
    out = it.value();
    return true;
}

} // namespace cachecopy
