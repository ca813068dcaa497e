// SPDX-License-Identifier: MIT
// zuldt records: whole host records described by a COBOL copybook.
//
// A Layout is read once from a copybook; a RecordCodec built on it turns the
// bytes of one record into UTF-8 text values (one per column) and back. The
// fields are converted by the zuldt field functions (zuldt.h); this layer
// adds the layout, the code page of text fields, the plain decimal form of
// numbers ("-12.50", "0.5", whatever the locale) and errors that name the
// record, the field and the byte.
//
// A Layout and a RecordCodec are read-only once built: any number of
// threads may decode and encode with one codec at once, each with its own
// DecodedRecord or output buffer.
#ifndef ZULDT_RECORDS_HPP
#define ZULDT_RECORDS_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#if defined(ZULDT_RECORDS_BUILDING)
#define ZULDT_RECORDS_API __declspec(dllexport)
#else
#define ZULDT_RECORDS_API __declspec(dllimport)
#endif
#else
#define ZULDT_RECORDS_API __attribute__((visibility("default")))
#endif

namespace zuldt {

// ---- Layouts ---------------------------------------------------------------

// The largest record a layout or CodecOptions::record_length may describe:
// 1 GiB. Larger ones are refused when the layout is read or the codec built.
inline constexpr std::uint32_t max_record_length = std::uint32_t{1} << 30U;
// The largest copybook read: 16 MiB. read_copybook_file reads at most one
// byte more, from a file, a device or a FIFO alike.
inline constexpr std::size_t max_copybook_size = std::size_t{16} << 20U;

enum class FieldKind : std::uint8_t {
    Group,   // a group item: no data of its own
    Text,    // PIC X / A: bytes in the code page
    Zoned,   // USAGE DISPLAY numeric: one digit a byte
    Packed,  // COMP-3 / PACKED-DECIMAL
    Binary,  // COMP / COMP-4 / BINARY / COMP-5: big-endian, 2, 4 or 8 bytes (up to 18
             // digits), the fewest whole bytes that hold the digits signed past them
    // PIC N / USAGE NATIONAL: UTF-16 big-endian text, two bytes a character
    National,
    Float,       // COMP-1 / COMP-2: floating point of 4 or 8 bytes (CodecOptions::float_format)
    Edited,      // numeric edited (Z * + - CR DB $ . , B 0 /): the text a MOVE writes
    EditedText,  // alphanumeric edited (X, A or 9 with B 0 /): text with inserted characters
};

enum class SignMode : std::uint8_t {
    Unsigned,          // no S in the picture
    Trailing,          // zone of the last byte (zoned) or the sign nibble (packed)
    Leading,           // zone of the first byte (zoned only)
    TrailingSeparate,  // one more byte after the digits: "+" or "-" in the code page
    LeadingSeparate,   // one more byte before the digits
    TwosComplement,    // signed binary
};

struct SourcePosition {
    std::string file;          // as given to read_copybook
    std::uint32_t line = 0;    // from 1
    std::uint32_t column = 0;  // from 1, in the line as written (fixed format: columns 1-72)
};

// One data description entry of the copybook: a group or an elementary item.
struct Item {
    std::string name;        // "FILLER" for an unnamed or FILLER item
    std::uint8_t level = 0;  // 1-49
    bool filler = false;
    FieldKind kind = FieldKind::Group;
    SignMode sign = SignMode::Unsigned;
    bool native_binary = false;    // COMP-5 (recorded; the bytes are read the same way)
    bool national = false;         // zoned, USAGE NATIONAL: each digit and the separate sign
                                   // one UTF-16 big-endian character of two bytes
    bool justified = false;        // text, JUSTIFIED RIGHT: the value ends at the field's
                                   // last byte, blanks on the left are padding and kept as data
    std::uint16_t digits = 0;      // numeric: the digits the bytes hold (9s, not Ps); text: 0
    std::int16_t scale = 0;        // numeric: the value is the digits times 10^-scale: the
                                   // 9s after V, more than `digits` with leading Ps (PP99:
                                   // 4), negative with trailing Ps (9(3)PPP: -3)
    std::uint32_t length = 0;      // bytes of one occurrence; a group with a
                                   // variable table: its largest size
    std::uint32_t offset = 0;      // from the start of the enclosing occurrence
                                   // (the record for level 01), every variable
                                   // table at its largest
    std::uint32_t occurs_min = 1;  // 1 and 1 when there is no OCCURS
    std::uint32_t occurs_max = 1;
    bool table = false;                   // an OCCURS clause, OCCURS 1 too: its columns
                                          // carry an index
    std::int32_t depending_on = -1;       // index in Layout::items of the counter, or -1
    std::int32_t redefines = -1;          // index of the first definition of the bytes this
                                          // one redefines (through a chain of REDEFINES), or -1
    std::int32_t parent = -1;             // index of the enclosing group, or -1
    std::vector<std::uint32_t> children;  // indexes, in record order
    bool active = true;                   // false for a REDEFINES alternative not chosen
    std::string picture;                  // edited items: the PICTURE string as written
    SourcePosition where;                 // where the entry begins
    bool sign_assumed = false;            // SIGN on a picture without S: read as signed
    bool blank_when_zero = false;         // BLANK WHEN ZERO: blanks are zero, zero is blanks
};

// One column of the decoded output: one elementary item other than FILLER,
// one occurrence of it.
struct Column {
    std::string name;                    // CSV header and JSON key: "HIST-AMOUNT(2)", qualified
                                         // ("HISTORY.AMOUNT(2)") only where names would clash
    std::string path;                    // full path: "CUSTOMER.HISTORY(3).AMOUNT"
    std::uint32_t item = 0;              // index in Layout::items
    std::vector<std::uint32_t> indexes;  // OCCURS indexes from 1, outermost first
    std::uint32_t offset = 0;            // in a record whose every variable table is at its largest
};

struct Layout {
    std::vector<Item> items;              // in copybook order; items[0] is the record (level 01)
    std::vector<Column> columns;          // in record order
    std::uint32_t record_length = 0;      // largest record
    std::uint32_t min_record_length = 0;  // every variable table at its smallest
    bool variable_length = false;         // an OCCURS DEPENDING ON
};

// How a copybook's lines are laid out. A >>SOURCE FORMAT directive in the
// text decides for the lines after it either way.
enum class CopybookFormat : std::uint8_t {
    Auto,   // told by the text; a LayoutError says what told it
    Fixed,  // columns 1-6 a sequence area, 7 the indicator, code to column 72
    Free,   // code anywhere on the line, "*>" comments
};

struct LayoutOptions {
    // Each names a REDEFINES alternative to decode in place of the first
    // definition of the area they share: by the alternative's own name or
    // the name of any field inside it (so a FILLER alternative too).
    std::vector<std::string> redefines;
    CopybookFormat format = CopybookFormat::Auto;
};

// A copybook that cannot be read, or that uses something outside the subset.
class ZULDT_RECORDS_API LayoutError : public std::runtime_error {
public:
    LayoutError(SourcePosition where, const std::string& reason);
    const SourcePosition& where() const noexcept { return where_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    SourcePosition where_;
    std::string reason_;
};  // what(): "file:line:column: reason"

// Reads a copybook, fixed or free format (told apart by its text). Throws
// LayoutError.
ZULDT_RECORDS_API Layout read_copybook(std::string_view text, std::string_view file_name,
                                       const LayoutOptions& options = {});
// The same from a file; a file that cannot be read is a LayoutError at line 0.
ZULDT_RECORDS_API Layout read_copybook_file(const std::string& path,
                                            const LayoutOptions& options = {});

// The longest line of CSV or of JSON lines that holds one record of
// `layout` (or names its columns) as encode takes it: every column at its
// longest text (a number up to the codec's longest number text), each
// character at its longest quoted, doubled or escaped form, the names, the
// punctuation, some blanks, a byte order mark and the line end (CRLF), and
// what decode may add beside the fields (generated and hex columns, the
// groups of nested JSON). A longer line holds no record, so a reader may
// refuse it without reading further.
ZULDT_RECORDS_API std::uint64_t longest_csv_line(const Layout& layout);
ZULDT_RECORDS_API std::uint64_t longest_json_line(const Layout& layout);

// Per item of the layout, the names LayoutOptions::redefines chooses it by
// when it is a REDEFINES alternative: its own (but FILLER's), then those of
// the fields inside it that no other alternative holds, in copybook order,
// each once. Empty for an item that is no alternative.
ZULDT_RECORDS_API std::vector<std::vector<std::string>> alternative_names(const Layout& layout);

// The library function that converts an item to text, e.g. "zulDT_PackedToASCII";
// "" for a group; the record layer's own code ("8-byte binary") where none does.
ZULDT_RECORDS_API const char* converter_name(const Item& item);

// "group", "text", "zoned", "packed", "binary", "national", "float", as the command and the
// Python package show an item's kind.
ZULDT_RECORDS_API const char* kind_name(FieldKind kind);
// "unsigned", "trailing", "leading", "trailing separate", "leading
// separate", "two's complement".
ZULDT_RECORDS_API const char* sign_name(SignMode sign);

// ---- Statuses of the record layer ------------------------------------------

enum class Status : std::uint16_t {
    Ok = 0,
    Position,  // a field function refused the byte or character at `position`
    Overflow,  // DT_ERR_OVERFLOW: the value does not fit the field
    NoMemory,  // DT_ERR_NO_MEMORY
    BadSign,   // a sign nibble or zone the host rejects (0-9), or a separate sign byte not + or -
    UnpreferredSign,  // --strict: a valid sign other than the layout's, which would not re-encode
                      // the same
    TooManyDigits,    // the field holds more digits than its picture (even-digit packed)
    Unmappable,       // a byte or character with no counterpart in the code page
    TextTooLong,      // text longer than its field
    NotANumber,       // text that is no plain decimal number for this field (encode)
    TooManyDecimals,  // more fraction digits than the field's scale (encode)
    MissingValue,     // no value for a numeric field that the record holds (encode)
    UnexpectedValue,  // a value for an occurrence beyond the counter (encode)
    BadCounter,       // an OCCURS DEPENDING ON counter outside its range
    ShortRecord,      // the data ends inside a record, or a record is shorter than its layout
    LongRecord,       // a record longer than its layout: the bytes past it would be lost
    BadDescriptor,    // an RDW that cannot be a record's length
    UnknownSegment,   // a segment id that no alternative is mapped to
    // a gzip or bzip2 stream that is corrupt or cut short, or one not read here
    BadCompressedData,
    BadFloat,  // a floating-point field with no number text (NaN, infinity), or strictly
               // one that would re-encode to other bytes
    // --strict: zero digits in a BLANK WHEN ZERO field, which encode writes as blanks
    ZeroNotBlank,
};

// "POSITION", "DT_ERR_OVERFLOW", "BAD_SIGN", ... as shown to users.
ZULDT_RECORDS_API const char* status_name(Status status);

// Why the record layer refused something, finer than its Status.
enum class RefusalReason : std::uint8_t {
    None,
    // decode: the bytes of a field
    NotPackedDigits,     // the library refused a byte of a packed field
    NotZonedDigit,       // the library refused a byte of a zoned field
    ControlByte,         // a text byte below X'40'
    UnmappableByte,      // a text byte the code page has no character for
    SignNotASign,        // a sign nibble or zone 0-9
    NegativeInUnsigned,  // D or B in a field without S
    UnpreferredSign,     // strict: a valid sign the encoder would not write
    PadDigit,            // the pad nibble of an even-digit packed field is not 0
    LastZoneNotF,        // a leading-sign field with a zone other than F in its last byte
    DigitsCarrySign,     // separate sign: the digits carry a sign of their own
    SeparateSignByte,    // separate sign byte neither + nor -
    // encode: the value of a field
    NotANumberCharacter,  // the library refused a character of the value
    ForeignCharacter,     // a character no number may hold (',', NUL, non-ASCII)
    NoDigit,              // a value without any digit
    NegativeForUnsigned,  // '-' for a field without S
    TooManyDecimals,      // more fraction digits than the scale
    ValueOverflow,        // the value does not fit the field's bytes
    PictureOverflow,      // more digits than the picture of an even-digit packed field
    NoMemory,             // the library could not get its scratch
    ValueTooLong,         // a number of absurd length
    TextTooLong,          // text longer than its field
    UnmappableCharacter,  // a character without a byte, or with a control byte
    InvalidUtf8,          // a value that is not UTF-8
    // OCCURS DEPENDING ON counters
    CounterUnreadable,  // decode: the counter's own bytes were refused (see Refusal::cause)
    CounterOutOfRange,  // its value lies outside the table's range
    CounterMissing,     // encode: no value for the counter
    CounterNotACount,   // encode: the counter's value is no count
    // encode: the values of a record
    ValueMissing,        // no value for a numeric field the record holds
    ValueBeyondCounter,  // a value for an occurrence beyond its table's counter
    TooManyValues,       // more values than the layout has columns
    // a record's length
    RecordShort,              // shorter than its layout
    RecordLong,               // longer than its layout, without a record length
    LineEndsInNumber,         // a line (RecordFormat::Lines) ends before the last byte of
                              // a number: `length` the line's bytes, `expected` the
                              // number's end in the record
    LineTooLong,              // a line longer than its record (`expected`); `length` the
                              // bytes read of it, which stop one past `expected`
    LineEndInRecord,          // encode: a record holding a LF byte, at `position` from 1,
                              // cannot be written as a line
    RecordEndsBeforeCounter,  // the record ends before a counter
    RecordPastLength,         // encode: the counters give more than the record length
    // the framing of a file
    DataEndsInDescriptor,   // the data ends inside a record descriptor
    DataEndsInRecord,       // the data ends inside a record
    DataEndsBeforeCounter,  // the data ends before a record's counters
    // The three below: `bytes` holds the descriptor; `position` is 1 when the
    // length was expected in its first two bytes (big-endian), 3 when in its
    // last two (little-endian).
    DescriptorNotZero,   // an RDW's two reserved bytes are not zero
    DescriptorTooSmall,  // an RDW's length below 5 (1 where it excludes the descriptor)
    DescriptorTooLong,   // a record too long for an RDW (writing)
    ReadFailed,          // the file could not be read
    // variable blocked files: `block` is the block's offset; for the two
    // descriptor reasons `bytes` holds its block descriptor
    BlockDescriptorNotZero,     // a block descriptor's bytes 2-3 are not zero
    BlockDescriptorTooSmall,    // a block's length below 9 (its descriptor, one record)
    RecordPastBlock,            // a record that goes past the end of its block
    DataEndsInBlockDescriptor,  // the data ends inside a block descriptor
    DataEndsInBlock,            // the data ends before the end of a block
    RecordTooLongForBlock,      // a record longer than a block holds (writing)
    // a record's length held in a field of it (see Refusal::column)
    LengthFieldUnreadable,      // the field's bytes were refused (see Refusal::cause)
    LengthFieldOutOfRange,      // its value (`counter`, with the adjust) is not a record's length
    DataEndsBeforeLengthField,  // the data ends before a record's length field
    // the bytes a file skips
    FileShorterThanSkipped,  // fewer bytes than the header and trailer skipped
    // multi-segment files (CodecOptions::segments)
    SegmentNotMapped,     // the record's segment id is mapped to no alternative; `bytes` holds it
    ValueOutsideSegment,  // encode: a value for a column of another segment's alternative
    // compressed input: Refusal::compression, compressed_offset, detail
    CompressedDataCorrupt,  // the decompressor refused the bytes at compressed_offset
    CompressedDataEnds,     // the file ends inside a compressed stream
    CompressionNotRead,     // a compressed file, and this build reads no compressed input
    CompressedFromOffset,   // a compressed file read from a start_offset past its first byte
    // national (UTF-16) fields: `position` is the byte of the field, from 1, where
    // the character at fault begins (decode) or the character of the value (encode)
    LoneSurrogate,         // decode: a surrogate without its other half
    NationalControl,       // a control character (U+0000-U+001F, U+007F-U+009F), not text
    NotNationalDigit,      // decode: a national decimal's character that is no digit U+0030-U+0039
    NationalSignNotASign,  // decode: a national decimal's separate sign neither U+002B nor U+002D
    // decode: the bytes of a floating-point field
    FloatNotFinite,      // an IEEE NaN or infinity
    FloatNotNormalised,  // strict: an IBM fraction not normalised above exponent 0, or a
                         // zero with bits set, which encodes to other bytes
    ZeroNotBlank,        // strict: zero digits in a BLANK WHEN ZERO field (encode writes blanks)
    // binary fields under BinaryDigits::Picture (Status::TooManyDigits)
    BinaryBeyondPicture,  // decode: the bytes hold more digits than the picture
    ValueBeyondPicture,   // encode: the value has more digits than the picture
    // P scaling (Status::TooManyDecimals): a non-zero digit where the picture's
    // Ps stand, which the field cannot hold
    ScalingDropsDigit,
    // edited pictures
    NotEditedNumber,  // decode: the byte at `position` belongs to no form of the picture
    NotMoveForm,      // strict: the byte at `position` is not what a MOVE of the value writes
};

// How a file of records is compressed, as its first bytes tell.
enum class Compression : std::uint8_t {
    None,
    Gzip,   // one or more gzip members, back to back
    Bzip2,  // one or more bzip2 streams, back to back
};

// At most this many bytes of a refused field or value are kept in a Refusal.
constexpr std::size_t kRefusalBytes = 64;

// What was refused, as facts: RecordCodec::describe() words them. Which
// numbers are set depends on the reason.
struct Refusal {
    std::uint64_t record = 0;  // from 1; on encode the number encode() was given
    std::int32_t column = -1;  // index in Layout::columns, -1 for the record as a whole
    std::uint64_t offset = 0;  // byte offset in the file of the field (or record), from 0;
                               // on encode in the record
    Status status = Status::Ok;
    RefusalReason reason = RefusalReason::None;
    bool encoding = false;             // refused by encode(): a value, not bytes of a file
    bool framing = false;              // a fault in the file's framing: reading stopped there
    std::uint32_t library_status = 0;  // the field function's raw status, 0 if none was called
    std::uint32_t position = 0;        // from 1 inside the field (decode: byte; encode:
                                       // character of the value), 0 if none
    // The field's bytes (decode) or the value (encode), its first
    // kRefusalBytes; `size` is the whole length.
    std::string bytes;
    std::uint64_t size = 0;
    // The byte (decode) or the character (encode) at `position`, whole even
    // where `bytes` is cut short.
    std::string at;
    // Lengths: what the record, data or descriptor has, and what it needs;
    // TooManyValues: values given and columns.
    std::uint64_t length = 0;
    std::uint64_t expected = 0;
    // Counter reasons: the variable table (in record order), its counter's
    // value and its range; ValueBeyondCounter: the count.
    std::int32_t table = -1;
    std::uint64_t counter = 0;
    bool counter_negative = false;
    std::uint32_t counter_min = 0;
    std::uint32_t counter_max = 0;
    // CounterUnreadable: how the counter's bytes were refused.
    Status cause_status = Status::Ok;
    RefusalReason cause = RefusalReason::None;
    int error = 0;  // ReadFailed: the errno
    // Variable blocked files: the file offset of the block the fault lies
    // in (of its descriptor), UINT64_MAX where none.
    std::uint64_t block = UINT64_MAX;
    // Compressed input: the file's compression, the byte of the compressed
    // file where decompressing failed (from 0), and the decompressor's words.
    Compression compression = Compression::None;
    std::uint64_t compressed_offset = 0;
    std::string detail;
};

// Text from input as it may be shown in a message: UTF-8 whose control
// characters (C0, DEL, C1) and bytes that are not UTF-8 read X'00', so that
// nothing reaches a terminal raw and a NUL cuts nothing short.
ZULDT_RECORDS_API std::string printable(std::string_view text);

// ---- Codec -----------------------------------------------------------------

enum class PositiveSign : std::uint8_t {
    Preferred,  // C for signed fields, F for unsigned, as host compilers write them
    C,
    F,
};

// What becomes of a record whose segment id no alternative is mapped to.
enum class SegmentDefault : std::uint8_t {
    Refuse,  // Status::UnknownSegment; its common fields are decoded
    First,   // decoded with the first alternative of the segments' REDEFINES area
    Skip,    // left out of the output (still counted in record numbers)
};

// A file whose records are of several kinds: a field of every record (the
// segment field, outside any REDEFINES alternative) holds an id that says
// which alternative of one REDEFINES area the record is. Ids are text of the
// code page ("C") or hex of the bytes ("X'C300'"), compared with trailing
// blanks and X'00' bytes trimmed.
struct SegmentAlternative {
    // The alternative's item name, or the name of any field inside a FILLER
    // alternative.
    std::string name;
    std::vector<std::string> ids;
};

// A segment whose records belong to the record of another before them.
struct SegmentParent {
    std::string child;  // alternatives, named as in SegmentAlternative
    std::string parent;
};

struct SegmentOptions {
    std::string field;  // the segment field's column name; "": records of one kind
    std::vector<SegmentAlternative> alternatives;
    // For SegmentNesting; each child and parent one of `alternatives`.
    std::vector<SegmentParent> parents;
    SegmentDefault unknown = SegmentDefault::Refuse;
    // Only records with these ids are decoded, the others skipped; empty:
    // every record. Without `alternatives` the records kept are decoded with
    // the layout's own choice of alternative.
    std::vector<std::string> filter;
};

// How COMP-1 and COMP-2 fields hold their values.
enum class FloatFormat : std::uint8_t {
    Ibm,   // IBM hexadecimal floating point, as the host writes it
    Ieee,  // IEEE 754 binary32 and binary64, big-endian
};

// What decode makes of a numeric DISPLAY (zoned) field of blanks only, and
// what encode writes for an empty value of one.
enum class BlankNumbers : std::uint8_t {
    Refuse,  // refused as any byte that is no digit (encode: MissingValue)
    Null,    // no value (an empty CSV cell, JSON null); encode writes blanks back
    Zero,    // zero at the field's scale; encode writes zero
};

// How many digits a binary field's value may have.
enum class BinaryDigits : std::uint8_t {
    Picture,  // no more than its picture's, as the host's TRUNC(STD) keeps them
    Bytes,    // the whole range of its bytes, as COMP-5 and TRUNC(BIN) data need
};

// The code page of text fields when none is given.
inline constexpr std::string_view default_code_page = "cp037";

// Which of '.' and ',' is the decimal point of edited pictures, in their
// PICTURE strings and in their bytes (DECIMAL-POINT IS COMMA swaps them).
enum class DecimalPoint : std::uint8_t {
    Period,
    Comma,
};

struct CodecOptions {
    // Any single-byte page iconv knows, or "ascii" (see code_page_words()).
    std::string codepage = std::string(default_code_page);
    bool keep_trailing_blanks = false;
    PositiveSign positive_sign = PositiveSign::Preferred;
    // Refuse what would not re-encode to the same bytes (a positive sign
    // other than the layout's, B or A or E signs), so that decode then
    // encode is the identity on everything that decodes.
    bool strict = false;
    FloatFormat float_format = FloatFormat::Ibm;
    // Fixed-format records of this length (0: the layout's). Bytes past the
    // layout are then ignored on decode and written as blanks on encode;
    // without it they are refused (Status::LongRecord).
    std::uint32_t record_length = 0;
    // Records are lines of an ASCII text file (RecordFormat::Lines), which
    // editors and transfers cut short of their trailing blanks: decode reads
    // the text fields a short line does not reach as blanks. A number the
    // line does not wholly hold, or a line longer than its record, refuses
    // the record as a whole (every value Refused, one refusal). The code
    // page must be ASCII-based (its blank X'20'); an EBCDIC one is an
    // OptionError.
    bool lines = false;
    // A multi-segment file: every alternative its ids map to is laid out
    // (RecordCodec::layout() then has their columns), each record decoded
    // with its own and needing only its bytes. Setup faults (an alternative
    // unknown, an id mapped twice, a segment field inside an alternative)
    // are OptionError.
    SegmentOptions segments;
    BlankNumbers blank_numbers = BlankNumbers::Refuse;
    // Unset: BinaryDigits::Picture under `strict`, BinaryDigits::Bytes otherwise.
    std::optional<BinaryDigits> binary_digits;
    // The decimal point of edited pictures; values are written with '.'
    // whatever it is.
    DecimalPoint decimal_point = DecimalPoint::Period;
};

// The unknown code page, or iconv's failure to build its table.
class ZULDT_RECORDS_API CodecError : public std::runtime_error {
public:
    explicit CodecError(const std::string& message);  // shown printable
};

enum class ValueState : std::uint8_t {
    Present,  // text holds the value
    Absent,   // an occurrence beyond its OCCURS DEPENDING ON counter
    Refused,  // see DecodedRecord::refusals
    // A column of a REDEFINES alternative that is not the record's segment
    // (CodecOptions::segments): JSON lines leave its key out.
    OtherSegment,
    // A numeric DISPLAY field of blanks under BlankNumbers::Null: no value
    // (an empty CSV cell, JSON null).
    Blank,
};

struct DecodedValue {
    std::uint32_t begin = 0;  // in DecodedRecord::text
    std::uint32_t size = 0;
    // Where the field lies in the record, counters taken into account, and
    // how many of its bytes the record holds: its length, fewer when the
    // record ends inside it. Both 0 when absent, or when a refused counter
    // leaves it unplaced.
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    ValueState state = ValueState::Absent;
};

struct DecodedRecord {
    std::string text;                  // every present value, back to back, UTF-8
    std::vector<DecodedValue> values;  // one per column
    std::vector<Refusal> refusals;     // in column order
    // The bytes decode() was given, as long as the caller keeps them (a
    // BatchOutput's add() may read them: append_value_hex does).
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    // Multi-segment files (CodecOptions::segments): the record's segment id
    // as text of the code page, trailing blanks and X'00' trimmed, shown
    // printable; and whether the options skip the record (no output holds it).
    std::string segment;
    bool skipped = false;
    // The record's alternative (index in Layout::items), -1 where its id
    // selects none.
    std::int32_t alternative = -1;
    std::string_view value(std::size_t column) const {
        const DecodedValue& v = values[column];
        return std::string_view(text).substr(v.begin, v.size);
    }
};

enum class RecordFormat : std::uint8_t;

class ZULDT_RECORDS_API RecordCodec {
public:
    RecordCodec(const Layout& layout, const CodecOptions& options);  // throws CodecError
    ~RecordCodec();
    RecordCodec(RecordCodec&&) noexcept;
    RecordCodec& operator=(RecordCodec&&) noexcept;
    RecordCodec(const RecordCodec&) = delete;
    RecordCodec& operator=(const RecordCodec&) = delete;

    // The layout the codec decodes: the one it was given, or with
    // CodecOptions::segments that layout with every segment's alternative
    // laid out. Its columns are the ones DecodedRecord::values follow.
    const Layout& layout() const noexcept;
    const CodecOptions& options() const noexcept;

    // The length of the record that starts at `bytes`, of which `available`
    // are at hand: the layout's length, or, with a variable table, the length
    // its counters give; in a multi-segment file the length of the record's
    // own alternative (Status::UnknownSegment, with `refusal` filled in, for
    // an id it cannot measure). Status::ShortRecord when `available` does not reach
    // a counter; Status::BadCounter (with `refusal` filled in) for a counter
    // outside its range.
    Status measure(const unsigned char* bytes, std::size_t available, std::uint32_t& length,
                   Refusal* refusal = nullptr) const;

    // The record as a file in `format` holds it: encode() writes a short
    // segment padded to the layout's length, as fixed files hold it; RDW
    // records, and fixed records read with `measured_length`
    // (ReaderOptions::measured_length), are cut to their own segment's
    // length. Anything else is left as it is.
    void fit_record(std::string& record, RecordFormat format, bool measured_length) const;

    // Decodes one record of `length` bytes into `out` (cleared first; its
    // buffers are reused). `record_number` and `file_offset` (of the
    // record's first byte) go into refusals. A refused field leaves the
    // others decoded. Returns true when nothing was refused.
    bool decode(const unsigned char* record, std::size_t length, std::uint64_t record_number,
                std::uint64_t file_offset, DecodedRecord& out) const;

    // Encodes one value per column (nullopt: none given) into `out`
    // (replaced), FILLER as blanks of the code page. Appends a refusal for
    // each value it cannot take and returns false then; `out` is complete
    // only on true.
    bool encode(const std::vector<std::optional<std::string_view>>& values,
                std::uint64_t record_number, std::string& out,
                std::vector<Refusal>& refusals) const;

    // The one line that every front end shows for a refusal of this
    // codec or of a reader on it, printable:
    //   decode: "record 2, field CUSTOMER.BALANCE, byte 132: POSITION 2: byte 2 of 5
    //            (X'4C') is not a packed digit pair"
    //   encode: "field BALANCE: DT_ERR_OVERFLOW: \"123456\" does not fit S9(5) COMP-3:
    //            at most 5 digits" (the caller names the line or row before it)
    std::string describe(const Refusal& refusal) const;
    // The same without the record, field and byte: "POSITION 2: byte 2 of 5 ...".
    std::string describe_cause(const Refusal& refusal) const;

    // The column of a field that holds each record's length: a numeric
    // field, named as a column or by its path, outside every table and
    // before any variable table, so that it lies at one place in every
    // record. Throws OptionError (option "record_length_field") saying why
    // another is not.
    std::size_t length_field_column(std::string_view name) const;
    // The bytes from the record's start to the end of that field.
    std::uint32_t length_field_end(std::size_t column) const;
    // Its value in `record` (which holds length_field_end() bytes at least):
    // Status::Ok, or its bytes' refusal in `refusal`.
    Status read_length_field(std::size_t column, const unsigned char* record, std::int64_t& value,
                             Refusal& refusal) const;
    // Writes `value` into the field of an encoded record; false with a
    // refusal appended when the field cannot hold it.
    bool write_length_field(std::size_t column, std::int64_t value, std::uint64_t record_number,
                            std::string& record, std::vector<Refusal>& refusals) const;

private:
    friend class SegmentNesting;
    struct State;
    std::unique_ptr<State> state_;
};

// JSON lines of a multi-segment file whose segments have parents
// (SegmentOptions::parents): each child record's object goes into an array
// named after its alternative, inside its parent's object after the
// parent's fields. A record's children follow it until the next record of
// its level or above; its line is written once that record comes, or the
// data ends. A child whose parent does not come before it is a line of its
// own. Memory: the lines not yet complete are held, up to a budget.
class ZULDT_RECORDS_API SegmentNesting {
public:
    // The codec must outlive the nesting.
    explicit SegmentNesting(const RecordCodec& codec, std::size_t budget = std::size_t{64} << 20);
    ~SegmentNesting();
    SegmentNesting(const SegmentNesting&) = delete;
    SegmentNesting& operator=(const SegmentNesting&) = delete;

    // One record, in file order: its alternative (DecodedRecord::alternative),
    // its number and its JSON object ("{...}", no line end). Its children's
    // arrays go before byte `children_at` of the object (the closing brace
    // of its alternative's own object in nested JSON), or, for npos, before
    // its last brace. Appends to `out` the lines it completes. False,
    // holding nothing more, when the record would take the lines held past
    // the budget: held_record() is the outermost one.
    bool add(std::int32_t alternative, std::uint64_t record, std::string_view object,
             std::string& out, std::size_t children_at = std::string_view::npos);
    // The lines still held, at the end of the data.
    void finish(std::string& out);
    std::uint64_t held_record() const noexcept;
    std::size_t budget() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// ---- Files of records ------------------------------------------------------

enum class RecordFormat : std::uint8_t {
    Fixed,  // records back to back; each the layout's length (or its counters')
    Rdw,    // each after a 4-byte descriptor (RdwForm: by default its big-endian length
            // including itself, then 2 zero bytes)
    Lines,  // one record a line of an ASCII file, ended by LF or CRLF (the last one by the
            // end of the file too); see CodecOptions::lines
    Vb,     // variable blocked: blocks of RDW records, each block after a 4-byte block
            // descriptor (its big-endian length including itself in bytes 0-1, then 2
            // zero bytes; or, with the high bit set, a 31-bit length in all 4 bytes)
};

// The largest block written by default, and the largest the 2-byte block
// descriptor is written for; larger blocks take the 4-byte (extended) form.
inline constexpr std::uint32_t default_block_size = 32760;
// The largest block the extended form counts.
inline constexpr std::uint32_t max_block_size = 0x7FFFFFFFU;
// The largest header or trailer skipped: a trailer of a pipe is held back
// in memory until the data ends.
inline constexpr std::uint64_t max_skip_trailer = max_record_length;

// Where a record descriptor keeps its length.
enum class RdwEndian : std::uint8_t {
    Big,     // in bytes 0-1, high byte first; bytes 2-3 reserved
    Little,  // in bytes 2-3, low byte first; bytes 0-1 reserved
};

// What a record descriptor's length counts.
enum class RdwLength : std::uint8_t {
    IncludesHeader,  // the descriptor's 4 bytes and the data
    ExcludesHeader,  // the data alone
};

// What reading makes of a record descriptor's two reserved bytes.
enum class RdwReserved : std::uint8_t {
    Zero,  // they must be zero
    Any,   // not examined (always written zero)
};

// How the record descriptors of an RDW file are written.
struct RdwForm {
    RdwEndian endian = RdwEndian::Big;
    RdwLength length = RdwLength::IncludesHeader;
    RdwReserved reserved = RdwReserved::Zero;
};

struct RecordSpan {
    std::size_t begin = 0;  // in RecordBatch::bytes
    std::uint32_t length = 0;
    // The file's bytes before the data that belong to this record: its
    // prefix and descriptor, and on a block's first record the block's
    // descriptor. offset - lead is where reading may start at this record.
    std::uint32_t lead = 0;
    std::uint64_t number = 0;  // from 1
    std::uint64_t offset = 0;  // of the record's first data byte in the file
    bool skipped = false;      // decoded, and skipped by the segment options: in no output
};

struct RecordBatch {
    std::vector<unsigned char> bytes;
    std::vector<RecordSpan> records;
};

struct ReaderOptions {
    RecordFormat format = RecordFormat::Fixed;
    RdwForm rdw;                      // RDW format: how its descriptors are written
    std::uint32_t record_length = 0;  // fixed format: 0 takes the layout's
    // Fixed format: each record as long as RecordCodec::measure says (a
    // multi-segment file's own alternative), not the layout's length.
    bool measured_length = false;
    std::uint64_t first_record = 1;  // the slice to read, from 1
    std::uint64_t record_count = UINT64_MAX;
    // A record boundary the caller already knows (from an earlier pass over
    // the descriptors, say): reading starts at byte `start_offset` of the
    // file, which must begin record `start_number` (its descriptor, for RDW).
    // `first_record` is then at least `start_number`.
    std::uint64_t start_offset = 0;
    std::uint64_t start_number = 1;
    // Each record's data length is the value of this column (-1: none; see
    // RecordCodec::length_field_column) plus length_adjust.
    std::int32_t length_field = -1;
    std::int64_t length_adjust = 0;
    // Bytes at the file's start and end that are not records: record numbers
    // and offsets do not change for them.
    std::uint64_t skip_header = 0;
    std::uint64_t skip_trailer = 0;  // at most max_skip_trailer
    // Bytes before (the descriptors included) and after each record's data
    // that are no part of it; in VB files inside the block.
    std::uint32_t record_prefix = 0;
    std::uint32_t record_suffix = 0;
};

// Streams records from a file descriptor in batches, never holding the
// whole file. Single-threaded: one reader feeds any number of decoders.
//
// A file that begins with a gzip or bzip2 stream (reading from
// start_offset 0) is decompressed as it is read: the records, their
// numbers and offsets, the slice and the framing are those of the
// decompressed bytes. Members and streams that follow one another are read
// as one; a corrupt or cut-short stream is a framing fault
// (Status::BadCompressedData) naming the compressed byte. Memory stays that
// of a compressed buffer and the decompressor, whatever the data expands to.
class ZULDT_RECORDS_API RecordReader {
public:
    RecordReader(int fd, const RecordCodec& codec, const ReaderOptions& options);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Fills `batch` (cleared first) with whole records, up to about
    // `target_bytes` of them. Returns false when no record is left; then
    // error() tells whether the data ended cleanly.
    bool next_batch(RecordBatch& batch, std::size_t target_bytes = std::size_t{1} << 20);

    // A framing fault that ended the reading (a short last record, a bad
    // descriptor, a read error), or nullopt.
    const std::optional<Refusal>& error() const noexcept;
    // Bytes taken from the file: compressed ones for a compressed file.
    std::uint64_t bytes_read() const noexcept;
    // Known once the first batch is read.
    Compression compression() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// ---- Output files ----------------------------------------------------------

// A file that cannot be opened, written or replaced. what() is one line,
// "path: reason"; reason() is the part after the path.
class ZULDT_RECORDS_API FileError : public std::runtime_error {
public:
    FileError(int error_number, std::string path, const std::string& reason);
    // errno; EINVAL for the layer's own refusals (an output that is an input).
    int error_number() const noexcept { return error_number_; }
    const std::string& path() const noexcept { return path_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    int error_number_;
    std::string path_;
    std::string reason_;
};

// An input open as `fd` (standard input too), called `name` in messages.
struct OpenInput {
    int fd = -1;
    std::string name;
};

// Whether two outputs of one run would write the same file: the same file
// where both exist, else the same name once symbolic links are followed
// ("-" only to itself). OutputFile's own check sees only files that exist.
ZULDT_RECORDS_API bool same_output(const std::string& a, const std::string& b);

// The files a run reads, which its output must not be: open ones, and
// paths (a copybook read already).
struct RunInputs {
    std::vector<OpenInput> open;
    std::vector<std::string> paths;
};

// Where a run's output goes. "-" is standard output, written as it is. A
// device, FIFO or socket is opened and written in place. Any other path is
// written under a temporary name in the folder of the file it names
// (through symbolic links: the link stays, the file it names is replaced),
// flushed and synced to disk, and renamed over it by commit(): a run that
// fails or is interrupted leaves the old file, or none. The new file keeps
// the mode, owner and group of the one it replaces (owner and group where
// the system allows), or gets 0666 less the umask.
//
// Refused before anything is written: an output that is the same file as
// one of `inputs` (by name, through links or hard links; standard output
// redirected to an input too), a folder, an existing file this process may
// not write. Every failure is a FileError naming the output.
//
// Single-threaded: one thread writes one OutputFile; any number may be open
// at once.
class ZULDT_RECORDS_API OutputFile {
public:
    explicit OutputFile(const std::string& path, const RunInputs& inputs = {});
    // Without commit(): abandon().
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Buffered; a write error (a full disk, a file too large) is a FileError.
    void write(std::string_view bytes);
    // Writes what is buffered, syncs and renames the temporary file over the
    // target (a device or standard output: flushed, not synced). Nothing
    // more may be written after it.
    void commit();
    // Removes the temporary file (what a device was given stays given).
    void abandon() noexcept;

    // The path as given, or "standard output".
    const std::string& name() const noexcept;
    // True when the output appears only at commit() (a temporary is written).
    bool is_file() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Removes the temporary file of every OutputFile not yet committed or
// abandoned. Async-signal-safe: for the handler of a signal that ends the
// process (SIGINT, SIGTERM, SIGHUP), which a program installs itself; the
// library takes over no signal. With SIGXFSZ ignored, a file grown past its
// limit is a FileError ("File too large") instead.
ZULDT_RECORDS_API void remove_pending_temporaries() noexcept;

// An output path holding "{segment}" names one file per segment id of a
// multi-segment file.
ZULDT_RECORDS_API bool has_segment_placeholder(std::string_view path);
// The path for one segment: every "{segment}" replaced by the id (as
// DecodedRecord::segment gives it) with each byte other than A-Z, a-z, 0-9,
// '-' and '_' written %XX, and an empty id written "%": ids that differ get
// files that differ, and none names a folder or a hidden file.
ZULDT_RECORDS_API std::string segment_output_path(std::string_view pattern,
                                                  std::string_view segment);

// ---- Files of refusals -----------------------------------------------------

// Every refusal of a decoding run, one a line, into an OutputFile: CSV with
// a header row, or JSON lines, as text_format_for_path(path) says. The
// columns, in this order: record, field (its path; empty or null for the
// record as a whole), offset (in the file), status, position (empty or null
// when none), bytes (hex of the field's kept bytes, "..." after them when the
// field is longer than kRefusalBytes; empty or null when none) and message
// (RecordCodec::describe). Like the OutputFile, complete at commit() or
// absent.
class ZULDT_RECORDS_API RefusalFile {
public:
    // Refused as OutputFile refuses `path`; the codec must outlive the file.
    RefusalFile(const std::string& path, const RunInputs& inputs, const RecordCodec& codec);
    ~RefusalFile();
    RefusalFile(const RefusalFile&) = delete;
    RefusalFile& operator=(const RefusalFile&) = delete;

    void add(const Refusal& refusal);
    void commit();
    void abandon() noexcept;

    const std::string& name() const noexcept;
    // The refusals added so far.
    std::uint64_t rows() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// ---- Writing records -------------------------------------------------------

// Encoded records into an OutputFile or a file descriptor, in a record
// format: fixed records as they are, RDW records each after its descriptor,
// written in the form `rdw` gives (its reserved bytes zero), lines each
// followed by LF.
// Buffered: flush() (or the OutputFile's commit() after it) ends a run.
class ZULDT_RECORDS_API RecordWriter {
public:
    RecordWriter(OutputFile& output, RecordFormat format, const RdwForm& rdw = {});
    // `name`: what a write error names.
    RecordWriter(int fd, RecordFormat format, std::string name = "the output",
                 const RdwForm& rdw = {});
    // VB: blocks of at most `block_size` bytes (9 to max_block_size).
    RecordWriter(OutputFile& output, RecordFormat format, const RdwForm& rdw,
                 std::uint32_t block_size);
    RecordWriter(int fd, RecordFormat format, std::string name, const RdwForm& rdw,
                 std::uint32_t block_size);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // The longest record a descriptor can count: its 2-byte length counts
    // the descriptor too.
    static constexpr std::size_t longest_rdw_record = 65535 - 4;
    // The same where the length excludes the descriptor.
    static constexpr std::size_t longest_rdw_record_excluding_header = 65535;

    // Appends the next record. A record the format cannot frame (RDW: more
    // than longest_rdw_record bytes, or
    // longest_rdw_record_excluding_header; lines: a record holding a LF byte)
    // is not written: `refusal` tells its number and offset,
    // Status::BadDescriptor, and false is returned. A
    // write error is a FileError.
    bool write(std::string_view record, Refusal& refusal);
    void flush();

    std::uint64_t records() const noexcept;  // written so far
    // Bytes taken so far, descriptors included: the file offset the next
    // record's descriptor (or first byte) goes to (VB: of the block
    // descriptor, for a record that will open a block).
    std::uint64_t bytes() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// ---- Options as values -----------------------------------------------------
//
// The options of a run as the front ends take them from their users: each
// option's text is parsed here, once, against the one list of words it
// accepts, whose help the command's --help, its man page and bash completion
// and the Python docstrings all show. An option is named as Python spells
// it ("record_format"); the command writes it "--record-format".

// How the records lie in a file.
struct FileFormat {
    RecordFormat record_format = RecordFormat::Fixed;
    // Fixed records of this length (0: the layout's); see
    // CodecOptions::record_length.
    std::uint32_t record_length = 0;
    // RDW format: how its descriptors are written (see RdwForm).
    RdwEndian rdw_endian = RdwEndian::Big;
    RdwLength rdw_length = RdwLength::IncludesHeader;
    RdwReserved rdw_reserved = RdwReserved::Zero;
    // Fixed records and lines of a layout with OCCURS DEPENDING ON: each
    // record as long as its counters give, not the layout's largest length
    // (which every record of a fixed file takes on the host).
    bool variable_occurs = false;
    // VB format: the largest block written, its descriptor included.
    std::uint32_t block_size = default_block_size;
    // Each record's length held in this numeric field of it ("" for none),
    // plus record_length_adjust; written so by encode.
    std::string record_length_field;
    std::int64_t record_length_adjust = 0;
    // Decoding only: bytes that are not records (see ReaderOptions).
    std::uint64_t skip_header = 0;
    std::uint64_t skip_trailer = 0;
    std::uint32_t record_prefix = 0;
    std::uint32_t record_suffix = 0;
    // Fixed format, multi-segment files: each record as long as its own
    // segment's alternative (RecordCodec::measure), back to back.
    bool segment_length = false;
};

// Sets what `file`'s format tells the codec: CodecOptions::record_length
// (FileFormat::record_length, or for fixed records and lines of a layout
// with OCCURS DEPENDING ON the layout's largest, unless variable_occurs) and
// CodecOptions::lines. The reader takes the record length from the codec.
ZULDT_RECORDS_API void apply_file_format(const FileFormat& file, const Layout& layout,
                                         CodecOptions& codec);
// The reading options a FileFormat gives (its record-length field found in
// the codec's layout; throws OptionError).
ZULDT_RECORDS_API ReaderOptions reader_options_for(const FileFormat& file,
                                                   const RecordCodec& codec);
// Encodes one record as RecordCodec::encode does, fits a short segment to
// the framing (RecordCodec::fit_record), then sets its record-length field
// (framing.length_field, if any) to the record's length less
// framing.length_adjust, whatever value was given for it (none may be).
ZULDT_RECORDS_API bool encode_record(const RecordCodec& codec, const ReaderOptions& framing,
                                     std::vector<std::optional<std::string_view>>& values,
                                     std::uint64_t record_number, std::string& out,
                                     std::vector<Refusal>& refusals);
// The FileFormat options encode refuses (skip_header, skip_trailer,
// record_prefix, record_suffix): the first one given, or nullptr.
ZULDT_RECORDS_API const char* unwritable_option(const FileFormat& file) noexcept;
// The longest record_length_adjust taken either way.
inline constexpr std::int64_t max_length_adjust = max_record_length;

// The descriptors' form a FileFormat gives.
inline RdwForm rdw_form(const FileFormat& file) noexcept {
    return RdwForm{file.rdw_endian, file.rdw_length, file.rdw_reserved};
}

// The text records are decoded to and encoded from.
enum class TextFormat : std::uint8_t {
    Csv,        // a header row, then one row a record
    JsonLines,  // one JSON object a line
};

// How JSON lines carry numbers.
enum class JsonNumbers : std::uint8_t {
    Number,  // JSON numbers, written as in CSV (12.50)
    String,  // JSON strings ("12.50")
};

// Columns a row may carry before its fields, always in this order.
enum class GeneratedColumn : std::uint8_t {
    Record,   // "_record": the record's number, from 1
    Offset,   // "_offset": the file offset of its first data byte, after any descriptor
    Length,   // "_length": its data length, descriptors not counted
    Segment,  // "_segment": its segment id
    File,     // "_file": the input file's name as given
};

// How JSON lines lay out a record's fields.
enum class JsonShape : std::uint8_t {
    Flat,    // one key a column, named as the CSV header names it
    Nested,  // groups as objects, OCCURS as arrays
};

// What nested JSON makes of the record's level-01 item.
enum class JsonRoot : std::uint8_t {
    Keep,  // its name is the outer key, after the generated columns
    Drop,  // its members are the line's keys
};

// The most decoding threads a run takes.
inline constexpr unsigned max_threads = 1024;

struct OptionWord {
    const char* word;  // "rdw"
    const char* help;  // "each record after a 4-byte record descriptor"
};

// The words one option accepts, its default first.
struct OptionWords {
    const char* option;  // "record_format"
    const OptionWord* words;
    std::size_t count;
    const OptionWord* begin() const noexcept { return words; }
    const OptionWord* end() const noexcept { return words + count; }
};

// fixed, rdw, lines, vb
ZULDT_RECORDS_API const OptionWords& record_format_words();
// flat, nested
ZULDT_RECORDS_API const OptionWords& json_shape_words();
// keep, drop
ZULDT_RECORDS_API const OptionWords& json_root_words();
// record, offset, length, segment, file: the generated columns' words
ZULDT_RECORDS_API const OptionWords& add_columns_words();
// big, little
ZULDT_RECORDS_API const OptionWords& rdw_endian_words();
// includes-header, excludes-header
ZULDT_RECORDS_API const OptionWords& rdw_length_words();
// zero, any
ZULDT_RECORDS_API const OptionWords& rdw_reserved_words();
// preferred, c, f
ZULDT_RECORDS_API const OptionWords& positive_sign_words();
// ibm, ieee
ZULDT_RECORDS_API const OptionWords& float_format_words();
// csv, jsonl
ZULDT_RECORDS_API const OptionWords& text_format_words();
// number, string
ZULDT_RECORDS_API const OptionWords& json_numbers_words();
// The common code pages, the default first. The list is open: any
// single-byte page iconv knows is taken too.
ZULDT_RECORDS_API const OptionWords& code_page_words();

// refuse, first, skip
ZULDT_RECORDS_API const OptionWords& segment_default_words();
// auto, fixed, free
ZULDT_RECORDS_API const OptionWords& copybook_format_words();
// refuse, null, zero
ZULDT_RECORDS_API const OptionWords& blank_numbers_words();
// picture, bytes
ZULDT_RECORDS_API const OptionWords& binary_digits_words();
// period, comma
ZULDT_RECORDS_API const OptionWords& decimal_point_words();

// An option's value refused: a word not in its list, a number out of its
// range. what() names the option as Python spells it:
// "record_format is 'fixed' or 'rdw', not 'x'", "threads must be 1 to 1024,
// not 0".
class ZULDT_RECORDS_API OptionError : public std::invalid_argument {
public:
    // `expected` follows the option's name ("is 'fixed' or 'rdw'", "must be 1
    // to 1024"); `given` is the value as shown ("'x'", "0"), or "" where
    // `expected` says it all.
    OptionError(std::string option, std::string expected, const std::string& given);
    const std::string& option() const noexcept { return option_; }
    // The same message with the option as a front end writes it.
    std::string message(std::string_view option_as_written) const;

private:
    std::string option_;
    std::string expected_;
    std::string given_;
};

// Each takes one of its option's words, in any case; throws OptionError.
ZULDT_RECORDS_API RecordFormat parse_record_format(std::string_view word);
ZULDT_RECORDS_API RdwEndian parse_rdw_endian(std::string_view word);
ZULDT_RECORDS_API RdwLength parse_rdw_length(std::string_view word);
ZULDT_RECORDS_API RdwReserved parse_rdw_reserved(std::string_view word);
ZULDT_RECORDS_API PositiveSign parse_positive_sign(std::string_view word);
ZULDT_RECORDS_API FloatFormat parse_float_format(std::string_view word);
ZULDT_RECORDS_API TextFormat parse_text_format(std::string_view word);
ZULDT_RECORDS_API JsonNumbers parse_json_numbers(std::string_view word);
ZULDT_RECORDS_API JsonShape parse_json_shape(std::string_view word);
ZULDT_RECORDS_API JsonRoot parse_json_root(std::string_view word);
ZULDT_RECORDS_API GeneratedColumn parse_generated_column(std::string_view word);
// Words joined with commas ("record,offset"), each as parse_generated_column takes it.
ZULDT_RECORDS_API std::vector<GeneratedColumn> parse_add_columns(std::string_view words);
ZULDT_RECORDS_API SegmentDefault parse_segment_default(std::string_view word);
ZULDT_RECORDS_API CopybookFormat parse_copybook_format(std::string_view word);
ZULDT_RECORDS_API BlankNumbers parse_blank_numbers(std::string_view word);
ZULDT_RECORDS_API BinaryDigits parse_binary_digits(std::string_view word);
ZULDT_RECORDS_API DecimalPoint parse_decimal_point(std::string_view word);

// The word of a value: "rdw", "preferred", "jsonl", "string".
ZULDT_RECORDS_API const char* record_format_word(RecordFormat format);
ZULDT_RECORDS_API const char* rdw_endian_word(RdwEndian endian);
ZULDT_RECORDS_API const char* rdw_length_word(RdwLength length);
ZULDT_RECORDS_API const char* rdw_reserved_word(RdwReserved reserved);
ZULDT_RECORDS_API const char* positive_sign_word(PositiveSign sign);
ZULDT_RECORDS_API const char* float_format_word(FloatFormat format);
ZULDT_RECORDS_API const char* text_format_word(TextFormat format);
ZULDT_RECORDS_API const char* json_numbers_word(JsonNumbers numbers);
ZULDT_RECORDS_API const char* json_shape_word(JsonShape shape);
ZULDT_RECORDS_API const char* json_root_word(JsonRoot root);
ZULDT_RECORDS_API const char* generated_column_word(GeneratedColumn column);
ZULDT_RECORDS_API const char* segment_default_word(SegmentDefault unknown);
ZULDT_RECORDS_API const char* copybook_format_word(CopybookFormat format);
ZULDT_RECORDS_API const char* blank_numbers_word(BlankNumbers blanks);
ZULDT_RECORDS_API const char* binary_digits_word(BinaryDigits digits);
ZULDT_RECORDS_API const char* decimal_point_word(DecimalPoint point);

// ---- Compressed input ------------------------------------------------------

// "none", "gzip", "bzip2".
ZULDT_RECORDS_API const char* compression_name(Compression compression);
// What the first bytes of a file say it is: Gzip for X'1F8B08' and a
// header whose reserved flags are clear, Bzip2 for "BZh1"-"BZh9" and the
// magic of a block or of the stream's end; otherwise None. Bytes short of
// a whole signature are None.
ZULDT_RECORDS_API Compression detect_compression(const unsigned char* bytes, std::size_t size);
// The bytes detect_compression needs to tell every compression apart.
inline constexpr std::size_t compression_signature_size = 10;
// Whether this build decompresses it (Compression::None: true).
ZULDT_RECORDS_API bool reads_compression(Compression compression) noexcept;
// The compression of the file at `path`, from its first bytes. Throws
// FileError when it cannot be read.
ZULDT_RECORDS_API Compression file_compression(const std::string& path);

// Throws CodecError, naming the pages to try, for a code page the system
// cannot convert (unknown, or not single-byte); the codec checks the same.
ZULDT_RECORDS_API void check_code_page(std::string_view name);

// The text format a file's name implies: JSON lines for ".jsonl" and
// ".ndjson" (in any case), CSV for anything else ("-" included).
ZULDT_RECORDS_API TextFormat text_format_for_path(std::string_view path);

// Throws OptionError unless low <= value <= high:
// "threads must be 1 to 1024, not 0" ("must be 1 or more" when high is
// UINT64_MAX).
ZULDT_RECORDS_API void check_option_range(const char* option, std::uint64_t value,
                                          std::uint64_t low, std::uint64_t high);

// ---- Text cells --------------------------------------------------------------
//
// How the record layer's text outputs write one value: the command's CSV and
// JSON lines, inspect, and the refusals file all go through these.

// One CSV cell as RFC 4180 writes it: quoted when it holds a comma, a quote,
// CR or LF, its quotes doubled.
ZULDT_RECORDS_API void append_csv_cell(std::string& out, std::string_view cell);
// A JSON string literal for UTF-8 text: the quote, the backslash and the
// control characters escaped, the rest written as it is.
ZULDT_RECORDS_API void append_json_string(std::string& out, std::string_view text);

// ---- Output columns ----------------------------------------------------------
//
// Which columns a decoded row has, their names and their order, worked out
// once from a layout and the options: the command's CSV and JSON lines and
// the Python frames follow the same plan.

struct OutputOptions {
    std::vector<GeneratedColumn> generated;  // any order; a repeat counts once
    bool hex_columns = false;  // a NAME_hex column after each field: its bytes in upper-case hex
    JsonShape json_shape = JsonShape::Flat;
    JsonRoot json_root = JsonRoot::Keep;
    // Whether the records carry a segment id: GeneratedColumn::Segment is
    // refused without one.
    bool segments = false;
    // The layout's columns a flat row carries, in this order (indexes in
    // Layout::columns); empty: every column.
    std::vector<std::uint32_t> columns;
};

enum class OutputKind : std::uint8_t {
    Generated,  // one of OutputPlan::generated
    Value,      // a column of the layout
    Hex,        // the bytes of a column of the layout
};

struct OutputColumn {
    std::string name;  // "_record", "BALANCE", "BALANCE_hex"
    OutputKind kind = OutputKind::Value;
    GeneratedColumn generated = GeneratedColumn::Record;  // kind Generated
    std::uint32_t column = 0;                             // kinds Value and Hex: in Layout::columns
};

// One node of nested JSON. The nodes are in pre-order: a node's members
// (or elements) follow it, up to `end`.
struct JsonNode {
    enum class Kind : std::uint8_t { Object, Array, Value };
    Kind kind = Kind::Value;
    std::string name;          // the key; "" for an element of an array
    std::uint32_t column = 0;  // Value: in Layout::columns
    std::uint32_t end = 0;     // the index past the node's members
    std::int32_t item = -1;    // Object: its group (in Layout::items), where child segments go
    // An element of a table with OCCURS DEPENDING ON: the columns it holds,
    // first and past the last. It is left out when all of them are absent.
    std::uint32_t first_column = 0;
    std::uint32_t end_column = 0;
    bool may_be_absent = false;
    // Such an element's occurrence and its table's counter, which tell an
    // element holding only empty inner tables from one the record leaves
    // out (-1: no column holds the counter).
    std::uint32_t occurrence = 0;
    std::int32_t counter_column = -1;
};

struct OutputPlan {
    // Flat rows: the generated columns in their order, then each column of
    // the layout (followed by its hex column with hex_columns).
    std::vector<OutputColumn> columns;
    std::vector<GeneratedColumn> generated;  // in their order, each once
    bool hex_columns = false;
    JsonShape json_shape = JsonShape::Flat;
    // Nested JSON: the members of a line's object after the generated
    // columns (one object named for the record, or, under JsonRoot::Drop,
    // its members); empty for flat JSON.
    std::vector<JsonNode> nested;
};

// Throws OptionError: a generated or hex column whose name a column of the
// layout (or, nested, a member of the same object) has already;
// GeneratedColumn::Segment without segments; nested JSON where a FILLER
// table holds named fields, which no key could carry.
ZULDT_RECORDS_API OutputPlan plan_output(const Layout& layout, const OutputOptions& options);

// "_record", "_offset", "_length", "_segment", "_file".
ZULDT_RECORDS_API const char* generated_column_name(GeneratedColumn column);
// The suffix of a hex column's name: "_hex".
inline constexpr std::string_view hex_column_suffix = "_hex";

// The generated column `name` names ("_record"), if any.
ZULDT_RECORDS_API std::optional<GeneratedColumn> generated_column_named(std::string_view name);
// The name a hex column's name holds the bytes of ("BALANCE" for
// "BALANCE_hex"); "" for a name without the suffix.
ZULDT_RECORDS_API std::string_view hex_column_base(std::string_view name);
// Whether encode passes over `name`: a column decode adds beside the
// fields (a generated column, or the hex column of a column of `layout`)
// that is no column of the layout. It looks through the columns: a front
// end that asks for every key of every line keeps its own index of them.
ZULDT_RECORDS_API bool is_added_column(const Layout& layout, std::string_view name);

// The bytes a record holds of a column's field, in upper-case hex: those
// of a refused value too (fewer where the record ends inside the field);
// nothing for an absent occurrence or a field a refused counter leaves
// unplaced. Reads record.bytes.
ZULDT_RECORDS_API void append_value_hex(std::string& out, const DecodedRecord& record,
                                        std::size_t column);

// ---- Ordered decoding ------------------------------------------------------
//
// One reader thread reads batches, worker threads decode them, and the
// caller takes them in file order with next() and gives each back with
// recycle(). What a batch becomes (CSV text, typed columns) is the caller's
// BatchOutput, filled on the worker thread. Memory stays within one budget
// whatever the thread count, the record length or the number of refusals.

// What a front end makes of one batch of decoded records. One object per
// batch, made by the factory and kept for the batches that reuse its slot:
// clear() keeps its buffers, so that steady decoding allocates nothing.
class ZULDT_RECORDS_API BatchOutput {
public:
    BatchOutput() = default;
    virtual ~BatchOutput();
    BatchOutput(const BatchOutput&) = delete;
    BatchOutput& operator=(const BatchOutput&) = delete;

    // Forgets the last batch, on the worker thread, before the next.
    virtual void clear() = 0;
    // One decoded record, in file order; the record is reused after the call.
    virtual void add(const RecordSpan& span, const DecodedRecord& record) = 0;
    // Keeps only the first `records` records added: the decoder cuts the
    // batch in which the refusal limit is reached.
    virtual void cut(std::size_t records) = 0;
    // The bytes held (capacity, not size), counted against the budget.
    virtual std::size_t memory() const = 0;
};

using BatchOutputFactory = std::function<std::unique_ptr<BatchOutput>()>;

struct DecodedBatch {
    RecordBatch records;            // as read; their numbers follow each other
    std::vector<Refusal> refusals;  // in record order
    std::unique_ptr<BatchOutput> output;
    std::uint64_t sequence = 0;  // from 0, in file order
};

enum class DecodeEnd : std::uint8_t {
    Running,       // next() has more to give
    EndOfData,     // every record (of the slice) was handed on
    LimitReached,  // the refusal limit: the last batch was cut at the refusal that reached it
    FramingFault,  // the reader's error(): the records before it were handed on
    Stopped,       // stop() was called
};

// "end of data", "limit reached", ... for messages and tests.
ZULDT_RECORDS_API const char* decode_end_name(DecodeEnd end);

struct DecoderOptions {
    unsigned workers = 0;  // 0: default_decode_threads(); at most max_threads
    // Stop once this many refusals were handed on (0: never). A framing
    // fault counts as one more for limit_reached().
    std::uint64_t max_errors = 0;
    // The host bytes and the outputs of every batch in flight or kept for
    // reuse. A record larger than it is decoded alone.
    std::size_t memory_budget = std::size_t{64} << 20;
    // The input's size when known (0: unknown): batches are then made small
    // enough that a small file still spreads over every worker.
    std::uint64_t input_size = 0;
    // Host bytes of a batch (0: from the budget, the workers and the size).
    std::size_t batch_bytes = 0;
};

// One decoding thread per core this process may run on, 1 to max_threads.
ZULDT_RECORDS_API unsigned default_decode_threads();

class ZULDT_RECORDS_API OrderedDecoder {
public:
    // Starts reading at once. The reader and the codec must outlive the
    // decoder, and nothing else may use the reader meanwhile. Throws
    // std::invalid_argument for more than max_threads workers, std::system_error
    // when the threads cannot be started.
    OrderedDecoder(RecordReader& reader, const RecordCodec& codec, BatchOutputFactory make_output,
                   const DecoderOptions& options = {});
    ~OrderedDecoder();  // stops and joins every thread
    OrderedDecoder(const OrderedDecoder&) = delete;
    OrderedDecoder& operator=(const OrderedDecoder&) = delete;

    // The next batch in file order, once decoded; nullptr at the end (see
    // end()). Blocks meanwhile and takes no lock of the caller's, so that
    // Python can release the GIL around it. Rethrows what a thread threw
    // (a reader's, a codec's or an output's exception), at this call and
    // every later one.
    DecodedBatch* next();
    // Gives back a batch that next() returned, for reuse.
    void recycle(DecodedBatch* batch);
    // Ends the decoding early: next() returns nullptr from now on. Any
    // thread may call it.
    void stop() noexcept;

    DecodeEnd end() const;
    // The refusal limit was reached, by refusals or by a framing fault
    // counted as one: the front ends then keep no output.
    bool limit_reached() const;
    // The framing fault that ended the reading (end() FramingFault).
    std::optional<Refusal> framing_fault() const;
    // Refusals in the batches handed on so far.
    std::uint64_t refusals() const;
    unsigned workers() const noexcept;
    std::size_t batch_bytes() const noexcept;
    // The most memory the batches held at once, as counted for the budget.
    std::size_t peak_memory() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zuldt

#endif  // ZULDT_RECORDS_HPP
