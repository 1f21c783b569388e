// The saved returns of a returns folder in the order of the program's return lists, and the
// register de91-tool list writes of them: one row for each, with its figures as calc computes
// them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tool/return_json.h"
#include "tool/tool_session.h"

namespace de91::tool {

// The saved returns (files named *.MA1 in any case) of the host folder `dir`, by name as the
// program's return list sorts them: by the name before the extension in capitals, then by the
// host name; false with the reason when the folder cannot be read.
bool returns_in(const std::string& dir, std::vector<std::string>& paths, std::string& error);

struct ListRow {
  std::string file;     // the file's name
  std::string damaged;  // why the return cannot be read or computed; empty when it could
  std::string description;
  std::string form;           // "1" or "1-NR"
  std::string filing_status;  // "1", "2" or "3"
  std::string status_name;    // "single", "joint", "separate"
  std::string tax, refund, balance_due;  // amounts with two decimals
  std::string saved;  // "1992-04-10 09:30": the header's date, else the file's time
};

// Reads the return at `path` and computes it as calc does (until nothing changes, at most
// `passes` passes), for its row; `layouts` are shared by the rows of one session.
ListRow list_row(ToolSession& session, const std::string& path, int passes, FormLayouts& layouts);

enum class ListFormat { table, csv, json_array };
// The rows as an aligned table, as CSV (RFC 4180, a header line first) or as a JSON array.
std::string list_text(const std::vector<ListRow>& rows, ListFormat format);

}  // namespace de91::tool
