// The fixture objects that the test build compiles from fixtures/*.c, read
// with sigbuild's reader.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sigbuild/left_out.h"
#include "sigbuild/module.h"
#include "sigbuild/object_code.h"

extern const char* const kFixtureArchitectures[2];  // "i686", "x86_64"

// The path of fixture `file` ("calls.o", "libfixture.a", "fixture.lib") of `arch`.
std::string fixture_path(const std::string& arch, const std::string& file);

// The linker name of C function `name` on `arch`: i686 puts an underscore in front.
std::string c_symbol(const std::string& arch, const std::string& name);

struct FixtureObjects {
  std::shared_ptr<std::string> bytes;  // the file, which the objects' views point into
  std::vector<ObjectCode> objects;
};

// Reads fixture `file` of `arch`; a read failure fails the test with its
// message. Its bytes, and the views of the modules cut from it, live as long
// as the test program.
FixtureObjects read_fixture(const std::string& arch, const std::string& file);

// The modules of every object of `fixture`, cut with `min_length`, in object
// order; the left-out ones go to `left_out` when it is given.
std::vector<Module> cut_fixture(const FixtureObjects& fixture, size_t min_length,
                                std::vector<LeftOut>* left_out = nullptr);

// The module whose first name is `name`, or null.
const Module* find_module(const std::vector<Module>& modules, const std::string& name);
