#include "config/toml_depth.h"

#include <string>
#include <vector>

namespace kvr {

namespace {

// A list or inline table that is open, and how deep it stands (the root table is 0).
struct Open {
    char bracket;
    int depth;
};

class DepthScan {
public:
    DepthScan(std::string_view text, int limit) : text_(text), limit_(limit) {}

    std::optional<DepthExcess> run() {
        startKey(0);
        while (at_ < text_.size() && !excess_) {
            const char c = text_[at_];
            if (c == '\n') {
                step();
                // A new line outside every list starts a key, unless it is inside a header.
                if (open_.empty()) startKey(tableDepth_);
                header_ = false;
            } else if (c == '#') {
                while (at_ < text_.size() && text_[at_] != '\n') step();
            } else if (c == '"' || c == '\'') {
                skipString(c);
            } else if (inKey_) {
                keyCharacter(c);
            } else {
                valueCharacter(c);
            }
        }
        return excess_;
    }

private:
    void step() {
        if (text_[at_] == '\n') {
            ++line_;
            column_ = 1;
        } else if ((static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) {
            // Columns count characters: a UTF-8 continuation byte is part of the one before.
            ++column_;
        }
        ++at_;
    }

    bool startsWith(std::string_view what) const { return text_.substr(at_).starts_with(what); }

    // `column`: the character that went deeper.
    void check(int depth, int column) {
        if (depth > limit_ && !excess_) excess_ = DepthExcess{line_, column};
    }

    void startKey(int base) {
        inKey_ = true;
        keyBase_ = base;
        keyDots_ = 0;
    }

    // A key's value stands one level below its table for each of its parts.
    int keyDepth() const { return keyBase_ + keyDots_ + 1; }

    void keyCharacter(char c) {
        const int column = column_;
        step();
        if (c == '.') {
            ++keyDots_;
            check(keyDepth(), column);
        } else if (c == '=' && !header_) {
            inKey_ = false;
            valueDepth_ = keyDepth();
            check(valueDepth_, column);
        } else if (c == '[' && open_.empty() && !header_) {
            // "[a.b]" is a table two deep; "[[a.b]]" a list two deep holding tables one deeper.
            header_ = true;
            headerOfList_ = at_ < text_.size() && text_[at_] == '[';
            if (headerOfList_) step();
            startKey(0);
        } else if (c == ']' && header_) {
            tableDepth_ = keyDepth() + (headerOfList_ ? 1 : 0);
            check(tableDepth_, column);
            inKey_ = false;
        } else if (c == '}' && !open_.empty()) {
            // An empty inline table.
            open_.pop_back();
            inKey_ = false;
        }
    }

    void valueCharacter(char c) {
        const int column = column_;
        step();
        if (c == '[' || c == '{') {
            const int depth =
                open_.empty() || open_.back().bracket == '{' ? valueDepth_ : open_.back().depth + 1;
            check(depth + (c == '[' ? 1 : 0), column);
            open_.push_back({c, depth});
            if (c == '{') startKey(depth);
        } else if ((c == ']' || c == '}') && !open_.empty()) {
            open_.pop_back();
        } else if (c == ',' && !open_.empty() && open_.back().bracket == '{') {
            startKey(open_.back().depth);
        }
    }

    // A string, as TOML ends it; a single-line one ends at the line's end at the latest.
    void skipString(char quote) {
        const std::string triple(3, quote);
        if (startsWith(triple)) {
            for (int i = 0; i < 3; ++i) step();
            while (at_ < text_.size() && !startsWith(triple)) {
                if (quote == '"' && text_[at_] == '\\' && at_ + 1 < text_.size()) step();
                step();
            }
            for (int i = 0; i < 3 && at_ < text_.size(); ++i) step();
            return;
        }
        step();
        while (at_ < text_.size() && text_[at_] != quote && text_[at_] != '\n') {
            if (quote == '"' && text_[at_] == '\\' && at_ + 1 < text_.size() &&
                text_[at_ + 1] != '\n')
                step();
            step();
        }
        if (at_ < text_.size() && text_[at_] == quote) step();
    }

    std::string_view text_;
    int limit_;
    std::size_t at_ = 0;
    int line_ = 1;
    int column_ = 1;
    std::vector<Open> open_;
    int tableDepth_ = 0;
    int valueDepth_ = 0;
    bool inKey_ = true;
    int keyBase_ = 0;
    int keyDots_ = 0;
    bool header_ = false;
    bool headerOfList_ = false;
    std::optional<DepthExcess> excess_;
};

}  // namespace

std::optional<DepthExcess> tooDeep(std::string_view text, int limit) {
    return DepthScan(text, limit).run();
}

}  // namespace kvr
