// dravik's six-line header report, described once: its labels, the texts of
// the feature bits and the words of the type bits, for the report and for
// sigpack, which reads it back.
//
//   "Signature     : " library name ", " module count (signed decimal) " modules"
//   "Features      :"  the text of each set feature bit, in the order 0x01, 0x02,
//                      0x08, 0x04, 0x10 (not ascending)
//   "Processor id  : " id (decimal) " " processor name
//   "OS types      : " "%04X" and the words of the set bits
//   "App types     : " "%04X" and the words of the set bits
//   "File types    : " "%08lX" and the words of the set bits
//
// Every label is padded with blanks to 14 characters before its colon. Words
// follow in ascending bit order, each with its leading blank; bits without a
// word print nothing.
#pragma once


constexpr char kReportSignatureLabel[] = "Signature     : ";
constexpr char kReportModulesSuffix[] = " modules";
constexpr char kReportFeaturesLabel[] = "Features      :";
constexpr char kReportProcessorLabel[] = "Processor id  : ";
constexpr char kReportOsTypesLabel[] = "OS types      : ";
constexpr char kReportAppTypesLabel[] = "App types     : ";
constexpr char kReportFileTypesLabel[] = "File types    : ";

// The feature texts. Two carry values: " (ctype=" name ",crc=" "%04X" ")" and
// " (alt_ctype_crc=" "%04X" ")".
constexpr char kReportStartup[] = " (startup)";
constexpr char kReportCtypeOpen[] = " (ctype=";
constexpr char kReportCtypeCrc[] = ",crc=";
constexpr char kReportAltCtypeOpen[] = " (alt_ctype_crc=";
constexpr char kReportValueClose[] = ")";
constexpr char kReport2ByteCtype[] = " 2byte_ctype";
constexpr char kReportCompressed[] = " compressed";

// Processor names by id; every other id is kReportUnknownProcessor.
constexpr const char* kReportProcessorNames[32] = {
    "Intel 80x86",
    "8085, Z80",
    "Intel 860",
    "8051",
    "TMS320C5x",
    "6502",
    "PDP11",
    "Motorola 680x0",
    "Java",
    "Motorola 68xx",
    "SGS-Thomson ST7",
    "Motorola 68HC12",
    "MIPS",
    "Advanced RISC Machines",
    "TMS320C6x",
    "PowerPC",
    "Intel 80196",
    "Z8",
    "Hitachi SH",
    "Microsoft Visual Studio.Net",
    "Atmel 8-bit RISC processor(s)",
    "Hitachi H8/300, H8/2000",
    "Microchip's PIC",
    "SPARC",
    "DEC Alpha",
    "Hewlett-Packard PA-RISC",
    "Hitachi H8/500",
    "Tasking Tricore",
    "Motorola DSP5600x",
    "Siemens C166 family",
    "SGS-Thomson ST20",
    "Intel Itanium IA64",
};
constexpr char kReportUnknownProcessor[] = "?? UNKNOWN ??";

// The words of the type bits, by bit number.
constexpr const char* kReportOsTypeWords[] = {" MSDOS", " WIN", " OS/2", " NETWARE", " UNIX"};
constexpr const char* kReportAppTypeWords[] = {
    " CONSOLE", " GRAPHICS", " EXE", " DLL", " DRV", " SINGLE-THREADED", " MULTI-THREADED", " 16BIT", " 32BIT",
};
constexpr const char* kReportFileTypeWords[] = {
    " DOSEXE(OLD)", " DOSCOM(OLD)", " BIN",  " DOSDRV", " NE",     " INTELHEX", " MOSHEX", " LX",     " LE",
    " NLM",         " COFF",        " PE",   " OMF",    " SREC",   " ZIP",      " OMFLIB", " AR",     " LOADER",
    " ELF",         " W32RUN",      " AOUT", " PILOT",  " DOSEXE", " DOSCOM",   " AIXAR",
};
