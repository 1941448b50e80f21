/*
 * Turns record and primitive type codes into printable names and answers lookups in a decoded
 * graph. A caller gets from an object id to its Object through Graph::find, then to a field
 * through Object::member, whose Value may carry another id in ref to be looked up the same way.
 * Nothing here changes the graph. The pointers handed out lead into its own vectors, so they hold
 * only while the graph lives and those vectors are not resized.
 */
#include "game/data/Nrbf.hpp"

namespace nrbf {

const char* name(RecordType t) {
    switch (t) {
        case RecordType::SerializedStreamHeader:
            return "SerializedStreamHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    // Reached by a value that is no enumerator, such as 18 cast from a raw byte, since the codes
    // jump from 17 to 21.
    return "unknown";
}

const char* name(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    // Codes 0 and 4 have no enumerator and end here.
    return "unknown";
}

const std::string& Object::className() const {
    static const std::string none;
    // The result is a reference, so an object without metadata needs an empty string that outlives
    // the call; hence the static.
    return meta ? meta->name : none;
}

const Value* Object::member(const std::string& name) const {
    if (!meta) return nullptr;
    // Names and values match by position. Stopping at the shorter list means that with three names
    // and two values the third name counts as absent instead of being read past the end.
    for (size_t i = 0; i < meta->members.size() && i < values.size(); ++i)
        if (meta->members[i] == name) return &values[i];
    return nullptr;
}

const Object* Graph::find(int32_t id) const {
    auto it = index.find(id);
    // The index stores positions, not pointers, so it stays valid when objects grows and
    // reallocates; reordering or erasing objects would require rebuilding it.
    return it == index.end() ? nullptr : &objects[it->second];
}

}  // namespace nrbf
