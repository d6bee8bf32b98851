// The clip and controller readers over any bytes: the same text is read as a clip and as a
// controller whose clips all parse, and a controller that parses is validated.
#include <memory>
#include <string>

#include "fuzz_support.hpp"
#include "platform/anim/clip.hpp"
#include "platform/anim/controller.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::quiet();
    const std::string_view text = fuzz_support::bytes_of(data, size);
    std::string error;
    const auto clip = ew::parse_clip(text, "fuzz.xml", &error);
    static const auto any_clip = ew::parse_clip(
        "<clip name=\"a\" length=\"1\"><track path=\"body\"><key t=\"0\" x=\"1\"/></track></clip>", "a.xml", nullptr);
    const ew::ClipLoader loader = [&](const std::string&, std::string*) { return clip ? clip : any_clip; };
    if (const auto controller = ew::parse_controller(text, "fuzz_controller.xml", loader, &error))
        (void)controller->validate();
    return 0;
}
