// The plug-in's own texts: its identity towards the host and every line that
// it writes into a log.
#pragma once

// Identity towards the host.
constexpr int kInterfaceVersion = 108;  // reported, and the lowest host version accepted
constexpr char kDisplayName[] = "ZAV sigs";
constexpr char kMenuText[] = "0 Apply &ZAV signatures";  // action 0, a blank, the caption
constexpr char kTitleText[] = "ZAV sigs v1.0 beta 3 [by the ZAV developers]";
constexpr char kCreditLine[] = "  written by the ZAV developers";

// Lines of the dialog's log.
constexpr char kLoadingLine[] = "loading signatures...";
constexpr char kNoSigFilesLine[] = "no signatures files (*.sig) found!";
constexpr char kFoundLineFormat[] = "found %ld PE file signature files!";
constexpr char kNothingToAnalyseLine[] = "there is nothing to analyse...";
constexpr char kNoneSelectedLine[] = "no signatures selected!";
constexpr char kApplyingPrefix[] = "applying signature: ";
constexpr char kBadSigFileLine[] = "can't read signature file!";
constexpr char kBadTreeFileLine[] = "can't read dumped sig file!";
constexpr char kAppliedLineFormat[] = "%ld signatures applied!";
// Why a signature file failed to apply, after its result line.
constexpr char kDumperMessagePrefix[] = "dravik: ";  // before each message line of the dumper
constexpr char kDumperExitFormat[] = "dravik ended with exit code %lu";
constexpr char kDumperNotStartedPrefix[] = "can't start dravik: ";  // then the system's reason
constexpr char kDumperNoCommandText[] = "its path is empty or too long";
constexpr char kTreeTooDeepFormat[] = "the dumped tree nests deeper than %u levels";
constexpr char kTreeNoMemoryLine[] = "not enough memory for the dumped tree";
// After the result line of a pass whose names replaced names of earlier rows.
constexpr char kReplacedLineFormat[] = "%ld of them replaced names from earlier signature files";
constexpr char kNoWorkerPrefix[] = "can't start the run: ";  // then the system's reason
constexpr char kStoppedLine[] = "scanning stopped!";
constexpr char kAllAppliedLine[] = "all selected signatures applied";
constexpr char kDashLine[] =
    "----------------------------------------------------------------------------------------";
static_assert(sizeof kDashLine == 88 + 1, "the dash line is 88 characters");
