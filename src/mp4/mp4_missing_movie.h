#pragma once
// A recording whose recorder stopped before it wrote the movie box: the samples are in the
// file, but nothing says where one ends and the next begins.
#include <filesystem>

namespace korvel {

// Whether the file's top-level boxes hold media data ('mdat') and no movie box ('moov'); the
// last box may reach past the end of the file, as one being written does.
bool HasMediaWithoutMovie(const std::filesystem::path& file);

}  // namespace korvel
