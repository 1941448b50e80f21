/*
 * Decodes a byte string into a graph of objects in a single forward pass and throws at the first
 * thing that does not fit. Control starts in run, which hands each top-level object to
 * objectRecord; that registers the object and reads its values through classValues or arrayValues,
 * which come back to objectRecord for objects written inline. The methods share one read position,
 * the growing graph and the tables of class metadata and libraries. Metadata and libraries must
 * come before their use, while object references may point forward.
 */
#include "game/data/NrbfReader.hpp"

#include <string>
#include <unordered_set>

using nrbf::ArrayShape;
using nrbf::BinaryType;
using nrbf::ClassMeta;
using nrbf::Error;
using nrbf::Graph;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::RecordType;
using nrbf::Value;

namespace {

// Good for one run: the position only moves forward and run gives its graph away. in_ is a view,
// so the bytes must stay alive during parsing; the graph holds its own copies of names and texts.
class Parser {
  public:
    Parser(std::span<const uint8_t> bytes, const nrbf::Limits& limits) : in_(bytes), lim_(limits) {}

    Graph run() {
        if (in_.empty()) fail(0, "empty file");
        if (in_[0] != uint8_t(RecordType::SerializedStreamHeader))
            fail(0, "not an object graph: the file does not start with a header record");
        what_ = "SerializedStreamHeader";
        pos_ = 1;
        g_.rootId = i32();
        i32();  // header id: unused
        int32_t major = i32(), minor = i32();
        if (major != 1 || minor != 0)
            fail(1, "unsupported format version " + std::to_string(major) + "." +
                        std::to_string(minor));

        for (;;) {
            size_t at = pos_;
            what_ = "record";
            uint8_t rt = u8();
            if (rt == uint8_t(RecordType::MessageEnd)) break;
            if (rt == uint8_t(RecordType::BinaryLibrary)) {
                library(at);
                continue;
            }
            if (!isObjectRecord(rt)) {
                if (isKnown(rt))
                    fail(at, std::string(nrbf::name(RecordType(rt))) +
                                 " record where an object was expected");
                fail(at, "unknown record type " + std::to_string(rt));
            }
            objectRecord(rt, at);
        }
        if (pos_ != in_.size())
            fail(pos_, std::to_string(in_.size() - pos_) + " bytes after the message end");

        // Left until the end because an object may refer to one written later. refs_ is in reading
        // order, so the first dangling reference is the one reported.
        for (const auto& [at, id] : refs_)
            if (!g_.index.count(id)) fail(at, "reference to unknown object " + std::to_string(id));
        if (!g_.index.count(g_.rootId))
            fail(1, "the root object " + std::to_string(g_.rootId) + " is not in the file");
        return std::move(g_);
    }

  private:
    [[noreturn]] void fail(size_t at, const std::string& msg) const {
        throw Error("byte " + std::to_string(at) + ": " + msg);
    }

    // The subtraction cannot wrap because pos_ never passes the end. Testing pos_ + n instead
    // could overflow for a huge n.
    void need(size_t n) const {
        if (in_.size() - pos_ < n)
            fail(pos_, "truncated " + std::string(what_) + " (needs " + std::to_string(n) +
                           " bytes, " + std::to_string(in_.size() - pos_) + " left)");
    }
    size_t left() const { return in_.size() - pos_; }

    uint8_t u8() {
        need(1);
        return in_[pos_++];
    }
    // Builds the value from the lowest byte up, whatever the byte order of the machine: 2C 01
    // gives 0x2C | 0x01 << 8 = 300. Nothing is sign-extended.
    uint64_t le(int n) {
        need(size_t(n));
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t(in_[pos_ + i]) << (8 * i);
        pos_ += size_t(n);
        return v;
    }
    int32_t i32() { return int32_t(uint32_t(le(4))); }

    // A count read from the file: non-negative and within what the rest of
    // the file could hold at `perItem` bytes each.
    int32_t count(const char* of, size_t perItem) {
        size_t at = pos_;
        int32_t n = i32();
        if (n < 0) fail(at, std::string("negative ") + of + " " + std::to_string(n));
        // Dividing the bytes left avoids overflow of n * perItem. With 10 bytes left and perItem
        // 1, a count of 11 is refused. A perItem of 0 switches the test off, which array lengths
        // need because one short null run can stand for many elements.
        if (perItem && size_t(n) > left() / perItem)
            fail(at, std::string(of) + " " + std::to_string(n) + " runs past the end of the file");
        return n;
    }

    // Reads a length and then that many bytes. The length holds seven bits per byte, lowest group
    // first, and a set top bit says that another byte follows: AC 02 gives 0x2C + (2 << 7) = 300.
    std::string lps() {
        size_t at = pos_;
        uint32_t n = 0;
        for (int i = 0;; ++i) {
            uint8_t b = u8();
            // The fifth byte may add only bits 28 to 30, which keeps the length within 2147483647.
            // The mask also covers the continuation bit, so the loop ends after five bytes at the
            // latest.
            if (i == 4 && (b & 0xf8)) fail(at, "invalid string length prefix");
            n |= uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (n > left())
            fail(at, "string length " + std::to_string(n) + " runs past the end of the file");
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
    }

    // Draws on one budget for the whole graph. cells_ never exceeds maxCells, so the subtraction
    // cannot wrap. With a limit of 262144 and 262000 spent, 144 more fit and 145 fail.
    void spend(size_t cells, size_t at) {
        if (cells > lim_.maxCells - cells_)
            fail(at, "too many members or array elements (limit " + std::to_string(lim_.maxCells) +
                         ")");
        cells_ += cells;
    }

    static bool isKnown(uint8_t rt) { return rt <= 17 || rt == 21 || rt == 22; }
    static bool isObjectRecord(uint8_t rt) {
        return (rt >= 1 && rt <= 7) || (rt >= 15 && rt <= 17);
    }
    static bool validPrimitive(uint8_t p) { return p >= 1 && p <= 16 && p != 4; }

    PrimitiveType primitiveType(const char* where) {
        size_t at = pos_;
        uint8_t p = u8();
        if (!validPrimitive(p))
            fail(at, std::string("invalid primitive type ") + std::to_string(p) + " in " + where);
        return PrimitiveType(p);
    }

    // The payload has no tag of its own, so t alone decides how many bytes are consumed. Bits are
    // stored raw: an Int16 of -1 is 0xFFFF here, and the user of the value must apply the sign or
    // the floating-point format according to type.
    Value primitive(PrimitiveType t) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.type = t;
        switch (t) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                v.bits = le(1);
                break;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                v.bits = le(2);
                break;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                v.bits = le(4);
                break;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                v.bits = le(8);
                break;
            case PrimitiveType::Char: {
                // One UTF-8 encoded character.
                size_t at = pos_;
                uint8_t lead = u8();
                // The lead byte gives the length: C3 starts with the bits 110, so one more byte
                // follows; E2 means two more and F0 three. A continuation byte such as 80 in this
                // place matches no pattern and gives -1.
                int extra = lead < 0x80         ? 0
                            : (lead >> 5) == 6  ? 1
                            : (lead >> 4) == 14 ? 2
                            : (lead >> 3) == 30 ? 3
                                                : -1;
                if (extra < 0) fail(at, "invalid Char value");
                v.bits = lead;
                for (int i = 1; i <= extra; ++i) {
                    uint8_t b = u8();
                    if ((b & 0xc0) != 0x80) fail(at, "invalid Char value");
                    // Packs the encoded bytes in file order, not the code point: C3 A9 becomes
                    // 0xA9C3.
                    v.bits |= uint64_t(b) << (8 * i);
                }
                break;
            }
            case PrimitiveType::Decimal:
                lps();
                break;  // kept as text in the file; not needed here
            default:
                fail(pos_, "primitive type " + std::string(nrbf::name(t)) + " cannot hold a value");
        }
        return v;
    }

    void library(size_t at) {
        what_ = "BinaryLibrary";
        int32_t id = i32();
        lps();  // the name does not matter to us
        if (!libraries_.insert(id).second)
            fail(at, "library id " + std::to_string(id) + " defined twice");
    }

    void libraryRef(const char* where) {
        size_t at = pos_;
        int32_t id = i32();
        if (!libraries_.count(id))
            fail(at, std::string(where) + " refers to library " + std::to_string(id) +
                         " that is not defined before it");
    }

    // Registers an object id; returns its slot.
    size_t define(int32_t id, Object::Kind kind, size_t at) {
        if (g_.index.count(id)) fail(at, "object id " + std::to_string(id) + " defined twice");
        // The id maps to the position the object is about to get, so this must come before
        // push_back. Callers keep the slot rather than a reference, because the vector may move
        // its objects when nested ones are added.
        g_.index.emplace(id, g_.objects.size());
        Object o;
        o.kind = kind;
        o.id = id;
        g_.objects.push_back(std::move(o));
        return g_.objects.size() - 1;
    }

    // Reads the class name and the member names. A name takes at least its one-byte length, hence
    // perItem 1 for the count. The members are charged here for the first object of the class;
    // later objects sharing the metadata are charged in the ClassWithId case.
    std::shared_ptr<ClassMeta> classInfo(size_t at) {
        auto meta = std::make_shared<ClassMeta>();
        meta->name = lps();
        int32_t n = count("member count", 1);
        spend(size_t(n), at);
        std::unordered_set<std::string> seen;
        meta->members.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            size_t nameAt = pos_;
            meta->members.push_back(lps());
            if (!seen.insert(meta->members.back()).second)
                fail(nameAt,
                     "member \"" + meta->members.back() + "\" listed twice in class " + meta->name);
        }
        return meta;
    }

    // The file lists the type bytes of all members first and then the extra information for all of
    // them, so the two loops cannot be merged. An Int32 member followed by a String member is
    // written as 00 01 08.
    void memberTypes(ClassMeta& meta) {
        size_t n = meta.members.size();
        need(n);
        meta.typed = true;
        meta.types.resize(n);
        meta.primitives.assign(n, PrimitiveType::Null);
        for (size_t i = 0; i < n; ++i) {
            size_t at = pos_;
            uint8_t b = u8();
            if (b > 7)
                fail(at, "invalid member type " + std::to_string(b) + " for " + meta.name + "." +
                             meta.members[i]);
            meta.types[i] = BinaryType(b);
        }
        for (size_t i = 0; i < n; ++i) typeInfo(meta.types[i], &meta.primitives[i], nullptr);
    }

    // The additional type information that follows a binary type.
    void typeInfo(BinaryType t, PrimitiveType* prim, std::string* cls) {
        // The bytes are consumed even when the caller passes a null pointer for the result, since
        // the next field follows directly. The types under default carry nothing extra.
        switch (t) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                PrimitiveType p = primitiveType("member type");
                if (prim) *prim = p;
                break;
            }
            case BinaryType::SystemClass: {
                std::string s = lps();
                if (cls) *cls = std::move(s);
                break;
            }
            case BinaryType::Class: {
                std::string s = lps();
                if (cls) *cls = std::move(s);
                libraryRef("class type");
                break;
            }
            default:
                break;
        }
    }

    // One member value or array element written as a record. A run of nulls
    // is only allowed in arrays; its length is returned through nullRun.
    Value recordValue(int depth, int32_t* nullRun) {
        for (;;) {
            size_t at = pos_;
            what_ = "record";
            uint8_t rt = u8();
            switch (RecordType(rt)) {
                case RecordType::BinaryLibrary:
                    library(at);
                    continue;
                case RecordType::MemberPrimitiveTyped: {
                    what_ = "MemberPrimitiveTyped";
                    return primitive(primitiveType("MemberPrimitiveTyped"));
                }
                case RecordType::MemberReference: {
                    what_ = "MemberReference";
                    Value v;
                    v.kind = Value::Kind::Reference;
                    v.ref = i32();
                    refs_.emplace_back(at, v.ref);
                    return v;
                }
                case RecordType::ObjectNull:
                    return Value{};
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    what_ = nrbf::name(RecordType(rt));
                    // classValues passes nullptr because each member takes exactly one value, and
                    // a run would upset the pairing with the names.
                    if (!nullRun) fail(at, "a run of nulls outside an array");
                    int32_t n = rt == 13 ? int32_t(u8()) : i32();
                    // Zero is refused so that arrayValues can tell a run from a single value by a
                    // nonzero count; a lone ObjectNull leaves the count at 0.
                    if (n < 1) fail(at, "null run of length " + std::to_string(n));
                    *nullRun = n;
                    return Value{};
                }
                default:
                    break;
            }
            if (!isObjectRecord(rt)) {
                if (isKnown(rt))
                    fail(at, std::string(nrbf::name(RecordType(rt))) + " record inside an object");
                fail(at, "unknown record type " + std::to_string(rt));
            }
            // Inline objects recurse through objectRecord, so the cap bounds the call stack.
            // Top-level objects have depth 0; with a cap of 64, an object at depth 64 is still
            // read but may not hold another inline.
            if (depth >= lim_.maxDepth) fail(at, "objects nested too deeply");
            Value v;
            v.kind = Value::Kind::Reference;
            // The nested object becomes an entry of its own in the graph and the parent keeps just
            // its id, as for a MemberReference. It needs no entry in refs_, since objectRecord has
            // defined the id.
            v.ref = objectRecord(rt, at, depth + 1);
            return v;
        }
    }

    // Fills a local list and stores it at the end, because reading a member may add objects and
    // move the one in slot. Values follow the order of meta.members, which ties each to its name.
    // Without types, each member is read as a record.
    void classValues(size_t slot, const ClassMeta& meta, int depth) {
        std::vector<Value> values;
        values.reserve(meta.members.size());
        for (size_t i = 0; i < meta.members.size(); ++i) {
            if (meta.typed && meta.types[i] == BinaryType::Primitive) {
                what_ = "member value";
                values.push_back(primitive(meta.primitives[i]));
            } else {
                values.push_back(recordValue(depth, nullptr));
            }
        }
        g_.objects[slot].values = std::move(values);
    }

    void arrayValues(size_t slot, size_t length, BinaryType elem, PrimitiveType prim, int depth,
                     size_t at) {
        spend(length, at);
        std::vector<Value> values;
        if (elem == BinaryType::Primitive) {
            // Every element takes at least one byte.
            if (length > left())
                fail(at,
                     "array length " + std::to_string(length) + " runs past the end of the file");
            values.reserve(length);
            what_ = "array element";
            for (size_t i = 0; i < length; ++i) values.push_back(primitive(prim));
        } else {
            // No reserve here: the list grows only as records arrive. With length 5 and two values
            // read, a null run of 3 completes the array and a run of 4 is refused.
            while (values.size() < length) {
                int32_t run = 0;
                Value v = recordValue(depth, &run);
                if (run) {
                    if (size_t(run) > length - values.size())
                        fail(at, "null run overruns the array");
                    values.insert(values.end(), size_t(run), Value{});
                } else {
                    values.push_back(v);
                }
            }
        }
        g_.objects[slot].values = std::move(values);
    }

    // Reads the object record whose type byte was at `at`; returns its id.
    int32_t objectRecord(uint8_t rt, size_t at, int depth = 0) {
        const RecordType type = RecordType(rt);
        what_ = nrbf::name(type);
        switch (type) {
            // Shares the member list of an earlier object instead of repeating it. Later records
            // may in turn name this object's id as their source.
            case RecordType::ClassWithId: {
                int32_t id = i32();
                size_t metaAt = pos_;
                int32_t metaId = i32();
                auto it = metas_.find(metaId);
                if (it == metas_.end())
                    fail(metaAt, "ClassWithId refers to class metadata " + std::to_string(metaId) +
                                     " that is not defined before it");
                size_t slot = define(id, Object::Kind::Class, at);
                g_.objects[slot].meta = it->second;
                metas_[id] = it->second;
                spend(it->second->members.size(), at);
                classValues(slot, *it->second, depth);
                return id;
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                int32_t id = i32();
                auto meta = classInfo(at);
                if (type == RecordType::SystemClassWithMembersAndTypes ||
                    type == RecordType::ClassWithMembersAndTypes)
                    memberTypes(*meta);
                if (type == RecordType::ClassWithMembers ||
                    type == RecordType::ClassWithMembersAndTypes)
                    libraryRef(nrbf::name(type));
                size_t slot = define(id, Object::Kind::Class, at);
                g_.objects[slot].meta = meta;
                // Registered before the values are read, because a member may hold an inline
                // object of the same class that refers to this id for its metadata.
                metas_[id] = meta;
                classValues(slot, *meta, depth);
                return id;
            }
            case RecordType::BinaryObjectString: {
                int32_t id = i32();
                std::string s = lps();
                size_t slot = define(id, Object::Kind::String, at);
                g_.objects[slot].text = std::move(s);
                return id;
            }
            case RecordType::BinaryArray: {
                int32_t id = i32();
                size_t shapeAt = pos_;
                uint8_t shape = u8();
                if (shape > 5) fail(shapeAt, "invalid array kind " + std::to_string(shape));
                size_t rankAt = pos_;
                int32_t rank = i32();
                if (rank < 1 || rank > lim_.maxRank)
                    fail(rankAt, "array rank " + std::to_string(rank) + " out of range");
                if (ArrayShape(shape) == ArrayShape::Single ||
                    ArrayShape(shape) == ArrayShape::SingleOffset ||
                    ArrayShape(shape) == ArrayShape::Jagged ||
                    ArrayShape(shape) == ArrayShape::JaggedOffset) {
                    if (rank != 1) fail(rankAt, "a single or jagged array must have rank 1");
                }
                // Multiplies the lengths of all dimensions into one flat element count, 3 by 4
                // giving 12. Dividing the limit avoids overflow: with 262144, a length of 512
                // after 1024 is refused because 1024 > 262144 / 512 = 512. A zero length skips the
                // division and makes the total 0.
                size_t total = 1;
                for (int32_t r = 0; r < rank; ++r) {
                    size_t lenAt = pos_;
                    int32_t n = i32();
                    if (n < 0) fail(lenAt, "negative array length " + std::to_string(n));
                    if (n && total > lim_.maxCells / size_t(n))
                        fail(lenAt, "array too large (limit " + std::to_string(lim_.maxCells) +
                                        " elements)");
                    total *= size_t(n);
                }
                int32_t lower = 0;
                // Kinds 3 to 5 carry one lower bound per dimension. All are read to keep the
                // position right, but only the first is kept.
                if (shape >= 3)
                    for (int32_t r = 0; r < rank; ++r) {
                        int32_t b = i32();
                        if (r == 0) lower = b;
                    }
                size_t typeAt = pos_;
                uint8_t et = u8();
                if (et > 7) fail(typeAt, "invalid array element type " + std::to_string(et));
                PrimitiveType prim = PrimitiveType::Null;
                std::string cls;
                typeInfo(BinaryType(et), &prim, &cls);
                size_t slot = define(id, Object::Kind::Array, at);
                // Use this reference only before arrayValues, which may grow the vector and leave
                // it dangling.
                Object& o = g_.objects[slot];
                o.rank = rank;
                o.lowerBound = lower;
                o.elementType = BinaryType(et);
                o.elementClass = std::move(cls);
                arrayValues(slot, total, BinaryType(et), prim, depth, at);
                return id;
            }
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                int32_t id = i32();
                int32_t n = count("array length", 0);
                BinaryType et = type == RecordType::ArraySinglePrimitive ? BinaryType::Primitive
                                : type == RecordType::ArraySingleObject  ? BinaryType::Object
                                                                         : BinaryType::String;
                PrimitiveType prim = PrimitiveType::Null;
                if (et == BinaryType::Primitive) prim = primitiveType("ArraySinglePrimitive");
                size_t slot = define(id, Object::Kind::Array, at);
                g_.objects[slot].elementType = et;
                arrayValues(slot, size_t(n), et, prim, depth, at);
                return id;
            }
            default:
                break;
        }
        fail(at, "unexpected record type " + std::to_string(rt));
    }

    std::span<const uint8_t> in_;
    nrbf::Limits lim_;
    size_t pos_ = 0;
    size_t cells_ = 0;
    // Names the thing being read for the truncation message in need. Nested records overwrite it,
    // so classValues sets it again before each primitive member.
    const char* what_ = "record";
    Graph g_;
    // Keyed by object id, as metadata has no id of its own and is found through an object that
    // uses it.
    std::unordered_map<int32_t, std::shared_ptr<const ClassMeta>> metas_;
    std::unordered_set<int32_t> libraries_;
    std::vector<std::pair<size_t, int32_t>> refs_;  // (offset, target id)
};

}  // namespace

Graph NrbfReader::Read(std::span<const uint8_t> bytes, const nrbf::Limits& limits) {
    return Parser(bytes, limits).run();
}
