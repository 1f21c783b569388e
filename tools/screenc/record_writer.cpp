/*
 * Packs a parsed screen source into the bytes of one record: page markers, items, and an end mark.
 * Fields and texts are counted over all pages, and text bytes are measured against the pool chosen
 * by `pool`. A limit that is passed is reported once, at the item that passes it, and writing goes
 * on, so callers must check `diag` before using the bytes. Label sizes and field names are kept
 * beside the bytes for the label pool check and the listing.
 */
#include "screen/screen_format.h"
#include "screenc.h"

namespace de91::screenc {

Record write_record(const ScreenSource& source, PoolKind pool, Diagnostics& diag) {
  Record rec;
  const int pool_size = pool == PoolKind::system ? scrfmt::kSystemPool : scrfmt::kFormPool;
  int fields = 0, texts = 0, pool_used = 0;
  bool reported_fields = false, reported_texts = false, reported_pool = false;
  std::string& out = rec.bytes;
  for (const Page& pg : source.pages) {
    out += static_cast<char>(scrfmt::kPageMark);
    out += static_cast<char>(pg.number);
    bool first_text = true;
    for (const Item& item : pg.items) {
      out += static_cast<char>(item.row);
      out += static_cast<char>(item.col);
      if (item.kind == ItemKind::field_item) {
        if (++fields > scrfmt::kMaxItems && !reported_fields) {
          diag.error(source.file, item.line, "more than 255 fields in the record");
          reported_fields = true;
        }
        out +=
            static_cast<char>((item.window_colours ? scrfmt::kWindowNibble << 4 : 0) | item.type);
        out += static_cast<char>(item.width | (item.is_protected ? scrfmt::kProtectedLength : 0));
        // A label needs the form type byte in front of it, even if that is 0, because a reader
        // takes the first byte here as the form type.
        if (item.supform || !item.label.empty()) {
          out += static_cast<char>(item.supform);
          out += item.label;
        }
        out += static_cast<char>(scrfmt::kItemEnd);
        if (!item.label.empty()) {
          // The two lists grow together, one entry per label, so a label's size and source line
          // share an index.
          rec.label_bytes += static_cast<int>(item.label.size()) + 1;
          rec.label_lines.push_back(item.line);
          rec.label_sizes.push_back(static_cast<int>(item.label.size()) + 1);
        }
        // Pushed even when empty, so that the index of a name equals the number of its field.
        rec.names.push_back(item.name);
        rec.fields.push_back(item);
        continue;
      }
      if (++texts > scrfmt::kMaxItems && !reported_texts) {
        diag.error(source.file, item.line, "more than 255 text items in the record");
        reported_texts = true;
      }
      TextOptions options;
      // Choices are never packed, raw texts get neither packing nor repeats, and only a choice
      // asks for its first character to be kept.
      options.pack = item.kind == ItemKind::text && !item.raw;
      options.repeats = !item.raw;
      options.first_item = first_text;
      options.keep_first = item.kind == ItemKind::choice;
      first_text = false;
      // The window command goes in front unencoded, and its bytes count towards the pool.
      std::string text = item.window + encode_text(item.text, options);
      pool_used += static_cast<int>(text.size()) + 1;
      if (pool_used > pool_size && !reported_pool) {
        diag.error(
            source.file, item.line,
            "texts need more than the " + std::to_string(pool_size) + " bytes of the text pool");
        reported_pool = true;
      }
      int kind = item.kind == ItemKind::choice ? scrfmt::kKindChoice : scrfmt::kKindText;
      out += static_cast<char>(item.text_class << 4 | kind);
      out += text;
      out += static_cast<char>(scrfmt::kItemEnd);
    }
  }
  out += static_cast<char>(scrfmt::kRecordEnd);
  return rec;
}

}  // namespace de91::screenc
