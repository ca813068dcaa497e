// SPDX-License-Identifier: MIT
// Writes a host file of card transactions laid out as transactions.cpy:
//   make_transactions OUT MIB
// at least MIB MiB of whole records, random but the same on every run, every
// field valid (preferred signs, no negative zero, printable cp037 text), so
// that a decoder and the GnuCOBOL peer print the same CSV for it.
//
// The bytes are built here by hand rather than with zuldt: the file is what
// zuldt is measured on, so it must not depend on it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRecordLength = 119;
constexpr int kItems = 4;

// xorshift64*: a fixed sequence everywhere, unlike the standard distributions.
class Random {
public:
    std::uint64_t next() {
        state_ ^= state_ >> 12U;
        state_ ^= state_ << 25U;
        state_ ^= state_ >> 27U;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }

private:
    std::uint64_t state_ = 20240611;
};

// The cp037 bytes of the ASCII letters, digits and the few marks the names use.
unsigned char ToCp037(char c) {
    if (c >= 'A' && c <= 'I')
        return static_cast<unsigned char>(0xC1 + (c - 'A'));
    if (c >= 'J' && c <= 'R')
        return static_cast<unsigned char>(0xD1 + (c - 'J'));
    if (c >= 'S' && c <= 'Z')
        return static_cast<unsigned char>(0xE2 + (c - 'S'));
    if (c >= 'a' && c <= 'i')
        return static_cast<unsigned char>(0x81 + (c - 'a'));
    if (c >= 'j' && c <= 'r')
        return static_cast<unsigned char>(0x91 + (c - 'j'));
    if (c >= 's' && c <= 'z')
        return static_cast<unsigned char>(0xA2 + (c - 's'));
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(0xF0 + (c - '0'));
    switch (c) {
        case '.':
            return 0x4B;
        case '-':
            return 0x60;
        case '\'':
            return 0x7D;
        default:
            return 0x40;  // blank
    }
}

class RecordWriter {
public:
    explicit RecordWriter(unsigned char* record) : at_(record) {}

    void text(const std::string& value, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            *at_++ = ToCp037(i < value.size() ? value[i] : ' ');
        }
    }

    void binary4(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8) {
            *at_++ = static_cast<unsigned char>(bits >> static_cast<unsigned>(shift));
        }
    }

    // digits/2 + 1 bytes, the sign nibble C or D last.
    void packed(std::uint64_t magnitude, bool negative, int digits) {
        const int length = digits / 2 + 1;
        at_[length - 1] =
            static_cast<unsigned char>((magnitude % 10U) << 4U | (negative ? 0xDU : 0xCU));
        magnitude /= 10U;
        for (int i = length - 2; i >= 0; --i) {
            const auto low = static_cast<unsigned>(magnitude % 10U);
            const auto high = static_cast<unsigned>(magnitude / 10U % 10U);
            at_[i] = static_cast<unsigned char>(high << 4U | low);
            magnitude /= 100U;
        }
        at_ += length;
    }

    // One digit a byte, zone F; a signed field's last zone is C or D.
    void zoned(std::uint64_t magnitude, bool negative, int digits, bool is_signed) {
        for (int i = digits - 1; i >= 0; --i) {
            at_[i] = static_cast<unsigned char>(0xF0U | magnitude % 10U);
            magnitude /= 10U;
        }
        if (is_signed) {
            at_[digits - 1] =
                static_cast<unsigned char>((negative ? 0xD0U : 0xC0U) | (at_[digits - 1] & 0x0FU));
        }
        at_ += digits;
    }

    const unsigned char* end() const { return at_; }

private:
    unsigned char* at_;
};

const std::array<const char*, 16> kFirstNames = {
    "JOHN",  "Maria",  "Wei",  "Olga", "Ahmed", "Jean-Luc", "Priya", "Sven",
    "Chloe", "Mateus", "Aiko", "Liam", "Fatou", "Dmitri",   "Ana",   "Grace"};
const std::array<const char*, 16> kLastNames = {
    "SMITH",  "O'Neill", "Garcia", "Nguyen",       "Kowalski", "Muller", "Rossi",    "Dubois",
    "Tanaka", "Okafor",  "Silva",  "Van der Berg", "Ivanova",  "Jensen", "St. John", "Haddad"};

struct Signed {
    std::uint64_t magnitude;
    bool negative;
};

// No negative zero: GnuCOBOL's edited pictures drop its sign, and the two
// outputs are compared.
Signed RandomSigned(Random& random, std::uint64_t limit) {
    const std::uint64_t magnitude = random.below(limit + 1);
    return {magnitude, magnitude != 0 && (random.next() & 1U) != 0};
}

std::uint64_t RandomDate(Random& random) {
    return (1990 + random.below(35)) * 10000 + (1 + random.below(12)) * 100 + 1 + random.below(28);
}

void WriteRecord(Random& random, std::uint64_t number, unsigned char* record) {
    RecordWriter out(record);
    out.binary4(static_cast<std::int32_t>(number % 2147483647U));
    std::string name = kFirstNames[random.below(kFirstNames.size())];
    name += ' ';
    name += kLastNames[random.below(kLastNames.size())];
    out.text(name, 30);
    const Signed amount = RandomSigned(random, 99999999999ULL);
    out.packed(amount.magnitude, amount.negative, 11);
    const Signed fee = RandomSigned(random, 9999999ULL);
    out.packed(fee.magnitude, fee.negative, 7);
    const Signed balance = RandomSigned(random, 9999999999999ULL);
    out.packed(balance.magnitude, balance.negative, 13);
    const Signed quantity = RandomSigned(random, 9999999ULL);
    out.zoned(quantity.magnitude, quantity.negative, 7, true);
    out.zoned(random.below(100000), false, 5, false);
    out.zoned(RandomDate(random), false, 8, false);
    for (int i = 0; i < kItems; ++i) {
        std::string code;
        for (int c = 0; c < 6; ++c) {
            code += static_cast<char>(c < 2 ? 'A' + random.below(26) : '0' + random.below(10));
        }
        out.text(code, 6);
        const Signed price = RandomSigned(random, 9999999ULL);
        out.packed(price.magnitude, price.negative, 7);
        const Signed count = RandomSigned(random, 999ULL);
        out.packed(count.magnitude, count.negative, 3);
    }
    if (out.end() != record + kRecordLength) {
        std::fprintf(stderr, "make_transactions: the record is not %zu bytes\n", kRecordLength);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_transactions OUT MIB\n");
        return 2;
    }
    const std::uint64_t mebibytes = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t records = (mebibytes * 1048576U + kRecordLength - 1) / kRecordLength;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    constexpr std::size_t kRecordsPerChunk = 8192;
    std::vector<unsigned char> chunk(kRecordsPerChunk * kRecordLength);
    Random random;
    for (std::uint64_t first = 0; first < records; first += kRecordsPerChunk) {
        const std::uint64_t remaining = records - first;
        const std::size_t count =
            remaining < kRecordsPerChunk ? static_cast<std::size_t>(remaining) : kRecordsPerChunk;
        for (std::size_t i = 0; i < count; ++i) {
            WriteRecord(random, first + i + 1, chunk.data() + i * kRecordLength);
        }
        if (std::fwrite(chunk.data(), kRecordLength, count, out) != count) {
            std::perror(argv[1]);
            return 1;
        }
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
