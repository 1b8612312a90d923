#include "eval/score/signature_index.h"

#include <gtest/gtest.h>

#include "sigfile/writer/sig_writer.h"
#include "temp_dir.h"

namespace zav::eval {
namespace {

DraftModule module(const char* name, uint8_t flags, uint16_t crc, uint16_t length) {
  DraftModule m;
  m.crc_length = 4;
  m.crc_value = crc;
  m.length = length;
  m.libfuncs.push_back({name, 0, flags});
  return m;
}

std::vector<PatternByte> pattern(std::initializer_list<uint8_t> bytes) {
  std::vector<PatternByte> p;
  for (uint8_t b : bytes) p.push_back({1, b});
  return p;
}

// Two leaves: three modules of one CRC under the first (two of them an
// unresolved pair, one told apart by a reference), and one with a tail byte
// under the second, whose CRC matches the first leaf's but not its leaf.
std::string signature_file() {
  DraftTree tree;
  tree.nodes.resize(3);
  tree.nodes[0].children.push_back({pattern({0x55, 0x8b, 0xec}), 1, 0});
  tree.nodes[0].children.push_back({pattern({0x53, 0x56}), 2, 0});
  tree.nodes[1].modules = {module("_twin_a", kSigLibfuncUnresolved, 0x1234, 0x40),
                           module("_twin_b", kSigLibfuncUnresolved, 0x1234, 0x40),
                           module("_caller", 0, 0x1234, 0x48)};
  tree.nodes[1].modules[2].has_reference = true;
  tree.nodes[1].modules[2].reference_offset = 5;
  tree.nodes[1].modules[2].reference_name = "_callee";
  tree.nodes[2].modules = {module("_alone", 0, 0x1234, 0x40)};
  tree.nodes[2].modules[0].tail_offset = 0x30;
  DraftHeader header;
  header.file_types = 0x800;
  header.os_types = 0x2;
  header.module_count = static_cast<uint32_t>(tree.module_count());
  header.library_name = "test";
  std::string bytes;
  DraftError error;
  if (!write_signature(header, tree, WriteOptions(), &bytes, &error)) throw std::runtime_error(error.message);
  return bytes;
}

TEST(SignatureIndex, KnowsEachNamesModuleAndItsLookAlikes) {
  test::TempDir dir;
  SignatureIndex index;
  std::string error;
  ASSERT_TRUE(index.load({dir.write("test.sig", signature_file())}, &error)) << error;

  const NamedModule* twin = index.find("_twin_b");
  ASSERT_NE(twin, nullptr);
  EXPECT_TRUE(twin->unresolved);
  EXPECT_EQ(twin->look_alikes, 2u);
  const NamedModule* caller = index.find("_caller");
  ASSERT_NE(caller, nullptr);
  EXPECT_FALSE(caller->unresolved);
  EXPECT_TRUE(caller->has_reference);
  const NamedModule* alone = index.find("_alone");
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->look_alikes, 0u);  // same CRC, other leaf
  EXPECT_EQ(index.find("_callee"), nullptr);  // a referenced name is no module's
}

TEST(SignatureIndex, NamesTheFileItCannotLoad) {
  test::TempDir dir;
  SignatureIndex index;
  std::string error;
  const std::string path = dir.write("bad.sig", "not a signature file");
  EXPECT_FALSE(index.load({path}, &error));
  EXPECT_NE(error.find("bad.sig"), std::string::npos) << error;
}

}  // namespace
}  // namespace zav::eval
