/*
 * Turns a GameData into .NET binary records and back, driven by two field tables. Encode takes
 * member names, types and values from those tables, so a class record and the values after it keep
 * the same order. Decode lets NrbfReader build an object graph, then looks the same members up by
 * name and copies them into a fresh GameData. A record or file that fails a check throws, so
 * Decode returns only a completely filled result.
 */
#include "game/data/GameDataCodec.hpp"

#include <bit>
#include <string>

#include "game/data/NrbfReader.hpp"
#include "game/data/NrbfWriter.hpp"

using nrbf::BinaryType;
using nrbf::Error;
using nrbf::PrimitiveType;
using nrbf::Value;

namespace {

// A primitive member of a record, in file order.
template <class T>
struct Field {
    const char* name;
    PrimitiveType type;
    // Exactly one of the three member pointers is set in each table row, and it must agree with
    // type; writeValue and readFields choose the conversion by which one is not null.
    int32_t T::*i = nullptr;
    float T::*f = nullptr;
    bool T::*b = nullptr;
};

#define I(T, m) \
    Field<T> { #m, PrimitiveType::Int32, &T::m, nullptr, nullptr }
#define F(T, m) \
    Field<T> { #m, PrimitiveType::Single, nullptr, &T::m, nullptr }
#define B(T, m) \
    Field<T> { #m, PrimitiveType::Boolean, nullptr, nullptr, &T::m }
// Row order is the order of members and values in the file. A primitive field added to GameData
// needs a row here too, or it is neither saved nor restored.
const Field<GameData> kGameDataFields[] = {
    I(GameData, balance),
    I(GameData, Diamonds),
    I(GameData, levelsUnlocked),
    I(GameData, selectedGun),
    I(GameData, equipedGun),
    F(GameData, survivalRecord),
    F(GameData, huntingRecord),
    I(GameData, DamageUpgradeCount),
    I(GameData, maxclipsizeupgrade),
    I(GameData, maxAmmoPackupgrade),
    I(GameData, maxZoomupgrade),
    I(GameData, maxDamageUpgrade),
    I(GameData, maxStabilityUpgrade),
    I(GameData, maxRangeUpgrade),
    I(GameData, maxReloadTimeUpgrade),
};
const Field<CarData> kCarDataFields[] = {
    I(CarData, watchedAds),
    I(CarData, GunId),
    I(CarData, Damageupgradecount),
    I(CarData, clipsizeupgradecount),
    I(CarData, AmmoPackupgradeCount),
    I(CarData, ZoomupgradeCount),
    I(CarData, Stabilityupgradecount),
    I(CarData, Rangeupgradecount),
    I(CarData, Reloadtimeupgradecount),
    B(CarData, unlocked),
};
#undef I
#undef F
#undef B

constexpr const char* kCarDataArray = "carData";
// Object ids of the written graph: root 1, library 2, array 3 and the cars from 4 up, so
// carData[2] gets id 6. Decode follows the references it finds and does not rely on these numbers.
constexpr int32_t kRootId = 1, kLibraryId = 2, kArrayId = 3, kFirstCarId = 4;

template <class T>
void writeValue(NrbfWriter& w, const Field<T>& f, const T& rec) {
    if (f.i) w.i32(rec.*f.i);
    if (f.f) w.f32(rec.*f.f);
    if (f.b) w.boolean(rec.*f.b);
}

// Builds the member list of a class record in table order, the order in which writeValue later
// emits the values.
template <class T, size_t N>
std::vector<NrbfWriter::Member> membersOf(const Field<T> (&fields)[N]) {
    std::vector<NrbfWriter::Member> out;
    for (const Field<T>& f : fields) out.push_back({f.name, BinaryType::Primitive, f.type});
    return out;
}

// Fills rec's primitive members from a decoded class object.
template <class T, size_t N>
void readFields(const nrbf::Object& o, const std::string& where, const Field<T> (&fields)[N],
                T& rec) {
    // A missing or differently typed member stops decoding, so no default is left silently in its
    // place. Members are found by name, so their order in the file does not matter.
    for (const Field<T>& f : fields) {
        const Value* v = o.member(f.name);
        std::string at = where + "." + f.name;
        if (!v) throw Error(at + " is missing");
        if (v->kind != Value::Kind::Primitive || v->type != f.type)
            throw Error(at + " is not a " + nrbf::name(f.type) + " value");
        // The low 32 bits are reinterpreted, not converted by value: 0xFFFFFFFF becomes -1, and a
        // float is rebuilt from its bit pattern.
        if (f.i) rec.*f.i = int32_t(uint32_t(v->bits));
        if (f.f) rec.*f.f = std::bit_cast<float>(uint32_t(v->bits));
        if (f.b) rec.*f.b = v->bits != 0;
    }
}

}  // namespace

std::vector<uint8_t> GameDataCodec::Encode(const GameData& data) {
    // Never write what Decode would refuse.
    if (data.carData.size() != size_t(GameData::kGunCount))
        throw Error("GameData.carData holds " + std::to_string(data.carData.size()) +
                    " entries, not " + std::to_string(GameData::kGunCount) + "; not written");
    NrbfWriter w;
    w.header(kRootId);
    w.library(kLibraryId, kLibraryName);

    auto members = membersOf(kGameDataFields);
    members.push_back(
        {kCarDataArray, BinaryType::Class, PrimitiveType::Null, "CarData[]", kLibraryId});
    w.classWithMembersAndTypes(kRootId, "GameData", members, kLibraryId);
    for (const auto& f : kGameDataFields) writeValue(w, f, data);
    // Only the array's id goes here, as the value of the last member; this matches carData being
    // pushed last onto the member list. The array itself follows as its own record.
    w.memberReference(kArrayId);

    w.classArray(kArrayId, GameData::kGunCount, "CarData", kLibraryId);
    for (int i = 0; i < GameData::kGunCount; ++i) w.memberReference(kFirstCarId + i);

    auto carMembers = membersOf(kCarDataFields);
    for (int i = 0; i < GameData::kGunCount; ++i) {
        // Only the first car carries names and types. The others point to its id for them, so it
        // has to be written before them.
        if (i == 0)
            w.classWithMembersAndTypes(kFirstCarId, "CarData", carMembers, kLibraryId);
        else
            w.classWithId(kFirstCarId + i, kFirstCarId);
        for (const auto& f : kCarDataFields) writeValue(w, f, data.carData[size_t(i)]);
    }
    w.messageEnd();
    return w.take();
}

GameData GameDataCodec::Decode(std::span<const uint8_t> bytes) {
    const nrbf::Graph g = NrbfReader::Read(bytes);
    const nrbf::Object* root = g.find(g.rootId);
    if (root->kind != nrbf::Object::Kind::Class)
        throw Error("the root object is not a class instance, not a GameData");
    if (root->className() != "GameData")
        throw Error("the root object is of class \"" + root->className() + "\", not GameData");

    GameData data;
    readFields(*root, "GameData", kGameDataFields, data);

    const Value* cars = root->member(kCarDataArray);
    if (!cars) throw Error("GameData.carData is missing");
    if (cars->kind == Value::Kind::Null) throw Error("GameData.carData is null");
    if (cars->kind != Value::Kind::Reference) throw Error("GameData.carData is not an array");
    // Every reference was checked to resolve; a cycle back to the root is
    // caught here before the type checks give a vaguer message.
    if (cars->ref == g.rootId) throw Error("cycle: GameData.carData refers back to the GameData");
    const nrbf::Object* arr = g.find(cars->ref);
    if (arr->kind != nrbf::Object::Kind::Array || arr->rank != 1 || arr->lowerBound != 0 ||
        arr->elementType == BinaryType::Primitive || arr->elementType == BinaryType::String)
        throw Error("GameData.carData is not a one-dimensional, zero-based array of objects");
    // Checked before the loop, because data.carData has kGunCount entries and is indexed with the
    // array's own index.
    if (arr->values.size() != size_t(GameData::kGunCount))
        throw Error("GameData.carData holds " + std::to_string(arr->values.size()) +
                    " entries, not " + std::to_string(GameData::kGunCount));

    for (size_t i = 0; i < arr->values.size(); ++i) {
        const std::string at = "GameData.carData[" + std::to_string(i) + "]";
        const Value& v = arr->values[i];
        if (v.kind == Value::Kind::Null) throw Error(at + " is null");
        if (v.kind != Value::Kind::Reference) throw Error(at + " is not a CarData");
        if (v.ref == g.rootId || v.ref == arr->id)
            throw Error("cycle: " + at + " refers back to its own holder");
        const nrbf::Object* car = g.find(v.ref);
        if (car->kind != nrbf::Object::Kind::Class || car->className() != "CarData")
            throw Error(at + " is not a CarData");
        // Entries are matched by position, not by GunId. Two entries that refer to the same object
        // are not refused here; each gets its own copy of the values.
        readFields(*car, at, kCarDataFields, data.carData[i]);
    }
    return data;
}
