// What the batch tool sets up in place of the program's start-up: a private work directory
// mapped as a DOS drive, holding the shipped forms list and form screens and the temporary work
// file, the forms tables read from them, and a console without a screen. Returns are read from
// and written to host paths through it.
#pragma once

#include <string>

#include "tool/field_values.h"
#include "tool/json_input.h"

namespace de91::tool {

class ToolSession {
 public:
  ToolSession() = default;
  ~ToolSession();
  ToolSession(const ToolSession&) = delete;
  ToolSession& operator=(const ToolSession&) = delete;

  // Takes the forms list and form screens from the host directory data_dir; false with the
  // reason.
  bool open(const std::string& data_dir, std::string& error);
  // Leaves nothing of the return read before in memory: values, flag bytes, instances, the work
  // file's copies, the status line and the held-amount notice are as a new session has them.
  void begin_return();
  // Reads the saved return at a host path into memory, beginning as begin_return.
  bool read_return(const std::string& path, std::string& error);
  // When the return read last was saved, as its header says ("1992-04-10 09:30"); empty when
  // the header holds no date.
  const std::string& saved_at() const { return saved_at_; }
  // Writes the return in memory as a saved return to a host path: into a temporary file beside
  // it that replaces it only when everything was written.
  bool write_return(const std::string& path, std::string& error);
  // The document the session reads returns' JSON into: one for all its returns, so that its
  // room is made once and the heap is not left cut up where a document was freed.
  JsonDocument& json_document() { return json_; }

 private:
  std::string work_dir_;
  std::string work_drive_;  // "W:\"
  std::string saved_at_;
  JsonDocument json_;
};

// True when a host directory holds the forms list and the form screens.
bool holds_data_files(const std::string& dir);

// Recomputes the whole return until a pass changes no value, at most `limit` passes, or exactly
// `limit` passes when `exact`; the number of passes run, or -1 with the reason.
int recalculate(int limit, bool exact, std::string& error);
struct FormLayouts;
// The same, learning the form layouts into `layouts` for the walks that follow it.
int recalculate(int limit, bool exact, FormLayouts& layouts, std::string& error);

// The text the program left on the status line (a failure's message), without trailing blanks.
std::string status_line_text();

}  // namespace de91::tool
