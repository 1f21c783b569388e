// The text of a JSON return read into a document, as the library parses it, except that an
// object naming one key twice is refused rather than left to keep one of the two values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tool/field_values.h"

namespace de91::tool {

// A JSON text read into a flat list of its values in text order, each container followed by
// its members (a key, then the value) or elements. A text the strict reader leaves to the
// library (a byte order mark, deep nesting) is held as the library's document instead.
class JsonDocument {
 public:
  enum class Kind : uint8_t { null, no, yes, integer, whole, real, text, key, array, object };
  static_assert(Kind::object > Kind::array && Kind::array > Kind::key);
  // Left unset when made, as the reader sets every member of each token it writes.
  struct Token {
    Kind kind;
    bool decoded;   // a text with escapes, decoded apart from the source
    uint32_t size;  // a text's bytes, an array's elements, an object's members
    // No token has both a place and a number.
    union {
      uint32_t at;  // a text's first byte; a container's end, past its values
      union {
        int64_t integer;
        uint64_t whole;
        double real;
      } number;
    };
  };

  // One value of the document, or none (a member an object does not have).
  class Value {
   public:
    Value() = default;
    Value(const JsonDocument* doc, uint32_t at) : doc_(doc), at_(at) {}
    bool present() const { return doc_ != nullptr; }
    Kind kind() const { return present() ? token().kind : Kind::null; }
    bool is_null() const { return kind() == Kind::null; }
    bool is_object() const { return kind() == Kind::object; }
    bool is_array() const { return kind() == Kind::array; }
    bool is_string() const { return kind() == Kind::text; }
    bool is_integer() const { return kind() == Kind::integer || kind() == Kind::whole; }
    bool is_unsigned() const { return kind() == Kind::whole; }
    std::string_view text() const { return doc_->text_of(token()); }
    int64_t integer() const { return token().number.integer; }
    uint64_t whole() const { return token().number.whole; }
    double real() const { return token().number.real; }
    uint32_t size() const { return present() ? token().size : 0; }
    // The member of an object under `key`, none when it has none.
    Value member(std::string_view key) const;
    // Calls visit(key, value) for each member of an object in turn while it returns true;
    // false when a call returned false.
    template <class Visit>
    bool each_member(Visit&& visit) const {
      uint32_t i = at_ + 1;
      for (uint32_t k = 0, n = size(); k < n; ++k) {
        if (!visit(doc_->text_of(doc_->tokens_[i]), Value(doc_, i + 1))) return false;
        i = doc_->after(i + 1);
      }
      return true;
    }
    // Calls visit(index, element) for each element of an array in turn, as each_member.
    template <class Visit>
    bool each_element(Visit&& visit) const {
      uint32_t i = at_ + 1;
      for (uint32_t k = 0, n = size(); k < n; ++k) {
        if (!visit(static_cast<size_t>(k), Value(doc_, i))) return false;
        i = doc_->after(i);
      }
      return true;
    }

   private:
    const Token& token() const { return doc_->tokens_[at_]; }
    const JsonDocument* doc_ = nullptr;
    uint32_t at_ = 0;
  };

  // The whole document's value; none when nothing has been read.
  Value root() const { return tokens_used_ == 0 ? Value() : Value(this, 0); }
  // The library's document when the text was left to it.
  const json* library() const { return from_library_ ? &library_ : nullptr; }

 private:
  friend class JsonReader;
  friend bool parse_json(const std::string& text, json& doc, std::string& error);
  friend bool parse_json(const std::string& text, JsonDocument& doc, std::string& error);
  friend bool read_json_file(const std::string& path, JsonDocument& doc, std::string& error);
  // Reads source_ into the document; false with the reason as parse_json.
  bool read_source(std::string& error);
  std::string_view text_of(const Token& t) const {
    return {(t.decoded ? chars_ : source_).data() + t.at, t.size};
  }
  // The token past value i and its members or elements; the containers are the last kinds.
  uint32_t after(uint32_t i) const {
    const Token& t = tokens_[i];
    return t.kind >= Kind::array ? t.at : i + 1;
  }
  std::unique_ptr<Token[]> tokens_;
  size_t tokens_room_ = 0;    // the tokens tokens_ has room for
  uint32_t tokens_used_ = 0;  // the tokens read
  std::string source_;  // the text, which holds the texts without escapes
  std::string chars_;   // the texts with escapes, decoded
  bool from_library_ = false;
  json library_;
};

// Parses `text` into `doc`; false with the reason when it is not JSON, or when an object in it
// holds a key twice (named with the place of the object, such as "forms[0].fields").
bool parse_json(const std::string& text, json& doc, std::string& error);
bool parse_json(const std::string& text, JsonDocument& doc, std::string& error);
// The same for the text of a file; false with "cannot read the file: " and the reason when it
// cannot be read.
bool read_json_file(const std::string& path, JsonDocument& doc, std::string& error);

}  // namespace de91::tool
