/*
 * Writes records as escaped, tab-joined lines straight to a file descriptor, and splits such lines
 * again. A log that could not be opened stays a valid object whose line() does nothing.
 */
#include "platform/core/commit_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/core/log.hpp"

namespace ew {

CommitLog::CommitLog(const std::string& path) {
    // O_APPEND puts each write at the file's end, after records of earlier runs; O_CLOEXEC keeps
    // programs started from this process from inheriting the descriptor.
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) log_warn("commit log " + path + " cannot be opened: " + std::strerror(errno));
}

CommitLog::~CommitLog() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<CommitLog> CommitLog::from_environment() {
    const char* path = std::getenv(kEnvironment);
    if (!path || !*path) return nullptr;
    auto log = std::make_unique<CommitLog>(path);
    if (!log->usable()) return nullptr;
    return log;
}

// The backslash itself is doubled, or a field holding a backslash and a "t" would read back as a
// tab.
std::string CommitLog::escape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::vector<std::string> CommitLog::fields(std::string_view line) {
    // Starts with one field, so an empty line gives one empty field and a trailing tab adds an
    // empty last one.
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            out.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char n = line[++i];
            out.back() += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out.back() += c;
        }
    }
    return out;
}

void CommitLog::line(const std::vector<std::string>& fields) {
    if (fd_ < 0) return;
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "\t" : "") + escape(fields[i]);
    text += '\n';
    // One write for the line, so a kill leaves whole lines (a torn last one at worst).
    std::size_t at = 0;
    // write() may take only part of the text, so the loop goes on from the first unwritten byte.
    // An interrupted call wrote nothing and is repeated.
    while (at < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            log_warn(std::string("commit log: cannot write: ") + std::strerror(errno));
            return;
        }
        at += static_cast<std::size_t>(n);
    }
}

}  // namespace ew
