/*
 * Loads the compiled fixture objects and archives for the tests, and cuts them into modules with
 * sigbuild's own reader and cutter. read_fixture reads a file whole and hands it to read_objects,
 * which passes back one object at a time. The file's bytes and every object's section names are
 * pinned in one function-static vector, so the views held by objects and modules never dangle.
 * cut_fixture then runs the cutter over each object in turn, and find_module looks up a result by
 * its first name.
 */
#include "fixture_objects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sigbuild/coff_reader.h"
#include "sigbuild/module_cutter.h"

const char* const kFixtureArchitectures[2] = {"i686", "x86_64"};

std::string fixture_path(const std::string& arch, const std::string& file) {
  // The fixtures root comes from ZAV_SIGBUILD_FIXTURES: arch "x86_64" and file "calls.o" give
  // <root>/x86_64/calls.o.
  return std::string(ZAV_SIGBUILD_FIXTURES) + "/" + arch + "/" + file;
}

std::string c_symbol(const std::string& arch, const std::string& name) {
  // Only i686 gets the prefix: ("i686", "twin_a") gives "_twin_a", and any other arch returns the
  // name unchanged.
  return arch == "i686" ? "_" + name : name;
}

FixtureObjects read_fixture(const std::string& arch, const std::string& file) {
  FixtureObjects fixture;
  // Binary mode keeps the bytes exactly as they are stored.
  std::ifstream in(fixture_path(arch, file), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  fixture.bytes = std::make_shared<std::string>(content.str());
  // Modules cut from it keep views into it and into the names made from its
  // section names: they live as long as the program.
  static std::vector<std::shared_ptr<const std::string>> kept_alive;
  kept_alive.push_back(fixture.bytes);
  std::string error;
  // Each object the reader hands over is copied into fixture.objects in the order given, and its
  // section names are pinned next to the bytes.
  bool read = read_objects(*fixture.bytes, file,
                           [&](const ObjectCode& object, std::string*) {
                             fixture.objects.push_back(object);
                             kept_alive.insert(kept_alive.end(), object.section_names.begin(),
                                               object.section_names.end());
                             return true;
                           },
                           &error);
  // The check is non-fatal, so after a failed read the fixture is still returned, with whatever
  // objects were read before the failure.
  EXPECT_TRUE(read) << error;
  return fixture;
}

std::vector<Module> cut_fixture(const FixtureObjects& fixture, size_t min_length, std::vector<LeftOut>* left_out) {
  std::vector<Module> modules;
  std::vector<LeftOut> ignored;
  CutLimits limits;
  limits.min_length = min_length;
  for (size_t k = 0; k < fixture.objects.size(); ++k)
    cut_modules(fixture.objects[k], static_cast<uint32_t>(k), limits, &modules, left_out ? left_out : &ignored);
  return modules;
}

const Module* find_module(const std::vector<Module>& modules, const std::string& name) {
  for (const Module& m : modules)
    if (m.names.front().name == name) return &m;
  return nullptr;
}
