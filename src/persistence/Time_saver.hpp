#pragma once
// The counters file "Data.xml" in the data folder: the count of defeated enemies towards the
// rating prompt, its limit, whether the prompt was answered for good, and one spare counter.
// Read once per run by the first instance created; rewritten whole after every change.
#include <string>

#include "platform/core/component.hpp"

namespace ew {
class DataFolder;
}

class Time_saver : public ew::Component {
public:
    static constexpr int kDefaultRateLimit = 11;

    // --- one copy per run ---
    static std::string filename;  // base name; the file is filename + ".xml"
    static int a_t;               // carried through unchanged; nothing in the game counts it
    static int r_t;               // enemies defeated since the count was last reset
    static bool rated;            // answered with rate or never
    static bool loaded;           // the file has been read in this run
    static int rate_limit;        // r_t from which the prompt shows

    // Each change saves the whole file at once.
    static void Add_a_t();
    static void Add_r_t();
    static void Set_a_t(int value);
    static void Set_r_t(int value);
    static void Set_rate_lim(int value);
    static void Set_rated(bool value);
    static int Get_a_t() { return a_t; }
    static int Get_r_t() { return r_t; }
    static int Get_rate_lim() { return rate_limit; }
    static bool Get_rate() { return rated; }

    // Reads the counters from the folder; a missing or malformed file leaves them as they are.
    static void Load(const ew::DataFolder& folder);
    // Writes the four values; false (and one log line) when the file could not be replaced.
    static bool Save(const ew::DataFolder& folder);
    static std::string file_name() { return filename + ".xml"; }

    void awake() override;
    const char* kind() const override { return "Time_saver"; }
    void dump(ew::DumpWriter& out) const override;

    static void reset_statics();

private:
    static void save_now();
};
