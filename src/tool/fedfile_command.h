// de91-tool fedfile: writes a federal return file, the kind priming reads, from a readable list
// of values.
#pragma once

#include <string>

namespace de91::tool {

extern const char* const kFedfileUsage;

// The bytes of a federal return file made from its text form (described in kFedfileUsage);
// false with the reason, naming the line.
bool fedfile_bytes(const std::string& text, std::string& out, std::string& error);

// de91-tool fedfile TEXT OUT.R91: args are the arguments after the command; the exit status.
int fedfile_command(int argc, char** argv);

}  // namespace de91::tool
