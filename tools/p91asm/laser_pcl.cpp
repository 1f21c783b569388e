// Drawn pages as PCL for the HP page printers: box characters become filled rectangles, fixed
// texts are placed at their cells, on the grid laser mode prints the values on.
#include <algorithm>
#include <cstdio>

#include "emulator/box_arms.h"
#include "laser_image.h"

namespace de91::p91asm {

namespace {

// The grid in 300-dpi dots: 10 characters per inch, 6 lines per inch. The first line's baseline
// is where laser mode puts it at the top of each page (300 decipoints below the top margin), and
// the image's columns are two to the left of the drawing's, as laser mode moves the values.
constexpr int kCellWidth = 30;
constexpr int kLineHeight = 50;
constexpr int kFirstBaseline = 125;
constexpr int kCellAscent = 35;  // a cell's top above its baseline
constexpr int kLaserShift = 2;
constexpr int kThickness = 3;  // one line of a rule
constexpr int kDoubleGap = 4;  // a double line's two lines lie this far either side of the middle

using Arms = emulator::BoxArms;

constexpr uint8_t kFirstShade = 176;  // light, medium and dark shade, then the full block
constexpr uint8_t kFullBlock = 219;
constexpr int kShadePercent[] = {25, 50, 75};

Arms arms_of(uint8_t ch) { return emulator::box_arms(ch); }
bool is_box(uint8_t ch) { return ch >= kFirstShade && ch <= kFullBlock; }

int cell_left(int col) { return (col - kLaserShift) * kCellWidth; }
int cell_top(int row) { return kFirstBaseline + row * kLineHeight - kCellAscent; }
int baseline(int row) { return kFirstBaseline + row * kLineHeight; }

std::string esc(const char* fmt, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, n);
  return "\x1b" + std::string(buf);
}
std::string at(int x, int y) { return esc("*p%dX", x) + esc("*p%dY", y); }

class PageWriter {
 public:
  explicit PageWriter(const DrawnPage& page) : page_(page) {}

  std::string write() {
    // The cursor is kept for the values; dots as units; Courier 12 point at 10 pitch in the
    // PC-8 set, which is the code page of the format's texts.
    out_ = "\x1b&f0S\x1b&u300D\x1b(10U\x1b(s0p10h12v0s0b3T";
    for (int r = 0; r < rows(); ++r) horizontal_rules(r);
    for (int c = 0; c < kDrawnColumns; ++c) vertical_rules(c);
    for (int r = 0; r < rows(); ++r) shades(r);
    for (int r = 0; r < rows(); ++r) texts(r);
    out_ += "\x1b&f1S";
    return out_;
  }

 private:
  int rows() const { return static_cast<int>(page_.rows.size()); }
  const DrawnCell& cell(int r, int c) const {
    static const DrawnCell blank{};
    if (r < 0 || r >= rows() || c < 0 || c >= kDrawnColumns) return blank;
    return page_.rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
  }
  Arms arms(int r, int c) const { return arms_of(cell(r, c).ch); }

  // x, y, width, height in dots; the part left of the page's edge is cut off.
  void rectangle(int x, int y, int w, int h, int shade = 0) {
    if (x < 0) {
      w += x;
      x = 0;
    }
    if (w <= 0 || h <= 0) return;
    out_ += at(x, y) + esc("*c%dA", w) + esc("*c%dB", h);
    out_ += shade ? esc("*c%dG", shade) + "\x1b*c2P" : std::string("\x1b*c0P");
  }

  static int reach(int s, int minus, int plus) {
    return emulator::box_reach(s, minus, plus, kDoubleGap);
  }
  static std::vector<int> offsets(int weight) {
    return weight == 2 ? std::vector<int>{-kDoubleGap, kDoubleGap} : std::vector<int>{0};
  }

  // Runs of equal weight along one line of cells, half a cell at a time: the half before each
  // cell's middle, then the half after it.
  template <typename Before, typename After, typename Emit>
  static void runs(int count, Before before, After after, Emit emit) {
    int weight = 0, start = 0;
    for (int h = 0; h <= 2 * count; ++h) {
      int w = h == 2 * count ? 0 : (h % 2 == 0 ? before(h / 2) : after(h / 2));
      if (w == weight) continue;
      if (weight) emit(weight, start, h);
      weight = w;
      start = h;
    }
  }

  void horizontal_rules(int r) {
    int middle = cell_top(r) + kLineHeight / 2;
    runs(
        kDrawnColumns, [&](int c) { return arms(r, c).left; },
        [&](int c) { return arms(r, c).right; },
        [&](int weight, int from, int to) {
          for (int s : offsets(weight)) {
            int x0 = half_edge(from), x1 = half_edge(to);
            if (from % 2) {  // starts at a cell's middle
              Arms a = arms(r, from / 2);
              x0 -= reach(s, a.up, a.down) + kThickness / 2;
            }
            if (to % 2) {
              Arms a = arms(r, to / 2);
              x1 += reach(s, a.up, a.down) + kThickness / 2 + 1;
            }
            rectangle(x0, middle + s - kThickness / 2, x1 - x0, kThickness);
          }
        });
  }

  void vertical_rules(int c) {
    int middle = cell_left(c) + kCellWidth / 2;
    runs(
        rows(), [&](int r) { return arms(r, c).up; }, [&](int r) { return arms(r, c).down; },
        [&](int weight, int from, int to) {
          for (int s : offsets(weight)) {
            int y0 = half_top(from), y1 = half_top(to);
            if (from % 2) {
              Arms a = arms(from / 2, c);
              y0 -= reach(s, a.left, a.right) + kThickness / 2;
            }
            if (to % 2) {
              Arms a = arms(to / 2, c);
              y1 += reach(s, a.left, a.right) + kThickness / 2 + 1;
            }
            rectangle(middle + s - kThickness / 2, y0, kThickness, y1 - y0);
          }
        });
  }
  // The left edge of half cell h of a row, and the top edge of half cell h of a column.
  static int half_edge(int h) { return cell_left(h / 2) + (h % 2) * (kCellWidth / 2); }
  static int half_top(int h) { return cell_top(h / 2) + (h % 2) * (kLineHeight / 2); }

  void shades(int r) {
    for (int c = 0; c < kDrawnColumns;) {
      uint8_t ch = cell(r, c).ch;
      if (ch < kFirstShade || (ch > kFirstShade + 2 && ch != kFullBlock)) {
        ++c;
        continue;
      }
      int end = c;
      while (end < kDrawnColumns && cell(r, end).ch == ch) ++end;
      int shade = ch == kFullBlock ? 0 : kShadePercent[ch - kFirstShade];
      rectangle(cell_left(c), cell_top(r), (end - c) * kCellWidth, kLineHeight, shade);
      c = end;
    }
  }

  // A text is a run of characters of one weight; two blanks, a box character or a value end it.
  bool text_cell(int r, int c) const {
    const DrawnCell& d = cell(r, c);
    return c >= kLaserShift && !d.value && !is_box(d.ch) && d.ch > ' ';
  }
  void texts(int r) {
    for (int c = 0; c < kDrawnColumns;) {
      if (!text_cell(r, c)) {
        ++c;
        continue;
      }
      bool bold = cell(r, c).bold;
      std::string run;
      int end = c;
      for (int k = c; k < kDrawnColumns; ++k) {
        if (text_cell(r, k)) {
          if (cell(r, k).bold != bold) break;
          run.append(static_cast<size_t>(k - end), ' ');
          run += static_cast<char>(cell(r, k).ch);
          end = k + 1;
        } else if (k - end >= 1 || cell(r, k).value || is_box(cell(r, k).ch) || k < kLaserShift) {
          break;
        }
      }
      out_ += at(cell_left(c), baseline(r));
      out_ += bold ? "\x1b(s3B" + run + "\x1b(s0B" : run;
      c = end;
    }
  }

  const DrawnPage& page_;
  std::string out_;
};

}  // namespace

std::string page_image(const DrawnPage& page) { return PageWriter(page).write(); }

std::vector<LaserImage> laser_images(const FormatPages& pages, const std::string& fallback,
                                     std::vector<std::string>& notes) {
  std::vector<LaserImage> out;
  if (pages.drawn.empty()) return out;
  std::vector<std::pair<std::string, int>> given;  // image name, the page character it holds
  std::vector<bool> used(pages.drawn.size(), false);
  for (size_t i = 0; i < pages.named.size(); ++i) {
    const NamedPage& n = pages.named[i];
    if (n.image.empty()) continue;
    std::string page = n.page ? std::string(1, static_cast<char>(n.page)) : std::to_string(i + 1);
    if (n.image.find_first_of("/\\:") != std::string::npos) {
      notes.push_back("image " + n.image + " of page " + page + " is not a plain file name");
      continue;
    }
    auto same =
        std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == n.image; });
    if (same != given.end()) {
      if (same->second != n.page)
        notes.push_back("page " + page + " names image " + n.image +
                        ", which holds an earlier page; it prints on that page's drawing");
      continue;
    }
    auto drawn = std::find_if(pages.drawn.begin(), pages.drawn.end(),
                              [&](const DrawnPage& d) { return d.page == n.page; });
    if (drawn == pages.drawn.end()) {
      if (i >= pages.drawn.size()) {
        notes.push_back("page " + page + " names image " + n.image +
                        " but no page is drawn for it");
        continue;
      }
      drawn = pages.drawn.begin() + static_cast<std::ptrdiff_t>(i);
    }
    given.emplace_back(n.image, n.page);
    used[static_cast<size_t>(drawn - pages.drawn.begin())] = true;
    out.push_back(LaserImage{n.image + ".HP", page_image(*drawn)});
  }
  if (given.empty() && notes.empty()) {
    out.push_back(LaserImage{fallback, page_image(pages.drawn.front())});
    return out;
  }
  for (size_t j = 0; j < pages.drawn.size(); ++j) {
    int p = pages.drawn[j].page;
    if (!used[j])
      notes.push_back("drawn page " +
                      (p ? std::string(1, static_cast<char>(p)) : std::to_string(j + 1)) +
                      " gets no image: no data-only page names one for it");
  }
  return out;
}

}  // namespace de91::p91asm
