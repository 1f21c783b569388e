// The drive a fuzz target works on: a temporary host directory mapped as drive C: for the life of
// the process, with the shipped data files it needs copied in, and the current input written to
// a file on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace de91::fuzz {

// Maps a fresh temporary directory as C:, makes it the current drive and directory, and copies
// the named files of the build's data directory to its root. Removed again at exit.
void make_drive(std::initializer_list<const char*> data_files = {});
// make_drive with the forms list and the form screens, the forms list read, and the work file's
// name set on C:\ (not created); false when the forms list cannot be read.
bool make_forms_drive();
// Host path of a path relative to the drive's root.
std::string host_path(const std::string& rel);
// Writes bytes to a file relative to the drive's root, replacing it.
void write_file(const std::string& rel, const uint8_t* data, size_t size);
void write_file(const std::string& rel, const std::string& bytes);

}  // namespace de91::fuzz
