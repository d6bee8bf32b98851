#pragma once
// A record of every change the game commits to its data folder, for crash tests: a test that
// kills the game at random moments replays the record and checks that the files hold exactly
// the last state committed. Off unless the environment names a file (EDGEWISE_COMMIT_LOG).
//
// One line a change, fields separated by tabs (a tab, a line break or a backslash inside a field
// is written \t, \n, \r or \\), each line one write(2) to the file opened for appending:
//   state {KEY TYPE VALUE}...          the whole settings store as it was opened
//   begin store {OP}...                a store commit about to be made; OP is
//                                      "set KEY TYPE VALUE", "del KEY" or "clear"
//   begin file NAME TEXT               a data-folder file about to be replaced by TEXT
//   done                               the change begun last is committed
//   failed                             the change begun last was not made
// The "begin" line is written before the commit and "done" after it returned, so a kill can
// leave at most one change begun and not marked: the files then hold either the state without
// it or the state with it, and nothing else.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

class CommitLog {
public:
    // Appends to the file `path`; unusable when it cannot be opened (a warning is logged).
    explicit CommitLog(const std::string& path);
    ~CommitLog();
    CommitLog(const CommitLog&) = delete;
    CommitLog& operator=(const CommitLog&) = delete;

    // The log the environment asks for, or none.
    static std::unique_ptr<CommitLog> from_environment();
    static constexpr const char* kEnvironment = "EDGEWISE_COMMIT_LOG";

    bool usable() const { return fd_ >= 0; }
    // One line of the given fields, escaped and joined by tabs.
    void line(const std::vector<std::string>& fields);
    void done() { line({"done"}); }
    void failed() { line({"failed"}); }

    static std::string escape(std::string_view field);
    // Splits a line (without its line break) into its fields, undoing escape().
    static std::vector<std::string> fields(std::string_view line);

private:
    int fd_ = -1;
};

}  // namespace ew
