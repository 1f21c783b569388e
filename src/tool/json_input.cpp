#include "tool/json_input.h"

#include <unordered_set>
#include <vector>

namespace de91::tool {

namespace {

// An object or array the parser is inside of.
struct Level {
  bool object = false;
  std::unordered_set<std::string> keys;
  std::string key;       // an object's member being read
  size_t elements = 0;   // an array's elements read before the one being read
};

// Where the innermost level lies: "forms[0].fields", empty for the top.
std::string place_of(const std::vector<Level>& levels) {
  std::string place;
  for (size_t k = 0; k + 1 < levels.size(); ++k) {
    const Level& l = levels[k];
    if (l.object) {
      if (!place.empty()) place += '.';
      place += l.key;
    } else {
      place += '[' + std::to_string(l.elements) + ']';
    }
  }
  return place;
}

}  // namespace

bool parse_json(const std::string& text, json& doc, std::string& error) {
  std::vector<Level> levels;
  std::string twice;
  auto element_read = [&] {
    if (!levels.empty() && !levels.back().object) ++levels.back().elements;
  };
  json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        levels.emplace_back();
        levels.back().object = event == json::parse_event_t::object_start;
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        levels.pop_back();
        element_read();
        break;
      case json::parse_event_t::key: {
        Level& l = levels.back();
        l.key = parsed.get<std::string>();
        if (!l.keys.insert(l.key).second && twice.empty()) {
          const std::string place = place_of(levels);
          twice = "key \"" + l.key + "\" appears twice" + (place.empty() ? "" : " in " + place);
        }
        break;
      }
      case json::parse_event_t::value:
        element_read();
        break;
    }
    return true;
  };
  try {
    doc = json::parse(text, watch);
  } catch (const json::parse_error& e) {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  if (!twice.empty()) {
    error = twice;
    return false;
  }
  return true;
}

}  // namespace de91::tool
