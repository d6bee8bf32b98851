/*
 * Turns battle results into a CSV table, a Markdown report and an SVG chart, and reads CSV rows
 * back. The CSV row is also the form in which worker processes hand results to the parent, so
 * csv_header, csv_row and parse_csv_row must agree on the order of the columns. Both reports first
 * sort results into Group tallies and derive rates, medians and means from those. The Markdown
 * report adds a Wilson interval to its win rates, while the chart pools levels and move sets and
 * shows bare rates.
 */
#include "simulate/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace simulate {
namespace {

// Rounds to the given decimals: fixed(12.3456, 2) gives "12.35". Game time and health therefore
// lose their finer digits on the way through a CSV row.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
// Takes a share from 0 to 1, so 0.5 becomes "50.0 %".
std::string percent(double share) { return fixed(100 * share, 1) + " %"; }

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) out.push_back(cell);
    // getline yields no cell after a final comma, so "a,b," would give two cells instead of three.
    // Rows end that way when last_blow is empty, and the column count in parse_csv_row relies on
    // the extra cell.
    if (!line.empty() && line.back() == ',') out.push_back("");
    return out;
}

// Level 0 is written as a word and the others as their number. level_of searches these same names,
// so the two stay inverse; an unknown level becomes "?", which reads back as -1.
const char* level_name(int level) {
    static const char* names[] = {"survival", "1", "2", "3", "4", "5", "6"};
    return level >= 0 && level <= 6 ? names[level] : "?";
}
int level_of(const std::string& s) {
    for (int i = 0; i <= 6; ++i)
        if (s == level_name(i)) return i;
    return -1;
}

// Tally of one set of battles. The health is a sum, divided by n only when printed, while the
// seconds are kept one by one because a median needs them all.
struct Group {
    int n = 0, wins = 0;
    std::vector<double> seconds;
    double health = 0;
};
void add(Group& g, const Battle_result& r) {
    ++g.n;
    // Undecided battles count in n but not as wins, just like lost ones.
    if (r.winner == "player") ++g.wins;
    g.seconds.push_back(r.game_seconds);
    g.health += r.health_left;
}

}  // namespace

// With four kinds of hit this makes 12 + 4 + 4 + 8 = 28 columns, the number parse_csv_row insists
// on. A new column has to go into the header, the row and the parser together.
std::string csv_header() {
    std::string h = "seed,difficulty,level,skill,moves,sword,dagger,armour,helmet,winner,game_seconds,enemies_defeated";
    for (const char* side : {"landed", "taken"})
        for (const char* k : hit_kind_names) h += std::string(",") + side + "_" + k;
    h += ",blocks,enemy_blocks,blows,kicks,daggers_thrown,daggers_landed,health_left,last_blow";
    return h;
}

// Cells are written without quoting, so no text in them may hold a comma. The wall time is not a
// column; workers send it in front of the row.
std::string csv_row(const Battle_result& r) {
    const Battle_setup& s = r.setup;
    std::string row = std::to_string(s.seed) + "," + std::to_string(s.difficulty) + "," + level_name(s.level) + "," +
                      Autoplay_bot::traits(s.skill).name + "," + Autoplay_bot::moves_name(s.moves);
    // Appended: gcc 12 takes "," + a temporary string for an overlapping copy and warns.
    for (int i : s.kit) row.append(",").append(std::to_string(i));
    row += "," + r.winner + "," + fixed(r.game_seconds, 2) + "," + std::to_string(r.enemies_defeated);
    for (int v : r.landed) row.append(",").append(std::to_string(v));
    for (int v : r.taken) row.append(",").append(std::to_string(v));
    // The last value repeats landed[3] as the daggers_landed column.
    for (int v : {r.blocks, r.enemy_blocks, r.blows, r.kicks, r.daggers_thrown, r.landed[3]})
        row.append(",").append(std::to_string(v));
    row.append(",").append(fixed(r.health_left, 1)).append(",").append(r.last_blow);
    return row;
}

// On false, out may already be partly filled, so a caller should drop it. Numbers that cannot be
// converted or are out of range throw inside the try and end as false too.
bool parse_csv_row(const std::string& line, Battle_result& out) {
    const std::vector<std::string> c = split(line);
    if (c.size() != 28) return false;
    try {
        Battle_setup& s = out.setup;
        s.seed = std::stoull(c[0]);
        s.difficulty = std::stoi(c[1]);
        s.level = level_of(c[2]);
        auto skill = Autoplay_bot::parse_skill(c[3]);
        auto moves = Autoplay_bot::parse_moves(c[4]);
        if (s.level < 0 || !skill || !moves) return false;
        s.skill = *skill;
        s.moves = *moves;
        for (std::size_t i = 0; i < 4; ++i) s.kit[i] = std::stoi(c[5 + i]);
        out.winner = c[9];
        out.game_seconds = std::stod(c[10]);
        out.enemies_defeated = std::stoi(c[11]);
        for (std::size_t k = 0; k < 4; ++k) {
            // Cells 12 to 15 hold the hits landed and 16 to 19 the hits taken, one per kind.
            out.landed[k] = std::stoi(c[12 + k]);
            out.taken[k] = std::stoi(c[16 + k]);
        }
        out.blocks = std::stoi(c[20]);
        out.enemy_blocks = std::stoi(c[21]);
        out.blows = std::stoi(c[22]);
        out.kicks = std::stoi(c[23]);
        out.daggers_thrown = std::stoi(c[24]);
        // Cell 25 is passed over: it is daggers_landed, already read as landed[3] from cell 15.
        out.health_left = std::stof(c[26]);
        out.last_blow = c[27];
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// 10 wins in 20 give about 0.30 to 0.70, and 20 in 20 give about 0.84 to 1, so a small group with
// only wins does not look certain. With no battles nothing is known, hence the whole range from 0
// to 1.
Interval wilson(int wins, int n) {
    if (n <= 0) return {0, 1};
    // Note that z2 is z squared already divided by n.
    const double z = 1.96, p = static_cast<double>(wins) / n, z2 = z * z / n;
    const double centre = (p + z2 / 2) / (1 + z2);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / (1 + z2);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Takes a copy, so sorting leaves the caller's order alone. Four values give the mean of the
// second and third; no values give 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

std::string report_md(const std::vector<Battle_result>& results, const Run_speed& speed) {
    Group all;
    std::map<std::tuple<int, int, int, int>, Group> groups;  // difficulty, level, skill, moves
    std::map<std::string, int> finishers;
    for (const Battle_result& r : results) {
        add(all, r);
        add(groups[{r.setup.difficulty, r.setup.level, static_cast<int>(r.setup.skill), static_cast<int>(r.setup.moves)}], r);
        // Only won battles are counted here; a win without any wound is filed under "none".
        if (r.winner == "player") ++finishers[r.last_blow.empty() ? "none" : r.last_blow];
    }
    std::string md = "# Balance run\n\n";
    const Interval ci = wilson(all.wins, all.n);
    // The test on all.n keeps an empty run from dividing by zero. The rows further down need none,
    // since a group exists only once a result has been added to it.
    md += std::to_string(all.n) + " battles; the bot won " + std::to_string(all.wins) + " (" +
          percent(all.n ? static_cast<double>(all.wins) / all.n : 0) + ", 95 % interval " + percent(ci.low) + " to " +
          percent(ci.high) + "); median battle " + fixed(median(all.seconds), 1) + " s of game time.\n\n";
    md += "Speed: " + fixed(speed.per_process, 0) + " game seconds per wall second per process, " +
          fixed(speed.total, 0) + " in total over " + std::to_string(speed.processes) + " processes.\n\n";
    md += "| difficulty | level | skill | moves | battles | won | win rate | 95 % interval | median s | health left |\n";
    md += "|---|---|---|---|---:|---:|---:|---|---:|---:|\n";
    // The map is ordered by its key, so rows come sorted by difficulty, then level, skill and
    // moves.
    for (const auto& [key, g] : groups) {
        const auto [d, l, s, m] = key;
        const Interval i = wilson(g.wins, g.n);
        md += "| " + std::to_string(d) + " | " + level_name(l) + " | " + Autoplay_bot::traits_st[s].name + " | " +
              Autoplay_bot::moves_name(static_cast<Bot_moves>(m)) + " | " + std::to_string(g.n) + " | " +
              std::to_string(g.wins) + " | " + percent(static_cast<double>(g.wins) / g.n) + " | " + percent(i.low) +
              " – " + percent(i.high) + " | " + fixed(median(g.seconds), 1) + " | " + fixed(g.health / g.n, 1) + " |\n";
    }
    md += "\n## Won battles by the wound that ended them\n\n| move | battles | share of all battles |\n|---|---:|---:|\n";
    // The shares are of all battles, so they add up to the bot's win rate and not to 100 %.
    for (const auto& [move, n] : finishers)
        md += "| " + move + " | " + std::to_string(n) + " | " + percent(all.n ? static_cast<double>(n) / all.n : 0) + " |\n";
    return md;
}

std::string report_svg(const std::vector<Battle_result>& results) {
    // Win rate per difficulty, one line per skill.
    std::map<int, std::map<int, Group>> by_skill;
    std::set<int> difficulties;
    for (const Battle_result& r : results) {
        add(by_skill[static_cast<int>(r.setup.skill)][r.setup.difficulty], r);
        difficulties.insert(r.setup.difficulty);
    }
    const double w = 640, h = 400, left = 60, right = 140, top = 40, bottom = 50;
    const double pw = w - left - right, ph = h - top - bottom;
    // The plot is 440 wide, so difficulty 2 of 0..4 lands in the middle, at 60 + 220 = 280.
    auto x_of = [&](int d) { return left + pw * d / 4.0; };
    // SVG counts y downwards, hence 1 - share: a rate of 0.25 lies at 40 + 310 * 0.75 = 272.5.
    auto y_of = [&](double share) { return top + ph * (1 - share); };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(w, 0) + "\" height=\"" + fixed(h, 0) +
                      "\" font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + fixed(left, 0) + "\" y=\"24\" font-size=\"16\">Win rate of the bot per difficulty</text>\n";
    for (int pct = 0; pct <= 100; pct += 25) {
        const double y = y_of(pct / 100.0);
        svg += "<line x1=\"" + fixed(left, 0) + "\" y1=\"" + fixed(y, 1) + "\" x2=\"" + fixed(left + pw, 0) + "\" y2=\"" +
               fixed(y, 1) + "\" stroke=\"#ddd\"/>\n<text x=\"" + fixed(left - 8, 0) + "\" y=\"" + fixed(y + 4, 1) +
               "\" text-anchor=\"end\">" + std::to_string(pct) + " %</text>\n";
    }
    static const char* names[] = {"very easy", "easy", "normal", "hard", "insane"};
    for (int d = 0; d < 5; ++d)
        svg += "<text x=\"" + fixed(x_of(d), 1) + "\" y=\"" + fixed(top + ph + 22, 0) + "\" text-anchor=\"middle\">" +
               names[d] + "</text>\n";
    // Indexed by the number of the skill, so a further Bot_skill needs a colour of its own here.
    static const char* colours[] = {"#d95f02", "#1b9e77", "#7570b3"};
    int row = 0;
    for (const auto& [skill, per_diff] : by_skill) {
        std::string points;
        // Difficulties come in rising order from the map, so the line runs from left to right and
        // skips those without battles.
        for (const auto& [d, g] : per_diff) {
            const double share = static_cast<double>(g.wins) / g.n;
            points += fixed(x_of(d), 1) + "," + fixed(y_of(share), 1) + " ";
            svg += "<circle cx=\"" + fixed(x_of(d), 1) + "\" cy=\"" + fixed(y_of(share), 1) + "\" r=\"4\" fill=\"" +
                   colours[skill] + "\"/>\n";
        }
        svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(colours[skill]) + "\" points=\"" + points +
               "\"/>\n";
        // row counts only the skills present, which keeps the legend free of gaps: entries start
        // at 50, 72 and 94.
        const double ly = top + 10 + 22 * row++;
        svg += "<rect x=\"" + fixed(left + pw + 20, 0) + "\" y=\"" + fixed(ly - 10, 0) + "\" width=\"14\" height=\"14\" fill=\"" +
               colours[skill] + "\"/>\n<text x=\"" + fixed(left + pw + 40, 0) + "\" y=\"" + fixed(ly + 2, 0) + "\">" +
               Autoplay_bot::traits_st[skill].name + "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace simulate
