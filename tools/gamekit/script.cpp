/*
 * Turns script notation into compiled ".vsx" lumps and back. One way, Reader parses the source
 * into Node trees, assemble() takes the number and options of a form, Assembler flattens its
 * statement into code words, and vsx_lump() puts the header in front. The other way,
 * disassemble_script() reads the header, Disassembler follows the argument offsets into a tree of
 * Shown, and that tree is printed on one line or indented. Both ways use the same tables of names,
 * so a change to the notation on one side needs its match on the other.
 */
#include "gamekit/script.hpp"

#include <cctype>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "script/script_code.hpp"
#include "script/script_commands.hpp"

namespace gamekit {

namespace {

constexpr int kDefaultHeader = 6;
// The short header is two words, size and locals; the default one adds the argument count as a
// third.
constexpr int kShortHeader = 4;
constexpr int kLineWidth = 72;

// ---- reading the notation -------------------------------------------------------

struct Node {
    // When this is set the content is in items, otherwise in atom. The line and column are those
    // of the first character, kept so that errors found after parsing can still point into the
    // source.
    bool list = false;
    std::string atom;
    std::vector<Node> items;
    int line = 1;
    int column = 1;
};

// The callers depend on this not returning: word() uses its optional straight after the check, and
// Assembler::statement() ends in a fail() with no value to return.
[[noreturn]] void fail(int line, int column, const std::string& what) {
    throw std::runtime_error("script notation, line " + std::to_string(line) + ", column " + std::to_string(column) +
                             ": " + what);
}
[[noreturn]] void fail(const Node& at, const std::string& what) { fail(at.line, at.column, what); }

// A recursive-descent reader. It holds a reference to the source, which must outlive it, but the
// nodes own copies of their characters.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    // The top-level forms.
    std::vector<Node> forms() {
        std::vector<Node> out;
        // node() needs at_ to be on a character that is neither blank nor in a comment, and
        // skipping before each call ensures it. This is also why an atom has at least one
        // character, which integer() relies on when it reads atom[0].
        for (skip(); at_ < text_.size(); skip()) out.push_back(node());
        return out;
    }

private:
    // The position moves only here, so line and column cannot drift from it. Columns count bytes,
    // a tab being one.
    void advance() {
        if (text_[at_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++at_;
    }
    void skip() {
        while (at_ < text_.size()) {
            // The comment's newline is left in place and taken as white space in the next round.
            if (text_[at_] == ';') {
                while (at_ < text_.size() && text_[at_] != '\n') advance();
            } else if (std::isspace(static_cast<unsigned char>(text_[at_]))) {
                advance();
            } else {
                return;
            }
        }
    }
    Node node() {
        Node n;
        n.line = line_;
        n.column = column_;
        // Only a stray ) at the top level gets here, because the list loop below stops at its own
        // ) before calling node().
        if (text_[at_] == ')') fail(line_, column_, "unexpected )");
        if (text_[at_] == '(') {
            n.list = true;
            advance();
            for (skip(); at_ < text_.size() && text_[at_] != ')'; skip()) n.items.push_back(node());
            // Points at the opening parenthesis, since the end of the source would not tell which
            // list was left open.
            if (at_ >= text_.size()) fail(n, "( without its )");
            advance();
            return n;
        }
        while (at_ < text_.size() && text_[at_] != '(' && text_[at_] != ')' && text_[at_] != ';' &&
               !std::isspace(static_cast<unsigned char>(text_[at_]))) {
            n.atom.push_back(text_[at_]);
            advance();
        }
        return n;
    }

    const std::string& text_;
    std::size_t at_ = 0;
    int line_ = 1;
    int column_ = 1;
};

// Accepts an optional minus and one to twelve digits. The cap keeps stoll() within range; it also
// means that 40000 gets as far as the range check in word(), while a number of 13 digits is
// reported as not a number.
std::optional<long long> integer(const std::string& atom) {
    std::size_t k = atom[0] == '-' ? 1 : 0;
    if (k == atom.size() || atom.size() - k > 12) return std::nullopt;
    for (std::size_t i = k; i < atom.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(atom[i]))) return std::nullopt;
    return std::stoll(atom);
}

// The default bounds are those of a signed 16-bit word, the form in which word_at() reads code
// back.
int word(const Node& n, long long low = -32768, long long high = 32767) {
    if (n.list) fail(n, "a number was expected");
    std::optional<long long> v = integer(n.atom);
    if (!v) fail(n, "\"" + n.atom + "\" is not a number");
    if (*v < low || *v > high) fail(n, n.atom + " is outside " + std::to_string(low) + " .. " + std::to_string(high));
    return static_cast<int>(*v);
}

// A linear search in which ids without a name (null) are passed over and the lowest matching id
// wins.
std::optional<int> id_named(const char* (*name_of)(int), int count, const std::string& name) {
    for (int id = 0; id < count; ++id)
        if (const char* n = name_of(id); n && name == n) return id;
    return std::nullopt;
}

// ---- writing code -----------------------------------------------------------------

class Assembler {
public:
    std::vector<int> code;

    // Lays the statement out at the end of the code; returns its offset.
    int statement(const Node& n, bool variable = false) {
        // A bare number is taken as it stands even where a variable is expected, so (set -1 7)
        // gives the same code as (set (local 0) 7).
        if (!n.list) return emit(n, vn::kKindNumber, word(n), {});
        if (n.items.empty() || n.items[0].list) fail(n, "a statement starts with its name");
        const std::string& head = n.items[0].atom;
        const std::vector<Node> rest(n.items.begin() + 1, n.items.end());
        auto count = [&](std::size_t k) {
            if (rest.size() != k) fail(n, "(" + head + " ...) takes " + std::to_string(k) + " value(s)");
        };
        auto args_from = [&](std::size_t k) { return std::vector<Node>(rest.begin() + static_cast<long>(k), rest.end()); };
        if (head == "global" || head == "local") {
            count(1);
            const int v = word(rest[0]);
            // In a variable position the statement names the variable instead of reading it, and
            // both sorts become one number: global 3 is 3, local 0 is -1, local 2 is -3. The extra
            // 1 keeps local 0 apart from global 0.
            if (variable) return emit(n, vn::kKindNumber, head == "global" ? v : -v - 1, {});
            return emit(n, head == "global" ? vn::kKindGlobal : vn::kKindLocal, v, {});
        }
        // The forms by number check only that the number fits a word, not that a table knows it,
        // and they take as many arguments as are given. With stmt below they can express code that
        // has no name.
        if (head == "call" || head == "flow" || head == "math" || head == "cmd") {
            if (rest.empty()) fail(n, "(" + head + " ...) needs its number");
            const int kind = head == "call" ? vn::kKindCall
                             : head == "flow" ? vn::kKindFlow
                             : head == "math" ? vn::kKindMath
                                              : vn::kKindCommand;
            return emit(n, kind, word(rest[0]), args_from(1));
        }
        if (head == "stmt") {
            if (rest.size() < 2) fail(n, "(stmt KIND VALUE ...) needs a kind and a value");
            return emit(n, word(rest[0]), word(rest[1]), args_from(2));
        }
        // The order decides when a name is in more than one table: flow statements first, then
        // math functions, then commands. The words handled above come before all three.
        if (auto id = id_named(vn::flow_name, vn::kFlowIds, head)) return emit(n, vn::kKindFlow, *id, rest);
        if (auto id = id_named(vn::math_name, vn::kMathFunctions, head)) return emit(n, vn::kKindMath, *id, rest);
        if (const vn::ScriptCommand* c = vn::find_script_command(head)) {
            // Argument counts are checked for commands alone; flow statements and math functions
            // pass on whatever they are given.
            if (c->arguments != vn::kAnyArgumentCount && static_cast<int>(rest.size()) != c->arguments)
                fail(n, "(" + head + " ...) takes " + std::to_string(c->arguments) + " argument(s)");
            return emit(n, vn::kKindCommand, c->number, rest);
        }
        fail(n.items[0], "unknown name \"" + head + "\"");
    }

private:
    // Writes the three leading words and empty argument slots first, then the arguments behind
    // them, so a parent comes before its children. For (add 1 2) at offset 0 the slots are words 3
    // and 4, the 1 is laid out at offset 5 and the 2 at offset 8. The slots end up holding 5 and
    // 8, and the code is 11 words long.
    int emit(const Node& at, int kind, int value, const std::vector<Node>& args) {
        const int offset = static_cast<int>(code.size());
        // Argument slots hold offsets as signed 16-bit words, so the code may not grow past 32767
        // words.
        if (offset + 3 + static_cast<long long>(args.size()) > 32767) fail(at, "the script is too long");
        code.insert(code.end(), {kind, value, static_cast<int>(args.size())});
        code.resize(code.size() + args.size());
        const bool first_is_variable = vn::first_argument_is_variable(kind, value);
        for (std::size_t k = 0; k < args.size(); ++k) {
            // The recursive call grows the code and may move its storage, so the slot is found by
            // index after the call and not held as a reference across it.
            const int argument = statement(args[k], first_is_variable && k == 0);
            code[static_cast<std::size_t>(offset + 3) + k] = argument;
        }
        return offset;
    }
};

AssembledScript assemble(const Node& form) {
    if (!form.list || form.items.empty() || form.items[0].list || form.items[0].atom != "script")
        fail(form, "a script is written (script NUMBER ... STATEMENT)");
    if (form.items.size() < 3) fail(form, "(script NUMBER ... STATEMENT) needs a number and a statement");
    AssembledScript out;
    out.number = word(form.items[1], 0, 32767);
    int locals = 0, header = kDefaultHeader;
    // Kept optional so that an explicit :args 0 can be told from no option at all and is refused
    // with a short header too.
    std::optional<int> args;
    std::size_t k = 2;
    // Options are read in pairs, and k + 1 < size leaves the last item for the statement. In
    // (script 5 :locals 2 (do)) k goes from 2 to 4, the last of five items. A repeated option
    // takes its last value.
    for (; k + 1 < form.items.size() && !form.items[k].list && form.items[k].atom.starts_with(":"); k += 2) {
        const std::string& option = form.items[k].atom;
        const Node& value = form.items[k + 1];
        if (option == ":locals")
            locals = word(value);
        else if (option == ":args")
            args = word(value);
        else if (option == ":header")
            header = word(value, kShortHeader, 32767);
        else
            fail(form.items[k], "unknown option " + option);
    }
    if (k + 1 != form.items.size()) fail(form, "a script holds one statement (use do for more)");
    if (args && header < kDefaultHeader) fail(form, ":args needs a header of 6 bytes or more");
    // A fresh assembler for each script puts the root statement at offset 0, where
    // disassemble_script() starts.
    Assembler a;
    a.statement(form.items[k]);
    out.vsx = vsx_lump(header, locals, args.value_or(0), a.code);
    return out;
}

// ---- showing code -------------------------------------------------------------------

// A statement shown: its head, the arguments, whether it is a list and
// the flow id of a flow statement (-1 for any other).
struct Shown {
    std::string head;
    std::vector<Shown> args;
    bool list = true;
    int flow = -1;

    std::string line() const {
        if (!list) return head;
        std::string out = "(" + head;
        for (const Shown& a : args) out += " " + a.line();
        return out + ")";
    }
    // On one line when it fits. Otherwise a block (do, then, else and the
    // other flow statements without a subject) puts each argument on a line
    // of its own, and any other statement keeps its leading arguments that
    // are not flow statements on its first line while they fit.
    void write(std::string& out, int indent) const {
        const std::string one = line();
        // The caller has already written the indent. The closing parentheses of enclosing
        // statements are not counted, so a line can pass the width by those.
        if (!list || args.empty() || indent + static_cast<int>(one.size()) <= kLineWidth) {
            out += one;
            return;
        }
        std::string first = "(" + head;
        std::size_t k = 0;
        if (!is_block())
            for (; k < args.size() && args[k].flow < 0; ++k) {
                const std::string arg = args[k].line();
                if (indent + static_cast<int>(first.size() + 1 + arg.size()) > kLineWidth) break;
                first += " " + arg;
            }
        out += first;
        for (; k < args.size(); ++k) {
            out += "\n" + std::string(static_cast<std::size_t>(indent + 2), ' ');
            args[k].write(out, indent + 2);
        }
        out += ")";
    }

private:
    bool is_block() const {
        return flow >= 0 && flow != vn::kFlowIf && flow != vn::kFlowFor && flow != vn::kFlowWhile &&
               flow != vn::kFlowSwitch;
    }
};

class Disassembler {
public:
    explicit Disassembler(std::vector<int> code) : code_(std::move(code)) {}

    Shown statement(int offset, bool variable = false) {
        // Offsets come from the lump's data, so the three leading words must be known to lie
        // inside the code before they are read. The count is checked below in the same way before
        // the arguments are followed.
        if (offset < 0 || offset + 3 > static_cast<int>(code_.size()))
            throw std::runtime_error("a statement at offset " + std::to_string(offset) + " lies outside the code");
        // The set holds the offsets from the root down to this statement, so meeting one again
        // means a loop that would recurse without end.
        if (!path_.insert(offset).second)
            throw std::runtime_error("the statement at offset " + std::to_string(offset) + " holds itself");
        const int kind = code_[static_cast<std::size_t>(offset)], value = code_[static_cast<std::size_t>(offset + 1)];
        const int n = code_[static_cast<std::size_t>(offset + 2)];
        if (n < 0 || offset + 3 + n > static_cast<int>(code_.size()))
            throw std::runtime_error("the arguments of offset " + std::to_string(offset) + " lie outside the code");
        Shown s = shown(kind, value, n, variable);
        // shown() leaves the flow id at -1; it is filled in here because write() chooses its
        // layout by it.
        s.flow = kind == vn::kKindFlow ? value : -1;
        const bool first_is_variable = vn::first_argument_is_variable(kind, value);
        for (int k = 0; k < n; ++k)
            s.args.push_back(statement(code_[static_cast<std::size_t>(offset + 3 + k)], first_is_variable && k == 0));
        // Taken out again on the way up, so a statement shared by two parents is shown twice and
        // not mistaken for a loop.
        path_.erase(offset);
        return s;
    }

private:
    static Shown shown(int kind, int value, int n, bool variable) {
        const std::string v = std::to_string(value);
        if (n == 0 && kind == vn::kKindNumber) {
            if (!variable) return Shown{v, {}, false, -1};
            // Undoes the numbering of the assembler: -3 gives -(-3) - 1 = 2, so local 2.
            return Shown{value >= 0 ? "global " + v : "local " + std::to_string(-value - 1), {}, true, -1};
        }
        // A variable read that stands in a variable position must not be shown as (global N),
        // which would assemble to a plain number there. It falls through to the stmt form, which
        // keeps the kind and value.
        if (n == 0 && !variable && kind == vn::kKindGlobal) return Shown{"global " + v, {}, true, -1};
        if (n == 0 && !variable && kind == vn::kKindLocal) return Shown{"local " + v, {}, true, -1};
        const vn::ScriptCommand& command = vn::script_command(value);
        // A command stored with another argument count than its table entry is shown as (cmd N
        // ...), because the assembler would refuse it by name.
        const bool command_fits = command.arguments == vn::kAnyArgumentCount || command.arguments == n;
        const char* name = kind == vn::kKindFlow                     ? vn::flow_name(value)
                           : kind == vn::kKindMath                   ? vn::math_name(value)
                           : kind == vn::kKindCommand && command_fits ? command.name
                                                                     : nullptr;
        if (name) return Shown{name, {}, true, -1};
        // These heads carry their number with them, so the arguments can follow as they do after a
        // name.
        switch (kind) {
            case vn::kKindFlow: return Shown{"flow " + v, {}, true, -1};
            case vn::kKindMath: return Shown{"math " + v, {}, true, -1};
            case vn::kKindCommand: return Shown{"cmd " + v, {}, true, -1};
            case vn::kKindCall: return Shown{"call " + v, {}, true, -1};
            default: return Shown{"stmt " + std::to_string(kind) + " " + v, {}, true, -1};
        }
    }

    std::vector<int> code_;
    std::set<int> path_;
};

int word_at(const Bytes& b, std::size_t at) {
    // Low byte first, with bytes past the end read as 0, so a truncated lump gives zeros here. The
    // cast restores the sign: FF FF becomes -1.
    const int lo = at < b.size() ? b[at] : 0, hi = at + 1 < b.size() ? b[at + 1] : 0;
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

std::string command_list() {
    std::string out;
    for (const vn::ScriptCommand& c : vn::script_commands()) {
        if (!c.name) continue;
        out += "  " + std::string(c.name) + " " + std::to_string(c.number) + " (" +
               (c.arguments == vn::kAnyArgumentCount ? std::string("any number of") : std::to_string(c.arguments)) +
               " argument" + (c.arguments == 1 ? "" : "s") + ")\n";
    }
    return out;
}

// "do 0, return 3, ..." in lines of at most 76 characters, indented by 2.
template <typename NameOf>
std::string name_list(NameOf name_of, int count) {
    // The line starts with one space and each entry brings its own, which makes the indent of 2.
    // The last comma is dropped at the end.
    std::string out, line = " ";
    for (int id = 0; id < count; ++id) {
        const char* n = name_of(id);
        if (!n) continue;
        const std::string entry = " " + std::string(n) + " " + std::to_string(id) + ",";
        if (line.size() + entry.size() > 76) {
            out += line + "\n";
            line = " ";
        }
        line += entry;
    }
    line.pop_back();
    return out + line + "\n";
}

}  // namespace

std::vector<AssembledScript> assemble_scripts(const std::string& source) {
    std::vector<AssembledScript> out;
    for (const Node& form : Reader(source).forms()) out.push_back(assemble(form));
    return out;
}

AssembledScript assemble_script(const std::string& source) {
    std::vector<AssembledScript> scripts = assemble_scripts(source);
    // An empty source fails here as well as one with several scripts.
    if (scripts.size() != 1) throw std::runtime_error("script notation: exactly one script was expected");
    return scripts[0];
}

std::string disassemble_script(int number, const Bytes& vsx) {
    const int header = word_at(vsx, 0), locals = word_at(vsx, 2);
    // With a smaller header the code would overlap the size and locals words.
    if (header < kShortHeader) throw std::runtime_error("a header of " + std::to_string(header) + " bytes");
    std::vector<int> code;
    // A single odd byte at the end is dropped. A header longer than the lump leaves no code, and
    // statement(0) then throws.
    for (std::size_t at = static_cast<std::size_t>(header); at + 1 < vsx.size(); at += 2) code.push_back(word_at(vsx, at));
    std::string out = "(script " + std::to_string(number);
    // Options that equal the defaults in assemble() are left out, since assembling the text puts
    // them back.
    if (locals != 0) out += " :locals " + std::to_string(locals);
    if (header >= kDefaultHeader && word_at(vsx, 4) != 0) out += " :args " + std::to_string(word_at(vsx, 4));
    if (header != kDefaultHeader) out += " :header " + std::to_string(header);
    // Only statements reachable from the root are shown, so other words in the code do not survive
    // a round trip.
    Shown body = Disassembler(code).statement(0);
    // The 2 counts the space before the body and the closing parenthesis.
    if (static_cast<int>(out.size() + body.line().size()) + 2 <= kLineWidth) return out + " " + body.line() + ")\n";
    out += "\n  ";
    body.write(out, 2);
    return out + ")\n";
}

Bytes vsx_lump(int header, int locals, int arguments, const std::vector<int>& code) {
    std::vector<int> head = {header, locals};
    if (header >= kDefaultHeader) head.push_back(arguments);
    Bytes out = words_to_bytes(head);
    // Brings the header to its stated size: 10 gives three words and four zero bytes, while 2
    // keeps just the size word. A negative size leaves no header bytes.
    out.resize(static_cast<std::size_t>(header < 0 ? 0 : header), 0);
    Bytes body = words_to_bytes(code);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes script_archive(const std::vector<AssembledScript>& scripts) {
    std::vector<std::pair<std::string, Bytes>> lumps;
    for (const AssembledScript& s : scripts) lumps.emplace_back(std::to_string(s.number) + ".VSX", s.vsx);
    return archive_bytes(lumps);
}

// The whole source is assembled before the kit is touched, so a mistake in it throws with the kit
// unchanged.
void add_scripts(Kit& kit, const std::string& source) { kit.add_game(".vsp", script_archive(assemble_scripts(source))); }

void write_scripts(const std::string& dir, const std::string& source) {
    // All scripts are assembled before the first file is written, so a mistake in a later one does
    // not leave half a set behind.
    for (const AssembledScript& s : assemble_scripts(source)) write_file(dir + "/" + std::to_string(s.number) + ".vsx", s.vsx);
}

// The name lists are built from the tables the assembler searches and follow them by themselves.
// The rest is written by hand and has to be changed together with the parsing and option code
// above.
std::string script_notation_help() {
    return "Script notation\n"
           "\n"
           "A source holds scripts, each written\n"
           "\n"
           "  (script NUMBER [:locals N] [:args N] [:header BYTES] STATEMENT)\n"
           "\n"
           "NUMBER names the lump NUMBER.vsx. :locals is the number of local variables\n"
           "(default 0), :args how many of the first locals take the arguments (default\n"
           "0). :header is the header's size in bytes (default 6); a header of 4 has no\n"
           "argument word, and every local then takes an argument. STATEMENT is the\n"
           "root of the statement tree, at offset 0; (do ...) holds several.\n"
           "\n"
           "Statements:\n"
           "  -12                       a number, -32768 .. 32767\n"
           "  (global N)                global variable N (0 .. 1024)\n"
           "  (local N)                 local variable N of the script (0 = the first)\n"
           "  (call N ARG ...)          script N, the ARGs into its first locals\n"
           "  (NAME ARG ...)            a flow statement, math function or command\n"
           "  (flow ID ARG ...)         a flow statement by number\n"
           "  (math ID ARG ...)         a math function by number\n"
           "  (cmd ID ARG ...)          a command by number\n"
           "  (stmt KIND VALUE ARG ...) any statement: kind, value and arguments\n"
           "\n"
           "The first argument of for, set, inc and dec names a variable: there\n"
           "(global N) is written as the number N and (local N) as -(N + 1).\n"
           "\n"
           "  (if CONDITION (then ...) (else ...))\n"
           "  (while CONDITION (do ...))\n"
           "  (for VARIABLE START END STEP (do ...))\n"
           "  (switch VALUE CASE (do ...) CASE (do ...) ... (do DEFAULT))\n"
           "  (break N) (continue N)    leave or go on with the N-th do block out\n"
           "                            (only do blocks count: loop bodies are do blocks)\n"
           "  (return VALUE) (exit) (exit-return VALUE)\n"
           "\n"
           "Flow statements:\n" + name_list(vn::flow_name, vn::kFlowIds) +
           "Math functions:\n" + name_list(vn::math_name, vn::kMathFunctions) +
           "Commands:\n" + command_list() +
           "\n"
           "A ; starts a comment that runs to the end of the line.\n";
}

}  // namespace gamekit
