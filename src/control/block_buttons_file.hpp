#pragma once
// The optional block-button file "params.xml" in the data folder: whether the two block buttons
// of the battle screen swap places. Every element "btn_inv", at any depth under any root, holds
// the choice in its attribute "value" ("True" or "False", any letter case, surrounding white
// space ignored; a missing attribute is false); the last one read decides. The battle screen
// reads it; the options screen writes it.
#include <optional>
#include <string_view>

namespace ew {
class DataFolder;
}

namespace block_buttons_file {

inline constexpr std::string_view kName = "params.xml";

// The choice, or nothing when the file is absent, is no well-formed XML or names no valid
// choice. A value that is no boolean text writes "Load Error" to the debug log and is skipped.
std::optional<bool> read_invert(const ew::DataFolder& folder);

// Records the choice, replacing the file whole (temporary file, then rename). Other content of
// a well-formed file is kept: every "btn_inv" takes the new value, or one is added under the
// root. False (and a log line) when the file could not be written.
bool write_invert(const ew::DataFolder& folder, bool invert);

}  // namespace block_buttons_file
