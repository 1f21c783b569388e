/*
 * Drives the program's own form functions on its global state and reads the results back by field
 * name. Record field lists turn a name into an address, while binding lists turn it into the
 * number used for flags and list entries. Types 1 and 2 live in fMA1 and the others take turns in
 * u, so a copy has to be opened before its fields are touched. The values seen right after a form
 * is added are kept as the baseline for later comparison.
 */
#include "whole_return.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "calc/calc.h"
#include "editor/editor.h"
#include "screen/screen.h"

namespace de91::test {

namespace {

// The default, a null list with count 0, stands for a type without a record; loops over it do
// nothing.
struct FieldList {
  const RecordField* list = nullptr;
  int count = 0;
};

template <typename Rec>
FieldList fields_of() {
  return {record_fields<Rec>::list, static_cast<int>(std::size(record_fields<Rec>::list))};
}

FieldList record_of(int t) {
  switch (t) {
    case 1:
    case 2: return fields_of<xMA1>();
    case 3: return fields_of<xMABD>();
    case 4: return fields_of<xMAF625>();
    case 5: return fields_of<xMAF12>();
    case 6: return fields_of<xMAE1>();
    case 7: return fields_of<xMAE2>();
    case 8: return fields_of<xMAE3>();
    case 9: return fields_of<xMANTSL>();
    case 10: return fields_of<xMABDNR>();
    case 11: return fields_of<xMARDNR>();
    case 12: return fields_of<xMAENR1>();
    case 13: return fields_of<xMAENR2>();
    case 14: return fields_of<xMAENR3>();
    case 15: return fields_of<xMANTSLNR>();
    case 16: return fields_of<xMAEBED>();
    case 17: return fields_of<xMA2210>();
    case 18: return fields_of<xLIST>();
    case 19: return fields_of<xMAES>();
    default: return {};
  }
}

// Whatever copy was loaded last is what u holds, so the address is only meaningful for the copy
// opened last.
char* values_of(int t) {
  return t <= 2 ? reinterpret_cast<char*>(&fMA1) : reinterpret_cast<char*>(&u);
}

// An element of an array gets its index, as in "lamt[1]"; a field with count 1 keeps its bare
// name. Lookup and reading both use this, so the names in the tables match.
std::string element_name(const RecordField& f, int k) {
  return f.count > 1 ? std::string(f.name) + "[" + std::to_string(k) + "]" : std::string(f.name);
}

// The place of the field named `name` in the values of type t, or null.
char* place_of(int t, const std::string& name, const RecordField** which) {
  FieldList fl = record_of(t);
  for (int i = 0; i < fl.count; ++i) {
    const RecordField& f = fl.list[i];
    for (int k = 0; k < f.count; ++k) {
      if (element_name(f, k) == name) {
        *which = &f;
        return values_of(t) + f.offset + k * f.stride;
      }
    }
  }
  return nullptr;
}

// The index in the binding list, which is also the index into form_flags; -1 when no entry has the
// name. Entries may have a null name.
int field_number(int t, const char* name) {
  BindingList b = binding_of(t);
  for (int n = 0; n < b.count; ++n) {
    if (b.fields[n].name && std::strcmp(b.fields[n].name, name) == 0) return n;
  }
  return -1;
}

std::string shown(const FieldValue& v) {
  return v.number ? std::to_string(v.amount) : "\"" + v.text + "\"";
}

}  // namespace

void WholeReturn::start(int main_type) {
  fMA1 = xMA1{};
  std::memset(&u, 0, sizeof u);
  for (table5& a : actforms) a = table5{};
  for (table4& t : form) t.inuse = t.firstcpy = t.lastcpy = t.copyinmem = 0;
  for (int t = 1; t < kFormTypes; ++t) {
    if (uint8_t* p = form_flags(t)) std::memset(p, 0, static_cast<size_t>(flag_count(t)));
  }
  actforms[0].aform = static_cast<uint8_t>(main_type);
  actforms[0].copy = 1;
  form[main_type].inuse = 1;
  ctr5 = 0;
  datainbuff = 0;
  empty_.clear();
  // A failed ASSERT leaves only this function, so the caller's test goes on.
  ASSERT_EQ(load_forms(main_type), 1);
  set_addr(main_type);
  init_input(main_type);
  // Read after init_input, so that the values it sets count as the empty state.
  empty_[{main_type, 1}] = read_fields(main_type);
}

int WholeReturn::open(int t, int copy) {
  int inst = find_instance(t, copy);
  if (inst < 0) return -1;
  load_forms(t);
  // Types 1 and 2 are left out because start has already run init_input on them.
  if (form[t].copyinmem == 0 && t > 2) init_input(t);
  load_data(t, inst);
  set_addr(t);
  init_form(t, inst);
  return inst;
}

int WholeReturn::add(int t) {
  add_form(t);
  // The new copy has the highest number, which is the count in use after add_form.
  int copy = form[t].inuse;
  EXPECT_GE(open(t, copy), 0) << form_code[t] << " was not added";
  empty_[{t, copy}] = read_fields(t);
  return copy;
}

int WholeReturn::add_list(int t, int copy, const char* line) {
  int parent = find_instance(t, copy);
  // Instance 0 is the main form, so a new list must get an index above 0.
  int n = newentry(kListForm, parent, field_number(t, line));
  EXPECT_GT(n, 0) << "no list on " << form_code[t] << " " << line;
  if (n <= 0) return 0;
  int list_copy = actforms[n].copy;
  open(kListForm, list_copy);
  empty_[{kListForm, list_copy}] = read_fields(kListForm);
  return list_copy;
}

void WholeReturn::enter(int t, int copy, const Lines& lines) {
  ASSERT_GE(open(t, copy), 0) << form_code[t] << " copy " << copy;
  for (const Line& l : lines) {
    const RecordField* f = nullptr;
    char* at = place_of(t, l.name, &f);
    ASSERT_NE(at, nullptr) << form_code[t] << " has no field " << l.name;
    if (f->kind == FieldKind::number) {
      std::memcpy(at, &l.amount, sizeof l.amount);
    } else if (f->kind == FieldKind::character) {
      *at = l.text ? l.text[0] : ' ';
    } else {
      // Text is padded with blanks to the field's width and terminated at f->chars; a longer text
      // is cut there.
      std::memset(at, ' ', f->chars);
      at[f->chars] = '\0';
      if (l.text) std::memcpy(at, l.text, std::min<size_t>(std::strlen(l.text), f->chars));
    }
  }
}

void WholeReturn::mark(int t, int copy, const char* line) {
  ASSERT_GE(open(t, copy), 0);
  int n = field_number(t, line);
  ASSERT_GE(n, 0) << form_code[t] << " has no field " << line;
  // Sets the top bit and keeps the other flag bits.
  form_flags(t)[n] = static_cast<uint8_t>(form_flags(t)[n] | 0x80);
}

std::vector<FieldValue> WholeReturn::read_fields(int t) const {
  std::vector<FieldValue> out;
  FieldList fl = record_of(t);
  for (int i = 0; i < fl.count; ++i) {
    const RecordField& f = fl.list[i];
    for (int k = 0; k < f.count; ++k) {
      const char* at = values_of(t) + f.offset + k * f.stride;
      FieldValue v;
      v.name = element_name(f, k);
      if (f.kind == FieldKind::number) {
        v.number = true;
        std::memcpy(&v.amount, at, sizeof v.amount);
      } else {
        v.text.assign(at, strnlen(at, f.chars));
        // Only text fields lose trailing blanks. A one-character field keeps its blank, which is
        // why the tables expect " " for an empty box.
        while (f.kind == FieldKind::text && !v.text.empty() && v.text.back() == ' ') {
          v.text.pop_back();
        }
      }
      out.push_back(v);
    }
  }
  return out;
}

std::string WholeReturn::snapshot() {
  std::string s(reinterpret_cast<const char*>(&fMA1), sizeof fMA1);
  s.append(reinterpret_cast<const char*>(pMA1), static_cast<size_t>(flag_count(1)));
  // ctr5 is the index of the last instance, hence <=. Instance 0 on a main form adds no record
  // here, since fMA1 is already in the string. Each load_data replaces what u holds, so another
  // copy may be in memory afterwards.
  for (int i = 0; i <= ctr5 && i < kMaxInstances; ++i) {
    const table5& a = actforms[i];
    s += {static_cast<char>(a.aform), static_cast<char>(a.copy), static_cast<char>(a.supf),
          static_cast<char>(a.supc), static_cast<char>(a.supl)};
    int t = a.aform;
    if (t < 3 || t >= kFormTypes) continue;
    load_data(t, i);
    set_addr(t);
    s.append(reinterpret_cast<const char*>(&u), record_size(t));
    s.append(reinterpret_cast<const char*>(form_flags(t)), static_cast<size_t>(flag_count(t)));
  }
  return s;
}

int WholeReturn::settle() {
  std::string before = snapshot();
  // A result of 1 means that the first run already changed nothing; a change still seen in the
  // eighth run gives 0.
  for (int run = 1; run <= 8; ++run) {
    calc_all();
    std::string after = snapshot();
    if (after == before) return run;
    before = after;
  }
  return 0;
}

void WholeReturn::expect_form(int t, int copy, const Lines& lines) {
  SCOPED_TRACE(testing::Message() << form_code[t] << " copy " << copy);
  ASSERT_GE(open(t, copy), 0) << "the return holds no such form";
  std::vector<FieldValue> actual = read_fields(t);
  auto empty = empty_.find({t, copy});
  // Without this check a misspelt name would match no field and its expected value would never be
  // compared.
  for (const Line& l : lines) {
    bool known = false;
    for (const FieldValue& v : actual) known = known || v.name == l.name;
    EXPECT_TRUE(known) << "no field " << l.name;
  }
  for (size_t i = 0; i < actual.size(); ++i) {
    const FieldValue& v = actual[i];
    const Line* want = nullptr;
    for (const Line& l : lines) {
      if (v.name == l.name) want = &l;
    }
    if (want && v.number) {
      EXPECT_EQ(want->text, nullptr) << v.name << " is an amount";
      EXPECT_EQ(v.amount, want->amount) << v.name;
    } else if (want) {
      EXPECT_NE(want->text, nullptr) << v.name << " is a text";
      EXPECT_EQ(v.text, want->text ? want->text : "") << v.name;
    } else if (empty != empty_.end()) {
      // Baseline and current values come from the same field list in the same order, so index i is
      // the same field in both.
      EXPECT_EQ(shown(v), shown(empty->second[i])) << v.name << " keeps its empty value";
    } else {
      ADD_FAILURE() << v.name << " is " << shown(v) << " and has no expected value";
    }
  }
}

void WholeReturn::expect_copies(const std::vector<std::pair<int, int>>& copies) {
  for (int t = 1; t < kFormTypes; ++t) {
    int want = 0;
    for (const auto& [type, n] : copies) {
      if (type == t) want = n;
    }
    EXPECT_EQ(form[t].inuse, want) << "copies of " << form_code[t];
  }
}

}  // namespace de91::test
