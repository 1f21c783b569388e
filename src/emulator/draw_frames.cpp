// Box-drawing characters and block elements drawn as rules: the frames of a form come out as
// joined lines, and a page costs a few rectangles a line instead of a glyph a cell.
#include <algorithm>
#include <cmath>
#include <vector>

#include "emulator/box_arms.h"
#include "emulator/draw_page.h"
#include "platform/platform.h"

namespace de91::emulator {
namespace {

// A block element: the part of its cell it fills (left, top, right, bottom in halves) and its
// shade in percent of black.
struct Block {
  char32_t glyph;
  uint8_t left, top, right, bottom, shade;
};
constexpr Block kBlocks[] = {
    {U'\u2588', 0, 0, 2, 2, 100}, {U'\u2591', 0, 0, 2, 2, 25}, {U'\u2592', 0, 0, 2, 2, 50},
    {U'\u2593', 0, 0, 2, 2, 75},  {U'\u2580', 0, 0, 2, 1, 100}, {U'\u2584', 0, 1, 2, 2, 100},
    {U'\u258C', 0, 0, 1, 2, 100}, {U'\u2590', 1, 0, 2, 2, 100},
};

const Block* block_of(char32_t g) {
  if (g < U'\u2580' || g > U'\u259F') return nullptr;
  for (const Block& b : kBlocks)
    if (b.glyph == g) return &b;
  return nullptr;
}

BoxArms arms_of(char32_t g) {
  if (g < U'\u2500' || g > U'\u257F') return BoxArms{0, 0, 0, 0, 0};
  const int ch = platform::unicode_to_cp437(g);
  return ch < 0 ? BoxArms{0, 0, 0, 0, 0} : box_arms(static_cast<uint8_t>(ch));
}

// A cell printed from code page 437 tells its character by its byte, without a search.
BoxArms arms_of(const Cell& c) {
  return c.foreign ? arms_of(c.glyph) : box_arms(c.byte);
}

// A segment that continues one of the last few on its line is joined to it at once: the cells of
// a row come left to right, so most of a frame's line never reaches the sort.
void add_across(std::vector<Segment>& across, const Segment& s) {
  constexpr size_t kRecent = 8;
  for (size_t i = across.size(); i > 0 && across.size() - i < kRecent; --i) {
    Segment& r = across[i - 1];
    if (r.at == s.at && r.thick == s.thick && s.a <= r.b + 0.5 && s.b >= r.a - 0.5) {
      r.a = std::min(r.a, s.a);
      r.b = std::max(r.b, s.b);
      return;
    }
  }
  across.push_back(s);
}

bool has_arms(const BoxArms& a) { return a.up || a.down || a.left || a.right; }

// Overlapping and touching segments on one line become one.
std::vector<Segment> merged(std::vector<Segment> segments) {
  std::sort(segments.begin(), segments.end());
  std::vector<Segment> out;
  for (const Segment& s : segments) {
    if (!out.empty() && out.back().at == s.at && out.back().thick == s.thick &&
        s.a <= out.back().b + 0.5) {
      out.back().b = std::max(out.back().b, s.b);
    } else {
      out.push_back(s);
    }
  }
  return out;
}

// The arms of one cell, as segments of the rows (horizontal) and columns (vertical) of lines.
void add_arms(const Cell& c, const BoxArms& arms, std::vector<Segment>& across,
              std::vector<Segment>& down) {
  const double mid_x = c.x + c.width / 2.0, mid_y = c.top + c.height / 2.0;
  const double thick = std::max(1.0, std::round(c.height / 24.0));
  const int gap = static_cast<int>(std::min(c.height / 8, c.width / 4));
  // The lines of an arm of a weight: a single line at the middle, a double one either side.
  struct Lines {
    int s[2];
    int n;
    const int* begin() const { return s; }
    const int* end() const { return s + n; }
  };
  auto offsets = [gap](int weight) { return weight == 2 ? Lines{{-gap, gap}, 2} : Lines{{0, 0}, 1}; };
  // A straight line through the cell, most of a frame, is one segment a line: its two arms
  // would join into it.
  if (thick <= c.width && thick <= c.height) {
    if (!arms.up && !arms.down && arms.left == arms.right) {
      for (int s : offsets(arms.left))
        add_across(across, {mid_y + s - thick / 2, thick, static_cast<double>(c.x),
                            static_cast<double>(c.x + c.width)});
      return;
    }
    if (!arms.left && !arms.right && arms.up == arms.down) {
      for (int s : offsets(arms.up))
        down.push_back({mid_x + s - thick / 2, thick, static_cast<double>(c.top),
                        static_cast<double>(c.top + c.height)});
      return;
    }
  }
  if (arms.left)
    for (int s : offsets(arms.left))
      add_across(across, {mid_y + s - thick / 2, thick, static_cast<double>(c.x),
                          mid_x + box_reach(s, arms.up, arms.down, gap) + thick / 2});
  if (arms.right)
    for (int s : offsets(arms.right))
      add_across(across, {mid_y + s - thick / 2, thick,
                          mid_x - box_reach(s, arms.up, arms.down, gap) - thick / 2,
                          static_cast<double>(c.x + c.width)});
  if (arms.up)
    for (int s : offsets(arms.up))
      down.push_back({mid_x + s - thick / 2, thick, static_cast<double>(c.top),
                      mid_y + box_reach(s, arms.left, arms.right, gap) + thick / 2});
  if (arms.down)
    for (int s : offsets(arms.down))
      down.push_back({mid_x + s - thick / 2, thick,
                      mid_y - box_reach(s, arms.left, arms.right, gap) - thick / 2,
                      static_cast<double>(c.top + c.height)});
}

// A rule along its middle: a frame's lines are stroked, at half the numbers a filled box takes.
void stroke_all(cairo_t* cr, std::vector<Segment> segments, bool across) {
  std::vector<Segment> lines = merged(std::move(segments));
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Segment& l, const Segment& r) { return l.thick < r.thick; });
  for (size_t i = 0; i < lines.size();) {
    const double thick = lines[i].thick;
    for (; i < lines.size() && lines[i].thick == thick; ++i) {
      const Segment& s = lines[i];
      const double mid = s.at + thick / 2;
      if (across) {
        cairo_move_to(cr, s.a, mid);
        cairo_line_to(cr, s.b, mid);
      } else {
        cairo_move_to(cr, mid, s.a);
        cairo_line_to(cr, mid, s.b);
      }
    }
    cairo_set_line_width(cr, thick);
    cairo_stroke(cr);
  }
}

}  // namespace

bool Frames::take(const Cell& c) {
  if (const BoxArms arms = arms_of(c); has_arms(arms)) {
    if (c.height > 0) add_arms(c, arms, across_, down_);
    return true;
  }
  const Block* b = block_of(c.glyph);
  if (!b) return false;
  if (c.height <= 0) return true;
  const double half_w = c.width / 2.0, half_h = c.height / 2.0;
  blocks_.push_back({b->shade, {c.top + b->top * half_h, (b->bottom - b->top) * half_h,
                                c.x + b->left * half_w, c.x + b->right * half_w}});
  return true;
}

void Frames::draw(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  stroke_all(cr, std::move(across_), true);
  stroke_all(cr, std::move(down_), false);
  std::sort(blocks_.begin(), blocks_.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  for (size_t i = 0; i < blocks_.size();) {
    const uint8_t shade = blocks_[i].first;
    const double level = 1 - shade / 100.0;
    cairo_set_source_rgb(cr, level, level, level);
    for (; i < blocks_.size() && blocks_[i].first == shade; ++i) {
      const Segment& b = blocks_[i].second;
      cairo_rectangle(cr, b.a, b.at, b.b - b.a, b.thick);
    }
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  across_.clear();
  down_.clear();
  blocks_.clear();
}

}  // namespace de91::emulator
