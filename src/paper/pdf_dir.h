// The PDF of one print run in a folder that keeps every run's PDF.
#pragma once

#include <string>

namespace de91::paper {

// Creates the first of DIR/NAME.pdf, DIR/NAME-2.pdf, DIR/NAME-3.pdf ... that does not exist
// (created empty and exclusively, so no file is ever overwritten and no other run takes the same
// name), making DIR when it is missing; its path, or false with the reason.
bool claim_pdf(const std::string& dir, const std::string& name, std::string& path,
               std::string& error);

}  // namespace de91::paper
