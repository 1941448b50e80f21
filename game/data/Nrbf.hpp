#pragma once
// The object-graph file format of the save file (MS-NRBF, the .NET binary
// formatter's format): record and type codes, and the decoded graph that
// NrbfReader produces and GameDataCodec maps onto GameData.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class ArrayShape : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

const char* name(RecordType t);
const char* name(PrimitiveType t);

// Any reason a byte string is not a valid graph; the message says where.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A member value or array element.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Null;
    uint64_t bits = 0;  // little-endian payload of fixed-size primitives
    int32_t ref = 0;    // object id for references
};

// Member names (and types, when the class record carried them) of a class,
// shared by every object that refers to the same metadata.
struct ClassMeta {
    std::string name;
    std::vector<std::string> members;
    bool typed = false;
    std::vector<BinaryType> types;          // when typed
    std::vector<PrimitiveType> primitives;  // per member, for Primitive types
};

struct Object {
    enum class Kind : uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    int32_t id = 0;
    std::shared_ptr<const ClassMeta> meta;  // classes
    std::vector<Value> values;              // class members, or array elements
    std::string text;                       // strings
    // Arrays:
    int32_t rank = 1;
    int32_t lowerBound = 0;  // of the first dimension
    BinaryType elementType = BinaryType::Object;
    std::string elementClass;  // when elementType is Class or SystemClass

    const std::string& className() const;
    // The member of that name, or nullptr.
    const Value* member(const std::string& name) const;
};

struct Graph {
    int32_t rootId = 0;
    std::vector<Object> objects;
    std::unordered_map<int32_t, size_t> index;  // object id -> objects[]

    const Object* find(int32_t id) const;
};

// Caps that keep a hostile file from making the reader allocate much more
// than its own size.
struct Limits {
    size_t maxCells = 1u << 18;  // members plus array elements over the whole graph
    int maxDepth = 64;           // nesting of objects written inline
    int maxRank = 32;
};

}  // namespace nrbf
