// The text of a JSON return read into a document, as the library parses it, except that an
// object naming one key twice is refused rather than left to keep one of the two values.
#pragma once

#include <string>

#include "tool/field_values.h"

namespace de91::tool {

// Parses `text` into `doc`; false with the reason when it is not JSON, or when an object in it
// holds a key twice (named with the place of the object, such as "forms[0].fields").
bool parse_json(const std::string& text, json& doc, std::string& error);

}  // namespace de91::tool
