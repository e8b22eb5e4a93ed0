/*
 * Checks typed text against a picture, a pattern of character classes, literals, groups, options
 * and repeats. The picture is parsed into a tree, the tree is turned into linked states, and the
 * input advances a set of live paths one character at a time. Each path carries its own rewritten
 * text, which is how case changes and filled-in literals get back to the caller. The picture is
 * parsed when the validator is made, to set the status, and again on each check, so no compiled
 * form is kept between calls.
 */
#include "tv/TPXPictureValidator.h"

#include "tv/MessageBox.h"

#include "dos/Cp866.h"

#include <algorithm>
#include <vector>

// The picture is compiled into a small nondeterministic automaton and the input is run through
// all of its paths at once, so that alternatives and repetitions never backtrack.

namespace {

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Latin letters and the Cyrillic letters of code page 866.
bool IsLetter(unsigned char c) {
    // The letters lie in two ranges because code page 866 places its box-drawing characters
    // between them.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xAF) ||
           (c >= 0xE0 && c <= 0xF7);
}

char UpCase(char ch) {
    return static_cast<char>(dos::Cp866Upper(static_cast<unsigned char>(ch)));
}

bool IsSpecial(char c) {
    switch (c) {
    case '#':
    case '?':
    case '&':
    case '!':
    case '@': return true;
    default: return false;
    }
}

struct Node {
    enum class Kind { Class, Literal, Seq, Alt, Optional, Repeat };
    Kind K = Kind::Seq;
    char Ch = 0;
    int Count = -1; ///< for Repeat: the number of times, -1 for any number
    std::vector<Node> Kids;
};

class Parser {
public:
    // Keeps a reference, so the picture string must outlive the parser. Pos and Ok are never
    // reset, so one parser serves one Parse call.
    explicit Parser(const std::string& pic) : Pic(pic) {}

    bool Parse(Node& root) {
        root = Alternatives();
        // The whole picture must be used up. In "ab}" the sequence stops at the stray brace with
        // Pos 2 of 3, which makes the picture invalid.
        return Ok && Pos == Pic.size();
    }

private:
    [[nodiscard]] bool AtEnd() const { return Pos >= Pic.size(); }
    [[nodiscard]] bool AtSeqEnd() const {
        return AtEnd() || Pic[Pos] == ',' || Pic[Pos] == '}' || Pic[Pos] == ']';
    }

    Node Alternatives() {
        Node alt;
        alt.K = Node::Kind::Alt;
        alt.Kids.push_back(Sequence());
        while (Ok && !AtEnd() && Pic[Pos] == ',') {
            ++Pos;
            alt.Kids.push_back(Sequence());
        }
        return alt;
    }

    Node Sequence() {
        Node seq;
        seq.K = Node::Kind::Seq;
        while (Ok && !AtSeqEnd())
            seq.Kids.push_back(Item());
        return seq;
    }

    Node Group(char close, Node::Kind kind) {
        ++Pos;
        Node inner = Alternatives();
        // A sequence stops at either kind of closing bracket, so the match is checked here: "{#]"
        // fails.
        if (AtEnd() || Pic[Pos] != close) {
            Ok = false;
            return inner;
        }
        ++Pos;
        if (kind == Node::Kind::Optional) {
            Node opt;
            opt.K = Node::Kind::Optional;
            opt.Kids.push_back(std::move(inner));
            return opt;
        }
        return inner;
    }

    Node Item() {
        Node n;
        // Reads Pic[Pos] unchecked, so callers make sure that a character is left.
        const char c = Pic[Pos];
        if (c == '*') {
            ++Pos;
            int count = -1;
            if (!AtEnd() && IsDigit(static_cast<unsigned char>(Pic[Pos]))) {
                // Digits right after the star are always the count, so "*3#" is three digits and
                // "*3;5" is the literal 5 three times. The cap is applied at each digit, so a long
                // number stays at 255 and cannot overflow.
                count = 0;
                while (!AtEnd() && IsDigit(static_cast<unsigned char>(Pic[Pos])))
                    count = std::min(count * 10 + (Pic[Pos++] - '0'), 255);
            }
            // A star needs something to repeat; without this check the recursive call could read
            // past the end or take a closing bracket as a literal.
            if (AtSeqEnd()) {
                Ok = false;
                return n;
            }
            n.K = Node::Kind::Repeat;
            n.Count = count;
            n.Kids.push_back(Item());
            return n;
        }
        if (c == '{') return Group('}', Node::Kind::Seq);
        if (c == '[') return Group(']', Node::Kind::Optional);
        if (c == ';') {
            ++Pos;
            if (AtEnd()) {
                Ok = false;
                return n;
            }
            n.K = Node::Kind::Literal;
            // The character after a semicolon loses its special meaning, so ";#" asks for a number
            // sign and not a digit.
            n.Ch = Pic[Pos++];
            return n;
        }
        ++Pos;
        n.K = IsSpecial(c) ? Node::Kind::Class : Node::Kind::Literal;
        n.Ch = c;
        return n;
    }

    const std::string& Pic;
    std::size_t Pos = 0;
    bool Ok = true;
};

struct State {
    enum class Kind { Split, Class, Literal, Accept };
    Kind K = Kind::Split;
    char Ch = 0;
    // Indexes into the automaton's state list, -1 for none. Only a Split uses Out2.
    int Out1 = -1, Out2 = -1;
};

class Automaton {
public:
    explicit Automaton(const Node& root) {
        // The accepting state goes in first so that its index is 0, the continuation handed to
        // Build for the whole picture.
        States.push_back({State::Kind::Accept});
        Start = Build(root, 0);
    }

    // One live path: the state that must take the next character, and the text produced so far.
    // Split states never appear here, because Add follows them at once.
    struct Thread {
        int St;
        std::string Out;
    };
    using Threads = std::vector<Thread>;

    [[nodiscard]] Threads Begin() const {
        Threads t;
        std::vector<bool> seen(States.size());
        Add(t, seen, Start, "");
        return t;
    }

    // The threads after one input character; the text of each path takes the character as
    // the picture makes it (upper-cased, or the picture's own literal).
    [[nodiscard]] Threads Step(const Threads& from, char c) const {
        Threads t;
        // Shared by all paths of this step, so at most one thread stands on each state and their
        // number stays bounded. The earlier path wins: for "&,?" and the input a, both
        // alternatives reach the accepting state, and the first one's "A" is kept.
        std::vector<bool> seen(States.size());
        for (const Thread& th : from) {
            const State& s = States[static_cast<std::size_t>(th.St)];
            char out = 0;
            if (!Accepts(s, c, out)) continue;
            Add(t, seen, s.Out1, th.Out + out);
        }
        return t;
    }

    [[nodiscard]] bool IsAccept(int st) const {
        return States[static_cast<std::size_t>(st)].K == State::Kind::Accept;
    }
    // The one literal every live path needs next, or 0 when the next character is not forced.
    [[nodiscard]] char ForcedLiteral(const Threads& t) const {
        char lit = 0;
        for (const Thread& th : t) {
            const State& s = States[static_cast<std::size_t>(th.St)];
            // A class or the accepting state among the paths means that the user still has a
            // choice, so nothing is forced.
            if (s.K != State::Kind::Literal) return 0;
            if (lit != 0 && UpCase(lit) != UpCase(s.Ch)) return 0;
            lit = s.Ch;
        }
        return lit;
    }

private:
    static bool Accepts(const State& s, char ch, char& out) {
        const auto c = static_cast<unsigned char>(ch);
        switch (s.K) {
        // Case is ignored in the comparison, but the output takes the picture's own character:
        // typing a for the literal A yields A.
        case State::Kind::Literal: out = s.Ch; return UpCase(ch) == UpCase(s.Ch);
        case State::Kind::Class:
            switch (s.Ch) {
            case '#': out = ch; return IsDigit(c);
            case '?': out = ch; return IsLetter(c);
            case '&': out = UpCase(ch); return IsLetter(c);
            case '!': out = UpCase(ch); return true;
            default: out = ch; return true;
            }
        default: return false;
        }
    }

    void Add(Threads& t, std::vector<bool>& seen, int st, const std::string& out) const {
        // Besides dropping duplicates, this ends the recursion when a repeated body can be empty,
        // as in "*[#]", where the splits lead back to each other.
        if (seen[static_cast<std::size_t>(st)]) return;
        seen[static_cast<std::size_t>(st)] = true;
        const State& s = States[static_cast<std::size_t>(st)];
        if (s.K == State::Kind::Split) {
            Add(t, seen, s.Out1, out);
            if (s.Out2 >= 0) Add(t, seen, s.Out2, out);
            return;
        }
        t.push_back({st, out});
    }

    int NewState(State s) {
        States.push_back(s);
        // States are referred to by index because this list may move in memory as it grows.
        return static_cast<int>(States.size()) - 1;
    }

    // Builds the automaton of a node that continues with `next`; answers its first state.
    int Build(const Node& n, int next) {
        switch (n.K) {
        case Node::Kind::Class: return NewState({State::Kind::Class, n.Ch, next});
        case Node::Kind::Literal: return NewState({State::Kind::Literal, n.Ch, next});
        // Built from the last item to the first, since each state needs to know its successor. An
        // empty sequence returns next and so matches nothing at all.
        case Node::Kind::Seq:
            for (auto it = n.Kids.rbegin(); it != n.Kids.rend(); ++it)
                next = Build(*it, next);
            return next;
        case Node::Kind::Alt: {
            std::vector<int> starts;
            for (const Node& k : n.Kids)
                starts.push_back(Build(k, next));
            // Chains the splits from the back so that paths are tried in picture order: a,b,c
            // becomes a split of a and a second split of b and c.
            int s = starts.back();
            for (int i = static_cast<int>(starts.size()) - 2; i >= 0; --i)
                s = NewState({State::Kind::Split, 0, starts[static_cast<std::size_t>(i)], s});
            return s;
        }
        case Node::Kind::Optional: {
            const int body = Build(n.Kids.front(), next);
            return NewState({State::Kind::Split, 0, body, next});
        }
        case Node::Kind::Repeat:
            if (n.Count >= 0) {
                // A counted repeat is unrolled into that many copies of the body, and a count of 0
                // adds no states.
                for (int i = 0; i < n.Count; ++i)
                    next = Build(n.Kids.front(), next);
                return next;
            } else {
                // The split must exist before the body, which leads back to it, so Out1 is filled
                // in once the body is built. Add follows Out1 without a check, so it must not stay
                // -1.
                const int loop = NewState({State::Kind::Split, 0, -1, next});
                const int body = Build(n.Kids.front(), loop);
                States[static_cast<std::size_t>(loop)].Out1 = body;
                return loop;
            }
        }
        return next;
    }

    std::vector<State> States;
    int Start = 0;
};

} // namespace

TPXPictureValidator::TPXPictureValidator(const std::string& pic, bool autoFill) : Pic(pic) {
    if (autoFill) Options |= voFill;
    // A bad picture does not stop construction; it only sets the status. An empty picture also
    // counts as a syntax error here, although the input checks below then accept everything.
    if (!SyntaxCheck()) Status = vsSyntax;
}

TPXPictureValidator::TPXPictureValidator(TStream& s) : TValidator(s) {
    Pic = s.ReadStr();
    if (!SyntaxCheck()) Status = vsSyntax;
}

void TPXPictureValidator::Store(TStream& s) const {
    // The base part is written first, matching the order in which the stream constructor reads.
    TValidator::Store(s);
    s.WriteStr(Pic);
}

void TPXPictureValidator::Error() {
    MessageBox(mfError | mfOKButton, "Input does not conform to picture:\r %s", Pic.c_str());
}

bool TPXPictureValidator::SyntaxCheck() const {
    if (Pic.empty()) return false;
    Node root;
    return Parser(Pic).Parse(root);
}

// Rewrites input for complete and incomplete results and leaves it unchanged for the others. Empty
// input returns before any filling, so leading literals appear only after the first character is
// typed.
TPicResult TPXPictureValidator::Picture(std::string& input, bool autoFill) {
    Node root;
    if (!Parser(Pic).Parse(root)) return TPicResult::prSyntax;
    if (input.empty()) return TPicResult::prEmpty;

    const Automaton a(root);
    Automaton::Threads threads = a.Begin();
    for (char c : input) {
        threads = a.Step(threads, c);
        if (threads.empty()) return TPicResult::prError;
    }
    auto accepted = [&]() -> const Automaton::Thread* {
        for (const Automaton::Thread& t : threads)
            if (a.IsAccept(t.St)) return &t;
        return nullptr;
    };
    if (const Automaton::Thread* t = accepted()) {
        input = t->Out;
        return TPicResult::prComplete;
    }
    if (autoFill) {
        // Literals that must come next are typed for the user.
        for (int guard = 0; guard < 255 && accepted() == nullptr; ++guard) {
            const char lit = a.ForcedLiteral(threads);
            if (lit == 0) break;
            threads = a.Step(threads, lit);
        }
        if (const Automaton::Thread* t = accepted()) {
            input = t->Out;
            return TPicResult::prComplete;
        }
    }
    // There is at least one path here: the input loop returns when none is left, and a forced
    // literal is accepted by every path.
    input = threads.front().Out;
    return TPicResult::prIncomplete;
}

bool TPXPictureValidator::IsValidInput(std::string& s, bool suppressFill) {
    if (Pic.empty()) return true;
    // Only a mismatch is refused, so unfinished text passes while it is being typed. The string
    // may come back with changed case or added literals.
    return Picture(s, (Options & voFill) != 0 && !suppressFill) != TPicResult::prError;
}

bool TPXPictureValidator::IsValid(const std::string& s) {
    if (Pic.empty()) return true;
    // Works on a copy, since Picture rewrites its argument. Unlike the check while typing,
    // unfinished text fails here, but an empty field passes.
    std::string text = s;
    const TPicResult r = Picture(text, false);
    return r == TPicResult::prComplete || r == TPicResult::prEmpty;
}
