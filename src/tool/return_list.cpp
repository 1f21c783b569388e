/*
 * Finds the saved returns in a folder, loads and computes them one at a time, and renders the
 * resulting rows as a table, CSV or JSON. Loading a return fills the program's global records, so
 * list_row copies the figures out as text before the next return is loaded. A non-empty damaged
 * text marks a row that holds just the file name and the reason. The renderers work from the rows
 * alone and need no session.
 */
#include "tool/return_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "forms/forms.h"
#include "storage/storage.h"

namespace de91::tool {

namespace fs = std::filesystem;

namespace {

constexpr int kDescChars = 25;
constexpr int kMainNR = form_type_of("MA1NR");

// The cast to unsigned char matters: toupper is undefined for a negative char, which bytes above
// 0x7F can be.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The file's modification time in local time, as the header's date is written.
std::string file_time(const std::string& path) {
  struct stat sb;
  // A file that cannot be examined gives an empty text, which leaves the saved column blank.
  if (::stat(path.c_str(), &sb) != 0) return {};
  std::tm tm{};
  localtime_r(&sb.st_mtime, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
  return text;
}

const char* status_name(char code) {
  switch (code) {
    case '1': return "single";
    case '2': return "joint";
    case '3': return "separate";
    default: return "";
  }
}

// The characters a UTF-8 text shows: its bytes less the continuation bytes.
size_t shown_width(const std::string& s) {
  // "é" is 0xC3 0xA9: the first byte masks to 0xC0 and counts, the second to 0x80 and does not, so
  // the width is 1.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Quotes a value only when it holds a comma, quote or line break, doubling inner quotes: a "b"
// becomes "a ""b""".
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

struct Column {
  const char* key;  // the CSV heading and JSON key
  std::string ListRow::*cell;
};
// Shared by the CSV and JSON writers, so an entry added here shows in both; damaged is left out
// because each handles it separately.
constexpr Column kColumns[] = {
    {"file", &ListRow::file},
    {"description", &ListRow::description},
    {"form", &ListRow::form},
    {"filing_status", &ListRow::filing_status},
    {"filing_status_name", &ListRow::status_name},
    {"tax", &ListRow::tax},
    {"refund", &ListRow::refund},
    {"balance_due", &ListRow::balance_due},
    {"saved", &ListRow::saved},
};

// The table's columns; the amounts are right-aligned.
constexpr const char* kTableHeads[] = {"FILE",   "DESCRIPTION", "FORM",        "FILING STATUS",
                                       "TAX",    "REFUND",      "BALANCE DUE", "SAVED"};
constexpr size_t kTableColumns = std::size(kTableHeads);
constexpr bool right_aligned(size_t k) { return k >= 4 && k <= 6; }

// Both branches must give exactly kTableColumns cells in the order of kTableHeads, as table_text
// indexes them without a check.
std::vector<std::string> table_cells(const ListRow& r) {
  if (!r.damaged.empty()) return {r.file, "damaged", "", "", "", "", "", ""};
  return {r.file, r.description, r.form, r.filing_status + " " + r.status_name,
          r.tax,  r.refund,      r.balance_due, r.saved};
}

std::string table_text(const std::vector<ListRow>& rows) {
  // The heading is the first line, so it counts towards the column widths.
  std::vector<std::vector<std::string>> cells = {{std::begin(kTableHeads), std::end(kTableHeads)}};
  for (const ListRow& r : rows) cells.push_back(table_cells(r));
  size_t width[kTableColumns] = {};
  for (const auto& line : cells)
    for (size_t k = 0; k < kTableColumns; ++k) width[k] = std::max(width[k], shown_width(line[k]));
  std::string out;
  for (const auto& line : cells) {
    std::string text;
    for (size_t k = 0; k < kTableColumns; ++k) {
      const std::string pad(width[k] - shown_width(line[k]), ' ');
      if (k > 0) text += "  ";
      text += right_aligned(k) ? pad + line[k] : line[k] + pad;
    }
    // Drops the last columns' padding; for an all-blank line npos + 1 wraps to 0 and the whole
    // line is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    out += text + "\n";
  }
  return out;
}

std::string csv_text(const std::vector<ListRow>& rows) {
  std::string out;
  for (const Column& c : kColumns) out += std::string(c.key) + ",";
  // Every column before it wrote its own trailing comma, so this last heading needs no separator.
  out += "damaged\r\n";
  for (const ListRow& r : rows) {
    for (const Column& c : kColumns) out += csv_field(r.*c.cell) + ",";
    out += csv_field(r.damaged) + "\r\n";
  }
  return out;
}

std::string json_text(const std::vector<ListRow>& rows) {
  json all = json::array();
  for (const ListRow& r : rows) {
    json o = json::object();
    if (!r.damaged.empty()) {
      o["file"] = r.file;
      o["damaged"] = r.damaged;
    } else {
      for (const Column& c : kColumns) o[c.key] = r.*c.cell;
    }
    all.push_back(o);
  }
  return all.dump(2) + "\n";
}

}  // namespace

bool returns_in(const std::string& dir, std::vector<std::string>& paths, std::string& error) {
  struct Found {
    std::string key, name, path;
  };
  std::vector<Found> found;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  // A failed increment sets ec and ends the loop, so the test after it tells failure from a normal
  // end. The separate code kind lets one unreadable entry be skipped without failing the folder.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& p = it->path();
    std::error_code kind;
    if (upper(p.extension().string()) != lit_ma1 || !it->is_regular_file(kind)) continue;
    found.push_back({upper(p.stem().string()), p.filename().string(), p.string()});
  }
  if (ec) {
    error = "cannot read the folder: " + ec.message();
    return false;
  }
  // Directory order is unspecified; the name breaks ties, so "Smith.MA1" comes before "smith.ma1"
  // though both have the key SMITH.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.key != b.key ? a.key < b.key : a.name < b.name;
  });
  paths.clear();
  for (const Found& f : found) paths.push_back(f.path);
  return true;
}

ListRow list_row(ToolSession& session, const std::string& path, int passes, FormLayouts& layouts) {
  ListRow row;
  row.file = fs::path(path).filename().string();
  std::string error;
  // The computation runs only after a successful read.
  if (!session.read_return(path, error) || recalculate(passes, false, layouts, error) < 0) {
    row.damaged = error;
    return row;
  }
  row.description = stored_text_utf8(cdesc, kDescChars);
  row.form = actforms[0].aform == kMainNR ? "1-NR" : "1";
  row.filing_status = std::string(1, fMA1.filstat);
  row.status_name = status_name(fMA1.filstat);
  row.tax = amount_text(fMA1.tottax);
  row.refund = amount_text(fMA1.refund);
  row.balance_due = amount_text(fMA1.balancedue);
  row.saved = session.saved_at().empty() ? file_time(path) : session.saved_at();
  return row;
}

std::string list_text(const std::vector<ListRow>& rows, ListFormat format) {
  switch (format) {
    case ListFormat::csv: return csv_text(rows);
    case ListFormat::json_array: return json_text(rows);
    default: return table_text(rows);
  }
}

}  // namespace de91::tool
