/*
 * Finds a clip's playing time without decoding its sound. The leading bytes choose the WAV or the
 * Ogg parser, and each divides an amount of sound by a rate from the header. The u32 and u16
 * readers check no bounds, so callers must first make sure that the bytes are there.
 */
#include "platform/audio/audio_clip.hpp"

#include <cstdint>

namespace ew {
namespace {

// Reads little-endian; the bytes 44 AC 00 00 (hex) give 44100. Going through unsigned char keeps
// bytes above 7F from being sign-extended into the higher bits.
std::uint32_t u32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::optional<double> wav_length(std::string_view b) {
    std::uint32_t byte_rate = 0;
    // Chunks start after the 12 bytes of "RIFF", size and "WAVE".
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const std::uint64_t size = u32(b, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
            byte_rate = u32(b, body + 8);
            if (byte_rate == 0) byte_rate = u32(b, body + 4) * u16(b, body + 12);  // rate * block align
        } else if (id == "data") {
            // The rate must come from a format chunk before the data; 88200 bytes at 44100 bytes a
            // second give 2 seconds.
            if (byte_rate == 0) return std::nullopt;
            // Streamed writers leave the size open (0 or all ones): the rest of the file is sound.
            std::uint64_t data = size;
            if (data == 0 || body + data > b.size()) data = b.size() - body;
            return static_cast<double>(data) / byte_rate;
        }
        // A 5-byte chunk with its header at 36 has its body at 44, so the next header is at 50.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

std::optional<double> ogg_length(std::string_view b) {
    // From this match on, 7 bytes of packet type and name, 4 of version and 1 of channel count put
    // the sample rate at offset 12.
    const std::size_t ident = b.find("\x01vorbis");
    if (ident == std::string_view::npos || ident + 16 > b.size()) return std::nullopt;
    const std::uint32_t rate = u32(b, ident + 12);
    if (rate == 0) return std::nullopt;
    // The last page's granule position is the number of samples per channel.
    std::size_t page = b.rfind("OggS");
    while (page != std::string_view::npos) {
        if (page + 14 <= b.size()) {
            const std::uint64_t granule = static_cast<std::uint64_t>(u32(b, page + 6)) |
                                          static_cast<std::uint64_t>(u32(b, page + 10)) << 32;
            // All ones means that no packet ends on this page, so the search goes on to the page
            // before. A granule of 132300 at 44100 Hz gives 3 seconds.
            if (granule != ~std::uint64_t{0}) return static_cast<double>(granule) / rate;
        }
        // Without this stop, page - 1 would wrap around and the search would start again from the
        // end.
        if (page == 0) break;
        page = b.rfind("OggS", page - 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> clip_length_seconds(std::string_view bytes) {
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return wav_length(bytes);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return ogg_length(bytes);
    return std::nullopt;
}

}  // namespace ew
