#pragma once
#include <optional>
#include <string_view>

namespace ew {

// Playing time of a WAV or Ogg Vorbis file from its headers, in seconds; nullopt when the
// bytes are neither, or too broken to tell. The silent backend needs it to end a sound on time.
std::optional<double> clip_length_seconds(std::string_view bytes);

}  // namespace ew
