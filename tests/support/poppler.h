// poppler-utils' pdfinfo and pdftotext, reading back the PDF a drawing wrote.
#pragma once

#include <string>

namespace de91::test {

// What pdfinfo prints for the PDF; empty, with a test failure, when pdfinfo cannot run.
std::string pdf_info(const std::string& pdf);
// The value of a line "KEY:  value" of pdfinfo's; empty when there is none.
std::string info_value(const std::string& info, const std::string& key);
// The number of pages pdfinfo reads; -1 when it reads none.
int pdf_pages(const std::string& pdf);
// The text of the PDF as pdftotext -layout lays it out in UTF-8, a form feed after each page.
std::string pdf_text(const std::string& pdf);

}  // namespace de91::test
