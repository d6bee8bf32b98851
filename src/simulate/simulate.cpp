/*
 * Runs many battles in parallel and writes their outputs. The options are expanded into one
 * numbered list of battles, which forked workers share out by stride, each sending its results as
 * text lines through a pipe of its own. The parent polls the pipes, parses the lines and stores
 * each result under its battle's number, so the order of the outputs does not depend on which
 * worker is faster. Failed battles are reported and change the exit code, but the files are still
 * written from the rest. Processes are used because run_battle keeps its state in statics.
 */
#include "simulate/simulate.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "combat/weapon_skins_man.hpp"
#include "simulate/report.hpp"

namespace simulate {
namespace {

// Accepts s only if all of it is a number: "12x" and "" are refused. For "12x", out has been set
// to 12 all the same, so it counts only when the result is true.
bool whole(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The parent's view of one child. The fd is the read end of its pipe and goes back to -1 once
// closed, which takes the worker out of the polling. The two sums cover the results received from
// it and give its speed.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // a line not yet complete
    double game = 0, wall = 0;
};

// The child's side: runs every jobs-th battle from `first`, one CSV row (and its wall time) a line.
[[noreturn]] void run_worker(const std::vector<Battle_setup>& battles, std::size_t first, std::size_t step, int fd) {
    // With 10 battles and 4 workers, worker 1 runs battles 1, 5 and 9. Neighbours in the list
    // share their difficulty, so the stride spreads each difficulty over the workers.
    for (std::size_t i = first; i < battles.size(); i += step) {
        Battle_result r;
        std::string error;
        std::string line;
        // A line is either "index wall-seconds row" or "index ! message". A failed battle is only
        // reported; the worker goes on with its next one.
        if (!run_battle(battles[i], r, &error)) line = std::to_string(i) + " ! " + error + "\n";
        else line = std::to_string(i) + " " + std::to_string(r.wall_seconds) + " " + csv_row(r) + "\n";
        // write may take only part of the line, so the rest is sent in further rounds. If it fails
        // the worker leaves with 1, which the parent sees in waitpid.
        for (std::size_t done = 0; done < line.size();) {
            const ssize_t n = write(fd, line.data() + done, line.size() - done);
            if (n <= 0) _exit(1);
            done += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    // _exit skips the exit handlers and the buffered output that the child inherited from the
    // parent. Returning instead would carry the child on into the parent's fork loop.
    _exit(0);
}

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

}  // namespace

// The defaults named in this text are those of Sim_options, so the two have to change together.
std::string usage() {
    return "usage: edgewise simulate [--seeds N] [--difficulty 0..4|all] [--level survival|1..6|all]\n"
           "                         [--skill clumsy|fair|sharp|all] [--moves all|high|low|kick|dagger]\n"
           "                         [--sword I] [--dagger I] [--armour I] [--helmet I] [--jobs N] [--out DIR]\n"
           "  Fights the bot against the computer fighter, headless, N seeds for each difficulty, level and\n"
           "  skill (defaults: 20 seeds, every difficulty, level 1, fair, the starter kit, every core,\n"
           "  folder \"simulate\"), and writes DIR/battles.csv, DIR/report.md and DIR/report.svg.\n";
}

// Options other than help take the next argument as their value, and a repeated option overrides
// the earlier one. Parsing stops at the first error; what was read up to then stays in options, so
// error has to be checked first.
Sim_parse parse_arguments(const std::vector<std::string>& args) {
    Sim_parse r;
    Sim_options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            r.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            r.error = a.rfind("--", 0) == 0 ? "option " + a + " needs a value" : "unexpected argument '" + a + "'";
            return r;
        }
        const std::string& v = args[++i];
        // Writes to its target only when the value is in range, so a refused one leaves the
        // default in place. It also sets the error message.
        auto number = [&](int low, int high, int& out) {
            int n = 0;
            if (whole(v, n) && n >= low && n <= high) {
                out = n;
                return true;
            }
            r.error = "option " + a + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                      ", got '" + v + "'";
            return false;
        };
        int n = 0;
        if (a == "--seeds") {
            if (!number(1, 1000000, o.seeds)) return r;
        } else if (a == "--jobs") {
            if (!number(1, 1024, o.jobs)) return r;
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--difficulty") {
            if (v == "all") o.difficulties = {0, 1, 2, 3, 4};
            else if (number(0, 4, n)) o.difficulties = {n};
            else {
                // Replaces the message number() has just set, which does not mention "all".
                r.error = "option --difficulty wants 0..4 or all, got '" + v + "'";
                return r;
            }
        } else if (a == "--level") {
            // Survival is level 0 inside but has to be asked for by name: the number 0 is refused
            // below.
            if (v == "all") o.levels = {0, 1, 2, 3, 4, 5, 6};
            else if (v == "survival") o.levels = {0};
            else if (whole(v, n) && n >= 1 && n <= 6) o.levels = {n};
            else {
                r.error = "option --level wants survival, 1..6 or all, got '" + v + "'";
                return r;
            }
        } else if (a == "--skill") {
            if (v == "all") o.skills = {Bot_skill::clumsy, Bot_skill::fair, Bot_skill::sharp};
            else if (auto s = Autoplay_bot::parse_skill(v)) o.skills = {*s};
            else {
                r.error = "option --skill wants clumsy, fair, sharp or all, got '" + v + "'";
                return r;
            }
        } else if (a == "--moves") {
            if (auto m = Autoplay_bot::parse_moves(v)) o.moves = *m;
            else {
                r.error = "option --moves wants all, high, low, kick or dagger, got '" + v + "'";
                return r;
            }
        } else if (a == "--sword") {
            // The kit's order is sword, dagger, armour, helmet, the order in which run_battle
            // hands it to transfer_items.
            if (!number(0, weapon_skins_man::kSwords - 1, o.kit[0])) return r;
        } else if (a == "--dagger") {
            if (!number(0, weapon_skins_man::kDaggers - 1, o.kit[1])) return r;
        } else if (a == "--armour") {
            if (!number(0, weapon_skins_man::kArmours - 1, o.kit[2])) return r;
        } else if (a == "--helmet") {
            if (!number(0, weapon_skins_man::kHelmets - 1, o.kit[3])) return r;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    return r;
}

// The seed changes fastest and the difficulty slowest. Each combination gets the same seeds, from
// 1 up. The defaults give 5 * 1 * 1 * 20 = 100 battles. A battle's place in this list is the index
// used in the workers' lines and in main.
std::vector<Battle_setup> battles_of(const Sim_options& o) {
    std::vector<Battle_setup> out;
    for (int d : o.difficulties)
        for (int l : o.levels)
            for (Bot_skill s : o.skills)
                for (int seed = 1; seed <= o.seeds; ++seed) {
                    Battle_setup b;
                    b.seed = static_cast<std::uint64_t>(seed);
                    b.difficulty = d;
                    b.level = l;
                    b.skill = s;
                    b.moves = o.moves;
                    b.kit = o.kit;
                    out.push_back(b);
                }
    return out;
}

int main(const std::vector<std::string>& args) {
    const Sim_parse parsed = parse_arguments(args);
    // Errors are looked at before help, so a bad option next to --help still ends with 2.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "edgewise simulate: %s\n%s", parsed.error.c_str(), usage().c_str());
        return 2;
    }
    if (parsed.help) {
        std::printf("%s", usage().c_str());
        return 0;
    }
    const Sim_options& o = parsed.options;
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    // create_directories also returns false for a folder that already exists, so the error code
    // and the folder itself are checked instead of its result.
    if (ec || !std::filesystem::is_directory(o.out)) {
        std::fprintf(stderr, "edgewise simulate: cannot make the folder %s\n", o.out.c_str());
        return 1;
    }
    const std::vector<Battle_setup> battles = battles_of(o);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // More workers than battles would leave some idle. The max covers sysconf giving -1 when the
    // number of cores is unknown.
    const std::size_t jobs = std::min<std::size_t>(battles.size(), static_cast<std::size_t>(o.jobs > 0 ? o.jobs : std::max(1L, cores)));
    const auto start = std::chrono::steady_clock::now();
    // Text still buffered at the fork would be copied into the children and could appear more than
    // once.
    std::fflush(stdout);
    std::fflush(stderr);

    std::vector<Worker> workers(jobs);
    for (std::size_t w = 0; w < jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::fprintf(stderr, "edgewise simulate: cannot make a pipe\n");
            return 1;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::fprintf(stderr, "edgewise simulate: cannot start a worker process\n");
            return 1;
        }
        if (pid == 0) {
            close(fds[0]);
            // The child has inherited the read ends of the earlier workers' pipes. Left open, they
            // would keep those workers from noticing that the parent is gone.
            for (std::size_t k = 0; k < w; ++k) close(workers[k].fd);
            run_worker(battles, w, jobs, fds[1]);
        }
        // The parent must give up its write end. A pipe reports its end only when every copy of
        // that end is closed, so the loop below would otherwise wait forever.
        close(fds[1]);
        workers[w].pid = pid;
        workers[w].fd = fds[0];
    }

    std::vector<Battle_result> results(battles.size());
    // Tells a result that arrived from a default one that was never filled.
    std::vector<bool> have(battles.size(), false);
    std::size_t done = 0, open = jobs;
    double game_total = 0;
    bool failed = false;
    // The carriage return redraws the same line. It goes to stderr, which leaves stdout to the
    // final summary.
    auto progress = [&] {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\rbattles %zu/%zu  game %.0f s  wall %.1f s  %.0fx real time ", done, battles.size(),
                     game_total, wall, wall > 0 ? game_total / wall : 0.0);
        std::fflush(stderr);
    };
    while (open > 0) {
        // Rebuilt each round because finished workers drop out; who maps a place in fds back to
        // its worker.
        std::vector<pollfd> fds;
        std::vector<std::size_t> who;
        for (std::size_t w = 0; w < jobs; ++w)
            if (workers[w].fd >= 0) {
                fds.push_back({workers[w].fd, POLLIN, 0});
                who.push_back(w);
            }
        // The timeout redraws the progress at least about once a second. A failed poll, for
        // instance one interrupted by a signal, is simply tried again.
        if (poll(fds.data(), fds.size(), 1000) < 0) continue;
        for (std::size_t k = 0; k < fds.size(); ++k) {
            // A hang-up may come while data is still in the pipe, so it is handled by reading on
            // until read returns 0.
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& wk = workers[who[k]];
            char buf[8192];
            const ssize_t n = read(wk.fd, buf, sizeof buf);
            // The worker is done or its pipe has failed. An unfinished line in pending is dropped,
            // and its battle then shows up as lacking after the loop.
            if (n <= 0) {
                close(wk.fd);
                wk.fd = -1;
                --open;
                continue;
            }
            wk.pending.append(buf, static_cast<std::size_t>(n));
            // One read may bring several lines or only part of one; the unfinished tail waits in
            // pending for the next read.
            for (std::size_t nl; (nl = wk.pending.find('\n')) != std::string::npos;) {
                const std::string line = wk.pending.substr(0, nl);
                wk.pending.erase(0, nl + 1);
                const std::size_t sp = line.find(' ');
                std::size_t index = 0;
                std::from_chars(line.data(), line.data() + sp, index);
                const std::string rest = line.substr(sp + 1);
                // From "12 0.84 1,0,..." the index is 12 and rest is "0.84 1,0,...". The range
                // check keeps a wrong index from reaching results and have.
                if (rest.rfind("! ", 0) == 0 || index >= battles.size()) {
                    std::fprintf(stderr, "\nedgewise simulate: battle %zu failed: %s\n", index, rest.c_str());
                    failed = true;
                    continue;
                }
                const std::size_t sp2 = rest.find(' ');
                Battle_result r;
                if (sp2 == std::string::npos || !parse_csv_row(rest.substr(sp2 + 1), r)) {
                    std::fprintf(stderr, "\nedgewise simulate: a worker wrote an unreadable line\n");
                    failed = true;
                    continue;
                }
                // The CSV row does not carry the wall time, so it is put back from the front of
                // the line.
                r.wall_seconds = std::stod(rest.substr(0, sp2));
                wk.game += r.game_seconds;
                wk.wall += r.wall_seconds;
                game_total += r.game_seconds;
                results[index] = r;
                have[index] = true;
                ++done;
            }
        }
        progress();
    }
    // By now the pipes are closed, so the workers are at their end. Collecting them leaves no
    // zombies and shows those that crashed or left early.
    for (Worker& w : workers) {
        int status = 0;
        waitpid(w.pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
    }
    std::fprintf(stderr, "\n");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Run_speed speed;
    speed.processes = static_cast<int>(jobs);
    // A mean over the workers: 300 game seconds in 10 and 100 in 10 give 30 / 2 + 10 / 2 = 20. A
    // worker that delivered nothing counts as 0.
    for (const Worker& w : workers)
        if (w.wall > 0) speed.per_process += w.game / w.wall / static_cast<double>(jobs);
    // Measured against the time of the whole run, so starting the workers and waiting for the
    // slowest one lower it.
    speed.total = wall > 0 ? game_total / wall : 0;

    std::vector<Battle_result> finished;
    for (std::size_t i = 0; i < results.size(); ++i)
        if (have[i]) finished.push_back(results[i]);
    // Also catches battles lost without a message, as when a worker dies in the middle of one.
    if (finished.size() != battles.size()) failed = true;
    std::string csv = csv_header() + "\n";
    for (const Battle_result& r : finished) csv += csv_row(r) + "\n";
    const std::filesystem::path dir(o.out);
    // The files are written even after failures, from the battles that did finish. The first one
    // that cannot be written ends the command.
    if (!write_text((dir / "battles.csv").string(), csv) || !write_text((dir / "report.md").string(), report_md(finished, speed)) ||
        !write_text((dir / "report.svg").string(), report_svg(finished))) {
        std::fprintf(stderr, "edgewise simulate: cannot write into %s\n", o.out.c_str());
        return 1;
    }
    std::printf("%zu battles in %.1f s: %.0f game seconds per wall second per process, %.0f in total (%d processes)\n",
                finished.size(), wall, speed.per_process, speed.total, speed.processes);
    std::printf("wrote %s, %s and %s\n", (dir / "battles.csv").c_str(), (dir / "report.md").c_str(), (dir / "report.svg").c_str());
    if (failed) std::fprintf(stderr, "edgewise simulate: some battles failed; the outputs hold the others\n");
    return failed ? 1 : 0;
}

}  // namespace simulate
