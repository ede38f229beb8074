#include "engine/core/json_reader.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

using json = nlohmann::json;
constexpr int Max_Depth = 256;

class Plain_Reader {
public:
    explicit Plain_Reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool Document(json& out) {
        Skip_Space();
        if (!Value(out, 0)) return false;
        Skip_Space();
        return at_ == end_;
    }

private:
    // Eight bytes at a time (in memory order from the lowest bits: the targets are little-endian).
    static_assert(std::endian::native == std::endian::little);
    static constexpr std::uint64_t ones = 0x0101010101010101ull;
    static constexpr std::uint64_t high_bits = 0x8080808080808080ull;
    static std::uint64_t Eight(const char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    // Marks (the high bit) bytes of `word` below `limit` (at most 0x80). A byte above a marked one may
    // be marked wrongly, never the first: only the first mark is used.
    static std::uint64_t Marks_Below(std::uint64_t word, unsigned char limit) {
        return (word - ones * limit) & ~word & high_bits;
    }
    static std::uint64_t Marks_Equal(std::uint64_t word, unsigned char value) {
        return Marks_Below(word ^ (ones * value), 1);
    }
    static int First_Byte(std::uint64_t bits) { return std::countr_zero(bits) >> 3; }

    void Skip_Space() {
        while (at_ < end_) {
            const char c = *at_;
            if (c == ' ') {
                ++at_;
                // Indentation comes in runs of spaces.
                while (end_ - at_ >= 8) {
                    const std::uint64_t other = Eight(at_) ^ (ones * ' ');
                    if (other) {
                        at_ += First_Byte(other);
                        break;
                    }
                    at_ += 8;
                }
            } else if (c == '\n' || c == '\r' || c == '\t') {
                ++at_;
            } else {
                return;
            }
        }
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    bool Value(json& out, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't': out = true; return Literal("true");
            case 'f': out = false; return Literal("false");
            case 'n': out = nullptr; return Literal("null");
            default: return Number(out);
        }
    }

    bool Object(json& out, int depth) {
        if (depth > Max_Depth) return false;
        ++at_;
        out = json(json::value_t::object);
        auto& members = out.get_ref<json::object_t&>();
        Skip_Space();
        if (at_ < end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        std::string key;
        for (;;) {
            if (at_ == end_ || *at_ != '"' || !String(key)) return false;
            Skip_Space();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            Skip_Space();
            // A key given twice keeps its first place and its last value, as nlohmann's parser does.
            if (!Value(members[key], depth)) return false;
            Skip_Space();
            if (at_ == end_) return false;
            if (*at_ == '}') {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
            Skip_Space();
        }
    }

    bool Array(json& out, int depth) {
        if (depth > Max_Depth) return false;
        ++at_;
        out = json(json::value_t::array);
        Skip_Space();
        if (at_ < end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        // The items wait on a stack shared by every array being read, so that each array is allocated
        // once at its size instead of growing (most are three or four numbers).
        const std::size_t first = pending_.size();
        for (;;) {
            json item;
            if (!Value(item, depth)) return false;
            pending_.push_back(std::move(item));
            Skip_Space();
            if (at_ == end_) return false;
            if (*at_ == ']') {
                ++at_;
                const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(first);
                out.get_ref<json::array_t&>().assign(std::make_move_iterator(from),
                                                     std::make_move_iterator(pending_.end()));
                pending_.erase(from, pending_.end());
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
            Skip_Space();
        }
    }

    // At the opening quote.
    bool String(std::string& out) {
        ++at_;
        const char* start = at_;
        for (;;) {
            if (end_ - at_ < 8) {
                while (at_ < end_ && Plain_Character(*at_)) ++at_;
                break;
            }
            const std::uint64_t word = Eight(at_);
            const std::uint64_t stops =
                Marks_Equal(word, '"') | Marks_Equal(word, '\\') | Marks_Below(word, 0x20) | (word & high_bits);
            if (stops) {
                at_ += First_Byte(stops);
                break;
            }
            at_ += 8;
        }
        out.assign(start, at_);
        for (;;) {
            if (at_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c == '\\') {
                if (++at_ == end_) return false;
                switch (*at_) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    default: return false;
                }
            } else {
                out += static_cast<char>(c);
            }
            ++at_;
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // Printable ASCII other than the quote and the backslash: taken as it is inside a string.
    static bool Plain_Character(char c) {
        static constexpr auto table = [] {
            std::array<bool, 256> plain{};
            for (int i = 0x20; i < 0x80; ++i) plain[i] = i != '"' && i != '\\';
            return plain;
        }();
        return table[static_cast<unsigned char>(c)];
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, typed as nlohmann types it: a whole number without a
    // sign is unsigned, with one signed, anything with a point or an exponent a double.
    bool Number(json& out) {
        const char* start = at_;
        const bool negative = *at_ == '-';
        if (negative) ++at_;
        if (at_ == end_ || !Digit(*at_)) return false;
        std::uint64_t mantissa = 0;
        int digits = 0;  // significant digits in the mantissa
        int scale = 0;   // the mantissa's power of ten
        auto take = [&](char c, bool fraction) {
            if (mantissa != 0 || c != '0') {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                ++digits;
            }
            if (fraction) --scale;
            return digits <= 18;
        };
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ < end_ && Digit(*at_))
                if (!take(*at_++, false)) return false;
        }
        bool whole = true;
        if (at_ < end_ && *at_ == '.') {
            whole = false;
            ++at_;
            if (at_ == end_ || !Digit(*at_)) return false;
            while (at_ < end_ && Digit(*at_))
                if (!take(*at_++, true)) return false;
        }
        if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
            whole = false;
            ++at_;
            bool exponent_negative = false;
            if (at_ < end_ && (*at_ == '+' || *at_ == '-')) exponent_negative = *at_++ == '-';
            if (at_ == end_ || !Digit(*at_)) return false;
            int exponent = 0;
            while (at_ < end_ && Digit(*at_)) {
                if (exponent < 100000) exponent = exponent * 10 + (*at_ - '0');
                ++at_;
            }
            scale += exponent_negative ? -exponent : exponent;
        }
        if (whole) {
            if (negative) {
                out = -static_cast<json::number_integer_t>(mantissa);
            } else {
                out = static_cast<json::number_unsigned_t>(mantissa);
            }
            return true;
        }
        // A mantissa below 2^53 times an exact power of ten up to 1e22 rounds once, as strtod's does;
        // other numbers are read by strtod itself.
        static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        double value;
        if (digits <= 15 && scale >= -22 && scale <= 22) {
            value = static_cast<double>(mantissa);
            value = scale < 0 ? value / powers[-scale] : value * powers[scale];
            if (negative) value = -value;
        } else {
            const std::string token(start, at_);
            value = std::strtod(token.c_str(), nullptr);
            if (!std::isfinite(value)) return false;
        }
        out = value;
        return true;
    }

    const char* at_;
    const char* end_;
    std::vector<json> pending_;  // items of the arrays being read, innermost last
};

}  // namespace

std::optional<json> Read_Plain_Json(std::string_view text) {
    json out;
    if (!Plain_Reader(text).Document(out)) return std::nullopt;
    return out;
}

}  // namespace engine
