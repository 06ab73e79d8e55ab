/*
 * Runs one pinned case and turns all it leaves behind into text that compares line by line.
 * find_cases lists the case folders in name order; run_case copies a case's inputs into a fresh
 * temporary folder, fixes the environment, runs either the program with its `args` or `/bin/sh`
 * with its `script`, then puts placeholders in for the working and source paths, masks
 * run-dependent pedigree lines and renders each new or changed file. read_expected and
 * write_expected read and replace expected/ in that same Observed shape, so a run can be checked
 * against it or written back into it.
 */
#include "case_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "run_program.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Files of a case folder that describe the run; everything else is an input.
const std::vector<std::string> control_names = {"args", "script", "stdin", "stdin-from", "env", "inputs",
                                                "README", "expected"};

// Pedigree keys whose texts change from run to run: the merge file's own time,
// the program's path and time, host and user, working folder, input times.
const std::vector<std::string> volatile_keys = {"##FD:", "##PN:", "##PD:", "##HU:", "##CD:",
                                                "##ID1:", "##ID2:", "##ID3:", "##ID4:"};

// Binary mode keeps CR bytes as they are, so the rendering sees the file's real bytes; a file that
// cannot be opened throws and stops the case.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is closed before it is checked, so a failure in the final flush also throws.
void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A final newline gives no empty last line, but blank lines inside the text stay as empty strings,
// which callers skip where they must.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not scanned
// again: "a" to "aa" in "a" gives "aa" and stops. An empty `from` would match at the same place
// forever, hence the early return.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
    return s;
}

std::string expand(const std::string& s, const std::string& source_dir, const Case& c) {
    return replace_all(replace_all(s, "@SOURCE@", source_dir), "@CASE@", c.dir);
}

// Matches only at the start of `s`. The pointer returned points into volatile_keys, and
// render_merge compares these pointers to tell whether two records carry the same key.
const std::string* volatile_key_of(const std::string& s) {
    for (const auto& k : volatile_keys)
        if (s.compare(0, k.size(), k) == 0) return &k;
    return nullptr;
}

// Recognised by content alone: for example a 120-byte file starting with "##FT:" is a merge file,
// and one of 121 bytes is not.
bool is_merge_file(const std::string& b) {
    return !b.empty() && b.size() % 40 == 0 && b.compare(0, 5, "##FT:") == 0;
}

// Tab, CR and LF count as text, and so do bytes of 0x80 and above.
bool is_binary(const std::string& b) {
    for (unsigned char ch : b)
        if ((ch < 0x20 && ch != '\n' && ch != '\r' && ch != '\t') || ch == 0x7f) return true;
    return false;
}

bool printable(const std::string& b) {
    return std::all_of(b.begin(), b.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; });
}

// Two hex digits a byte with a space after every fourth byte, so a 40-byte record makes ten
// groups; buf holds two digits and the terminating NUL.
std::string hex_groups(const std::string& b) {
    std::string s;
    char buf[3];
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i > 0 && i % 4 == 0) s += ' ';
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(b[i]));
        s += buf;
    }
    return s;
}

// A merge file, one 40-byte record a line: a pedigree record as its text
// between bars, a data record as hex in 4-byte groups. The records of a
// volatile pedigree line (however many it takes) become one line "<key> masked".
std::string render_merge(const std::string& b) {
    std::string s;
    // Records in a row that start with the same volatile key give one line. A record with another
    // volatile key starts a new line, and any other record resets this.
    const std::string* last_masked = nullptr;
    for (std::size_t at = 0; at < b.size(); at += 40) {
        const std::string rec = b.substr(at, 40);
        const std::string* key = rec[0] == '#' ? volatile_key_of(rec) : nullptr;
        if (key) {
            if (key != last_masked) s += *key + " masked\n";
            last_masked = key;
            continue;
        }
        last_masked = nullptr;
        // A pedigree record holding any unprintable byte is shown as hex instead.
        if (rec[0] == '#' && printable(rec))
            s += "|" + rec + "|\n";
        else
            s += hex_groups(rec) + "\n";
    }
    return s;
}

// Any other binary file: 40 bytes a line, offset, hex and the printable characters.
std::string render_binary(const std::string& b) {
    std::string s;
    char buf[32];
    for (std::size_t at = 0; at < b.size(); at += 40) {
        const std::string chunk = b.substr(at, 40);
        std::snprintf(buf, sizeof buf, "%08zx: ", at);
        std::string text = chunk;
        // Works whether char is signed or not: bytes of 0x80 and above fail one of the two tests,
        // so they also show as dots.
        for (char& ch : text)
            if (ch < 0x20 || ch >= 0x7f) ch = '.';
        s += buf + hex_groups(chunk) + "  " + text + "\n";
    }
    return s;
}

}  // namespace

// Goes line by line and keeps each line's own newline. A masked last line with no newline stays
// without one, and a key only counts at the start of a line, so "##CM:##CD:" is left alone.
std::string mask_text(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        const std::string line = text.substr(pos, end - pos);
        if (const std::string* key = volatile_key_of(line))
            out += *key + " masked" + (nl == std::string::npos ? "" : "\n");
        else
            out += line;
        pos = end;
    }
    return out;
}

std::string render_file(const std::string& bytes) {
    // Merge files hold binary data records, so they must be tested before the general binary
    // check.
    if (is_merge_file(bytes)) return render_merge(bytes);
    if (is_binary(bytes)) return render_binary(bytes);
    return mask_text(bytes);
}

// Only two folder levels are looked at, and a folder is a case only if it holds `args` or
// `script`. Sorting gives a fixed test order, since the directory iteration order is not
// specified.
std::vector<Case> find_cases(const std::string& root) {
    std::vector<Case> cases;
    for (const auto& prog : fs::directory_iterator(root)) {
        if (!prog.is_directory()) continue;
        for (const auto& dir : fs::directory_iterator(prog.path())) {
            if (!dir.is_directory()) continue;
            if (!fs::exists(dir.path() / "args") && !fs::exists(dir.path() / "script")) continue;
            Case c;
            c.program = prog.path().filename().string();
            c.name = c.program + "/" + dir.path().filename().string();
            c.dir = fs::absolute(dir.path()).string();
            cases.push_back(c);
        }
    }
    std::sort(cases.begin(), cases.end(),
              [](const Case& a, const Case& b) { return a.name < b.name; });
    return cases;
}

Observed run_case(const Case& c, const std::string& bin_dir, const std::string& source_dir) {
    TempDir work;
    const fs::path case_dir(c.dir);

    // Inputs: the case's own files, then the shared ones its `inputs` names
    // (paths below the cases root, copied under their base names).
    std::map<std::string, std::string> inputs;
    for (const auto& f : fs::directory_iterator(case_dir)) {
        const std::string name = f.path().filename().string();
        if (std::find(control_names.begin(), control_names.end(), name) != control_names.end())
            continue;
        inputs[name] = slurp(f.path().string());
    }
    if (fs::exists(case_dir / "inputs"))
        for (const auto& line : lines_of(slurp((case_dir / "inputs").string()))) {
            if (line.empty()) continue;
            // Shared inputs are named relative to the cases root, two levels above the case
            // folder; one whose base name matches a file of the case itself replaces it.
            const fs::path p = case_dir.parent_path().parent_path() / line;
            inputs[p.filename().string()] = slurp(p.string());
        }
    for (const auto& [name, bytes] : inputs) spit(work.file(name), bytes);

    RunOptions opt;
    opt.cwd = work.path();
    // The programs' own settings come only from the case's `env`.
    opt.unset_env = {"TOLVARD_MAGFLD", "PELLUM_CALIBRATION"};
    opt.env = {{"LC_ALL", "C"}, {"TZ", "UTC"}, {"USER", "e2e"}};
    if (fs::exists(case_dir / "env"))
        for (const auto& line : lines_of(slurp((case_dir / "env").string()))) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            // Values are expanded, lines without '=' are skipped, and a later line for the same
            // name wins.
            opt.env[line.substr(0, eq)] = expand(line.substr(eq + 1), source_dir, c);
        }
    if (fs::exists(case_dir / "stdin")) opt.stdin_path = (case_dir / "stdin").string();
    // `stdin-from` overrides `stdin`; only its first line is used, relative to the cases root.
    if (fs::exists(case_dir / "stdin-from")) {
        const auto names = lines_of(slurp((case_dir / "stdin-from").string()));
        if (names.empty()) throw std::runtime_error(c.name + ": stdin-from names no file");
        opt.stdin_path = (case_dir.parent_path().parent_path() / names[0]).string();
    }

    std::string path;
    if (fs::exists(case_dir / "script")) {
        // A chain of runs: a shell script with the programs first on the PATH.
        path = "/bin/sh";
        opt.args = {"-c", expand(slurp((case_dir / "script").string()), source_dir, c)};
        const char* sys_path = std::getenv("PATH");
        // The built programs come first, so the script's commands run them rather than any
        // installed copies.
        opt.env["PATH"] = bin_dir + ":" + (sys_path ? sys_path : "/usr/bin:/bin");
    } else {
        path = bin_dir + "/" + c.program;
        for (const auto& line : lines_of(slurp((case_dir / "args").string())))
            opt.args.push_back(expand(line, source_dir, c));
    }

    const RunResult r = run_program(path, opt);

    // Paths of this checkout and of the working folder read as their placeholders.
    auto unplace = [&](const std::string& s) {
        // The working folder is replaced before the source folder, then the pedigree lines are
        // masked.
        return mask_text(replace_all(replace_all(s, work.path(), "@WORK@"), source_dir, "@SOURCE@"));
    };
    Observed o;
    o.out = unplace(r.out);
    o.err = unplace(r.err);
    // A timeout is reported ahead of a signal, and either one ahead of the exit status.
    if (r.timed_out)
        o.status = "timeout\n";
    else if (r.signal != 0)
        o.status = "signal " + std::to_string(r.signal) + "\n";
    else
        o.status = std::to_string(r.status) + "\n";
    for (const auto& f : fs::directory_iterator(work.path())) {
        if (!f.is_regular_file()) continue;
        const std::string name = f.path().filename().string();
        const std::string bytes = slurp(f.path().string());
        const auto in = inputs.find(name);
        // An input that comes out unchanged is not reported; one that the run rewrote is.
        if (in != inputs.end() && in->second == bytes) continue;
        const std::string shown = render_file(bytes);
        // Path placeholders go only into text renderings, so hex dumps and merge records stay as
        // they were rendered.
        o.files[name] = is_merge_file(bytes) || is_binary(bytes) ? shown : unplace(shown);
    }
    return o;
}

Observed read_expected(const Case& c) {
    const fs::path e = fs::path(c.dir) / "expected";
    // A missing stream reads as empty; an empty status is what the test takes to mean that no
    // expected output exists yet.
    auto opt_read = [](const fs::path& p) { return fs::exists(p) ? slurp(p.string()) : std::string(); };
    Observed o;
    o.out = opt_read(e / "stdout");
    o.err = opt_read(e / "stderr");
    o.status = opt_read(e / "status");
    if (fs::exists(e / "files"))
        for (const auto& f : fs::directory_iterator(e / "files"))
            o.files[f.path().filename().string()] = slurp(f.path().string());
    return o;
}

void write_expected(const Case& c, const Observed& o) {
    const fs::path e = fs::path(c.dir) / "expected";
    // Clearing the folder first keeps files that a run no longer makes from lingering there.
    fs::remove_all(e);
    fs::create_directories(e);
    spit((e / "stdout").string(), o.out);
    spit((e / "stderr").string(), o.err);
    spit((e / "status").string(), o.status);
    if (!o.files.empty()) {
        fs::create_directories(e / "files");
        for (const auto& [name, text] : o.files) spit((e / "files" / name).string(), text);
    }
}

}  // namespace e2e
