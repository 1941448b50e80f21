#pragma once
// Reads and writes JSON texts of the form {"Items": [ ... ]}, one object per
// record, keys named after the record's fields. Used for the gun catalogue.
//
// FromJson: a key that is absent leaves its field at 0 (an array field empty);
// a key that matches no field is ignored; a missing "Items" gives an empty
// list. Malformed JSON or a value of the wrong type throws JsonHelper::Error
// naming the place, e.g. `Items[2].AdsPrice: expected an integer, got "x"`.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class Cars;

class JsonHelper {
  public:
    class Error : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    template <class T>
    static std::vector<T> FromJson(std::string_view json);

    // Wraps the array as "Items"; compact, or indented when prettyPrint is set.
    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false);
};

template <>
std::vector<Cars> JsonHelper::FromJson<Cars>(std::string_view json);
template <>
std::string JsonHelper::ToJson<Cars>(const std::vector<Cars>& array, bool prettyPrint);
