/*
 * Converts gun records to and from JSON by walking a table that pairs each key with a pointer to a
 * member of the record. Reading and writing share that table, so a field listed in it is handled
 * in both directions and a field missing from it in neither. The reader parses the text into a
 * tree, checks the values it takes and throws at the first bad one, so the caller gets a complete
 * list or none.
 */
#include "game/data/JsonHelper.hpp"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/data/Cars.hpp"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A record field the helper can fill by name: an int32 or an int32 array.
template <class T>
struct Field {
    const char* name;
    // Exactly one of the two pointers is set in each table row; the loops test this one and take
    // the other when it is null.
    int32_t T::*number = nullptr;
    std::vector<int32_t> T::*numbers = nullptr;
};

// #f makes the key from the member's own spelling, so renaming a member in Cars also changes the
// key that is read and written.
#define NUM(f) \
    Field<Cars> { #f, &Cars::f, nullptr }
#define ARR(f) \
    Field<Cars> { #f, nullptr, &Cars::f }
const Field<Cars> kCarsFields[] = {
    NUM(GoldPrice),
    NUM(AdsPrice),
    NUM(Damage),
    ARR(Damageupgrdes),
    ARR(DamageUpgradeprice),
    ARR(DamageUpgradeDiamond),
    NUM(clipsize),
    ARR(clipsizeupgrdes),
    ARR(ClipSizeUpgradeprice),
    ARR(ClipSizeUpgradeDiamond),
    NUM(AmmoPack),
    ARR(AmmoPackupgrdes),
    ARR(AmmoPackUpgradeprice),
    ARR(AmmoPackUpgradeDiamond),
    NUM(zoomLenth),
    ARR(ZoomLengthValues),
    ARR(ZoomUpgradeprice),
    ARR(ZoomUpgradeDiamond),
    NUM(Stability),
    ARR(Stabilityupgrdes),
    ARR(StabilityUpgradeprice),
    ARR(StabilityUpgradeDiamond),
    NUM(Range),
    ARR(Rangeupgrdes),
    ARR(RangeUpgradeprice),
    ARR(RangeUpgradeDiamond),
    NUM(Reloadtime),
    ARR(Reloadtimeupgrdes),
    ARR(ReloadtimeUpgradeprice),
    ARR(ReloadtimeUpgradeDiamond),
};
#undef NUM
#undef ARR

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw JsonHelper::Error(where + ": " + what);
}

int32_t toInt32(const json& v, const std::string& where) {
    bool ok = v.is_number_integer();
    // Parsing holds non-negative integers as unsigned, and they need their own test: read as
    // int64_t, 18446744073709551615 would wrap to -1 and pass. 2147483647 is accepted, 2147483648
    // is not.
    if (ok && v.is_number_unsigned())
        ok = v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    else if (ok) {
        int64_t n = v.get<int64_t>();
        ok = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
    }
    if (!ok) fail(where, "expected a 32-bit integer, got " + v.dump());
    return int32_t(v.get<int64_t>());
}

template <class T, size_t N>
std::vector<T> fromJson(std::string_view text, const Field<T> (&fields)[N]) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw JsonHelper::Error(std::string("malformed JSON: ") + e.what());
    }
    // find on a JSON array would just report no match, so without this test a bare list of records
    // would pass for an empty one.
    if (!doc.is_object()) fail("top level", "expected an object with \"Items\"");
    auto items = doc.find("Items");
    if (items == doc.end()) return {};
    if (!items->is_array()) fail("Items", "expected an array, got " + items->dump());

    std::vector<T> out;
    out.reserve(items->size());
    for (size_t i = 0; i < items->size(); ++i) {
        const json& entry = (*items)[i];
        std::string at = "Items[" + std::to_string(i) + "]";
        if (!entry.is_object()) fail(at, "expected an object, got " + entry.dump());
        T rec{};
        for (const Field<T>& f : fields) {
            auto it = entry.find(f.name);
            // Only an absent key is skipped; a key present with null goes on to the type checks
            // and throws.
            if (it == entry.end()) continue;
            std::string where = at + "." + f.name;
            if (f.number) {
                rec.*f.number = toInt32(*it, where);
            } else {
                if (!it->is_array())
                    fail(where, "expected an array of integers, got " + it->dump());
                auto& arr = rec.*f.numbers;
                arr.reserve(it->size());
                for (size_t k = 0; k < it->size(); ++k)
                    arr.push_back(toInt32((*it)[k], where + "[" + std::to_string(k) + "]"));
            }
        }
        out.push_back(std::move(rec));
    }
    return out;
}

template <class T, size_t N>
std::string toJson(const std::vector<T>& array, bool pretty, const Field<T> (&fields)[N]) {
    ordered_json items = ordered_json::array();
    for (const T& rec : array) {
        // ordered_json keeps insertion order, so keys come out in table order; plain json would
        // sort them by name.
        ordered_json o = ordered_json::object();
        for (const Field<T>& f : fields) {
            if (f.number)
                o[f.name] = rec.*f.number;
            else
                o[f.name] = rec.*f.numbers;
        }
        items.push_back(std::move(o));
    }
    ordered_json doc = ordered_json::object();
    doc["Items"] = std::move(items);
    return pretty ? doc.dump(4) : doc.dump();
}

}  // namespace

template <>
std::vector<Cars> JsonHelper::FromJson<Cars>(std::string_view json) {
    return fromJson(json, kCarsFields);
}

template <>
std::string JsonHelper::ToJson<Cars>(const std::vector<Cars>& array, bool prettyPrint) {
    return toJson(array, prettyPrint, kCarsFields);
}
