// Input scripts of arbitrary bytes: either a file-and-line error, or events
// in snapshot order with keys 1-127, played through the script back end.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/backend/headless_input.hpp"
#include "platform/input.hpp"
#include "platform/input_script.hpp"

// Parses the input bytes as a script; for a rejected one, the only demand is an error that begins
// with the file name handed to the parser. An accepted one has its events checked and is then
// polled 300 times through a script back end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    vn::InputScript script;
    std::string error;
    if (!vn::parse_input_script(text, "f.txt", script, error)) {
        if (error.rfind("f.txt:", 0) != 0) std::abort();
        return 0;
    }
    // Starting from 0 also rules out a negative snapshot on the first event, while events that
    // share a snapshot pass.
    long long previous = 0;
    for (const vn::ScriptEvent& e : script.events) {
        if (e.snapshot < previous) std::abort();
        previous = e.snapshot;
        if ((e.kind == vn::ScriptEvent::kDown || e.kind == vn::ScriptEvent::kUp) && (e.key < 1 || e.key > 127))
            std::abort();
        if (e.kind == vn::ScriptEvent::kShot && e.path.empty()) std::abort();
    }
    vn::Input in;
    int shots = 0;
    in.backend = std::make_unique<vn::ScriptInput>(
        script, vn::ScriptHooks{[&](const std::string&) { ++shots; }, [] {}});
    in.poll_at_snapshot = true;
    for (int n = 0; n < 300; ++n) vn::update_keys(in);
    return 0;
}
