// The signature file format ("ZAVSGN"), described once.
//
// Header (all multi-byte fields little-endian), version 6:
//   offset size field
//        0    6 magic "ZAVSGN", no terminator
//        6    1 version: 4, 5 or 6
//        7    1 processor id
//        8    4 file types (bit set)
//       12    2 OS types (bit set)
//       14    2 application types (bit set)
//       16    2 features (bit set; only the byte at offset 16 has defined bits)
//       18    2 module count of versions 4 and 5 (unused in version 6)
//       20    2 ctype CRC
//       22   12 ctype name, NUL-padded; 12 characters without NUL are allowed
//       34    1 library name length N
//       35    2 alternate ctype CRC (versions 5 and 6)
//       37    4 module count (version 6)
//       41    N library name, no terminator
//     41+N      body: the module tree, plain or as a raw DEFLATE stream
// Versions 4 and 5 end their header early: version 4 after offset 34 (35
// bytes, name at 35), version 5 after the alternate ctype CRC (37 bytes, name
// at 37); both take their module count from offset 18.
//
// Body (all multi-byte values big-endian):
//   byte   1 unsigned byte
//   word   2 bytes, high byte first
//   short  b<0x80: b; else (b&0x7F)<<8 | next byte            (0..0x7FFF)
//   long   b<0x80: b; b<0xC0: (b&0x3F)<<8 | byte;
//          b<0xE0: (b&0x1F)<<24 | byte<<16 | word; else word<<16 | word
//   Node     := short C; C>0: C x Child; C=0: Leaf
//   Child    := byte L (<=32); mask (short if L<16, else long);
//               one byte per fixed position (mask bit L-1-k clear); Node
//   Leaf     := CrcGroup+        (continued while the last F has SIG_F_NEXT_GROUP)
//   CrcGroup := byte crc_length; word crc_value; Module+  (while SIG_F_NEXT_MODULE)
//   Module   := short length; Libfunc+ (while SIG_F_NEXT_LIBFUNC);
//               [Tail if SIG_F_TAIL] [Reference if SIG_F_REFERENCE]
//   Libfunc  := short delta; [flag byte < 0x20]; name bytes >= 0x20; F (< 0x20)
//   Tail     := short offset; byte value
//   Reference:= short offset; byte R; R name bytes (ending in NUL: offset negative)
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char kSigMagic[6] = {'Z', 'A', 'V', 'S', 'G', 'N'};
constexpr size_t kSigMagicSize = sizeof kSigMagic;
constexpr uint8_t kSigVersion = 6;  // every record is brought to this version

// Header field offsets (version 6 layout).
enum SigHeaderOffset : size_t {
  SIG_OFF_MAGIC = 0,
  SIG_OFF_VERSION = 6,
  SIG_OFF_PROCESSOR = 7,
  SIG_OFF_FILE_TYPES = 8,
  SIG_OFF_OS_TYPES = 12,
  SIG_OFF_APP_TYPES = 14,
  SIG_OFF_FEATURES = 16,
  SIG_OFF_OLD_MODULE_COUNT = 18,
  SIG_OFF_CTYPE_CRC = 20,
  SIG_OFF_CTYPE_NAME = 22,
  SIG_OFF_LIBNAME_LENGTH = 34,
  SIG_OFF_ALT_CTYPE_CRC = 35,
  SIG_OFF_MODULE_COUNT = 37,
  SIG_HEADER_SIZE = 41,
};

constexpr size_t kSigCtypeNameSize = 12;

// Header sizes of the older versions; a reader that took 41 bytes steps back
// by the difference so that the library name is read from its real place.
constexpr size_t kSigHeaderSizeV4 = 35;
constexpr size_t kSigHeaderSizeV5 = 37;

// Feature bits (offset 16).
enum SigFeature : uint16_t {
  SIG_FEATURE_STARTUP = 0x01,
  SIG_FEATURE_CTYPE = 0x02,
  SIG_FEATURE_2BYTE_CTYPE = 0x04,
  SIG_FEATURE_ALT_CTYPE = 0x08,
  SIG_FEATURE_COMPRESSED = 0x10,
};

// The flag byte F that ends a libfunc name.
enum SigNameEndFlag : uint8_t {
  SIG_F_NEXT_LIBFUNC = 0x01,
  SIG_F_TAIL = 0x02,
  SIG_F_REFERENCE = 0x04,
  SIG_F_NEXT_MODULE = 0x08,
  SIG_F_NEXT_GROUP = 0x10,
};

// The flag byte in front of a name.
enum SigLibfuncFlag : uint8_t {
  SIG_LF_D = 0x01,         // dumped as "d"
  SIG_LF_L = 0x02,         // dumped as "l"
  SIG_LF_Q = 0x04,         // dumped as "?"
  SIG_LF_X = 0x08,         // dumped as "!"
  SIG_LF_NEGATIVE = 0x10,  // the offset delta is subtracted; cleared once used
};

// What our tools that build and apply signatures mean by two of the four
// flags. The file format gives them no meaning, and files made elsewhere may
// use them otherwise; the reader and the dump carry them as they are.
//   local:       the name is local to its object file (a static function),
//                so other objects may define the same name
//   unresolved:  the module's bytes are shared by functions of other names
//                that nothing in the file tells apart; a careful matcher
//                names nothing from it
constexpr uint8_t kSigLibfuncLocal = SIG_LF_L;
constexpr uint8_t kSigLibfuncUnresolved = SIG_LF_X;

// Bytes below this value are flag bytes; names consist of bytes at or above it.
constexpr uint8_t kSigFlagLimit = 0x20;

// The format's limits, kept here only.
constexpr unsigned kSigMaxPatternLength = 32;        // a child's length byte
constexpr size_t kSigMaxCrcLength = 255;             // the CRC length is one byte
constexpr uint16_t kSigMaxShort = 0x7FFF;            // a "short" holds 15 bits
constexpr size_t kSigMaxModuleLength = kSigMaxShort; // a module's length is a short
constexpr size_t kSigNameBufferSize = 1024;          // a name holds at most 1023 bytes
constexpr size_t kSigMaxNameLength = kSigNameBufferSize - 1;
// A referenced name: one length byte R, which counts the NUL that marks a
// negative offset, so 254 bytes fit whatever the offset's sign.
constexpr size_t kSigMaxStoredReference = 0xFF;
constexpr size_t kSigMaxReferenceNameLength = kSigMaxStoredReference - 1;
constexpr size_t kSigMaxLibraryNameLength = 0xFF;    // its length is one byte
constexpr uint16_t kSigNoTail = 0xFFFF;
