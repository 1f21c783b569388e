// The return in memory (the instance table, the value records and flag bytes of every instance)
// as JSON, and back. A form's fields go by their record field names ("line2", "lamt[3]"); a
// field stored in the same place as an earlier one of the same form (a LIST's header, repeated
// on every page) appears once.
#pragma once

#include <cstdio>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/value_records.h"
#include "tool/json_input.h"
#include "tool/field_values.h"

namespace de91::tool {

// The description and every field of every instance, in instance order, then the trailer's four
// bytes ("trailer", hexadecimal, when one is not 0); false with the reason when an instance's
// values cannot be brought into memory.
bool return_to_json(json& out, std::string& error);
// What follows "forms" in a written return: the whole-dollar setting when it is on, the summary
// results, the passes run (none when negative).
struct JsonTail {
  bool whole_dol = false;
  bool results = false;
  int passes = -1;
};
// What the walks over the return learn of each form type from its screen the first time they
// bring it to the front: the place, type letter, width and name of every bound field. Later
// walks given the same layouts read the values straight from the value areas, without bringing
// each instance's screen in; a set of layouts holds only while the form screens stay the same.
struct FormLayouts {
  struct Slot {
    const char* name = nullptr;  // the record field's name
    int index = -1;              // its element, -1 for a plain field
    const char* key = nullptr;   // its key as written with an indent: "name[3]": and a blank
    uint8_t key_len = 0;
    uint32_t offset = 0;         // in the type's value record
    uint16_t field = 0;
    char type = 'A';
    uint8_t len = 0;
    bool repeat = false;  // stored in the same place as an earlier field
  };
  struct Type {
    bool known = false;
    std::vector<Slot> slots;
    uint32_t value_span = 0;  // the bytes of its value record
    uint16_t flag_span = 0;   // its flag bytes, one for each field the slots may stand for
  };
  Type types[kFormTypes];
};

// What the change check between passes compares: the description, the summary results and, for
// each instance a walk brings in, its row, the bytes of its value record and its flag bytes,
// copied rather than packed. Two states taken with the same layouts are the same exactly when
// the two return_values packings would be equal.
class ReturnState {
 public:
  // Walks the return as return_values does; false with the reason as it.
  bool take(FormLayouts& layouts, std::string& error);
  bool same_as(const ReturnState& other, const FormLayouts& layouts) const;

 private:
  struct Entry {
    int type = 0;
    int copy = 0;
    bool parent = false;  // an instance after the first on a valid parent type
    int supf = 0, supc = 0, supl = 0, supl2 = 0;
    size_t values = 0;  // where its value bytes, then its flag bytes, begin in bytes_
  };
  bool same_entry(const Entry& a, const ReturnState& other, const Entry& b,
                  const FormLayouts::Type& lay) const;
  // n more bytes at the end of bytes_, left as they are; where they begin.
  char* extend(size_t n);
  std::vector<Entry> entries_;
  std::unique_ptr<char[]> bytes_;  // the description and the results, then each entry's bytes
  size_t size_ = 0;                // the bytes taken
  size_t room_ = 0;                // the bytes bytes_ holds
};

// Appends the return in memory to `out` as return_to_json and the tail would be dumped with an
// indent of two spaces, byte for byte, without building the document; false with the reason
// when an instance's values cannot be brought into memory.
bool write_return_json(std::string& out, const JsonTail& tail, std::string& error);
bool write_return_json(std::string& out, const JsonTail& tail, FormLayouts& layouts,
                       std::string& error);
// The same written straight to a stream, with a line end after it; `one_line` writes it compact,
// as the library dumps it without an indent.
bool write_return_json(FILE* out, const JsonTail& tail, FormLayouts& layouts, std::string& error,
                       bool one_line = false);
// Every value return_to_json and results_json hold, packed so that two packings are equal
// exactly when the two documents are; false with the reason as return_to_json.
bool return_values(std::string& out, std::string& error);
bool return_values(std::string& out, FormLayouts& layouts, std::string& error);
// The summary results of the main form ("tottax", "overpaid", ...).
json results_json();
// Replaces the return in memory by the one `doc` describes, adding each form as the program
// would and linking it to its parent, and takes its trailer (0 when it names none); false with a
// message naming the offending record or key.
bool return_from_json(const json& doc, std::string& error);
bool return_from_json(const JsonDocument& doc, std::string& error);
// The whole-dollar setting a JSON return asks for ('Y' or 'N', 'N' when it has none); false
// when its value is something else.
bool whole_dollars_of(const json& doc, char& setting, std::string& error);
bool whole_dollars_of(const JsonDocument& doc, char& setting, std::string& error);

}  // namespace de91::tool
