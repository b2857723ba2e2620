// The accessors of the data managers hand out copies of cached records: one
// helper so that each of them reads "copy when known, false when absent".
// Callers that only read a record look it up in place instead (inPlace):
// copying a record field by field for every row shown or refilled costs a
// list more than the look-up.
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

// The value cached under key, read where it is cached; null when the key is
// not cached. Valid until the map next changes.
template <typename Map>
const typename Map::mapped_type *inPlace(const Map &map, const typename Map::key_type &key)
{
    const auto it = map.constFind(key);
    return it == map.constEnd() ? nullptr : &it.value();
}

} // namespace cachecopy
