// sigscan on many images in one run: the reports of a batch against those of
// the same images scanned one by one, their order, an image that cannot be
// used among good ones, and the ways of naming the images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "json_value.h"
#include "mingw_build.h"
#include "run_program.h"

namespace zav::test {
namespace {

// A JSON value as text with the members "seconds" left out: what two scans of
// the same image must agree on.
std::string Timeless(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::kArray: {
      std::string out = "[";
      for (const JsonValue& item : value.items) out += Timeless(item) + ",";
      return out + "]";
    }
    case JsonValue::kObject: {
      std::string out = "{";
      for (const auto& [key, member] : value.members)
        if (key != "seconds") out += key + ":" + Timeless(member) + ",";
      return out + "}";
    }
    case JsonValue::kString: return "\"" + value.text + "\"";
    case JsonValue::kBool: return value.boolean ? "true" : "false";
    case JsonValue::kNumber: return value.text;
    case JsonValue::kNull: break;
  }
  return "null";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

class BatchScan : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* arch : {"i686", "x86_64"}) {
      const BuiltImage& built = BuildImage(arch);
      images_.push_back(built.stripped);
      images_.push_back(built.unstripped);
      signatures_.push_back(built.signature);
    }
  }

  // The arguments naming every signature file with --sig.
  static std::vector<std::string> SigArgs() {
    std::vector<std::string> args;
    for (const std::string& signature : signatures_) args.insert(args.end(), {"--sig", signature});
    return args;
  }

  RunResult Batch(std::vector<std::string> args, const std::vector<std::string>& images,
                  const std::string& input = "") const {
    const std::vector<std::string> sigs = SigArgs();
    args.insert(args.end(), sigs.begin(), sigs.end());
    args.insert(args.end(), images.begin(), images.end());
    return sigscan_.run(args, input);
  }

  // The report of `image` alone, in the form of one image.
  std::string Alone(const std::string& format, const std::string& image) const {
    std::vector<std::string> args = {image};
    if (!format.empty()) args.insert(args.begin(), format);
    args.insert(args.end(), signatures_.begin(), signatures_.end());
    RunResult run = sigscan_.run(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
  }

  // The images of a JSON-lines report, line by line.
  static std::vector<std::string> ImagesOf(const std::string& jsonl) {
    std::vector<std::string> images;
    for (const std::string& line : Lines(jsonl)) images.push_back(ParseJson(line).at("image").text);
    return images;
  }

  static std::vector<std::string> images_;
  static std::vector<std::string> signatures_;
  ProgramUnderTest sigscan_{"ZAV_SIGSCAN"};
};

std::vector<std::string> BatchScan::images_;
std::vector<std::string> BatchScan::signatures_;

TEST_F(BatchScan, EachJsonLineIsTheReportOfItsImageScannedAlone) {
  for (const char* jobs : {"1", "3"}) {
    RunResult run = Batch({"--jsonl", "-j", jobs}, images_);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), images_.size()) << run.out;
    for (size_t k = 0; k < images_.size(); ++k)
      EXPECT_EQ(Timeless(ParseJson(lines[k])), Timeless(ParseJson(Alone("--json", images_[k])))) << images_[k];
    EXPECT_NE(run.err.find("sigscan: 4 images, 0 failed"), std::string::npos) << run.err;
  }
}

TEST_F(BatchScan, TextAndCsvLinesBeginWithTheirImage) {
  struct Case {
    const char* format;
    const char* header;       // written once, before the reports
    const char* separator;    // between the image and the line of its report
    size_t skipped;           // lines of the report alone that the batch leaves out (its header)
  };
  for (const Case& c : {Case{"", "", ": ", 0}, Case{"--csv", "image,address,name,signature,size\n", ",", 1}}) {
    RunResult run = Batch(c.format[0] ? std::vector<std::string>{c.format, "-j", "2"}
                                      : std::vector<std::string>{"-j", "2"},
                          images_);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string expected = c.header;
    for (const std::string& image : images_) {
      const std::vector<std::string> lines = Lines(Alone(c.format, image));
      ASSERT_GT(lines.size(), c.skipped + 1) << image;
      for (size_t k = c.skipped; k < lines.size(); ++k) expected += image + c.separator + lines[k] + "\n";
    }
    EXPECT_EQ(run.out, expected) << c.format;
  }
}

// Images that cannot be read end at once while the first is still being
// scanned: the reports keep the order of the images all the same, and
// --unordered gives the same lines.
TEST_F(BatchScan, ReportsFollowTheImagesOrderHoweverTheScansEnd) {
  std::vector<std::string> images = {images_[3]};
  for (int k = 0; k < 6; ++k) images.push_back(BuildFolder().file("missing-" + std::to_string(k) + ".exe"));
  images.push_back(images_[0]);
  RunResult ordered = Batch({"--jsonl", "--every-offset", "-j", "4"}, images);
  EXPECT_EQ(ordered.exit_code, 1) << ordered.err;
  EXPECT_EQ(ImagesOf(ordered.out), images);

  RunResult unordered = Batch({"--jsonl", "--every-offset", "-j", "4", "--unordered"}, images);
  std::vector<std::string> sorted = Lines(ordered.out), arrived = Lines(unordered.out);
  std::sort(sorted.begin(), sorted.end());
  std::sort(arrived.begin(), arrived.end());
  ASSERT_EQ(arrived.size(), sorted.size());
  for (size_t k = 0; k < sorted.size(); ++k)
    EXPECT_EQ(Timeless(ParseJson(arrived[k])), Timeless(ParseJson(sorted[k])));
}

TEST_F(BatchScan, AnImageThatCannotBeUsedIsOneErrorRecordAndTheBatchGoesOn) {
  const std::string junk = BuildFolder().write("junk.exe", "MZ but nothing of a PE file after it");
  const std::string missing = BuildFolder().file("no-such-image.exe");
  const std::vector<std::string> images = {images_[0], junk, missing, images_[2]};
  RunResult run = Batch({"--jsonl", "-j", "2"}, images);
  EXPECT_EQ(run.exit_code, 1);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  for (size_t k : {1, 2}) {
    const JsonValue record = ParseJson(lines[k]);
    EXPECT_EQ(record.keys(), (std::vector<std::string>{"image", "error"}));
    EXPECT_EQ(record.at("image").text, images[k]);
    EXPECT_NE(run.err.find("sigscan: " + record.at("error").text + "\n"), std::string::npos) << run.err;
  }
  for (size_t k : {0, 3}) EXPECT_EQ(Timeless(ParseJson(lines[k])), Timeless(ParseJson(Alone("--json", images[k]))));
  EXPECT_NE(run.err.find("sigscan: 4 images, 2 failed"), std::string::npos) << run.err;

  // In text, the message alone tells of the image.
  RunResult text = Batch({}, {junk});
  EXPECT_EQ(text.exit_code, 1);
  EXPECT_EQ(text.out, "");
  EXPECT_NE(text.err.find(junk), std::string::npos) << text.err;
}

TEST_F(BatchScan, AListFileAndStandardInputNameTheSameImagesAsArguments) {
  RunResult arguments = Batch({"--jsonl", "-j", "2"}, images_);
  ASSERT_EQ(arguments.exit_code, 0) << arguments.err;
  std::string list;
  for (const std::string& image : images_) list += image + "\n\n";  // blank lines are skipped
  const std::string list_file = BuildFolder().write("images.txt", list);
  for (const auto& [source, input] : {std::pair<std::string, std::string>{list_file, ""}, {"-", list}}) {
    std::vector<std::string> args = {"--jsonl", "-j", "2", "--images", source};
    args.insert(args.end(), signatures_.begin(), signatures_.end());
    RunResult listed = sigscan_.run(args, input);
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(ImagesOf(listed.out), images_) << source;
    EXPECT_EQ(Lines(listed.out).size(), Lines(arguments.out).size());
  }
}

TEST_F(BatchScan, AFolderGivesItsPeFilesAndRecursiveThoseOfItsSubfolders) {
  const TempDir folder;
  const std::string top = folder.write("top.exe", read_file(images_[0]));
  folder.write("notes.txt", "no image");
  ASSERT_EQ(0, std::system(("mkdir " + folder.file("sub")).c_str()));
  const std::string inner = folder.write("sub/inner.dll", read_file(images_[2]));
  EXPECT_EQ(ImagesOf(Batch({"--jsonl"}, {folder.path()}).out), std::vector<std::string>{top});
  EXPECT_EQ(ImagesOf(Batch({"--jsonl", "--recursive"}, {folder.path()}).out),
            (std::vector<std::string>{inner, top}));
}

TEST_F(BatchScan, OptionsOfOneImageAreRefusedInABatch) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--json"}, {"--starts", "starts.txt"}, {"--symbols", "out.exe"}, {"-j", "0"}}) {
    RunResult run = Batch(options, images_);
    EXPECT_EQ(run.exit_code, 2) << options[0];
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace zav::test
