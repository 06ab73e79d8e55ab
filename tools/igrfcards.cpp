// igrfcards: writes the coefficient files of the merge program's reference
// field from the IAGA table of the IGRF (one column per epoch, a last column
// of secular variation for the newest model).
//
//   igrfcards TABLE OUTDIR
//
// Each file holds one model: a header card and one card per degree n and
// order m, m = 0..n. A file of a definitive model carries that model and, as
// secular variation, a fifth of the step to the model five years on, up to
// the lower of the two degrees, valid from its epoch to five years on; the
// newest model carries the table's own secular variation. Where the degree
// steps up (10 in 1995, 13 in 2000) the file of the lower degree stops at its
// own degree; a second file of that epoch ("igrf1995", for the date mode)
// runs to the higher degree with the missing terms zero, so that its field
// moves linearly into the next model in every degree. There are no
// acceleration terms. Header and cards carry the file name as model name.
//
// Values are written exactly. The table holds them in hundredths at most, so
// they are handled as integers in thousandths and a fifth of a step is exact
// in three decimals. A value needing more decimals than its field's implied
// ones is written with an explicit decimal point, which the reader takes as
// written. A value whose exact text is wider than its 8 columns (a main-field
// g(1,0) in hundredths: -29554.63) is rounded half away from zero to the most
// decimals that fit; each such value is listed on standard output.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Failure {
    std::string message;
};

[[noreturn]] void fail(const std::string& message) {
    throw Failure{message};
}

// A decimal text ("-29554.63", "12.6", "0") in thousandths, exactly.
std::int64_t thousandths(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t v = 0;
    int decimals = -1;
    bool digit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (decimals >= 3) fail("more than three decimals: " + text);
            v = v * 10 + (c - '0');
            if (decimals >= 0) ++decimals;
            digit = true;
            if (v > 1000000000000LL) fail("number too large: " + text);
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            fail("not a number: " + text);
        }
    }
    if (!digit) fail("not a number: " + text);
    for (int d = decimals < 0 ? 0 : decimals; d < 3; ++d) v *= 10;
    return negative ? -v : v;
}

std::int64_t pow10(int e) {
    std::int64_t p = 1;
    while (e-- > 0) p *= 10;
    return p;
}

// v (thousandths) with exactly `decimals` decimals, v a multiple of 10^(3-decimals).
std::string decimal_text(std::int64_t v, int decimals) {
    const std::int64_t a = v < 0 ? -v : v;
    const std::int64_t unit = pow10(3 - decimals);
    const std::int64_t scaled = a / unit;
    std::string s = std::to_string(scaled / pow10(decimals));
    s += '.';
    const std::string frac = std::to_string(scaled % pow10(decimals) + pow10(decimals));
    s += frac.substr(1);
    if (v < 0) s.insert(0, "-");
    return s;
}

// Round v (thousandths) half away from zero to `decimals` decimals.
std::int64_t rounded(std::int64_t v, int decimals) {
    const std::int64_t unit = pow10(3 - decimals);
    const std::int64_t a = v < 0 ? -v : v;
    const std::int64_t r = (a + unit / 2) / unit * unit;
    return v < 0 ? -r : r;
}

// A value in a field of `width` columns whose implied decimals are `decimals`:
// always with a decimal point, with at least `decimals` decimals and as many
// more as the value needs. `what` names the value for the list of rounded ones.
std::string field(std::int64_t v, int width, int decimals, const std::string& what) {
    int need = decimals;
    while (need < 3 && v % pow10(3 - need) != 0) ++need;
    for (int d = need; d >= 0; --d) {
        const std::int64_t w = rounded(v, d);
        const std::string s = decimal_text(w, d);
        if (static_cast<int>(s.size()) <= width) {
            if (w != v)
                std::printf("%s: %s written as %s (%d columns)\n", what.c_str(),
                            decimal_text(v, need).c_str(), s.c_str(), width);
            return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
        }
    }
    fail(what + ": " + decimal_text(v, need) + " does not fit " + std::to_string(width) + " columns");
}

std::string right(const std::string& s, int width) {
    if (static_cast<int>(s.size()) > width) fail("does not fit: " + s);
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// The table: for each (g/h, n, m) one value per column.
struct Table {
    std::vector<std::string> labels;                                   // column labels
    std::map<std::tuple<char, int, int>, std::vector<std::int64_t>> values;
    int nmax = 0;

    std::size_t column(const std::string& label) const {
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (labels[i] == label) return i;
        fail("no column " + label + " in the table");
    }
    std::int64_t value(char gh, int n, int m, std::size_t col) const {
        const auto it = values.find({gh, n, m});
        if (it == values.end()) fail("no coefficient " + std::string(1, gh) + "(" +
                                     std::to_string(n) + "," + std::to_string(m) + ")");
        return it->second[col];
    }
    // The highest degree with a coefficient other than zero in a column.
    int degree(std::size_t col) const {
        int d = 0;
        for (const auto& [key, v] : values)
            if (v[col] != 0 && std::get<1>(key) > d) d = std::get<1>(key);
        return d;
    }
};

Table read_table(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot open " + path);
    Table t;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#' || first == "c/s") continue;
        if (first == "g/h") {
            std::string n, m, label;
            words >> n >> m;
            while (words >> label) t.labels.push_back(label);
            continue;
        }
        if (first != "g" && first != "h") fail("unexpected line: " + line);
        if (t.labels.empty()) fail("coefficients before the column labels");
        int n = 0, m = 0;
        if (!(words >> n >> m) || n < 1 || m < 0 || m > n) fail("bad degree or order: " + line);
        std::vector<std::int64_t> v;
        std::string word;
        while (words >> word) v.push_back(thousandths(word));
        if (v.size() != t.labels.size()) fail("wrong number of values: " + line);
        if (!t.values.emplace(std::make_tuple(first[0], n, m), v).second)
            fail("coefficient given twice: " + line);
        if (n > t.nmax) t.nmax = n;
    }
    if (in.bad()) fail("cannot read " + path);
    return t;
}

struct ModelFile {
    const char* name;
    int epoch;
    const char* next;   // label of the model five years on, or of the secular-variation column
    bool step_degree = false;   // to the higher of the two degrees, the missing terms zero
};

// Oldest first; every definitive model from 1945 and the newest model.
constexpr ModelFile model_files[] = {
    {"dgrf45c", 1945, "1950.0"},  {"dgrf50c", 1950, "1955.0"},  {"dgrf55c", 1955, "1960.0"},
    {"dgrf60c", 1960, "1965.0"},  {"dgrf65c", 1965, "1970.0"},  {"dgrf70c", 1970, "1975.0"},
    {"dgrf75c", 1975, "1980.0"},  {"dgrf80c", 1980, "1985.0"},  {"dgrf85c", 1985, "1990.0"},
    {"dgrf90c", 1990, "1995.0"},  {"igrf95c", 1995, "2000.0"},
    {"igrf1995", 1995, "2000.0", true},
    {"igrf2000", 2000, "2005.0"},
    {"igrf2005", 2005, "2010.0"}, {"igrf2010", 2010, "2015.0"}, {"igrf2015", 2015, "2020.0"},
    {"igrf2020", 2020, "2025.0"}, {"igrf2025", 2025, "2025-30"},
};

std::string year_text(int year) {
    return right(std::to_string(year) + ".00", 8);
}

std::string model_text(const Table& t, const ModelFile& f) {
    const std::size_t col = t.column(std::to_string(f.epoch) + ".0");
    const std::size_t next = t.column(f.next);
    const bool sv_column = std::string(f.next).find('-') != std::string::npos;
    const int max1 = f.step_degree ? std::max(t.degree(col), t.degree(next)) : t.degree(col);
    const int max2 = sv_column ? t.degree(next) : std::min(max1, t.degree(next));
    std::string name = f.name;
    name.resize(8, ' ');

    std::string out = " 0" + std::string("0") + name + " " + year_text(f.epoch) +
                      right(std::to_string(max1), 3) + right(std::to_string(max2), 3) +
                      right("0", 3) + year_text(f.epoch) + year_text(f.epoch + 5) +
                      "    0.0" + " 1000.0" + "\n";
    for (int n = 1; n <= max1; ++n) {
        for (int m = 0; m <= n; ++m) {
            const std::string where = "(" + std::to_string(n) + "," + std::to_string(m) +
                                      ") of " + f.name;
            const std::int64_t g = t.value('g', n, m, col);
            const std::int64_t h = m == 0 ? 0 : t.value('h', n, m, col);
            std::int64_t gd = 0, hd = 0;
            if (n <= max2) {
                if (sv_column) {
                    gd = t.value('g', n, m, next);
                    hd = m == 0 ? 0 : t.value('h', n, m, next);
                } else {
                    const std::int64_t dg = t.value('g', n, m, next) - g;
                    const std::int64_t dh = m == 0 ? 0 : t.value('h', n, m, next) - h;
                    if (dg % 5 != 0 || dh % 5 != 0) fail(where + ": a fifth of the step is not exact");
                    gd = dg / 5;
                    hd = dh / 5;
                }
            }
            out += right(std::to_string(m), 2) + right(std::to_string(n), 2) +
                   field(g, 8, 1, "g" + where) + field(h, 8, 1, "h" + where) +
                   field(gd, 8, 2, "gdot" + where) + field(hd, 8, 2, "hdot" + where) +
                   field(0, 8, 3, "gddot" + where) + field(0, 8, 3, "hddot" + where) +
                   std::string(17, ' ') + name + "\n";
        }
    }
    return out;
}

int run(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: igrfcards TABLE OUTDIR\n");
        return 2;
    }
    const Table t = read_table(argv[1]);
    std::string dir = argv[2];
    if (dir.empty() || dir.back() != '/') dir += '/';
    for (const ModelFile& f : model_files) {
        const std::string text = model_text(t, f);
        const std::string path = dir + f.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) fail("cannot write " + path);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail("cannot write standard output");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Failure& f) {
        std::fprintf(stderr, "igrfcards: %s\n", f.message.c_str());
        return 1;
    }
}
